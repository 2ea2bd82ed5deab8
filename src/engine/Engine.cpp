#include "engine/Engine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QEventLoop>
#include <algorithm>
#include <functional>
#include <stdexcept>

#include "engine/modes/ModeTable.h"
#include "engine/output/PluginCrash.h"
#include "engine/settings/SchemeFile.h"
#include "engine/settings/SettingsKeys.h"
#include "engine/settings/SettingsFile.h"
#include "engine/settings/TextLines.h"
#include "platform/AppPaths.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/ProfileFile.h"
#include "platform/SaveFile.h"
#include "platform/Secrets.h"

namespace blinkora {

namespace {
std::vector<std::unique_ptr<ModeRunner>> madeModes(ModeSwitch& modes, LedOutput& output)
{
    std::vector<std::unique_ptr<ModeRunner>> made;
    for (const ModeRow& row : ModeTable())
        if (row.make) made.push_back(row.make(modes, output));
    return made;
}
}  // namespace

Engine::Engine(QObject* parent)
    : QObject(parent), Sequence(Modes, Output), Keyboard(Modes, Output), Music(Modes, Output), CpuRam(Modes, Output),
      Show(Output), madeModes_(madeModes(Modes, Output)), Commands(*this)
{
    Modes.PresetLook = [this](std::string_view row, int* fade, int* hold, QString* why) { return Commands.PresetRowLook(row, fade, hold, why); };
    autosave_.setSingleShot(true);
    connect(&autosave_, &QTimer::timeout, this, [this] { autosave(); });
    Commands.WatchControls();
    connect(&Commands, &CommandLayer::rowsChanged, this, &Engine::SettingsChanged);
    connect(&Commands, &CommandLayer::linesChanged, this, &Engine::SettingsChanged);
    connect(&Commands, &CommandLayer::pluginChanged, this, &Engine::SettingsChanged);
    connect(&Commands, &CommandLayer::optionsChanged, this, &Engine::SettingsChanged);
    connect(this, &Engine::webChanged, this, &Engine::SettingsChanged);
    // A stop that another start does not follow at once (a mode changed for another is
    // stopped first) leaves the LEDs dark and the strip to its controller, when asked.
    connect(&Modes, &ModeSwitch::modeChanged, this, [this](Mode mode) {
        if (mode != Mode::None) Show.Stop();
        if (mode == Mode::None && Output.StopOff && !ShuttingDown) QTimer::singleShot(0, this, [this] { afterStop(); });
    });
    // Chosen again, as the current plug-in or a further output, a plug-in that crashed is
    // trusted again.
    connect(&Commands, &CommandLayer::pluginChanged, this, [this](int index) {
        const auto& list = Output.Host.PluginList;
        auto crashed = [&](int i) { return i >= 0 && std::size_t(i) < list.size() && list[std::size_t(i)]->FileName == crashedPlugin_; };
        if (crashedPlugin_.empty() ||
            (!crashed(index) && std::none_of(Output.Host.Extras().begin(), Output.Host.Extras().end(),
                                             [&](const PluginHost::Extra& e) { return crashed(e.plugin); })))
            return;
        crashedPlugin_.clear();
        ForgetPluginCrash(PluginCrashFile());
    });
}

ModeRunner& Engine::MadeRunner(Mode mode)
{
    for (const auto& runner : madeModes_)
        if (runner->mode() == mode) return *runner;
    throw std::out_of_range("no runner made for this mode");
}

void Engine::afterStop()
{
    // An effect played after the stop owns the strip now.
    if (Modes.current() != Mode::None || Show.Playing() || !Output.StopOff || ShuttingDown) return;
    try {
        Output.SendFormat(Output.OffFormat.toStdString());
    } catch (const AppError& e) {
        ReportError(QString::fromUtf8(e.what()));
    }
    // A stop that fades lets the strip go once it is dark, unless something took it since.
    if (Output.Fading()) {
        QTimer::singleShot(Output.FadeLeftMs() + 2 * LedOutput::kRefreshMs, this, [this, off = Output.CurrentFormat] {
            if (Modes.current() == Mode::None && !Show.Playing() && !ShuttingDown && !Output.Fading() && Output.CurrentFormat == off)
                Output.Host.Release();
        });
        return;
    }
    Output.Host.Release();
}

void Engine::SettingsChanged()
{
    // Not restarted by each change: a stream of changes is saved every moment too.
    if (!autosaving_ || ShuttingDown || autosave_.isActive()) return;
    const qint64 since = lastSave_.isValid() ? lastSave_.elapsed() : kAutosaveMs;
    autosave_.start(int(std::max<qint64>(0, kAutosaveMs - since)));
}

void Engine::autosave()
{
    if (ShuttingDown) return;
    if (beforeAutosave_) beforeAutosave_();
    const QByteArray text = FileText(SettingsLines());
    if (text == saved_) return;
    lastSave_.start();
    try {
        SaveSettings(SettingsFile());
        autosaveProblem_.clear();
    } catch (const AppError& e) {
        const QString problem = QString::fromUtf8(e.what());
        if (problem != autosaveProblem_) ReportError(problem);
        autosaveProblem_ = problem;
    }
}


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

QString MqttPrefixProblem(const QString& prefix)
{
    if (prefix.isEmpty() || prefix.size() > 200 || prefix.startsWith('/') || prefix.endsWith('/') || prefix.contains("//") ||
        prefix.contains('+') || prefix.contains('#') || prefix != prefix.trimmed() ||
        ProfileFile::HoldsControl(prefix))
        return QCoreApplication::translate("Engine", "MQTT: „%1“ nemůže začínat témata: bez „+“, „#“, řídicích znaků a prázdných úrovní, nejvýš 200 znaků")
            .arg(prefix);
    return {};
}

void Engine::SetMqtt(const MqttSettings& settings)
{
    if (settings == Mqtt) return;
    const bool newPassword = settings.Password != Mqtt.Password;
    Mqtt = settings;
    emit mqttChanged();
    if (newPassword) SaveSettings(SettingsFile());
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
    if (const auto& colours = blocks[ColoursBlock()]) Output.Colors = *colours;
    // The presets beside the settings; without the file, the shipped ones. A file that
    // cannot be read whole keeps what it can, and says what it left out.
    presetsPath_ = QFileInfo(path).absoluteDir().filePath(QStringLiteral("Presets.json"));
    QFile presets(presetsPath_);
    if (!presets.open(QIODevice::ReadOnly)) {
        Presets = ShippedPresets();
        return;
    }
    QStringList problems;
    Presets = ReadPresets(presets.readAll(), &problems);
    for (const QString& problem : problems) ReportError(problem);
}

void Engine::SavePresets(const std::vector<Preset>& presets)
{
    if (presetsPath_.isEmpty()) presetsPath_ = QFileInfo(SettingsFile()).absoluteDir().filePath(QStringLiteral("Presets.json"));
    if (const QString why = SaveWholeFile(presetsPath_, PresetsText(presets)); !why.isEmpty())
        throw AppError(QCoreApplication::translate("Engine", "Předvolby nelze uložit do %1: %2").arg(presetsPath_, why).toStdString());
    Presets = presets;
}

QStringList Engine::SettingsLines() const
{
    ProfileFile ini;
    for (const SettingKey& k : settingKeys()) k.save(*this, ini, k);
    QList<QStringList> lists(BlockHeaders().size());
    for (const ModeRow& row : ModeTable()) lists[row.listBlock] = row.runner(const_cast<Engine&>(*this)).List();
    lists[ColoursBlock()] = Output.Colors;
    return WithListBlocks(ini.lines(), lists);
}

void Engine::SaveSettings(const QString& path)
{
    // The new file replaces the old one only once it is complete, so a failed save
    // (a full disk, a folder without write access) keeps every earlier setting.
    // The web token is a secret: a file that holds it is its owner's alone.
    // So is the broker's password.
    const FileAccess access = Web.Token.isEmpty() && Mqtt.Password.isEmpty() ? FileAccess::AsItWas : FileAccess::OwnerOnly;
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
    step([this] {
        Show.Stop();
        Modes.StopAll();
    });
    // The 100 ms before the off state on a timer: the event loop turns meanwhile (the web
    // and the bus are answered, refused since the end has begun), the user's input waits.
    {
        QEventLoop pause;
        QTimer::singleShot(100, &pause, &QEventLoop::quit);
        pause.exec(QEventLoop::ExcludeUserInputEvents);
    }
    step([this] {
        if (Output.SendOff) Output.SendFormat(Output.OffFormat.toStdString());
    });
    step([&] {
        if (beforeSave) beforeSave();
    });
    end.saved = step([&] { SaveSettings(settingsPath); });
    try {
        // The whole end keeps within two seconds: the 100 ms above, this wait, and the
        // broker's goodbye after it (kEndMqttMs).
        end.pluginStuck = !Output.Host.UnloadPlugins(kEndPluginMs);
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
    beforeAutosave_ = steps.beforeAutosave;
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
    // One that crashed while it was loaded is left out until its file changes (a new
    // version of it is tried again), said at each start it is left out.
    if (crash && crash->inLoad()) {
        if (crash->identity.empty() || crash->identity == LibraryIdentity(crash->file)) {
            Output.Host.SkipFile = crash->file;
            KeepPluginCrash(record, *crash);
            ReportError(QCoreApplication::translate("Engine", "Plugin %1 shodil program při volání %2; nenačítá se, dokud se jeho soubor nezmění.")
                            .arg(crashed, QString::fromStdString(crash->call)));
        } else {
            ForgetPluginCrash(record);
        }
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
        // Nor is it one of the further outputs (the saved outputs stay as they were).
        std::vector<PluginHost::Extra> extras = Output.Host.Extras();
        std::erase_if(extras, [&](const PluginHost::Extra& e) { return Output.Host.PluginList[std::size_t(e.plugin)]->FileName == crash->file; });
        Output.Host.SetExtras(extras);
        ReportError(QCoreApplication::translate("Engine", "Plugin %1 při minulém běhu shodil program při volání %2; Blinkora běží bez něj, dokud ho znovu nevyberete.")
                        .arg(crashed, QString::fromStdString(crash->call)));
    }
    run(steps.pluginChosen);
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
