#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSettings>
#include <QDialog>
#include <QTest>

#include "MainFormFixture.h"

namespace {
// Starts the program with only the shipped plug-in file in its Plugins folder.
void startWith(std::unique_ptr<TMainForm>& form, const QString& dir, const char* file, const char* name)
{
    QDir().mkpath(dir + "/Plugins");
    QFile::copy(QString(TEST_PLUGIN_DIR "/../../Plugins/") + file, dir + "/Plugins/" + file);
    form = std::make_unique<TMainForm>(QStringList{"blinkora"});
    new TAddItm(form.get());
    form->show();
    ASSERT_EQ(form->Host.PluginList.size(), 1u);
    EXPECT_EQ(form->Host.PluginList[0]->Name, name);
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
    ASSERT_EQ(form->Host.PluginList.size(), 1u);
    EXPECT_EQ(form->Host.PluginList[0]->Name, "LED diody systému");
    whenModal([](QWidget* w) {
        EXPECT_EQ(w->objectName(), "SysfsLedsSettings");
        auto* led2 = w->findChild<QComboBox*>("LED2");
        ASSERT_NE(led2, nullptr);
        led2->setCurrentIndex(led2->findText("input3::scrolllock"));
        static_cast<QDialog*>(w)->accept();
    });
    QTest::mouseClick(form->Button1, Qt::LeftButton);  // "Nastavit"
    form->SendFormat("01000000");
    EXPECT_EQ(brightness("input3::scrolllock"), "1");
    EXPECT_EQ(brightness("input3::capslock"), "-");

    // The choice survives a restart.
    form->CloseFromSystem();
    form.reset();
    start({});
    form->SendFormat("00000000");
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
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    testing::internal::CaptureStderr();
    form->SendFormat("1");
    form->SendFormat("0");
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
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    testing::internal::CaptureStderr();
    form->SendFormat("1");
    form->SendFormat("0");
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_EQ(errors.rfind("GPIO piny: /nonexistent/gpiochip7: ", 0), 0u) << errors;
    form->CloseFromSystem();
    form.reset();
    QSettings ini(dir.path() + "/Plugins/Gpio.ini", QSettings::IniFormat);
    EXPECT_EQ(ini.value("Lines").toString(), "17, 27,22");
    EXPECT_TRUE(ini.value("ActiveLow").toBool());
}
