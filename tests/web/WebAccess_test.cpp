// Who gets in: the names a request may give for this machine, the origins of pages that
// may call the API, and the token, with and without the local network.
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "platform/Secrets.h"
#include "web/WebAccess.h"

using namespace blinkora;

TEST(WebAccessTest, HostOriginAndTokenDecideWithAndWithoutTheNetwork)
{
    const QByteArray token = "0123456789abcdef0123456789abcdef";
    AccessRules loopback{8460, false, token, LoopbackNames()};
    AccessRules lan{8460, true, token, LoopbackNames() << "192.168.1.20" << "[fe80::1]" << "board.local"};
    auto api = [](QByteArray host, QByteArray origin = {}, QByteArray auth = {}, QByteArray query = {}) {
        return RequestFacts{host, origin, auth, query, true};
    };
    const struct {
        const char* what;
        const AccessRules& rules;
        bool owner;
        RequestFacts request;
        Refusal expected;
    } cases[] = {
        {"the owner on loopback", loopback, true, api("127.0.0.1:8460"), Refusal::None},
        {"any letter case, IPv6, localhost", loopback, true, api("LocalHost:8460"), Refusal::None},
        {"IPv6 loopback", loopback, true, api("[::1]:8460"), Refusal::None},
        {"a rebinding name", loopback, true, api("evil.example:8460"), Refusal::ForeignHost},
        {"another port", loopback, true, api("127.0.0.1:80"), Refusal::ForeignHost},
        {"no port", loopback, true, api("127.0.0.1"), Refusal::ForeignHost},
        {"no Host", loopback, true, api(""), Refusal::ForeignHost},
        {"the page's own origin", loopback, true, api("127.0.0.1:8460", "http://127.0.0.1:8460"), Refusal::None},
        {"a foreign origin", loopback, true, api("127.0.0.1:8460", "http://evil.example"), Refusal::ForeignOrigin},
        {"the same host, another name", loopback, true, api("127.0.0.1:8460", "http://localhost:8460"), Refusal::ForeignOrigin},
        {"an opaque origin", loopback, true, api("127.0.0.1:8460", "null"), Refusal::ForeignOrigin},
        {"another user without the token", loopback, false, api("127.0.0.1:8460"), Refusal::NoToken},
        {"another user with it", loopback, false, api("127.0.0.1:8460", {}, "Bearer " + token), Refusal::None},
        {"bearer in any case", loopback, false, api("127.0.0.1:8460", {}, "bearer  " + token), Refusal::None},
        {"a wrong token", loopback, false, api("127.0.0.1:8460", {}, "Bearer " + token.chopped(1) + "0"), Refusal::NoToken},
        {"a cut token", loopback, false, api("127.0.0.1:8460", {}, "Bearer " + token.chopped(1)), Refusal::NoToken},
        {"another scheme", loopback, false, api("127.0.0.1:8460", {}, "Basic " + token), Refusal::NoToken},
        {"the owner on the network needs it too", lan, true, api("127.0.0.1:8460"), Refusal::NoToken},
        {"the network address with it", lan, false, api("192.168.1.20:8460", "http://192.168.1.20:8460", "Bearer " + token), Refusal::None},
        {"the live stream's token", lan, false, api("board.local:8460", {}, {}, token), Refusal::None},
        {"a name the machine lacks", lan, false, api("10.0.0.9:8460", {}, "Bearer " + token), Refusal::ForeignHost},
        {"the page itself needs no token", lan, false, RequestFacts{"[fe80::1]:8460", {}, {}, {}, false}, Refusal::None},
        {"but a name of this machine", lan, false, RequestFacts{"evil.example:8460", {}, {}, {}, false}, Refusal::ForeignHost},
    };
    for (const auto& c : cases) EXPECT_EQ(Check(c.rules, c.owner, c.request), c.expected) << c.what;
    // With no token yet, no token opens it.
    AccessRules none = lan;
    none.token.clear();
    EXPECT_EQ(Check(none, false, api("127.0.0.1:8460", {}, "Bearer ")), Refusal::NoToken);
    EXPECT_EQ(StatusOf(Refusal::NoToken), 401);
    EXPECT_EQ(StatusOf(Refusal::ForeignOrigin), 403);
}

TEST(WebAccessTest, TokensAreRandomHexAndComparedWhole)
{
    const QString a = RandomHex(16), b = RandomHex(16);
    EXPECT_EQ(a.size(), 32);
    EXPECT_NE(a, b);
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$").match(a).hasMatch());
    EXPECT_TRUE(SameSecret("abc", "abc"));
    EXPECT_FALSE(SameSecret("abc", "abd"));
    EXPECT_FALSE(SameSecret("abc", "abcd"));
    EXPECT_FALSE(SameSecret("", "a"));
}
