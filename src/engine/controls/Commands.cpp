#include "engine/controls/Commands.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "engine/modes/ConditionMode.h"
#include "engine/modes/ConditionRules.h"
#include "engine/output/LedState.h"
#include "engine/modes/Sequence.h"
#include "engine/Engine.h"
#include "engine/modes/ModeTable.h"
#include "engine/output/PluginCrash.h"
#include "engine/settings/SchemeFile.h"
#include "engine/settings/SettingsFile.h"
#include "platform/AppPaths.h"
#include "platform/ProfileFile.h"
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace blinkora {

CommandLayer::CommandLayer(Engine& engine) : engine_(engine)
{
    frame_.setInterval(16);
    frame_.setSingleShot(true);
    connect(&frame_, &QTimer::timeout, this, [this] {
        if (!framePending_ || !looked()) return;
        framePending_ = false;
        emit stateShown();
        frame_.start();
    });
    connect(&engine_.Output, &LedOutput::stateSent, this, [this] {
        emit stateSent();
        if (!looked()) return;
        if (frame_.isActive()) {
            framePending_ = true;
            return;
        }
        emit stateShown();
        frame_.start();
    });
    // Told once for each change of the name a way in sees (a mode stopped for another
    // may pass through none, or come back to the same name).
    connect(&engine_.Modes, &ModeSwitch::modeChanged, this, &CommandLayer::modeSet);
    connect(&engine_.Modes, &ModeSwitch::errorMet, this, &CommandLayer::modeError);
    connect(&engine_.Modes, &ModeSwitch::modeChanged, this, [this] {
        const QString name = ModeName();
        if (name == lastMode_) return;
        lastMode_ = name;
        emit modeChanged(name);
    });
    connect(&engine_.Sequence, &SequencePlayer::rowsLoaded, this, &CommandLayer::rowsChanged);
    connect(&engine_.Output, &LedOutput::backgroundChanged, this, &CommandLayer::backgroundChanged);
    connect(&engine_.Output, &LedOutput::paletteChanged, this, &CommandLayer::paletteChanged);
    connect(this, &CommandLayer::paletteChanged, this, &CommandLayer::optionsChanged);
    connect(&engine_, &Engine::webChanged, this, &CommandLayer::webChanged);
    connect(&engine_, &Engine::mqttChanged, this, &CommandLayer::mqttChanged);
    connect(&engine_, &Engine::webTokenRenewed, this, &CommandLayer::webTokenRenewed);
    // Marked before it is told, so that whoever hears it reads that a key came.
    connect(&engine_.Keyboard, &KeyboardMode::keySeen, this, [this] { lastKeyAt_.start(); });
    connect(&engine_.Keyboard, &KeyboardMode::keySeen, this, &CommandLayer::keySeen);
    connect(&engine_.Keyboard, &KeyboardMode::sourceOpened, this, &CommandLayer::keySourceOpened);
    connect(&engine_.Music, &MusicMode::levelChanged, this, &CommandLayer::soundLevelChanged);
    connect(&engine_.Music, &MusicMode::settingsLoaded, this, &CommandLayer::musicSettingsLoaded);
    connect(&engine_.CpuRam, &CpuRamMode::measured, this, &CommandLayer::loadMeasured);
    for (const ModeRow& row : ModeTable())
        if (auto* lines = qobject_cast<ConditionMode*>(&row.runner(engine_)))
            connect(lines, &ConditionMode::linesLoaded, this, [this, mode = row.mode] { emit linesChanged(mode); });
    // Whatever may change a control's value has it compared, once, when the turn is over.
    controlsCheck_.setSingleShot(true);
    controlsCheck_.setInterval(0);
    connect(&controlsCheck_, &QTimer::timeout, this, &CommandLayer::checkControls);
    for (auto signal : {&CommandLayer::outputSettingsChanged, &CommandLayer::musicSettingsChanged, &CommandLayer::musicSettingsLoaded,
                        &CommandLayer::optionsChanged, &CommandLayer::webChanged})
        connect(this, signal, &controlsCheck_, qOverload<>(&QTimer::start));
    connect(this, &CommandLayer::modeChanged, &controlsCheck_, qOverload<>(&QTimer::start));
}

void CommandLayer::checkControls()
{
    const std::vector<CommandRow>& rows = CommandTable();
    const bool first = controlValues_.empty();  // the values to compare with, from the start
    bool changed = false;
    controlValues_.resize(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i].control.read) continue;
        QJsonValue now = rows[i].control.read(engine_);
        if (!first && now == controlValues_[i]) continue;
        controlValues_[i] = std::move(now);
        if (!first) {
            emit controlChanged(rows[i].name);
            changed = true;
        }
    }
    if (changed) emit controlsChanged();
}

