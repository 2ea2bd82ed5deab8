// The web API over real sockets: every verb and what the plug-in got of it, every error,
// the live stream, and every refusal (a foreign name or page, no token or a wrong or old
// one, another user of the machine, too much at once).
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <unistd.h>

#include "platform/Errors.h"
#include "platform/KeyState.h"
#include "engine/effects/Effects.h"
#include "web/WebApi.h"
#include "web/WebFixture.h"

class WebServerTest : public WebFixture {};

TEST_F(WebServerTest, TheSnapshotHoldsTheWholeStateInTheStripsColours)
{
    startWeb();
    engine->Commands.SendFormat("10100000");
    const HttpAnswer a = request("GET", "/api/state");
    ASSERT_EQ(a.status, 200);
    EXPECT_EQ(a.header("content-type"), "application/json; charset=utf-8");
    const QJsonObject s = a.json();
    EXPECT_EQ(s["format"].toString(), "10100000");
    EXPECT_EQ(s["ledCount"].toInt(), 8);
    EXPECT_EQ(s["mode"].toString(), "");
    // Lit LEDs in the colour list's colours (clLime, $000080FF is orange), dark ones black.
    const QJsonArray colours = s["colors"].toArray();
    ASSERT_EQ(colours.size(), 8);
    EXPECT_EQ(colours[0].toString(), "#00ff00");
    EXPECT_EQ(colours[1].toString(), "#000000");
    EXPECT_EQ(colours[2].toString(), "#ffffff");
    EXPECT_EQ(s["background"].toString(), "#000000");
    EXPECT_EQ(s["rows"].toArray().size(), 3);
    EXPECT_EQ(s["lines"].toObject().keys(), QStringList({"cpuram", "keyboard", "music"}));
    EXPECT_EQ(s["lines"]["music"].toArray().first().toString(), "11111111 SND > 10;");
    EXPECT_EQ(s["modes"].toArray().size(), 5);
}

TEST_F(WebServerTest, EveryVerbChangesTheEngineAsItsCommandDoes)
{
    startWeb();
    const int before = int(calls().size());
    EXPECT_EQ(post("/api/send", R"({"format":"1?01"})").status, 200);
    EXPECT_EQ(sentSince(before), QStringList({"1001"}));

    EXPECT_EQ(post("/api/rows", R"({"rows":["I=20","11000000","00110000"]})").status, 200);
    EXPECT_EQ(engine->Sequence.Rows(), QStringList({"I=20", "11000000", "00110000"}));
    const HttpAnswer started = post("/api/start", R"({"mode":"up"})");
    EXPECT_EQ(started.status, 200);
    EXPECT_TRUE(started.json()["ok"].toBool());
    EXPECT_EQ(engine->Commands.ModeName(), "up");
    const int playing = int(calls().size());
    QTest::qWait(120);
    EXPECT_TRUE(sentSince(playing).contains("00110000"));
    EXPECT_EQ(post("/api/stop").status, 200);
    EXPECT_EQ(engine->Modes.current(), Mode::None);

    EXPECT_EQ(post("/api/lines", R"({"mode":"music","lines":["10000000 SND > 1;"]})").status, 200);
    EXPECT_EQ(engine->Music.Lines(), QStringList({"10000000 SND > 1;"}));

    // The bus's commands too, from the same table: a scheme file opened, the window raised.
    QFile scheme(dir.path() + "/show.cl");
    ASSERT_TRUE(scheme.open(QIODevice::WriteOnly));
    scheme.write("I=50\r\n1010\r\n");
    scheme.close();
    const QJsonObject path{{"path", scheme.fileName()}};
    EXPECT_EQ(post("/api/open", JsonText(path)).status, 200);
    EXPECT_EQ(engine->Sequence.Rows(), QStringList({"I=50", "1010"}));
    EXPECT_EQ(post("/api/open", R"({"path":"/nowhere/show.txt"})").status, 400);
    QSignalSpy raised(&engine->Commands, &CommandLayer::raiseAsked);
    EXPECT_EQ(post("/api/raise").status, 200);
    EXPECT_EQ(raised.size(), 1);
}

// The table of effects, for the page's panel and scripts: every effect with its parameters.
TEST_F(WebServerTest, TheEffectsAreListedFromTheirTable)
{
    startWeb();
    const HttpAnswer a = request("GET", "/api/effects");
    ASSERT_EQ(a.status, 200);
    const QJsonArray effects = a.json()["effects"].toArray();
    ASSERT_EQ(effects.size(), qsizetype(EffectTable().size()));
    EXPECT_EQ(effects[1]["name"].toString(), "chase");
    const QJsonArray params = effects[1]["params"].toArray();
    EXPECT_EQ(params[0]["name"].toString(), "speed");
    EXPECT_EQ(params[0]["max"].toDouble(), 1000);
    EXPECT_EQ(a.json()["rules"].toArray().size(), qsizetype(RuleValueDefs().size()));
    EXPECT_EQ(post("/api/effects").status, 405);
}

// The plug-ins with their outputs are read; the outputs and a plug-in's settings are set
// by their commands, a refusal answered with its reason.
TEST_F(WebServerTest, ThePluginsAreListedAndTheOutputsSet)
{
    startWeb();
    const HttpAnswer a = request("GET", "/api/plugins");
    ASSERT_EQ(a.status, 200);
    const QJsonArray plugins = a.json()["plugins"].toArray();
    ASSERT_FALSE(plugins.isEmpty());
    EXPECT_EQ(plugins[0]["output"].toInt(), 1);
    EXPECT_EQ(a.json()["outputs"].toArray().size(), 1);
    const QString file = plugins[0]["file"].toString();
    EXPECT_EQ(post("/api/outputs", QJsonDocument(QJsonObject{{"outputs", QJsonArray{file + "@1-4"}}}).toJson()).status, 200);
    EXPECT_EQ(request("GET", "/api/plugins").json()["outputs"].toArray()[0].toString(), file + "@1-4");
    const HttpAnswer refused = post("/api/pluginset", QJsonDocument(QJsonObject{{"plugin", file}, {"settings", QJsonArray{"A=1"}}}).toJson());
    EXPECT_EQ(refused.status, 400);
    EXPECT_TRUE(refused.json()["error"].toString().contains("nemá nastavení jako text")) << refused.body.toStdString();
    EXPECT_EQ(post("/api/plugin", R"({"name":"none.xdll"})").status, 400);
}

// The page builds its mode controls from the state's table of modes.
TEST_F(WebServerTest, TheStateCarriesTheTableOfModes)
{
    startWeb();
    const QJsonArray table = request("GET", "/api/state").json()["modeTable"].toArray();
    QStringList names, withLines;
    for (const QJsonValue& m : table) {
        names << m["name"].toString();
        EXPECT_FALSE(m["label"].toString().isEmpty());
        if (m["lines"].toBool()) withLines << m["name"].toString();
    }
    EXPECT_EQ(names, QStringList({"down", "up", "keyboard", "music", "cpuram"}));
    EXPECT_EQ(withLines, QStringList({"keyboard", "music", "cpuram"}));
}

