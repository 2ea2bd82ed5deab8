/*
 * Drives the sequence page's scheme list through the real window and checks both the rows on
 * screen and the bytes on disk. A test usually writes its scheme files first, then starts the
 * window, picks a file in the list and clicks load or insert, which fills the row list that
 * playing and saving work from. What was played is read back from the calls the recorder plug-in
 * logged. Order matters: files written before the start are listed by it, and a dialog's answer
 * has to be queued before the click that opens the dialog.
 */
#include <QDir>
#include <QInputDialog>
#include <QMessageBox>
#include <QTest>

#include "MainFormFixture.h"

namespace {

class SchemesTest : public MainFormTest {
protected:
    // Ends with a slash, so a file name can be appended directly.
    QString schemes() const { return dir.path() + "/Schemes/"; }
    void writeFile(const QString& path, const QByteArray& text)
    {
        // Several tests write before the window has made the Schemes folder, and opening a file
        // for writing does not create its parents.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QByteArray readFile(const QString& path)
    {
        QFile f(path);
        // The marker keeps a missing file apart from an empty one, which reads as an empty array;
        // saving an empty sequence is checked that way.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    QStringList rows(QListWidget* list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
        return out;
    }
    void select(const QString& name)
    {
        // The failed assertion returns from this helper alone; the calling test goes on with
        // whatever item was current before.
        const auto found = form->customPage->SestavyFB->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        form->customPage->SestavyFB->setCurrentItem(found.first());
    }
    // Saves under name through the dialog (nullptr: cancel it).
    void save(const char* name)
    {
        // Queued before the click because the click does not return until the dialog closes. The
        // lambda checks the dialog's texts and its proposed name before it answers, so each save
        // repeats those checks.
        whenModal([name](QWidget* w) {
            auto* box = static_cast<QInputDialog*>(w);
            EXPECT_EQ(box->windowTitle(), "Název schémata");
            EXPECT_EQ(box->labelText(), "Název:");
            EXPECT_EQ(box->textValue(), "Nové schéma");
            if (!name) return box->reject();
            box->setTextValue(QString::fromUtf8(name));
            box->accept();
        });
        QTest::mouseClick(form->customPage->UlozitSestavu, Qt::LeftButton);
    }

};

}  // namespace

TEST_F(SchemesTest, SavedSchemesLoadBackTheSameRows)
{
    start({"a.xdll"});
    EXPECT_TRUE(QDir(schemes()).exists());  // made at the first start
    form->customPage->Sestava->clear();
    form->customPage->Sestava->addItems({"I=100", "", "Žluťoučký kůň", "1010", ""});
    save("Moje");
    // Five rows give five CR LF pairs, in UTF-8. The last pair stands for the empty last row;
    // without it loading would bring back four rows.
    EXPECT_EQ(readFile(schemes() + "Moje.cl"), QByteArray("I=100\r\n\r\n\xc5\xbd" "lu\xc5\xa5ou\xc4\x8dk\xc3\xbd k\xc5\xaf\xc5\x88\r\n1010\r\n\r\n"));
    EXPECT_EQ(rows(form->customPage->SestavyFB), QStringList{"Moje.cl"});  // listed at once
    form->customPage->Sestava->clear();
    select("Moje.cl");
    QTest::mouseClick(form->customPage->NahratJakoSestavu, Qt::LeftButton);
    EXPECT_EQ(rows(form->customPage->Sestava), (QStringList{"I=100", "", "Žluťoučký kůň", "1010", ""}));

    // Inserting appends, twice gives twice; an existing name is replaced; an empty
    // sequence writes an empty file.
    form->customPage->Sestava->clear();
    // Moje.cl is still selected from the load above, so each click adds its five rows to the
    // cleared list: 5 + 5 = 10.
    QTest::mouseClick(form->customPage->VlozitDoSestavy, Qt::LeftButton);
    QTest::mouseClick(form->customPage->VlozitDoSestavy, Qt::LeftButton);
    EXPECT_EQ(form->customPage->Sestava->count(), 10);
    QTest::mouseClick(form->customPage->SmazatRadky, Qt::LeftButton);
    EXPECT_EQ(form->customPage->Sestava->count(), 0);
    save("Moje");
    EXPECT_EQ(readFile(schemes() + "Moje.cl"), QByteArray());
}

// A scheme of 0 and 1 plays exactly the states it always did; one with levels and palette
// letters plays them (a plug-in of the four functions gets 0 and 1), and both come back
// byte for byte through the window's save.
TEST_F(SchemesTest, OldAndColouredSchemesPlayAndSaveAsTheyAre)
{
    // The plugin column is what the four-function plug-in should receive: 0 and ? become 0, any
    // other character here becomes 1. So 02468a?z arrives as 01111101, while the saved file must
    // keep the original characters.
    const struct {
        const char* name;
        QByteArray text;
        QStringList plugin;
    } cases[] = {
        {"old.cl", "I=10\r\n10100000\r\n01010000\r\n", {"10100000", "01010000"}},
        {"colour.cl", "I=10\r\nRRGGBB00\r\n02468a?z\r\n", {"11111100", "01111101"}},
    };
    for (const auto& c : cases) {
        writeFile(schemes() + c.name, c.text);
        // The window is closed and opened again so that the new start lists the file just written.
        form.reset();
        start({"a.xdll"});
        select(c.name);
        QTest::mouseClick(form->customPage->NahratJakoSestavu, Qt::LeftButton);
        // Calls made up to here belong to the start and the load; only those after this count are
        // compared.
        const int n = int(calls().size());
        QTest::mouseClick(form->customPage->PrehratDolu, Qt::LeftButton);
        QTest::qWait(40);
        form->customPage->Stop1Click();
        // Output is delivered apart from the click, so the log is read only once what was sent has
        // arrived.
        form.engine().Output.Host.WaitDelivered(5000);
        QStringList got;
        for (const QString& call : calls().mid(n)) got << call.section(' ', 2);
        // At an interval of 10 ms the 40 ms wait may play the rows more than once, so only the
        // first two calls are compared.
        EXPECT_EQ(got.mid(0, 2), c.plugin) << c.name;
        save("copy");
        EXPECT_EQ(readFile(schemes() + "copy.cl"), c.text) << c.name;
    }
}

TEST_F(SchemesTest, AnEmptySchemeLeavesNothingToPlay)
{
    writeFile(schemes() + "prazdna.cl", "");
    start({"a.xdll"});
    // Plays the rows the window starts with, so that a sequence is running when the empty scheme
    // is loaded.
    QTest::mouseClick(form->customPage->PrehratDolu, Qt::LeftButton);
    select("prazdna.cl");
    QTest::mouseClick(form->customPage->NahratJakoSestavu, Qt::LeftButton);  // stops the playing sequence
    EXPECT_FALSE(form.engine().Sequence.Tmr->Enabled());
    EXPECT_EQ(form->customPage->Sestava->count(), 0);
    QString text;
    whenModal([&](QWidget* w) {
        text = static_cast<QMessageBox*>(w)->text();
        w->close();
    });
    QTest::mouseClick(form->customPage->PrehratDolu, Qt::LeftButton);
    EXPECT_EQ(text, "Sestava je prázdná");
}

TEST_F(SchemesTest, NamesThatLeaveTheFolderAndFilesThatFailAreRefused)
{
    writeFile(schemes() + ".skryta.cl", "1\r\n");
    writeFile(schemes() + "JINE.CL", "0\r\n");
    start({"a.xdll"});
    EXPECT_EQ(rows(form->customPage->SestavyFB), (QStringList{".skryta.cl", "JINE.CL"}));  // hidden ones too, any case
    // The empty string is a name that gets accepted and then refused, unlike nullptr, which
    // cancels the dialog. With ../x the file would land beside the Schemes folder, which is
    // checked after the loop.
    for (const char* bad : {"../x", "a/b", "..", ".", ""}) {
        save(bad);  // the error box comes once the handler has returned
        EXPECT_TRUE(boxTextOf([] {}).startsWith("Název schématu")) << bad;
    }
    EXPECT_FALSE(QFile::exists(dir.path() + "/x.cl"));
    // The two files are those written at the top; without the Hidden flag .skryta.cl would not be
    // counted.
    EXPECT_EQ(QDir(schemes()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    save(nullptr);  // cancelled: nothing written, the list read again
    EXPECT_EQ(QDir(schemes()).entryList(QDir::Files | QDir::Hidden).size(), 2);

    // With nothing selected the file name is empty, so the message names the bare folder.
    form->customPage->SestavyFB->clearSelection();
    EXPECT_TRUE(boxTextOf([&] { QTest::mouseClick(form->customPage->VlozitDoSestavy, Qt::LeftButton); })
                    .startsWith("Cannot open file \"" + schemes() + "\""));
    select("JINE.CL");
    // Removed behind the window's back: the list still shows the name, and the failure comes only
    // when the file is opened.
    QFile::remove(schemes() + "JINE.CL");
    EXPECT_TRUE(boxTextOf([&] { QTest::mouseClick(form->customPage->VlozitDoSestavy, Qt::LeftButton); })
                    .startsWith("Cannot open file \"" + schemes() + "JINE.CL\""));
    // The three rows are the ones the window starts with: I=250, 00000000 and 11111111.
    EXPECT_EQ(form->customPage->Sestava->count(), 3);  // the rows stay as they were
}

TEST_F(SchemesTest, TheCommandLineLoadsTheListItsExtensionNames)
{
    writeFile(dir.path() + "/in/dir.kl/show.cl", "I=50\r\n1\r\n");
    writeFile(dir.path() + "/in/load.CRL", "1 CPU > 5;\n2 RAM < 3;");
    writeFile(dir.path() + "/in/song.ml", "1 SND > 1;\r");
    for (const char* p : {"a.xdll"}) copyRecorder(dir.path() + "/Plugins", p);
    auto open = [&](const QString& arg) {
        // Resetting first closes the old window before the next one is built; assignment alone
        // would have both alive for a moment.
        form.reset();
        form = OpenWindow(QStringList{"blinkora", arg});
    };
    open(dir.path() + "/in/dir.kl/show.cl");
    EXPECT_EQ(rows(form->customPage->Sestava), (QStringList{"I=50", "1"}));
    EXPECT_NE(form->keyboardPage->KeyPodminky->toPlainText(), "I=50\n1");  // the folder's ".kl" decides nothing
    EXPECT_FALSE(form->customPage->Stop1->isEnabled());
    open(dir.path() + "/in/load.CRL");
    EXPECT_EQ(form->cpuRamPage->Podminky2->toPlainText(), "1 CPU > 5;\n2 RAM < 3;");
    // The conditions went to the CPU and RAM page alone, so the sequence keeps its starting rows.
    // The upper-case extension is matched all the same.
    EXPECT_EQ(rows(form->customPage->Sestava), (QStringList{"I=250", "00000000", "11111111"}));
    open(dir.path() + "/in/song.ml");
    EXPECT_EQ(form->musicPage->Podminky->toPlainText(), "1 SND > 1;");
    // Nothing is sent at start with an argument, and no mode runs.
    EXPECT_EQ(calls().filter("SetLED").size(), 0);
}

TEST_F(SchemesTest, ASchemeOfTheWindowsProgramIsReadInItsCodePage)
{
    // QFile::copy does not create folders, and the window that would make this one is not started
    // yet.
    QDir().mkpath(schemes());
    QFile::copy(SOURCE_DIR "/tests/fixtures/Kun-cp1250.cl", schemes() + "Kun.cl");
    start({"a.xdll"});
    select("Kun.cl");
    QTest::mouseClick(form->customPage->NahratJakoSestavu, Qt::LeftButton);
    // In code page 1250 the letter Ž is the byte 0x8E, which cannot begin a UTF-8 character, so
    // decoding the file as UTF-8 would not give this row.
    EXPECT_EQ(rows(form->customPage->Sestava), (QStringList{"I=100", "11110000", QString::fromUtf8("Žluťoučký kůň")}));
}

TEST_F(SchemesTest, AnInstalledProgramListsTheUsersSchemesWithTheShippedOnesAndSavesInTheUsersFolder)
{
    QTemporaryDir home;
    const QByteArray oldData = qgetenv("XDG_DATA_HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    // Both variables and the layout have to be set before the start, so that the window finds the
    // user's folder under the temporary home.
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    SetProgramDirForTesting(dir.path(), Layout::Installed);
    const QString own = home.path() + "/blinkora/Schemes/";
    writeFile(schemes() + "Had.cl", "1000\r\n0100\r\n");
    writeFile(schemes() + "Blikani.cl", "1111\r\n0000\r\n");
    writeFile(own + "had.cl", "0011\r\n");  // the user's hides the shipped one of the same name
    writeFile(own + "Moje.cl", "0101\r\n");
    start({"a.xdll"});
    // The order ignores case: by character codes had.cl would come after Moje.cl. Had.cl is
    // missing because the names are compared without case too.
    EXPECT_EQ(rows(form->customPage->SestavyFB), (QStringList{"Blikani.cl", "had.cl", "Moje.cl"}));
    select("had.cl");
    QTest::mouseClick(form->customPage->NahratJakoSestavu, Qt::LeftButton);
    EXPECT_EQ(rows(form->customPage->Sestava), QStringList{"0011"});
    select("Blikani.cl");
    QTest::mouseClick(form->customPage->NahratJakoSestavu, Qt::LeftButton);
    EXPECT_EQ(rows(form->customPage->Sestava), (QStringList{"1111", "0000"}));
    save("Nova");
    // The rows came from the shipped Blikani.cl, yet the save goes to the user's folder and leaves
    // the shipped one as it was.
    EXPECT_EQ(readFile(own + "Nova.cl"), QByteArray("1111\r\n0000\r\n"));
    EXPECT_FALSE(QFile::exists(schemes() + "Nova.cl"));
    EXPECT_EQ(rows(form->customPage->SestavyFB), (QStringList{"Blikani.cl", "had.cl", "Moje.cl", "Nova.cl"}));
    // The window goes first, while the variables still point at the temporary home and that folder
    // still exists.
    form.reset();
    qputenv("XDG_DATA_HOME", oldData);
    qputenv("XDG_CONFIG_HOME", oldConfig);
}
