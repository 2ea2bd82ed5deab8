#include <QTest>

#include "MainFormFixture.h"
#include <QHash>
#include <QRegularExpression>

#include "bus/BusService.h"
#include "engine/controls/Commands.h"
#include "platform/Convert.h"

namespace {

// The bus interface's methods called on the running window: the controls follow as if
// the user had done it.
class BusTest : public MainFormTest {
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        start({"a.xdll"});
        bus = &form.program().bus();
    }
    BusService* bus = nullptr;  // the program's own
    static QStringList rows_(const QListWidget* list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
        return out;
    }
    void writeFile(const QString& path, const QByteArray& text)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
};

}  // namespace

TEST_F(BusTest, TheWindowFollowsEveryMethod)
{
    bus->Invoke("SendFormat", {"1?1"});
    QApplication::processEvents();
    EXPECT_EQ(calls().last(), "a.xdll SetLED 101");
    EXPECT_EQ(form->StrPanel->caption(), "101");
    EXPECT_EQ(bus->Property("CurrentFormat").toString(), "101");

    bus->Invoke("Start", {"keyboard"});
    EXPECT_EQ(bus->Property("Mode").toString(), "keyboard");
    EXPECT_TRUE(form->keyboardPage->Stop2->isEnabled());
    EXPECT_FALSE(form->keyboardPage->StartKeyboard->isEnabled());
    EXPECT_FALSE(form->customPage->PrehratDolu->isEnabled());
    bus->Invoke("Stop", {});
    EXPECT_EQ(bus->Property("Mode").toString(), "");
    EXPECT_FALSE(form->keyboardPage->Stop2->isEnabled());
    EXPECT_TRUE(form->keyboardPage->StartKeyboard->isEnabled());

    writeFile(dir.path() + "/lines.kl", "1 KEY = 13;\r\n0 KEY = 27;\r\n");
    bus->Invoke("Open", {dir.path() + "/lines.kl"});
    EXPECT_EQ(form->keyboardPage->KeyPodminky->toPlainText(), "1 KEY = 13;\n0 KEY = 27;");
    writeFile(dir.path() + "/show.cl", "I=40\r\n11\r\n00\r\n");
    bus->Invoke("Open", {dir.path() + "/show.cl"});
    ASSERT_EQ(form->customPage->Sestava->count(), 3);
    EXPECT_EQ(form->customPage->Sestava->item(1)->text(), "11");
    bus->Invoke("Start", {"up"});
    EXPECT_EQ(bus->Property("Mode").toString(), "up");
    EXPECT_TRUE(form->customPage->Stop1->isEnabled());
    bus->Invoke("Stop", {});

    // Bad input is an error of the call, never a box.
    EXPECT_THROW(bus->Invoke("Start", {"disco"}), AppError);
    EXPECT_THROW(bus->Invoke("Open", {dir.path() + "/none.cl"}), AppError);
    EXPECT_EQ(form->customPage->Sestava->count(), 3);  // nothing changed
    form->customPage->Sestava->clear();
    EXPECT_THROW(bus->Invoke("Start", {"down"}), AppError);  // "Sestava je prázdná"
    QTest::qWait(50);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The bus's methods are the command table's rows for the bus, each with its arguments, and
// the rows and lines it sets reach the window; Raise brings the window up.
TEST_F(BusTest, TheMethodsAreTheCommandTablesRows)
{
    // The methods as the bus offers them: its introspection.
    QStringList methods;
    QHash<QString, QString> signatures;
    const QString xml = bus->introspect(kBusPath);
    static const QRegularExpression method(QStringLiteral("<method name=\"(\\w+)\"/?>((?:\\s*<arg [^>]*/>)*)"));
    static const QRegularExpression arg(QStringLiteral("type=\"(\\w+)\""));
    for (auto m = method.globalMatch(xml); m.hasNext();) {
        const auto found = m.next();
        methods << found.captured(1);
        for (auto a = arg.globalMatch(found.captured(2)); a.hasNext();) signatures[found.captured(1)] += a.next().captured(1);
    }
    QStringList rows;
    for (const CommandRow& row : CommandTable()) {
        if (!(row.ways & OnBus)) continue;
        rows << row.busMethod;
        QString wanted;
        for (const CommandArg& a : row.args) wanted += a.kind == ArgKind::Text ? "s" : "as";
        EXPECT_EQ(signatures.value(row.busMethod), wanted) << row.busMethod;
    }
    // Beside the rows, the watch of every state.
    rows << "WatchStates" << "UnwatchStates";
    methods.sort();
    rows.sort();
    EXPECT_EQ(methods, rows);

    bus->Invoke("SetRows", {QStringList{"I=30", "1100"}});
    EXPECT_EQ(rows_(form->customPage->Sestava), QStringList({"I=30", "1100"}));
    bus->Invoke("SetLines", {"cpuram", QStringList{"11 CPU > 1;"}});
    EXPECT_EQ(form->cpuRamPage->Podminky2->toPlainText(), "11 CPU > 1;");
    EXPECT_THROW(bus->Invoke("SetLines", {"down", QStringList{}}), AppError);  // "Režim nemá podmínky"
    EXPECT_THROW(bus->Invoke("SetRows", {QStringList{"[><]"}}), AppError);
    EXPECT_EQ(rows_(form->customPage->Sestava), QStringList({"I=30", "1100"}));
    form->HideToTray();
    bus->Invoke("Raise", {});
    EXPECT_TRUE(form->isVisible());
}

// The palette over the bus: set, read as the property, refused with its reason.
TEST_F(BusTest, ThePaletteIsSetAndReadOverTheBus)
{
    bus->Invoke("SetPalette", {"r", "#102030"});
    EXPECT_EQ(bus->Property("Palette").toStringList().value('R' - 'A'), "#102030");
    EXPECT_EQ(bus->Property("Palette").toStringList().size(), 26);
    EXPECT_THROW(bus->Invoke("SetPalette", {"1", "#000000"}), AppError);
    EXPECT_THROW(bus->Invoke("SetPalette", {"R", "rot"}), AppError);
    bus->Invoke("SendFormat", {"R"});
    EXPECT_EQ(calls().last(), "a.xdll SetLED 1");
    bus->Invoke("ResetPalette", {});
    EXPECT_EQ(bus->Property("Palette").toStringList().value('R' - 'A'), "#ff0000");
}

// The colour list over the bus: the settings page's list follows, the strip takes it at once,
// an entry that is no colour refuses the whole list.
TEST_F(BusTest, TheColourListIsSetOverTheBusAndTheWindowFollows)
{
    bus->Invoke("SendFormat", {"11"});
    bus->Invoke("SetColours", {QStringList{"#ff0000", "clLime", ""}});
    EXPECT_EQ(bus->Property("Colors").toStringList(), QStringList({"clRed", "clLime", ""}));
    QListWidget* list = form->settingsPage->Barvy;
    EXPECT_EQ(rows_(list), QStringList({"clRed", "clLime", ""}));
    EXPECT_EQ(calls().last(), "a.xdll SetLED 11");  // sent again at once, in the new colours
    EXPECT_THROW(bus->Invoke("SetColours", {QStringList{"#00ff00", "pink"}}), AppError);
    EXPECT_EQ(bus->Property("Colors").toStringList(), QStringList({"clRed", "clLime", ""}));
    // The window's own change is the bus's property too.
    list->item(0)->setText("clBlue");
    EXPECT_EQ(bus->Property("Colors").toStringList().value(0), "clBlue");
}

// While the window closes (the plug-in path box open), calls are refused: the off state
// is the last state the plug-in gets.
TEST_F(BusTest, CallsDuringTheCloseAreRefused)
{
    form.engine().Sequence.loadRows({"I=20", "1111"});
    bool refusedSend = false, refusedStart = false;
    whenModal([&](QWidget* box) {
        try {
            bus->Invoke("SendFormat", {"1111"});
        } catch (const AppError& e) {
            refusedSend = QString::fromUtf8(e.what()).contains(QString::fromUtf8("ukončuje"));
        }
        try {
            bus->Invoke("Start", {"down"});
        } catch (const AppError&) {
            refusedStart = true;
        }
        QTest::qWait(60);
        box->close();
    });
    form->close();
    EXPECT_TRUE(refusedSend);
    EXPECT_TRUE(refusedStart);
    EXPECT_EQ(bus->Property("Mode").toString(), "");
    EXPECT_EQ(calls().last(), "a.xdll SetLED 00000000");
}

// Rows and lines a mode would refuse when it runs them are refused on the bus, with the
// mode's own text, and nothing pops up on the window's desktop, then or when the mode runs.
TEST_F(BusTest, WhatAModeWouldRefuseIsRefusedOnTheBusWithNoBoxOnTheDesktop)
{
    bus->Invoke("SetRows", {QStringList{"I=30", "1100"}});
    const QStringList boxes = boxTextsDuring([&] {
        try {
            bus->Invoke("SetRows", {QStringList{"I=fast", "1"}});
            ADD_FAILURE() << "taken";
        } catch (const AppError& e) {
            EXPECT_STREQ(e.what(), "Řádek 1: 'fast' is not a valid integer value");
        }
        EXPECT_THROW(bus->Invoke("SetLines", {"cpuram", QStringList{"1111 CPX > 5;"}}), AppError);
        bus->Invoke("Start", {"down"});
        QTest::qWait(100);
        bus->Invoke("Stop", {});
    });
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
    EXPECT_EQ(rows_(form->customPage->Sestava), QStringList({"I=30", "1100"}));
}