TEST_F(WebServerTest, BadInputIsAFourHundredInCzechAndChangesNothing)
{
    startWeb();
    const QStringList rows = engine->Sequence.Rows();
    const struct {
        const char* method;
        const char* path;
        QByteArray body;
        int status;
        const char* says;
    } cases[] = {
        {"POST", "/api/send", "{\"format\":", 400, "není platný JSON"},
        {"POST", "/api/send", "[1,2]", 400, "musí být objekt JSON"},
        {"POST", "/api/send", R"({"format":5})", 400, "„format“ musí být text"},
        {"POST", "/api/send", "{}", 400, "Chybí „format“"},
        {"POST", "/api/start", R"({"mode":"disco"})", 400, "Neznámý režim „disco“"},
        {"POST", "/api/rows", R"({"rows":["11",3]})", 400, "„rows“ musí být pole textů"},
        {"POST", "/api/rows", R"({"rows":"11"})", 400, "„rows“ musí být pole textů"},
        {"POST", "/api/lines", R"({"mode":"down","lines":[]})", 400, "Režim nemá podmínky"},
        {"POST", "/api/lines", R"({"mode":"nope","lines":[]})", 400, "Neznámý režim „nope“"},
        {"POST", "/api/lines", R"({"mode":"music"})", 400, "Chybí „lines“"},
        {"POST", "/api/fly", "{}", 404, "Neznámá adresa"},
        {"GET", "/api/send", {}, 405, "Metoda GET tu není povolena"},
        {"POST", "/api/state", {}, 405, "Metoda POST tu není povolena"},
        {"DELETE", "/api/rows", {}, 405, "Metoda DELETE"},
        {"GET", "/nothing.html", {}, 404, "Neznámá adresa"},
        // What the settings file could not keep as it is, and a state a plug-in would get cut.
        {"POST", "/api/rows", R"({"rows":["1","2\r\n[><]"]})", 400, "Řádek 2 obsahuje konec řádku"},
        {"POST", "/api/rows", R"({"rows":["[><]"]})", 400, "Řádek 1 „[><]“ je značka bloku"},
        {"POST", "/api/rows", R"({"rows":["1","[>MusicConditions<]","x"]})", 400, "je značka bloku"},
        {"POST", "/api/lines", R"({"mode":"music","lines":["1 SND > 1;\n[>Colors<]"]})", 400, "obsahuje konec řádku"},
        {"POST", "/api/send", R"({"format":"11\u000011"})", 400, "znak NUL"},
        // What a mode would refuse when it runs it, refused when it is sent, in its own words.
        {"POST", "/api/rows", R"({"rows":["I=fast","1"]})", 400, "Řádek 1: 'fast' is not a valid integer value"},
        {"POST", "/api/lines", R"({"mode":"cpuram","lines":["1111 CPX > 5;"]})", 400, "Řádek 1: Neznámá veličina 'CPX'"},
        {"POST", "/api/lines", R"({"mode":"music","lines":["1 SND > 1;","1 SND > x;"]})", 400, "Řádek 2: 'x' is not a valid floating point value"},
        {"POST", "/api/lines", R"({"mode":"keyboard","lines":["1 KEY => 5;"]})", 400, "Řádek 1: Neznámý operátor"},
    };
    for (const auto& c : cases) {
        const HttpAnswer a = request(c.method, c.path, c.body);
        EXPECT_EQ(a.status, c.status) << c.path << " " << c.body.constData();
        EXPECT_TRUE(a.error().contains(QString::fromUtf8(c.says))) << a.error().toStdString();
    }
    EXPECT_EQ(engine->Sequence.Rows(), rows);
    EXPECT_EQ(engine->Modes.current(), Mode::None);
    // A light show without rows cannot start: the command layer's own text.
    EXPECT_EQ(post("/api/rows", R"({"rows":[]})").status, 200);
    const HttpAnswer empty = post("/api/start", R"({"mode":"down"})");
    EXPECT_EQ(empty.status, 409);
    EXPECT_EQ(empty.error(), QString::fromUtf8("Sestava je prázdná"));
    EXPECT_EQ(engine->Modes.current(), Mode::None);
    // The long state the engine refuses, and every command while the program ends.
    EXPECT_EQ(post("/api/send", "{\"format\":\"" + QByteArray(70000, '1') + "\"}").status, 400);
    engine->ShuttingDown = true;
    EXPECT_EQ(post("/api/stop").error(), QString::fromUtf8(kEnding));
}

// A line whose error only its running meets (the conditions before it held for the first
// time) is told on the live stream, once while the mode runs.
TEST_F(WebServerTest, AnErrorMetByARunningModeIsToldOnTheLiveStream)
{
    startWeb();
    Viewer viewer(liveUrl(), {}, bearer());
    ASSERT_TRUE(viewer.open());
    viewer.waitFor("state");
    engine->CpuRam.loadLines({"1111 CPU >= 0;CPX > 5;"});
    engine->Commands.Start("cpuram");
    engine->CpuRam.CPURAMTmrTimer();
    engine->CpuRam.CPURAMTmrTimer();
    const QJsonObject told = viewer.waitFor("error");
    EXPECT_TRUE(told["message"].toString().contains("CPX")) << told["message"].toString().toStdString();
    QTest::qWait(50);
    qsizetype errors = 0;
    for (const QJsonObject& m : viewer.messages) errors += m["type"] == "error";
    EXPECT_EQ(errors, 1);
    engine->Commands.Stop();
}

