#include "MusicPage.h"

#include <QEvent>

#include <cmath>

#include "engine/modes/ModeTable.h"
#include "engine/settings/TextLines.h"
#include "platform/Errors.h"
#include "ui/FormParts.h"
#include "ui/ModePages.h"

namespace blinkora {

namespace {
const bool registered = RegisterModePage(Mode::Music, [](QWidget* sheet, CommandLayer& commands) -> ModePage* { return new MusicPage(sheet, commands); });
}  // namespace

MusicPage::MusicPage(QWidget* page, CommandLayer& commands)
    : ModePage(page, Mode::Music), commands_(commands), engine_(commands.View()), page_(page)
{
    const MusicMode& mode = engine_.Music;
    label(page, tr("Podmínky:"), 8, 6);
    Podminky = linesMemo(page, "Podminky", false, {8, 22, 250, 160}, commands_, mode);
    FBVUMeter1 = place(new TQProgressBar(page), "FBVUMeter1", 8, 196, 169, 16);
    FBVUMeter1->setMaxValue(mode.MaxValue());
    connect(&commands_, &CommandLayer::soundLevelChanged, FBVUMeter1, [this, &mode] {
        FBVUMeter1->setMaxValue(mode.MaxValue());
        FBVUMeter1->setPosition(mode.SoundLevel);
    });
    Label22 = place(new QLabel("0", page), "Label22", 8, 214, 40, 14);
    setTextColor(Label22, QColor(0, 128, 0));
    Label23 = place(new QLabel(tr("Max. hodnota"), page), "Label23", 77, 214, 100, 14);
    Label23->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setTextColor(Label23, Qt::red);
    StartByMusic = speedButton(page, "StartByMusic", tr("Start"), 8, 244, 84, 26, tr("Spustit hudbu"));
    Stop3 = speedButton(page, "Stop3", tr("Stop"), 98, 244, 84, 26, tr("Zastavit hudbu"));
    connect(StartByMusic, &QToolButton::clicked, this, guard([this] { StartByMusicClick(); }));
    connect(Stop3, &QToolButton::clicked, this, guard([this] { Stop3Click(); }));

    struct Row {
        QLineEdit** edit;
        const char* name;
        const char* label;
        MusicSetting setting;
        const char* unit;
    };
    const Row rows[] = {{&Edit8, "Edit8", QT_TR_NOOP("Music timer:"), MusicSetting::Timer, "ms"},
                        {&Edit7, "Edit7", QT_TR_NOOP("Max hodnota:"), MusicSetting::Max, ""},
                        {&Edit1, "Edit1", QT_TR_NOOP("Velikost zásobníku:"), MusicSetting::BufSize, "B"},
                        {&Edit2, "Edit2", QT_TR_NOOP("Obnovovací kmitočet:"), MusicSetting::FrameRate, "Hz"},
                        {&Edit3, "Edit3", QT_TR_NOOP("Počet zásobníků:"), MusicSetting::BufCnt, ""},
                        {&Edit4, "Edit4", QT_TR_NOOP("Bitová délka:"), MusicSetting::Bits, QT_TR_NOOP("bits")},
                        {&Edit5, "Edit5", QT_TR_NOOP("Wave zařízení:"), MusicSetting::WaveDevice, ""},
                        {&Edit6, "Edit6", QT_TR_NOOP("Přírustek:"), MusicSetting::Gain, ""},
                        {&Edit9, "Edit9", QT_TR_NOOP("Zpoždění:"), MusicSetting::Delay, "ms"}};
    // Nine rows in the height the page has for them.
    int y = 22;
    for (const auto& row : rows) {
        label(page, tr(row.label), 270, y + 2, 122);
        QLineEdit* e = edit(page, row.name, "", 394, y, 64);
        *row.edit = e;
        e->setText(mode.SettingText(row.setting));
        const MusicSetting s = row.setting;
        connect(e, &QLineEdit::textChanged, this, [this, s](const QString& t) { commands_.SetMusicText(s, t); });
        OnEnterReleased(e, whileOpen(commands_, [this, e] { MusicEditKeyUp(e); }));
        if (*row.unit) label(page, tr(row.unit), 462, y + 2, 34);
        y += 25;
    }
    connect(&commands_, &CommandLayer::musicSettingsLoaded, this, [this] { showValues(); });

    // The analysis beside the meter, drawn at most once a frame.
    struct Bar {
        TQProgressBar** bar;
        const char* name;
        const char* hint;
        int y;
    };
    for (const Bar& b : {Bar{&BassBar, "BassBar", QT_TR_NOOP("Basy (BAS)"), 186}, Bar{&MiddleBar, "MiddleBar", QT_TR_NOOP("Středy (STR)"), 198},
                         Bar{&TrebleBar, "TrebleBar", QT_TR_NOOP("Výšky (VYS)"), 210}}) {
        *b.bar = place(new TQProgressBar(page), b.name, 184, b.y, 52, 10);
        (*b.bar)->setMaxValue(100);
        (*b.bar)->setToolTip(tr(b.hint));
    }
    BeatLamp = place(new QFrame(page), "BeatLamp", 242, 186, 14, 14);
    BeatLamp->setFrameStyle(QFrame::Box | QFrame::Plain);
    BeatLamp->setAutoFillBackground(true);
    BeatLamp->setToolTip(tr("Rytmus (TEP)"));
    TempoLabel = place(new QLabel("0 BPM", page), "TempoLabel", 184, 224, 74, 14);
    TempoLabel->setToolTip(tr("Tempo (BPM)"));
    setTextColor(TempoLabel, QColor(0, 128, 0));
    beatOff_.setSingleShot(true);
    beatOff_.setInterval(100);
    connect(&beatOff_, &QTimer::timeout, this, [this] { showAnalysis(); });
    frame_.setSingleShot(true);
    frame_.setInterval(FrameUpdate::kFrameMs);
    connect(&frame_, &QTimer::timeout, this, [this] {
        if (!framePending_) return;
        framePending_ = false;
        showAnalysis();
        frame_.start();
    });
    connect(&commands_, &CommandLayer::soundLevelChanged, this, [this] {
        // The lamp lights for a tenth of a second on every beat.
        if (engine_.Music.Analysis.Beat() && !beatOff_.isActive()) beatOff_.start();
        if (frame_.isActive()) {
            framePending_ = true;
            return;
        }
        showAnalysis();
        frame_.start();
    });
    CheckBoxAgc = place(new QCheckBox(tr("Automatické zesílení"), page), "CheckBoxAgc", 270, 246, 226, 18);
    CheckBoxAgc->setToolTip(tr("Úrovně BAS, STR a VYS podle hlasitosti posledních sekund"));
    connect(CheckBoxAgc, &QCheckBox::toggled, this, whileOpen(commands_, [this](bool on) { commands_.SetAgc(on); }));
    DeviceList = place(new QLabel(page), "DeviceList", 8, 270 - 2, 490, 14);
    page->installEventFilter(this);
}

bool MusicPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == page_ && event->type() == QEvent::Show) ShowDevices();
    return ModePage::eventFilter(watched, event);
}

