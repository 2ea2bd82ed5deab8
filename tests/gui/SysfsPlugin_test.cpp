#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QUdpSocket>
#include <QDialog>
#include <QMessageBox>
#include <QTest>

#include "MainFormFixture.h"

namespace {
// Starts the program with only the shipped plug-in file in its Plugins folder.
void startWith(OpenWindow& form, const QString& dir, const char* file, const char* name)
{
    QDir().mkpath(dir + "/Plugins");
    QFile::copy(QString(TEST_PLUGIN_DIR "/../../Plugins/") + file, dir + "/Plugins/" + file);
    form = OpenWindow(QStringList{"blinkora"});
    form->show();
    ASSERT_EQ(form.engine().Output.Host.PluginList.size(), 1u);
    EXPECT_EQ(form.engine().Output.Host.PluginList[0]->Name, name);
}
}  // namespace

// The LED-class plug-in in the program folder, driven by the real host.
TEST_F(MainFormTest, TheLedClassPluginKeepsItsSettingsAndDrivesTheMappedLeds)
{
    QTemporaryDir sys;
    for (const char* name : {"input3::capslock", "input3::scrolllock"}) {
        QDir().mkpath(sys.path() + "/" + name);
        QFile max(sys.path() + "/" + name + "/max_brightness");
        ASSERT_TRUE(max.open(QIODevice::WriteOnly));
        max.write("1\n");
    }
    QDir().mkpath(dir.path() + "/Plugins");
    QFile::copy(TEST_PLUGIN_DIR "/../../Plugins/SysfsLeds.xdll", dir.path() + "/Plugins/SysfsLeds.xdll");
    QFile ini(dir.path() + "/Plugins/SysfsLeds.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[General]\nRoot=" + sys.path().toUtf8() + "\n");
    ini.close();
    auto brightness = [&](const char* name) {
        QFile f(sys.path() + "/" + name + "/brightness");
        return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray("-");
    };

    start({});
    ASSERT_EQ(form.engine().Output.Host.PluginList.size(), 1u);
    EXPECT_EQ(form.engine().Output.Host.PluginList[0]->Name, "LED diody systému");
    whenModal([](QWidget* w) {
        EXPECT_EQ(w->objectName(), "SysfsLedsSettings");
        auto* led2 = w->findChild<QComboBox*>("LED2");
        ASSERT_NE(led2, nullptr);
        led2->setCurrentIndex(led2->findText("input3::scrolllock"));
        static_cast<QDialog*>(w)->accept();
    });
    QTest::mouseClick(form->settingsPage->Button1, Qt::LeftButton);  // "Nastavit"
    form->SendFormat("01000000");
    form.engine().Output.Host.WaitDelivered(5000);
    EXPECT_EQ(brightness("input3::scrolllock"), "1");
    EXPECT_EQ(brightness("input3::capslock"), "-");

    // The choice survives a restart.
    form->CloseFromSystem();
    form.reset();
    start({});
    form->SendFormat("00000000");
    form.engine().Output.Host.WaitDelivered(5000);
    EXPECT_EQ(brightness("input3::scrolllock"), "0");
}

// The parallel-port plug-in in the program folder: its port setting through "Nastavit",
// kept across restarts; a port that is not there is reported once and the program runs.
TEST_F(MainFormTest, TheParallelPortPluginKeepsItsPortAndRunsWithoutOne)
{
    startWith(form, dir.path(), "ParallelPort.xdll", "Paralelní port (LPT)");
    whenModal([](QWidget* w) {
        EXPECT_EQ(w->objectName(), "ParallelPortSettings");
        auto* device = w->findChild<QComboBox*>("Device");
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->currentText(), "/dev/parport0");
        device->setCurrentText("/nonexistent/parport9");
        static_cast<QDialog*>(w)->accept();
    });
    QTest::mouseClick(form->settingsPage->Button1, Qt::LeftButton);
    testing::internal::CaptureStderr();
    form->SendFormat("1");
    form->SendFormat("0");
    form.engine().Output.Host.WaitDelivered(5000);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors, "Paralelní port: /nonexistent/parport9: zařízení neexistuje (je zaveden modul ppdev a port je v "
                      "počítači?)\n");
    form->CloseFromSystem();
    form.reset();
    QSettings ini(dir.path() + "/Plugins/ParallelPort.ini", QSettings::IniFormat);
    EXPECT_EQ(ini.value("Device").toString(), "/nonexistent/parport9");
}

