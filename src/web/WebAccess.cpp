#include "WebAccess.h"

#include <QHostInfo>
#include <QNetworkInterface>

#include "platform/Secrets.h"

namespace blinkora {
namespace {

bool hostIsOurs(const AccessRules& rules, const QByteArray& host)
{
    const QString h = QString::fromLatin1(host).toLower();
    const QString suffix = QStringLiteral(":%1").arg(rules.port);
    if (!h.endsWith(suffix)) return false;
    return rules.names.contains(h.chopped(suffix.size()));
}

bool tokenGiven(const AccessRules& rules, const RequestFacts& request)
{
    if (rules.token.isEmpty()) return false;
    QByteArray given = request.queryToken;
    if (given.isEmpty()) {
        const QByteArray auth = request.authorization.trimmed();
        if (auth.size() > 7 && auth.first(7).compare("bearer ", Qt::CaseInsensitive) == 0) given = auth.mid(7).trimmed();
    }
    return !given.isEmpty() && SameSecret(given, rules.token);
}

}  // namespace

Refusal Check(const AccessRules& rules, bool owner, const RequestFacts& request)
{
    if (!hostIsOurs(rules, request.host)) return Refusal::ForeignHost;
    if (!request.api) return Refusal::None;
    // Our own page's origin is the name it was reached at; a request sent by a script
    // has none, and so no page that could have been tricked into sending it.
    if (!request.origin.isEmpty() && request.origin.toLower() != "http://" + request.host.toLower())
        return Refusal::ForeignOrigin;
    if (owner && !rules.lan) return Refusal::None;
    return tokenGiven(rules, request) ? Refusal::None : Refusal::NoToken;
}

int StatusOf(Refusal refusal)
{
    switch (refusal) {
    case Refusal::None: return 200;
    case Refusal::ForeignHost:
    case Refusal::ForeignOrigin: return 403;
    case Refusal::NoToken: return 401;
    }
    return 403;
}

QStringList LoopbackNames() { return {QStringLiteral("127.0.0.1"), QStringLiteral("[::1]"), QStringLiteral("localhost")}; }

QStringList MachineNames()
{
    QStringList names = LoopbackNames();
    const QString host = QHostInfo::localHostName().toLower();
    if (!host.isEmpty()) names << host << host + ".local";
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
        if (!(i.flags() & QNetworkInterface::IsUp)) continue;
        for (const QNetworkAddressEntry& entry : i.addressEntries()) {
            QHostAddress a = entry.ip();
            a.setScopeId({});
            if (a.protocol() == QAbstractSocket::IPv6Protocol)
                names << "[" + a.toString().toLower() + "]";
            else
                names << a.toString();
        }
    }
    names.removeDuplicates();
    return names;
}

}  // namespace blinkora
