#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/AudioIO.h"
#include "platform/Language.h"

// The unit and engine tests run with Qt Core alone: no window, no display, no widget
// library.
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Test discovery runs the binary at build time, outside the test environment.
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    QCoreApplication app(argc, argv);
    // No sound devices in these tests: buffers are handed in by the tests themselves.
    blinkora::TAudioIn::SetFakeForTesting(true);
    blinkora::TAudioOut::SetFakeForTesting(true);
    // The tests compare the program's own texts, which are Czech; those of the English
    // translation set it themselves.
    blinkora::SetProgramLanguageForTesting(blinkora::Language::Czech);
    return RUN_ALL_TESTS();
}
