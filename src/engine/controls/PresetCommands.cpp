// The presets by name: listed, saved from the current look, recalled, renamed and deleted,
// for every way in.
#include "engine/controls/Commands.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

#include "engine/Engine.h"
#include "engine/modes/ModeTable.h"
#include "engine/output/LedState.h"

namespace blinkora {

namespace {
CommandError badName(const QString& why) { return CommandError(CommandError::Kind::BadArgument, why); }

// While a look is put in force, its one fade has begun: the changes it makes join it.
struct HeldFade {
    // A count and not a flag, so holders may nest: two at once make 2, and the fade stays held
    // until the last one goes. The destructor counts down, so a throw in the middle of a change
    // releases it too.
    int& held;
    explicit HeldFade(int& h) : held(h) { ++held; }
    ~HeldFade() { --held; }
};
}  // namespace

QStringList CommandLayer::PresetNames() const
{
    QStringList names;
    for (const Preset& p : engine_.Presets) names << p.name;
    return names;
}

QByteArray CommandLayer::PresetsJson() const
{
    const QJsonDocument doc = QJsonDocument::fromJson(PresetsText(engine_.Presets));
    return QJsonDocument(doc.object()).toJson(QJsonDocument::Compact);
}

// The reference points into engine_.Presets, so it holds just until that list changes;
// RecallPreset takes a copy. A name is matched exactly, case included, and one not found throws
// BadArgument with the names that exist, so callers need no null check.
const Preset& CommandLayer::PresetOf(const QString& name) const
{
    for (const Preset& p : engine_.Presets)
        if (p.name == name) return p;
    const QStringList names = PresetNames();
    throw badName(names.isEmpty() ? QCoreApplication::translate("Commands", "Předvolba „%1“ není; žádná předvolba není uložena.").arg(name)
                                  : QCoreApplication::translate("Commands", "Předvolba „%1“ není; předvolby jsou %2.").arg(name, names.join(", ")));
}

// Takes the whole new list: the callers here edit a copy of engine_.Presets and hand it over. An
// AppError from the engine becomes a Failed command, and the throw skips the signal, so listeners
// are not told of a change that was not saved.
void CommandLayer::savePresets(const std::vector<Preset>& presets)
{
    try {
        engine_.SavePresets(presets);
    } catch (const AppError& e) {
        throw CommandError(CommandError::Kind::Failed, QString::fromUtf8(e.what()));
    }
    emit presetsChanged();
}

void CommandLayer::SavePreset(const QString& name)
{
    refuseWhileEnding();
    if (const QString why = PresetNameProblem(name); !why.isEmpty()) throw badName(why);
    Preset p;
    p.name = name;
    p.brightness = engine_.Output.Colouring.Brightness();
    // What the strip shows: the running mode with its list, the effect sent last while it
    // plays, or the state in force.
    if (const ModeRow* row = ModeRowOf(engine_.Modes.current())) {
        p.mode = row->runningName(engine_);
        p.list = row->runner(engine_).List();
    } else if (engine_.Show.Playing() && !lastEffectRow_.empty()) {
        p.state = QString::fromStdString(lastEffectRow_);
    } else {
        const std::string& now = engine_.Output.CurrentFormat;
        p.state = IsAsciiText(now) ? QString::fromLatin1(now.data(), qsizetype(now.size())) : QString::fromStdString(now);
        // An empty state becomes one 0 for each LED: 5 LEDs give 00000, and a count of 0 still
        // gives a single 0.
        if (p.state.isEmpty()) p.state = QString(qsizetype(std::max(1, engine_.Output.LedCount())), QLatin1Char('0'));
    }
    const Palette& palette = engine_.Output.palette();
    // Stores just the letters the state or the list uses, so recalling the preset leaves the other
    // palette colours as they are then. The index counts from A: C reads palette[2].
    for (const QChar c : PaletteLettersOf(p.state, p.list)) p.palette[char(c.unicode())] = palette[std::size_t(c.unicode() - 'A')];
    std::vector<Preset> presets = engine_.Presets;
    const auto at = std::find_if(presets.begin(), presets.end(), [&](const Preset& q) { return q.name == name; });
    if (at != presets.end())
        *at = p;
    else
        presets.push_back(p);
    savePresets(presets);
}

void CommandLayer::ShowPresetLook(const Preset& preset)
{
    // Starts from the palette in force and changes the stored letters alone. Callers run this
    // before they send the state, so its letters are drawn in the preset's colours.
    Palette palette = engine_.Output.palette();
    for (const auto& [letter, rgb] : preset.palette) palette[std::size_t(letter - 'A')] = rgb;
    engine_.Output.setPalette(palette);
    SetBrightness(preset.brightness);
}

void CommandLayer::RecallPreset(const QString& name)
{
    refuseWhileEnding();
    const Preset p = PresetOf(name);
    // Checked whole before anything of it is put in force.
    const ModeRow* row = p.mode.isEmpty() ? nullptr : ModeRowOfName(p.mode);
    if (row) {
        CheckRunnable(p.list, row->mode == Mode::Custom ? std::nullopt : std::optional<Mode>(row->mode));
    } else if (IsPresetRow(p.state.toStdString())) {
        throw badName(QCoreApplication::translate("Commands", "Předvolba „%1“ odkazuje na jinou předvolbu; to nejde.").arg(name));
    } else if (IsEffectRow(p.state.toStdString())) {
        QString why;
        if (!ParseEffect(p.state.toStdString(), &why)) throw badName(why);
    }
    // The fade has to begin before the hold is taken: with fadeHeld_ up, the palette, brightness
    // and state changes that follow join this fade and start none of their own.
    fadeChange();
    const HeldFade held(fadeHeld_);
    ShowPresetLook(p);
    if (row) {
        if (row->mode == Mode::Custom)
            SetRows(p.list);
        else
            SetLines(row->mode, p.list);
        Start(p.mode);
    } else {
        if (engine_.Modes.current() != Mode::None) engine_.Modes.StopAll();
        SendFormat(p.state.toStdString());
    }
    // Set last, so a preset whose start or send throws is not recorded as in force.
    presetInForce_ = name;
}

void CommandLayer::checkPresetRows(const QStringList& list, std::optional<Mode> linesOf) const
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        const std::string text = list[i].toStdString();
        std::string_view row = text;
        // In a mode's line the row is the first word; a line without a space is taken whole, since
        // find then gives npos.
        if (linesOf) row = row.substr(0, row.find(' '));
        if (!IsPresetRow(row)) continue;
        QString why;
        const auto parsed = ParsePresetRow(row, &why);
        try {
            // Three refusals meet in why: the row does not parse, its preset starts a mode, or
            // PresetOf throws for an unknown name. They leave as one error with the row counted
            // from 1, so list[0] is reported as row 1.
            if (parsed && !PresetOf(parsed->name).mode.isEmpty())
                why = QCoreApplication::translate("Commands", "Předvolba „%1“ spouští režim; řádek ji vyvolat nemůže.").arg(parsed->name);
        } catch (const CommandError& e) {
            why = QString::fromUtf8(e.what());
        }
        if (!why.isEmpty())
            throw CommandError(CommandError::Kind::BadArgument, QCoreApplication::translate("Commands", "Řádek %1: %2").arg(i + 1).arg(why));
    }
}