namespace {

// An effect row (or a line's effect) that no effect of the table draws is refused where it
// is made, with its reason; lines of a mode may follow the rule values of that mode.
void checkEffects(const QStringList& lines, std::optional<Mode> linesOf)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const std::string text = lines[i].toStdString();
        std::string_view state = text;
        if (linesOf) state = state.substr(0, state.find(' '));
        if (!IsEffectRow(state)) continue;
        QString why;
        if (!ParseEffect(state, &why, linesOf ? RuleValuesOf(*linesOf) : std::array<bool, kRuleValues>{}))
            throw CommandError(CommandError::Kind::BadArgument, QCoreApplication::translate("Commands", "Řádek %1: %2").arg(i + 1).arg(why));
    }
}

// A row or line the modes would refuse when they run it is refused where it is made, with
// the text the mode would show: an interval that is no number, a condition that cannot be
// read (a value that is no number, an operator or a quantity the mode does not know). Each
// line is tried on values of zero; what only other values reach is told when it runs (on
// the window and on the web page's live stream).
}  // namespace

void CommandLayer::CheckRunnable(const QStringList& lines, std::optional<Mode> linesOf)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const std::string text = lines[i].toStdString();
        try {
            // The light show's rows, or the lines of the mode: each mode's row checks its own.
            if (const ModeRow* row = ModeRowOf(linesOf ? *linesOf : Mode::Custom)) row->checkLine(text);
        } catch (const AppError& e) {
            throw CommandError(CommandError::Kind::BadArgument,
                               QCoreApplication::translate("Commands", "Řádek %1: %2").arg(i + 1).arg(QString::fromUtf8(e.what())));
        }
    }
}

// Rows and lines are kept in Settings.ini one to a line, between block markers.
void CommandLayer::checkLines(const QStringList& lines, qsizetype most)
{
    if (lines.size() > most)
        throw CommandError(CommandError::Kind::BadArgument,
                           QCoreApplication::translate("Commands", "Seznam má %1 řádků; nejvýš jich smí mít %2.").arg(lines.size()).arg(most));
    try {
        CheckListLines(lines);
    } catch (const AppError& e) {
        throw CommandError(CommandError::Kind::BadArgument, QString::fromUtf8(e.what()));
    }
}

CommandOutcome CommandOutcome::withoutProblem() const
{
    if (!done || problem.isEmpty()) return *this;
    return {false, CommandError::Kind::Failed, problem, {}};
}


void CommandLayer::WantFrames(std::function<bool()> looking) { lookers_.push_back(std::move(looking)); }

bool CommandLayer::looked() const
{
    return std::any_of(lookers_.begin(), lookers_.end(), [](const std::function<bool()>& f) { return f(); });
}


CommandOutcome CommandLayer::Run(const std::function<void()>& call)
{
    try {
        call();
    } catch (const CommandError& e) {
        return {false, e.kind(), QString::fromUtf8(e.what()), {}};
    } catch (const AppError& e) {
        return {false, CommandError::Kind::Failed, QString::fromUtf8(e.what()), {}};
    }
    return {};
}

