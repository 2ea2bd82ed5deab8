#include "Engine.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <functional>

#include "engine/ModeTable.h"
#include "engine/PluginCrash.h"
#include "engine/SchemeFile.h"
#include "engine/SettingsFile.h"
#include "engine/TextLines.h"
#include "platform/AppPaths.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/ProfileFile.h"
#include "platform/SaveFile.h"
#include "platform/Secrets.h"

namespace blinkora {

Engine::Engine(QObject* parent)
    : QObject(parent), Sequence(Modes, Output), Keyboard(Modes, Output), Music(Modes, Output), CpuRam(Modes, Output),
      Commands(*this)
{
    autosave_.setSingleShot(true);
    autosave_.setInterval(kAutosaveMs);
    connect(&autosave_, &QTimer::timeout, this, [this] { autosave(); });
    connect(&Commands, &CommandLayer::rowsChanged, this, &Engine::SettingsChanged);
    connect(&Commands, &CommandLayer::linesChanged, this, &Engine::SettingsChanged);
    connect(&Commands, &CommandLayer::pluginChanged, this, &Engine::SettingsChanged);
    connect(&Commands, &CommandLayer::optionsChanged, this, &Engine::SettingsChanged);
    connect(this, &Engine::webChanged, this, &Engine::SettingsChanged);
    // A stop that another start does not follow at once (a mode changed for another is
    // stopped first) leaves the LEDs dark and the strip to its controller, when asked.
    connect(&Modes, &ModeSwitch::modeChanged, this, [this](Mode mode) {
        if (mode == Mode::None && Output.StopOff && !ShuttingDown) QTimer::singleShot(0, this, [this] { afterStop(); });
    });
    // Chosen again, a plug-in that crashed is trusted again.
    connect(&Commands, &CommandLayer::pluginChanged, this, [this](int index) {
        const auto& list = Output.Host.PluginList;
        if (crashedPlugin_.empty() || index < 0 || std::size_t(index) >= list.size() || list[index]->FileName != crashedPlugin_) return;
        crashedPlugin_.clear();
        ForgetPluginCrash(PluginCrashFile());
    });
}

void Engine::afterStop()
{
    if (Modes.current() != Mode::None || !Output.StopOff || ShuttingDown) return;
    try {
        Output.SendFormat(Output.OffFormat.toStdString());
    } catch (const AppError& e) {
        ReportError(QString::fromUtf8(e.what()));
    }
    Output.Host.Release();
}

void Engine::SettingsChanged()
{
    // Not restarted by each change: a stream of changes is saved every moment too.
    if (autosaving_ && !ShuttingDown && !autosave_.isActive()) autosave_.start();
}

void Engine::autosave()
{
    if (ShuttingDown) return;
    if (beforeAutosave) beforeAutosave();
    const QByteArray text = FileText(SettingsLines());
    if (text == saved_) return;
    try {
        SaveSettings(SettingsFile());
        autosaveProblem_.clear();
    } catch (const AppError& e) {
        const QString problem = QString::fromUtf8(e.what());
        if (problem != autosaveProblem_) ReportError(problem);
        autosaveProblem_ = problem;
    }
}

namespace {

// One key of Settings.ini: where it stands, its default as the file holds it, and how it
// goes into and out of the value it belongs to.
struct SettingKey {
    const char* section;
    const char* key;
    std::function<void(Engine&, const ProfileFile&, const SettingKey&)> load;
    std::function<void(const Engine&, ProfileFile&, const SettingKey&)> save;
};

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
             ini.WriteString(k.section, k.key, QString::fromStdString(current ? current->FileName : saved));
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
    return keys;
}

}  // namespace

bool IsWebToken(const QString& token)
{
    static const QRegularExpression form(QStringLiteral("^[0-9A-Za-z_-]{32,256}$"));
    return form.match(token).hasMatch();
}

void Engine::SetWeb(bool enabled, int port, bool lan)
{
    const WebSettings before = Web;
    Web.Enabled = enabled;
    Web.Port = port;
    Web.Lan = lan;
    if (Web != before) emit webChanged();
}

QString Engine::WebToken()
{
    if (Web.Token.isEmpty()) {
        Web.Token = RandomHex(kWebTokenBytes);
        // Kept from now on; a file that cannot be saved now is saved (or said) at the end.
        try {
            SaveSettings(SettingsFile());
        } catch (const AppError&) {
        }
    }
    return Web.Token;
}

void Engine::RenewWebToken()
{
    Web.Token = RandomHex(kWebTokenBytes);
    emit webTokenRenewed();
    SaveSettings(SettingsFile());
}

void Engine::LoadSettings(const QString& path)
{
    QStringList lines;
    QFile file(path);
    // No file: every key keeps its default and every list its content.
    if (file.open(QIODevice::ReadOnly)) lines = FileLines(file.readAll());
    const ProfileFile ini(lines);
    for (const SettingKey& k : settingKeys()) k.load(*this, ini, k);
    const auto blocks = LoadListBlocks(lines);
    for (const ModeRow& row : ModeTable())
        if (const auto& block = blocks[row.listBlock]) row.runner(*this).LoadList(*block);
    if (const auto& colours = blocks[kColorsBlock]) Output.Colors = *colours;
}