// The output's values from outside: each checked with its reason, in force at once.
TEST_F(WebServerTest, TheOutputsValuesAreSetAndCheckedFromOutside)
{
    startWeb();
    const struct {
        const char* command;
        const char* arg;
        const char* value;
        int status;
        const char* says;
    } cases[] = {
        {"brightness", "percent", "60", 200, ""},          {"brightness", "percent", "101", 400, "Jas je celé číslo od 0 do 100"},
        {"gamma", "gamma", "1,8", 200, ""},                {"gamma", "gamma", "0.5", 400, "Gama je číslo od 1,0 do 3,0"},
        {"ledcount", "count", "150", 200, ""},             {"ledcount", "count", "-3", 400, "Počet LEDek je celé číslo od 0 do 65536"},
        {"offformat", "state", "0000", 200, ""},           {"interval", "ms", "50", 409, "Sestava neběží"},
        // A value that would start lines of its own in Settings.ini, and no number at all.
        {"offformat", "state", "00000000\r\n[Web]\r\nLan=1\r\nToken=x\r\n[Settings]", 400, "konec řádku"},
        {"offformat", "state", "0000\xe2\x80\xa8[Web]", 400, "konec řádku"},
        {"gamma", "gamma", "nan", 400, "Gama je číslo od 1,0 do 3,0"},     {"gamma", "gamma", "inf", 400, "Gama je číslo"},
        // The switches of the output and the keyboard mode.
        {"stopoff", "on", "1", 200, ""},                   {"stopoff", "on", "yes", 400, "„Po Stop zhasnout“ je 1 nebo 0"},
        {"sendoff", "on", "0", 200, ""},                   {"offafterflash", "on", "1", 200, ""},
        {"delay", "ms", "120", 200, ""},                   {"delay", "ms", "-5", 400, "Zpoždění je celé číslo od 0 do 10000 ms"},
    };
    for (const auto& c : cases) {
        const HttpAnswer a = post(QByteArray("/api/") + c.command,
                                  QJsonDocument(QJsonObject{{c.arg, c.value}}).toJson());
        EXPECT_EQ(a.status, c.status) << c.command << " " << c.value;
        if (*c.says) {
            EXPECT_TRUE(a.error().contains(QString::fromUtf8(c.says))) << a.error().toStdString();
        }
    }
    EXPECT_EQ(engine->Output.Colouring.Brightness(), 60);
    EXPECT_DOUBLE_EQ(engine->Output.Colouring.Gamma(), 1.8);
    EXPECT_EQ(engine->Output.LedCount(), 150);
    EXPECT_EQ(engine->Output.OffFormat, "0000");
    EXPECT_TRUE(engine->Output.StopOff);
    EXPECT_FALSE(engine->Output.SendOff);
    EXPECT_TRUE(engine->Keyboard.OffAfterFlash);
    EXPECT_EQ(engine->Music.Delay(), 120);
    EXPECT_EQ(request("GET", "/api/state").json()["delay"].toInt(), 120);
    engine->Commands.SetRows({"I=1000", "1", "0"});
    engine->Commands.Start("down");
    EXPECT_EQ(post("/api/interval", R"({"ms":"40"})").status, 200);
    EXPECT_EQ(engine->Sequence.Tmr->Interval(), 40u);
    EXPECT_EQ(post("/api/interval", R"({"ms":"fast"})").status, 400);
    EXPECT_EQ(request("GET", "/api/state").json()["interval"].toInt(), 40);
    engine->Commands.Stop();
    EXPECT_TRUE(request("GET", "/api/state").json()["interval"].isNull());
    // The colour list: "#rrggbb" or as stored, in the state with each entry's colour.
    EXPECT_EQ(post("/api/colors", R"({"colors":["#0000ff","clLime"]})").status, 200);
    EXPECT_EQ(engine->Output.Colors, QStringList({"clBlue", "clLime"}));
    const QJsonArray list = request("GET", "/api/state").json()["colorList"].toArray();
    EXPECT_EQ(list[1].toObject()["text"].toString(), "clLime");
    EXPECT_EQ(list[1].toObject()["rgb"].toString(), "#00ff00");
    const HttpAnswer refused = post("/api/colors", R"({"colors":["#0000ff","#12"]})");
    EXPECT_EQ(refused.status, 400);
    EXPECT_TRUE(refused.error().contains(QString::fromUtf8("Barva 2 seznamu „#12“ není barva"))) << refused.error().toStdString();
    EXPECT_EQ(engine->Output.Colors, QStringList({"clBlue", "clLime"}));
}

// The live values reach the stream when they change, at most 20 times a second.
TEST_F(WebServerTest, TheLiveValuesAreSentWhileWatchedAtMostTwentyTimesASecond)
{
    startWeb();
    engine->Music.setMaxValue(10000);
    EXPECT_EQ(request("GET", "/api/state").json()["values"].toObject()["SND"].toInt(), 0);
    Viewer viewer(liveUrl(), {}, bearer());
    ASSERT_TRUE(viewer.open());
    viewer.waitFor("state");
    engine->Music.SoundLevel = 5000;
    emit engine->Music.levelChanged();
    EXPECT_EQ(viewer.waitFor("values")["SND"].toInt(), 50);
    // A hundred changes in half a second: a message for each 50 ms at most, the last one last.
    QElapsedTimer took;
    took.start();
    for (int i = 1; i <= 100; ++i) {
        engine->Music.SoundLevel = 100 * i;
        emit engine->Music.levelChanged();
        QTest::qWait(5);
    }
    QTest::qWait(120);
    qsizetype sent = 0;
    for (const QJsonObject& m : viewer.messages) sent += m["type"] == "values";
    EXPECT_LE(sent, 2 + took.elapsed() / 50);
    EXPECT_GE(sent, 3);
    EXPECT_EQ(viewer.messages.last()["type"], "values");
    EXPECT_EQ(viewer.messages.last()["SND"].toInt(), 100);
}

// What is typed on the desktop while the keyboard mode runs never reaches a page: the live
// values and the state say that a key came, and soon after that it is over, never which key
// or in what order ("secret" typed gives the same as any six keys).
TEST_F(WebServerTest, TheLiveValuesSayThatAKeyCameButNeverWhichOne)
{
    startWeb();
    KeyState::instance().ResetForTesting(true);
    engine->Keyboard.GainText = "1000";
    engine->Commands.Start("keyboard");
    Viewer viewer(liveUrl(), {}, bearer());
    ASSERT_TRUE(viewer.open());
    viewer.waitFor("state");
    for (const int code : {83, 69, 67, 82, 69, 84}) {
        KeyState::instance().Press(code);
        ASSERT_TRUE(spinUntil([&] {
            for (const QJsonObject& m : viewer.messages)
                if (m["type"] == "values" && m["KEY"].toInt() == 1) return true;
            return false;
        }));
        EXPECT_LE(request("GET", "/api/state").json()["values"].toObject()["KEY"].toInt(), 1);
    }
    // Once the keys are over, so is the mark.
    ASSERT_TRUE(spinUntil([&] {
        const auto& m = viewer.messages;
        qsizetype lastKey = -1;
        for (qsizetype i = 0; i < m.size(); ++i)
            if (m[i]["type"] == "values" && m[i]["KEY"].toInt() == 1) lastKey = i;
        for (qsizetype i = lastKey + 1; i < m.size(); ++i)
            if (m[i]["type"] == "values" && m[i]["KEY"].toInt() == 0) return true;
        return false;
    }));
    for (const QJsonObject& m : viewer.messages)
        if (m["type"] == "values" || m["type"] == "state") {
            const QJsonValue key = m["type"] == "values" ? m["KEY"] : m["values"]["KEY"];
            EXPECT_TRUE(key.toInt() == 0 || key.toInt() == 1) << key.toInt();
        }
    engine->Commands.Stop();
}

// The brightness and the gamma set in the window reach every page at once, as those set
// from outside do.
TEST_F(WebServerTest, TheWindowsBrightnessAndGammaReachTheLiveStream)
{
    startWeb();
    Viewer viewer(liveUrl(), {}, bearer());
    ASSERT_TRUE(viewer.open());
    viewer.waitFor("state");
    engine->Commands.SetBrightness(40);  // as the settings page's field does
    EXPECT_EQ(viewer.waitFor("state", [](const QJsonObject& m) { return m["brightness"].toInt() == 40; })["brightness"].toInt(), 40);
    engine->Commands.SetGamma(1.6);
    EXPECT_DOUBLE_EQ(viewer.waitFor("state", [](const QJsonObject& m) { return m["gamma"].toDouble() == 1.6; })["gamma"].toDouble(), 1.6);
}

// The scheme files by name: the current rows saved as a new scheme, listed, opened again;
// a name with a path, a mode of no list and a file a mode would refuse are refused.
TEST_F(WebServerTest, SchemesAreListedSavedAndOpenedByName)
{
    startWeb();
    engine->Commands.SetRows({"I=40", "1100", "0011"});
    EXPECT_EQ(post("/api/savescheme", R"({"name":"Moje","mode":"down"})").status, 200);
    const QJsonArray list = request("GET", "/api/schemes").json()["schemes"].toArray();
    QJsonObject mine;
    for (const QJsonValue& v : list)
        if (v["name"] == "Moje.cl") mine = v.toObject();
    EXPECT_EQ(mine["mode"].toString(), "down");
    EXPECT_FALSE(mine["shipped"].toBool());
    engine->Commands.SetRows({"1"});
    EXPECT_EQ(post("/api/openscheme", R"({"name":"Moje.cl"})").status, 200);
    EXPECT_EQ(engine->Sequence.Rows(), QStringList({"I=40", "1100", "0011"}));
    QFile bad(SchemesFolder() + "Spatne.cl");
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("I=fast\r\n1\r\n");
    bad.close();
    const struct {
        const char* path;
        const char* body;
        const char* says;
        int status = 400;
    } refused[] = {
        {"/api/openscheme", R"({"name":"Spatne.cl"})", "Řádek 1: 'fast' is not a valid integer value"},
        {"/api/openscheme", R"({"name":"../Settings.ini"})", "nesmí být prázdný, obsahovat znak /"},
        {"/api/openscheme", R"({"name":"Nic.cl"})", "Schéma „Nic.cl“ není mezi schématy"},
        {"/api/savescheme", R"({"name":"a/b","mode":"down"})", "nesmí být prázdný, obsahovat znak /"},
        {"/api/savescheme", R"({"name":"x","mode":"disco"})", "Neznámý režim „disco“"},
        // Names no list would show as they are: a line break, blanks alone or around, a dot first.
        {"/api/savescheme", R"({"name":"Večer\nx","mode":"down"})", "řídicí znak"},
        {"/api/savescheme", R"({"name":" ","mode":"down"})", "nesmí být prázdný"},
        {"/api/savescheme", R"({"name":" Večer","mode":"down"})", "mezerou"},
        {"/api/savescheme", R"({"name":".hidden","mode":"down"})", "tečkou"},
        // A scheme of that name is replaced only when asked, and a shipped one never.
        {"/api/savescheme", R"({"name":"Moje","mode":"down"})", "„Moje.cl“ už existuje", 409},
        {"/api/savescheme", R"({"name":"Duha.cl","mode":"down"})", "dodané s programem", 409},
        {"/api/replacescheme", R"({"name":"Duha","mode":"down"})", "dodané s programem", 409},
    };
    for (const auto& r : refused) {
        const HttpAnswer a = post(r.path, r.body);
        EXPECT_EQ(a.status, r.status) << r.body;
        EXPECT_TRUE(a.error().contains(QString::fromUtf8(r.says))) << a.error().toStdString();
    }
    EXPECT_EQ(engine->Sequence.Rows(), QStringList({"I=40", "1100", "0011"}));
    EXPECT_EQ(QDir(SchemesFolder()).entryList(QDir::Files | QDir::Hidden).filter(QRegularExpression("^[. ]|\n")), QStringList());
    engine->Commands.SetRows({"I=80", "1"});
    EXPECT_EQ(post("/api/replacescheme", R"({"name":"Moje","mode":"down"})").status, 200);
    EXPECT_EQ(post("/api/openscheme", R"({"name":"Moje.cl"})").status, 200);
    EXPECT_EQ(engine->Sequence.Rows(), QStringList({"I=80", "1"}));
}

TEST_F(WebServerTest, ThePageIsServedFromTheProgramWithAPolicyOfItsOwn)
{
    startWeb();
    const HttpAnswer page = request("GET", "/");
    ASSERT_EQ(page.status, 200);
    EXPECT_EQ(page.header("content-type"), "text/html; charset=utf-8");
    EXPECT_TRUE(page.body.contains("<html lang=\"cs\">"));
    // Nothing from elsewhere: every script, style and image is the program's own.
    EXPECT_FALSE(page.body.contains("http"));
    const QByteArray policy = page.header("content-security-policy");
    EXPECT_TRUE(policy.contains("default-src 'none'"));
    EXPECT_TRUE(policy.contains("frame-ancestors 'none'"));
    EXPECT_EQ(page.header("x-content-type-options"), "nosniff");
    for (const char* file : {"/app.js", "/style.css", "/icon.svg"}) EXPECT_EQ(request("GET", file).status, 200) << file;
    // Installable on a phone's home screen: a manifest the policy lets the page read.
    EXPECT_TRUE(policy.contains("manifest-src 'self'"));
    const HttpAnswer manifest = request("GET", "/manifest.webmanifest");
    ASSERT_EQ(manifest.status, 200);
    EXPECT_EQ(manifest.header("content-type"), "application/manifest+json");
    EXPECT_EQ(manifest.json()["display"].toString(), "standalone");
    EXPECT_EQ(manifest.json()["icons"].toArray()[0].toObject()["src"].toString(), "icon.svg");
    EXPECT_TRUE(page.body.contains("rel=\"manifest\""));
    EXPECT_EQ(request("GET", "/app.js").header("content-type"), "text/javascript; charset=utf-8");
}

TEST_F(WebServerTest, AForeignNameOrPageIsRefusedAndChangesNothing)
{
    startWeb();
    const int before = int(calls().size());
    // DNS rebinding: a page of evil.example whose name now points here.
    const HttpAnswer rebound = post("/api/send", R"({"format":"11111111"})", "Host: evil.example:" + QByteArray::number(port) + "\r\n");
    EXPECT_EQ(rebound.status, 403);
    EXPECT_EQ(request("GET", "/", {}, "Host: evil.example:" + QByteArray::number(port) + "\r\n").status, 403);
    // A page elsewhere posting to us, and opening the live stream.
    EXPECT_EQ(post("/api/send", R"({"format":"11111111"})", "Origin: http://evil.example\r\n").status, 403);
    EXPECT_EQ(post("/api/stop", {}, "Origin: null\r\n").status, 403);
    Viewer foreign(liveUrl(), "http://evil.example");
    EXPECT_FALSE(foreign.open());
    EXPECT_EQ(sentSince(before), QStringList());
    // Our own page's origin may.
    EXPECT_EQ(post("/api/send", R"({"format":"11111111"})", "Origin: http://" + host() + "\r\n").status, 200);
    Viewer own(liveUrl(), "http://" + host());
    EXPECT_TRUE(own.open());
}

TEST_F(WebServerTest, OnTheNetworkEveryCallNeedsTheTokenAndANewOneShutsTheOldOut)
{
    // A settings file that others could read: once it holds the token, they cannot.
    QFile ini(dir.path() + "/Settings.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Web]\r\nToken=short\r\n");  // no token the program would make: a new one is
    ini.close();
    ini.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    startWeb(true);
    const QByteArray token = engine->WebToken().toLatin1();
    EXPECT_TRUE(IsWebToken(QString::fromLatin1(token)));
    const HttpAnswer none = request("GET", "/api/state");
    EXPECT_EQ(none.status, 401);
    EXPECT_TRUE(none.body.isEmpty());  // nothing more
    const HttpAnswer wrong = request("GET", "/api/state", {}, "Authorization: Bearer " + QByteArray(32, '0') + "\r\n");
    EXPECT_EQ(wrong.status, 401);
    EXPECT_EQ(wrong.headers, none.headers);  // the same answer, whatever was wrong
    EXPECT_EQ(post("/api/send", R"({"format":"1"})").status, 401);
    EXPECT_EQ(request("GET", "/api/state", {}, "Authorization: " + bearer() + "\r\n").status, 200);
    EXPECT_EQ(request("GET", "/").status, 200);  // the page holds nothing: it asks for the token
    Viewer noToken(liveUrl());
    EXPECT_FALSE(noToken.open());
    Viewer byQuery(liveUrl("token=" + QString::fromLatin1(token)));
    ASSERT_TRUE(byQuery.open());
    Viewer byHeader(liveUrl(), {}, bearer());
    ASSERT_TRUE(byHeader.open());

    // A new token: the page's address shows it, the file keeps it, for its owner alone.
    engine->RenewWebToken();
    const QByteArray renewed = engine->WebToken().toLatin1();
    EXPECT_NE(renewed, token);
    EXPECT_TRUE(web->PageAddress().endsWith("/#" + QString::fromLatin1(renewed)));
    EXPECT_TRUE(spinUntil([&] { return !byQuery.open() && !byHeader.open(); }));
    EXPECT_EQ(request("GET", "/api/state", {}, "Authorization: Bearer " + token + "\r\n").status, 401);
    EXPECT_EQ(request("GET", "/api/state", {}, "Authorization: Bearer " + renewed + "\r\n").status, 200);
    QFile settings(SettingsFile());
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_TRUE(settings.readAll().contains("Token=" + renewed));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(SettingsFile()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(WebServerTest, OnLoopbackAnotherUserOfTheMachineNeedsTheToken)
{
    if (::geteuid() != 0) GTEST_SKIP() << "becoming another user needs root";
    startWeb();
    EXPECT_EQ(request("GET", "/api/state").status, 200);  // the owner, without a token
    // A process of nobody's on the same machine asks over loopback: the answer's status.
    auto askAsNobody = [&](const QByteArray& headers) {
        const QByteArray bytes = "GET /api/state HTTP/1.1\r\nHost: " + host() + "\r\n" + headers + "Connection: close\r\n\r\n";
        const pid_t child = ::fork();
        if (child == 0) {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(99);
            const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_port = htons(port);
            to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) ::_exit(98);
            if (::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size()) ::_exit(97);
            char answer[16] = {};
            if (::read(fd, answer, 12) < 12) ::_exit(96);
            ::_exit(std::atoi(answer + 9) / 100);  // "HTTP/1.1 401": 4
        }
        int status = 0;
        spinUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; });
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(askAsNobody({}), 4);
    EXPECT_EQ(askAsNobody("Authorization: Bearer " + QByteArray(32, 'a') + "\r\n"), 4);
    EXPECT_EQ(askAsNobody("Authorization: " + bearer() + "\r\n"), 2);
}

TEST_F(WebServerTest, RequestsAndConnectionsAreBounded)
{
    startWeb();
    const QStringList rows = engine->Sequence.Rows();
    // A body over the limit is refused at its head, before it is taken in.
    HttpClient big(port);
    const HttpAnswer tooLarge = big.exchange("POST /api/rows HTTP/1.1\r\nHost: " + host() +
                                             "\r\nContent-Length: 3000000\r\n\r\n{\"rows\":[\"1");
    EXPECT_EQ(tooLarge.status, 413);
    EXPECT_TRUE(tooLarge.closed);
    EXPECT_TRUE(tooLarge.error().contains(QString::fromUtf8("příliš velký")));
    QByteArray headers;
    for (int i = 0; i < 100; ++i) headers += "X-" + QByteArray::number(i) + ": 1\r\n";
    EXPECT_EQ(post("/api/stop", {}, headers).status, 431);
    EXPECT_EQ(request("GET", "/api/state", {}, "X: " + QByteArray(20000, 'a') + "\r\n").status, 431);
    EXPECT_EQ(post("/api/stop", {}, "Transfer-Encoding: chunked\r\n").status, 411);
    EXPECT_EQ(HttpClient(port).exchange("NOT HTTP\r\n\r\n").status, 400);
    EXPECT_EQ(engine->Sequence.Rows(), rows);
    // Just under the limit is taken, in pieces as a slow client sends it.
    QByteArray body = "{\"rows\":[\"" + QByteArray(2 * 1024 * 1024 - 13, '1') + "\"]}";
    HttpClient slow(port);
    slow.socket().write("POST /api/rows HTTP/1.1\r\nHost: " + host() + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n");
    for (qsizetype i = 0; i < body.size(); i += 300000) {
        slow.socket().write(body.mid(i, 300000));
        spinUntil([&] { return slow.socket().bytesToWrite() == 0; });
    }
    EXPECT_EQ(slow.read().status, 200);
    EXPECT_EQ(engine->Sequence.Rows().first().size(), body.size() - 13);

    // Keep-alive: one connection, several requests, in one write too.
    HttpClient keep(port);
    const QByteArray get = "GET /api/state HTTP/1.1\r\nHost: " + host() + "\r\n\r\n";
    EXPECT_EQ(keep.exchange(get).status, 200);
    EXPECT_EQ(keep.exchange(get).status, 200);

    // One connection over the number allowed is answered and closed at once.
    std::vector<std::unique_ptr<HttpClient>> many;
    for (int i = 0; i < WebServer::kMaxConnections - 2; ++i) many.push_back(std::make_unique<HttpClient>(port));
    ASSERT_TRUE(spinUntil([&] { return web->Connections() == WebServer::kMaxConnections; })) << web->Connections();
    const HttpAnswer busy = HttpClient(port).read();
    EXPECT_EQ(busy.status, 503);
    EXPECT_TRUE(busy.closed);
    many.clear();
    ASSERT_TRUE(spinUntil([&] { return web->Connections() <= 2; }));
    EXPECT_EQ(request("GET", "/api/state").status, 200);
}

TEST_F(WebServerTest, ThePortInUseIsOneMessageAndTheProgramRunsOn)
{
    start();
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress::LocalHost, 0));
    QStringList reported;
    SetErrorReporter([&](const QString& m) {
        reported << m;
        return true;
    });
    engine->SetWeb(true, other.serverPort(), false);
    WebServer server(engine->Commands);
    server.Apply();
    SetErrorReporter({});
    EXPECT_FALSE(server.Listening());
    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported[0].contains(QString::fromUtf8("port už používá jiný program"))) << reported[0].toStdString();
    EXPECT_EQ(server.Problem(), reported[0]);
    engine->Commands.SendFormat("1");  // the engine runs on
    // Off, and on again at a free port: listening, with nothing more said.
    const quint16 free = freePort();
    engine->SetWeb(false, free, false);
    EXPECT_FALSE(server.Listening());
    EXPECT_TRUE(server.Problem().isEmpty());
    engine->SetWeb(true, free, false);
    EXPECT_TRUE(server.Listening());
}

TEST_F(WebServerTest, TheLiveStreamSendsTheStateThenEveryChangeAndTakesCommands)
{
    startWeb();
    Viewer a(liveUrl()), b(liveUrl());
    ASSERT_TRUE(a.open() && b.open());
    const QJsonObject first = a.waitFor("state");
    EXPECT_EQ(first["format"].toString(), "00000000");
    EXPECT_EQ(first["rows"].toArray().size(), 3);

    // A command of one viewer: its reply, and the change seen by both.
    a.send({{"command", "rows"}, {"rows", QJsonArray{"I=10", "10000000", "01000000"}}, {"id", 7}});
    const QJsonObject reply = a.waitFor("reply");
    EXPECT_EQ(reply["id"].toInt(), 7);
    EXPECT_EQ(reply["status"].toInt(), 200);
    EXPECT_TRUE(reply["ok"].toBool());
    for (Viewer* v : {&a, &b})
        EXPECT_EQ(v->waitFor("rows")["rows"].toArray().size(), 3);
    b.send({{"command", "start"}, {"mode", "down"}, {"id", "x"}});
    EXPECT_EQ(a.waitFor("mode")["mode"].toString(), "down");
    EXPECT_EQ(a.waitFor("format", [](const QJsonObject& m) { return m["format"] == "01000000"; })["colors"].toArray()[1], "#ff8000");
    b.send({{"command", "stop"}});
    EXPECT_EQ(a.waitFor("mode", [](const QJsonObject& m) { return m["mode"] == ""; })["mode"].toString(), "");
    // Lines of a condition mode, and a refused command with its Czech reason.
    engine->Commands.SetLines(Mode::CpuRam, {"11111111 CPU > 50;"});
    EXPECT_EQ(b.waitFor("lines")["mode"].toString(), "cpuram");
    a.send({{"command", "start"}, {"mode", "disco"}, {"id", 8}});
    const QJsonObject refused = a.waitFor("reply", [](const QJsonObject& m) { return m["id"] == 8; });
    EXPECT_EQ(refused["status"].toInt(), 400);
    EXPECT_FALSE(refused["ok"].toBool());
    EXPECT_TRUE(refused["error"].toString().contains(QString::fromUtf8("Neznámý režim")));
    a.socket.sendTextMessage("not json");
    EXPECT_EQ(a.waitFor("reply", [](const QJsonObject& m) { return m["status"] == 400 && !m.contains("id"); })["status"].toInt(), 400);
    a.send({{"format", "1"}});
    EXPECT_TRUE(a.waitFor("reply", [](const QJsonObject& m) { return m["error"].toString().contains("command"); })["error"].isString());

    // Many states at once: at most one a frame, the last one always.
    const qsizetype from = b.messages.size();
    for (int i = 0; i < 50; ++i) engine->Commands.SendFormat(i % 2 ? "10101010" : "01010101");
    engine->Commands.SendFormat("11110000");
    b.waitFor("format", [](const QJsonObject& m) { return m["format"] == "11110000"; }, from);
    QTest::qWait(50);
    const auto formats = std::count_if(b.messages.begin() + from, b.messages.end(), [](const QJsonObject& m) { return m["type"] == "format"; });
    EXPECT_LE(formats, 3);
    EXPECT_EQ(b.messages.back()["format"].toString(), "11110000");
}

// A viewer's close is answered with its own code where an endpoint may send it, and with a
// plain close where the code only says what happened (1005, 1006, 1015) or is nobody's.
TEST_F(WebServerTest, ACloseIsAnsweredOnlyWithACodeThatMayBeSent)
{
    startWeb();
    const struct {
        int sent, answered;
    } cases[] = {{1000, 1000}, {1001, 1001}, {1008, 1008}, {1005, 1000}, {1006, 1000}, {1015, 1000}, {1004, 1000}, {2999, 1000}, {4000, 1000}};
    for (const auto& c : cases) {
        HttpClient client(port);
        const HttpAnswer up = client.exchange("GET /api/live HTTP/1.1\r\nHost: " + host() + "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                                              "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
        ASSERT_EQ(up.status, 101);
        // A masked close with the code (mask 0: the payload as it is).
        client.socket().write(QByteArray("\x88\x82\0\0\0\0", 6) + char(c.sent >> 8) + char(c.sent & 0xFF));
        QByteArray in;
        ASSERT_TRUE(spinUntil([&] {
            in += client.socket().readAll();
            const qsizetype at = in.indexOf("\x88\x02");
            return at >= 0 && in.size() >= at + 4;
        })) << c.sent;
        const qsizetype at = in.indexOf("\x88\x02");
        EXPECT_EQ(int(std::uint8_t(in[at + 2])) << 8 | std::uint8_t(in[at + 3]), c.answered) << c.sent;
    }
}

TEST_F(WebServerTest, AViewerThatStopsReadingHoldsUpNobodyAndThenGetsTheNewestState)
{
    startWeb();
    engine->Output.setLedNumber("4096");
    // A viewer that opens the stream and then reads nothing, on a small window.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int small = 4096;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
    const QByteArray upgrade = "GET /api/live HTTP/1.1\r\nHost: " + host() + "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                               "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
    ASSERT_EQ(::write(fd, upgrade.constData(), size_t(upgrade.size())), upgrade.size());
    ASSERT_TRUE(spinUntil([&] { return web->Viewers() == 1; }));
    Viewer reading(liveUrl());
    ASSERT_TRUE(reading.open());
    // Big states, many frames: the reading viewer gets them as they come.
    QByteArray state(4096, '0');
    for (int i = 0; i < 200; ++i) {
        state[i] = '1';
        engine->Commands.SendFormat(state.toStdString());
        QTest::qWait(17);
    }
    const QByteArray last = state;
    EXPECT_TRUE(reading.waitFor("format", [&](const QJsonObject& m) { return m["format"].toString().toLatin1() == last; })
                    .contains("colors"));
    const auto frames = std::count_if(reading.messages.begin(), reading.messages.end(), [](const QJsonObject& m) { return m["type"] == "format"; });
    EXPECT_GT(frames, 100);
    // Reading again, the stalled one catches up: what was on its way, then the whole
    // state as it is now, never all the frames it missed.
    QByteArray got;
    spinUntil([&] {
        char buffer[65536];
        for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT)) > 0;) got.append(buffer, n);
        return got.contains(last) && got.lastIndexOf("\"type\":\"state\"") > got.lastIndexOf("\"type\":\"format\"");
    });
    ::close(fd);
    EXPECT_TRUE(got.contains(last));
    EXPECT_GT(got.lastIndexOf("\"type\":\"state\""), got.lastIndexOf("\"type\":\"format\""));
    EXPECT_LT(got.count("\"type\":\"format\""), frames / 2);
}

