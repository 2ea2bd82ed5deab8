#include <QTest>

#include "MainFormFixture.h"
#include <QMetaMethod>

#include "bus/BusService.h"
#include "engine/Commands.h"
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
    bus->SendFormat("1?1");
    QApplication::processEvents();
    EXPECT_EQ(calls().last(), "a.xdll SetLED 101");
    EXPECT_EQ(form->StrPanel->caption(), "101");
    EXPECT_EQ(bus->currentFormat(), "101");

    bus->Start("keyboard");
    EXPECT_EQ(bus->mode(), "keyboard");
    EXPECT_TRUE(form->keyboardPage->Stop2->isEnabled());
    EXPECT_FALSE(form->keyboardPage->StartKeyboard->isEnabled());
    EXPECT_FALSE(form->customPage->PrehratDolu->isEnabled());
    bus->Stop();
    EXPECT_EQ(bus->mode(), "");
    EXPECT_FALSE(form->keyboardPage->Stop2->isEnabled());
    EXPECT_TRUE(form->keyboardPage->StartKeyboard->isEnabled());

    writeFile(dir.path() + "/lines.kl", "1 KEY = 13;\r\n0 KEY = 27;\r\n");
    bus->Open(dir.path() + "/lines.kl");
    EXPECT_EQ(form->keyboardPage->KeyPodminky->toPlainText(), "1 KEY = 13;\n0 KEY = 27;");
    writeFile(dir.path() + "/show.cl", "I=40\r\n11\r\n00\r\n");
    bus->Open(dir.path() + "/show.cl");
    ASSERT_EQ(form->customPage->Sestava->count(), 3);
    EXPECT_EQ(form->customPage->Sestava->item(1)->text(), "11");
    bus->Start("up");
    EXPECT_EQ(bus->mode(), "up");
    EXPECT_TRUE(form->customPage->Stop1->isEnabled());
    bus->Stop();

    // Bad input is an error of the call, never a box.
    EXPECT_THROW(bus->Start("disco"), AppError);
    EXPECT_THROW(bus->Open(dir.path() + "/none.cl"), AppError);
    EXPECT_EQ(form->customPage->Sestava->count(), 3);  // nothing changed
    form->customPage->Sestava->clear();
    EXPECT_THROW(bus->Start("down"), AppError);  // "Sestava je prázdná"
    QTest::qWait(50);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The bus's methods are the command table's rows for the bus, each with its arguments, and
// the rows and lines it sets reach the window; Raise brings the window up.
TEST_F(BusTest, TheMethodsAreTheCommandTablesRows)
{
    const QMetaObject& meta = BusService::staticMetaObject;
    QStringList methods;
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i)
        if (meta.method(i).access() == QMetaMethod::Public && meta.method(i).methodType() == QMetaMethod::Slot)
            methods << QString::fromLatin1(meta.method(i).name());
    QStringList rows;
    for (const CommandRow& row : CommandTable()) {
        if (!(row.ways & OnBus)) continue;
        rows << row.busMethod;
        const int at = meta.indexOfMethod(QMetaObject::normalizedSignature(
            (std::string(row.busMethod) + "(" + [&] {
                std::string args;
                for (const CommandArg& a : row.args) args += std::string(args.empty() ? "" : ",") + (a.kind == ArgKind::Text ? "QString" : "QStringList");
                return args;
            }() + ")").c_str()));
        EXPECT_GE(at, 0) << row.busMethod;
    }
    methods.sort();
    rows.sort();
    EXPECT_EQ(methods, rows);

    bus->SetRows({"I=30", "1100"});
    EXPECT_EQ(rows_(form->customPage->Sestava), QStringList({"I=30", "1100"}));
    bus->SetLines("cpuram", {"11 CPU > 1;"});
    EXPECT_EQ(form->cpuRamPage->Podminky2->toPlainText(), "11 CPU > 1;");
    EXPECT_THROW(bus->SetLines("down", {}), AppError);  // "Režim nemá podmínky"
    EXPECT_THROW(bus->SetRows({"[><]"}), AppError);
    EXPECT_EQ(rows_(form->customPage->Sestava), QStringList({"I=30", "1100"}));
    form->HideToTray();
    bus->Raise();
    EXPECT_TRUE(form->isVisible());
}

