#include <QApplication>
#include <gtest/gtest.h>

#include "platform/AudioIO.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Test discovery runs the binary at build time, outside the test environment.
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    // No sound devices in these tests: buffers are handed in by the tests themselves.
    blinkora::TAudioIn::SetFakeForTesting(true);
    blinkora::TAudioOut::SetFakeForTesting(true);
    return RUN_ALL_TESTS();
}
