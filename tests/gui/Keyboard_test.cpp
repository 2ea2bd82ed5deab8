/*
 * Runs the keyboard mode through the main window and checks what it sends to a recording plug-in.
 * A test puts key codes into the shared KeyState, calls the engine's poll by hand, and compares
 * the plug-in's log and the KeyAc label with what those codes should give. The log only grows, so
 * each check notes its length first and reads from there. Where a test waits in real time, the
 * mode's own timers do the polling.
 */
#include <QMessageBox>
#include <QTest>

#include "MainFormFixture.h"
#include "ui/KeyFrm.h"

namespace {

// The keyboard mode with keys put straight into the key state, as the desktop's events
// would, and polls driven by hand.
class KeyboardTest : public MainFormTest {
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        start({"a.xdll"});
        // Built after start(), because it needs the form. The tests reach it through the global
        // frmKey.
        new TfrmKey(form.get());
    }
    void TearDown() override
    {
        // Cleared before the base TearDown destroys the form the window was built on, so the
        // global is not left pointing at it.
        frmKey = nullptr;
        MainFormTest::TearDown();
    }
    // Skips the first n log entries and cuts the first two space-separated fields from the others,
    // so only the line sent is left to compare. Take n from calls().size() just before the step
    // under test.
    QStringList sentSince(int n)
    {
        QStringList out;
        for (const QString& c : calls().mid(n)) out << c.section(' ', 2);
        return out;
    }
    // Only marks the codes in the shared key state; nothing is sent until a poll takes them.
    void press(std::initializer_list<int> codes)
    {
        for (int c : codes) KeyState::instance().Press(c);
    }
};

}  // namespace

TEST_F(KeyboardTest, KeysFlashTheirLinesAndTheOffTickTurnsThemDark)
{
    press({65});  // went down while the mode was stopped: forgotten at the start
    QTest::mouseClick(form->keyboardPage->StartKeyboard, Qt::LeftButton);
    int n = calls().size();
    form.engine().Keyboard.KeyTmrTimer();
    EXPECT_EQ(sentSince(n), QStringList{});

    press({65});
    form.engine().Keyboard.KeyTmrTimer();
    form.engine().Keyboard.StopKeyboardGainTimer();
    EXPECT_EQ(sentSince(n), (QStringList{"01000000", "00000000"}));
    EXPECT_EQ(form->keyboardPage->KeyAc->text(), "65");

    // Two keys between polls: in increasing code order; the label ends on the highest.
    n = calls().size();
    press({65, 13});
    form.engine().Keyboard.KeyTmrTimer();
    EXPECT_EQ(sentSince(n), (QStringList{"00001000", "01000000"}));
    EXPECT_EQ(form->keyboardPage->KeyAc->text(), "65");
    // Mouse buttons and the two codes of a Shift key.
    n = calls().size();
    // Five codes give four lines: 1, 2 and 4 send 10000000 each, while 16 and 160 together add one
    // 00000100. The label still ends on 160, the highest code.
    press({1, 2, 4, 16, 160});
    form.engine().Keyboard.KeyTmrTimer();
    EXPECT_EQ(sentSince(n), (QStringList{"10000000", "10000000", "10000000", "00000100"}));
    EXPECT_EQ(form->keyboardPage->KeyAc->text(), "160");

    // Stopped: keys change nothing, not even the label.
    QTest::mouseClick(form->keyboardPage->Stop2, Qt::LeftButton);
    n = calls().size();
    press({13});
    // Long enough for the mode's own timers to fire, so a poll left running after Stop2 would show
    // up as a line or a new label.
    QTest::qWait(80);
    EXPECT_EQ(sentSince(n), QStringList{});
    EXPECT_EQ(form->keyboardPage->KeyAc->text(), "160");
}

TEST_F(KeyboardTest, EnterInTheOffIntervalAppliesIt)
{
    form->keyboardPage->ZhasnoutTime->setText("70");
    // A key other than Enter must leave the interval at 50, though the edit already reads 70.
    QTest::keyClick(form->keyboardPage->ZhasnoutTime, Qt::Key_A);
    EXPECT_EQ(form.engine().Keyboard.StopKeyboardGain->Interval(), 50u);
    form->keyboardPage->ZhasnoutTime->setText("70");
    QTest::keyClick(form->keyboardPage->ZhasnoutTime, Qt::Key_Return);
    EXPECT_EQ(form.engine().Keyboard.StopKeyboardGain->Interval(), 70u);
    // One text that is no number and one that is a number below zero: each has its own message,
    // and both leave the 70 applied before.
    for (const char* bad : {"x", "-5"}) {
        form->keyboardPage->ZhasnoutTime->setText(bad);
        const QString text = boxTextOf([&] { QTest::keyClick(form->keyboardPage->ZhasnoutTime, Qt::Key_Return); });
        // The std::string makes this compare the characters; two const char pointers would compare
        // addresses.
        EXPECT_EQ(text, bad == std::string("x") ? "'x' is not a valid integer value"
                                                : QString::fromUtf8("Záporný interval '-5' nelze použít"));
        EXPECT_EQ(form.engine().Keyboard.StopKeyboardGain->Interval(), 70u);
    }
}

TEST_F(KeyboardTest, EnterThatClosedTheBoxDoesNotApplyTheEditAgain)
{
    // Enter goes down in the error box, which closes, and comes up in the edit.
    for (QLineEdit* edit : {form->keyboardPage->ZhasnoutTime, form->musicPage->Edit8, form->settingsPage->LEDNumber}) {
        // No integer, so Enter opens the error box in each of the three edits.
        edit->setText("-5x");
        EXPECT_FALSE(boxTextOf([&] { QTest::keyClick(edit, Qt::Key_Return); }).isEmpty()) << edit->objectName().toStdString();
        QTest::keyRelease(edit, Qt::Key_Return);
        QTest::qWait(50);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << edit->objectName().toStdString();
        // A failed EXPECT does not end the test, so a box that did open is closed here, before it
        // can block the next edit.
        if (QWidget* w = QApplication::activeModalWidget()) w->close();
    }
}