void CommandLayer::fadeChange(int ownMs)
{
    if (fadeHeld_) return;
    // Any other change ends a nightlight, and the look is no longer a preset's.
    nightlight_.stop();
    presetInForce_.clear();
    const int ms = ownMs > 0 ? ownMs : transitionFor_.value_or(engine_.Output.TransitionMs);
    engine_.Output.BeginTransition(ms, ms > 0 ? engine_.Show.LookNow() : LedOutput::LookDrawer{});
}

void CommandLayer::WithTransition(int ms, const std::function<void()>& f)
{
    const std::optional<int> before = std::exchange(transitionFor_, ms);
    try {
        f();
    } catch (...) {
        transitionFor_ = before;
        throw;
    }
    transitionFor_ = before;
}

bool CommandLayer::Ending() const { return engine_.ShuttingDown; }

void CommandLayer::refuseWhileEnding() const
{
    if (engine_.ShuttingDown)
        throw CommandError(CommandError::Kind::Failed, QCoreApplication::translate("Commands", kEnding));
}

QString CommandLayer::Start(const QString& name)
{
    refuseWhileEnding();
    const ModeStart* start = nullptr;
    if (!ModeRowOfName(name, &start))
        throw CommandError(CommandError::Kind::BadArgument,
                           QCoreApplication::translate("Commands", "Neznámý režim „%1“; režimy jsou %2").arg(name, ModeNames()));
    fadeChange();
    const Started started = start->start(engine_);
    if (!started.running) throw CommandError(CommandError::Kind::Failed, started.problem);
    return started.problem;
}

void CommandLayer::Stop()
{
    refuseWhileEnding();
    fadeChange();
    engine_.Show.Stop();
    engine_.Modes.StopAll();
}

void CommandLayer::SendFormat(std::string_view state)
{
    refuseWhileEnding();
    // A plug-in gets the state as a C string: a NUL would end it there.
    if (state.find('\0') != std::string_view::npos)
        throw CommandError(CommandError::Kind::BadArgument, QCoreApplication::translate("Commands", "Stav obsahuje znak NUL; ten žádnou diodu nepopisuje."));
    // A preset's name stands where a state may: its look is recalled, with the row's fade.
    if (IsPresetRow(state)) {
        QString why;
        const auto row = ParsePresetRow(state, &why);
        if (!row) throw CommandError(CommandError::Kind::BadArgument, why);
        if (row->fade > 0) return WithTransition(row->fade, [&] { RecallPreset(row->name); });
        return RecallPreset(row->name);
    }
    // An effect plays on its own clock in place of the running mode (the two would take
    // turns on the strip); it follows no rule value, since no mode's values are there.
    if (IsEffectRow(state)) {
        QString why;
        const auto effect = ParseEffect(state, &why);
        if (!effect) throw CommandError(CommandError::Kind::BadArgument, why);
        fadeChange(int(effect->number(EffectParam::Fade, {})));
        if (engine_.Modes.current() != Mode::None) engine_.Modes.StopAll();
        engine_.Show.Play(*effect);
        lastEffectRow_ = state;
        return;
    }
    fadeChange();
    engine_.Show.Stop();
    try {
        engine_.Output.SendFormat(state);
    } catch (const AppError& e) {
        throw CommandError(CommandError::Kind::BadArgument, QString::fromUtf8(e.what()));
    }
}

bool CommandLayer::Frame::Lit() const
{
    return std::any_of(rgb.begin(), rgb.end(), [](std::uint8_t c) { return c != 0; });
}

CommandLayer::Frame CommandLayer::FrameNow() const
{
    Frame f;
    engine_.Output.FrameOfNow(engine_.Output.LedCount(), f.lit, f.rgb);
    return f;
}

void CommandLayer::ShowFrame(const Frame& frame)
{
    refuseWhileEnding();
    fadeChange();
    engine_.Output.SendFrame(frame.lit, frame.rgb);
}

