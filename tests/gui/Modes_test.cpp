#include <QMessageBox>
#include <QComboBox>
#include <QTest>
#include <cmath>
#include <cstring>

#include "MainFormFixture.h"
#include "ui/FrmAddItm.h"
#include "ui/widgets/ErrorBox.h"

namespace {

class ModesTest : public MainFormTest {
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        start({"a.xdll"});
    }
    QStringList sentSince(int n)
    {
        QStringList out;
        for (const QString& c : calls().mid(n)) out << c.section(' ', 2);
        return out;
    }
    static QByteArray samples(std::initializer_list<std::int16_t> values, int zeros = 0)
    {
        QByteArray b;
        for (std::int16_t v : values) b.append(reinterpret_cast<const char*>(&v), 2);
        b.append(QByteArray(zeros * 2, '\0'));
        return b;
    }
    void enter(QLineEdit* edit, const char* text)
    {
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
};

}  // namespace

TEST_F(ModesTest, TheLevelIsThePositivePeakPlusTheGain)
{
    QTest::mouseClick(form->musicPage->StartByMusic, Qt::LeftButton);
    EXPECT_TRUE(form.engine().Music.AudioIn1->Active());
    const struct {
        QByteArray buffer;
        const char* gain;
        int level;
        int meter;
    } cases[] = {
        {samples({}, 1000), "0", 0, 0},
        {samples({-5, -20000, -1}, 997), "0", 0, 0},
        {samples({1500}, 999), "0", 1500, 1500},
        {samples({300, -30000}), "-500", -200, -200},
        {samples({}, 1000), "70000", 4464, 4464},  // the gain keeps its low 16 bits
        {samples({32767, 12}), "0", 32767, 32767},
    };
    for (const auto& c : cases) {
        enter(form->musicPage->Edit6, c.gain);
        form.engine().Music.AudioIn1->DeliverForTesting(c.buffer);
        EXPECT_EQ(form.engine().Music.SoundLevel, c.level) << c.gain;
        EXPECT_EQ(form->musicPage->FBVUMeter1->position(), c.meter);
    }
}

TEST_F(ModesTest, TheMusicTickComparesThePercentOfTheMeter)
{
    QTest::mouseClick(form->musicPage->StartByMusic, Qt::LeftButton);
    int n = calls().size();
    form.engine().Music.AudioIn1->DeliverForTesting(samples({1500}, 999));  // at once: the LEDs change
    form.engine().Music.MusicTimer();
    form.engine().Music.MusicTimer();  // every tick sends while the level holds
    form.engine().Music.AudioIn1->DeliverForTesting(samples({900}, 999));
    form.engine().Music.MusicTimer();  // below: nothing, the LEDs stay lit
    EXPECT_EQ(sentSince(n), (QStringList{"11111111", "11111111", "11111111"}));

    // Maximum 100: the value compared is the level itself.
    enter(form->musicPage->Edit7, "100");
    form->musicPage->Podminky->setPlainText("00000001 SND > 899;SND < 901;");
    n = calls().size();
    form.engine().Music.MusicTimer();
    EXPECT_EQ(sentSince(n), QStringList{"00000001"});

    // Interval 0: the meter moves on, no line is evaluated.
    enter(form->musicPage->Edit8, "0");
    EXPECT_FALSE(form.engine().Music.Music->isCounting());
    form.engine().Music.AudioIn1->DeliverForTesting(samples({5000}));
    EXPECT_EQ(form->musicPage->FBVUMeter1->position(), 5000);
}

TEST_F(ModesTest, AnErrorThatCameWhileAnotherBoxWasDueIsShownLater)
{
    form->musicPage->Podminky->setPlainText("1 SND > x;");
    QTest::mouseClick(form->musicPage->StartByMusic, Qt::LeftButton);
    ReportError("Jiná chyba");
    form.engine().Music.MusicTimer();  // its box cannot open now
    const QStringList boxes = boxTextsDuring([&] {
        QTest::qWait(100);
        form.engine().Music.MusicTimer();  // the same error, now shown
        QTest::qWait(50);
        form.engine().Music.MusicTimer();  // and then reported
    });
    EXPECT_EQ(boxes, (QStringList{QString::fromUtf8("Jiná chyba"), "'x' is not a valid floating point value"}));
}