void MusicPage::showAnalysis()
{
    const SoundValues& v = commands_.SoundValuesNow();
    BassBar->setPosition(int(v.bass));
    MiddleBar->setPosition(int(v.middle));
    TrebleBar->setPosition(int(v.treble));
    QPalette lamp = BeatLamp->palette();
    lamp.setColor(QPalette::Window, beatOff_.isActive() ? QColor(Qt::red) : QColor(64, 0, 0));
    BeatLamp->setPalette(lamp);
    TempoLabel->setText(QString::number(std::lround(v.bpm)) + " BPM");
}

void MusicPage::ShowDevices()
{
    // Edit5 takes these numbers.
    const QStringList devices = QStringList{tr("-1 výchozí vstup"), tr("-2 co hraje počítač")} + commands_.SoundDevices();
    DeviceList->setText(tr("Wave zařízení: ") + devices.join(", "));
    DeviceList->setToolTip(devices.join('\n'));
}

QLineEdit* MusicPage::editOf(MusicSetting s) const
{
    QLineEdit* const edits[] = {Edit8, Edit7, Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit9};
    return edits[int(s)];
}

void MusicPage::showValues()
{
    CheckBoxAgc->setChecked(engine_.Music.Analysis.Agc);
    for (int s = 0; s < kMusicSettings; ++s) editOf(MusicSetting(s))->setText(engine_.Music.SettingText(MusicSetting(s)));
}

void MusicPage::MusicEditKeyUp(QLineEdit* edit)
{
    for (int s = 0; s < kMusicSettings; ++s)
        if (editOf(MusicSetting(s)) == edit) commands_.ApplyMusic(MusicSetting(s));
}

// A start without a sound server says so in its box (OpenAudioOutput); a recording device
// that does not open is not reported in the window.
void MusicPage::StartByMusicClick()
{
    ShowDevices();
    (void)commands_.Start(StartName(mode()));
}

void MusicPage::Stop3Click()
{
    commands_.Stop();
    commands_.StopSound();
}

void MusicPage::SetModeButtons(Mode running, bool atStart)
{
    StartByMusic->setEnabled(running == Mode::None);
    // The music stop is enabled at program start, unlike the others, until the first StopAll.
    Stop3->setEnabled(running == Mode::Music || atStart);
}

}  // namespace blinkora