void CommandLayer::Open(const QString& path, bool checked)
{
    refuseWhileEnding();
    // From outside, the file's rows or lines are checked as those sent: refused, whole,
    // before anything of it is put in force.
    if (const ModeRow* row = checked ? ModeRowOfScheme(path) : nullptr) {
        QStringList list;
        try {
            list = ReadSchemeFile(path);
        } catch (const AppError& e) {
            throw CommandError(CommandError::Kind::Failed, QString::fromUtf8(e.what()));
        }
        checkLines(list, row->mode == Mode::Custom ? kMostRows : kMostLines);
        const std::optional<Mode> linesOf = row->mode == Mode::Custom ? std::nullopt : std::optional<Mode>(row->mode);
        checkEffects(list, linesOf);
        checkPresetRows(list, linesOf);
        CheckRunnable(list, linesOf);
    }
    // A name of no scheme kind is a bad argument (the engine's text says why); a file that
    // cannot be read, a failure.
    if (!ModeRowOfScheme(path)) {
        try {
            engine_.OpenSchemeFile(path);
        } catch (const AppError& e) {
            throw CommandError(CommandError::Kind::BadArgument, QString::fromUtf8(e.what()));
        }
    }
    engine_.OpenSchemeFile(path);
}

CommandLayer::LiveValues CommandLayer::Live()
{
    using R = RuleValue;
    LiveValues v;
    MusicMode& music = engine_.Music;
    // A percentage of the meter, full past its maximum as the meter is (a level above Max is
    // no more than a full meter to whoever reads it).
    v[R::SND] = music.MaxValue() > 0 ? std::clamp(int(std::lround(100.0 * music.SoundLevel / music.MaxValue())), 0, 100) : 0;
    const SoundValues& bands = music.Analysis.Values();
    v[R::BAS] = int(std::lround(bands.bass));
    v[R::STR] = int(std::lround(bands.middle));
    v[R::VYS] = int(std::lround(bands.treble));
    v[R::BPM] = int(std::lround(bands.bpm));
    v[R::CPU] = engine_.CpuRam.CpuLoad;
    v[R::RAM] = engine_.CpuRam.RamLoad;
    v[R::KEY] = lastKeyAt_.isValid() && lastKeyAt_.elapsed() < kKeyCameMs ? 1 : 0;
    for (const ModeRow& row : ModeTable())
        for (const ModeRow::OwnValue& own : row.ownValues) v[own.def.id] = own.live(engine_);
    return v;
}


void CommandLayer::SetRows(const QStringList& rows)
{
    refuseWhileEnding();
    checkLines(rows, kMostRows);
    checkEffects(rows, std::nullopt);
    checkPresetRows(rows, std::nullopt);
    engine_.Sequence.loadRows(rows);
}

void CommandLayer::SetLines(Mode mode, const QStringList& lines)
{
    refuseWhileEnding();
    const ModeRow* row = ModeRowOf(mode);
    auto* runner = row ? qobject_cast<ConditionMode*>(&row->runner(engine_)) : nullptr;
    if (!runner) throw CommandError(CommandError::Kind::BadArgument, QCoreApplication::translate("Commands", "Režim nemá podmínky"));
    checkLines(lines, kMostLines);
    checkEffects(lines, mode);
    checkPresetRows(lines, mode);
    runner->loadLines(lines);
}

void CommandLayer::SetLines(const QString& modeName, const QStringList& lines)
{
    refuseWhileEnding();
    const ModeRow* row = ModeRowOfName(modeName);
    if (!row) {
        QStringList withLines;  // the modes that have condition lines, from the mode table
        for (const ModeRow& r : ModeTable())
            if (qobject_cast<ConditionMode*>(&r.runner(engine_))) withLines << r.starts.front().name;
        throw CommandError(CommandError::Kind::BadArgument,
                           QCoreApplication::translate("Commands", "Neznámý režim „%1“; režimy s podmínkami jsou %2").arg(modeName, withLines.join(", ")));
    }
    SetLines(row->mode, lines);
}

void CommandLayer::Raise()
{
    refuseWhileEnding();
    emit raiseAsked();
}

void CommandLayer::SetStopOff(bool on)
{
    refuseWhileEnding();
    if (engine_.Output.StopOff == on) return;
    engine_.Output.StopOff = on;
    emit outputSettingsChanged();  // every page shows it
    emit optionsChanged();
}