// The GPIO plug-in: its chip, lines and polarity through "Nastavit", kept across
// restarts; a chip that is not there is reported once.
TEST_F(MainFormTest, TheGpioPluginKeepsItsLines)
{
    startWith(form, dir.path(), "Gpio.xdll", "GPIO piny");
    whenModal([](QWidget* w) {
        EXPECT_EQ(w->objectName(), "GpioSettings");
        w->findChild<QComboBox*>("Chip")->setCurrentText("/nonexistent/gpiochip7");
        w->findChild<QLineEdit*>("Lines")->setText("17, 27,22");
        w->findChild<QCheckBox*>("ActiveLow")->setChecked(true);
        static_cast<QDialog*>(w)->accept();
    });
    QTest::mouseClick(form->settingsPage->Button1, Qt::LeftButton);
    testing::internal::CaptureStderr();
    form->SendFormat("1");
    form->SendFormat("0");
    form.engine().Output.Host.WaitDelivered(5000);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_EQ(errors.rfind("GPIO piny: /nonexistent/gpiochip7: ", 0), 0u) << errors;
    form->CloseFromSystem();
    form.reset();
    QSettings ini(dir.path() + "/Plugins/Gpio.ini", QSettings::IniFormat);
    EXPECT_EQ(ini.value("Lines").toString(), "17, 27,22");
    EXPECT_TRUE(ini.value("ActiveLow").toBool());
}

// The network plug-in sends real packets to 127.0.0.2 (the end-to-end test has 127.0.0.1
// and the same ports), received here: E1.31 with its
// universe and slots, the keep-alive a second later, then Art-Net after the settings
// window switched to it.
TEST_F(MainFormTest, TheNetworkPluginSendsFramesToTheReceiver)
{
    QUdpSocket e131, artnet;
    ASSERT_TRUE(e131.bind(QHostAddress("127.0.0.2"), 5568));
    ASSERT_TRUE(artnet.bind(QHostAddress("127.0.0.2"), 6454));
    QDir().mkpath(dir.path() + "/Plugins");
    QFile ini(dir.path() + "/Plugins/Network.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[General]\nHost=127.0.0.2\nUniverse=3\nSourceName=Test\n");
    ini.close();
    startWith(form, dir.path(), "Network.xdll", "Síť (E1.31, Art-Net, DDP, WLED)");
    auto receive = [](QUdpSocket& s, int ms) {
        (void)QTest::qWaitFor([&] { return s.hasPendingDatagrams(); }, ms);
        QByteArray d;
        if (s.hasPendingDatagrams()) {
            d.resize(qsizetype(s.pendingDatagramSize()));
            s.readDatagram(d.data(), d.size());
        }
        return d;
    };
    form->SendFormat("101");
    const QByteArray p = receive(e131, 2000);
    ASSERT_EQ(p.size(), 129);
    EXPECT_EQ(p.mid(4, 9), "ASC-E1.17");
    EXPECT_EQ(p.mid(44, 4), "Test");
    EXPECT_EQ((std::uint8_t(p[113]) << 8) | std::uint8_t(p[114]), 3);
    EXPECT_EQ(p.mid(126, 3), QByteArray("\xff\x00\xff", 3));
    const QByteArray again = receive(e131, 2500);  // the keep-alive
    ASSERT_EQ(again.size(), 129);
    EXPECT_EQ(std::uint8_t(again[111]), std::uint8_t(p[111] + 1));
    EXPECT_EQ(again.mid(126, 3), p.mid(126, 3));

    whenModal([](QWidget* w) {
        EXPECT_EQ(w->objectName(), "NetworkSettings");
        w->findChild<QComboBox*>("Protocol")->setCurrentText("Art-Net");
        static_cast<QDialog*>(w)->accept();
    });
    QTest::mouseClick(form->settingsPage->Button1, Qt::LeftButton);
    form->SendFormat("0110");
    const QByteArray a = receive(artnet, 2000);
    ASSERT_EQ(a.size(), 22);
    EXPECT_EQ(a.left(8), QByteArray("Art-Net\0", 8));
    EXPECT_EQ(std::uint8_t(a[14]), 3);
    EXPECT_EQ(a.mid(18, 4), QByteArray("\x00\xff\xff\x00", 4));
}

// At the start the page names the saved plug-in, chosen after the plug-ins were loaded,
// not the first one found.
TEST_F(MainFormTest, AtTheStartThePageNamesTheSavedPlugin)
{
    QFile settings(dir.path() + "/Settings.ini");
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[Settings]\r\nPlay=-1\r\nPlugIn=" + dir.path().toUtf8() + "//Plugins/b.xdll\r\n");
    settings.close();
    start({"a.xdll", "b.xdll"});
    SettingsPage* page = form->settingsPage;
    EXPECT_TRUE(page->OutputText.contains(QString::fromUtf8("Záznam b.xdll"))) << page->OutputText.toStdString();
    EXPECT_TRUE(page->SpeedButton1->toolTip().contains("b.xdll"));
}