// Gives an unknown or unsuitable preset back as no value with a reason in why, where PresetOf
// would throw. fade and hold may be null; on a refusal they stay untouched and nothing on the
// strip changes.
std::optional<std::string> CommandLayer::PresetRowLook(std::string_view row, int* fade, int* hold, QString* why)
{
    const auto parsed = ParsePresetRow(row, why);
    if (!parsed) return std::nullopt;
    const Preset* preset = nullptr;
    for (const Preset& p : engine_.Presets)
        if (p.name == parsed->name) preset = &p;
    if (!preset || !preset->mode.isEmpty() || IsPresetRow(preset->state.toStdString())) {
        if (why) *why = QCoreApplication::translate("Commands", "Předvolba „%1“ není, nebo spouští režim.").arg(parsed->name);
        return std::nullopt;
    }
    if (fade) *fade = parsed->fade;
    if (hold) *hold = parsed->hold;
    if (parsed->fade > 0) engine_.Output.BeginTransition(parsed->fade);
    // The mode's own step: its row's fade or none, never the transition setting.
    const HeldFade held(fadeHeld_);
    ShowPresetLook(*preset);
    return preset->state.toStdString();
}

void CommandLayer::Nightlight(double minutes, const QString& preset)
{
    refuseWhileEnding();
    // Written as a negated range so that NaN, which fails both comparisons, is refused as well.
    // The bounds also keep ms within an int: 0.05 gives 3000 and 600 gives 36000000.
    if (!(minutes >= 0.05 && minutes <= 600))
        throw badName(QCoreApplication::translate("Commands", "Noční světlo trvá 0,05 až 600 minut, ne %1.").arg(minutes));
    const Preset* target = preset.isEmpty() ? nullptr : &PresetOf(preset);
    if (target && !target->mode.isEmpty())
        throw badName(QCoreApplication::translate("Commands", "Předvolba „%1“ spouští režim; noční světlo do ní přejít nemůže.").arg(preset));
    const int ms = int(std::lround(minutes * 60000));
    // LookNow has to be taken before the show is stopped: it copies the effect and its clock, so
    // the fade can go on drawing the moving effect after Stop has cleared it.
    engine_.Output.BeginTransition(ms, engine_.Show.LookNow());
    {
        const HeldFade held(fadeHeld_);
        engine_.Modes.StopAll();
        if (target) {
            ShowPresetLook(*target);
            SendFormat(target->state.toStdString());
        } else {
            engine_.Show.Stop();
            engine_.Output.SendFormat(engine_.Output.OffFormat.toStdString());
        }
    }
    // Nothing runs under it: once the fade is over the strip stays as it came to be.
    nightlight_.setSingleShot(true);
    nightlight_.start(ms);
}

void CommandLayer::RenamePreset(const QString& from, const QString& to)
{
    refuseWhileEnding();
    (void)PresetOf(from);
    if (const QString why = PresetNameProblem(to); !why.isEmpty()) throw badName(why);
    if (from == to) return;
    std::vector<Preset> presets = engine_.Presets;
    // PresetOf finds the first preset of a name, so a second one would be out of reach. Renaming
    // to the same name has returned by now, or it would collide with itself.
    if (std::any_of(presets.begin(), presets.end(), [&](const Preset& q) { return q.name == to; }))
        throw badName(QCoreApplication::translate("Commands", "Předvolba „%1“ už je; vyberte jiné jméno nebo ji nejdřív smažte.").arg(to));
    for (Preset& q : presets)
        if (q.name == from) q.name = to;
    savePresets(presets);
}

void CommandLayer::DeletePreset(const QString& name)
{
    refuseWhileEnding();
    (void)PresetOf(name);
    std::vector<Preset> presets = engine_.Presets;
    presets.erase(std::remove_if(presets.begin(), presets.end(), [&](const Preset& q) { return q.name == name; }), presets.end());
    savePresets(presets);
}

}  // namespace blinkora
