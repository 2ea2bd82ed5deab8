#include <QMessageBox>
#include <QMimeData>
#include <QTest>

#include "MainFormFixture.h"

namespace {

class SequenceTest : public MainFormTest {
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        start({"a.xdll"});
        // Ticks are driven by hand unless a test waits for the timer itself.
        sent0 = calls().size();
    }
    void rows(const QStringList& r)
    {
        form->customPage->Sestava->clear();
        form->customPage->Sestava->addItems(r);
    }
    QStringList rowTexts()
    {
        QStringList out;
        for (int i = 0; i < form->customPage->Sestava->count(); ++i) out << form->customPage->Sestava->item(i)->text();
        return out;
    }
    // The formats sent since the start, and the number seen so far.
    QStringList sent()
    {
        QStringList out;
        for (const QString& c : calls().mid(sent0)) out << c.section(' ', 2);
        return out;
    }
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i) form.engine().Sequence.TmrTimer();
    }
    // The nine start and stop buttons, as in the table of states.
    std::string buttons()
    {
        std::string s;
        for (QWidget* b : {(QWidget*)form->customPage->PrehratDolu, (QWidget*)form->customPage->PrehratNahoru, (QWidget*)form->customPage->Stop1,
                           (QWidget*)form->keyboardPage->StartKeyboard, (QWidget*)form->keyboardPage->Stop2, (QWidget*)form->musicPage->StartByMusic,
                           (QWidget*)form->musicPage->Stop3, (QWidget*)form->cpuRamPage->StartCPU, (QWidget*)form->cpuRamPage->Stop4})
            s += b->isEnabled() ? '1' : '0';
        return s;
    }
    // The mode timers that are on, in the order Tmr, KeyTmr, StopKeyboardGain, Music, CPURAMTmr.
    std::string timers()
    {
        std::string s;
        Engine& e = form.engine();
        for (MessageTimer* t : {&*e.Sequence.Tmr, &*e.Keyboard.KeyTmr, &*e.Keyboard.StopKeyboardGain, &*e.Music.Music, &*e.CpuRam.CPURAMTmr})
            s += t->Enabled() ? '1' : '0';
        return s;
    }
    int sent0 = 0;
};

}  // namespace

TEST_F(SequenceTest, IntervalZeroStopsTheTicksButNotTheMode)
{
    rows({"1", "I=0", "0"});
    QTest::mouseClick(form->customPage->PrehratDolu, Qt::LeftButton);
    ticks(1);
    EXPECT_EQ(form.engine().Sequence.Tmr->Interval(), 0u);
    EXPECT_TRUE(form.engine().Sequence.Tmr->Enabled());
    EXPECT_FALSE(form.engine().Sequence.Tmr->isCounting());
    EXPECT_TRUE(form->customPage->Stop1->isEnabled());
    QTest::qWait(60);
    EXPECT_EQ(sent(), (QStringList{"1", "0"}));
}

TEST_F(SequenceTest, EditsDuringPlaybackAreSeenAtTheNextStep)
{
    // Rows a plug-in of the four functions tells apart (it gets 0 and 1 alone).
    rows({"1", "10", "11", "100"});
    QTest::mouseClick(form->customPage->PrehratDolu, Qt::LeftButton);
    ticks(2);  // sent rows 1, 2, 3; next is row 3
    form->customPage->Sestava->item(3)->setSelected(true);
    form->customPage->SpeedButton5Click();  // "- Smazat" of the row that comes next
    form->customPage->Sestava->item(2)->setSelected(true);
    form->customPage->SpeedButton5Click();
    ticks(1);  // the index names no row any more: on from the first
    // The quick editor replaces the rows and restarts from the first one.
    whenModal([](QWidget* w) {
        auto* qed = static_cast<TQED*>(w);
        qed->Memo1->setPlainText("101\n110\n");
        qed->Button1->click();
    });
    QTest::mouseClick(form->customPage->SpeedButton8, Qt::LeftButton);
    EXPECT_EQ(rowTexts(), (QStringList{"101", "110"}));
    ticks(1);
    EXPECT_EQ(sent(), (QStringList{"1", "10", "11", "1", "101"}));
    EXPECT_TRUE(form->customPage->Stop1->isEnabled());
}