void CommandLayer::SetOffAfterFlash(bool on)
{
    refuseWhileEnding();
    if (engine_.Keyboard.OffAfterFlash == on) return;
    engine_.Keyboard.OffAfterFlash = on;
    emit outputSettingsChanged();
    emit optionsChanged();
}

void CommandLayer::SetLedNumber(const QString& text)
{
    refuseWhileEnding();
    engine_.Output.setLedNumber(text);
}

void CommandLayer::SetOutputValue(OutputValue which, const QString& value)
{
    refuseWhileEnding();
    const QString v = value.trimmed();
    bool ok = false;
    auto refuse = [](const QString& why) { throw CommandError(CommandError::Kind::BadArgument, why); };
    switch (which) {
    case OutputValue::Brightness: {
        const int percent = v.toInt(&ok);
        if (!ok || percent < 0 || percent > 100)
            refuse(QCoreApplication::translate("Commands", "Jas je celé číslo od 0 do 100 (%), ne „%1“").arg(value));
        SetBrightness(percent);  // tells its change itself
        emit optionsChanged();
        return;
    }
    case OutputValue::Gamma: {
        const double gamma = QString(v).replace(',', '.').toDouble(&ok);
        // "nan" and "inf" read as numbers, and NaN compares false with any bound.
        if (!ok || !std::isfinite(gamma) || gamma < 1.0 || gamma > 3.0)
            refuse(QCoreApplication::translate("Commands", "Gama je číslo od 1,0 do 3,0, ne „%1“").arg(value));
        SetGamma(gamma);  // tells its change itself
        emit optionsChanged();
        return;
    }
    case OutputValue::LedCount: {
        const int count = v.toInt(&ok);
        if (!ok || count < 0 || count > int(kMaxLeds))
            refuse(QCoreApplication::translate("Commands", "Počet LEDek je celé číslo od 0 do %1, ne „%2“").arg(kMaxLeds).arg(value));
        SetLedNumber(QString::number(count));
        engine_.Output.Refresh(true);  // a strip gets its new length at once
        break;
    }
    case OutputValue::OffFormat:
        if (value.contains(QChar(0)))
            refuse(QCoreApplication::translate("Commands", "Stav obsahuje znak NUL; ten žádnou diodu nepopisuje."));
        // Kept as a line of Settings.ini: a line break would start lines of its own there.
        if (ProfileFile::BreaksLine(value))
            refuse(QCoreApplication::translate("Commands", "Stav obsahuje konec řádku; stav je jeden řádek."));
        if (std::size_t(value.toStdString().size()) > kMaxLeds)
            refuse(QCoreApplication::translate("Commands", "Stav má víc než %1 LEDek.").arg(kMaxLeds));
        SetOffFormat(value);
        break;
    case OutputValue::Interval: {
        if (engine_.Modes.current() != Mode::Custom)
            throw CommandError(CommandError::Kind::Failed, QCoreApplication::translate("Commands", "Sestava neběží; interval platí jen pro běžící sestavu"));
        try {
            engine_.Sequence.Tmr->setInterval(StrToInterval(v.toStdString()));
        } catch (const AppError& e) {
            refuse(QString::fromUtf8(e.what()));
        }
        break;
    }
    }
    emit outputSettingsChanged();
    emit optionsChanged();
}

void CommandLayer::SetOffFormat(const QString& state) { engine_.Output.OffFormat = state; }

void CommandLayer::SetSendOff(bool on)
{
    refuseWhileEnding();
    if (engine_.Output.SendOff == on) return;
    engine_.Output.SendOff = on;
    emit outputSettingsChanged();
    emit optionsChanged();
}

void CommandLayer::SetSendOffChecked(bool on)
{
    refuseWhileEnding();
    SetSendOff(on);
}

void CommandLayer::SetBackground(TColor colour)
{
    refuseWhileEnding();
    engine_.Output.setBackground(colour);
}

