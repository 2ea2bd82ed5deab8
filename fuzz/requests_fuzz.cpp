// The bytes of an HTTP connection from anyone on the network, as the web server reads
// them: pipelined requests split anywhere (three pieces, as a client's writes and the
// kernel's reads may cut them). The same verdict and the same whole requests, bodies
// included, whatever the pieces; no head past the limits, every body exactly its length,
// and each byte taken once (what is left after an upgrade is exactly what followed it).
#include <QList>

#include "FuzzCheck.h"
#include "web/RequestScanner.h"

using namespace blinkora;

namespace {
struct Outcome {
    int status = 0;
    QList<QByteArray> requests;  // method, target, headers and body of each, as one text
    QByteArray rest;
};

Outcome run(const QList<QByteArrayView>& pieces, const RequestLimits& limits)
{
    RequestScanner scanner(limits);
    Outcome o;
    for (const QByteArrayView& piece : pieces) {
        o.status = scanner.feed(piece, [&](const RequestHead& h) {
            FUZZ_CHECK(!h.method.isEmpty() && !h.target.isEmpty() && h.version.startsWith("HTTP/1."));
            FUZZ_CHECK(h.headers.size() <= limits.headerCount);
            FUZZ_CHECK(h.contentLength >= 0 && h.contentLength <= limits.bodyBytes);
            // Refusing a head named /stop ends the scan there.
            return h.target != "/stop";
        });
        while (scanner.hasRequest()) {
            const Request r = scanner.takeRequest();
            FUZZ_CHECK(r.body.size() == r.head.contentLength || r.head.upgrade());
            QByteArray text = r.head.method + ' ' + r.head.target + ' ' + r.head.version;
            for (const auto& [k, v] : r.head.headers) text += '\n' + k + ':' + v;
            o.requests << text + "\n\n" + r.body;
        }
        o.rest += scanner.takeRest();
        if (o.status != 0) break;
    }
    return o;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2) return 0;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data) + 2, qsizetype(size - 2));
    const qsizetype a = bytes.isEmpty() ? 0 : data[0] % (bytes.size() + 1);
    const qsizetype b = a + (bytes.size() - a == 0 ? 0 : data[1] % (bytes.size() - a + 1));
    // Small limits, so that short inputs reach them.
    const RequestLimits limits{256, 8, 64};
    const Outcome whole = run({bytes}, limits);
    const Outcome pieces = run({bytes.first(a), bytes.sliced(a, b - a), bytes.sliced(b)}, limits);
    FUZZ_CHECK(whole.status == pieces.status);
    FUZZ_CHECK(whole.requests == pieces.requests);
    FUZZ_CHECK(whole.status == 0 || whole.status == 400 || whole.status == 411 || whole.status == 413 || whole.status == 431);
    // After an upgrade in one piece, the rest is the input's end.
    if (!whole.rest.isEmpty()) FUZZ_CHECK(bytes.endsWith(whole.rest));
    return 0;
}
