#include "ui/widgets/ShellRegistration.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace blinkora;

namespace {
struct DesktopHome {
    QTemporaryDir dir;
    QByteArray data = qgetenv("XDG_DATA_HOME"), config = qgetenv("XDG_CONFIG_HOME");
    DesktopHome()
    {
        qputenv("XDG_DATA_HOME", (dir.path() + "/data").toUtf8());
        qputenv("XDG_CONFIG_HOME", (dir.path() + "/config").toUtf8());
    }
    ~DesktopHome()
    {
        qputenv("XDG_DATA_HOME", data);
        qputenv("XDG_CONFIG_HOME", config);
    }
    QString read(const QString& relative)
    {
        QFile f(dir.path() + "/" + relative);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};
const QString kIcons = TEST_PLUGIN_DIR "/../../Icons/";
}  // namespace

TEST(ShellRegistration, RegistersTheFourKindsOnceAndKeepsOtherDefaults)
{
    DesktopHome home;
    QDir().mkpath(home.dir.path() + "/config");
    QFile apps(home.dir.path() + "/config/mimeapps.list");
    ASSERT_TRUE(apps.open(QIODevice::WriteOnly));
    apps.write("[Default Applications]\ntext/plain=editor.desktop\napplication/x-blinkora-music=old.desktop\n");
    apps.close();

    const QStringList first = RegisterSchemeKinds("/opt/my blinkora/blinkora", kIcons);
    EXPECT_EQ(first.size(), 7) << first.join(' ').toStdString();  // package, 4 icons, entry, defaults
    const QString package = home.read("data/mime/packages/blinkora.xml");
    for (const SchemeKind& k : SchemeKinds()) {
        EXPECT_TRUE(package.contains("<glob pattern=\"*" + k.extension + "\" weight=\"60\" case-sensitive=\"false\"/>"));
        EXPECT_TRUE(package.contains("<comment>" + k.description + "</comment>"));
        EXPECT_TRUE(QFile::exists(home.dir.path() + "/data/icons/hicolor/48x48/mimetypes/" +
                                  QString(k.mimeType).replace('/', '-') + ".png"));
    }
    const QString entry = home.read("data/applications/blinkora.desktop");
    EXPECT_TRUE(entry.contains("Exec=\"/opt/my blinkora/blinkora\" %f\n"));
    EXPECT_TRUE(entry.contains("MimeType=application/x-blinkora-custom;application/x-blinkora-keyboard;"
                               "application/x-blinkora-music;application/x-blinkora-cpuram;\n"));
    const QString defaults = home.read("config/mimeapps.list");
    EXPECT_TRUE(defaults.contains("text/plain=editor.desktop\n"));
    EXPECT_TRUE(defaults.contains("application/x-blinkora-music=blinkora.desktop\n"));
    EXPECT_FALSE(defaults.contains("old.desktop"));
    EXPECT_TRUE(defaults.contains("application/x-blinkora-cpuram=blinkora.desktop\n"));

    // A second start rewrites nothing.
    EXPECT_EQ(RegisterSchemeKinds("/opt/my blinkora/blinkora", kIcons), QStringList{});
    // A moved program rewrites only its entry.
    EXPECT_EQ(RegisterSchemeKinds("/usr/bin/blinkora", kIcons),
              QStringList{home.dir.path() + "/data/applications/blinkora.desktop"});
}

TEST(ShellRegistration, TargetsThatCannotBeWrittenArePassedOver)
{
    DesktopHome home;
    QFile blocker(home.dir.path() + "/data");  // a file where the data folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QStringList written = RegisterSchemeKinds("/opt/blinkora/blinkora", kIcons);
    EXPECT_EQ(written, QStringList{home.dir.path() + "/config/mimeapps.list"});
}
