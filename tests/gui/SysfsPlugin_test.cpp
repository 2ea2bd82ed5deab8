#include <QComboBox>
#include <QDialog>
#include <QTest>

#include "MainFormFixture.h"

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
