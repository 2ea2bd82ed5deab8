// Output plug-in for the Open Lighting Architecture: every LED state goes to a universe of
// olad (and on into the next ones) through OLA's streaming client, which olad patches to
// whatever DMX devices and networks it drives. The client works on a thread of its own:
// SetLED only hands the state over, so a slow or missing olad never stalls the program.
// When olad is not running the plug-in says so once, keeps the last state and sends it as
// soon as olad is back; it never starts or stops olad. Settings live in Ola.ini.
#include <blinkora/plugin.h>

#include <ola/DmxBuffer.h>
#include <ola/Logging.h>
#include <ola/client/StreamingClient.h>

#include <QApplication>
#include <QCoreApplication>
#include <QSettings>
#include <QCheckBox>
#include <QSpinBox>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "../common/PluginDialogs.h"
#include "../common/PluginFiles.h"
#include "../common/PluginSettings.h"
#include "OlaSlots.h"

namespace {

QString settingsPath() { return PluginFile(reinterpret_cast<const void*>(&GetName), "Ola.ini"); }

class Sender {
public:
    ~Sender() { stop(); }

    void start(const OlaLayout& layout, unsigned port)
    {
        stop();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            layout_ = layout;
            port_ = port;
            quit_ = false;
            dirty_ = have_;
        }
        worker_ = std::thread([this] { run(); });
    }

    void stop()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            quit_ = true;
        }
        wake_.notify_all();
        if (worker_.joinable()) worker_.join();
    }

    // Hands a state over (or in pixel mode its colours, which come right after it); the
    // worker sends it.
    void send(const char* format)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            last_ = format;
            if (layout_.pixels) return;
            have_ = dirty_ = true;
        }
        wake_.notify_one();
    }
    void sendColours(const unsigned char* rgb, int count)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            lastRgb_.assign(rgb, rgb + 3 * std::max(count, 0));
            if (!layout_.pixels) return;
            have_ = dirty_ = true;
        }
        wake_.notify_one();
    }

    OlaLayout layout() const
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return layout_;
    }

private:
    void run()
    {
        std::unique_ptr<ola::client::StreamingClient> client;
        bool told = false;
        auto lastSent = std::chrono::steady_clock::now();
        for (;;) {
            std::string state;
            std::vector<std::uint8_t> rgb;
            OlaLayout layout;
            unsigned port;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                // A second without a new state: the last one again, which also finds out
                // whether olad went away (and brings the state to an olad that came back).
                wake_.wait_for(lock, std::chrono::milliseconds(client ? 1000 : 500), [this] { return quit_ || dirty_; });
                if (quit_) return;
                const bool keepAlive = std::chrono::steady_clock::now() - lastSent >= std::chrono::milliseconds(1000);
                if (!have_ || (!dirty_ && client && !keepAlive)) continue;
                state = last_;
                rgb = lastRgb_;
                layout = layout_;
                port = port_;
                dirty_ = false;
            }
            if (!client) {
                ola::client::StreamingClient::Options options;
                options.auto_start = false;  // olad is the user's to start
                options.server_port = std::uint16_t(port);
                client = std::make_unique<ola::client::StreamingClient>(options);
                if (!client->Setup()) {
                    client.reset();
                    if (!told) {
                        told = true;
                        std::fprintf(stderr, "OLA: %s\n",
                                     QCoreApplication::translate("Ola", "olad neběží (port %1): stav LED se pošle, jakmile poběží").arg(port).toLocal8Bit().constData());
                    }
                    std::lock_guard<std::mutex> lock(mutex_);
                    dirty_ = true;  // still to be sent
                    continue;
                }
            }
            bool ok = true;
            const auto universes =
                layout.pixels ? OlaPixelUniverses(rgb.data(), rgb.size() / 3, layout) : OlaUniverses(state, layout);
            for (const auto& [universe, channels] : universes) {
                ola::DmxBuffer buffer(channels.data(), unsigned(channels.size()));
                ok = ok && client->SendDmx(universe, buffer);
            }
            lastSent = std::chrono::steady_clock::now();
            if (ok) {
                told = false;
            } else {
                client.reset();
                std::lock_guard<std::mutex> lock(mutex_);
                dirty_ = true;
            }
        }
    }

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::thread worker_;
    std::string last_;
    std::vector<std::uint8_t> lastRgb_;
    bool have_ = false;  // a state to send
    bool dirty_ = false;
    bool quit_ = false;
    OlaLayout layout_;
    unsigned port_ = 9010;
};

