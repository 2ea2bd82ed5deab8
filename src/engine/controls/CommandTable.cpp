// The table of commands and values that every way in offers (the bus, the web API and the
// page, the command line), with the checks of their arguments: a new one is a row here.
#include "engine/controls/Commands.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QHash>
#include <QTimer>

#include "engine/Engine.h"
#include "engine/modes/ModeTable.h"
#include "engine/settings/SettingsFile.h"
#include "engine/modes/SequencePlayer.h"
#include "platform/MessageTimer.h"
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
// A whole number from low to high, or the refusal (with %1 for what came).
int wholeOf(const QVariantMap& args, const char* name, int low, int high, const char* refusal)
{
    bool ok = false;
    const int n = text(args, name).trimmed().toInt(&ok);
    if (!ok || n < low || n > high)
        throw CommandError(CommandError::Kind::BadArgument, QCoreApplication::translate("Commands", refusal).arg(text(args, name)));
    return n;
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

// "MODE:NAME" of the scheme options: the name, then the mode, as the command takes them.
std::function<bool(const QStringList&, QList<QVariantList>&, QString*)> modeAndName(const char* option)
{
    return [option](const QStringList& values, QList<QVariantList>& calls, QString* error) {
        for (const QString& value : values) {
            if (!value.contains(':')) {
                *error = QCoreApplication::translate("Options", "--%1 chce REŽIM:JMÉNO (například down:Večer), ne „%2“").arg(QLatin1String(option), value);
                return false;
            }
            calls << QVariantList{value.section(':', 1), value.section(':', 0, 0)};
        }
        return true;
    };
}

}  // namespace

