#include "engine/settings/SettingsKeys.h"

#include <QJsonValue>
#include <QString>
#include <algorithm>
#include <deque>
#include <string>

#include "engine/output/ColorText.h"
#include "engine/modes/ModeTable.h"
#include "engine/Engine.h"
#include "engine/controls/Commands.h"
#include "platform/Convert.h"
#include "platform/ProfileFile.h"

namespace blinkora {
namespace {

SettingKey flag(const char* section, const char* key, bool fallback, bool WindowSettings::*value)
{
    return {section, key,
            [=](Engine& e, const ProfileFile& ini, const SettingKey& k) {
                e.Window.*value = ini.ReadBool(k.section, k.key, fallback);
            },
            [=](const Engine& e, ProfileFile& ini, const SettingKey& k) { ini.WriteBool(k.section, k.key, e.Window.*value); }};
}

SettingKey number(const char* section, const char* key, int fallback, int WindowSettings::*value)
{
    return {section, key,
            [=](Engine& e, const ProfileFile& ini, const SettingKey& k) {
                e.Window.*value = ini.ReadInteger(k.section, k.key, fallback);
            },
            [=](const Engine& e, ProfileFile& ini, const SettingKey& k) {
                ini.WriteInteger(k.section, k.key, e.Window.*value);
            }};
}

// A capture setting of the music mode: read as text and put in force where it is a
// number; saved as the value in force (value), or as typed when value is empty.
SettingKey music(const char* key, const char* fallback, MusicSetting setting, std::function<int(const Engine&)> value)
{
    return {"Music", key,
            [=](Engine& e, const ProfileFile& ini, const SettingKey& k) {
                e.Music.loadSetting(setting, ini.ReadString(k.section, k.key, fallback));
            },
            [=](const Engine& e, ProfileFile& ini, const SettingKey& k) {
                if (value)
                    ini.WriteInteger(k.section, k.key, value(e));
                else
                    ini.WriteString(k.section, k.key, e.Music.SettingText(setting));
            }};
}

// Every key, in the order of the file.

}  // namespace

namespace {

// [Palette] A=#ffbf00 … Z=#0080ff: a letter's colour, kept only when the user changed it
// (a text of no "#rrggbb" form gives the default).
std::vector<SettingKey> paletteKeys()
{
    static const char letters[kPaletteSize][2] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                                  "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
    std::vector<SettingKey> keys;
    for (std::size_t i = 0; i < std::size_t(kPaletteSize); ++i)
        keys.push_back({"Palette", letters[i],
                        [i](Engine& e, const ProfileFile& ini, const SettingKey& k) {
                            Palette p = e.Output.palette();
                            Rgb v = DefaultPalette()[i];
                            ParseRgbText(ini.ReadString(k.section, k.key, "").trimmed().toStdString(), v);
                            p[i] = v;
                            e.Output.setPalette(p);
                        },
                        [i](const Engine& e, ProfileFile& ini, const SettingKey& k) {
                            const Rgb v = e.Output.palette()[i];
                            if (v != DefaultPalette()[i]) ini.WriteString(k.section, k.key, QString::fromStdString(RgbText(v)));
                        }});
    return keys;
}

// The keys of the controls of the table that no row above keeps: each read through its
// control's command (a value it refuses leaves the default) and written from its value.
std::vector<SettingKey> controlKeys(const std::vector<SettingKey>& kept)
{
    static std::deque<std::string> names;  // the keys' texts, for as long as the table
    std::vector<SettingKey> keys;
    for (const CommandRow& row : CommandTable()) {
        const ControlInfo& c = row.control;
        if (!c.settingsKey || !c.read || row.args.size() != 1) continue;
        const std::string whole = c.settingsKey;
        const std::string section = whole.substr(0, whole.find('/')), key = whole.substr(whole.find('/') + 1);
        if (std::any_of(kept.begin(), kept.end(), [&](const SettingKey& k) { return section == k.section && key == k.key; })) continue;
        const char* s = names.emplace_back(section).c_str();
        const char* k = names.emplace_back(key).c_str();
        keys.push_back({s, k,
                        [&row](Engine& e, const ProfileFile& ini, const SettingKey& key) {
                            const QString text = ini.ReadString(key.section, key.key, QString::fromUtf8(row.control.fallback));
                            (void)e.Commands.Call(row, {{QLatin1String(row.args.front().name), text}});
                        },
                        // Written only when it is not its default: a file of the same values
                        // as before these keys came stays the same, byte for byte.
                        [&row](const Engine& e, ProfileFile& ini, const SettingKey& key) {
                            const QJsonValue v = row.control.read(e);
                            const QString text =
                                v.isBool() ? QString(v.toBool() ? "1" : "0") : v.isDouble() ? QString::number(v.toDouble()) : v.toString();
                            if (text != QString::fromUtf8(row.control.fallback)) ini.WriteString(key.section, key.key, text);
                        }});
    }
    return keys;
}

}  // namespace

const std::vector<SettingKey>& settingKeys()
{
    static const std::vector<SettingKey> keys = {
        {"Settings", "Led_Count",
         [](Engine& e, const ProfileFile& ini, const SettingKey& k) {
             e.Output.setLedNumber(ini.ReadString(k.section, k.key, "8"));
         },
         [](const Engine& e, ProfileFile& ini, const SettingKey& k) {
             ini.WriteString(k.section, k.key, e.Output.LedNumber());
         }},
        {"Settings", "Off_Format",
         [](Engine& e, const ProfileFile& ini, const SettingKey& k) {
             e.Output.OffFormat = ini.ReadString(k.section, k.key, "00000000");
         },
         [](const Engine& e, ProfileFile& ini, const SettingKey& k) { ini.WriteString(k.section, k.key, e.Output.OffFormat); }},
        // When a mode stops: the off state, and a network strip let go.
        {"Settings", "StopOff",
         [](Engine& e, const ProfileFile& ini, const SettingKey& k) { e.Output.StopOff = ini.ReadBool(k.section, k.key, false); },
         // Written only when on, as OffAfterFlash.
         [](const Engine& e, ProfileFile& ini, const SettingKey& k) {
             if (e.Output.StopOff) ini.WriteBool(k.section, k.key, true);
         }},
        flag("Settings", "Extern", false, &WindowSettings::Extern),
        flag("Settings", "ExternTop", true, &WindowSettings::ExternTop),
        {"Settings", "SendOff",
         [](Engine& e, const ProfileFile& ini, const SettingKey& k) {
             e.Output.SendOff = ini.ReadBool(k.section, k.key, true);
         },
         [](const Engine& e, ProfileFile& ini, const SettingKey& k) { ini.WriteBool(k.section, k.key, e.Output.SendOff); }},
        {"Settings", "Play",
         // An index that names no item is no item.
         [](Engine& e, const ProfileFile& ini, const SettingKey& k) {
             const int play = ini.ReadInteger(k.section, k.key, 0);
             e.Window.Play = play >= 0 && play <= int(ModeTable().size()) ? play : -1;
         },
         [](const Engine& e, ProfileFile& ini, const SettingKey& k) { ini.WriteInteger(k.section, k.key, e.Window.Play); }},
        {"Settings", "ExternBlendValue",
         [](Engine& e, const ProfileFile& ini, const SettingKey& k) {
             e.Window.ExternBlendValue = std::clamp(ini.ReadInteger(k.section, k.key, 100), 0, 100);
         },
         [](const Engine& e, ProfileFile& ini, const SettingKey& k) {
             ini.WriteInteger(k.section, k.key, e.Window.ExternBlendValue);
         }},
        {"Settings", "PlugIn",
         [](Engine& e, const ProfileFile& ini, const SettingKey& k) {
             e.Output.PluginName = ini.ReadString(k.section, k.key, "").toStdString();
         },
         // With no plug-in loaded the path is empty; while the saved one is left unused
         // after a crash, it is still the saved one.
         [](const Engine& e, ProfileFile& ini, const SettingKey& k) {
             const TTestPlugIn* current = e.Output.Host.Current();
             const std::string& saved = e.Output.Host.PluginList.empty() ? std::string() : e.Output.PluginName;
             // A line that finds no plug-in is kept as it was written, until one is chosen.
             const bool lost = !e.Output.PluginName.empty() && e.Output.Host.FindPlugin(e.Output.PluginName) < 0;
             ini.WriteString(k.section, k.key, QString::fromStdString(current && !lost ? current->FileName : lost ? e.Output.PluginName : saved));
         }},
        flag("Settings", "Minimize", false, &WindowSettings::Minimize),
        number("ExternWnd", "Top", 10, &WindowSettings::ExternTopPos),
        number("ExternWnd", "Left", 10, &WindowSettings::ExternLeft),
        number("Main", "Page", 0, &WindowSettings::Page),
        {"Main", "Language",
         [](Engine& e, const ProfileFile& ini, const SettingKey& k) { e.Window.Language = ini.ReadString(k.section, k.key, ""); },
         [](const Engine& e, ProfileFile& ini, const SettingKey& k) {
             if (!e.Window.Language.isEmpty()) ini.WriteString(k.section, k.key, e.Window.Language);
         }},
        {"Main", "BackColor",
         // A colour text that names no colour keeps black, the default.
         [](Engine& e, const ProfileFile& ini, const SettingKey& k) {
             e.Output.setBackground(TryTextToColor(ini.ReadString(k.section, k.key, "clBlack").toStdString()).value_or(0));
         },
         [](const Engine& e, ProfileFile& ini, const SettingKey& k) {
             ini.WriteString(k.section, k.key, QString::fromStdString(ColorToText(e.Output.Background())));
         }},
        {"Key", "Gain",
         // A negative interval is no interval: the default stands.
         [](Engine& e, const ProfileFile& ini, const SettingKey& k) {
             const int gain = ini.ReadInteger(k.section, k.key, 50);
             e.Keyboard.StopKeyboardGain->setInterval(unsigned(gain >= 0 ? gain : 50));
             e.Keyboard.GainText = ini.ReadString(k.section, k.key, "50");
         },
         [](const Engine& e, ProfileFile& ini, const SettingKey& k) { ini.WriteString(k.section, k.key, e.Keyboard.GainText); }},
        music("Buf_Size", "2000", MusicSetting::BufSize, [](const Engine& e) { return e.Music.AudioIn1->BufferSize(); }),
        music("Frame_Rate", "44100", MusicSetting::FrameRate, [](const Engine& e) { return e.Music.AudioIn1->FrameRate(); }),
        music("Buf_Cnt", "2", MusicSetting::BufCnt, [](const Engine& e) { return e.Music.AudioIn1->NumBuffers(); }),
        music("Bits", "16", MusicSetting::Bits, [](const Engine& e) { return e.Music.AudioIn1->Quantization(); }),
        music("Wave_Device", "-1", MusicSetting::WaveDevice, [](const Engine& e) { return e.Music.AudioIn1->WaveDevice(); }),
        // The stored gain is in force from the start, as every other music value is.
        music("Gain", "0", MusicSetting::Gain, {}),
        music("Max", "10000", MusicSetting::Max, [](const Engine& e) { return e.Music.MaxValue(); }),
        music("Timer", "25", MusicSetting::Timer, [](const Engine& e) { return int(e.Music.Music->Interval()); }),
        // Written only when set: a file of a program without it stays as it was.
        {"Music", "Delay",
         [](Engine& e, const ProfileFile& ini, const SettingKey& k) {
             e.Music.loadSetting(MusicSetting::Delay, ini.ReadString(k.section, k.key, "0"));
         },
         [](const Engine& e, ProfileFile& ini, const SettingKey& k) {
             if (e.Music.Delay() != 0) ini.WriteInteger(k.section, k.key, e.Music.Delay());
         }},
        {"Analysis", "Agc",
         [](Engine& e, const ProfileFile& ini, const SettingKey& k) {
             e.Music.Analysis.Agc = ini.ReadBool(k.section, k.key, false);
         },
         [](const Engine& e, ProfileFile& ini, const SettingKey& k) { ini.WriteBool(k.section, k.key, e.Music.Analysis.Agc); }},
        // The off interval counted from each flash, so that every flash lasts it.
        {"Keys", "OffAfterFlash",
         [](Engine& e, const ProfileFile& ini, const SettingKey& k) { e.Keyboard.OffAfterFlash = ini.ReadBool(k.section, k.key, false); },
         // Written only when on: a file of a program without it stays as it was.
         [](const Engine& e, ProfileFile& ini, const SettingKey& k) {
             if (e.Keyboard.OffAfterFlash) ini.WriteBool(k.section, k.key, true);
         }},
        {"Keys", "Devices",
         [](Engine& e, const ProfileFile& ini, const SettingKey& k) {
             e.Keyboard.Devices = ini.ReadString(k.section, k.key, "/dev/input");
         },
         [](const Engine& e, ProfileFile& ini, const SettingKey& k) { ini.WriteString(k.section, k.key, e.Keyboard.Devices); }},
        {"Keys", "Layout",
         [](Engine& e, const ProfileFile& ini, const SettingKey& k) {
             e.Keyboard.Layout = ini.ReadString(k.section, k.key, "");
         },
         [](const Engine& e, ProfileFile& ini, const SettingKey& k) { ini.WriteString(k.section, k.key, e.Keyboard.Layout); }},
        // What the plug-ins that take colours get: brightness in percent, and the gamma the
        // levels go through (1.0: none, for a controller that corrects them itself).
        {"Colour", "Brightness",
         [](Engine& e, const ProfileFile& ini, const SettingKey& k) {
             e.Output.Colouring.setBrightness(ini.ReadInteger(k.section, k.key, 100));
         },
         [](const Engine& e, ProfileFile& ini, const SettingKey& k) {
             ini.WriteInteger(k.section, k.key, e.Output.Colouring.Brightness());
         }},
        {"Colour", "Gamma",
         [](Engine& e, const ProfileFile& ini, const SettingKey& k) {
             bool ok = false;
             const double gamma = ini.ReadString(k.section, k.key, "2.2").trimmed().toDouble(&ok);
             e.Output.Colouring.setGamma(ok ? gamma : 2.2);
         },
         [](const Engine& e, ProfileFile& ini, const SettingKey& k) {
             ini.WriteString(k.section, k.key, QString::number(e.Output.Colouring.Gamma(), 'g', 3));
         }},
        {"Web", "Enabled",
         [](Engine& e, const ProfileFile& ini, const SettingKey& k) { e.Web.Enabled = ini.ReadBool(k.section, k.key, true); },
         [](const Engine& e, ProfileFile& ini, const SettingKey& k) { ini.WriteBool(k.section, k.key, e.Web.Enabled); }},
        {"Web", "Port",
         // A number that is no port keeps the default.
         [](Engine& e, const ProfileFile& ini, const SettingKey& k) {
             const int port = ini.ReadInteger(k.section, k.key, kDefaultWebPort);
             e.Web.Port = port >= 1 && port <= 65535 ? port : kDefaultWebPort;
         },
         [](const Engine& e, ProfileFile& ini, const SettingKey& k) { ini.WriteInteger(k.section, k.key, e.Web.Port); }},
        {"Web", "Lan",
         [](Engine& e, const ProfileFile& ini, const SettingKey& k) { e.Web.Lan = ini.ReadBool(k.section, k.key, false); },
         [](const Engine& e, ProfileFile& ini, const SettingKey& k) { ini.WriteBool(k.section, k.key, e.Web.Lan); }},
        {"Web", "Token",
         // A token as the program makes them, or none (one is made when first needed): a
         // short one typed by hand would let a guess in.
         [](Engine& e, const ProfileFile& ini, const SettingKey& k) {
             const QString token = ini.ReadString(k.section, k.key, "").trimmed();
             e.Web.Token = IsWebToken(token) ? token : QString();
         },
         [](const Engine& e, ProfileFile& ini, const SettingKey& k) {
             if (!e.Web.Token.isEmpty()) ini.WriteString(k.section, k.key, e.Web.Token);
         }},
    };
    // The further outputs: [Outputs] Range1= (the first output's LEDs), then PlugIn2=,
    // Range2=, … for each further one, up to the first number missing. Written only when
    // there is more than one output or a range, so that a file of one output stays as it was.
    static const SettingKey outputs = {
        "Outputs", "Range1",
        [](Engine& e, const ProfileFile& ini, const SettingKey& k) {
            e.Output.MainRange = ParseLedRange(ini.ReadString(k.section, k.key, "").trimmed().toStdString()).value_or(LedRange{});
            e.Output.ExtraNames.clear();
            for (int n = 2;; ++n) {
                const QString plugin = ini.ReadString(k.section, QString("PlugIn%1").arg(n), "").trimmed();
                if (plugin.isEmpty()) break;
                const auto range = ParseLedRange(ini.ReadString(k.section, QString("Range%1").arg(n), "").trimmed().toStdString());
                e.Output.ExtraNames.push_back({plugin.toStdString(), range.value_or(LedRange{})});
            }
        },
        [](const Engine& e, ProfileFile& ini, const SettingKey& k) {
            if (e.Output.MainRange.whole() && e.Output.ExtraNames.empty()) return;
            ini.WriteString(k.section, k.key, QString::fromStdString(LedRangeText(e.Output.MainRange)));
            int n = 2;
            for (const LedOutput::OutputName& o : e.Output.ExtraNames) {
                ini.WriteString(k.section, QString("PlugIn%1").arg(n), QString::fromStdString(o.plugin));
                ini.WriteString(k.section, QString("Range%1").arg(n), QString::fromStdString(LedRangeText(o.range)));
                ++n;
            }
        }};
    // [MQTT]: written only once something differs from the defaults, so that a file of a
    // program never set up for a broker stays as it was.
    static const SettingKey mqtt = {
        "MQTT", "Enabled",
        [](Engine& e, const ProfileFile& ini, const SettingKey& k) {
            MqttSettings m;
            const QString s = k.section;
            m.Enabled = ini.ReadBool(s, "Enabled", m.Enabled);
            m.Host = ini.ReadString(s, "Host", m.Host).trimmed();
            const int port = ini.ReadInteger(s, "Port", m.Port);
            m.Port = port >= 1 && port <= 65535 ? port : kDefaultMqttPort;
            m.User = ini.ReadString(s, "User", m.User);
            m.Password = ini.ReadString(s, "Password", m.Password);
            m.Tls = ini.ReadBool(s, "TLS", m.Tls);
            m.CaFile = ini.ReadString(s, "CaFile", m.CaFile).trimmed();
            // A prefix that is no topic level keeps the default.
            const QString prefix = ini.ReadString(s, "Prefix", m.Prefix).trimmed();
            if (MqttPrefixProblem(prefix).isEmpty()) m.Prefix = prefix;
            m.Discovery = ini.ReadBool(s, "Discovery", m.Discovery);
            e.Mqtt = m;
        },
        [](const Engine& e, ProfileFile& ini, const SettingKey& k) {
            const MqttSettings& m = e.Mqtt;
            if (m == MqttSettings{}) return;
            const QString s = k.section;
            ini.WriteBool(s, "Enabled", m.Enabled);
            ini.WriteString(s, "Host", m.Host);
            ini.WriteInteger(s, "Port", m.Port);
            ini.WriteString(s, "User", m.User);
            if (!m.Password.isEmpty()) ini.WriteString(s, "Password", m.Password);
            ini.WriteBool(s, "TLS", m.Tls);
            ini.WriteString(s, "CaFile", m.CaFile);
            ini.WriteString(s, "Prefix", m.Prefix);
            ini.WriteBool(s, "Discovery", m.Discovery);
        }};
    static const std::vector<SettingKey> withPalette = [] {
        std::vector<SettingKey> all = keys;
        all.push_back(outputs);
        all.push_back(mqtt);
        for (const SettingKey& k : paletteKeys()) all.push_back(k);
        for (const SettingKey& k : controlKeys(all)) all.push_back(k);
        return all;
    }();
    return withPalette;
}

}  // namespace blinkora
