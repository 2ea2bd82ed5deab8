// The bytes of an HTTP connection from anyone on the network, as the web server's scanner
// takes them before the server parses them: the same verdict and the same heads whether
// they come at once or in two pieces split anywhere, and no head past the limits.
#include <QList>

#include "FuzzCheck.h"
#include "web/RequestScanner.h"

using namespace blinkora;

namespace {
struct Outcome {
    int status = 0;
    QList<QByteArray> heads;  // method, target and headers of each, as one text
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
            QByteArray text = h.method + ' ' + h.target + ' ' + h.version;
            for (const auto& [k, v] : h.headers) text += '\n' + k + ':' + v;
            o.heads << text;
            // Refusing a head named /stop ends the scan there.
            return h.target != "/stop";
        });
        if (o.status != 0) break;
    }
    return o;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    const qsizetype split = bytes.isEmpty() ? 0 : data[0] % (bytes.size() + 1);
    // Small limits, so that short inputs reach them.
    const RequestLimits limits{256, 8, 64};
    const Outcome whole = run({bytes}, limits);
    const Outcome pieces = run({bytes.first(split), bytes.sliced(split)}, limits);
    FUZZ_CHECK(whole.status == pieces.status);
    FUZZ_CHECK(whole.heads == pieces.heads);
    FUZZ_CHECK(whole.status == 0 || whole.status == 400 || whole.status == 411 || whole.status == 413 || whole.status == 431);
    return 0;
}
