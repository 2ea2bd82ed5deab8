// The limits every request is held to before the server parses it, fed as a client may
// send the bytes: whole, byte by byte, several requests at once.
#include <gtest/gtest.h>

#include "web/RequestScanner.h"

using namespace blinkora;

namespace {

struct Scan {
    int status = 0;
    QList<RequestHead> heads;
};

// Feeds bytes in pieces of step bytes (0: all at once).
Scan scan(const QByteArray& bytes, int step = 0, RequestLimits limits = {}, bool admit = true)
{
    RequestScanner scanner(limits);
    Scan s;
    auto onHead = [&](const RequestHead& h) {
        s.heads << h;
        return admit;
    };
    if (step == 0) {
        s.status = scanner.feed(bytes, onHead);
        return s;
    }
    for (qsizetype i = 0; i < bytes.size() && s.status == 0; i += step)
        s.status = scanner.feed(QByteArrayView(bytes).sliced(i, std::min<qsizetype>(step, bytes.size() - i)), onHead);
    return s;
}

}  // namespace

TEST(RequestScannerTest, HeadsAreHandedOverWholeHoweverTheBytesArrive)
{
    const QByteArray two = "GET /api/state HTTP/1.1\r\nHost: 127.0.0.1:8460\r\nX-A:  b  \r\n\r\n"
                           "POST /api/send HTTP/1.1\r\nHost: h\r\nContent-Length: 5\r\n\r\n{\"a\"}"
                           "\r\nGET / HTTP/1.1\nHost: lf\n\n";
    for (int step : {0, 1, 3, 7}) {
        const Scan s = scan(two, step);
        ASSERT_EQ(s.status, 0) << step;
        ASSERT_EQ(s.heads.size(), 3) << step;
        EXPECT_EQ(s.heads[0].method, "GET");
        EXPECT_EQ(s.heads[0].target, "/api/state");
        EXPECT_EQ(s.heads[0].value("host"), "127.0.0.1:8460");
        EXPECT_EQ(s.heads[0].value("x-a"), "b");
        EXPECT_EQ(s.heads[1].contentLength, 5);
        // The body is not taken for the next request's head; bare line feeds end lines too.
        EXPECT_EQ(s.heads[2].target, "/");
        EXPECT_EQ(s.heads[2].value("host"), "lf");
    }
}

TEST(RequestScannerTest, EachLimitAndMalformedRequestHasItsStatus)
{
    const RequestLimits small{200, 4, 10};
    const QByteArray longLine(300, 'a');
    const struct {
        QByteArray bytes;
        int status;
    } cases[] = {
        {"GET / HTTP/1.1\r\nX: " + longLine + "\r\n\r\n", 431},     // head too long, ended
        {"GET / HTTP/1.1\r\nX: " + longLine, 431},                   // head too long, never ended
        {"GET / HTTP/1.1\r\nA: 1\r\nB: 2\r\nC: 3\r\nD: 4\r\nE: 5\r\n\r\n", 431},  // five headers
        {"POST / HTTP/1.1\r\nContent-Length: 11\r\n\r\n", 413},
        {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", 411},
        {"POST / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n", 400},
        {"POST / HTTP/1.1\r\nContent-Length: -1\r\n\r\n", 400},
        {"POST / HTTP/1.1\r\nContent-Length: 1x\r\n\r\n", 400},
        {"GET / HTTP/1.1\r\n folded\r\n\r\n", 400},
        {"GET /\r\n\r\n", 400},
        {"G(T / HTTP/1.1\r\n\r\n", 400},
        {"GET / SPDY/3\r\n\r\n", 400},
        {"GET / HTTP/1.1\r\nNo colon here\r\n\r\n", 400},
        {"GET / HTTP/1.1\r\nHost: a\r\nhost: b\r\n\r\n", 400},  // which of two hosts is meant
    };
    for (const auto& c : cases)
        for (int step : {0, 1}) EXPECT_EQ(scan(c.bytes, step, small).status, c.status) << c.bytes.left(60).constData();
    // Four headers and ten bytes of body are within them.
    EXPECT_EQ(scan("POST / HTTP/1.1\r\nA: 1\r\nB: 2\r\nC: 3\r\nContent-Length: 10\r\n\r\n0123456789", 1, small).status, 0);
    // A head of exactly the longest length is one, however its ending arrives: the bytes
    // past the limit may still be the empty line that ends it.
    for (const QByteArray& ending : {QByteArray("\n\n"), QByteArray("\r\n\r\n"), QByteArray("\n\r\n")}) {
        // The head is what comes before the empty line (a line's own '\r' included).
        QByteArray head = "GET / HTTP/1.1\r\nX: ";
        head += QByteArray(200 - head.size() - (ending.startsWith('\r') ? 1 : 0), 'a');
        const QByteArray exact = head + ending;
        for (int step : {0, 1, 2, 3}) EXPECT_EQ(scan(exact, step, small).status, 0) << step << " " << ending.size();
        for (int step : {0, 1, 2, 3}) EXPECT_EQ(scan("b" + exact, step, small).status, 431) << step << " " << ending.size();
    }
}

TEST(RequestScannerTest, ARefusedHeadOrAnUpgradeEndsTheScan)
{
    const QByteArray two = "GET /a HTTP/1.1\r\n\r\nGET /b HTTP/1.1\r\n\r\n";
    EXPECT_EQ(scan(two, 0, {}, false).heads.size(), 1);
    // After a WebSocket's head the bytes are frames, not requests.
    const Scan s = scan("GET /api/live HTTP/1.1\r\nUpgrade: websocket\r\nConnection: keep-alive, Upgrade\r\n\r\n"
                        "\x81\x85garbage that is no request\r\n\r\n");
    EXPECT_EQ(s.status, 0);
    ASSERT_EQ(s.heads.size(), 1);
    EXPECT_TRUE(s.heads[0].upgrade());
}
