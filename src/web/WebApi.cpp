#include "WebApi.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <optional>

#include "engine/modes/ConditionMode.h"
#include "engine/Engine.h"
#include "engine/output/LedState.h"
#include "engine/modes/ModeTable.h"
#include "engine/modes/SequencePlayer.h"
#include "engine/output/ColorText.h"

namespace blinkora {
namespace {


QString hexColour(std::uint32_t rgb)
{
    static const char digits[] = "0123456789abcdef";
    QString s(7, '#');
    for (int i = 0; i < 6; ++i) s[1 + i] = QLatin1Char(digits[(rgb >> (20 - 4 * i)) & 0xF]);
    return s;
}

QJsonArray textArray(const QStringList& list)
{
    QJsonArray a;
    for (const QString& s : list) a.append(s);
    return a;
}

// The name a condition mode goes by (its only start).
QString nameOf(const ModeRow& row) { return QString::fromLatin1(row.starts.front().name); }

const ConditionMode* linesOf(const Engine& e, const ModeRow& row) { return qobject_cast<const ConditionMode*>(&RunnerView(row, e)); }

// The modes as the page builds its controls from them: each start's name and label (in
// Czech: the page translates it), and whether its mode has condition lines.
QJsonArray modeTable(const Engine& e)
{
    QJsonArray table;
    for (const ModeRow& row : ModeTable())
        for (const ModeStart& s : row.starts)
            table.append(QJsonObject{{"name", QString::fromLatin1(s.name)},
                                     {"label", QString::fromUtf8(s.label)},
                                     {"lines", linesOf(e, row) != nullptr}});
    return table;
}

}  // namespace

WebApi::WebApi(CommandLayer& commands) : commands_(commands), engine_(commands.View()) {}

QByteArray ControlTableJson()
{
    static const char* const kinds[] = {"action", "number", "switch", "text", "list", "choice"};
    QJsonArray rows;
    for (const CommandRow& row : CommandTable()) {
        const ControlInfo& c = row.control;
        QJsonArray args, ways;
        for (const CommandArg& a : row.args) args.append(QJsonObject{{"name", a.name}, {"kind", a.kind == ArgKind::Text ? "text" : "list"}});
        for (const auto& [way, name] : {std::pair{OnBus, "bus"}, {OnWeb, "web"}, {OnCommandLine, "commandLine"}, {OnPage, "page"}, {OnMqtt, "mqtt"}})
            if (row.ways & way) ways.append(name);
        QJsonObject o{{"name", row.name}, {"kind", kinds[int(c.kind)]}, {"args", args}, {"ways", ways}, {"busMethod", row.busMethod},
                      {"refuses", row.refusals}};
        if (c.kind == ControlKind::Number) {
            o["min"] = c.min;
            o["max"] = c.max;
            o["step"] = c.step;
        }
        auto put = [&o](const char* key, const char* value) {
            if (value) o[key] = QString::fromUtf8(value);
        };
        put("unit", c.unit);
        put("stateKey", c.stateKey);
        put("settingsKey", c.settingsKey);
        put("section", c.section);
        if (c.label) o["label"] = QCoreApplication::translate("Controls", c.label);
        if (c.hint) o["hint"] = QCoreApplication::translate("Controls", c.hint);
        if (c.line.option) o["option"] = QStringLiteral("--") + c.line.option;
        rows.append(o);
    }
    return QJsonDocument(QJsonObject{{"controls", rows}}).toJson(QJsonDocument::Compact);
}

QJsonObject LiveValuesObject(const CommandLayer::LiveValues& v)
{
    QJsonObject o;
    for (int r = 0; r < kRuleValues; ++r)
        if (RuleValueShown(RuleValue(r))) o[RuleValueName(RuleValue(r))] = v[RuleValue(r)];
    return o;
}

QByteArray JsonText(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

ApiAnswer WebApi::Error(int status, const QString& message) { return {status, QJsonObject{{"error", message}}}; }

void WebApi::addFormat(QJsonObject& o)
{
    const LedOutput& out = engine_.Output;
    out.ScreenColours(rgb_);
    QJsonArray colours;
    for (std::size_t i = 0; i + 2 < rgb_.size(); i += 3)
        colours.append(hexColour(std::uint32_t(rgb_[i]) << 16 | std::uint32_t(rgb_[i + 1]) << 8 | rgb_[i + 2]));
    o["format"] = StateText(out.CurrentFormat);
    o["colors"] = colours;
    o["background"] = hexColour(out.ScreenBackground());
    o["ledCount"] = out.LedCount();
}

QJsonObject WebApi::State()
{
    QJsonObject o;
    addFormat(o);
    o["mode"] = commands_.ModeName();
    o["rows"] = textArray(engine_.Sequence.Rows());
    QJsonObject lines;
    QJsonArray modes;
    for (const ModeRow& row : ModeTable()) {
        for (const ModeStart& s : row.starts) modes.append(QString::fromLatin1(s.name));
        if (const ConditionMode* m = linesOf(engine_, row)) lines[nameOf(row)] = textArray(m->Lines());
    }
    o["lines"] = lines;
    o["modes"] = modes;
    o["modeTable"] = modeTable(engine_);
    o["palette"] = PaletteObject()["palette"];
    // Each value of the table of controls by its key.
    const QJsonObject values = ControlValues(engine_, OnWeb);
    for (auto v = values.begin(); v != values.end(); ++v) o[v.key()] = v.value();
    // The colour list as stored, each with its colour now (a system colour follows the desktop).
    QJsonArray colourList;
    for (const QString& text : engine_.Output.Colors) {
        const std::optional<TColor> c = TryTextToColor(text.toStdString());
        colourList.append(QJsonObject{{"text", text}, {"rgb", hexColour(c ? engine_.Output.Colouring.ColourOf(*c) : 0)}});
    }
    o["colorList"] = colourList;
    o["values"] = LiveValuesObject(commands_.Live());
    return o;
}

QJsonObject WebApi::StateMessage()
{
    QJsonObject o = State();
    o["type"] = "state";
    return o;
}

QJsonObject WebApi::FormatMessage()
{
    QJsonObject o{{"type", "format"}};
    addFormat(o);
    return o;
}

QJsonObject WebApi::ModeMessage()
{
    return {{"type", "mode"}, {"mode", commands_.ModeName()}, {"interval", CommandRowOf("interval")->control.read(engine_)}};
}

QJsonObject WebApi::RowsMessage() { return {{"type", "rows"}, {"rows", textArray(engine_.Sequence.Rows())}}; }

QJsonObject WebApi::LinesMessage(Mode mode)
{
    const ModeRow* row = ModeRowOf(mode);
    const ConditionMode* m = row ? linesOf(engine_, *row) : nullptr;
    if (!m) return {};
    return {{"type", "lines"}, {"mode", nameOf(*row)}, {"lines", textArray(m->Lines())}};
}

QJsonObject WebApi::PaletteObject()
{
    QJsonObject p;
    const Palette& palette = engine_.Output.palette();
    for (int i = 0; i < kPaletteSize; ++i) p[QString(QChar('A' + i))] = QString::fromStdString(RgbText(palette[std::size_t(i)]));
    return {{"palette", p}};
}

QJsonObject WebApi::SchemesObject() { return QJsonDocument::fromJson(commands_.SchemesJson()).object(); }

QJsonObject WebApi::PresetsObject() { return QJsonDocument::fromJson(commands_.PresetsJson()).object(); }

QJsonObject WebApi::SoundDevicesObject()
{
    QJsonArray devices;
    for (const QString& d : commands_.SoundDevices()) devices.append(QJsonObject{{"number", d.section(' ', 0, 0).toInt()}, {"name", d.section(' ', 1)}});
    return QJsonObject{{"devices", devices}};
}

QJsonObject WebApi::PluginsObject() { return QJsonDocument::fromJson(commands_.PluginsJson()).object(); }

bool WebApi::ParseObject(const QByteArray& body, QJsonObject& out, ApiAnswer& refusal)
{
    if (body.trimmed().isEmpty()) {
        out = {};
        return true;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError) {
        refusal = Error(400, QCoreApplication::translate("WebApi", "Tělo požadavku není platný JSON (chyba na znaku %1).").arg(error.offset));
        return false;
    }
    if (!doc.isObject()) {
        refusal = Error(400, QCoreApplication::translate("WebApi", "Tělo požadavku musí být objekt JSON."));
        return false;
    }
    out = doc.object();
    return true;
}

bool WebApi::Offers(const QString& command)
{
    const CommandRow* row = CommandRowOf(command);
    return row && (row->ways & OnWeb);
}

ApiAnswer WebApi::Run(const QString& command, const QJsonObject& args)
{
    if (!Offers(command))
        return Error(404, QCoreApplication::translate("WebApi", "Neznámý příkaz „%1“; příkazy jsou %2").arg(command, CommandNames(OnWeb)));
    const CommandOutcome outcome = commands_.Call(*CommandRowOf(command), args.toVariantMap());
    if (!outcome.done) return Error(outcome.kind == CommandError::Kind::BadArgument ? 400 : 409, outcome.message);
    ApiAnswer answer{200, QJsonObject{{"ok", true}}};
    // Running, but unable to hear anything yet: said beside the success.
    if (!outcome.problem.isEmpty()) answer.body["problem"] = outcome.problem;
    return answer;
}

}  // namespace blinkora
