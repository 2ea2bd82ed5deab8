#pragma once
// The web API in JSON, the same for HTTP and the live stream: the state as a snapshot and
// as the messages of its changes, and the commands, each run through the command layer
// with its answer (an HTTP status and a JSON object; errors in Czech).
#include <QByteArray>
#include <QJsonObject>

#include "engine/controls/Commands.h"
#include <QString>
#include <vector>

#include "engine/modes/ModeSwitch.h"

namespace blinkora {

class CommandLayer;
class Engine;

struct ApiAnswer {
    int status = 200;
    QJsonObject body;  // {"ok": true, …} or {"error": "…"}
};

class WebApi {
public:
    explicit WebApi(CommandLayer& commands);

    // The whole state: format, colors (one "#rrggbb" per LED of the format, as the strip
    // shows it), background, mode ("" when none runs), ledCount, rows, lines (by mode
    // name), modes (the names Start takes), modeTable (each mode's name, label and whether
    // it has lines: what the page builds its controls from), palette (letter: "#rrggbb").
    QJsonObject State();
    // The messages of the live stream, each with its "type".
    QJsonObject StateMessage();
    QJsonObject FormatMessage();
    QJsonObject ModeMessage();
    QJsonObject RowsMessage();
    QJsonObject LinesMessage(Mode mode);
    // {"palette": {"A": "#rrggbb", …, "Z": …}}
    QJsonObject PaletteObject();
    // GET /api/plugins: the plug-ins, their settings and the outputs (CommandLayer::PluginsJson).
    QJsonObject PluginsObject();
    // GET /api/schemes: the scheme files by name (CommandLayer::SchemesJson).
    QJsonObject SchemesObject();
    QJsonObject PresetsObject();
    // The sound inputs there are now, each with its number and name.
    QJsonObject SoundDevicesObject();

    // Runs command (a row of the command table the web offers) with its arguments.
    ApiAnswer Run(const QString& command, const QJsonObject& args);
    // Whether the web offers a command of that name.
    static bool Offers(const QString& command);
    // The JSON object of a request's body (an empty body is an empty object); false with
    // the answer that refuses it.
    static bool ParseObject(const QByteArray& body, QJsonObject& out, ApiAnswer& refusal);
    static ApiAnswer Error(int status, const QString& message);

private:
    void addFormat(QJsonObject& o);
    CommandLayer& commands_;
    const Engine& engine_;
    std::vector<std::uint8_t> rgb_;
};

// The table of controls as JSON (GET /api/controls), in the program's language: each row's
// name, kind, arguments, ways, range and unit, its key in /api/state and in Settings.ini,
// the page's section, label and tip, its command-line option, and what it refuses.
QByteArray ControlTableJson();

// The live values that are shown, by their names ({"SND": 40, …}).
QJsonObject LiveValuesObject(const CommandLayer::LiveValues& v);

// JSON text of o, compact.
QByteArray JsonText(const QJsonObject& o);

}  // namespace blinkora
