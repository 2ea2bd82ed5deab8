#include "HttpReplies.h"

#include <QCoreApplication>
#include <QFile>
#include <QUrl>
#include <QUrlQuery>

#include "platform/Language.h"

namespace blinkora::http {

const char* reasonOf(int status)
{
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 409: return "Conflict";
    case 411: return "Length Required";
    case 413: return "Content Too Large";
    case 431: return "Request Header Fields Too Large";
    case 503: return "Service Unavailable";
    }
    return "Error";
}

// The Czech text of a refusal made before the request reached the API.
QString refusalText(int status)
{
    switch (status) {
    case 400: return QCoreApplication::translate("WebServer", "Požadavek není platný požadavek HTTP.");
    case 403: return QCoreApplication::translate("WebServer", "Požadavek je odmítnut: neznámá adresa serveru (Host) nebo cizí stránka (Origin).");
    case 404: return QCoreApplication::translate("WebServer", "Neznámá adresa.");
    case 411: return QCoreApplication::translate("WebServer", "Požadavek musí udat délku svého těla (Content-Length).");
    case 413: return QCoreApplication::translate("WebServer", "Požadavek je příliš velký: tělo smí mít nejvýše %1 bajtů.").arg(RequestLimits{}.bodyBytes);
    case 431: return QCoreApplication::translate("WebServer", "Požadavek má příliš mnoho nebo příliš dlouhé hlavičky.");
    case 503: return QCoreApplication::translate("WebServer", "Příliš mnoho spojení s Blinkorou; zkuste to za chvíli.");
    }
    return {};
}


QByteArray replyBytes(const Reply& r, const QByteArray& host)
{
    QByteArray out;
    out.reserve(r.body.size() + 512);
    out += "HTTP/1.1 " + QByteArray::number(r.status) + ' ' + reasonOf(r.status) + "\r\n";
    if (!r.body.isEmpty() || r.status != 401) out += "Content-Type: " + r.type + "\r\n";
    out += "Content-Length: " + QByteArray::number(r.body.size()) + "\r\n";
    out += "Cache-Control: no-store\r\nX-Content-Type-Options: nosniff\r\nReferrer-Policy: no-referrer\r\n"
           "X-Frame-Options: DENY\r\n";
    // The page runs its own files alone and talks to this server alone (its live stream
    // at the name it was reached at).
    out += "Content-Security-Policy: default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; manifest-src 'self'; "
           "connect-src 'self'";
    if (!host.isEmpty()) out += " ws://" + host;
    out += "; base-uri 'none'; form-action 'none'; frame-ancestors 'none'\r\n";
    out += r.extraHeaders;
    if (r.close) out += "Connection: close\r\n";
    out += "\r\n";
    out += r.body;
    return out;
}

Reply jsonReply(const ApiAnswer& a) { return {a.status, "application/json; charset=utf-8", JsonText(a.body), {}, false}; }

Reply errorReply(int status, const QString& text)
{
    // A refused token says nothing more than its status.
    if (status == 401) return {401, {}, {}, "WWW-Authenticate: Bearer\r\n", false};
    return jsonReply(WebApi::Error(status, text));
}

const PageFile kPageFiles[6] = {
    {"/", ":/web/index.html", "text/html; charset=utf-8"},
    {"/index.html", ":/web/index.html", "text/html; charset=utf-8"},
    {"/app.js", ":/web/app.js", "text/javascript; charset=utf-8"},
    {"/style.css", ":/web/style.css", "text/css; charset=utf-8"},
    {"/icon.svg", ":/web/blinkora.svg", "image/svg+xml"},
    // What makes the page an app on a phone's home screen (display: standalone).
    {"/manifest.webmanifest", ":/web/manifest.webmanifest", "application/manifest+json"},
};

QByteArray resourceBytes(const char* resource)
{
    QFile f(QString::fromLatin1(resource));
    QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    // The page speaks the program's language: its script reads it from <html lang>.
    if (ProgramLanguage() == Language::English) bytes.replace("<html lang=\"cs\">", "<html lang=\"en\">");
    return bytes;
}

RequestFacts factsOf(const RequestHead& head, const QByteArray& path, const QByteArray& query)
{
    RequestFacts f;
    f.host = head.value("host");
    f.origin = head.value("origin");
    f.authorization = head.value("authorization");
    f.api = path.startsWith("/api/") || path == "/api";
    // A browser cannot give a WebSocket a header: the live stream takes the token in its
    // address too.
    if (head.upgrade()) f.queryToken = QUrlQuery(QString::fromLatin1(query)).queryItemValue("token").toLatin1();
    return f;
}

// The path (percent-decoding undone) and the query of a request's target, in origin
// form or absolute form.
std::pair<QByteArray, QByteArray> pathAndQuery(const QByteArray& target)
{
    const QUrl url(QString::fromLatin1(target));
    return {url.path().toUtf8(), url.query(QUrl::FullyEncoded).toLatin1()};
}

// The code a close is answered with: the client's own where an endpoint may send it (RFC
// 6455, 7.4.1), else Normal. 1005, 1006 and 1015 only say what happened and are never sent;
// the unassigned and the applications' own codes are answered as a plain close.
ws::CloseCode closeAnswer(ws::CloseCode code)
{
    const int c = code;
    return (c >= 1000 && c <= 1003) || (c >= 1007 && c <= 1014) ? code : ws::Normal;
}

bool wantsClose(const RequestHead& head)
{
    const QByteArray connection = head.value("connection").toLower();
    if (head.version == "HTTP/1.0") return !connection.contains("keep-alive");
    return connection.contains("close");
}

}  // namespace blinkora::http
