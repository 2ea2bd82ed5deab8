#include <QColorDialog>
#include <QMessageBox>
#include <QTest>

#include "MainFormFixture.h"
#include "engine/settings/SettingsFile.h"

namespace {

class SettingsTest : public MainFormTest {
protected:
    void restart()
    {
        whenModal([](QWidget* w) { w->close(); });  // the plug-in path box
        form->close();
        form.reset();
        form = OpenWindow(QStringList{"blinkora"});
        form->show();
        QApplication::processEvents();
    }
    void writeSettings(const QByteArray& text)
    {
        QFile f(dir.path() + "/Settings.ini");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QByteArray readSettings()
    {
        QFile f(dir.path() + "/Settings.ini");
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static QStringList rows(QListWidget* list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
        return out;
    }
    static void enter(QLineEdit* edit, const char* text)
    {
        edit->setText(QString::fromUtf8(text));
        QTest::keyClick(edit, Qt::Key_Return);
    }
};

}  // namespace

TEST_F(SettingsTest, EverySettingAndListSurvivesARestart)
{
    start();
    form->settingsPage->LEDNumber->setText("12");
    form->settingsPage->OffFormat->setText("000000000001");
    form->settingsPage->CheckBox1->setChecked(true);
    form->settingsPage->CheckBox2->setChecked(false);
    form->settingsPage->SendOff->setChecked(false);
    form->settingsPage->ComboBox1->setCurrentIndex(4);
    form->settingsPage->TrackBar1->setValue(40);
    form->settingsPage->PluginMenuItemClick(form->settingsPage->Plugs->actions().at(1));
    form->settingsPage->MinimizeOnStart->setChecked(true);
    Sl->move(300, 200);
    form->PageControl1->setActivePageIndex(3);
    form->settingsPage->setBackColor(RGBColor(1, 2, 3));
    form->keyboardPage->ZhasnoutTime->setText("70");
    enter(form->musicPage->Edit1, "4000");
    enter(form->musicPage->Edit2, "22050");
    enter(form->musicPage->Edit3, "3");
    enter(form->musicPage->Edit5, "1");
    enter(form->musicPage->Edit6, "-100");
    enter(form->musicPage->Edit7, "5000");
    enter(form->musicPage->Edit8, "40");
    form->musicPage->Edit3->setText("4");  // typed, not confirmed: not saved
    form->customPage->Sestava->clear();
    form->customPage->Sestava->addItems({"I=100", "", "Čtvrtý řádek"});
    form->musicPage->Podminky->setPlainText("1 SND > 5;\n\n2 SND < 1;");
    form->cpuRamPage->Podminky2->setPlainText("");
    form->keyboardPage->KeyPodminky->setPlainText("10 KEY = 13;");
    form->settingsPage->Barvy->clear();
    form->settingsPage->Barvy->addItems({"clRed", "$00030201", ""});
    restart();

    EXPECT_EQ(form->settingsPage->LEDNumber->text(), "12");
    EXPECT_EQ(form->settingsPage->OffFormat->text(), "000000000001");
    EXPECT_TRUE(form->settingsPage->CheckBox1->isChecked());
    EXPECT_TRUE(form->ShowExtern);
    EXPECT_FALSE(form->settingsPage->CheckBox2->isChecked());
    EXPECT_FALSE(form->settingsPage->SendOff->isChecked());
    EXPECT_EQ(form->settingsPage->ComboBox1->currentIndex(), 4);
    EXPECT_TRUE(form->cpuRamPage->Stop4->isEnabled());  // "cpu" started at program start
    EXPECT_EQ(form->settingsPage->TrackBar1->value(), 40);
    EXPECT_EQ(form.engine().Output.Host.PluginIndex, 1);
    EXPECT_TRUE(form->settingsPage->MinimizeOnStart->isChecked());
    EXPECT_TRUE(form->Timer1->Enabled());
    EXPECT_EQ(Sl->pos(), QPoint(300, 200));
    EXPECT_EQ(form->PageControl1->Tag, 3);
    EXPECT_EQ(form->settingsPage->backColorValue(), RGBColor(1, 2, 3));
    EXPECT_EQ(form->keyboardPage->ZhasnoutTime->text(), "70");
    EXPECT_EQ(form.engine().Keyboard.StopKeyboardGain->Interval(), 70u);
    EXPECT_EQ(form.engine().Music.AudioIn1->BufferSize(), 4000);
    EXPECT_EQ(form.engine().Music.AudioIn1->FrameRate(), 22050);
    EXPECT_EQ(form.engine().Music.AudioIn1->NumBuffers(), 3);
    EXPECT_EQ(form->musicPage->Edit3->text(), "3");
    EXPECT_EQ(form.engine().Music.AudioIn1->WaveDevice(), 1);
    EXPECT_EQ(form->musicPage->Edit6->text(), "-100");
    EXPECT_EQ(form.engine().Music.SoundGain, -100);  // the stored gain is in force at once
    EXPECT_EQ(form->musicPage->FBVUMeter1->maxValue(), 5000);
    EXPECT_EQ(form.engine().Music.Music->Interval(), 40u);
    EXPECT_EQ(rows(form->customPage->Sestava), (QStringList{"I=100", "", "Čtvrtý řádek"}));
    EXPECT_EQ(form->musicPage->Podminky->toPlainText(), "1 SND > 5;\n\n2 SND < 1;");
    EXPECT_EQ(form->cpuRamPage->Podminky2->toPlainText(), "");
    EXPECT_EQ(form->keyboardPage->KeyPodminky->toPlainText(), "10 KEY = 13;");
    EXPECT_EQ(rows(form->settingsPage->Barvy), (QStringList{"clRed", "$00030201", ""}));
    EXPECT_TRUE(readSettings().startsWith("[Settings]\r\nLed_Count=12\r\nOff_Format=000000000001\r\nExtern=1\r\n"));
}

TEST_F(SettingsTest, AFileWrittenOnWindowsReadsTheSame)
{
    writeSettings("[settings]\r\nLED_COUNT = 6\r\nextern=True\r\nExternBlendValue=250\r\nPlay=1\r\n\r\n"
                  "[EXTERNWND]\r\nTop=0x20\r\nLeft=$40\r\n[Main]\r\nBackColor=clWhite\r\n[Key]\r\nGain=abc\r\n"
                  "[Music]\r\nBits=12\r\nBuf_Cnt=x\r\n"
                  "[>Colors<]\r\nclBlue\r\n[><]\r\n[>Sestava<]\r\n1\r\n[><]\r\n");
    start();
    EXPECT_EQ(form->settingsPage->LEDNumber->text(), "6");
    EXPECT_FALSE(form->settingsPage->CheckBox1->isChecked());      // True is no integer
    EXPECT_EQ(form->settingsPage->TrackBar1->value(), 100);        // clamped by the slider
    EXPECT_EQ(Sl->pos(), QPoint(64, 32));
    EXPECT_EQ(form->settingsPage->backColorValue(), RGBColor(255, 255, 255));
    EXPECT_EQ(form.engine().Keyboard.StopKeyboardGain->Interval(), 50u);
    EXPECT_EQ(form->keyboardPage->ZhasnoutTime->text(), "abc");
    EXPECT_EQ(form.engine().Music.AudioIn1->Quantization(), 16);
    EXPECT_EQ(form->musicPage->Edit3->text(), "x");
    EXPECT_EQ(form.engine().Music.AudioIn1->NumBuffers(), 2);      // no number: the value in force stays
    EXPECT_EQ(rows(form->customPage->Sestava), QStringList{"1"});
    EXPECT_EQ(rows(form->settingsPage->Barvy).size(), 8);           // out of order: not read
    EXPECT_TRUE(form->customPage->Stop1->isEnabled());            // "vlastní" played at start
}

TEST_F(SettingsTest, AFailedSaveKeepsThePreviousFile)
{
    writeSettings("[Settings]\r\nLed_Count=5\r\n");
    start();
    const QByteArray before = readSettings();
    SetSettingsWriterForTesting([](QIODevice& f, const QByteArray& bytes) {
        f.write(bytes.left(10));  // a disk that fills up after a few bytes
        return qint64(-1);
    });
    // Closed by the user: the plug-in path box, then the box of the failed save.
    const QStringList boxes = boxTextsDuring([&] { form->close(); });
    SetSettingsWriterForTesting({});
    EXPECT_EQ(readSettings(), before);
    ASSERT_EQ(boxes.size(), 2);
    const QString message = boxes[1];
    EXPECT_TRUE(message.startsWith("Nastavení nelze uložit do " + dir.path() + "/Settings.ini")) << message.toStdString();
}

TEST_F(SettingsTest, AFolderThatCannotBeWrittenIsReported)
{
    start();
    SetProgramDirForTesting("/proc/self");  // no file can be made there, not even by root
    const QStringList boxes = boxTextsDuring([&] { form->close(); });
    const QString message = boxes.isEmpty() ? QString() : boxes.last();
    EXPECT_TRUE(message.startsWith("Nastavení nelze uložit do /proc/self/Settings.ini")) << message.toStdString();
}

TEST_F(SettingsTest, TheColourListAndTheBackground)
{
    start();
    auto pick = [](QColor c) {
        whenModal([c](QWidget* w) {
            auto* d = static_cast<QColorDialog*>(w);
            d->setCurrentColor(c);
            d->accept();
        });
    };
    pick(QColor(0, 255, 0));
    QTest::mouseClick(form->settingsPage->SpeedButton2, Qt::LeftButton);
    pick(QColor(255, 128, 0));
    QTest::mouseClick(form->settingsPage->SpeedButton2, Qt::LeftButton);
    EXPECT_EQ(rows(form->settingsPage->Barvy).mid(8), (QStringList{"clLime", "$000080FF"}));
    // The double click opens with the colour last chosen, not the entry's.
    QColor opened;
    form->settingsPage->Barvy->setCurrentRow(0);
    whenModal([&](QWidget* w) {
        opened = static_cast<QColorDialog*>(w)->currentColor();
        static_cast<QColorDialog*>(w)->setCurrentColor(Qt::blue);
        static_cast<QDialog*>(w)->accept();
    });
    form->settingsPage->BarvyDblClick();
    EXPECT_EQ(opened, QColor(255, 128, 0));
    EXPECT_EQ(form->settingsPage->Barvy->item(0)->text(), "clBlue");
    // "-" deletes the selected entry; the background dialog starts at the swatch's colour.
    form->settingsPage->Barvy->setCurrentRow(9);
    QTest::mouseClick(form->settingsPage->SpeedButton4, Qt::LeftButton);
    EXPECT_EQ(form->settingsPage->Barvy->count(), 9);
    whenModal([&](QWidget* w) {
        opened = static_cast<QColorDialog*>(w)->currentColor();
        static_cast<QColorDialog*>(w)->setCurrentColor(QColor(10, 20, 30));
        static_cast<QDialog*>(w)->accept();
    });
    QTest::mouseClick(form->settingsPage->Button2, Qt::LeftButton);
    EXPECT_EQ(opened, QColor(Qt::black));
    EXPECT_EQ(form->settingsPage->backColorValue(), RGBColor(10, 20, 30));
    // Entries are drawn in their colour.
    form->PageControl1->setActivePageIndex(4);
    form->settingsPage->Barvy->scrollToTop();
    QApplication::processEvents();
    const QImage img = form->settingsPage->Barvy->viewport()->grab().toImage();
    EXPECT_EQ(img.pixelColor(img.width() - 5, form->settingsPage->Barvy->visualItemRect(form->settingsPage->Barvy->item(0)).center().y()),
              QColor(Qt::blue));
    // The last entry dragged onto the first becomes the first.
    form->settingsPage->BarvyDragDrop(-1);
    form->settingsPage->Barvy->setCurrentRow(8);
    form->settingsPage->BarvyDragDrop(0);
    EXPECT_EQ(form->settingsPage->Barvy->item(0)->text(), "clLime");
    EXPECT_EQ(form->settingsPage->Barvy->item(1)->text(), "clBlue");
}

TEST_F(SettingsTest, TheExternalWindowTakesTheStrip)
{
    start();
    form->SendFormat("10000000");
    form->settingsPage->CheckBox1->setChecked(true);
    EXPECT_TRUE(Sl->isVisible());
    QApplication::processEvents();
    EXPECT_EQ(Sl->width(), 175);
    EXPECT_EQ(Sl->PaintBox1->grab().toImage().pixelColor(17, 12), QColor(0, 255, 0));
    EXPECT_EQ(form->PaintBox1->grab().toImage().pixelColor(17, 17), QColor(Qt::black));  // background only
    form->settingsPage->TrackBar1->setValue(50);
    EXPECT_TRUE(Sl->TransparentWindow1.Transparent());
    EXPECT_DOUBLE_EQ(Sl->windowOpacity(), 127 / 255.0);
    form->settingsPage->TrackBar1->setValue(100);
    EXPECT_FALSE(Sl->TransparentWindow1.Transparent());
    EXPECT_DOUBLE_EQ(Sl->windowOpacity(), 1.0);
    EXPECT_EQ(TTransparentWindow::Alpha(99), 252);
    EXPECT_EQ(TTransparentWindow::Alpha(1), 2);
    form->settingsPage->CheckBox2->setChecked(false);
    EXPECT_FALSE(Sl->windowFlags() & Qt::WindowStaysOnTopHint);
    form->settingsPage->CheckBox1->setChecked(false);
    EXPECT_FALSE(Sl->isVisible());
}

TEST_F(SettingsTest, EmptyLastLinesOfTheListsSurviveARestart)
{
    // Memo texts whose lines end in an empty line, or are one empty line.
    const struct {
        QStringList lines;
    } cases[] = {{{"1 SND > 5;", ""}}, {{""}}, {{"a", "", ""}}, {{}}};
    for (const auto& c : cases) {
        start();
        form->musicPage->Podminky->setPlainText(MemoText(c.lines));
        form->cpuRamPage->Podminky2->setPlainText(MemoText(c.lines));
        form->keyboardPage->KeyPodminky->setPlainText(MemoText(c.lines));
        form->customPage->Sestava->clear();
        form->customPage->Sestava->addItems(c.lines);
        restart();
        for (QPlainTextEdit* m : {form->musicPage->Podminky, form->cpuRamPage->Podminky2, form->keyboardPage->KeyPodminky})
            EXPECT_EQ(SplitLines(m->toPlainText()), c.lines) << m->objectName().toStdString() << c.lines.join('|').toStdString();
        EXPECT_EQ(rows(form->customPage->Sestava), c.lines);
        whenModal([](QWidget* w) { w->close(); });
        form->close();
        form.reset();
    }
}

TEST_F(SettingsTest, AFileOfTheWindowsProgramIsReadInItsCodePageAndSavedAsUtf8)
{
    QFile::copy(SOURCE_DIR "/tests/fixtures/Settings-cp1250.ini", dir.path() + "/Settings.ini");
    start();
    EXPECT_EQ(form->musicPage->Podminky->toPlainText(), QString::fromUtf8("11111111 SND > 10; hudba: č ř š ž ů"));
    EXPECT_EQ(form->keyboardPage->KeyPodminky->toPlainText(), QString::fromUtf8("10000000 KEY = 13; Enter – přehrát"));
    EXPECT_EQ(rows(form->customPage->Sestava), (QStringList{"I=200", "1?0?"}));
    restart();
    EXPECT_EQ(form->musicPage->Podminky->toPlainText(), QString::fromUtf8("11111111 SND > 10; hudba: č ř š ž ů"));
    EXPECT_TRUE(readSettings().contains("hudba: \xc4\x8d \xc5\x99 \xc5\xa1 \xc5\xbe \xc5\xaf\r\n"));
}

TEST_F(SettingsTest, TypedStartModeTextThatIsNoItemStartsNothing)
{
    start();
    form->settingsPage->ComboBox1->setCurrentIndex(3);
    QTest::keyClicks(form->settingsPage->ComboBox1->lineEdit(), "x");  // "hudbax"
    EXPECT_EQ(form->settingsPage->ComboBox1Index(), -1);
    QTest::keyClick(form->settingsPage->ComboBox1->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(form->settingsPage->ComboBox1->count(), 5);  // no item is added
    restart();
    EXPECT_TRUE(readSettings().contains("Play=-1\r\n"));
    EXPECT_TRUE(form->customPage->PrehratDolu->isEnabled());  // no mode started
    EXPECT_FALSE(form->musicPage->Stop3->isEnabled() && form.engine().Music.Music->Enabled());
    // Typing an item's text is choosing that item.
    form->settingsPage->ComboBox1->lineEdit()->setText(QString::fromUtf8("vlastní"));
    EXPECT_EQ(form->settingsPage->ComboBox1Index(), 1);
}

TEST_F(SettingsTest, ACancelledColourIsNotRemembered)
{
    start();
    whenModal([](QWidget* w) {
        static_cast<QColorDialog*>(w)->setCurrentColor(Qt::blue);
        static_cast<QColorDialog*>(w)->accept();
    });
    QTest::mouseClick(form->settingsPage->SpeedButton2, Qt::LeftButton);
    whenModal([](QWidget* w) {
        static_cast<QColorDialog*>(w)->setCurrentColor(Qt::red);  // browsed, then cancelled
        static_cast<QColorDialog*>(w)->reject();
    });
    QTest::mouseClick(form->settingsPage->SpeedButton2, Qt::LeftButton);
    QColor opened;
    whenModal([&](QWidget* w) {
        opened = static_cast<QColorDialog*>(w)->currentColor();
        static_cast<QColorDialog*>(w)->reject();
    });
    QTest::mouseClick(form->settingsPage->SpeedButton2, Qt::LeftButton);
    EXPECT_EQ(opened, QColor(Qt::blue));
    EXPECT_EQ(rows(form->settingsPage->Barvy).last(), "clBlue");
    EXPECT_EQ(rows(form->settingsPage->Barvy).size(), 9);
}

TEST_F(SettingsTest, WhatTheUserChangesInTheWindowIsOnDiskAMomentLater)
{
    start();
    QLineEdit* count = form->settingsPage->LEDNumber;
    count->selectAll();
    QTest::keyClicks(count, "150");
    QTest::keyClick(count, Qt::Key_Return);
    QTest::mouseClick(form->settingsPage->SendOff, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return readSettings().contains("Led_Count=150\r\n"); }, 3000)) << readSettings().toStdString();
    EXPECT_EQ(readSettings().contains("SendOff=1"), form->settingsPage->SendOff->isChecked());
    // The options of a stop and of the keyboard's flashes, kept as they are ticked.
    QTest::mouseClick(form->customPage->StopOff, Qt::LeftButton);
    QTest::mouseClick(form->keyboardPage->OffAfterFlash, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return readSettings().contains("OffAfterFlash=1\r\n"); }, 3000));
    EXPECT_TRUE(readSettings().contains("StopOff=1\r\n"));
    EXPECT_TRUE(form.engine().Output.StopOff && form.engine().Keyboard.OffAfterFlash);
}
