#pragma once
// Presets: named looks the user comes back to in one tap. A preset is a state or an effect
// row, the palette letters it uses, the brightness, and optionally a mode with its rows or
// lines. They are kept per user in Presets.json beside Settings.ini; a user who never saved
// one has the shipped ones.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/output/LedColours.h"

namespace blinkora {

struct Preset {
    QString name;
    QString state;               // a state or an effect row; empty with a mode
    std::map<char, Rgb> palette;  // the letters the look uses, 'A' … 'Z'
    int brightness = 100;
    QString mode;      // the name a mode starts under ("down", "music"), or empty
    QStringList list;  // that mode's rows or lines
    bool operator==(const Preset&) const = default;
};

// The file's text: {"presets": [{"name", "state", "palette": {"R": "#ff0000"}, "brightness",
// "mode", "list": […]}, …]}.
QByteArray PresetsText(const std::vector<Preset>& presets);
// The presets of a file's text; an entry that is no preset (no name, a name taken twice, a
// brightness out of range, a colour that is none) is left out and said in problems, so that
// one bad entry does not lose the others.
std::vector<Preset> ReadPresets(const QByteArray& text, QStringList* problems);
// The looks the program comes with, for a strip of any length.
const std::vector<Preset>& ShippedPresets();
// Why name cannot be a preset's (empty when it can): 1 to 40 letters, digits, '-' or '_', so
// that it stands in a row ("P=Evening,hold=60000") and a line ("P=Party BPM > 120;") as it is,
// and no name of an effect or a mode, which pick lists show beside the presets.
QString PresetNameProblem(const QString& name);
// The palette letters a look uses: a state's letters, an effect row's colors=, the first word
// (the state) of each row or line of a mode.
QString PaletteLettersOf(const QString& state, const QStringList& list = {});
// A row that recalls a preset ("P=Evening", with hold= and fade= after commas).
inline bool IsPresetRow(std::string_view row) { return row.size() >= 2 && row[0] == 'P' && row[1] == '='; }
struct PresetRow {
    QString name;
    int hold = 0;  // ms the row stays in a light show (0: one step)
    int fade = 0;  // ms it fades in (0: at once)
};
// The row parsed, or nullopt with why (in the program's language).
std::optional<PresetRow> ParsePresetRow(std::string_view row, QString* why);

}  // namespace blinkora
