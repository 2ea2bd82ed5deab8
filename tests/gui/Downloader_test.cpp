#include <QFileDialog>
#include <QProcess>
#include <QTest>

#include "MainFormFixture.h"
#include "ui/Downloader.h"

namespace {

// The update window against a real HTTP server on 127.0.0.1 that sends 1 MB slowly.
class DownloaderTest : public MainFormTest {
protected:
    QProcess server;
    QString url;
    static constexpr int kSize = 1 << 20;

    void SetUp() override
    {
        MainFormTest::SetUp();
        server.start("/usr/bin/python3", {SOURCE_DIR "/tests/servers/slow_http.py", QString::number(kSize), "32768",
                                          "30"});
        ASSERT_TRUE(server.waitForReadyRead(10000));
        url = "http://127.0.0.1:" + QString::fromLatin1(server.readLine()).trimmed() + "/download/Blinkora.rar";
        start({"a.xdll"});
        new TfrmDownloader(form.get());
    }
    void TearDown() override
    {
        server.kill();
        server.waitForFinished();
        frmDownloader = nullptr;
        MainFormTest::TearDown();
    }
    QString target() const { return dir.path() + "/out/Blinkora.rar"; }
    QByteArray expected() const
    {
        QByteArray b(kSize, '\0');
        for (int i = 0; i < kSize; ++i) b[i] = char(i % 256);
        return b;
    }
    QByteArray readTarget() const
    {
        QFile f(target());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// The download runs on a thread of its own: its end, as the window gets it.
void waitDone(TfrmDownloader* d) { (void)QTest::qWaitFor([d] { return !d->Downloading(); }, 20000); }

}  // namespace

TEST_F(DownloaderTest, TheArchiveArrivesWholeWithProgress)
{
    QDir().mkpath(dir.path() + "/out");
    TfrmDownloader* d = frmDownloader;
    EXPECT_TRUE(d->Edit1->text().endsWith("/download/Blinkora.rar"));
    d->Edit1->setText(url);
    d->Edit2->setText(target());
    QStringList seen;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] { seen << d->Label6->text(); });
    watch.start(50);  // runs beside the download, as every event does
    QTest::mouseClick(d->Button1, Qt::LeftButton);
    waitDone(d);
    watch.stop();
    EXPECT_EQ(readTarget(), expected());
    EXPECT_EQ(d->Label6->text(), QString(" [ %1/%1 ]").arg(kSize));
    EXPECT_EQ(d->ProgressBar1->position(), kSize);
    seen.removeDuplicates();
    EXPECT_GT(seen.size(), 5);  // the counts moved during the download
    EXPECT_TRUE(d->Button1->isEnabled());
    EXPECT_FALSE(d->Button2->isEnabled());
    EXPECT_EQ(d->Label3->text(), QString::fromUtf8("Staženo"));

    // An address the server does not know.
    d->Edit1->setText(QString(url).replace(".rar", ".zip"));
    QTest::mouseClick(d->Button1, Qt::LeftButton);
    waitDone(d);
    EXPECT_EQ(d->Label3->text(), QString::fromUtf8("Chyba: server odpověděl HTTP 404"));
    EXPECT_EQ(readTarget(), expected());  // the archive downloaded before stays
}

TEST_F(DownloaderTest, AStopEndsItAndPokracovatStartsAgain)
{
    QDir().mkpath(dir.path() + "/out");
    TfrmDownloader* d = frmDownloader;
    d->Edit1->setText(url);
    d->Edit2->setText(target());
    QTimer::singleShot(300, [d] {
        EXPECT_TRUE(d->Button2->isEnabled());
        d->Button2->click();
    });
    QTest::mouseClick(d->Button1, Qt::LeftButton);
    waitDone(d);
    EXPECT_EQ(d->Label3->text(), "Zrušeno");
    EXPECT_EQ(d->ProgressBar1->position(), 0);
    EXPECT_TRUE(d->Button3->isEnabled());
    EXPECT_FALSE(QFile::exists(target()));  // no partial file that looks complete
    EXPECT_TRUE(QDir(dir.path() + "/out").isEmpty());
    QTest::mouseClick(d->Button3, Qt::LeftButton);
    waitDone(d);
    EXPECT_EQ(readTarget(), expected());
}

TEST_F(DownloaderTest, AServerThatIsDownEndsSilently)
{
    QDir().mkpath(dir.path() + "/out");
    server.kill();
    server.waitForFinished();
    TfrmDownloader* d = frmDownloader;
    d->Edit1->setText(url);
    d->Edit2->setText(target());
    QTest::mouseClick(d->Button1, Qt::LeftButton);
    waitDone(d);
    QTest::qWait(50);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);  // no message
    EXPECT_FALSE(QFile::exists(target()));
    // The status line says what happened, and the buttons are as before the start.
    EXPECT_TRUE(d->Label3->text().startsWith(QString::fromUtf8("Chyba: Failed to connect to 127.0.0.1 port")))
        << d->Label3->text().toStdString();
    EXPECT_TRUE(d->Button1->isEnabled());
    EXPECT_FALSE(d->Button2->isEnabled());
    EXPECT_FALSE(d->Button3->isEnabled());

}

TEST_F(DownloaderTest, CancellingTheSaveDialogOpensNothing)
{
    bool opened = false;
    whenModal([&](QWidget* w) {
        EXPECT_EQ(w->windowTitle(), "Stáhnout aktualizaci pro aplikaci Blinkora");
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->selectedFiles().value(0).endsWith("Blinkora.rar"));
        dialog->reject();
        QTimer::singleShot(50, [&] { opened = QApplication::activeModalWidget() != nullptr; });
    });
    QTest::mouseClick(form->settingsPage->Button3, Qt::LeftButton);
    QTest::qWait(100);
    EXPECT_FALSE(opened);
    EXPECT_TRUE(frmDownloader->isHidden());
}
