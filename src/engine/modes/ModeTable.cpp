/*
 * Builds the table of modes on first use and answers lookups in it by mode, start name, play item
 * and file extension. A row reaches its runner through functions made from the templates here,
 * which use either an Engine member or the runner the engine keeps for that mode number. Starting
 * a mode thus goes from the row through its start function to the runner's own start. The lookups
 * hand out pointers into the static table, which stay valid because the rows no longer change once
 * it is built.
 */
#include "engine/modes/ModeTable.h"

#include <QCoreApplication>

#include "engine/controls/Commands.h"
#include "engine/Engine.h"
#include "engine/modes/ConditionRules.h"
#include "engine/modes/Sequence.h"

#include <type_traits>

namespace blinkora {
namespace {

// A false from Play becomes a refused start with the translated reason; the empty Started stands
// for running with no problem.
Started playing(Engine& e, TPlayDirection direction)
{
    if (e.Sequence.Play(direction)) return {};
    return {false, QCoreApplication::translate("Commands", kEmptySequence)};
}

template <class Runner, Runner Engine::*member>
ModeRunner& runnerOf(Engine& e)
{
    return e.*member;
}

// A condition mode's start: what keeps it from hearing, when its Start says.
template <class Runner, Runner Engine::*member>
Started starting(Engine& e)
{
    // The return type of Start picks the branch at compile time. A returned QString becomes the
    // problem of a start that still counts as running, and an exception passes on to the caller.
    // KeyboardMode::Start returns void, so it takes the second branch.
    if constexpr (std::is_same_v<decltype((e.*member).Start()), QString>)
        return {true, (e.*member).Start()};
    else
        (e.*member).Start();
    return {};
}

// A mode added later: its runner is the engine's, made by its row.
template <Mode M>
ModeRunner& madeRunner(Engine& e)
{
    return e.MadeRunner(M);
}

template <class Runner, Mode M>
Started startingMade(Engine& e)
{
    // The cast is unchecked: Runner must be the type that the engine holds for M, so a row has to
    // name the same class here and in making.
    auto& runner = static_cast<Runner&>(e.MadeRunner(M));
    if constexpr (std::is_same_v<decltype(runner.Start()), QString>)
        return {true, runner.Start()};
    else
        runner.Start();
    return {};
}

template <class Runner>
std::unique_ptr<ModeRunner> making(ModeSwitch& modes, LedOutput& output)
{
    return std::make_unique<Runner>(modes, output);
}

template <const char* Name>
QString fixedName(const Engine&)
{
    return QString::fromLatin1(Name);
}

// Named arrays, because a string literal cannot be the template argument of fixedName.
constexpr char kKeyboard[] = "keyboard";
constexpr char kMusic[] = "music";
constexpr char kCpuRam[] = "cpuram";

}  // namespace

const std::vector<ModeRow>& ModeTable()
{
    // The lambda fills the static on the first call only, so later calls do not register the own
    // values again.
    static const std::vector<ModeRow> rows = [] {
    std::vector<ModeRow> rows = {
        {Mode::Custom,
         // Down is the first start, up the second.
         {{"down", QT_TRANSLATE_NOOP("ModeTable", "Sestava dolů"), [](Engine& e) { return playing(e, TPlayDirection::Down); }},
          {"up", QT_TRANSLATE_NOOP("ModeTable", "Sestava nahoru"), [](Engine& e) { return playing(e, TPlayDirection::Up); }}},
         [](const Engine& e) { return QString(e.Sequence.PlayDirection == TPlayDirection::Up ? "up" : "down"); },
         QT_TRANSLATE_NOOP("ModeTable", "Vlastní"), QT_TRANSLATE_NOOP("ModeTable", "Vlastní sestava (LLE)"), "custom.svg",
         1, QT_TRANSLATE_NOOP("ModeTable", "vlastní"), 0, "[>Sestava<]", "cl", "application/x-blinkora-custom",
         "Soubor vlastního schémata aplikace Blinkora", "custom.ico", runnerOf<SequencePlayer, &Engine::Sequence>, {},
         [](std::string_view row) {
             // Called only for the error it may throw, the interval itself is dropped; a row of
             // another kind is accepted as it is.
             if (IsIntervalRow(row)) (void)IntervalOf(row);
         }},
        {Mode::Keyboard, {{kKeyboard, QT_TRANSLATE_NOOP("ModeTable", "Klávesnice a myš"), starting<KeyboardMode, &Engine::Keyboard>}}, fixedName<kKeyboard>,
         QT_TRANSLATE_NOOP("ModeTable", "Klávesnice"), QT_TRANSLATE_NOOP("ModeTable", "Podle klávesnice a myši"), "keyboard.svg",
         2, QT_TRANSLATE_NOOP("ModeTable", "klávesnice"), 3, "[>KEYConditions<]", "kl", "application/x-blinkora-keyboard",
         "Soubor schémata klávesnice a myši aplikace Blinkora", "keyboard.ico", runnerOf<KeyboardMode, &Engine::Keyboard>, {RuleValue::KEY},
         [](std::string_view line) { (void)MatchKeyLine(line, 0); }},
        {Mode::Music, {{kMusic, QT_TRANSLATE_NOOP("ModeTable", "Hudba"), starting<MusicMode, &Engine::Music>}}, fixedName<kMusic>,
         QT_TRANSLATE_NOOP("ModeTable", "Podle hudby"), QT_TRANSLATE_NOOP("ModeTable", "Podle hudby a zvuků"), "music.svg",
         3, QT_TRANSLATE_NOOP("ModeTable", "hudba"), 1, "[>MusicConditions<]", "ml", "application/x-blinkora-music",
         "Soubor schémata hudby aplikace Blinkora", "music.ico", runnerOf<MusicMode, &Engine::Music>,
         {RuleValue::SND, RuleValue::BAS, RuleValue::STR, RuleValue::VYS, RuleValue::TEP, RuleValue::BPM},
         [](std::string_view line) { (void)MatchSoundLine(line, 0, 100, SoundValues{}); }},
        {Mode::CpuRam, {{kCpuRam, QT_TRANSLATE_NOOP("ModeTable", "CPU a RAM"), starting<CpuRamMode, &Engine::CpuRam>}}, fixedName<kCpuRam>,
         QT_TRANSLATE_NOOP("ModeTable", "Podle CPU"), QT_TRANSLATE_NOOP("ModeTable", "Podle CPU a RAM"), "cpuram.svg",
         4, QT_TRANSLATE_NOOP("ModeTable", "cpu"), 2, "[>CPUConditions<]", "crl", "application/x-blinkora-cpuram",
         "Soubor schémata CPU nebo RAM aplikace Blinkora", "CpuRam.ico", runnerOf<CpuRamMode, &Engine::CpuRam>,
         {RuleValue::CPU, RuleValue::RAM}, [](std::string_view line) { (void)MatchCpuRamLine(line, 0, 0, 0, 0); }},
    };
    // A mode's own values are rule values for every effect row and line, from here on.
    for (ModeRow& row : rows)
        for (const ModeRow::OwnValue& v : row.ownValues) {
            // Registered before its id joins the row's rules. Rows without ownValues, like the
            // four above, pass through unchanged.
            AddRuleValue(v.def);
            row.rules.push_back(v.def.id);
        }
    return rows;
    }();
    return rows;
}

// Mode::None has no row, so callers must expect nullptr while nothing runs.
const ModeRow* ModeRowOf(Mode mode)
{
    for (const ModeRow& row : ModeTable())
        if (row.mode == mode) return &row;
    return nullptr;
}

// The comparison is exact, letter case included. start is written only on a match, so after
// nullptr the caller's pointer still holds what it held before.
const ModeRow* ModeRowOfName(const QString& name, const ModeStart** start)
{
    for (const ModeRow& row : ModeTable())
        for (const ModeStart& s : row.starts)
            if (name == QLatin1String(s.name)) {
                if (start) *start = &s;
                return &row;
            }
    return nullptr;
}

// Compares with the playItem stored in each row, not with the row's position, so reordering the
// rows does not change which mode an item starts.
const ModeRow* ModeRowOfPlayItem(int item)
{
    for (const ModeRow& row : ModeTable())
        if (row.playItem == item) return &row;
    return nullptr;
}

const ModeRow* ModeRowOfScheme(const QString& path)
{
    const QString name = path.section('/', -1);
    // Looked for in the file name alone: "/a.cl/show" has no dot there and gives nullptr, while
    // "/a/x.y.CL" yields "cl" and the Custom row.
    const qsizetype dot = name.lastIndexOf('.');
    if (dot < 0) return nullptr;
    const QString extension = name.mid(dot + 1).toLower();
    for (const ModeRow& row : ModeTable())
        if (extension == QLatin1String(row.extension)) return &row;
    return nullptr;
}

QString StartName(Mode mode)
{
    const ModeRow* row = ModeRowOf(mode);
    // front() needs at least one start in every row. Custom gives "down", and a mode without a row
    // gives an empty string.
    return row ? QString::fromLatin1(row->starts.front().name) : QString();
}

QString ModeNames()
{
    QStringList names;
    for (const ModeRow& row : ModeTable())
        for (const ModeStart& s : row.starts) names << s.name;
    return names.join(", ");
}

}  // namespace blinkora