namespace {
// A socket of the test's own to 127.0.0.1:port, from the loopback address from (0: any),
// its receive window small when it is not to read.
int rawConnect(quint16 port, quint32 from = 0, bool small = false)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (small) {
        const int size = 4096;
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    }
    if (from) {
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(from);
        ::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at);
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Writes all of bytes to a socket that the server may be slow to read, running the
// test's event loop meanwhile.
bool writeAll(int fd, QByteArrayView bytes, int ms = 20000)
{
    qsizetype at = 0;
    return spinUntil([&] {
        while (at < bytes.size()) {
            const ssize_t n = ::send(fd, bytes.data() + at, size_t(bytes.size() - at), MSG_DONTWAIT | MSG_NOSIGNAL);
            if (n <= 0) return false;
            at += n;
        }
        return true;
    }, ms);
}

QByteArray upgradeRequest(const QByteArray& host)
{
    return "GET /api/live HTTP/1.1\r\nHost: " + host + "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
           "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
}

// A client's frame: masked, as every client's must be.
QByteArray clientFrame(std::uint8_t opcode, const QByteArray& payload)
{
    QByteArray f;
    f += char(0x80 | opcode);
    if (payload.size() < 126) {
        f += char(0x80 | payload.size());
    } else {
        f += char(0x80 | 126);
        f += char(payload.size() >> 8);
        f += char(payload.size() & 0xFF);
    }
    const char mask[4] = {0x12, 0x34, 0x56, 0x78};
    f.append(mask, 4);
    for (qsizetype i = 0; i < payload.size(); ++i) f += char(payload[i] ^ mask[i % 4]);
    return f;
}

qint64 residentBytes()
{
    QFile f("/proc/self/statm");
    if (!f.open(QIODevice::ReadOnly)) return 0;
    return f.readAll().split(' ').value(1).toLongLong() * ::sysconf(_SC_PAGESIZE);
}

#if defined(__SANITIZE_ADDRESS__) || (defined(__has_feature) && __has_feature(address_sanitizer))
constexpr bool kSanitized = true;  // freed memory is held back: the resident size says nothing
#else
constexpr bool kSanitized = false;
#endif
}  // namespace