QStringList Engine::SettingsLines() const
{
    ProfileFile ini;
    for (const SettingKey& k : settingKeys()) k.save(*this, ini, k);
    QList<QStringList> lists(kBlockHeaders.size());
    for (const ModeRow& row : ModeTable()) lists[row.listBlock] = row.runner(const_cast<Engine&>(*this)).List();
    lists[kColorsBlock] = Output.Colors;
    return WithListBlocks(ini.lines(), lists);
}

void Engine::SaveSettings(const QString& path)
{
    // The new file replaces the old one only once it is complete, so a failed save
    // (a full disk, a folder without write access) keeps every earlier setting.
    // The web token is a secret: a file that holds it is its owner's alone.
    const FileAccess access = Web.Token.isEmpty() ? FileAccess::AsItWas : FileAccess::OwnerOnly;
    const QByteArray text = FileText(SettingsLines());
    if (const QString why = SaveWholeFile(path, text, WriteSettingsBytes, access); !why.isEmpty())
        throw AppError(QCoreApplication::translate("Engine", "Nastavení nelze uložit do %1: %2").arg(path, why).toStdString());
    if (path == SettingsFile()) saved_ = text;
}

void Engine::OpenSchemeFile(const QString& path)
{
    // The kind comes from the file's own name; the file is read whole before any list
    // changes, so a refused one changes nothing.
    const ModeRow* row = ModeRowOfScheme(path);
    if (!row) {
        QStringList extensions;
        for (const ModeRow& r : ModeTable()) extensions << QString(".") + r.extension;
        const QString last = extensions.takeLast();
        throw AppError(QCoreApplication::translate("Engine", "„%1“ není soubor schématu: jeho název musí končit na %2 nebo %3.")
                           .arg(QuotedPath(path), extensions.join(", "), last)
                           .toStdString());
    }
    row->runner(*this).LoadList(ReadSchemeFile(path));
}

Engine::Ending Engine::Shutdown(const QString& settingsPath, const std::function<void()>& beforeSave)
{
    ShuttingDown = true;
    Ending end;
    QStringList& errors = end.errors;
    auto step = [&errors](auto&& f) {
        try {
            f();
            return true;
        } catch (...) {
            errors << CurrentExceptionText();
            return false;
        }
    };
    step([this] { Modes.StopAll(); });
    QThread::msleep(100);
    step([this] {
        if (Output.SendOff) Output.SendFormat(Output.OffFormat.toStdString());
    });
    step([&] {
        if (beforeSave) beforeSave();
    });
    end.saved = step([&] { SaveSettings(settingsPath); });
    try {
        end.pluginStuck = !Output.Host.UnloadPlugins();
        if (end.pluginStuck)
            errors << QCoreApplication::translate("Engine", "Plugin se nevrátil z posledního volání: program končí bez jeho uvolnění.");
        if (Music.AudioIn1->Active()) Music.AudioIn1->StopAtOnce();
        if (Music.AudioOut1->Active()) Music.AudioOut1->StopAtOnce();
    } catch (...) {
    }
    return end;
}

void Engine::StartUp(const QString& file, const StartSteps& steps)
{
    auto run = [](const std::function<void()>& step) {
        if (step) step();
    };
    run(steps.first);
    LoadSettings(SettingsFile());
    saved_ = FileText(SettingsLines());
    autosaving_ = true;
    run(steps.settingsRead);
    Output.InitCurrentFormat();
    // A plug-in that crashed the last run: one that crashed while it was loaded is left
    // out this once; one that crashed in a call is listed but not made current until the
    // user chooses it again.
    const QString record = PluginCrashFile();
    InstallPluginCrashHandler(record);
    const std::optional<PluginCrash> crash = ReadPluginCrash(record);
    const QString crashed = crash ? QString::fromStdString(crash->file) : QString();
    if (crash && crash->inLoad()) {
        Output.Host.SkipFile = crash->file;
        ForgetPluginCrash(record);
        ReportError(QCoreApplication::translate("Engine", "Plugin %1 při minulém běhu shodil program při volání %2; tentokrát se nenačítá.")
                        .arg(crashed, QString::fromStdString(crash->call)));
    }
    Output.LoadPlugins();
    run(steps.pluginsLoaded);
    Music.OpenAudioOutput();
    run(steps.audioOpened);
    Output.ChoosePlugin();
    if (crash && !crash->inLoad()) {
        crashedPlugin_ = crash->file;
        if (const TTestPlugIn* current = Output.Host.Current(); current && current->FileName == crash->file)
            Output.Host.PluginIndex = -1;
        ReportError(QCoreApplication::translate("Engine", "Plugin %1 při minulém běhu shodil program při volání %2; Blinkora běží bez něj, dokud ho znovu nevyberete.")
                        .arg(crashed, QString::fromStdString(crash->call)));
    }
    // A scheme file named on the command line starts no mode.
    if (!file.isEmpty()) return OpenSchemeFile(file);
    if (!steps.startSaved) return StartSavedMode();
    if (const ModeRow* row = ModeRowOfPlayItem(Window.Play)) steps.startSaved(*row);
}

void Engine::StartSavedMode()
{
    const ModeRow* row = ModeRowOfPlayItem(Window.Play);
    if (!row) return;
    // What keeps a running mode from hearing anything has been said where it happened.
    const Started started = row->starts.front().start(*this);
    if (!started.running) ReportError(started.problem);
}

}  // namespace blinkora
