#include <QColorDialog>
#include <QMessageBox>
#include <QTest>

#include "MainFormFixture.h"
#include "app/SettingsFile.h"

namespace {

class SettingsTest : public MainFormTest {
protected:
    void restart()
    {
        whenModal([](QWidget* w) { w->close(); });  // the plug-in path box
        form->close();
        form.reset();
        form = std::make_unique<TMainForm>(QStringList{"blinkora"});
        new TAddItm(form.get());
        new TQED(form.get());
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
    form->LEDNumber->setText("12");
    form->OffFormat->setText("000000000001");
    form->CheckBox1->setChecked(true);
    form->CheckBox2->setChecked(false);
    form->SendOff->setChecked(false);
    form->ComboBox1->setCurrentIndex(4);
    form->TrackBar1->setValue(40);
    form->PluginMenuItemClick(form->Plugs->actions().at(1));
    form->MinimizeOnStart->setChecked(true);
    Sl->move(300, 200);
    form->PageControl1->setActivePageIndex(3);
    form->setBackColor(RGBColor(1, 2, 3));
    form->ZhasnoutTime->setText("70");
    enter(form->Edit1, "4000");
    enter(form->Edit2, "22050");
    enter(form->Edit3, "3");
    enter(form->Edit5, "1");
    enter(form->Edit6, "-100");
    enter(form->Edit7, "5000");
    enter(form->Edit8, "40");
    form->Edit3->setText("4");  // typed, not confirmed: not saved
    form->Sestava->clear();
    form->Sestava->addItems({"I=100", "", "Čtvrtý řádek"});
    form->Podminky->setPlainText("1 SND > 5;\n\n2 SND < 1;");
    form->Podminky2->setPlainText("");
    form->KeyPodminky->setPlainText("10 KEY = 13;");
    form->Barvy->clear();
    form->Barvy->addItems({"clRed", "$00030201", ""});
    restart();

    EXPECT_EQ(form->LEDNumber->text(), "12");
    EXPECT_EQ(form->OffFormat->text(), "000000000001");
    EXPECT_TRUE(form->CheckBox1->isChecked());
    EXPECT_TRUE(form->ShowExtern);
    EXPECT_FALSE(form->CheckBox2->isChecked());
    EXPECT_FALSE(form->SendOff->isChecked());
    EXPECT_EQ(form->ComboBox1->currentIndex(), 4);
    EXPECT_TRUE(form->Stop4->isEnabled());  // "cpu" started at program start
    EXPECT_EQ(form->TrackBar1->value(), 40);
    EXPECT_EQ(form->Host.PluginIndex, 1);
    EXPECT_TRUE(form->MinimizeOnStart->isChecked());
    EXPECT_TRUE(form->Timer1->Enabled());
    EXPECT_EQ(Sl->pos(), QPoint(300, 200));
    EXPECT_EQ(form->PageControl1->Tag, 3);
    EXPECT_EQ(form->backColorValue(), RGBColor(1, 2, 3));
    EXPECT_EQ(form->ZhasnoutTime->text(), "70");
    EXPECT_EQ(form->StopKeyboardGain->Interval(), 70u);
    EXPECT_EQ(form->AudioIn1->BufferSize(), 4000);
    EXPECT_EQ(form->AudioIn1->FrameRate(), 22050);
    EXPECT_EQ(form->AudioIn1->NumBuffers(), 3);
    EXPECT_EQ(form->Edit3->text(), "3");
    EXPECT_EQ(form->AudioIn1->WaveDevice(), 1);
    EXPECT_EQ(form->Edit6->text(), "-100");
    EXPECT_EQ(form->SoundGain, -100);  // the stored gain is in force at once
    EXPECT_EQ(form->FBVUMeter1->maxValue(), 5000);
    EXPECT_EQ(form->Music->Interval(), 40u);
    EXPECT_EQ(rows(form->Sestava), (QStringList{"I=100", "", "Čtvrtý řádek"}));
    EXPECT_EQ(form->Podminky->toPlainText(), "1 SND > 5;\n\n2 SND < 1;");
    EXPECT_EQ(form->Podminky2->toPlainText(), "");
    EXPECT_EQ(form->KeyPodminky->toPlainText(), "10 KEY = 13;");
    EXPECT_EQ(rows(form->Barvy), (QStringList{"clRed", "$00030201", ""}));
    EXPECT_TRUE(readSettings().startsWith("[Settings]\r\nLed_Count=12\r\nOff_Format=000000000001\r\nExtern=1\r\n"));
}

TEST_F(SettingsTest, AFileWrittenOnWindowsReadsTheSame)
{
    writeSettings("[settings]\r\nLED_COUNT = 6\r\nextern=True\r\nExternBlendValue=250\r\nPlay=1\r\n\r\n"
                  "[EXTERNWND]\r\nTop=0x20\r\nLeft=$40\r\n[Main]\r\nBackColor=clWhite\r\n[Key]\r\nGain=abc\r\n"
                  "[Music]\r\nBits=12\r\nBuf_Cnt=x\r\n"
                  "[>Colors<]\r\nclBlue\r\n[><]\r\n[>Sestava<]\r\n1\r\n[><]\r\n");
    start();
    EXPECT_EQ(form->LEDNumber->text(), "6");
    EXPECT_FALSE(form->CheckBox1->isChecked());      // True is no integer
    EXPECT_EQ(form->TrackBar1->value(), 100);        // clamped by the slider
    EXPECT_EQ(Sl->pos(), QPoint(64, 32));
    EXPECT_EQ(form->backColorValue(), RGBColor(255, 255, 255));
    EXPECT_EQ(form->StopKeyboardGain->Interval(), 50u);
    EXPECT_EQ(form->ZhasnoutTime->text(), "abc");
    EXPECT_EQ(form->AudioIn1->Quantization(), 16);
    EXPECT_EQ(form->Edit3->text(), "x");
    EXPECT_EQ(form->AudioIn1->NumBuffers(), 2);      // no number: the value in force stays
    EXPECT_EQ(rows(form->Sestava), QStringList{"1"});
    EXPECT_EQ(rows(form->Barvy).size(), 8);           // out of order: not read
    EXPECT_TRUE(form->Stop1->isEnabled());            // "vlastní" played at start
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
    QTest::mouseClick(form->SpeedButton2, Qt::LeftButton);
    pick(QColor(255, 128, 0));
    QTest::mouseClick(form->SpeedButton2, Qt::LeftButton);
    EXPECT_EQ(rows(form->Barvy).mid(8), (QStringList{"clLime", "$000080FF"}));
    // The double click opens with the colour last chosen, not the entry's.
    QColor opened;
    form->Barvy->setCurrentRow(0);
    whenModal([&](QWidget* w) {
        opened = static_cast<QColorDialog*>(w)->currentColor();
        static_cast<QColorDialog*>(w)->setCurrentColor(Qt::blue);
        static_cast<QDialog*>(w)->accept();
    });
    form->BarvyDblClick();
    EXPECT_EQ(opened, QColor(255, 128, 0));
    EXPECT_EQ(form->Barvy->item(0)->text(), "clBlue");
    // "-" deletes the selected entry; the background dialog starts at the swatch's colour.
    form->Barvy->setCurrentRow(9);
    QTest::mouseClick(form->SpeedButton4, Qt::LeftButton);
    EXPECT_EQ(form->Barvy->count(), 9);
    whenModal([&](QWidget* w) {
        opened = static_cast<QColorDialog*>(w)->currentColor();
        static_cast<QColorDialog*>(w)->setCurrentColor(QColor(10, 20, 30));
        static_cast<QDialog*>(w)->accept();
    });
    QTest::mouseClick(form->Button2, Qt::LeftButton);
    EXPECT_EQ(opened, QColor(Qt::black));
    EXPECT_EQ(form->backColorValue(), RGBColor(10, 20, 30));
    // Entries are drawn in their colour.
    form->PageControl1->setActivePageIndex(4);
    form->Barvy->scrollToTop();
    QApplication::processEvents();
    const QImage img = form->Barvy->viewport()->grab().toImage();
    EXPECT_EQ(img.pixelColor(img.width() - 5, form->Barvy->visualItemRect(form->Barvy->item(0)).center().y()),
              QColor(Qt::blue));
    // The last entry dragged onto the first becomes the first.
    form->BarvyDragDrop(-1);
    form->Barvy->setCurrentRow(8);
    form->BarvyDragDrop(0);
    EXPECT_EQ(form->Barvy->item(0)->text(), "clLime");
    EXPECT_EQ(form->Barvy->item(1)->text(), "clBlue");
}

TEST_F(SettingsTest, TheExternalWindowTakesTheStrip)
{
    start();
    form->SendFormat("10000000");
    form->CheckBox1->setChecked(true);
    EXPECT_TRUE(Sl->isVisible());
    QApplication::processEvents();
    EXPECT_EQ(Sl->width(), 175);
    EXPECT_EQ(Sl->PaintBox1->grab().toImage().pixelColor(17, 12), QColor(0, 255, 0));
    EXPECT_EQ(form->PaintBox1->grab().toImage().pixelColor(17, 17), QColor(Qt::black));  // background only
    form->TrackBar1->setValue(50);
    EXPECT_TRUE(Sl->TransparentWindow1.Transparent());
    EXPECT_DOUBLE_EQ(Sl->windowOpacity(), 127 / 255.0);
    form->TrackBar1->setValue(100);
    EXPECT_FALSE(Sl->TransparentWindow1.Transparent());
    EXPECT_DOUBLE_EQ(Sl->windowOpacity(), 1.0);
    EXPECT_EQ(TTransparentWindow::Alpha(99), 252);
    EXPECT_EQ(TTransparentWindow::Alpha(1), 2);
    form->CheckBox2->setChecked(false);
    EXPECT_FALSE(Sl->windowFlags() & Qt::WindowStaysOnTopHint);
    form->CheckBox1->setChecked(false);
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
        form->Podminky->setPlainText(MemoText(c.lines));
        form->Podminky2->setPlainText(MemoText(c.lines));
        form->KeyPodminky->setPlainText(MemoText(c.lines));
        form->Sestava->clear();
        form->Sestava->addItems(c.lines);
        restart();
        for (QPlainTextEdit* m : {form->Podminky, form->Podminky2, form->KeyPodminky})
            EXPECT_EQ(SplitLines(m->toPlainText()), c.lines) << m->objectName().toStdString() << c.lines.join('|').toStdString();
        EXPECT_EQ(rows(form->Sestava), c.lines);
        whenModal([](QWidget* w) { w->close(); });
        form->close();
        form.reset();
    }
}

TEST_F(SettingsTest, AFileOfTheWindowsProgramIsReadInItsCodePageAndSavedAsUtf8)
{
    QFile::copy(SOURCE_DIR "/tests/fixtures/Settings-cp1250.ini", dir.path() + "/Settings.ini");
    start();
    EXPECT_EQ(form->Podminky->toPlainText(), QString::fromUtf8("11111111 SND > 10; hudba: č ř š ž ů"));
    EXPECT_EQ(form->KeyPodminky->toPlainText(), QString::fromUtf8("10000000 KEY = 13; Enter – přehrát"));
    EXPECT_EQ(rows(form->Sestava), (QStringList{"I=200", "1?0?"}));
    restart();
    EXPECT_EQ(form->Podminky->toPlainText(), QString::fromUtf8("11111111 SND > 10; hudba: č ř š ž ů"));
    EXPECT_TRUE(readSettings().contains("hudba: \xc4\x8d \xc5\x99 \xc5\xa1 \xc5\xbe \xc5\xaf\r\n"));
}

TEST_F(SettingsTest, TypedStartModeTextThatIsNoItemStartsNothing)
{
    start();
    form->ComboBox1->setCurrentIndex(3);
    QTest::keyClicks(form->ComboBox1->lineEdit(), "x");  // "hudbax"
    EXPECT_EQ(form->ComboBox1Index(), -1);
    QTest::keyClick(form->ComboBox1->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(form->ComboBox1->count(), 5);  // no item is added
    restart();
    EXPECT_TRUE(readSettings().contains("Play=-1\r\n"));
    EXPECT_TRUE(form->PrehratDolu->isEnabled());  // no mode started
    EXPECT_FALSE(form->Stop3->isEnabled() && form->Music->Enabled());
    // Typing an item's text is choosing that item.
    form->ComboBox1->lineEdit()->setText(QString::fromUtf8("vlastní"));
    EXPECT_EQ(form->ComboBox1Index(), 1);
}

TEST_F(SettingsTest, ACancelledColourIsNotRemembered)
{
    start();
    whenModal([](QWidget* w) {
        static_cast<QColorDialog*>(w)->setCurrentColor(Qt::blue);
        static_cast<QColorDialog*>(w)->accept();
    });
    QTest::mouseClick(form->SpeedButton2, Qt::LeftButton);
    whenModal([](QWidget* w) {
        static_cast<QColorDialog*>(w)->setCurrentColor(Qt::red);  // browsed, then cancelled
        static_cast<QColorDialog*>(w)->reject();
    });
    QTest::mouseClick(form->SpeedButton2, Qt::LeftButton);
    QColor opened;
    whenModal([&](QWidget* w) {
        opened = static_cast<QColorDialog*>(w)->currentColor();
        static_cast<QColorDialog*>(w)->reject();
    });
    QTest::mouseClick(form->SpeedButton2, Qt::LeftButton);
    EXPECT_EQ(opened, QColor(Qt::blue));
    EXPECT_EQ(rows(form->Barvy).last(), "clBlue");
    EXPECT_EQ(rows(form->Barvy).size(), 9);
}
