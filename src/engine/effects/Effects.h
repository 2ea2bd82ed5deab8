#pragma once
// Effects: a state row that draws a moving pattern instead of listing its LEDs. An effect
// row is "E=" followed by the effect's name and its parameters, comma-separated, without a
// blank (so that it is also a condition line's state):
//   E=rainbow,speed=120   E=chase,colors=R.G.B,size=3,speed=20   E=meter,value=BAS,colors=G.Y.R
// No stored state ever began "E=", so no old file changes its meaning. One table (EffectTable)
// describes every effect and every parameter: the parser, the help, the window, the web
// page and the bus all read it. Each frame is a pure function of the time since the effect
// began, its parameters and the rule values of the moment (DrawEffect).
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/output/LedColours.h"

namespace blinkora {

// Whether row is an effect row (it begins "E=").
inline bool IsEffectRow(std::string_view row) { return row.size() >= 2 && row[0] == 'E' && row[1] == '='; }

enum class EffectParamKind { Number, Colours, Direction, Segment };

// A parameter: its name in a row, its kind, and for a number its range and default.
struct EffectParamDef {
    const char* name;
    EffectParamKind kind;
    double min;
    double max;
    double fallback;
    const char* meaning;  // untranslated (Czech): EffectText gives it in the program's language
};

// The parameters every effect may take, in the order the help lists them.
enum class EffectParam { Speed, Size, Intensity, Level, Value, Decay, Hold, Fade, Colours, Direction, Segment, Count };
inline constexpr int kEffectParams = int(EffectParam::Count);
const std::array<EffectParamDef, kEffectParams>& EffectParams();

struct EffectFrame;
// An effect: its name, what it does, the parameters it reads (each with the meaning it has
// there), its default colours (palette letters, "." between them), and how it draws a
// frame, side by side in one row of the table; fades: it goes on drawing after its line
// stops holding, until its decay has run out (a flash). A new effect is a row.
struct EffectDef {
    const char* name;
    const char* meaning;
    std::vector<EffectParam> params;
    const char* colours;
    void (*draw)(const EffectFrame& f);
    bool fades = false;
};
const std::vector<EffectDef>& EffectTable();
// A meaning of the table in the program's language.
QString EffectText(const char* meaning);
const EffectDef* EffectDefOf(std::string_view name);

// The rule values a parameter may follow, each with its range: the music mode's SND (its
// meter's maximum) BAS STR VYS (0 … 100) TEP (0, 1) BPM (0 … 240), the CPU and RAM mode's
// CPU RAM (0 … 100), the keyboard's KEY (0 … 255). A mode added later brings its own in its
// row of the mode table, numbered from BuiltIn on; kRuleValues is the room for all of them.
enum class RuleValue : int { None = -1, SND, BAS, STR, VYS, TEP, BPM, CPU, RAM, KEY, BuiltIn };
inline constexpr int kRuleValues = 24;
// A rule value: its name, its range, and how whoever shows the live values shows it (a meter
// of its percent, a number, a mark of a key that came, or not at all: a beat lasts one
// pass), with its label (translated in the context "Effects").
struct RuleValueDef {
    RuleValue id;
    const char* name;
    double min, max;
    const char* shown;  // "meter", "number", "mark" or nullptr
    const char* label;
};
// Every rule value known: the built-in ones, then those the mode table added.
const std::vector<RuleValueDef>& RuleValueDefs();
// Adds a mode's own value (the mode table does, as it is built); throws std::logic_error for
// an id or a name already taken, or an id out of the room.
void AddRuleValue(const RuleValueDef& def);
const RuleValueDef* RuleValueDefOf(RuleValue v);
const char* RuleValueName(RuleValue v);
// How a live value is shown ("meter", "number", "mark"), or nullptr for one that is not.
const char* RuleValueShown(RuleValue v);

// The values of the moment, by RuleValue; a mode sets those it has.
struct EffectInputs {
    std::array<double, kRuleValues> values{};
    double soundMax = 10000;  // SND's full scale
};

// A number of a row: a constant, or a rule value scaled from its range to the parameter's.
struct EffectNumber {
    double value = 0;
    RuleValue rule = RuleValue::None;
};

struct Effect {
    const EffectDef* def = nullptr;
    std::array<EffectNumber, kEffectParams> numbers{};  // by EffectParam (the numeric ones)
    std::vector<Rgb> colours;
    bool reverse = false;
    int segFrom = 0, segTo = 0;  // LEDs from 1, both included; 0, 0: the whole strip
    // The number of a parameter now, within its range.
    double number(EffectParam p, const EffectInputs& in) const;
    // Whether any parameter follows a rule value.
    bool followsRules() const;
};

// What an effect's drawing has: the LEDs it draws (n, from its segment's first), the time
// since it began, its parameters and the values of the moment (speed and intensity as
// fractions of 100 %, the first colour, white without one), and put, which lights LED i of
// them in colour c (in the effect's direction, at its level).
struct EffectFrame {
    const Effect& e;
    const EffectInputs& in;
    int n;
    double ms;
    double speed, intensity;
    Rgb first;
    std::uint8_t* rgb;
    char* lit;
    int from;
    double level;
    void put(int i, Rgb c) const;
};

// The row parsed, or nullopt with why (in the program's language) when it is no effect the
// table knows: an unknown name or parameter, a value out of its range or of no kind it
// takes. rulesAllowed (by RuleValue) says which rule values the row's place has.
std::optional<Effect> ParseEffect(std::string_view row, QString* why,
                                  const std::array<bool, kRuleValues>& rulesAllowed = {});
// The rule values of every mode, and of none (the light show).
std::array<bool, kRuleValues> AllRuleValues();

// The table as JSON, for the web API and the bus: {"effects": [{"name", "meaning", "colors",
// "params": [{"name", "kind", "min", "max", "default", "meaning"}, …]}, …], "rules": ["SND", …],
// "values": [{"name", "label", "shown": "meter", "number" or "mark"}, …] (the live values
// as a page shows them)}.
QByteArray EffectTableJson();
// The table for the help, as HTML in the program's language: the effects with what they do
// and the parameters each takes, then every parameter with its range and default.
QString EffectTableHtml();

// One frame at ms after the effect began, for leds LEDs: R, G, B a LED into rgb (before
// gamma and brightness) and '1' or '0' a LED into lit; LEDs outside the effect's segment
// are left as they were (rgb and lit are made leds long, dark, when shorter).
void DrawEffect(const Effect& e, double ms, const EffectInputs& in, int leds, std::vector<std::uint8_t>& rgb, std::string& lit);

}  // namespace blinkora