TEST_F(WebServerTest, PipelinedAndSplitRequestsAreEachReadOnceAndInOrder)
{
    startWeb();
    const QStringList rows = engine->Sequence.Rows();
    // Nothing a client sends is written to the program's log.
    testing::internal::CaptureStderr();
    // Many requests in one write, then a chunked one: every answer in order, then the
    // refusal; the chunked body never reaches anyone.
    const QByteArray get = "GET /api/state HTTP/1.1\r\nHost: " + host() + "\r\n\r\n";
    QByteArray bytes = get.repeated(600);
    bytes += "POST /api/rows HTTP/1.1\r\nHost: " + host() + "\r\nTransfer-Encoding: chunked\r\n\r\n"
             "10\r\n{\"rows\":[\"1\"]}  \r\n0\r\n\r\n";
    HttpClient pipelined(port);
    pipelined.socket().write(bytes);
    int ok = 0;
    HttpAnswer a;
    while ((a = pipelined.read()).status == 200) ++ok;
    EXPECT_EQ(ok, 600);
    EXPECT_EQ(a.status, 411);
    EXPECT_TRUE(a.closed);
    EXPECT_EQ(engine->Sequence.Rows(), rows);

    // A request split anywhere, a byte at a time at its head, is one request.
    HttpClient split(port);
    const QByteArray post = "POST /api/rows HTTP/1.1\r\nHost: " + host() + "\r\nContent-Length: 21\r\n\r\n{\"rows\":[\"I=9\",\"10\"]}";
    for (qsizetype i = 0; i < post.size(); ++i) {
        split.socket().write(post.mid(i, 1));
        split.socket().flush();
        if (i % 16 == 0) QTest::qWait(1);
    }
    EXPECT_EQ(split.read().status, 200);
    EXPECT_EQ(engine->Sequence.Rows(), QStringList({"I=9", "10"}));

    // Answers that are never read hold the connection's reading, not the server's memory:
    // the other clients are answered meanwhile.
    const int stalled = rawConnect(port, 0, true);
    ASSERT_GE(stalled, 0);
    const QByteArray many = get.repeated(300000);
    qsizetype sent = 0;
    spinUntil([&] {
        const ssize_t n = ::send(stalled, many.constData() + sent, size_t(many.size() - sent), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0) sent += n;
        return false;
    }, 500);
    EXPECT_LT(sent, many.size());  // the server stopped taking them
    EXPECT_EQ(request("GET", "/api/state").status, 200);
    ::close(stalled);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Runs of the event loop until what all connections hold stops changing.
qint64 settledHeld(WebServer& web)
{
    qint64 last = -1;
    int same = 0;
    spinUntil([&] {
        const qint64 now = web.Held();
        same = now == last ? same + 1 : 0;
        last = now;
        QTest::qWait(100);
        return same >= 5;
    }, 20000);
    return last;
}

TEST_F(WebServerTest, EveryAccountHasItsShareWhateverAddressesItBindsAndTheOwnerAlwaysGetsIn)
{
    if (::geteuid() != 0) GTEST_SKIP() << "becoming another user needs root";
    startWeb();
    const qint64 before = residentBytes();
    // Another account opens connections from eight loopback addresses, 60 from the first
    // and 32 from each of the others, and on every one it got asks for the page's script
    // 390 times over without ever reading an answer.
    int ready[2], done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    const QByteArray pipelined = ("GET /app.js HTTP/1.1\r\nHost: " + host() + "\r\n\r\n").repeated(390);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(99);
        std::vector<int> fds;
        for (quint32 a = 2; a <= 9; ++a)
            for (int i = 0; i < (a == 2 ? 60 : 32); ++i) fds.push_back(rawConnect(port, 0x7F000000 | a, true));
        for (int fd : fds)
            if (fd >= 0) (void)::send(fd, pipelined.constData(), size_t(pipelined.size()), MSG_DONTWAIT | MSG_NOSIGNAL);
        char c = 1;
        (void)::write(ready[1], &c, 1);
        (void)::read(done[0], &c, 1);
        ::_exit(0);
    }
    char c = 0;
    // Far above what the steps take, even on two busy cores: each wait ends with its event.
    spinUntil([&] { return ::read(ready[0], &c, 1) == 1; }, 60000);
    // One share for the account, however many addresses it binds.
    EXPECT_TRUE(spinUntil([&] { return web->Connections() == WebServer::kMaxPerPeer; }, 60000)) << web->Connections();
    // Each of its connections holds its answers up to the hold and then reads no more of
    // its requests: little for all of them together, and nothing that lasts.
    const qint64 held = settledHeld(*web);
    EXPECT_EQ(web->Connections(), WebServer::kMaxPerPeer);
    EXPECT_LT(held, 16 * 1024 * 1024) << held;
    if (!kSanitized) {
        EXPECT_LT(residentBytes() - before, 64 * 1024 * 1024);
    }
    EXPECT_EQ(request("GET", "/api/state").status, 200);
    HttpClient owner(port);
    EXPECT_EQ(owner.exchange("GET /api/state HTTP/1.1\r\nHost: " + host() + "\r\n\r\n").status, 200);
    c = 1;
    (void)::write(done[1], &c, 1);
    int status = 0;
    spinUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; });
    for (int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);
    EXPECT_TRUE(spinUntil([&] { return web->Connections() <= 1; })) << web->Connections();
    // What they held is given back to the system once they are gone.
    if (!kSanitized) {
        EXPECT_TRUE(spinUntil([&] { return residentBytes() - before < 16 * 1024 * 1024; })) << (residentBytes() - before);
    }
}