TEST_F(SequenceTest, ABadIntervalRowIsReportedOnceAndPassedOver)
{
    rows({"I=x", "1", "0"});
    int boxes = 0;
    QString text;
    std::function<void(QWidget*)> answer = [&](QWidget* w) {
        ++boxes;
        text = static_cast<QMessageBox*>(w)->text();
        w->close();
    };
    whenModal(answer);
    QTest::mouseClick(form->customPage->PrehratDolu, Qt::LeftButton);
    ticks(3);
    QTest::qWait(50);
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(text, "'x' is not a valid integer value");
    EXPECT_EQ(sent(), (QStringList{"1", "0", "1", "0"}));
}

TEST_F(SequenceTest, AnEmptyListIsRefusedBeforeAnythingStops)
{
    QTest::mouseClick(form->cpuRamPage->StartCPU, Qt::LeftButton);
    rows({});
    form->StopAll();
    form->cpuRamPage->StartCPUClick();
    QString text;
    QMessageBox::StandardButtons buttonsShown;
    whenModal([&](QWidget* w) {
        auto* box = static_cast<QMessageBox*>(w);
        text = box->text();
        buttonsShown = box->standardButtons();
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        box->button(QMessageBox::Cancel)->click();
    });
    form->customPage->PrehratDolu->setEnabled(true);  // the button is disabled while a mode runs; click it anyway
    QTest::mouseClick(form->customPage->PrehratDolu, Qt::LeftButton);
    EXPECT_EQ(text, "Sestava je prázdná");
    EXPECT_EQ(buttonsShown, QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(timers(), "00001");  // the CPU mode runs on
}

TEST_F(SequenceTest, TheButtonsOfEveryState)
{
    EXPECT_EQ(buttons(), "110101110");  // at program start Stop3 is enabled
    QTest::mouseClick(form->musicPage->Stop3, Qt::LeftButton);
    EXPECT_EQ(buttons(), "110101010");  // idle
    const struct {
        QAbstractButton* start;
        QAbstractButton* stop;
        const char* buttons;
        const char* timers;
    } modes[] = {
        {form->customPage->PrehratDolu, form->customPage->Stop1, "001000000", "10000"},
        {form->customPage->PrehratNahoru, form->customPage->Stop1, "001000000", "10000"},
        {form->keyboardPage->StartKeyboard, form->keyboardPage->Stop2, "000010000", "01100"},
        {form->musicPage->StartByMusic, form->musicPage->Stop3, "000000100", "00010"},
        {form->cpuRamPage->StartCPU, form->cpuRamPage->Stop4, "000000001", "00001"},
    };
    for (const auto& m : modes) {
        QTest::mouseClick(m.start, Qt::LeftButton);
        EXPECT_EQ(buttons(), m.buttons) << m.start->objectName().toStdString();
        EXPECT_EQ(timers(), m.timers) << m.start->objectName().toStdString();
        QTest::mouseClick(m.stop, Qt::LeftButton);
        EXPECT_EQ(buttons(), "110101010");
        EXPECT_EQ(timers(), "00000");
        // Every mode also ends through "Zastavit vše" and the tray's "Stop".
        QTest::mouseClick(m.start, Qt::LeftButton);
        QTest::mouseClick(form->SpeedButton3, Qt::LeftButton);
        EXPECT_EQ(timers(), "00000");
        QTest::mouseClick(m.start, Qt::LeftButton);
        form->MenuItem1->trigger();
        EXPECT_EQ(buttons(), "110101010");
        EXPECT_EQ(timers(), "00000");
    }
    // A keyboard start whose off interval is no number ends idle, with the error.
    form->keyboardPage->ZhasnoutTime->setText("x");
    const QString text = boxTextOf([&] { QTest::mouseClick(form->keyboardPage->StartKeyboard, Qt::LeftButton); });
    EXPECT_EQ(text, "'x' is not a valid integer value");
    EXPECT_EQ(buttons(), "110101010");
    EXPECT_EQ(timers(), "00000");
}

TEST_F(SequenceTest, RowsAreDrawnRedItalicOrBlueOnWhite)
{
    rows({"I=250", "10101010"});
    form->PageControl1->setActivePageIndex(0);
    QApplication::processEvents();
    const QImage img = form->customPage->Sestava->viewport()->grab().toImage();
    auto count = [&](int row, QRgb colour) {
        const QRect r = form->customPage->Sestava->visualItemRect(form->customPage->Sestava->item(row));
        EXPECT_EQ(r.height(), 13);
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x < r.left() + 80; ++x) n += img.pixel(x, y) == colour;
        return n;
    };
    EXPECT_GT(count(0, qRgb(255, 0, 0)), 5);
    EXPECT_EQ(count(0, qRgb(0, 0, 255)), 0);
    EXPECT_GT(count(1, qRgb(0, 0, 255)), 5);
    EXPECT_EQ(count(1, qRgb(255, 0, 0)), 0);
    EXPECT_EQ(img.pixel(150, 3), qRgb(255, 255, 255));
}

