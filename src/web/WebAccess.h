#pragma once
// Who may use the web page and API. A request must name this machine as it is reached
// (Host: a browser tricked by DNS into taking a foreign page's name for ours sends that
// name); a call of the API from a page must come from our own page (Origin); and a call
// of the API needs the token, but from the user who runs the program on this machine's
// loopback while the server listens on loopback alone.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace blinkora {

struct AccessRules {
    quint16 port = 0;
    bool lan = false;
    QByteArray token;
    // The names and addresses of this machine the page is reached at, lower case, IPv6
    // addresses in brackets: loopback ones always, the machine's own with lan.
    QStringList names;
};

// What a request says of itself, as its headers give it.
struct RequestFacts {
    QByteArray host;
    QByteArray origin;         // empty when not sent (a script, curl)
    QByteArray authorization;  // "Bearer <token>"
    QByteArray queryToken;     // ?token=…, taken where a browser cannot send headers (WebSocket)
    bool api = false;          // a call of the API; the page's own files need no token
};

enum class Refusal {
    None,
    ForeignHost,    // 403
    ForeignOrigin,  // 403
    NoToken,        // 401: missing or wrong, which it does not tell
};

// owner: the other end of the connection is the user running the program, on loopback.
Refusal Check(const AccessRules& rules, bool owner, const RequestFacts& request);
int StatusOf(Refusal refusal);

// The loopback names, and those of this machine on its networks (its host name, with
// .local, and the address of every interface that is up).
QStringList LoopbackNames();
QStringList MachineNames();

}  // namespace blinkora
