#include <QMessageBox>
#include <QTest>
#include <cstring>

#include "MainFormFixture.h"
#include "platform/ErrorBox.h"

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
    QTest::mouseClick(form->StartByMusic, Qt::LeftButton);
    EXPECT_TRUE(form->AudioIn1->Active());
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
        {samples({}, 10), "70000", 4464, 4464},  // the gain keeps its low 16 bits
        {samples({32767, 12}), "0", 32767, 32767},
    };
    for (const auto& c : cases) {
        enter(form->Edit6, c.gain);
        form->AudioIn1->DeliverForTesting(c.buffer);
        EXPECT_EQ(form->SoundLevel, c.level) << c.gain;
        EXPECT_EQ(form->FBVUMeter1->position(), c.meter);
    }
}

TEST_F(ModesTest, TheMusicTickComparesThePercentOfTheMeter)
{
    QTest::mouseClick(form->StartByMusic, Qt::LeftButton);
    int n = calls().size();
    form->AudioIn1->DeliverForTesting(samples({1500}, 999));
    form->MusicTimer();
    form->MusicTimer();  // every tick sends while the level holds
    form->AudioIn1->DeliverForTesting(samples({900}));
    form->MusicTimer();  // below: nothing, the LEDs stay lit
    EXPECT_EQ(sentSince(n), (QStringList{"11111111", "11111111"}));

    // Maximum 100: the value compared is the level itself.
    enter(form->Edit7, "100");
    form->Podminky->setPlainText("00000001 SND > 899;SND < 901;");
    n = calls().size();
    form->MusicTimer();
    EXPECT_EQ(sentSince(n), QStringList{"00000001"});

    // Interval 0: the meter moves on, no line is evaluated.
    enter(form->Edit8, "0");
    EXPECT_FALSE(form->Music->isCounting());
    form->AudioIn1->DeliverForTesting(samples({5000}));
    EXPECT_EQ(form->FBVUMeter1->position(), 5000);
}