Sender& sender()
{
    static Sender s;
    return s;
}

// The settings as data: the keys of Ola.ini, each with its row in the settings window.
const std::vector<SettingDef>& settingDefs()
{
    using K = SettingKind;
    static const std::vector<SettingDef> defs = {
        {"Universe", K::Integer, "1", 0, 4000000, {}, QT_TRANSLATE_NOOP("PluginSettings", "vesmír OLA (universe)"), true,
         QT_TRANSLATE_NOOP("Ola", "Vesmír (universe) olad:")},
        {"FirstChannel", K::Integer, "1", 1, 512, {}, QT_TRANSLATE_NOOP("PluginSettings", "kanál LED 1"), true, QT_TRANSLATE_NOOP("Ola", "První kanál LED 1:")},
        {"Lit", K::Integer, "255", 0, 255, {}, QT_TRANSLATE_NOOP("PluginSettings", "hodnota kanálu rozsvícené LED"), true,
         QT_TRANSLATE_NOOP("Ola", "Hodnota rozsvícené LED:")},
        {"Dark", K::Integer, "0", 0, 255, {}, QT_TRANSLATE_NOOP("PluginSettings", "hodnota kanálu zhasnuté LED"), true,
         QT_TRANSLATE_NOOP("Ola", "Hodnota zhasnuté LED:")},
        {"Pixels", K::Boolean, "0", 0, 0, {}, QT_TRANSLATE_NOOP("PluginSettings", "v barvách: 3 kanály na LED"), true,
         QT_TRANSLATE_NOOP("Ola", "V barvách: 3 kanály na LED")},
        {"ChannelsPerUniverse", K::Integer, "510", 3, 512, {}, QT_TRANSLATE_NOOP("PluginSettings", "kanálů ve vesmíru v barvách"), true,
         QT_TRANSLATE_NOOP("Ola", "Kanálů ve vesmíru (barvy):")},
        {"Port", K::Integer, "9010", 1, 65535, {}, QT_TRANSLATE_NOOP("PluginSettings", "port démona olad")},
    };
    return defs;
}

void load()
{
    const QSettings ini(settingsPath(), QSettings::IniFormat);
    // Each with the default and the range of its row in the table.
    auto number = [&ini](const char* key) { return SettingInteger(ini, settingDefs(), key, "OLA"); };
    OlaLayout layout;
    layout.universe = unsigned(number("Universe"));
    layout.firstChannel = unsigned(number("FirstChannel"));
    layout.lit = std::uint8_t(number("Lit"));
    layout.dark = std::uint8_t(number("Dark"));
    layout.pixels = SettingIn(ini, settingDefs(), "Pixels").toBool();
    layout.channelsPerUniverse = unsigned(number("ChannelsPerUniverse"));
    const unsigned port = unsigned(number("Port"));
    sender().start(layout, port);
}

}  // namespace

void Init(void* hostModule)
{
    HostModule() = hostModule;
    // OLA's own log would repeat on standard error what the plug-in says once.
    ola::InitLogging(ola::OLA_LOG_NONE, ola::OLA_LOG_NULL);
    load();
}

const char* GetName(void) { return "OLA (Open Lighting Architecture)"; }

void SetLED(const char* format) { sender().send(format); }

void SetLEDColors(const unsigned char* rgb, int count) { sender().sendColours(rgb, count); }

// A state only replaces the newest in the sender's mailbox (its thread talks to olad).
int SetLEDNeverWaits(void) { return 1; }

void SetLEDSettings(void)
{
    if (!qApp) return;
    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName("OlaSettings");
    dialog.setWindowTitle(QCoreApplication::translate("Ola", "OLA – nastavení"));
    auto* form = new QFormLayout(&dialog);
    const SettingsForm f = BuildSettingsForm(dialog, form, settingDefs(), settingsPath(), "Ola");
    RunSettingsDialog(dialog, form, f, settingsPath(), settingDefs(), {}, load);
}

// The worker ends with the library, or at the end of the process.
__attribute__((destructor)) static void unload() { sender().stop(); }

BLINKORA_SETTINGS_EXPORTS(settingsPath, settingDefs, {}, load)