// Connections that never send a whole request are closed within seconds of opening.
TEST_F(WebServerTest, ConnectionsThatSendNothingAreClosedWithinSeconds)
{
    startWeb();
    std::vector<int> fds;
    for (quint32 a = 2; a <= 9; ++a) fds.push_back(rawConnect(port, 0x7F000000 | a));
    EXPECT_TRUE(spinUntil([&] { return web->Connections() == 8; })) << web->Connections();
    EXPECT_TRUE(spinUntil([&] { return web->Connections() == 0; }, WebServer::kFirstRequestMs + 3000)) << web->Connections();
    for (int fd : fds) ::close(fd);
}

// Requests queued on a connection that never reads its answers are answered only up to
// the hold on what waits unsent: pipelined requests for the page's files, or for a state
// of 65,536 LEDs, cost no more than that.
TEST_F(WebServerTest, PipelinedRequestsOfAReaderThatNeverReadsHoldLittle)
{
    startWeb();
    engine->Commands.SetOutputValue(OutputValue::LedCount, "65536");
    engine->Commands.SendFormat(std::string(65536, '1'));
    const qint64 before = residentBytes();
    std::vector<int> fds;
    for (const QByteArray& path : {QByteArray("/app.js"), QByteArray("/api/state")}) {
        for (int i = 0; i < 4; ++i) {
            fds.push_back(rawConnect(port, 0, true));
            const QByteArray pipelined = ("GET " + path + " HTTP/1.1\r\nHost: " + host() + "\r\n\r\n").repeated(300);
            (void)::send(fds.back(), pipelined.constData(), size_t(pipelined.size()), MSG_DONTWAIT | MSG_NOSIGNAL);
        }
    }
    const qint64 held = settledHeld(*web);
    // Each holds one answer past the hold at most (a state of 65,536 LEDs is about a MB).
    EXPECT_LT(held, 8 * 2 * 1024 * 1024) << held;
    if (!kSanitized) {
        EXPECT_LT(residentBytes() - before, 64 * 1024 * 1024);
    }
    // The connections are still served once they read.
    char buf[65536];
    qint64 got = 0;
    EXPECT_TRUE(spinUntil([&] {
        const ssize_t n = ::recv(fds.front(), buf, sizeof buf, MSG_DONTWAIT);
        if (n > 0) got += n;
        return got > 300 * 1024;
    }));
    for (int fd : fds) ::close(fd);
}

