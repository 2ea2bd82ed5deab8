// Opening a scheme file, as the command line, a second start, the file manager and the
// bus do: the file's own extension picks the list, and what is no scheme file is refused
// at once with the reason, changing nothing.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "engine/Engine.h"
#include "engine/settings/SchemeFile.h"
#include "platform/Convert.h"

using namespace blinkora;

namespace {

class SchemeOpenTest : public testing::Test {
protected:
    QTemporaryDir dir;
    Engine engine;
    QString write(const QString& relative, const QByteArray& text)
    {
        const QString path = dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return path;
    }
    QStringList lists() const
    {
        return {engine.Sequence.Rows().join('|'), engine.Keyboard.Lines().join('|'), engine.Music.Lines().join('|'),
                engine.CpuRam.Lines().join('|')};
    }
};

}  // namespace

TEST_F(SchemeOpenTest, TheFileNamesOwnExtensionDecidesTheList)
{
    const struct {
        const char* path;
        int list;  // Sequence, Keyboard, Music, CpuRam
    } cases[] = {
        {"Dokumenty/petr.mlynar/show.cl", 0},  // a folder's ".ml" decides nothing
        {"dir.kl/song.ML", 2},
        {"x.cl.crl", 3},
        {"keys.Kl", 1},
    };
    for (const auto& c : cases) {
        const QStringList before = lists();
        engine.OpenSchemeFile(write(c.path, "1 X > 0;\r\n"));
        const QStringList after = lists();
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(after[i], i == c.list ? QString("1 X > 0;") : before[i]) << c.path << " list " << i;
        engine.Sequence.loadRows({});
        engine.Keyboard.loadLines({});
        engine.Music.loadLines({});
        engine.CpuRam.loadLines({});
    }
}

TEST_F(SchemeOpenTest, WhatIsNoSchemeFileIsRefusedWithTheReasonAndChangesNothing)
{
    const QString fifo = dir.filePath("x.cl"), zero = dir.filePath("zero.cl"), folder = dir.filePath("folder.cl");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", zero));
    QDir().mkpath(folder);
    const QString big = write("big.cl", QByteArray(kMaxSchemeFileBytes + 1, '1'));
    const QString longPath = dir.filePath(QString(1 << 20, 'a') + ".cl");
    const struct {
        QString path;
        const char* reason;
    } cases[] = {
        {write("notes.txt", "1\r\n"), "není soubor schématu"},
        {write("passwd", "root:x:0:0\n"), "není soubor schématu"},
        {write("show.cl.bak", "1\r\n"), "není soubor schématu"},
        {dir.filePath(QString(1 << 20, 'a')), "není soubor schématu"},
        {fifo, "roura"},  // read, it would wait for a writer for ever
        {zero, "zařízení"},  // read, it would never end
        {folder, "Cannot open file"},
        {big, "větší než 16 MiB"},
        {longPath, "Cannot open file"},
        {dir.filePath("none.cl"), "Cannot open file"},
    };
    const QStringList before = lists();
    for (const auto& c : cases) {
        try {
            engine.OpenSchemeFile(c.path);
            ADD_FAILURE() << "accepted: " << c.path.left(80).toStdString();
        } catch (const AppError& e) {
            const QString what = QString::fromUtf8(e.what());
            EXPECT_TRUE(what.contains(QString::fromUtf8(c.reason))) << what.left(300).toStdString();
            EXPECT_LT(what.size(), 600);  // a long path is shortened in the message
        }
        EXPECT_EQ(lists(), before);
    }
}