TEST_F(ModesTest, SettingsEditsApplyTheirLimitsOnEnter)
{
    const struct {
        QLineEdit* edit;
        const char* text;
        std::function<int()> inForce;
        int expected;
    } cases[] = {
        {form->musicPage->Edit3, "9", [&] { return form.engine().Music.AudioIn1->NumBuffers(); }, 4},
        {form->musicPage->Edit3, "1", [&] { return form.engine().Music.AudioIn1->NumBuffers(); }, 2},
        {form->musicPage->Edit4, "12", [&] { return form.engine().Music.AudioIn1->Quantization(); }, 16},
        {form->musicPage->Edit4, "-3", [&] { return form.engine().Music.AudioIn1->Quantization(); }, 16},
        {form->musicPage->Edit4, "8", [&] { return form.engine().Music.AudioIn1->Quantization(); }, 8},
        {form->musicPage->Edit1, "100", [&] { return form.engine().Music.AudioIn1->BufferSize(); }, 512},
        {form->musicPage->Edit1, "2001", [&] { return form.engine().Music.AudioIn1->BufferSize(); }, 2001},  // 8-bit frames now
        {form->musicPage->Edit4, "16", [&] { return form.engine().Music.AudioIn1->BufferSize(); }, 2000},
        {form->musicPage->Edit7, "-5", [&] { return form->musicPage->FBVUMeter1->maxValue(); }, 0},
        {form->musicPage->Edit2, "22050", [&] { return form.engine().Music.AudioIn1->FrameRate(); }, 22050},
        {form->musicPage->Edit5, "3", [&] { return form.engine().Music.AudioIn1->WaveDevice(); }, 3},
        {form->musicPage->Edit8, "40", [&] { return int(form.engine().Music.Music->Interval()); }, 40},
    };
    for (const auto& c : cases) {
        enter(c.edit, c.text);
        EXPECT_EQ(c.inForce(), c.expected) << c.edit->objectName().toStdString() << " " << c.text;
    }
    // Typing without Enter changes nothing in force; a text that is no number is refused.
    form->musicPage->Edit3->setText("3");
    QTest::keyClick(form->musicPage->Edit3, Qt::Key_A);
    EXPECT_EQ(form.engine().Music.AudioIn1->NumBuffers(), 2);
    const QString text = boxTextOf([&] { enter(form->musicPage->Edit3, "x"); });
    EXPECT_EQ(text, "'x' is not a valid integer value");
    EXPECT_EQ(form.engine().Music.AudioIn1->NumBuffers(), 2);
}

TEST_F(ModesTest, StopsEndTheRecordingOrLeaveItRunning)
{
    QTest::mouseClick(form->musicPage->StartByMusic, Qt::LeftButton);
    form->MenuItem1->trigger();  // the tray's Stop leaves the recording running
    EXPECT_TRUE(form.engine().Music.AudioIn1->Active());
    EXPECT_FALSE(form.engine().Music.Music->Enabled());
    form.engine().Music.AudioIn1->DeliverForTesting(samples({700}));
    EXPECT_EQ(form->musicPage->FBVUMeter1->position(), 700);
    QTest::mouseClick(form->musicPage->StartByMusic, Qt::LeftButton);
    QTest::mouseClick(form->musicPage->Stop3, Qt::LeftButton);
    EXPECT_FALSE(form.engine().Music.AudioIn1->Active());
    QTest::mouseClick(form->musicPage->StartByMusic, Qt::LeftButton);
    QTest::mouseClick(form->SpeedButton3, Qt::LeftButton);
    EXPECT_FALSE(form.engine().Music.AudioIn1->Active());
    EXPECT_TRUE(form.engine().Music.AudioOut1->Active());  // the silent stream plays on
}