// The palette over the bus: set, read as the property, refused with its reason.
TEST_F(BusTest, ThePaletteIsSetAndReadOverTheBus)
{
    bus->SetPalette("r", "#102030");
    EXPECT_EQ(bus->palette().value('R' - 'A'), "#102030");
    EXPECT_EQ(bus->palette().size(), 26);
    EXPECT_THROW(bus->SetPalette("1", "#000000"), AppError);
    EXPECT_THROW(bus->SetPalette("R", "rot"), AppError);
    bus->SendFormat("R");
    EXPECT_EQ(calls().last(), "a.xdll SetLED 1");
    bus->ResetPalette();
    EXPECT_EQ(bus->palette().value('R' - 'A'), "#ff0000");
}

// The colour list over the bus: the settings page's list follows, the strip takes it at once,
// an entry that is no colour refuses the whole list.
TEST_F(BusTest, TheColourListIsSetOverTheBusAndTheWindowFollows)
{
    bus->SendFormat("11");
    bus->SetColours({"#ff0000", "clLime", ""});
    EXPECT_EQ(bus->colours(), QStringList({"clRed", "clLime", ""}));
    QListWidget* list = form->settingsPage->Barvy;
    EXPECT_EQ(rows_(list), QStringList({"clRed", "clLime", ""}));
    EXPECT_EQ(calls().last(), "a.xdll SetLED 11");  // sent again at once, in the new colours
    EXPECT_THROW(bus->SetColours({"#00ff00", "pink"}), AppError);
    EXPECT_EQ(bus->colours(), QStringList({"clRed", "clLime", ""}));
    // The window's own change is the bus's property too.
    list->item(0)->setText("clBlue");
    EXPECT_EQ(bus->colours().value(0), "clBlue");
}

// While the window closes (the plug-in path box open), calls are refused: the off state
// is the last state the plug-in gets.
TEST_F(BusTest, CallsDuringTheCloseAreRefused)
{
    form.engine().Sequence.loadRows({"I=20", "1111"});
    bool refusedSend = false, refusedStart = false;
    whenModal([&](QWidget* box) {
        try {
            bus->SendFormat("1111");
        } catch (const AppError& e) {
            refusedSend = QString::fromUtf8(e.what()).contains(QString::fromUtf8("ukončuje"));
        }
        try {
            bus->Start("down");
        } catch (const AppError&) {
            refusedStart = true;
        }
        QTest::qWait(60);
        box->close();
    });
    form->close();
    EXPECT_TRUE(refusedSend);
    EXPECT_TRUE(refusedStart);
    EXPECT_EQ(bus->mode(), "");
    EXPECT_EQ(calls().last(), "a.xdll SetLED 00000000");
}

// Rows and lines a mode would refuse when it runs them are refused on the bus, with the
// mode's own text, and nothing pops up on the window's desktop, then or when the mode runs.
TEST_F(BusTest, WhatAModeWouldRefuseIsRefusedOnTheBusWithNoBoxOnTheDesktop)
{
    bus->SetRows({"I=30", "1100"});
    const QStringList boxes = boxTextsDuring([&] {
        try {
            bus->SetRows({"I=fast", "1"});
            ADD_FAILURE() << "taken";
        } catch (const AppError& e) {
            EXPECT_STREQ(e.what(), "Řádek 1: 'fast' is not a valid integer value");
        }
        EXPECT_THROW(bus->SetLines("cpuram", {"1111 CPX > 5;"}), AppError);
        bus->Start("down");
        QTest::qWait(100);
        bus->Stop();
    });
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
    EXPECT_EQ(rows_(form->customPage->Sestava), QStringList({"I=30", "1100"}));
}