TEST_F(WebServerTest, ViewersThatComeAndGoAreCountedWhileTheyAreOpen)
{
    startWeb();
    for (int i = 0; i < 300; ++i) {
        Viewer v(liveUrl());
        ASSERT_TRUE(v.open()) << i;
        v.waitFor("state");
        if (i % 2) v.socket.close();  // half say goodbye, half just go
        else v.socket.abort();
    }
    EXPECT_TRUE(spinUntil([&] { return web->Connections() == 0 && web->Viewers() == 0; })) << web->Connections();
    Viewer last(liveUrl());
    EXPECT_TRUE(last.open());
    EXPECT_EQ(last.waitFor("state")["format"].toString(), "00000000");
}

TEST_F(WebServerTest, APingFloodAndViewersThatNeverReadHoldLittle)
{
    startWeb();
    const qint64 before = residentBytes();
    // 40 MB of pings from a viewer that reads nothing: each gets its pong only while the
    // viewer takes them, the newest one once it does.
    const int flood = rawConnect(port, 0, true);
    ASSERT_TRUE(writeAll(flood, upgradeRequest(host())));
    ASSERT_TRUE(spinUntil([&] { return web->Viewers() == 1; }));
    const QByteArray pings = clientFrame(9, QByteArray(125, 'p')).repeated(2000);
    for (int i = 0; i < 150; ++i) ASSERT_TRUE(writeAll(flood, pings)) << i;
    EXPECT_LT(web->Unsent(), 1024 * 1024);

    // 150 viewers that never read while rows of 1.8 MB are sent three times.
    std::vector<int> stalled;
    for (int i = 0; i < 150; ++i) {
        stalled.push_back(rawConnect(port, 0x7F000002 + quint32(i / 30), true));
        ASSERT_TRUE(writeAll(stalled.back(), upgradeRequest(host())));
    }
    ASSERT_TRUE(spinUntil([&] { return web->Viewers() == 151; })) << web->Viewers();
    for (int round = 0; round < 3; ++round) {
        engine->Commands.SetRows(QStringList(kMostRows, QString::number(round) + "11111111111111111"));
        QTest::qWait(50);
    }
    EXPECT_LT(web->Unsent(), 40 * 1024 * 1024);
    if (!kSanitized) {
        EXPECT_LT(residentBytes() - before, 96 * 1024 * 1024);
    }
    // A viewer that reads is served all along.
    Viewer reading(liveUrl());
    ASSERT_TRUE(reading.open());
    EXPECT_TRUE(reading.waitFor("state").contains("rows"));
    engine->Commands.SendFormat("1010");
    EXPECT_EQ(reading.waitFor("format", [](const QJsonObject& m) { return m["format"] == "1010"; })["format"].toString(), "1010");
    ::close(flood);
    for (int fd : stalled) ::close(fd);
}
