// A plug-in asks the host where to keep its files, through the module handle Init gives
// it; a host that does not answer leaves them beside the plug-in.
#include "../../plugins/common/PluginFiles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>

#include "TestSupport.h"
#include "platform/AppPaths.h"

TEST(PluginFiles, APluginAsksTheHostAndFallsBackBesideItself)
{
    QTemporaryDir dir;
    copyRecorder(dir.path(), "p.xdll");
    void* library = ::dlopen(QFile::encodeName(dir.path() + "/p.xdll").constData(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr);
    const void* anchor = ::dlsym(library, "SetLED");
    const QString beside = dir.path() + "/p.ini";

    HostModule() = nullptr;  // an old host, or none
    EXPECT_EQ(PluginFile(anchor, "p.ini"), beside);

    HostModule() = ::dlopen(nullptr, RTLD_NOW);
    const auto ask = reinterpret_cast<BlinkoraPluginFileFn>(::dlsym(HostModule(), "BlinkoraPluginFile"));
    ASSERT_NE(ask, nullptr);  // the host offers it
    const QString answer = blinkora::PluginFile(dir.path() + "/p.xdll", "p.ini");
    EXPECT_EQ(PluginFile(anchor, "p.ini"), answer);
    // Its length whatever the room; a short room gets the path cut, NUL-terminated.
    char small[8];
    EXPECT_EQ(ask(anchor, "p.ini", small, sizeof small), std::size_t(QFile::encodeName(answer).size()));
    EXPECT_EQ(std::strlen(small), sizeof small - 1);
    EXPECT_EQ(ask(nullptr, "p.ini", small, sizeof small), 0u);
    HostModule() = nullptr;
    ::dlclose(library);
}
