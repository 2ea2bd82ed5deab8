// A viewer's WebSocket bytes, as the web server reads them: the same events (messages,
// pings, a close or a breach with its code) however the bytes are cut, no message over
// the limit, every text message UTF-8, and nothing read after a close or a breach.
#include <QList>

#include "FuzzCheck.h"
#include "web/WebSocketFrames.h"

using namespace blinkora;

namespace {
QList<QByteArray> run(QByteArrayView bytes, qsizetype step, qsizetype limit)
{
    ws::FrameReader reader(limit);
    QList<QByteArray> events;
    qsizetype at = 0;
    while (at < bytes.size() && !reader.failed()) {
        const QByteArrayView piece = bytes.sliced(at, std::min(step, bytes.size() - at));
        qsizetype used = 0;
        while (used < piece.size() && !reader.failed()) {
            ws::FrameReader::Event e;
            const qsizetype n = reader.feed(piece.sliced(used), e);
            FUZZ_CHECK(n > 0 || e.kind != ws::FrameReader::Event::None);
            used += n;
            if (e.kind == ws::FrameReader::Event::None) continue;
            if (e.kind == ws::FrameReader::Event::Text) FUZZ_CHECK(e.payload.size() <= limit && ws::IsUtf8(e.payload));
            if (e.kind == ws::FrameReader::Event::Ping || e.kind == ws::FrameReader::Event::Pong) FUZZ_CHECK(e.payload.size() <= 125);
            events << QByteArray::number(int(e.kind)) + ':' + QByteArray::number(int(e.code)) + ':' + e.payload;
        }
        at += piece.size();
    }
    return events;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    const qsizetype step = 1 + data[0] % 17;
    const qsizetype limit = 200;
    FUZZ_CHECK(run(bytes, bytes.size() + 1, limit) == run(bytes, step, limit));
    // What the server sends, read back as a client's frame once masked, is the same text.
    const QByteArray text = bytes.first(std::min<qsizetype>(bytes.size(), 150)).toByteArray();
    if (ws::IsUtf8(text)) {
        QByteArray f = ws::TextFrame(text);
        f[1] = char(f[1] | 0x80);
        // A mask of zeros, after the length (and its two more bytes from 126 on), leaves the
        // payload as it is.
        f.insert(text.size() < 126 ? 2 : 4, QByteArray(4, '\0'));
        const QList<QByteArray> events = run(f, f.size(), limit);
        FUZZ_CHECK(events.size() == 1 && events[0] == "1:1000:" + text);
    }
    return 0;
}
