#pragma once
// The forms of the web server's answers: the status lines and the headers every answer
// carries (its policy among them), the refusals' texts, the page's files compiled in, and
// what a request's head says of itself (its path, its facts for the access rules, whether
// it ends the connection).
#include <QByteArray>
#include <QString>
#include <utility>

#include "web/RequestScanner.h"
#include "web/WebAccess.h"
#include "web/WebApi.h"
#include "web/WebSocketFrames.h"

namespace blinkora::http {

const char* reasonOf(int status);
// The program's text of a refusal made before the request reached the API.
QString refusalText(int status);

struct Reply {
    int status = 200;
    QByteArray type = "application/json; charset=utf-8";
    QByteArray body;
    QByteArray extraHeaders;  // whole lines
    bool close = false;
};
// The bytes of an answer, its policy naming host for the live stream.
QByteArray replyBytes(const Reply& r, const QByteArray& host);
Reply jsonReply(const ApiAnswer& a);
Reply errorReply(int status, const QString& text);

// The page's files, compiled in.
struct PageFile {
    const char* path;
    const char* resource;
    const char* type;
};
extern const PageFile kPageFiles[6];
QByteArray resourceBytes(const char* resource);

RequestFacts factsOf(const RequestHead& head, const QByteArray& path, const QByteArray& query);
std::pair<QByteArray, QByteArray> pathAndQuery(const QByteArray& target);
ws::CloseCode closeAnswer(ws::CloseCode code);
bool wantsClose(const RequestHead& head);

}  // namespace blinkora::http