// A row names only what it has: the members it leaves out keep their defaults (GCC 12
// warns of that even for named members).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
const std::vector<CommandRow>& CommandTable()
{
    using A = ArgKind;
    using K = ControlKind;
    using V = CommandLineUse::Values;
    constexpr unsigned Everywhere = OnBus | OnWeb | OnCommandLine;
    static const std::vector<CommandRow> rows = {
        // In the order the command line carries them out: the outputs first, the values,
        // the lists, then what is shown and started, the stop last.
        {"plugin", "ChoosePlugin", {{"name", A::Text}}, "a name of no plug-in, a plug-in that is a further output, the end", Everywhere,
         [](CommandLayer& c, Engine&, const QVariantMap& a) {
             c.ChoosePlugin(text(a, "name"));
             return QString();
         },
         {.line = {"plugin", QT_TRANSLATE_NOOP("Options", "PLUGIN"),
                   QT_TRANSLATE_NOOP("Options", "Vybere v běžícím programu výstupní plugin (cesta nebo jméno souboru, např. Network.xdll).")}}},
        {"outputs", "SetOutputs", {{"outputs", A::TextList}}, "none, a name of no plug-in, one twice, a range that is none, the end",
         Everywhere,
         [](CommandLayer& c, Engine&, const QVariantMap& a) {
             c.SetOutputs(texts(a, "outputs"));
             return QString();
         },
         {.line = {"outputs", QT_TRANSLATE_NOOP("Options", "VÝSTUPY"),
                   QT_TRANSLATE_NOOP("Options", "Nastaví všechny výstupy najednou, první je vybraný plugin: PLUGIN[@OD-DO],… (Network.xdll@1-150,ParallelPort.xdll@1-8)."),
                   V::Split}}},
        {"pluginset", "SetPluginSettings", {{"plugin", A::Text}, {"settings", A::TextList}},
         "a plug-in without settings as text, a setting it refuses (its reason), a plug-in that does not pause, the end", Everywhere,
         [](CommandLayer& c, Engine&, const QVariantMap& a) {
             c.SetPluginSettings(text(a, "plugin"), texts(a, "settings"));
             return QString();
         },
         // The current plug-in's, every use a line of them.
         {.line = {"plugin-set", QT_TRANSLATE_NOOP("Options", "KLÍČ=HODNOTA"),
                   QT_TRANSLATE_NOOP("Options", "Změní nastavení vybraného pluginu (lze opakovat): KLÍČ=HODNOTA, např. Protocol=WLED."), V::Custom,
                   [](const QStringList& values, QList<QVariantList>& calls, QString*) {
                       calls << QVariantList{QString(), values};
                       return true;
                   }}}},
        {"ledcount", "SetLedCount", {{"count", A::Text}}, "a count that is no whole number from 0 to 65536, the end", Everywhere | OnPage | OnMqtt,
         [](CommandLayer& c, Engine&, const QVariantMap& a) {
             c.SetOutputValue(OutputValue::LedCount, text(a, "count"));
             return QString();
         },
         {.kind = K::Number, .min = 0, .max = 65536, .stateKey = "ledCount", .settingsKey = "Settings/Led_Count", .section = "output",
          .label = QT_TRANSLATE_NOOP("Controls", "Počet LEDek"),
          .line = {"led-count", QT_TRANSLATE_NOOP("Options", "POČET"), QT_TRANSLATE_NOOP("Options", "Nastaví počet LEDek běžícího programu.")},
          .read = [](const Engine& e) { return QJsonValue(e.Output.LedCount()); }}},
        {"offformat", "SetOffFormat", {{"state", A::Text}}, "a NUL, a line break, a state longer than 65,536 LEDs, the end", Everywhere | OnPage,
         [](CommandLayer& c, Engine&, const QVariantMap& a) {
             c.SetOutputValue(OutputValue::OffFormat, text(a, "state"));
             return QString();
         },
         {.kind = K::Text, .stateKey = "offFormat", .settingsKey = "Settings/Off_Format", .section = "output",
          .label = QT_TRANSLATE_NOOP("Controls", "Zhasnuto"), .hint = QT_TRANSLATE_NOOP("Controls", "Stav, který LEDky zhasíná (po zastavení)"),
          .line = {"off-format", QT_TRANSLATE_NOOP("Options", "STAV"), QT_TRANSLATE_NOOP("Options", "Nastaví stav, který LEDky zhasíná (Off formát).")},
          .read = [](const Engine& e) { return QJsonValue(e.Output.OffFormat); }}},
        {"brightness", "SetBrightness", {{"percent", A::Text}}, "a percent that is no whole number from 0 to 100, the end", Everywhere | OnPage,
         [](CommandLayer& c, Engine&, const QVariantMap& a) {
             c.SetOutputValue(OutputValue::Brightness, text(a, "percent"));
             return QString();
         },
         {.kind = K::Number, .min = 0, .max = 100, .unit = "%", .stateKey = "brightness", .settingsKey = "Colour/Brightness", .section = "output",
          .label = QT_TRANSLATE_NOOP("Controls", "Jas"),
          .line = {"brightness", "0-100", QT_TRANSLATE_NOOP("Options", "Nastaví jas LED běžícího programu (0 až 100 %).")},
          .read = [](const Engine& e) { return QJsonValue(e.Output.Colouring.Brightness()); }}},
        {"gamma", "SetGamma", {{"gamma", A::Text}}, "a gamma that is no number from 1.0 to 3.0, the end", Everywhere | OnPage,
         [](CommandLayer& c, Engine&, const QVariantMap& a) {
             c.SetOutputValue(OutputValue::Gamma, text(a, "gamma"));
             return QString();
         },
         {.kind = K::Number, .min = 1, .max = 3, .step = 0.1, .stateKey = "gamma", .settingsKey = "Colour/Gamma", .section = "output",
          .label = QT_TRANSLATE_NOOP("Controls", "Gama"),
          .line = {"gamma", "1.0-3.0", QT_TRANSLATE_NOOP("Options", "Nastaví gamu barev běžícího programu (1,0 až 3,0).")},
          .read = [](const Engine& e) { return QJsonValue(e.Output.Colouring.Gamma()); }}},
        {"transition", "SetTransition", {{"ms", A::Text}}, "a time that is no whole number from 0 to 60,000 ms, the end",
         Everywhere | OnPage | OnMqtt,
         [](CommandLayer&, Engine& e, const QVariantMap& a) {
             e.Output.TransitionMs = wholeOf(a, "ms", 0, 60000, QT_TRANSLATE_NOOP("Commands", "Přechod je celé číslo od 0 do 60000 ms, ne „%1“"));
             return QString();
         },
         {.kind = K::Number, .min = 0, .max = 60000, .unit = "ms", .stateKey = "transition", .settingsKey = "Colour/Transition",
          .fallback = "0", .section = "output", .label = QT_TRANSLATE_NOOP("Controls", "Přechod"),
          .line = {"transition", "MS", QT_TRANSLATE_NOOP("Options", "Nastaví, jak dlouho se změna pásku prolíná (ms).")},
          .read = [](const Engine& e) { return QJsonValue(e.Output.TransitionMs); }}},
        // The light show as a playlist: shuffled rounds, and how many.
        {"shuffle", "SetShuffle", {{"on", A::Text}}, "a value other than 1 or 0, the end", Everywhere | OnPage,
         [](CommandLayer&, Engine& e, const QVariantMap& a) {
             e.Sequence.Shuffle = switchOf(a, QT_TRANSLATE_NOOP("Commands", "Náhodné pořadí"));
             return QString();
         },
         {.kind = K::Switch, .stateKey = "shuffle", .settingsKey = "Settings/Shuffle", .fallback = "0", .section = "show",
          .label = QT_TRANSLATE_NOOP("Controls", "Náhodné pořadí"),
          .hint = QT_TRANSLATE_NOOP("Controls", "Každé kolo sestavy v jiném pořadí řádků (řádek I= zůstává u řádku za ním)"),
          .line = {"shuffle", "1|0", QT_TRANSLATE_NOOP("Options", "Hraje řádky sestavy v každém kole v jiném pořadí (1) nebo popořadě (0).")},
          .read = [](const Engine& e) { return QJsonValue(e.Sequence.Shuffle); }}},
        {"repeat", "SetRepeat", {{"rounds", A::Text}}, "a number of rounds that is no whole number from 0 to 10,000, the end",
         Everywhere | OnPage,
         [](CommandLayer&, Engine& e, const QVariantMap& a) {
             e.Sequence.Repeat = wholeOf(a, "rounds", 0, 10000, QT_TRANSLATE_NOOP("Commands", "Počet kol je celé číslo od 0 do 10000, ne „%1“"));
             return QString();
         },
         {.kind = K::Number, .min = 0, .max = 10000, .stateKey = "repeat", .settingsKey = "Settings/Repeat", .fallback = "0", .section = "show",
          .label = QT_TRANSLATE_NOOP("Controls", "Počet kol"),
          .hint = QT_TRANSLATE_NOOP("Controls", "Po tolika kolech se sestava zastaví (0: hraje pořád)"),
          .line = {"repeat", QT_TRANSLATE_NOOP("Options", "KOLA"), QT_TRANSLATE_NOOP("Options", "Sestava se zastaví po tolika kolech (0: hraje pořád).")},
          .read = [](const Engine& e) { return QJsonValue(e.Sequence.Repeat); }}},
        // The switches of the output and the keyboard mode, 1 or 0: the off state at a stop
        // (and the strip let go of), the off state at the end, the keyboard's off interval
        // counted from each flash.
        {"stopoff", "SetStopOff", {{"on", A::Text}}, "a value other than 1 or 0, the end", Everywhere | OnPage,
         [](CommandLayer& c, Engine&, const QVariantMap& a) {
             c.SetStopOff(switchOf(a, QT_TRANSLATE_NOOP("Commands", "Po Stop zhasnout")));
             return QString();
         },
         {.kind = K::Switch, .stateKey = "stopOff", .settingsKey = "Settings/StopOff", .section = "output",
          .label = QT_TRANSLATE_NOOP("Controls", "Po Stop zhasnout"),
          .hint = QT_TRANSLATE_NOOP("Controls", "Když se režim zastaví, poslat stav Zhasnuto a pustit pásek"),
          .line = {"stop-off", "1|0", QT_TRANSLATE_NOOP("Options", "Po Stop zhasnout (1) nebo ne (0): při zastavení režimu poslat OffFormat a pustit pásek.")},
          .read = [](const Engine& e) { return QJsonValue(e.Output.StopOff); }}},
        {"sendoff", "SetSendOff", {{"on", A::Text}}, "a value other than 1 or 0, the end", Everywhere | OnPage,
         [](CommandLayer& c, Engine&, const QVariantMap& a) {
             c.SetSendOffChecked(switchOf(a, QT_TRANSLATE_NOOP("Commands", "Při vypnutí poslat OffFormat")));
             return QString();
         },
         {.kind = K::Switch, .stateKey = "sendOff", .settingsKey = "Settings/SendOff", .section = "output",
          .label = QT_TRANSLATE_NOOP("Controls", "Při vypnutí poslat OffFormat"),
          .hint = QT_TRANSLATE_NOOP("Controls", "Při ukončení programu poslat stav Zhasnuto"),
          .line = {"send-off", "1|0", QT_TRANSLATE_NOOP("Options", "Při vypnutí poslat OffFormat (1) nebo ne (0).")},
          .read = [](const Engine& e) { return QJsonValue(e.Output.SendOff); }}},
        {"offafterflash", "SetOffAfterFlash", {{"on", A::Text}}, "a value other than 1 or 0, the end", Everywhere | OnPage,
         [](CommandLayer& c, Engine&, const QVariantMap& a) {
             c.SetOffAfterFlash(switchOf(a, QT_TRANSLATE_NOOP("Commands", "Zhasnout až od bliknutí")));
             return QString();
         },
         {.kind = K::Switch, .stateKey = "offAfterFlash", .settingsKey = "Keys/OffAfterFlash", .section = "output",
          .label = QT_TRANSLATE_NOOP("Controls", "Zhasnout až od bliknutí"),
          .hint = QT_TRANSLATE_NOOP("Controls", "Interval zhasnutí klávesnice počítat od posledního bliknutí"),
          .line = {"off-after-flash", "1|0",
                   QT_TRANSLATE_NOOP("Options", "Interval zhasnutí klávesnice počítat od posledního bliknutí (1) nebo ne (0).")},
          .read = [](const Engine& e) { return QJsonValue(e.Keyboard.OffAfterFlash); }}},
        // The music mode's values.
        {"sounddevice", "SetSoundDevice", {{"device", A::Text}}, "a number of no input, the end", Everywhere | OnPage,
         [](CommandLayer& c, Engine&, const QVariantMap& a) {
             c.SetMusicValue(MusicSetting::WaveDevice, text(a, "device"));
             return QString();
         },
         {.kind = K::Choice, .min = -2, .stateKey = "soundDevice", .settingsKey = "Music/Wave_Device", .section = "sound",
          .label = QT_TRANSLATE_NOOP("Controls", "Vstup"),
          .hint = QT_TRANSLATE_NOOP("Controls", "-1 výchozí vstup, -2 co počítač hraje, jinak číslo vstupu"),
          .line = {"sound-device", "N",
                   QT_TRANSLATE_NOOP("Options", "Vybere vstup zvuku režimu hudby: -1 výchozí, -2 co počítač hraje, jinak číslo vstupu (viz --sound-devices).")},
          .read = [](const Engine& e) { return QJsonValue(e.Music.WaveDevice()); }}},
        {"gain", "SetGain", {{"gain", A::Text}}, "a gain that is no whole number from -32768 to 32767, the end", Everywhere | OnPage,
         [](CommandLayer& c, Engine&, const QVariantMap& a) {
             c.SetMusicValue(MusicSetting::Gain, text(a, "gain"));
             return QString();
         },
         {.kind = K::Number, .min = -32768, .max = 32767, .stateKey = "gain", .settingsKey = "Music/Gain", .section = "sound",
          .label = QT_TRANSLATE_NOOP("Controls", "Přírůstek"), .hint = QT_TRANSLATE_NOOP("Controls", "Přičte se k úrovni zvuku"),
          .line = {"gain", "N", QT_TRANSLATE_NOOP("Options", "Nastaví přírůstek režimu hudby (přičte se k úrovni zvuku, -32768 až 32767).")},
          .read = [](const Engine& e) { return QJsonValue(e.Music.SoundGain); }}},
        {"max", "SetMax", {{"max", A::Text}}, "a full scale that is no whole number from 1 up, the end", Everywhere | OnPage,
         [](CommandLayer& c, Engine&, const QVariantMap& a) {
             c.SetMusicValue(MusicSetting::Max, text(a, "max"));
             return QString();
         },
         {.kind = K::Number, .min = 1, .max = 2147483647, .stateKey = "max", .settingsKey = "Music/Max", .section = "sound",
          .label = QT_TRANSLATE_NOOP("Controls", "Max. hodnota"), .hint = QT_TRANSLATE_NOOP("Controls", "Úroveň zvuku, která je 100 %"),
          .line = {"max", "N", QT_TRANSLATE_NOOP("Options", "Nastaví max. hodnotu režimu hudby (úroveň, která je 100 %).")},
          .read = [](const Engine& e) { return QJsonValue(e.Music.MaxValue()); }}},
        {"delay", "SetDelay", {{"ms", A::Text}}, "a delay that is no whole number from 0 to 10,000 ms, the end", Everywhere | OnPage | OnMqtt,
         [](CommandLayer& c, Engine&, const QVariantMap& a) {
             c.SetMusicValue(MusicSetting::Delay, text(a, "ms"));
             return QString();
         },
         {.kind = K::Number, .min = 0, .max = kMaxMusicDelay, .unit = "ms", .stateKey = "delay", .settingsKey = "Music/Delay",
          .section = "sound", .label = QT_TRANSLATE_NOOP("Controls", "Zpoždění"),
          .hint = QT_TRANSLATE_NOOP("Controls", "O kolik ms později vidí podmínky zvuk (reproduktory daleko, Bluetooth)"),
          .line = {"delay", "MS", QT_TRANSLATE_NOOP("Options", "Nastaví zpoždění režimu hudby v ms (reproduktory daleko od zvuku, Bluetooth).")},
          .read = [](const Engine& e) { return QJsonValue(e.Music.Delay()); }}},
        // The local network is let in from this machine's own session alone: not from the web.
        {"lan", "SetLan", {{"on", A::Text}}, "a value other than 1 or 0, the end", OnBus | OnCommandLine,
         [](CommandLayer& c, Engine&, const QVariantMap& a) {
             const QString on = text(a, "on").trimmed();
             if (on != "1" && on != "0")
                 throw CommandError(CommandError::Kind::BadArgument, QCoreApplication::translate("Commands", "Z místní sítě je 1 nebo 0, ne „%1“").arg(on));
             const WebSettings& w = c.View().Web;
             c.SetWeb(w.Enabled, w.Port, on == "1");
             return QString();
         },
         {.kind = K::Switch, .settingsKey = "Web/Lan",
          .line = {"lan", "1|0", QT_TRANSLATE_NOOP("Options", "Webový ovladač pro celou místní síť (1), nebo jen pro tento počítač (0).")},
          .read = [](const Engine& e) { return QJsonValue(e.Web.Lan); }}},
        {"mqtt", "SetMqtt", {{"settings", A::TextList}}, "a key of no setting, a value the key does not take, the end", OnBus,
         [](CommandLayer& c, Engine&, const QVariantMap& a) {
             c.SetMqttText(texts(a, "settings"));
             return QString();
         }},
        {"colors", "SetColours", {{"colors", A::TextList}}, "an entry that is no colour, more than 65,536 of them, the end", Everywhere,
         [](CommandLayer& c, Engine&, const QVariantMap& a) {
             c.SetColourList(texts(a, "colors"));
             return QString();
         },
         {.line = {"colors", QT_TRANSLATE_NOOP("Options", "BARVY"),
                   QT_TRANSLATE_NOOP("Options", "Nastaví seznam barev LEDek běžícího programu: BARVA,… (#ff0000,clLime,$000080FF)."), V::Split}}},
        {"palette", "SetPalette", {{"letter", A::Text}, {"color", A::Text}}, "a letter other than A to Z, a colour not #rrggbb, the end",
         Everywhere,
         [](CommandLayer& c, Engine&, const QVariantMap& a) {
             c.SetPaletteColour(text(a, "letter"), text(a, "color"));
             return QString();
         },
         // "R=#ff2000": the letter before the first '=', the colour after it; a call for each.
         {.line = {"palette", QT_TRANSLATE_NOOP("Options", "PÍSMENO=#rrggbb"),
                   QT_TRANSLATE_NOOP("Options", "Změní barvu písmene palety (lze opakovat): PÍSMENO=#rrggbb, např. R=#ff2000."), V::Custom,
                   [](const QStringList& values, QList<QVariantList>& calls, QString* error) {
                       for (const QString& entry : values) {
                           if (!entry.contains('=')) {
                               *error = QCoreApplication::translate("Options", "--palette chce PÍSMENO=#rrggbb, ne „%1“").arg(entry);
                               return false;
                           }
                           calls << QVariantList{entry.section('=', 0, 0), entry.section('=', 1)};
                       }
                       return true;
                   }}}},
        {"resetpalette", "ResetPalette", {}, "the end", Everywhere,
         [](CommandLayer& c, Engine&, const QVariantMap&) {
             c.ResetPalette();
             return QString();
         },
         {.line = {"reset-palette", nullptr, QT_TRANSLATE_NOOP("Options", "Vrátí paletě běžícího programu výchozí barvy."), V::Flag}}},
        {"rows", "SetRows", {{"rows", A::TextList}}, "a block marker among the rows, the end", Everywhere,
         [](CommandLayer& c, Engine&, const QVariantMap& a) {
             CommandLayer::CheckRunnable(texts(a, "rows"), std::nullopt);
             c.SetRows(texts(a, "rows"));
             return QString();
         },
         {.line = {"row", QT_TRANSLATE_NOOP("Options", "ŘÁDEK"),
                   QT_TRANSLATE_NOOP("Options", "Nahradí řádky sestavy běžícího programu (lze opakovat, jeden řádek každé): --row I=100 --row E=chase."),
                   V::Repeated}}},
        {"lines", "SetLines", {{"mode", A::Text}, {"lines", A::TextList}}, "a mode without lines, a block marker, the end", Everywhere,
         [](CommandLayer& c, Engine&, const QVariantMap& a) {
             if (const ModeRow* row = ModeRowOfName(text(a, "mode"))) CommandLayer::CheckRunnable(texts(a, "lines"), row->mode);
             c.SetLines(text(a, "mode"), texts(a, "lines"));
             return QString();
         },
         // The lines of each mode named, in the order given, replace that mode's lines.
         {.line = {"line", QT_TRANSLATE_NOOP("Options", "REŽIM:ŘÁDEK"),
                   QT_TRANSLATE_NOOP("Options", "Nahradí podmínky režimu běžícího programu (lze opakovat, jeden řádek každé): --line 'music:11111111 SND > 10;' --line 'music:00000000 SND < 10;'."),
                   V::Custom,
                   [](const QStringList& values, QList<QVariantList>& calls, QString* error) {
                       QStringList modes;
                       QHash<QString, QStringList> lines;
                       for (const QString& value : values) {
                           if (!value.contains(':')) {
                               *error = QCoreApplication::translate("Options", "--line chce REŽIM:ŘÁDEK (například 'music:11111111 SND > 10;'), ne „%1“").arg(value);
                               return false;
                           }
                           const QString mode = value.section(':', 0, 0).trimmed();
                           if (!lines.contains(mode)) modes << mode;
                           lines[mode] << value.section(':', 1);
                       }
                       for (const QString& mode : modes) calls << QVariantList{mode, lines[mode]};
                       return true;
                   }}}},
        {"openscheme", "OpenScheme", {{"name", A::Text}}, "a name of no scheme file, a file a mode would refuse, the end", Everywhere,
         [](CommandLayer& c, Engine&, const QVariantMap& a) {
             c.OpenScheme(text(a, "name"));
             return QString();
         },
         {.line = {"open-scheme", QT_TRANSLATE_NOOP("Options", "JMÉNO"),
                   QT_TRANSLATE_NOOP("Options", "Otevře v běžícím programu soubor schématu podle jména (viz --schemes).")}}},
        {"savescheme", "SaveScheme", {{"name", A::Text}, {"mode", A::Text}},
         "a name that is no file name, a scheme of that name, a mode of no list, a file that cannot be written, the end", Everywhere,
         [](CommandLayer& c, Engine&, const QVariantMap& a) {
             c.SaveScheme(text(a, "name"), text(a, "mode"));
             return QString();
         },
         {.line = {"save-scheme", QT_TRANSLATE_NOOP("Options", "REŽIM:JMÉNO"),
                   QT_TRANSLATE_NOOP("Options", "Uloží seznam režimu běžícího programu jako nové schéma: REŽIM:JMÉNO (down:Večer)."), V::Custom,
                   modeAndName("save-scheme")}}},
        {"replacescheme", "ReplaceScheme", {{"name", A::Text}, {"mode", A::Text}},
         "a name that is no file name or a shipped scheme's, a mode of no list, a file that cannot be written, the end", Everywhere,
         [](CommandLayer& c, Engine&, const QVariantMap& a) {
             c.SaveScheme(text(a, "name"), text(a, "mode"), true);
             return QString();
         },
         {.line = {"replace-scheme", QT_TRANSLATE_NOOP("Options", "REŽIM:JMÉNO"),
                   QT_TRANSLATE_NOOP("Options", "Jako --save-scheme, ale nahradí schéma téhož jména (dodané se nenahrazuje)."), V::Custom,
                   modeAndName("replace-scheme")}}},
        {"send", "SendFormat", {{"format", A::Text}}, "a NUL, a state the plug-in refuses, the end", Everywhere,
         [](CommandLayer& c, Engine&, const QVariantMap& a) {
             c.SendFormat(text(a, "format").toStdString());
             return QString();
         },
         {.line = {"send", QT_TRANSLATE_NOOP("Options", "STAV"), QT_TRANSLATE_NOOP("Options", "Pošle stav LED běžícímu programu (\"?\" ponechá LED).")}}},
        {"open", "Open", {{"path", A::Text}}, "a name of no scheme kind, a file that cannot be read, the end", Everywhere,
         [](CommandLayer& c, Engine&, const QVariantMap& a) {
             c.Open(text(a, "path"), true);
             return QString();
         },
         // The running program has a working folder of its own: the path goes as a whole.
         {.line = {"open", QT_TRANSLATE_NOOP("Options", "SOUBOR"), QT_TRANSLATE_NOOP("Options", "Otevře v běžícím programu soubor schématu."), V::Custom,
                   [](const QStringList& values, QList<QVariantList>& calls, QString*) {
                       calls << QVariantList{QFileInfo(values.last()).absoluteFilePath()};
                       return true;
                   }}}},
        {"start", "Start", {{"mode", A::Text}}, "a name of no mode, an empty light show, the end", Everywhere,
         [](CommandLayer& c, Engine&, const QVariantMap& a) { return c.Start(text(a, "mode")); },
         {.line = {"start", QT_TRANSLATE_NOOP("Options", "REŽIM"), QT_TRANSLATE_NOOP("Options", "Spustí režim běžícího programu: %1.")}}},
        {"preset", "RecallPreset", {{"name", A::Text}}, "a name of no preset, a preset that cannot run, the end", Everywhere,
         [](CommandLayer& c, Engine&, const QVariantMap& a) {
             c.RecallPreset(text(a, "name"));
             return QString();
         },
         {.line = {"preset", QT_TRANSLATE_NOOP("Options", "JMÉNO"), QT_TRANSLATE_NOOP("Options", "Vyvolá v běžícím programu předvolbu (uložený vzhled pásku).")}}},
        {"interval", "SetInterval", {{"ms", A::Text}}, "no light show running, an interval that is no number, the end", Everywhere,
         [](CommandLayer& c, Engine&, const QVariantMap& a) {
             c.SetOutputValue(OutputValue::Interval, text(a, "ms"));
             return QString();
         },
         {.kind = K::Number, .min = 0, .max = 2147483647, .unit = "ms", .stateKey = "interval",
          .line = {"interval", "MS", QT_TRANSLATE_NOOP("Options", "Nastaví interval běžící sestavy v ms (do jejího dalšího řádku I=).")},
          // Only while a light show runs.
          .read = [](const Engine& e) {
              return e.Modes.current() == Mode::Custom ? QJsonValue(int(e.Sequence.Tmr->Interval())) : QJsonValue();
          }}},
        {"nightlight", "Nightlight", {{"minutes", A::Text}, {"preset", A::Text}},
         "minutes that are no number from 0.05 to 600, a name of no preset or of one that starts a mode, the end", Everywhere,
         [](CommandLayer& c, Engine&, const QVariantMap& a) {
             bool ok = false;
             const double minutes = text(a, "minutes").trimmed().toDouble(&ok);
             c.Nightlight(ok ? minutes : -1, text(a, "preset").trimmed());
             return QString();
         },
         // "30", or "30:Evening" to fade into a preset's look.
         {.line = {"nightlight", QT_TRANSLATE_NOOP("Options", "MINUTY[:PŘEDVOLBA]"),
                   QT_TRANSLATE_NOOP("Options", "Noční světlo: vše zastaví a pásek za tolik minut pomalu zhasne (nebo přejde do předvolby)."), V::Custom,
                   [](const QStringList& values, QList<QVariantList>& calls, QString*) {
                       const QString& v = values.last();
                       calls << QVariantList{v.section(':', 0, 0), v.contains(':') ? v.section(':', 1) : QString()};
                       return true;
                   }}}},
        {"nightlightminutes", "SetNightlightMinutes", {{"minutes", A::Text}}, "minutes that are no whole number from 1 to 600, the end",
         Everywhere | OnPage,
         [](CommandLayer& c, Engine&, const QVariantMap& a) {
             c.NightlightMinutes = wholeOf(a, "minutes", 1, 600, QT_TRANSLATE_NOOP("Commands", "Noční světlo trvá celý počet minut od 1 do 600, ne „%1“"));
             return QString();
         },
         {.kind = K::Number, .min = 1, .max = 600, .unit = "min", .stateKey = "nightlightMinutes", .settingsKey = "Colour/NightlightMinutes",
          .fallback = "30", .section = "presets", .label = QT_TRANSLATE_NOOP("Controls", "Noční světlo"),
          .hint = QT_TRANSLATE_NOOP("Controls", "Za kolik minut tlačítko noční světlo pásek pomalu zhasne"),
          .line = {"nightlight-minutes", QT_TRANSLATE_NOOP("Options", "MINUTY"),
                   QT_TRANSLATE_NOOP("Options", "Nastaví, za kolik minut noční světlo stránky a Home Assistantu zhasne (1 až 600).")},
          .read = [](const Engine& e) { return QJsonValue(e.Commands.NightlightMinutes); }}},
        // After what is sent and started: "--send … --save-preset Evening" keeps what was sent.
        {"savepreset", "SavePreset", {{"name", A::Text}}, "a name a preset cannot have, a file that cannot be written, the end",
         Everywhere,
         [](CommandLayer& c, Engine&, const QVariantMap& a) {
             c.SavePreset(text(a, "name"));
             return QString();
         },
         {.line = {"save-preset", QT_TRANSLATE_NOOP("Options", "JMÉNO"),
                   QT_TRANSLATE_NOOP("Options", "Uloží současný vzhled pásku běžícího programu jako předvolbu (téhož jména nahradí).")}}},
        {"renamepreset", "RenamePreset", {{"from", A::Text}, {"to", A::Text}},
         "a name of no preset, a name a preset cannot have or another has, a file that cannot be written, the end", Everywhere,
         [](CommandLayer& c, Engine&, const QVariantMap& a) {
             c.RenamePreset(text(a, "from"), text(a, "to"));
             return QString();
         },
         {.line = {"rename-preset", QT_TRANSLATE_NOOP("Options", "STARÉ:NOVÉ"), QT_TRANSLATE_NOOP("Options", "Přejmenuje předvolbu."), V::Custom,
                   [](const QStringList& values, QList<QVariantList>& calls, QString* error) {
                       for (const QString& entry : values) {
                           if (entry.count(':') != 1) {
                               *error = QCoreApplication::translate("Options", "--rename-preset chce STARÉ:NOVÉ, ne „%1“").arg(entry);
                               return false;
                           }
                           calls << QVariantList{entry.section(':', 0, 0), entry.section(':', 1)};
                       }
                       return true;
                   }}}},
        {"deletepreset", "DeletePreset", {{"name", A::Text}}, "a name of no preset, a file that cannot be written, the end", Everywhere,
         [](CommandLayer& c, Engine&, const QVariantMap& a) {
             c.DeletePreset(text(a, "name"));
             return QString();
         },
         {.line = {"delete-preset", QT_TRANSLATE_NOOP("Options", "JMÉNO"), QT_TRANSLATE_NOOP("Options", "Smaže předvolbu.")}}},
        {"stop", "Stop", {}, "the end", Everywhere,
         [](CommandLayer& c, Engine&, const QVariantMap&) {
             c.Stop();
             return QString();
         },
         {.line = {"stop", nullptr, QT_TRANSLATE_NOOP("Options", "Zastaví režim běžícího programu."), V::Flag}}},
        {"raise", "Raise", {}, "the end", Everywhere,
         [](CommandLayer& c, Engine&, const QVariantMap&) {
             c.Raise();
             return QString();
         },
         {.line = {"raise", nullptr, QT_TRANSLATE_NOOP("Options", "Přivolá okno běžícího programu do popředí."), V::Flag}}},
    };
    return rows;
}

QJsonObject ControlValues(const Engine& engine, CommandWay way)
{
    QJsonObject o;
    for (const CommandRow& row : CommandTable())
        if (row.control.stateKey && row.control.read && (row.ways & way)) o[row.control.stateKey] = row.control.read(engine);
    return o;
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
    // Every row is refused once the end has begun, whatever its own call checks.
    CommandOutcome outcome = Run([&] {
        refuseWhileEnding();
        problem = row.run(*this, engine_, args);
    });
    if (outcome.done) outcome.problem = problem;
    return outcome;
}

}  // namespace blinkora
