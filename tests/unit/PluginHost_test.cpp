#include "engine/output/PluginHost.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <elf.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "TestSupport.h"

using namespace blinkora;

namespace {

void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a library");
}

std::vector<std::string> relative(const std::vector<std::string>& found, const QString& root)
{
    std::vector<std::string> out;
    for (const auto& p : found) out.push_back(p.substr(std::size_t(root.size())));
    return out;
}

struct RecordingLog {
    QTemporaryDir dir;
    QString path = dir.path() + "/log";
    QByteArray saved = qgetenv("RECORDER_LOG");
    RecordingLog() { qputenv("RECORDER_LOG", path.toUtf8()); }
    ~RecordingLog() { qputenv("RECORDER_LOG", saved); }
};

}  // namespace

TEST(PluginHost, FindFilesTakesNamesContainingThePatternFoldersAfterFiles)
{
    QTemporaryDir tmp;
    const QString root = tmp.path() + "/";
    for (const char* name : {"led.xdll", "LED2.XDLL", "a.xdll.old", ".led.xdll", "led.dll", "x.xdll/inner.xdll",
                             "sub/b.xdll", "sub/deeper/c.xdll", "Sub2/A.xdll", ".hidden/d.xdll", "zz.Xdll"})
        touch(root + name);
    std::vector<std::string> found;
    FindFiles(root.toStdString(), ".xdll", found);
    // A folder's own files in name order (letter case ignored), then each subfolder, depth first.
    const std::vector<std::string> expected = {"a.xdll.old", "led.xdll",        "LED2.XDLL",        "zz.Xdll",
                                               "sub/b.xdll", "sub/deeper/c.xdll", "Sub2/A.xdll", "x.xdll/inner.xdll"};
    EXPECT_EQ(relative(found, root), expected);
}

TEST(PluginHost, FindFilesSearchesAFolderReachedThroughALinkOnce)
{
    QTemporaryDir tmp;
    const QString root = tmp.path() + "/";
    touch(root + "a/p.xdll");
    ASSERT_TRUE(QFile::link(root + "a", root + "a/loop"));
    std::vector<std::string> found;
    FindFiles(root.toStdString(), ".xdll", found);
    EXPECT_EQ(relative(found, root), std::vector<std::string>{"a/p.xdll"});
}

TEST(PluginHost, LoadsEveryGoodLibraryOnceAndSkipsTheRest)
{
    RecordingLog log;
    QTemporaryDir tmp;
    const QString root = tmp.path() + "/";
    copyRecorder(root, "LED.XDLL");
    copyRecorder(root, "led.xdll.old");
    copyRecorder(root, "sub/third.xdll");
    copyRecorder(root, ".led.xdll");
    copyRecorder(root, "led.dll");
    touch(root + "broken.xdll");
    QFile::copy(TEST_PLUGIN_DIR "/NoSettings.xdll", root + "nosettings.xdll");

    PluginHost host;
    testing::internal::CaptureStderr();
    host.LoadPlugins(root.toStdString());
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("broken.xdll nenačten"), std::string::npos) << errors;
    EXPECT_NE(errors.find("nosettings.xdll nenačten: neexportuje SetLEDSettings"), std::string::npos)
        << errors;

    ASSERT_EQ(host.PluginList.size(), 3u);
    EXPECT_EQ(host.PluginList[0]->FileName, (root + "LED.XDLL").toStdString());
    EXPECT_EQ(host.PluginList[1]->FileName, (root + "led.xdll.old").toStdString());
    EXPECT_EQ(host.PluginList[2]->FileName, (root + "sub/third.xdll").toStdString());
    EXPECT_EQ(host.PluginList[0]->Name, "Záznam LED.XDLL");
    EXPECT_EQ(readLog(log.path), (QStringList{"LED.XDLL Init host", "LED.XDLL GetName", "led.xdll.old Init host",
                                              "led.xdll.old GetName", "third.xdll Init host", "third.xdll GetName"}));

    // The saved path chooses the current plug-in, letter case ignored.
    host.ChooseByFileName(UpperAscii((root + "sub/third.xdll").toStdString()));
    EXPECT_EQ(host.PluginIndex, 2);
    host.SetLED("1010");
    host.SetLEDSettings();
    host.PluginIndex = 0;
    host.ChooseByFileName((root + "gone.xdll").toStdString());
    EXPECT_EQ(host.PluginIndex, 0);
    host.ChooseByFileName("");
    EXPECT_EQ(host.PluginIndex, 0);
    host.SetLED("");
    EXPECT_EQ(readLog(log.path).mid(6), (QStringList{"third.xdll SetLED 1010", "third.xdll SetLEDSettings",
                                                     "LED.XDLL SetLED "}));

    host.UnloadPlugins();
    EXPECT_TRUE(host.PluginList.empty());
    host.SetLED("1");  // nothing left to call
    EXPECT_EQ(readLog(log.path).size(), 9);
}

