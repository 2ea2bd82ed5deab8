#include "ModeTable.h"

#include <QCoreApplication>

#include "engine/Commands.h"
#include "engine/Engine.h"

#include <type_traits>

namespace blinkora {
namespace {

Started playing(Engine& e, TPlayDirection direction)
{
    if (e.Sequence.Play(direction)) return {};
    return {false, QCoreApplication::translate("Commands", kEmptySequence)};
}

// With the member as a template argument each instance is an ordinary function without captures,
// which the row's plain function pointer needs.
template <class Runner, Runner Engine::*member>
ModeRunner& runnerOf(Engine& e)
{
    return e.*member;
}

// A condition mode's start: what keeps it from hearing, when its Start says.
template <class Runner, Runner Engine::*member>
Started starting(Engine& e)
{
    // The decltype is unevaluated, so the mode is started once. A returned text still counts as
    // running: only the light show's start can report a refusal.
    if constexpr (std::is_same_v<decltype((e.*member).Start()), QString>)
        return {true, (e.*member).Start()};
    else
        (e.*member).Start();
    return {};
}

template <const char* Name>
QString fixedName(const Engine&)
{
    return QString::fromLatin1(Name);
}

// Named arrays because a string literal cannot be a template argument of fixedName; the same array
// also serves as the row's start name.
constexpr char kKeyboard[] = "keyboard";
constexpr char kMusic[] = "music";
constexpr char kCpuRam[] = "cpuram";

}  // namespace

const std::vector<ModeRow>& ModeTable()
{
    static const std::vector<ModeRow> rows = {
        {Mode::Custom,
         {{"down", [](Engine& e) { return playing(e, TPlayDirection::Down); }},
          {"up", [](Engine& e) { return playing(e, TPlayDirection::Up); }}},
         [](const Engine& e) { return QString(e.Sequence.PlayDirection == TPlayDirection::Up ? "up" : "down"); },
         1, QT_TRANSLATE_NOOP("ModeTable", "vlastní"), 0, "cl", "application/x-blinkora-custom", "Soubor vlastního schémata aplikace Blinkora",
         "custom.ico", runnerOf<SequencePlayer, &Engine::Sequence>},
        {Mode::Keyboard, {{kKeyboard, starting<KeyboardMode, &Engine::Keyboard>}}, fixedName<kKeyboard>, 2, QT_TRANSLATE_NOOP("ModeTable", "klávesnice"), 3, "kl", "application/x-blinkora-keyboard",
         "Soubor schémata klávesnice a myši aplikace Blinkora", "keyboard.ico", runnerOf<KeyboardMode, &Engine::Keyboard>},
        {Mode::Music, {{kMusic, starting<MusicMode, &Engine::Music>}}, fixedName<kMusic>, 3, QT_TRANSLATE_NOOP("ModeTable", "hudba"),
         1, "ml", "application/x-blinkora-music", "Soubor schémata hudby aplikace Blinkora", "music.ico",
         runnerOf<MusicMode, &Engine::Music>},
        {Mode::CpuRam, {{kCpuRam, starting<CpuRamMode, &Engine::CpuRam>}}, fixedName<kCpuRam>, 4, QT_TRANSLATE_NOOP("ModeTable", "cpu"), 2, "crl", "application/x-blinkora-cpuram",
         "Soubor schémata CPU nebo RAM aplikace Blinkora", "CpuRam.ico", runnerOf<CpuRamMode, &Engine::CpuRam>},
    };
    return rows;
}

const ModeRow* ModeRowOf(Mode mode)
{
    for (const ModeRow& row : ModeTable())
        if (row.mode == mode) return &row;
    return nullptr;
}

// The match is case-sensitive: "up" gives the Custom row and its second start, "Up" gives nullptr.
// On a miss *start is left untouched, so test the returned row before using it.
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

// The item is compared with playItem, not used as an index: item 1 is the row at position 0.
const ModeRow* ModeRowOfPlayItem(int item)
{
    for (const ModeRow& row : ModeTable())
        if (row.playItem == item) return &row;
    return nullptr;
}

const ModeRow* ModeRowOfScheme(const QString& path)
{
    const QString name = path.section('/', -1);
    const qsizetype dot = name.lastIndexOf('.');
    // A dot in a folder does not count: "/a.cl/show" leaves "show", which has none.
    if (dot < 0) return nullptr;
    // "Show.CL" has its dot at 4 and gives "cl"; "show.cl.bak" gives "bak" and "show." an empty
    // text, which match no row.
    const QString extension = name.mid(dot + 1).toLower();
    for (const ModeRow& row : ModeTable())
        if (extension == QLatin1String(row.extension)) return &row;
    return nullptr;
}

QString ModeNames()
{
    QStringList names;
    for (const ModeRow& row : ModeTable())
        for (const ModeStart& s : row.starts) names << s.name;
    return names.join(", ");
}

}  // namespace blinkora
