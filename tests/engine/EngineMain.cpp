#include <QCoreApplication>
#include <gtest/gtest.h>

#include "platform/AudioIO.h"

// The engine's tests run with Qt Core alone: no window, no display, no widget library.
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    QCoreApplication app(argc, argv);
    blinkora::TAudioIn::SetFakeForTesting(true);
    blinkora::TAudioOut::SetFakeForTesting(true);
    return RUN_ALL_TESTS();
}
