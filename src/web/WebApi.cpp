#include "WebApi.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <optional>

#include "engine/ConditionMode.h"
#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/ModeTable.h"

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

ConditionMode* linesOf(Engine& e, const ModeRow& row) { return qobject_cast<ConditionMode*>(&row.runner(e)); }

// A text argument; false with the refusal when it is missing or not a text.
bool textArg(const QJsonObject& args, const char* name, QString& out, ApiAnswer& refusal)
{
    const QJsonValue v = args.value(QLatin1String(name));
    if (!v.isString()) {
        refusal = WebApi::Error(400, v.isUndefined() ? QCoreApplication::translate("WebApi", "Chybí „%1“.").arg(name) : QCoreApplication::translate("WebApi", "„%1“ musí být text.").arg(name));
        return false;
    }
    out = v.toString();
    return true;
}

bool textListArg(const QJsonObject& args, const char* name, QStringList& out, ApiAnswer& refusal)
{
    const QJsonValue v = args.value(QLatin1String(name));
    bool texts = v.isArray();
    if (texts)
        for (const QJsonValue& item : v.toArray()) texts = texts && item.isString();
    if (!texts) {
        refusal = WebApi::Error(400, v.isUndefined() ? QCoreApplication::translate("WebApi", "Chybí „%1“.").arg(name) : QCoreApplication::translate("WebApi", "„%1“ musí být pole textů.").arg(name));
        return false;
    }
    for (const QJsonValue& item : v.toArray()) out << item.toString();
    return true;
}

}  // namespace

QByteArray JsonText(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

ApiAnswer WebApi::Error(int status, const QString& message) { return {status, QJsonObject{{"error", message}}}; }

void WebApi::addFormat(QJsonObject& o)
{
    LedOutput& out = engine_.Output;
    out.ScreenColours(rgb_);
    QJsonArray colours;
    for (std::size_t i = 0; i + 2 < rgb_.size(); i += 3)
        colours.append(hexColour(std::uint32_t(rgb_[i]) << 16 | std::uint32_t(rgb_[i + 1]) << 8 | rgb_[i + 2]));
    o["format"] = FormatText(out.CurrentFormat);
    o["colors"] = colours;
    o["background"] = hexColour(out.ScreenBackground());
    o["ledCount"] = out.LedCount();
}

QJsonObject WebApi::State()
{
    QJsonObject o;
    addFormat(o);
    o["mode"] = engine_.Commands.ModeName();
    o["rows"] = textArray(engine_.Sequence.Rows());
    QJsonObject lines;
    QJsonArray modes;
    for (const ModeRow& row : ModeTable()) {
        for (const ModeStart& s : row.starts) modes.append(QString::fromLatin1(s.name));
        if (ConditionMode* m = linesOf(engine_, row)) lines[nameOf(row)] = textArray(m->Lines());
    }
    o["lines"] = lines;
    o["modes"] = modes;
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

QJsonObject WebApi::ModeMessage() { return {{"type", "mode"}, {"mode", engine_.Commands.ModeName()}}; }

QJsonObject WebApi::RowsMessage() { return {{"type", "rows"}, {"rows", textArray(engine_.Sequence.Rows())}}; }

QJsonObject WebApi::LinesMessage(Mode mode)
{
    const ModeRow* row = ModeRowOf(mode);
    ConditionMode* m = row ? linesOf(engine_, *row) : nullptr;
    if (!m) return {};
    return {{"type", "lines"}, {"mode", nameOf(*row)}, {"lines", textArray(m->Lines())}};
}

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

const QStringList& WebApi::CommandNames()
{
    static const QStringList names{"send", "start", "stop", "rows", "lines"};
    return names;
}

ApiAnswer WebApi::Run(const QString& command, const QJsonObject& args)
{
    ApiAnswer answer{200, QJsonObject{{"ok", true}}};
    CommandLayer& commands = engine_.Commands;
    // An argument the API itself refuses answers before any command runs.
    std::optional<ApiAnswer> refused;
    auto refuse = [&](ApiAnswer a) { refused = std::move(a); };
    const CommandOutcome outcome = CommandLayer::Run([&] {
        if (command == "send") {
            QString format;
            if (!textArg(args, "format", format, answer)) return refuse(answer);
            commands.SendFormat(format.toStdString());
        } else if (command == "start") {
            QString mode;
            if (!textArg(args, "mode", mode, answer)) return refuse(answer);
            // Running, but unable to hear anything yet: said beside the success.
            if (const QString problem = commands.Start(mode); !problem.isEmpty()) answer.body["problem"] = problem;
        } else if (command == "stop") {
            commands.Stop();
        } else if (command == "rows") {
            QStringList rows;
            if (!textListArg(args, "rows", rows, answer)) return refuse(answer);
            commands.SetRows(rows);
        } else if (command == "lines") {
            QString mode;
            QStringList lines;
            if (!textArg(args, "mode", mode, answer) || !textListArg(args, "lines", lines, answer)) return refuse(answer);
            const ModeRow* row = ModeRowOfName(mode);
            if (!row) {
                QStringList withLines;  // the modes that have condition lines, from the mode table
                for (const ModeRow& r : ModeTable())
                    if (linesOf(engine_, r)) withLines << nameOf(r);
                return refuse(Error(400, QCoreApplication::translate("WebApi", "Neznámý režim „%1“; režimy s podmínkami jsou %2").arg(mode, withLines.join(", "))));
            }
            commands.SetLines(row->mode, lines);
        } else {
            return refuse(Error(404, QCoreApplication::translate("WebApi", "Neznámý příkaz „%1“; příkazy jsou %2").arg(command, CommandNames().join(", "))));
        }
    });
    if (refused) return *refused;
    if (!outcome.done) return Error(outcome.kind == CommandError::Kind::BadArgument ? 400 : 409, outcome.message);
    return answer;
}

}  // namespace blinkora