TEST_F(KeyboardTest, ABadLineIsReportedOnceWhileTheModeRuns)
{
    // For code 13 the first line sends 1, then the second fails on x and the third is not reached.
    form->keyboardPage->KeyPodminky->setPlainText("1 KEY > 0;\n0 KEY > x;\n1 KEY = 13;");
    form->keyboardPage->ZhasnoutTime->setText("0");
    int boxes = 0;
    QString text;
    auto answer = [&](QWidget* w) {
        ++boxes;
        text = static_cast<QMessageBox*>(w)->text();
        w->close();
    };
    QTest::mouseClick(form->keyboardPage->StartKeyboard, Qt::LeftButton);
    int n = calls().size();
    whenModal(answer);
    for (int i = 0; i < 5; ++i) {
        press({13, 65});
        form.engine().Keyboard.KeyTmrTimer();
        // Each poll sent what came before the bad line, then ended before code 65.
        EXPECT_EQ(form->keyboardPage->KeyAc->text(), "13");
    }
    // Code 65 was pressed five times but is still pending once, as every poll ended at 13. Taken
    // now, it sends one more 1, which makes the six lines below: five from the loop and one from
    // here.
    QTest::qWait(60);  // the next polls take code 65, and fail the same way
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(text, "'x' is not a valid integer value");
    EXPECT_EQ(sentSince(n), QStringList(6, "1"));
    EXPECT_EQ(form->keyboardPage->KeyAc->text(), "65");

    // A changed line is a new error; so is the same error after a restart.
    whenModal(answer);
    // The message now names y instead of x, which is enough to count as a new error and open the
    // second box.
    form->keyboardPage->KeyPodminky->setPlainText("1 KEY > 0;\n0 KEY > y;");
    press({13});
    form.engine().Keyboard.KeyTmrTimer();
    (void)QTest::qWaitFor([&] { return boxes == 2; }, 500);
    whenModal(answer);
    QTest::mouseClick(form->keyboardPage->Stop2, Qt::LeftButton);
    QTest::mouseClick(form->keyboardPage->StartKeyboard, Qt::LeftButton);
    // Pressed after the start, since keys that went down while the mode was stopped are forgotten
    // then. The conditions are unchanged, so the third box comes from the restart alone.
    press({13});
    form.engine().Keyboard.KeyTmrTimer();
    (void)QTest::qWaitFor([&] { return boxes == 3; }, 500);
    EXPECT_EQ(boxes, 3);
}

TEST_F(KeyboardTest, TheKeyTestWindowShowsCodes)
{
    EXPECT_EQ(frmKey->windowTitle(), "Test klávesy");
    EXPECT_EQ(frmKey->size(), QSize(115, 84));
    // Set up before the click on Button4, because the window is modal and has to be driven while
    // it is open.
    whenModal([](QWidget* w) {
        auto* k = static_cast<TfrmKey*>(w);
        QTest::keyClick(k, Qt::Key_A);
        EXPECT_EQ(k->Label1->text(), "65");
        QTest::keyClick(k, Qt::Key_Escape);
        EXPECT_EQ(k->Label1->text(), "27");
        EXPECT_TRUE(k->isVisible());  // Esc shows its code rather than closing
        k->close();
    });
    QTest::mouseClick(form->keyboardPage->Button4, Qt::LeftButton);
    QStringList legends;
    // Closing the window did not destroy it, so its labels can still be read here.
    for (QLabel* l : frmKey->findChildren<QLabel*>()) legends << l->text();
    EXPECT_TRUE(legends.contains("1-Levý tlač."));
    EXPECT_TRUE(legends.contains("2-Pravý tlač."));
}

TEST_F(KeyboardTest, WithoutADisplayTheModeSaysSoOnceAndRunsWithoutKeys)
{
    // Kept so that the end of the test can put it back; the environment is shared by all tests in
    // the process.
    const QByteArray display = qgetenv("DISPLAY");
    qputenv("DISPLAY", ":999");
    // Reset after DISPLAY has changed, so the next start of the mode meets the display that cannot
    // be opened.
    KeyState::instance().ResetForTesting(false);
    int boxes = 0;
    QString text;
    whenModal([&](QWidget* w) {
        ++boxes;
        text = static_cast<QMessageBox*>(w)->text();
        w->close();
    });
    QTest::mouseClick(form->keyboardPage->StartKeyboard, Qt::LeftButton);
    (void)QTest::qWaitFor([&] { return boxes == 1; }, 500);
    QTest::mouseClick(form->keyboardPage->Stop2, Qt::LeftButton);
    QTest::mouseClick(form->keyboardPage->StartKeyboard, Qt::LeftButton);
    QTest::qWait(50);
    EXPECT_EQ(boxes, 1);
    EXPECT_TRUE(text.startsWith("Nelze otevřít X displej (:999)")) << text.toStdString();
    // The mode runs in spite of the message: it can be stopped, and its off timer is on.
    EXPECT_TRUE(form->keyboardPage->Stop2->isEnabled());
    EXPECT_TRUE(form.engine().Keyboard.StopKeyboardGain->Enabled());
    // The checks above are EXPECTs, so a failure still gets here and later tests have their
    // display and key state back.
    qputenv("DISPLAY", display);
    KeyState::instance().ResetForTesting(true);
}