TEST_F(ModesTest, WithoutAnOutputDeviceTheMusicStartSaysSo)
{
    form.engine().Music.AudioOut1->StopAtOnce();
    TAudioOut::SetFakeForTesting(true, false);
    QString text, caption;
    whenModal([&](QWidget* w) {
        text = static_cast<QMessageBox*>(w)->text();
        caption = w->windowTitle();
        w->close();
    });
    QTest::mouseClick(form->musicPage->StartByMusic, Qt::LeftButton);
    TAudioOut::SetFakeForTesting(true, true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !text.isEmpty(); }, 3000));
    EXPECT_EQ(text, "No audio device opened");
    EXPECT_EQ(caption, "open audio device");
    EXPECT_TRUE(form->musicPage->Stop3->isEnabled());  // the mode runs all the same
    EXPECT_TRUE(form.engine().Music.Music->Enabled());
}

TEST_F(ModesTest, TheCpuTickShowsAndEvaluatesTheLoad)
{
    QTest::mouseClick(form->cpuRamPage->StartCPU, Qt::LeftButton);
    const int n = calls().size();
    QTest::qWait(100);
    EXPECT_EQ(calls().size(), n);  // nothing for the first 500 ms
    form.engine().CpuRam.CPURAMTmrTimer();
    EXPECT_EQ(form->cpuRamPage->Label7->text(), QString::number(form.engine().CpuRam.CpuLoad) + "%");
    EXPECT_EQ(form->cpuRamPage->Label9->text(), QString::number(form.engine().CpuRam.RamLoad) + "%");
    EXPECT_EQ(form->cpuRamPage->CPUProg->position(), form.engine().CpuRam.CpuLoad);
    EXPECT_EQ(form->cpuRamPage->RAMProg->position(), form.engine().CpuRam.RamLoad);
    EXPECT_GT(form.engine().CpuRam.RamLoad, 0);
    // The default lines send one state for any load but the seven edges.
    const QStringList sent = sentSince(n);
    const int edges[] = {12, 24, 36, 48, 60, 72, 94};
    EXPECT_EQ(sent.size(), std::count(std::begin(edges), std::end(edges), form.engine().CpuRam.CpuLoad) ? 0 : 1);

    // A RAM line with the rewritten memo.
    form->cpuRamPage->Podminky2->setPlainText("10101010 CPU >= 0;\n01010101 cpu > 200;");
    QTest::mouseClick(form->cpuRamPage->SpeedButton10, Qt::LeftButton);
    EXPECT_EQ(form->cpuRamPage->Podminky2->toPlainText(), "10101010 RAM >= 0;\n01010101 RAM > 200;");
    QTest::mouseClick(form->cpuRamPage->SpeedButton11, Qt::LeftButton);
    EXPECT_EQ(form->cpuRamPage->Podminky2->toPlainText(), "10101010 CPU >= 0;\n01010101 CPU > 200;");
    const int m = calls().size();
    form.engine().CpuRam.CPURAMTmrTimer();
    EXPECT_EQ(sentSince(m), QStringList{"10101010"});
}

