/*
 * Converts presets to and from JSON, supplies the built-in ones, and parses the rows that recall a
 * preset by name. PresetNameProblem is the shared gate: both the file reader and the row parser
 * use it, so a name refused in one place is refused in the other. Problems are returned as
 * translated text rather than thrown. The functions work on text and values handed to them;
 * opening and saving the file is left to the caller.
 */
#include "engine/settings/Presets.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

#include "engine/effects/Effects.h"
#include "engine/modes/ModeTable.h"

namespace blinkora {

namespace {
constexpr int kMostNameChars = 40;
}  // namespace

// Writes the fields in the form ReadPresets takes back. State and mode are left out when empty,
// and the list goes along with a mode alone, because the reader drops a list that has none.
QByteArray PresetsText(const std::vector<Preset>& presets)
{
    QJsonArray all;
    for (const Preset& p : presets) {
        QJsonObject palette;
        for (const auto& [letter, rgb] : p.palette) palette[QString(QChar(letter))] = QString::fromStdString(RgbText(rgb));
        QJsonObject o{{"name", p.name}, {"brightness", p.brightness}, {"palette", palette}};
        if (!p.state.isEmpty()) o["state"] = p.state;
        if (!p.mode.isEmpty()) {
            o["mode"] = p.mode;
            o["list"] = QJsonArray::fromStringList(p.list);
        }
        all.append(o);
    }
    return QJsonDocument(QJsonObject{{"presets", all}}).toJson(QJsonDocument::Indented);
}

// Takes the entries in file order and checks the name before anything else, since the later
// messages quote it. An unusable document gives an empty result and one problem; problems may be
// null.
std::vector<Preset> ReadPresets(const QByteArray& text, QStringList* problems)
{
    auto say = [&](const QString& why) {
        if (problems) *problems << why;
    };
    std::vector<Preset> out;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    // A text that does not parse gives a null document, which is no object, so this test covers
    // broken JSON as well as a wrong shape.
    if (!doc.isObject() || !doc.object()["presets"].isArray()) {
        say(QCoreApplication::translate("Presets", "Soubor předvoleb není JSON se seznamem „presets“: %1").arg(error.errorString()));
        return out;
    }
    for (const QJsonValue& v : doc.object()["presets"].toArray()) {
        const QJsonObject o = v.toObject();
        Preset p;
        p.name = o["name"].toString();
        const QString problem = PresetNameProblem(p.name);
        if (!problem.isEmpty()) {
            say(problem);
            continue;
        }
        // Compared with the entries accepted so far, letter case included: an entry left out as
        // incomplete does not take its name away from a later good one.
        if (std::any_of(out.begin(), out.end(), [&](const Preset& q) { return q.name == p.name; })) {
            say(QCoreApplication::translate("Presets", "Předvolba „%1“ je v souboru dvakrát; platí první.").arg(p.name));
            continue;
        }
        p.state = o["state"].toString();
        // A missing brightness, or one that is no whole number, reads as 100; a whole number out
        // of range, such as 150, is kept here and fails the check below.
        p.brightness = o["brightness"].toInt(100);
        p.mode = o["mode"].toString();
        // A list belongs to a mode; beside a state it means nothing and is not kept.
        if (!p.mode.isEmpty())
            for (const QJsonValue& line : o["list"].toArray()) p.list << line.toString();
        // The two isEmpty results must differ, so a preset has either a state or a mode: both or
        // neither makes it incomplete. The mode's name is looked up only when there is one.
        bool good = p.brightness >= 0 && p.brightness <= 100 && (p.state.isEmpty() != p.mode.isEmpty()) &&
                    (p.mode.isEmpty() || ModeRowOfName(p.mode));
        const QJsonObject palette = o["palette"].toObject();
        for (auto it = palette.begin(); it != palette.end(); ++it) {
            Rgb rgb = 0;
            const QString letter = it.key();
            // One bad letter or colour spoils the whole preset, not just that palette entry; a
            // missing palette is fine and leaves the map empty.
            if (letter.size() != 1 || letter[0] < QLatin1Char('A') || letter[0] > QLatin1Char('Z') ||
                !ParseRgbText(it.value().toString().toStdString(), rgb))
                good = false;
            else
                p.palette[char(letter[0].unicode())] = rgb;
        }
        if (!good) {
            say(QCoreApplication::translate("Presets", "Předvolba „%1“ v souboru není celá (stav nebo režim, jas 0 až 100, barvy #rrggbb); vynechána.")
                    .arg(p.name));
            continue;
        }
        out.push_back(std::move(p));
    }
    return out;
}

const std::vector<Preset>& ShippedPresets()
{
    // Looks that work on a strip of any length: effects spread over whatever LEDs there are.
    // Named in the program's language; once saved, the names are the user's own.
    auto name = [](const char* text) { return QCoreApplication::translate("Presets", text); };
    // The names are translated once, on the first call, so the translator must be installed before
    // it; a later change of language does not alter them.
    static const std::vector<Preset> presets = {
        {name(QT_TRANSLATE_NOOP("Presets", "Teplá-bílá")), "E=solid,colors=#ffb46b", {}, 80, {}, {}},
        {name(QT_TRANSLATE_NOOP("Presets", "Večer")), "E=gradient,colors=#ff5a00.#a0208c.#ff5a00,speed=20", {}, 50, {}, {}},
        {name(QT_TRANSLATE_NOOP("Presets", "Duha")), "E=rainbow,speed=50", {}, 100, {}, {}},
        {name(QT_TRANSLATE_NOOP("Presets", "Oheň")), "E=fire", {}, 100, {}, {}},
        {name(QT_TRANSLATE_NOOP("Presets", "Hudba")), {}, {}, 100, StartName(Mode::Music), {"E=spectrum SND >= 0;", "E=flash,colors=W,level=40 TEP > 0;"}},
        {name(QT_TRANSLATE_NOOP("Presets", "Zátěž")), {}, {}, 100, StartName(Mode::CpuRam), {"E=meter,value=CPU CPU >= 0;"}},
    };
    return presets;
}

QString PresetNameProblem(const QString& name)
{
    const QString why = QCoreApplication::translate(
        "Presets", "Jméno předvolby „%1“ nejde: 1 až 40 písmen, číslic, „-“ nebo „_“, bez mezer, a ne jméno efektu nebo režimu.");
    // The message quotes at most 40 characters, so that an overlong name does not swell it.
    if (name.isEmpty() || name.size() > kMostNameChars) return why.arg(name.left(kMostNameChars));
    // Letters of any script pass, as in "Večer", but a space, comma or "=" does not, which keeps
    // the name whole when a row is split.
    for (const QChar c : name)
        if (!c.isLetterOrNumber() && c != QLatin1Char('-') && c != QLatin1Char('_')) return why.arg(name);
    // Lower-cased for the lookup, so "Rainbow" is refused just as "rainbow" is.
    if (EffectDefOf(name.toLower().toStdString())) return why.arg(name);
    for (const ModeRow& row : ModeTable())
        for (const ModeStart& s : row.starts)
            if (name.compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0) return why.arg(name);
    return {};
}

QString PaletteLettersOf(const QString& state, const QStringList& list)
{
    QString letters;
    auto add = [&](const QString& look) {
        QString text = look;
        // An effect row is cut down to its colors= value, and of that just the one-character parts
        // count: "#FF5A00.R.G" gives "RG", where a plain scan would also pick up F and A from the
        // hex colour.
        if (IsEffectRow(look.toStdString())) {
            const qsizetype at = look.indexOf(QLatin1String("colors="));
            text = at < 0 ? QString() : look.mid(at + 7).section(',', 0, 0);
            QString single;
            for (const QString& c : text.split('.'))
                if (c.size() == 1) single += c;
            text = single;
        }
        for (const QChar c : text)
            if (c >= QLatin1Char('A') && c <= QLatin1Char('Z') && !letters.contains(c)) letters += c;
    };
    add(state);
    // The look ends at the first space: "E=flash,colors=W,level=40 TEP > 0;" adds W, and the
    // letters of the condition stay out.
    for (const QString& row : list) add(row.section(' ', 0, 0));
    std::sort(letters.begin(), letters.end());
    return letters;
}

// The row must already have passed IsPresetRow: substr throws on a row shorter than two
// characters. "P=Evening,hold=60000" gives the name Evening, hold 60000 and fade 0. Whether such a
// preset exists is not checked here.
std::optional<PresetRow> ParsePresetRow(std::string_view row, QString* why)
{
    auto refuse = [&](const QString& text) -> std::optional<PresetRow> {
        if (why) *why = text;
        return std::nullopt;
    };
    QStringList parts = QString::fromUtf8(row.substr(2).data(), qsizetype(row.size() - 2)).split(',');
    PresetRow p;
    p.name = parts.takeFirst();
    for (const QString& part : parts) {
        const QString key = part.section('=', 0, 0), value = part.section('=', 1);
        bool ok = false;
        const int ms = value.toInt(&ok);
        // An empty value, as in "hold=", fails the number conversion and is refused with the rest.
        // A key given twice is allowed, and the later value wins.
        if ((key != QLatin1String("hold") && key != QLatin1String("fade")) || !ok || ms < 0 || ms > (key == "hold" ? 3600000 : 60000))
            return refuse(QCoreApplication::translate("Presets", "Řádek předvolby má za jménem jen hold=ms (0 až 3600000) a fade=ms (0 až 60000), ne „%1“.")
                              .arg(part));
        (key == QLatin1String("hold") ? p.hold : p.fade) = ms;
    }
    if (const QString problem = PresetNameProblem(p.name); !problem.isEmpty()) return refuse(problem);
    return p;
}

}  // namespace blinkora