void CommandLayer::SetColours(const QStringList& colours)
{
    refuseWhileEnding();
    if (colours == engine_.Output.Colors) return;
    engine_.Output.Colors = colours;
    // The strip takes its new colours at once, not with the next state.
    engine_.Output.Refresh();
    emit coloursChanged();
    emit optionsChanged();
}

void CommandLayer::SetColourList(const QStringList& colours)
{
    refuseWhileEnding();
    if (std::size_t(colours.size()) > kMaxLeds)
        throw CommandError(CommandError::Kind::BadArgument, QCoreApplication::translate("Commands", "Seznam barev má víc než %1 položek.").arg(kMaxLeds));
    QStringList list;
    for (qsizetype i = 0; i < colours.size(); ++i) {
        const std::string entry = colours[i].trimmed().toStdString();
        Rgb rgb = 0;
        if (entry.empty()) {
            list << QString();  // the LED keeps the colour of the one before it
        } else if (ParseRgbText(entry, rgb)) {
            list << QString::fromStdString(ColorToText(RGBColor(int(rgb >> 16), int(rgb >> 8 & 0xFF), int(rgb & 0xFF))));
        } else if (const std::optional<TColor> c = TryTextToColor(entry)) {
            list << QString::fromStdString(ColorToText(*c));
        } else {
            throw CommandError(CommandError::Kind::BadArgument,
                               QCoreApplication::translate("Commands", "Barva %1 seznamu „%2“ není barva: píše se #rrggbb (#ff8000) nebo jako v Settings.ini (clLime, $000080FF).")
                                   .arg(i + 1)
                                   .arg(colours[i]));
        }
    }
    SetColours(list);
}

void CommandLayer::SetPaletteColour(const QString& letter, const QString& colour)
{
    refuseWhileEnding();
    const QString upper = letter.trimmed().toUpper();
    if (upper.size() != 1 || upper[0] < QLatin1Char('A') || upper[0] > QLatin1Char('Z'))
        throw CommandError(CommandError::Kind::BadArgument,
                           QCoreApplication::translate("Commands", "„%1“ není písmeno palety: paleta má písmena A až Z.").arg(letter));
    Rgb rgb = 0;
    if (!ParseRgbText(colour.trimmed().toStdString(), rgb))
        throw CommandError(CommandError::Kind::BadArgument,
                           QCoreApplication::translate("Commands", "„%1“ není barva: barva se píše #rrggbb, například #ff8000.").arg(colour));
    Palette p = engine_.Output.palette();
    p[std::size_t(upper[0].unicode() - 'A')] = rgb;
    if (p != engine_.Output.palette()) fadeChange();
    engine_.Output.setPalette(p);
}

void CommandLayer::ResetPalette()
{
    refuseWhileEnding();
    if (engine_.Output.palette() != DefaultPalette()) fadeChange();
    engine_.Output.setPalette(DefaultPalette());
}

void CommandLayer::SetBrightness(int percent)
{
    refuseWhileEnding();
    const int before = engine_.Output.Colouring.Brightness();
    if (percent != before) fadeChange();
    engine_.Output.setBrightness(percent);
    if (engine_.Output.Colouring.Brightness() == before) return;
    // Whoever shows the output's values follows a change made anywhere (the window's own field too).
    emit outputSettingsChanged();
}

void CommandLayer::SetGamma(double gamma)
{
    refuseWhileEnding();
    const double before = engine_.Output.Colouring.Gamma();
    engine_.Output.setGamma(gamma);
    if (engine_.Output.Colouring.Gamma() != before) emit outputSettingsChanged();
}

void CommandLayer::SetWeb(bool enabled, int port, bool lan) { engine_.SetWeb(enabled, port, lan); }

QString CommandLayer::WebToken() { return engine_.WebToken(); }

void CommandLayer::RenewWebToken() { engine_.RenewWebToken(); }

void CommandLayer::SetGainText(const QString& text) { engine_.Keyboard.GainText = text; }

void CommandLayer::ApplyGain()
{
    refuseWhileEnding();
    engine_.Keyboard.ApplyGain();
}