TEST_F(ModesTest, ThePageShowsTheBandsAndTheDevicesAndKeepsTheAutomaticGain)
{
    QTest::mouseClick(form->musicPage->StartByMusic, Qt::LeftButton);
    // 80 Hz at full scale: the bass bar full, the treble bar empty.
    QByteArray tone;
    for (int i = 0; i < 4000; ++i) {
        const auto s = std::int16_t(32000 * std::sin(2 * M_PI * 80 * i / 44100.0));
        tone.append(reinterpret_cast<const char*>(&s), 2);
    }
    for (int i = 0; i < 4; ++i) form.engine().Music.AudioIn1->DeliverForTesting(tone.mid(i * 2000, 2000));
    QTest::qWait(40);  // the bars are drawn at most once a frame
    EXPECT_GT(form->musicPage->BassBar->position(), 80);
    EXPECT_LT(form->musicPage->TrebleBar->position(), 3);
    EXPECT_TRUE(form->musicPage->DeviceList->text().contains(QString::fromUtf8("-1 výchozí vstup, -2 co hraje počítač")));

    form->musicPage->CheckBoxAgc->setChecked(true);
    EXPECT_TRUE(form.engine().Music.Analysis.Agc);
    whenModal([](QWidget* w) { w->close(); });
    form->close();
    QFile f(dir.path() + "/Settings.ini");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray saved = f.readAll();
    EXPECT_TRUE(saved.contains("Timer=25\r\n[Analysis]\r\nAgc=1\r\n[Keys]\r\nDevices=/dev/input\r\nLayout=\r\n"
                              "[Colour]\r\nBrightness=100\r\nGamma=2.2\r\n[Web]\r\nEnabled=1\r\nPort=8460\r\nLan=0\r\n[>Sestava<]"))
        << saved.toStdString();
}

// A condition memo: "Vložit efekt…" makes an effect in the add-row dialog, which may follow
// the mode's values, and puts it in place of the line's state; an effect half typed is said
// on the memo, with no box, and the lines in force stay until it can be read.
TEST_F(ModesTest, TheMemoTakesAnEffectFromTheDialogAndSaysAHalfTypedOneOnItself)
{
    QPlainTextEdit* memo = form->musicPage->Podminky;
    memo->setPlainText("11110000 BAS > 50;");
    QAction* insert = memo->findChild<QAction*>("InsertEffect");
    ASSERT_NE(insert, nullptr);
    whenModal([](QWidget* w) {
        auto* dialog = qobject_cast<TAddItm*>(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_FALSE(dialog->RadioButton2->isEnabled());
        dialog->EffectName->setCurrentText("meter");
        // In a line, a number may follow a value of its mode, picked from those it has.
        auto* follow = dialog->EffectControls->findChild<QComboBox*>("Follow_value");
        ASSERT_NE(follow, nullptr);
        EXPECT_EQ(follow->findText("CPU"), -1);
        follow->setCurrentText("BAS");
        EXPECT_EQ(dialog->EffectParams->text(), "value=BAS");
        dialog->EffectParams->setText("value=CPU");  // typed: not a value of the music mode
        const QString said = boxTextOf([&] { QTest::mouseClick(dialog->Button1, Qt::LeftButton); });
        EXPECT_TRUE(said.contains("CPU")) << said.toStdString();
        dialog->EffectParams->setText("value=BAS,colors=G.Y.R");
        QTest::mouseClick(dialog->Button1, Qt::LeftButton);
    });
    insert->trigger();
    EXPECT_EQ(memo->toPlainText(), "E=meter,value=BAS,colors=G.Y.R BAS > 50;");
    EXPECT_EQ(form.engine().Music.Lines(), QStringList{"E=meter,value=BAS,colors=G.Y.R BAS > 50;"});
    // The dialog makes rows again afterwards.
    EXPECT_TRUE(AddItm->RadioButton2->isEnabled());
    // Typed by hand: no box on the way, the frame and tip say why, the lines stay.
    memo->setPlainText("E=chase,speed=200 BAS > 1;");
    QTextCursor c = memo->textCursor();
    c.setPosition(int(QString("E=chase,speed=200").size()));
    memo->setTextCursor(c);
    const QStringList boxes = boxTextsDuring([&] { QTest::keyClicks(memo, "x"); });
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
    EXPECT_TRUE(memo->toolTip().contains("speed")) << memo->toolTip().toStdString();
    EXPECT_EQ(form.engine().Music.Lines(), QStringList{"E=chase,speed=200 BAS > 1;"});
    QTest::keyClick(memo, Qt::Key_Backspace);
    EXPECT_TRUE(memo->toolTip().isEmpty());
    EXPECT_EQ(form.engine().Music.Lines(), QStringList{"E=chase,speed=200 BAS > 1;"});
}