TEST_F(SequenceTest, DragAndDropMovesTheSelectedRow)
{
    rows({"1", "2", "3", "4"});
    // What a drag delivers: the enter, which must be accepted, then the drop.
    auto deliver = [&](const QByteArray& from, QPoint at) {
        QMimeData mime;
        mime.setData(TDragListBox::kRowMime, from);
        QDragEnterEvent enter(at, Qt::MoveAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(form->customPage->Sestava->viewport(), &enter);
        QDropEvent ev(at, Qt::MoveAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(form->customPage->Sestava->viewport(), &ev);
        return enter.isAccepted();
    };
    auto drop = [&](int selected, QPoint at) {
        form->customPage->Sestava->setCurrentRow(selected);
        EXPECT_TRUE(deliver("Sestava", at));
    };
    auto centre = [&](int row) { return form->customPage->Sestava->visualItemRect(form->customPage->Sestava->item(row)).center(); };
    drop(3, centre(0));  // the last row onto the first
    EXPECT_EQ(rowTexts(), (QStringList{"4", "1", "2", "3"}));
    drop(1, centre(2));  // downwards: the row ends where it was dropped
    EXPECT_EQ(rowTexts(), (QStringList{"4", "2", "1", "3"}));
    drop(2, centre(2));
    EXPECT_EQ(rowTexts(), (QStringList{"4", "2", "1", "3"}));
    drop(0, QPoint(20, 200));  // below the last row: to the end
    EXPECT_EQ(rowTexts(), (QStringList{"2", "1", "3", "4"}));
    // A drag from anywhere else is not taken.
    form->customPage->Sestava->setCurrentRow(0);
    EXPECT_FALSE(deliver("Barvy", centre(3)));
    EXPECT_EQ(rowTexts(), (QStringList{"2", "1", "3", "4"}));
}

TEST_F(SequenceTest, EditingRowsWithTheAddItemDialog)
{
    rows({"I=250", "1111000011110000"});
    // "Upravit" with no row selected.
    QString text;
    whenModal([&](QWidget* w) {
        text = static_cast<QMessageBox*>(w)->text();
        w->close();
    });
    QTest::mouseClick(form->customPage->SpeedButton7, Qt::LeftButton);
    EXPECT_EQ(text, "Není vybrán žádný řádek !");

    // An over-long format row opens cut to the LED count and is stored so; a second
    // "Přidat" appends.
    form->customPage->Sestava->setCurrentRow(1);
    whenModal([](QWidget* w) {
        auto* d = static_cast<TAddItm*>(w);
        EXPECT_TRUE(d->RadioButton2->isChecked());
        EXPECT_EQ(d->Edit2->text(), "11110000");
        d->Button1->click();
        d->Button1->click();
        d->close();
    });
    QTest::mouseClick(form->customPage->SpeedButton7, Qt::LeftButton);
    EXPECT_EQ(rowTexts(), (QStringList{"I=250", "11110000", "11110000"}));

    // An interval row opens in Edit1; switching to "Nastavit diody:" stores Edit2's text.
    const QRect first = form->customPage->Sestava->visualItemRect(form->customPage->Sestava->item(0));
    whenModal([](QWidget* w) {
        auto* d = static_cast<TAddItm*>(w);
        EXPECT_TRUE(d->RadioButton1->isChecked());
        EXPECT_TRUE(d->Edit1->isEnabled());
        EXPECT_FALSE(d->Edit2->isEnabled());
        EXPECT_EQ(d->Edit1->text(), "250");
        QTest::mouseClick(d->RadioButton2, Qt::LeftButton);
        EXPECT_TRUE(d->Edit2->isEnabled());
        EXPECT_FALSE(d->Edit1->isEnabled());
        d->Edit2->setText("0110");
        d->Button1->click();
        d->close();
    });
    QTest::mouseDClick(form->customPage->Sestava->viewport(), Qt::LeftButton, {}, first.center());  // as "Upravit"
    EXPECT_EQ(rowTexts(), (QStringList{"0110", "11110000", "11110000"}));

    // Opened with "Upravit" and closed without "Přidat": "+ Přidat" still appends.
    form->customPage->Sestava->setCurrentRow(0);
    whenModal([](QWidget* w) { w->close(); });
    QTest::mouseClick(form->customPage->SpeedButton7, Qt::LeftButton);
    whenModal([](QWidget* w) {
        auto* d = static_cast<TAddItm*>(w);
        QTest::mouseClick(d->RadioButton1, Qt::LeftButton);
        d->Edit1->setText("75");
        d->Button1->click();
        d->close();
    });
    QTest::mouseClick(form->customPage->SpeedButton6, Qt::LeftButton);
    EXPECT_EQ(rowTexts(), (QStringList{"0110", "11110000", "11110000", "I=75"}));
}

TEST_F(SequenceTest, ThePreviewDrawsTheFormatInTheListColours)
{
    TAddItm* d = AddItm;
    d->show();
    d->Edit2->setText("10");
    d->Edit2->setFocus();
    QTest::keyClick(d->Edit2, Qt::Key_End);
    QTest::keyClicks(d->Edit2, "1");  // the preview shows the text with the typed character
    auto ledColour = [&](int k) { return d->PaintBox1->grab().toImage().pixelColor(20 * k - 3, 17); };
    EXPECT_EQ(ledColour(1), QColor(0, 255, 0));
    EXPECT_EQ(ledColour(2), QColor(Qt::black));
    EXPECT_EQ(ledColour(3), QColor(255, 255, 255));
    // Every character is drawn, whatever the LED count; a lit LED past the colour list
    // with no lit LED before it shows the background inside its black outline.
    form->settingsPage->setBackColor(RGBColor(0, 0, 255));
    form->settingsPage->LEDNumber->setText("2");
    d->PaintPreview("0000000000000000001");
    EXPECT_EQ(ledColour(19), QColor(Qt::blue));
    EXPECT_EQ(d->PaintBox1->grab().toImage().pixelColor(20 * 19 - 10, 17), QColor(Qt::black));
    EXPECT_EQ(d->PaintBox1->grab().toImage().pixelColor(20 * 18 - 3, 17), QColor(Qt::blue));
    d->hide();
}

TEST(QuickEditor, SplitsLinesAtEveryKindOfBreak)
{
    EXPECT_EQ(SplitLines(""), QStringList{});
    EXPECT_EQ(SplitLines("a"), QStringList{"a"});
    EXPECT_EQ(SplitLines("a\r\nb\rc\nd\n"), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(SplitLines("a\n\nb"), (QStringList{"a", "", "b"}));
    EXPECT_EQ(SplitLines("\n"), QStringList{""});
}

TEST_F(SequenceTest, TheQuickEditorGivesBackEveryRowItShows)
{
    // One line per row; a final line break adds no row, an empty last row stays a row.
    for (const QStringList& r : {QStringList{"1", ""}, QStringList{""}, QStringList{"I=5", "", ""}, QStringList{"1"}}) {
        rows(r);
        whenModal([](QWidget* w) { static_cast<TQED*>(w)->Button1->click(); });
        QTest::mouseClick(form->customPage->SpeedButton8, Qt::LeftButton);
        EXPECT_EQ(rowTexts(), r) << r.join('|').toStdString();
    }
}

TEST_F(SequenceTest, TheIntervalEditShowsTheLongestIntervalWhole)
{
    AddItm->Edit1->setText("-2147483648");
    const QMargins m = AddItm->Edit1->textMargins() + AddItm->Edit1->contentsMargins();
    // The text, the edit's own margins and its frame fit in the edit.
    EXPECT_GE(AddItm->Edit1->width(),
              AddItm->Edit1->fontMetrics().horizontalAdvance("-2147483648") + m.left() + m.right() + 8);
}
