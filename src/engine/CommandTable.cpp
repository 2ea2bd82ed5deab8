// The table of commands that every way in offers (the bus, the web API, the command line),
// with the checks of their arguments: a new command is a row here.
#include "Commands.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "engine/Engine.h"
#include "engine/ModeTable.h"
#include "engine/SettingsFile.h"
#include "platform/AppPaths.h"

namespace blinkora {

namespace {

QString text(const QVariantMap& args, const char* name) { return args.value(QLatin1String(name)).toString(); }

// A switch's "on" argument: "1" or "0", else refused with the switch's name.
bool switchOf(const QVariantMap& args, const char* name)
{
    const QString on = text(args, "on").trimmed();
    if (on != "1" && on != "0")
        throw CommandError(CommandError::Kind::BadArgument,
                           QCoreApplication::translate("Commands", "„%1“ je 1 nebo 0, ne „%2“").arg(QCoreApplication::translate("Commands", name), on));
    return on == "1";
}
QStringList texts(const QVariantMap& args, const char* name) { return args.value(QLatin1String(name)).toStringList(); }

// An argument of the kind: a text, or a list whose every item is a text.
bool ofKind(const QVariant& v, ArgKind kind)
{
    if (kind == ArgKind::Text) return v.typeId() == QMetaType::QString;
    if (v.typeId() == QMetaType::QStringList) return true;
    if (v.typeId() != QMetaType::QVariantList) return false;
    for (const QVariant& item : v.toList())
        if (item.typeId() != QMetaType::QString) return false;
    return true;
}

}  // namespace

const std::vector<CommandRow>& CommandTable()
{
    using A = ArgKind;
    static const std::vector<CommandRow> rows = {
        {"send", "SendFormat", {{"format", A::Text}}, "a NUL, a state the plug-in refuses, the end", OnBus | OnWeb,
         [](CommandLayer& c, const QVariantMap& a) {
             c.SendFormat(text(a, "format").toStdString());
             return QString();
         }},
        {"start", "Start", {{"mode", A::Text}}, "a name of no mode, an empty light show, the end", OnBus | OnWeb,
         [](CommandLayer& c, const QVariantMap& a) { return c.Start(text(a, "mode")); }},
        {"stop", "Stop", {}, "the end", OnBus | OnWeb,
         [](CommandLayer& c, const QVariantMap&) {
             c.Stop();
             return QString();
         }},
        {"open", "Open", {{"path", A::Text}}, "a name of no scheme kind, a file that cannot be read, the end", OnBus | OnWeb,
         [](CommandLayer& c, const QVariantMap& a) {
             c.Open(text(a, "path"), true);
             return QString();
         }},
        {"rows", "SetRows", {{"rows", A::TextList}}, "a block marker among the rows, the end", OnBus | OnWeb,
         [](CommandLayer& c, const QVariantMap& a) {
             CommandLayer::CheckRunnable(texts(a, "rows"), std::nullopt);
             c.SetRows(texts(a, "rows"));
             return QString();
         }},
        {"lines", "SetLines", {{"mode", A::Text}, {"lines", A::TextList}}, "a mode without lines, a block marker, the end",
         OnBus | OnWeb,
         [](CommandLayer& c, const QVariantMap& a) {
             if (const ModeRow* row = ModeRowOfName(text(a, "mode"))) CommandLayer::CheckRunnable(texts(a, "lines"), row->mode);
             c.SetLines(text(a, "mode"), texts(a, "lines"));
             return QString();
         }},
        {"palette", "SetPalette", {{"letter", A::Text}, {"color", A::Text}}, "a letter other than A to Z, a colour not #rrggbb, the end",
         OnBus | OnWeb,
         [](CommandLayer& c, const QVariantMap& a) {
             c.SetPaletteColour(text(a, "letter"), text(a, "color"));
             return QString();
         }},
        {"colors", "SetColours", {{"colors", A::TextList}}, "an entry that is no colour, more than 65,536 of them, the end", OnBus | OnWeb,
         [](CommandLayer& c, const QVariantMap& a) {
             c.SetColourList(texts(a, "colors"));
             return QString();
         }},
        {"resetpalette", "ResetPalette", {}, "the end", OnBus | OnWeb,
         [](CommandLayer& c, const QVariantMap&) {
             c.ResetPalette();
             return QString();
         }},
        {"raise", "Raise", {}, "the end", OnBus | OnWeb,
         [](CommandLayer& c, const QVariantMap&) {
             c.Raise();
             return QString();
         }},
        {"brightness", "SetBrightness", {{"percent", A::Text}}, "a percent that is no whole number from 0 to 100, the end", OnBus | OnWeb,
         [](CommandLayer& c, const QVariantMap& a) {
             c.SetOutputValue(OutputValue::Brightness, text(a, "percent"));
             return QString();
         }},
        {"gamma", "SetGamma", {{"gamma", A::Text}}, "a gamma that is no number from 1.0 to 3.0, the end", OnBus | OnWeb,
         [](CommandLayer& c, const QVariantMap& a) {
             c.SetOutputValue(OutputValue::Gamma, text(a, "gamma"));
             return QString();
         }},
        {"ledcount", "SetLedCount", {{"count", A::Text}}, "a count that is no whole number from 0 to 65536, the end", OnBus | OnWeb,
         [](CommandLayer& c, const QVariantMap& a) {
             c.SetOutputValue(OutputValue::LedCount, text(a, "count"));
             return QString();
         }},
        {"offformat", "SetOffFormat", {{"state", A::Text}}, "a NUL, a state longer than 65,536 LEDs, the end", OnBus | OnWeb,
         [](CommandLayer& c, const QVariantMap& a) {
             c.SetOutputValue(OutputValue::OffFormat, text(a, "state"));
             return QString();
         }},
        {"interval", "SetInterval", {{"ms", A::Text}}, "no light show running, an interval that is no number, the end", OnBus | OnWeb,
         [](CommandLayer& c, const QVariantMap& a) {
             c.SetOutputValue(OutputValue::Interval, text(a, "ms"));
             return QString();
         }},
        {"delay", "SetDelay", {{"ms", A::Text}}, "a delay that is no whole number from 0 to 10,000 ms, the end", OnBus | OnWeb,
         [](CommandLayer& c, const QVariantMap& a) {
             c.SetMusicValue(MusicSetting::Delay, text(a, "ms"));
             return QString();
         }},
        {"sounddevice", "SetSoundDevice", {{"device", A::Text}}, "a number of no input, the end", OnBus | OnWeb,
         [](CommandLayer& c, const QVariantMap& a) {
             c.SetMusicValue(MusicSetting::WaveDevice, text(a, "device"));
             return QString();
         }},
        {"gain", "SetGain", {{"gain", A::Text}}, "a gain that is no whole number from -32768 to 32767, the end", OnBus | OnWeb,
         [](CommandLayer& c, const QVariantMap& a) {
             c.SetMusicValue(MusicSetting::Gain, text(a, "gain"));
             return QString();
         }},
        {"max", "SetMax", {{"max", A::Text}}, "a full scale that is no whole number from 1 up, the end", OnBus | OnWeb,
         [](CommandLayer& c, const QVariantMap& a) {
             c.SetMusicValue(MusicSetting::Max, text(a, "max"));
             return QString();
         }},
        // The switches of the output and the keyboard mode, 1 or 0: the off state at a stop
        // (and the strip let go of), the off state at the end, the keyboard's off interval
        // counted from each flash.
        {"stopoff", "SetStopOff", {{"on", A::Text}}, "a value other than 1 or 0, the end", OnBus | OnWeb,
         [](CommandLayer& c, const QVariantMap& a) {
             c.SetStopOff(switchOf(a, QT_TRANSLATE_NOOP("Commands", "Po Stop zhasnout")));
             return QString();
         }},
        {"sendoff", "SetSendOff", {{"on", A::Text}}, "a value other than 1 or 0, the end", OnBus | OnWeb,
         [](CommandLayer& c, const QVariantMap& a) {
             c.SetSendOffChecked(switchOf(a, QT_TRANSLATE_NOOP("Commands", "Při vypnutí poslat OffFormat")));
             return QString();
         }},
        {"offafterflash", "SetOffAfterFlash", {{"on", A::Text}}, "a value other than 1 or 0, the end", OnBus | OnWeb,
         [](CommandLayer& c, const QVariantMap& a) {
             c.SetOffAfterFlash(switchOf(a, QT_TRANSLATE_NOOP("Commands", "Zhasnout až od bliknutí")));
             return QString();
         }},
        {"lan", "SetLan", {{"on", A::Text}}, "a value other than 1 or 0, the end", OnBus,
         [](CommandLayer& c, const QVariantMap& a) {
             const QString on = text(a, "on").trimmed();
             if (on != "1" && on != "0")
                 throw CommandError(CommandError::Kind::BadArgument, QCoreApplication::translate("Commands", "Z místní sítě je 1 nebo 0, ne „%1“").arg(on));
             const WebSettings& w = c.View().Web;
             c.SetWeb(w.Enabled, w.Port, on == "1");
             return QString();
         }},
        {"mqtt", "SetMqtt", {{"settings", A::TextList}}, "a key of no setting, a value the key does not take, the end", OnBus,
         [](CommandLayer& c, const QVariantMap& a) {
             c.SetMqttText(texts(a, "settings"));
             return QString();
         }},
        {"openscheme", "OpenScheme", {{"name", A::Text}}, "a name of no scheme file, a file a mode would refuse, the end", OnBus | OnWeb,
         [](CommandLayer& c, const QVariantMap& a) {
             c.OpenScheme(text(a, "name"));
             return QString();
         }},
        {"savescheme", "SaveScheme", {{"name", A::Text}, {"mode", A::Text}}, "a name that is no file name, a scheme of that name, a mode of no list, a file that cannot be written, the end",
         OnBus | OnWeb,
         [](CommandLayer& c, const QVariantMap& a) {
             c.SaveScheme(text(a, "name"), text(a, "mode"));
             return QString();
         }},
        {"replacescheme", "ReplaceScheme", {{"name", A::Text}, {"mode", A::Text}},
         "a name that is no file name or a shipped scheme's, a mode of no list, a file that cannot be written, the end", OnBus | OnWeb,
         [](CommandLayer& c, const QVariantMap& a) {
             c.SaveScheme(text(a, "name"), text(a, "mode"), true);
             return QString();
         }},
        {"plugin", "ChoosePlugin", {{"name", A::Text}}, "a name of no plug-in, a plug-in that is a further output, the end",
         OnBus | OnWeb,
         [](CommandLayer& c, const QVariantMap& a) {
             c.ChoosePlugin(text(a, "name"));
             return QString();
         }},
        {"outputs", "SetOutputs", {{"outputs", A::TextList}}, "none, a name of no plug-in, one twice, a range that is none, the end",
         OnBus | OnWeb,
         [](CommandLayer& c, const QVariantMap& a) {
             c.SetOutputs(texts(a, "outputs"));
             return QString();
         }},
        {"pluginset", "SetPluginSettings", {{"plugin", A::Text}, {"settings", A::TextList}},
         "a plug-in without settings as text, a setting it refuses (its reason), a plug-in that does not pause, the end",
         OnBus | OnWeb,
         [](CommandLayer& c, const QVariantMap& a) {
             c.SetPluginSettings(text(a, "plugin"), texts(a, "settings"));
             return QString();
         }},
    };
    return rows;
}

const CommandRow* CommandRowOf(const QString& name)
{
    for (const CommandRow& row : CommandTable())
        if (name == QLatin1String(row.name)) return &row;
    return nullptr;
}

QString CommandNames(CommandWay way)
{
    QStringList names;
    for (const CommandRow& row : CommandTable())
        if (row.ways & way) names << row.name;
    return names.join(", ");
}

CommandOutcome CommandLayer::Call(const CommandRow& row, const QVariantMap& args)
{
    for (const CommandArg& arg : row.args) {
        const auto v = args.find(QLatin1String(arg.name));
        if (v == args.end())
            return {false, CommandError::Kind::BadArgument, QCoreApplication::translate("Commands", "Chybí „%1“.").arg(arg.name), {}};
        if (!ofKind(*v, arg.kind))
            return {false, CommandError::Kind::BadArgument,
                    (arg.kind == ArgKind::Text ? QCoreApplication::translate("Commands", "„%1“ musí být text.")
                                               : QCoreApplication::translate("Commands", "„%1“ musí být pole textů."))
                        .arg(arg.name),
                    {}};
    }
    QString problem;
    CommandOutcome outcome = Run([&] { problem = row.run(*this, args); });
    if (outcome.done) outcome.problem = problem;
    return outcome;
}

}  // namespace blinkora
