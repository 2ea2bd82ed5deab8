// Where the user's files live: beside a program folder the user can write, in the user's
// XDG folders beside an installed one.
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "EngineFixture.h"
#include "engine/settings/SchemeFile.h"

namespace {

// Each user's own folders of an installed program, in a home of the test's own.
class InstalledTest : public EngineFixture {
protected:
    QTemporaryDir home;
    QString config = home.path() + "/config", data = home.path() + "/data";
    QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME"), oldData = qgetenv("XDG_DATA_HOME");

    void SetUp() override
    {
        EngineFixture::SetUp();
        qputenv("XDG_CONFIG_HOME", config.toUtf8());
        qputenv("XDG_DATA_HOME", data.toUtf8());
        SetProgramDirForTesting(dir.path(), Layout::Installed);
    }
    void TearDown() override
    {
        EngineFixture::TearDown();
        qputenv("XDG_CONFIG_HOME", oldConfig);
        qputenv("XDG_DATA_HOME", oldData);
    }
    static void write(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

}  // namespace

TEST(Layout, AFolderTheUserCanWriteIsPortableAndEverythingElseInstalled)
{
    QTemporaryDir own;
    EXPECT_EQ(LayoutOf(own.path()), Layout::Portable);
    EXPECT_EQ(LayoutOf(own.path() + "/"), Layout::Portable);
    EXPECT_EQ(LayoutOf("/proc/self"), Layout::Installed);  // nobody writes there, not even root
    EXPECT_EQ(LayoutOf("/usr/lib/blinkora"), Layout::Installed);  // the package's, whoever runs it
    EXPECT_EQ(LayoutOf("/usr/lib/../local/lib/blinkora/"), Layout::Installed);

    // Root's folder, as another user sees it.
    if (::geteuid() != 0) GTEST_SKIP() << "becoming another user needs root";
    ASSERT_EQ(::chmod(QFile::encodeName(own.path()).constData(), 0755), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
        ::_exit(LayoutOf(own.path()) == Layout::Installed ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(ProgramFolderTest, APortableFolderKeepsEverythingBesideTheProgram)
{
    const QString prog = dir.path() + "/";
    EXPECT_EQ(ProgramLayout(), Layout::Portable);
    EXPECT_EQ(SettingsFile(), prog + "Settings.ini");
    EXPECT_EQ(SchemesFolder(), prog + "Schemes/");
    EXPECT_EQ(SchemeFolders(), QStringList{prog + "Schemes/"});
    EXPECT_EQ(PluginFolders(), QStringList{prog + "/Plugins/"});
    EXPECT_EQ(PluginFile(prog + "/Plugins/Ola.xdll", "Ola.ini"), prog + "Plugins/Ola.ini");
}

TEST_F(InstalledTest, TheUsersFilesGoToTheUsersFoldersBesideTheShippedOnes)
{
    const QString prog = dir.path() + "/";
    EXPECT_EQ(SchemeFolders(), (QStringList{data + "/blinkora/Schemes/", prog + "Schemes/"}));
    EXPECT_EQ(SchemesFolder(), data + "/blinkora/Schemes/");
    EXPECT_EQ(PluginFolders(), (QStringList{prog + "/Plugins/", data + "/blinkora//Plugins/"}));
    // A shipped plug-in keeps its files in the user's configuration (the folder made when it
    // asks); one of the user's own keeps them beside itself.
    EXPECT_EQ(PluginFile(prog + "/Plugins/Ola.xdll", "Ola.ini"), config + "/blinkora/Plugins/Ola.ini");
    EXPECT_TRUE(QFileInfo(config + "/blinkora/Plugins").isDir());
    EXPECT_EQ(PluginFile(data + "/blinkora//Plugins/mine/m.xdll", "m.ini"), data + "/blinkora/Plugins/mine/m.ini");
    // Servers.ini: the user's when there is one, else the program folder's.
    EXPECT_EQ(ServersFile(), prog + "Servers.ini");
    write(config + "/blinkora/Servers.ini", "[Servers]\r\n");
    EXPECT_EQ(ServersFile(), config + "/blinkora/Servers.ini");

    // The shipped plug-in and the user's are listed together, the user's chosen in the
    // user's settings; the settings are saved there, the program folder left alone.
    copyRecorder(data + "/blinkora/Plugins", "own.xdll");
    write(config + "/blinkora/Settings.ini",
          "[Settings]\r\nLed_Count=4\r\nPlugIn=" + QFile::encodeName(data) + "/blinkora//Plugins/own.xdll\r\n");
    start({"shipped.xdll"});
    ASSERT_EQ(engine->Output.Host.PluginList.size(), 2u);
    EXPECT_TRUE(engine->Output.Host.PluginList[0]->FileName.ends_with("/Plugins/shipped.xdll"));
    EXPECT_EQ(engine->Output.Host.Current()->FileName, (data + "/blinkora//Plugins/own.xdll").toStdString());
    const int before = int(calls().size());
    engine->Commands.SendFormat("1010");
    engine->Output.Host.WaitDelivered(5000);
    EXPECT_TRUE(calls().mid(before).contains("own.xdll SetLED 1010")) << calls().join('\n').toStdString();
    engine->Shutdown(SettingsFile());
    EXPECT_FALSE(QFile::exists(prog + "Settings.ini"));
    QFile saved(config + "/blinkora/Settings.ini");
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains("Led_Count=4\r\n"));
}

TEST_F(InstalledTest, TheFirstSaveMakesTheUsersFolder)
{
    start();
    ASSERT_FALSE(QFileInfo::exists(config + "/blinkora"));
    const Engine::Ending end = engine->Shutdown(SettingsFile());
    EXPECT_TRUE(end.errors.isEmpty()) << end.errors.join('\n').toStdString();
    EXPECT_TRUE(QFile::exists(config + "/blinkora/Settings.ini"));
}