// Files in the plug-in folder that are no plug-in, or no longer a whole one: each is left
// out with its reason and the program goes on; none may end it (a library cut short
// used to end it with SIGBUS inside the loader) or hold its start (a FIFO).
TEST(PluginHost, DamagedAndForeignFilesAreLeftOutAndTheRestLoads)
{
    RecordingLog log;
    QTemporaryDir tmp;
    const QString root = tmp.path() + "/";
    copyRecorder(root, "good.xdll");
    QFile whole(TEST_PLUGIN_DIR "/Recorder.xdll");
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QByteArray library = whole.readAll();
    // Cut inside the headers, and inside the last loadable segment (a copy that lacks only
    // the section headers at the very end still loads and works).
    Elf64_Ehdr eh;
    std::memcpy(&eh, library.constData(), sizeof eh);
    qsizetype loadEnd = 0;
    for (int i = 0; i < eh.e_phnum; ++i) {
        Elf64_Phdr ph;
        std::memcpy(&ph, library.constData() + eh.e_phoff + i * sizeof ph, sizeof ph);
        if (ph.p_type == PT_LOAD) loadEnd = std::max(loadEnd, qsizetype(ph.p_offset + ph.p_filesz));
    }
    const qsizetype lastCut = loadEnd - 1;
    const QList<qsizetype> cuts = {10, 64, 1000, lastCut};
    for (qsizetype cut : cuts) {
        QFile f(root + QString("cut%1.xdll").arg(cut));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(library.left(cut));
    }
    touch(root + "notes.xdll");
    QFile::copy("/bin/true", root + "program.xdll");
    ASSERT_EQ(::mkfifo((root + "fifo.xdll").toLocal8Bit().constData(), 0600), 0);

    PluginHost host;
    testing::internal::CaptureStderr();
    host.LoadPlugins(root.toStdString());
    const std::string errors = testing::internal::GetCapturedStderr();

    ASSERT_EQ(host.PluginList.size(), 1u) << errors;
    EXPECT_EQ(host.PluginList[0]->FileName, (root + "good.xdll").toStdString());
    for (qsizetype cut : cuts)
        EXPECT_NE(errors.find(QString("cut%1.xdll nenačten").arg(cut).toStdString()), std::string::npos) << errors;
    EXPECT_NE(errors.find("cut" + std::to_string(lastCut) + ".xdll nenačten: soubor je zkrácený"),
              std::string::npos)
        << errors;
    for (const char* name : {"notes.xdll nenačten", "program.xdll nenačten", "fifo.xdll nenačten: není to obyčejný soubor"})
        EXPECT_NE(errors.find(name), std::string::npos) << name << "\n" << errors;
    host.SetLED("1");
    EXPECT_EQ(readLog(log.path).last(), "good.xdll SetLED 1");
}

TEST(PluginHost, APluginWithoutANameIsStillLoaded)
{
    RecordingLog log;
    QTemporaryDir tmp;
    copyRecorder(tmp.path(), "nameless.xdll");
    qputenv("RECORDER_NO_NAME", "1");
    PluginHost host;
    host.LoadPlugins((tmp.path() + "/").toStdString());
    qunsetenv("RECORDER_NO_NAME");
    ASSERT_EQ(host.PluginList.size(), 1u);
    EXPECT_EQ(host.PluginList[0]->Name, "");
}

// A plug-in whose state calls never wait gets each state on the sending thread while
// nothing of it is queued or running, at once; behind a call still queued for it (a
// release) it waits its turn. Every state arrives once, in order, never beside another
// call; a further output that may wait gets the same states on a thread of its own.
TEST(PluginHost, APluginThatNeverWaitsIsCalledOnTheSendingThreadInTurn)
{
    RecordingLog log;
    struct Unset {
        ~Unset()
        {
            qunsetenv("RECORDER_NEVER_WAITS");
            qunsetenv("RECORDER_THREADS");
        }
    } unset;
    qputenv("RECORDER_NEVER_WAITS", "fast.xdll");
    qputenv("RECORDER_THREADS", "1");
    QTemporaryDir tmp;
    const QString root = tmp.path() + "/";
    ASSERT_TRUE(QFile::copy(TEST_PLUGIN_DIR "/ColourRecorder.xdll", root + "fast.xdll"));
    ASSERT_TRUE(QFile::copy(TEST_PLUGIN_DIR "/Recorder.xdll", root + "slow.xdll"));
    PluginHost host;
    host.LoadPlugins(root.toStdString());
    ASSERT_EQ(host.PluginList.size(), 2u);
    EXPECT_TRUE(host.PluginList[0]->NeverWaits);
    EXPECT_FALSE(host.PluginList[1]->NeverWaits);
    auto sent = [&] {
        QStringList out = readLog(log.path);
        out.erase(std::remove_if(out.begin(), out.end(), [](const QString& l) { return l.contains(" Init ") || l.endsWith(" GetName"); }),
                  out.end());
        return out;
    };

    host.SetLED("1");
    host.SetLED("10", {255, 0, 0, 0, 0, 0});
    EXPECT_EQ(sent(), (QStringList{"fast.xdll SetLED 1@main", "fast.xdll SetLED 10@main", "fast.xdll SetLEDColors ff0000 000000"}));

    for (int i = 0; i < 50; ++i) {
        if (i % 10 == 0) host.Release();
        host.SetLED(std::to_string(i).c_str());
    }
    ASSERT_TRUE(host.WaitDelivered(2000));
    QStringList states;
    for (const QString& line : sent().mid(3))
        if (!line.contains("SetLEDColors")) states << line.section(' ', 1).section('@', 0, 0);
    QStringList expected;
    for (int i = 0; i < 50; ++i) {
        if (i % 10 == 0) expected << "SetLEDRelease";
        expected << "SetLED " + QString::number(i);
    }
    EXPECT_EQ(states, expected);

    host.SetExtras({{1, {}}});
    const qsizetype before = sent().size();
    host.SetLED("11");
    ASSERT_TRUE(host.WaitDelivered(2000));
    QStringList last = sent().mid(before);
    std::sort(last.begin(), last.end());
    EXPECT_EQ(last, (QStringList{"fast.xdll SetLED 11@main", "slow.xdll SetLED 11@other"}));
    EXPECT_FALSE(readLog(log.path).join('\n').contains("Overlap"));
    host.UnloadPlugins();
}
