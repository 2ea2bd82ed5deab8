#include "platform/Autostart.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/Convert.h"

using namespace blinkora;

namespace {
struct ConfigHome {
    QTemporaryDir dir;
    QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    ConfigHome() { qputenv("XDG_CONFIG_HOME", dir.path().toUtf8()); }
    ~ConfigHome() { qputenv("XDG_CONFIG_HOME", saved); }
};
QString read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
}  // namespace

TEST(Autostart, AddTwiceLeavesOneEntryAndRemoveDeletesIt)
{
    ConfigHome home;
    EXPECT_EQ(AutostartFile(), home.dir.path() + "/autostart/Blinkora.desktop");
    AutostartRemove();  // no entry yet: nothing happens
    AutostartAdd("/opt/blinkora/blinkora");
    AutostartAdd("/opt/blinkora/blinkora");
    EXPECT_EQ(QDir(home.dir.path() + "/autostart").entryList(QDir::Files).size(), 1);
    const QString entry = read(AutostartFile());
    EXPECT_TRUE(entry.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(entry.contains("\nExec=/opt/blinkora/blinkora\n")) << entry.toStdString();
    AutostartRemove();
    EXPECT_FALSE(QFile::exists(AutostartFile()));
}

TEST(Autostart, PathsWithSpecialCharactersAreQuoted)
{
    EXPECT_EQ(DesktopExecQuote("/usr/lib/blinkora/blinkora"), "/usr/lib/blinkora/blinkora");  // as xdg-open needs it
    EXPECT_EQ(DesktopExecQuote("/a b/blinkora"), "\"/a b/blinkora\"");
    EXPECT_EQ(DesktopExecQuote("/100%/blinkora"), "/100%%/blinkora");
    EXPECT_EQ(DesktopExecQuote("/a~b/100%"), "\"/a~b/100%%\"");
    EXPECT_EQ(DesktopExecQuote("/a$b/x\"y"), "\"/a\\\\$b/x\\\\\"y\"");
    EXPECT_EQ(DesktopExecQuote("/a\\b"), "\"/a\\\\\\\\b\"");
}

TEST(Autostart, AFolderThatCannotBeCreatedIsReported)
{
    ConfigHome home;
    // A file where the folder should be: no folder can be made there, even by root.
    QFile blocker(home.dir.path() + "/autostart");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    try {
        AutostartAdd("/opt/blinkora/blinkora");
        ADD_FAILURE();
    } catch (const AppError& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), "Failed to create key " + home.dir.path() + "/autostart");
    }
}
