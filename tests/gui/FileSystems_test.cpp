// Settings and schemes saved to a file system that is full, or read-only: a real one
// (tmpfs in a mount namespace of the test's own, see tests/fs/on_small_fs.sh). The
// earlier files stay as they were, no half-written file is left, and the user is told.
#include <QDir>
#include <QInputDialog>
#include <QMessageBox>
#include <QTest>
#include <sys/mount.h>

#include "MainFormFixture.h"

namespace {

class FileSystemTest : public MainFormTest {
protected:
    QString mount = qEnvironmentVariable("BLINKORA_TEST_MOUNT");
    QString root;

    void SetUp() override
    {
        if (mount.isEmpty()) GTEST_SKIP() << "runs on a small file system of its own (test gui.filesystems)";
        MainFormTest::SetUp();
        root = mount + "/prog";
        QDir(root).removeRecursively();
        QDir().mkpath(root + "/Schemes");
        QFile::copy(SOURCE_DIR "/resources/Help.hlp.32", root + "/Help.hlp.32");
        copyRecorder(root + "/Plugins", "a.xdll");
        write(root + "/Settings.ini", "[Settings]\r\nLed_Count=5\r\n[>Sestava<]\r\nI=100\r\n1\r\n[><]\r\n");
        write(root + "/Schemes/Had.cl", "10000\r\n01000\r\n");
        SetProgramDirForTesting(root);
    }
    void TearDown() override
    {
        if (mount.isEmpty()) return;
        remount(false);
        QFile::remove(mount + "/filler");
        MainFormTest::TearDown();
        QDir(root).removeRecursively();
    }
    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    // Fills the file system to its last byte.
    void fill()
    {
        QFile f(mount + "/filler");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'x');
        while (f.write(block) == block.size()) {
        }
        while (f.write("x", 1) == 1) {
        }
    }
    void remount(bool readOnly)
    {
        ASSERT_EQ(::mount("blinkora-test", mount.toLocal8Bit().constData(), nullptr,
                          MS_REMOUNT | (readOnly ? MS_RDONLY : 0), nullptr),
                  0)
            << std::strerror(errno);
    }
    // The program's own files in its folder and in Schemes.
    QStringList files()
    {
        return QDir(root).entryList(QDir::Files | QDir::Hidden) + QDir(root + "/Schemes").entryList(QDir::Files | QDir::Hidden);
    }
    // Saves the sequence as scheme name and returns the box the program showed.
    QString saveScheme(const QString& name)
    {
        QString message;
        // The changes just made are saved at once, and on a broken file system that save's
        // box may come first: it is closed, and the name dialog answered when it comes.
        std::function<void(QWidget*)> answer = [&](QWidget* w) {
            auto* input = qobject_cast<QInputDialog*>(w);
            if (!input) {
                w->close();
                whenModal(answer);
                return;
            }
            input->setTextValue(name);
            input->accept();
            whenModal([&](QWidget* box) {
                if (auto* b = qobject_cast<QMessageBox*>(box)) message = b->text();
                box->close();
            });
        };
        whenModal(answer);
        QTest::mouseClick(form->customPage->UlozitSestavu, Qt::LeftButton);
        (void)QTest::qWaitFor([&] { return !message.isEmpty(); }, 3000);
        return message;
    }
    // Closes the window as the user does and gives the box that told of the failed save.
    QString closeAndReport()
    {
        const QStringList boxes = boxTextsDuring([&] { form->close(); });
        return boxes.isEmpty() ? QString() : boxes.last();
    }
    // Both saves on the broken file system: each is refused with reason, and nothing changes.
    void expectBothSavesRefused(const QString& reason)
    {
        const QByteArray settings = read(root + "/Settings.ini"), scheme = read(root + "/Schemes/Had.cl");
        const QStringList before = files();

        form->customPage->Sestava->clear();
        form->customPage->Sestava->addItems({"I=50", "11111", "00000"});
        const QString schemeBox = saveScheme("Had");
        EXPECT_TRUE(schemeBox.startsWith("Cannot create file \"" + root + "/Schemes/Had.cl\".")) << schemeBox.toStdString();
        EXPECT_TRUE(schemeBox.contains(reason)) << schemeBox.toStdString();
        EXPECT_EQ(read(root + "/Schemes/Had.cl"), scheme);

        form->settingsPage->LEDNumber->setText("12");
        const QString settingsBox = closeAndReport();
        EXPECT_TRUE(settingsBox.startsWith("Nastavení nelze uložit do " + root + "/Settings.ini: ")) << settingsBox.toStdString();
        EXPECT_TRUE(settingsBox.contains(reason)) << settingsBox.toStdString();
        EXPECT_EQ(read(root + "/Settings.ini"), settings);
        EXPECT_EQ(files(), before);  // no half-written file left behind
    }
};

}  // namespace

TEST_F(FileSystemTest, AFullDiskKeepsTheEarlierFiles)
{
    start({});
    fill();
    expectBothSavesRefused("Na disku nezbývá místo (No space left on device)");
    // With room again, both saves go through.
    QFile::remove(mount + "/filler");
    form.reset();
    start({});
    form->customPage->Sestava->clear();
    form->customPage->Sestava->addItems({"1", "0"});
    whenModal([](QWidget* w) {
        auto* input = qobject_cast<QInputDialog*>(w);
        ASSERT_TRUE(input);
        input->setTextValue("Had");
        input->accept();
    });
    QTest::mouseClick(form->customPage->UlozitSestavu, Qt::LeftButton);
    EXPECT_EQ(read(root + "/Schemes/Had.cl"), "1\r\n0\r\n");
    form->CloseFromSystem();
    EXPECT_TRUE(read(root + "/Settings.ini").startsWith("[Settings]\r\nLed_Count=5\r\n"));
}

TEST_F(FileSystemTest, AReadOnlyFolderKeepsTheEarlierFiles)
{
    remount(true);
    start({});
    EXPECT_EQ(form->customPage->Sestava->count(), 2);  // the settings were read
    expectBothSavesRefused("is not writable");
}
