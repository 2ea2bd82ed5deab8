#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/AudioIO.h"
#include "platform/Language.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Test discovery runs the binary at build time, outside the test environment.
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The program registers its file kinds with the user's desktop at every start: here
    // with a desktop of the tests' own.
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // No sound devices in these tests: buffers are handed in by the tests themselves.
    blinkora::TAudioIn::SetFakeForTesting(true);
    blinkora::TAudioOut::SetFakeForTesting(true);
    // The tests compare the program's own texts, which are Czech; those of the English
    // translation set it themselves.
    blinkora::SetProgramLanguageForTesting(blinkora::Language::Czech);
    return RUN_ALL_TESTS();
}