void CommandLayer::SetMusicValue(MusicSetting setting, const QString& text)
{
    refuseWhileEnding();
    auto refuse = [&](const QString& why) { throw CommandError(CommandError::Kind::BadArgument, why); };
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    auto within = [&](qlonglong low, qlonglong high) { return ok && value >= low && value <= high; };
    switch (setting) {
    case MusicSetting::Delay:
        if (!within(0, kMaxMusicDelay))
            refuse(QCoreApplication::translate("Commands", "Zpoždění je celé číslo od 0 do %1 ms, ne „%2“").arg(kMaxMusicDelay).arg(text));
        break;
    case MusicSetting::WaveDevice: {
        // Without a sound server the inputs are not known: any number is kept for later.
        const qsizetype inputs = qsizetype(TAudioIn::DeviceNames().size());
        if (!within(-2, inputs ? inputs - 1 : std::numeric_limits<int>::max()))
            refuse(QCoreApplication::translate("Commands", "Vstup zvuku je -1 (výchozí), -2 (co počítač hraje) nebo číslo vstupu od 0 do %1, ne „%2“")
                       .arg(inputs - 1)
                       .arg(text));
        break;
    }
    case MusicSetting::Gain:
        if (!within(-32768, 32767)) refuse(QCoreApplication::translate("Commands", "Přírůstek je celé číslo od -32768 do 32767, ne „%1“").arg(text));
        break;
    case MusicSetting::Max:
        if (!within(1, std::numeric_limits<int>::max()))
            refuse(QCoreApplication::translate("Commands", "Max. hodnota je celé číslo od 1 do 2147483647, ne „%1“").arg(text));
        break;
    default: refuse(QStringLiteral("?"));
    }
    engine_.Music.loadSetting(setting, QString::number(value));
    // A new input is heard at once: a recording open on the old one is opened anew.
    if (setting == MusicSetting::WaveDevice && engine_.Music.AudioIn1->Active()) {
        engine_.Music.AudioIn1->StopAtOnce();
        engine_.Music.AudioIn1->Start();
    }
    emit musicSettingsChanged();
    emit optionsChanged();
}

QStringList CommandLayer::SoundDevices() const
{
    QStringList devices;
    int n = 0;
    for (const std::string& name : TAudioIn::DeviceNames()) devices << QString::number(n++) + " " + QString::fromStdString(name);
    return devices;
}

void CommandLayer::SetMusicText(MusicSetting setting, const QString& text) { engine_.Music.setSettingText(setting, text); }

void CommandLayer::ApplyMusic(MusicSetting setting)
{
    refuseWhileEnding();
    engine_.Music.Apply(setting);
    emit musicSettingsChanged();
}

void CommandLayer::SetAgc(bool on)
{
    refuseWhileEnding();
    engine_.Music.Analysis.Agc = on;
}

void CommandLayer::RestartRows(const QStringList& rows)
{
    refuseWhileEnding();
    checkLines(rows, kMostRows);
    checkEffects(rows, std::nullopt);
    engine_.Sequence.SequenceIndex = 0;
    engine_.Sequence.loadRows(rows);
}

void CommandLayer::StopSound() { engine_.Music.StopWaveInputGracefully(); }

void CommandLayer::SetWindowSettings(const WindowSettings& settings) { engine_.Window = settings; }

void CommandLayer::SettingsChanged() { engine_.SettingsChanged(); }

void CommandLayer::SetSystemColours(const SystemColours& colours) { engine_.Output.setSystemColours(colours); }

void CommandLayer::SetNoAudioDevice(std::function<void()> said) { engine_.Music.OnNoAudioDevice = std::move(said); }

const SoundValues& CommandLayer::SoundValuesNow() { return engine_.Music.Analysis.Values(); }

QString CommandLayer::ModeName() const
{
    const ModeRow* row = ModeRowOf(engine_.Modes.current());
    return row ? row->runningName(engine_) : QString();
}

}  // namespace blinkora