TEST_F(ModesTest, AnErrorThatCameWhileAnotherBoxWasDueIsShownLater)
{
    form->Podminky->setPlainText("1 SND > x;");
    QTest::mouseClick(form->StartByMusic, Qt::LeftButton);
    ReportError("Jiná chyba");
    form->MusicTimer();  // its box cannot open now
    const QStringList boxes = boxTextsDuring([&] {
        QTest::qWait(100);
        form->MusicTimer();  // the same error, now shown
        QTest::qWait(50);
        form->MusicTimer();  // and then reported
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
        {form->Edit3, "9", [&] { return form->AudioIn1->NumBuffers(); }, 4},
        {form->Edit3, "1", [&] { return form->AudioIn1->NumBuffers(); }, 2},
        {form->Edit4, "12", [&] { return form->AudioIn1->Quantization(); }, 16},
        {form->Edit4, "-3", [&] { return form->AudioIn1->Quantization(); }, 16},
        {form->Edit4, "8", [&] { return form->AudioIn1->Quantization(); }, 8},
        {form->Edit1, "100", [&] { return form->AudioIn1->BufferSize(); }, 512},
        {form->Edit1, "2001", [&] { return form->AudioIn1->BufferSize(); }, 2001},  // 8-bit frames now
        {form->Edit4, "16", [&] { return form->AudioIn1->BufferSize(); }, 2000},
        {form->Edit7, "-5", [&] { return form->FBVUMeter1->maxValue(); }, 0},
        {form->Edit2, "22050", [&] { return form->AudioIn1->FrameRate(); }, 22050},
        {form->Edit5, "3", [&] { return form->AudioIn1->WaveDevice(); }, 3},
        {form->Edit8, "40", [&] { return int(form->Music->Interval()); }, 40},
    };
    for (const auto& c : cases) {
        enter(c.edit, c.text);
        EXPECT_EQ(c.inForce(), c.expected) << c.edit->objectName().toStdString() << " " << c.text;
    }
    // Typing without Enter changes nothing in force; a text that is no number is refused.
    form->Edit3->setText("3");
    QTest::keyClick(form->Edit3, Qt::Key_A);
    EXPECT_EQ(form->AudioIn1->NumBuffers(), 2);
    const QString text = boxTextOf([&] { enter(form->Edit3, "x"); });
    EXPECT_EQ(text, "'x' is not a valid integer value");
    EXPECT_EQ(form->AudioIn1->NumBuffers(), 2);
}

TEST_F(ModesTest, StopsEndTheRecordingOrLeaveItRunning)
{
    QTest::mouseClick(form->StartByMusic, Qt::LeftButton);
    form->MenuItem1->trigger();  // the tray's Stop leaves the recording running
    EXPECT_TRUE(form->AudioIn1->Active());
    EXPECT_FALSE(form->Music->Enabled());
    form->AudioIn1->DeliverForTesting(samples({700}));
    EXPECT_EQ(form->FBVUMeter1->position(), 700);
    QTest::mouseClick(form->StartByMusic, Qt::LeftButton);
    QTest::mouseClick(form->Stop3, Qt::LeftButton);
    EXPECT_FALSE(form->AudioIn1->Active());
    QTest::mouseClick(form->StartByMusic, Qt::LeftButton);
    QTest::mouseClick(form->SpeedButton3, Qt::LeftButton);
    EXPECT_FALSE(form->AudioIn1->Active());
    EXPECT_TRUE(form->AudioOut1->Active());  // the silent stream plays on
}

TEST_F(ModesTest, WithoutAnOutputDeviceTheMusicStartSaysSo)
{
    form->AudioOut1->StopAtOnce();
    TAudioOut::SetFakeForTesting(true, false);
    QString text, caption;
    whenModal([&](QWidget* w) {
        text = static_cast<QMessageBox*>(w)->text();
        caption = w->windowTitle();
        w->close();
    });
    QTest::mouseClick(form->StartByMusic, Qt::LeftButton);
    TAudioOut::SetFakeForTesting(true, true);
    EXPECT_EQ(text, "No audio device opened");
    EXPECT_EQ(caption, "open audio device");
    EXPECT_TRUE(form->Stop3->isEnabled());  // the mode runs all the same
    EXPECT_TRUE(form->Music->Enabled());
}

TEST_F(ModesTest, TheCpuTickShowsAndEvaluatesTheLoad)
{
    QTest::mouseClick(form->StartCPU, Qt::LeftButton);
    const int n = calls().size();
    QTest::qWait(100);
    EXPECT_EQ(calls().size(), n);  // nothing for the first 500 ms
    form->CPURAMTmrTimer();
    EXPECT_EQ(form->Label7->text(), QString::number(form->CpuLoad) + "%");
    EXPECT_EQ(form->Label9->text(), QString::number(form->RamLoad) + "%");
    EXPECT_EQ(form->CPUProg->position(), form->CpuLoad);
    EXPECT_EQ(form->RAMProg->position(), form->RamLoad);
    EXPECT_GT(form->RamLoad, 0);
    // The default lines send one state for any load but the seven edges.
    const QStringList sent = sentSince(n);
    const int edges[] = {12, 24, 36, 48, 60, 72, 94};
    EXPECT_EQ(sent.size(), std::count(std::begin(edges), std::end(edges), form->CpuLoad) ? 0 : 1);

    // A RAM line with the rewritten memo.
    form->Podminky2->setPlainText("10101010 CPU >= 0;\n01010101 cpu > 200;");
    QTest::mouseClick(form->SpeedButton10, Qt::LeftButton);
    EXPECT_EQ(form->Podminky2->toPlainText(), "10101010 RAM >= 0;\n01010101 RAM > 200;");
    QTest::mouseClick(form->SpeedButton11, Qt::LeftButton);
    EXPECT_EQ(form->Podminky2->toPlainText(), "10101010 CPU >= 0;\n01010101 CPU > 200;");
    const int m = calls().size();
    form->CPURAMTmrTimer();
    EXPECT_EQ(sentSince(m), QStringList{"10101010"});
}