// The settings page names the chosen output (the plug-in, its protocol and receiver) and
// says a receiver whose name cannot be resolved; the network dialog lets only the fields
// of its protocol be changed.
TEST_F(MainFormTest, TheSettingsPageNamesTheOutputAndTheDialogFitsItsProtocol)
{
    // No avahi-daemon on this bus, whatever runs on the machine.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", QString("unix:path=" + dir.path() + "/no-system-bus").toUtf8());
    struct Unset {
        ~Unset() { qunsetenv("DBUS_SYSTEM_BUS_ADDRESS"); }
    } unset;
    QDir().mkpath(dir.path() + "/Plugins");
    QFile ini(dir.path() + "/Plugins/Network.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[General]\nProtocol=DDP\nHost=127.0.0.1\n");
    ini.close();
    startWith(form, dir.path(), "Network.xdll", "Síť (E1.31, Art-Net, DDP, WLED)");
    SettingsPage* page = form->settingsPage;
    EXPECT_TRUE(page->OutputText.contains(QString::fromUtf8("Síť (E1.31, Art-Net, DDP, WLED) – DDP → 127.0.0.1"))) << page->OutputText.toStdString();
    EXPECT_FALSE(page->OutputProblem);
    EXPECT_TRUE(page->SpeedButton1->toolTip().contains("127.0.0.1"));
    // A name no resolver knows (.invalid never resolves): said on the page.
    form.engine().Commands.SetPluginSettings({}, {"Host=receiver.invalid"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->OutputProblem; }, 10000)) << page->OutputText.toStdString();
    EXPECT_TRUE(page->OutputText.contains("receiver.invalid")) << page->OutputText.toStdString();
    EXPECT_TRUE(page->PluginLabel->toolTip().contains(QString::fromUtf8("nelze najít")));
    const struct {
        const char* protocol;
        bool universe, priority, multicast, pixels;
    } cases[] = {{"DDP", false, false, false, false}, {"WLED", false, false, false, false},
                 {"E1.31", true, true, true, true}, {"Art-Net", true, false, false, true}};
    for (const auto& c : cases) {
        whenModal([&c](QWidget* w) {
            // The controllers found on the network come first; with no avahi-daemon the
            // dialog says why there are none.
            auto* found = w->findChild<QComboBox*>("Found");
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->itemText(0), QString::fromUtf8("(adresa zadaná ručně)"));
            EXPECT_TRUE(w->findChild<QLabel*>("FoundProblem")->text().contains(QString::fromUtf8("Hledání řadičů WLED v síti nejde")));
            w->findChild<QComboBox*>("Protocol")->setCurrentText(c.protocol);
            EXPECT_EQ(w->findChild<QSpinBox*>("Universe")->isEnabled(), c.universe) << c.protocol;
            EXPECT_EQ(w->findChild<QSpinBox*>("Priority")->isEnabled(), c.priority) << c.protocol;
            EXPECT_EQ(w->findChild<QCheckBox*>("Multicast")->isEnabled(), c.multicast) << c.protocol;
            EXPECT_EQ(w->findChild<QCheckBox*>("Pixels")->isEnabled(), c.pixels) << c.protocol;
            EXPECT_TRUE(w->findChild<QLineEdit*>("Host")->isEnabled()) << c.protocol;
            static_cast<QDialog*>(w)->reject();
        });
        QTest::mouseClick(page->Button1, Qt::LeftButton);
    }
    // The window writes through the table of settings: a range it cannot read is refused
    // with the reason and the window stays open with what was typed; a good one is kept.
    QString refusal;
    std::function<void()> onTheBox = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return QTimer::singleShot(10, onTheBox);
        refusal = box->text();
        box->close();
        whenModal([&](QWidget* again) {
            EXPECT_EQ(again->findChild<QLineEdit*>("Range")->text(), "abc");
            again->findChild<QLineEdit*>("Range")->setText("1-4");
            static_cast<QDialog*>(again)->accept();
        });
    };
    whenModal([&](QWidget* w) {
        w->findChild<QLineEdit*>("Range")->setText("abc");
        QTimer::singleShot(10, onTheBox);
        static_cast<QDialog*>(w)->accept();
    });
    QTest::mouseClick(page->Button1, Qt::LeftButton);
    EXPECT_TRUE(refusal.contains("Range")) << refusal.toStdString();
    EXPECT_EQ(QSettings(dir.path() + "/Plugins/Network.ini", QSettings::IniFormat).value("Range").toString(), "1-4");
}
