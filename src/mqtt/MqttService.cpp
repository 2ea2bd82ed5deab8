#include "MqttService.h"

#include <pwd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSysInfo>
#include <cmath>
#include <cstdio>

#include "engine/controls/Commands.h"
#include "engine/effects/Effects.h"
#include "engine/modes/ModeTable.h"
#include "engine/settings/ServerSettings.h"
#include "platform/Errors.h"
#include "platform/MqttClient.h"

namespace blinkora {
namespace {

const QByteArray kDiscoveryPrefix = "homeassistant";
const QByteArray kNone = "None";  // Home Assistant's "unknown"

void say(const QString& text) { std::fprintf(stderr, "blinkora: %s\n", text.toLocal8Bit().constData()); }

// A topic level and an identifier Home Assistant takes ([a-z0-9_-]).
QString idPart(const QString& text)
{
    QString out;
    for (const QChar c : text.toLower()) out += (c.isLetterOrNumber() && c.unicode() < 128) || c == '-' || c == '_' ? c : QChar('_');
    return out.isEmpty() ? QStringLiteral("x") : out;
}

QString userName()
{
    if (const passwd* pw = ::getpwuid(::getuid())) return QString::fromLocal8Bit(pw->pw_name);
    return QString::number(::getuid());
}

QByteArray json(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

QString hex(std::uint32_t rgb) { return QStringLiteral("#%1").arg(rgb & 0xFFFFFF, 6, 16, QChar('0')); }

// An effect row with colour as its first colour, the others as they were
// ("E=chase,colors=R.G" and #0000ff: "E=chase,colors=#0000ff.G").
QString withFirstColour(const QString& row, const QString& colour)
{
    QStringList parts = row.split(',');
    for (QString& p : parts)
        if (p.startsWith("colors=")) {
            QStringList colours = p.mid(7).split('.');
            colours[0] = colour;
            p = "colors=" + colours.join('.');
            return parts.join(',');
        }
    return row + ",colors=" + colour;
}

// The solid fill, which is the light's colour rather than an effect.
bool isSolid(const Effect& e) { return e.def == EffectDefOf("solid"); }

// A whole number of a JSON value within [low, high], or nothing.
std::optional<int> wholeIn(const QJsonValue& v, int low, int high)
{
    if (!v.isDouble()) return std::nullopt;
    const double d = v.toDouble();
    if (d != std::floor(d) || d < low || d > high) return std::nullopt;
    return int(d);
}

}  // namespace

MqttService::MqttService(CommandLayer& commands, QObject* parent)
    : QObject(parent), commands_(commands), engine_(commands.View()), client_(std::make_unique<MqttClient>())
{
    // One device per machine and user: two users of one machine are two devices.
    node_ = idPart(QSysInfo::machineHostName()) + "_" + idPart(userName());
    connect(client_.get(), &MqttClient::connected, this, [this] {
        holds_.start();
        connected();
        emit statusChanged();
    });
    connect(client_.get(), &MqttClient::disconnected, this, [this](const QString& why) {
        holds_.stop();
        sayOfConnection(why);
        emit statusChanged();
    });
    connect(client_.get(), &MqttClient::problemChanged, this, [this](const QString& why) {
        sayOfConnection(why);
        emit statusChanged();
    });
    holds_.setSingleShot(true);
    holds_.setInterval(kHoldsMs);
    connect(&holds_, &QTimer::timeout, this, [this] { connectionSaid_ = false; });
    announceLater_.setSingleShot(true);
    connect(&announceLater_, &QTimer::timeout, this, [this] { announceAgain(); });
    connect(client_.get(), &MqttClient::message, this, [this](const QByteArray& topic, const QByteArray& payload, bool retained) {
        Guarded([&] { message(topic, payload, retained); });
    });

    light_ = &state("light/state", kLightGapMs, [this] { return lightState(); });
    auto value = [this](Mode mode, RuleValue which) {
        return [this, mode, which]() -> QByteArray {
            if (engine_.Modes.current() != mode) return kNone;
            return QByteArray::number(commands_.Live()[which]);
        };
    };
    state("level", kSensorGapMs, value(Mode::Music, RuleValue::SND));
    state("bpm", kSensorGapMs, value(Mode::Music, RuleValue::BPM));
    state("cpu", kSensorGapMs, value(Mode::CpuRam, RuleValue::CPU));
    state("ram", kSensorGapMs, value(Mode::CpuRam, RuleValue::RAM));
    StateTopic& mode = state("mode", kLightGapMs, [this] {
        const QString name = commands_.ModeName();
        return (!name.isEmpty() ? name : engine_.Show.Playing() ? QStringLiteral("effect") : QStringLiteral("off")).toUtf8();
    });
    StateTopic& scheme = state("scheme", kLightGapMs, [this] {
        return !scheme_.isEmpty() && engine_.Modes.current() == schemeMode_ ? scheme_.toUtf8() : kNone;
    });
    StateTopic& output = state("output", kLightGapMs, [this] {
        const PluginHost& host = engine_.Output.Host;
        if (!host.Current()) return kNone;
        return QString::fromStdString(host.Current()->FileName).section('/', -1).toUtf8();
    });

    StateTopic& preset = state("preset", kLightGapMs, [this] {
        return commands_.PresetInForce().isEmpty() ? kNone : commands_.PresetInForce().toUtf8();
    });

    // What the light and the sensors show follows every way in; nothing runs while
    // there is no connection.
    auto lightAndMode = [this, &mode, &scheme, &preset] {
        // A command's steps (a stop, then the off state) are one change to Home Assistant.
        if (!client_->Connected() || commanding_) return;
        touch(*light_);
        touch(mode);
        touch(scheme);
        touch(preset);
    };
    connect(&commands_, &CommandLayer::modeChanged, this, [this, lightAndMode](const QString& name) {
        if (!name.isEmpty() && engine_.Modes.current() != schemeMode_) scheme_.clear();
        if (!name.isEmpty()) last_ = scheme_.isEmpty() ? Look{EffectEntry::Start, name} : Look{EffectEntry::Scheme, scheme_};
        lightAndMode();
    });
    connect(&commands_, &CommandLayer::controlChanged, this, [lightAndMode](const char* name) {
        if (qstrcmp(name, "brightness") == 0) lightAndMode();
    });
    connect(&commands_, &CommandLayer::rowsChanged, this, [this, lightAndMode] {
        if (schemeMode_ == Mode::Custom) scheme_.clear();
        lightAndMode();
    });
    connect(&commands_, &CommandLayer::linesChanged, this, [this, lightAndMode](Mode m) {
        if (schemeMode_ == m) scheme_.clear();
        lightAndMode();
    });
    // Without a mode the light is on while the LEDs show something other than the off state.
    connect(&commands_, &CommandLayer::stateShown, this, [this, lightAndMode] {
        if (engine_.Modes.current() == Mode::None) lightAndMode();
    });
    commands_.WantFrames([this] { return client_->Connected(); });
    connect(&commands_, &CommandLayer::pluginChanged, this, [this, &output] {
        if (!client_->Connected()) return;
        touch(output);
        // The outputs' select lists the plug-ins: announced again when the list is another
        // (a choice alone, as often as a client of the broker makes it, changes no list).
        if (pluginNames() != announcedPlugins_) publishDiscovery();
    });
    // The values of the table that Home Assistant shows, each as it changes.
    for (const CommandRow& row : CommandTable()) {
        if (!(row.ways & OnMqtt) || !row.control.read) continue;
        StateTopic& t = state(row.name, kLightGapMs, [this, &row] {
            const QJsonValue v = row.control.read(engine_);
            return (v.isBool() ? QString(v.toBool() ? "1" : "0") : v.isDouble() ? QString::number(v.toDouble()) : v.toString()).toUtf8();
        });
        connect(&commands_, &CommandLayer::controlChanged, this, [this, &t, &row](const char* name) {
            if (qstrcmp(name, row.name) == 0 && client_->Connected()) touch(t);
        });
    }
    auto sensors = [this] {
        if (!client_->Connected()) return;
        for (const auto& t : states_)
            if (t->gapMs == kSensorGapMs) touch(*t);
    };
    connect(&commands_, &CommandLayer::soundLevelChanged, this, sensors);
    connect(&commands_, &CommandLayer::loadMeasured, this, sensors);
    connect(&commands_, &CommandLayer::mqttChanged, this, [this] { Apply(); });
    // The presets are the light's effects and a select's options.
    connect(&commands_, &CommandLayer::presetsChanged, this, [this] {
        if (client_->Connected()) publishDiscovery();
    });
    connect(&commands_, &CommandLayer::webChanged, this, [this] {
        if (client_->Connected()) publishDiscovery();  // the device's link to the page
    });

}

MqttService::~MqttService() { Close(); }

MqttService::StateTopic& MqttService::state(const char* sub, int gapMs, std::function<QByteArray()> make)
{
    auto t = std::make_unique<StateTopic>();
    t->topic = sub;
    t->make = std::move(make);
    t->gapMs = gapMs;
    t->timer.setSingleShot(true);
    StateTopic* raw = t.get();
    connect(&t->timer, &QTimer::timeout, this, [this, raw] { touch(*raw); });
    states_.push_back(std::move(t));
    return *raw;
}

void MqttService::touch(StateTopic& t, bool force)
{
    if (!force && t.timer.isActive()) return;  // the newest goes when it is due
    if (!force && t.since.isValid() && t.since.elapsed() < t.gapMs) {
        t.timer.start(int(t.gapMs - t.since.elapsed()));
        return;
    }
    const QByteArray payload = t.make();
    if (!force && payload == t.sent) return;
    t.timer.stop();
    t.sent = payload;
    t.since.start();
    publish(base_.toUtf8() + "/" + t.topic, payload);
}

void MqttService::touchAll(bool force)
{
    for (const auto& t : states_) touch(*t, force);
}

void MqttService::Apply()
{
    const MqttSettings& s = engine_.Mqtt;
    const bool want = s.Enabled && !s.Host.trimmed().isEmpty();
    if (open_ && want && s == applied_) return;
    if (open_) {
        client_->Close(base_.toUtf8() + "/status", "offline");
        open_ = false;
    }
    applied_ = s;
    base_ = s.Prefix + "/" + node_;
    connectionSaid_ = false;
    if (want) {
        MqttConnection c;
        c.host = s.Host.trimmed();
        c.port = s.Port;
        c.user = s.User;
        c.password = s.Password;
        c.tls = s.Tls;
        c.caFile = s.CaFile;
        c.clientId = "blinkora-" + node_;
        c.willTopic = base_.toUtf8() + "/status";
        c.willPayload = "offline";
        c.subscriptions = {base_ + "/light/set", base_ + "/scheme/set", base_ + "/preset/set", base_ + "/savepreset/set",
                           base_ + "/nightlight/set", base_ + "/output/set",
                           kDiscoveryPrefix + "/status"};
        client_->Open(c);
        open_ = true;
    }
    emit statusChanged();
}

void MqttService::Close(int waitMs)
{
    if (!open_) return;
    if (client_->Connected()) touch(*light_, true);
    client_->Close(base_.toUtf8() + "/status", "offline", waitMs);
    open_ = false;
    emit statusChanged();
}

bool MqttService::Connected() const { return client_->Connected(); }

QString MqttService::Status() const
{
    if (!open_) return QCoreApplication::translate("MqttService", "Vypnuto");
    const QString where = QStringLiteral("%1:%2").arg(applied_.Host).arg(applied_.Port);
    if (client_->Connected()) return QCoreApplication::translate("MqttService", "Připojeno k brokeru %1, témata %2/…").arg(where, base_);
    if (!client_->Problem().isEmpty()) return client_->Problem();
    return QCoreApplication::translate("MqttService", "Připojuje se k brokeru %1…").arg(where);
}

void MqttService::publish(const QByteArray& topic, const QByteArray& payload, bool retain) { client_->Publish(topic, payload, retain); }

void MqttService::connected()
{
    // The broker may have lost what it kept (a restart without persistence): all again.
    publish(base_.toUtf8() + "/status", "online");
    publishDiscovery();
    touchAll(true);
    announced_.start();
}

// Home Assistant started again and asks for everything: at most once in a while, however
// often any client of the broker says so (each time costs a look at the scheme folders).
void MqttService::announceAgain()
{
    if (!client_->Connected()) return;
    if (announced_.isValid() && announced_.elapsed() < kRediscoveryGapMs) {
        if (!announceLater_.isActive()) announceLater_.start(int(kRediscoveryGapMs - announced_.elapsed()));
        return;
    }
    connected();
}

void MqttService::sayOfConnection(const QString& why)
{
    // Said once: what follows (the attempts to connect again, another drop soon after a
    // reconnection) is the status's to tell, until a connection holds or the settings change.
    if (connectionSaid_) return;
    say(why);
    connectionSaid_ = true;
}

// ---- Discovery ----------------------------------------------------------------------

void MqttService::publishDiscovery()
{
    const QByteArray base = base_.toUtf8();
    const QString uid = "blinkora_" + node_;
    QJsonObject device{{"identifiers", QJsonArray{uid}},
                       {"name", "Blinkora"},
                       {"manufacturer", "Blinkora"},
                       {"model", "Blinkora"},
                       {"sw_version", QStringLiteral(BLINKORA_VERSION)},
                       {"hw_version", QSysInfo::machineHostName()}};
    if (const QString page = PageAddressOf ? PageAddressOf() : QString(); !page.isEmpty()) device["configuration_url"] = page;
    const QJsonObject origin{{"name", "Blinkora"}, {"sw_version", QStringLiteral(BLINKORA_VERSION)},
                             {"support_url", LoadServerSettings().webUrl}};
    auto entity = [&](const char* object, QJsonObject o) {
        o["unique_id"] = uid + "_" + object;
        o["availability_topic"] = QString::fromUtf8(base + "/status");
        o["device"] = device;
        o["origin"] = origin;
        return o;
    };
    auto configTopic = [&](const char* component, const char* object) {
        return kDiscoveryPrefix + "/" + component + "/" + node_.toUtf8() + "/" + object + "/config";
    };
    auto announce = [&](const char* component, const char* object, const QJsonObject& o, bool shown = true) {
        // An empty retained payload takes an entity out of Home Assistant.
        publish(configTopic(component, object), applied_.Discovery && shown ? json(entity(object, o)) : QByteArray());
    };

    QJsonArray effects;
    for (const EffectEntry& e : effectList()) effects.append(e.name);
    announce("light", "light",
             {{"name", QJsonValue::Null},  // the device's own light: named as the device
              {"schema", "json"},
              {"command_topic", QString::fromUtf8(base + "/light/set")},
              {"state_topic", QString::fromUtf8(base + "/light/state")},
              {"brightness", true},
              {"brightness_scale", 100},  // the program's own percent
              {"supported_color_modes", QJsonArray{"rgb"}},
              {"effect", true},
              {"effect_list", effects},
              {"icon", "mdi:led-strip-variant"}});
    struct Sensor {
        const char* object;
        const char* name;
        const char* unit;
        const char* icon;
    };
    const Sensor sensors[] = {
        {"level", QT_TRANSLATE_NOOP("MqttService", "Úroveň zvuku"), "%", "mdi:waveform"},
        {"bpm", QT_TRANSLATE_NOOP("MqttService", "Tempo"), "BPM", "mdi:metronome"},
        {"cpu", QT_TRANSLATE_NOOP("MqttService", "Zatížení procesoru"), "%", "mdi:cpu-64-bit"},
        {"ram", QT_TRANSLATE_NOOP("MqttService", "Zaplnění paměti"), "%", "mdi:memory"},
        {"mode", QT_TRANSLATE_NOOP("MqttService", "Režim"), nullptr, "mdi:animation-play"},
    };
    for (const Sensor& s : sensors) {
        QJsonObject o{{"name", QCoreApplication::translate("MqttService", s.name)}, {"state_topic", QString::fromUtf8(base + "/" + s.object)}, {"icon", s.icon}};
        if (s.unit) {
            o["unit_of_measurement"] = s.unit;
            o["state_class"] = "measurement";
        }
        announce("sensor", s.object, o);
    }
    for (const CommandRow& row : CommandTable()) {
        if (!(row.ways & OnMqtt) || !row.control.read) continue;
        QJsonObject o{{"name", QCoreApplication::translate("Controls", row.control.label)},
                      {"state_topic", QString::fromUtf8(base + "/" + row.name)},
                      {"entity_category", "diagnostic"}};
        if (row.control.unit) o["unit_of_measurement"] = row.control.unit;
        announce("sensor", row.name, o);
    }
    auto select = [&](const char* object, const char* name, const QStringList& options, const char* icon) {
        QJsonArray list;
        for (const QString& option : options) list.append(option);
        // A select needs at least one option; one of a hundred would be of no use in a list.
        announce("select", object,
                 {{"name", QCoreApplication::translate("MqttService", name)},
                  {"command_topic", QString::fromUtf8(base + "/" + object + "/set")},
                  {"state_topic", QString::fromUtf8(base + "/" + object)},
                  {"options", list},
                  {"icon", icon}},
                 !options.isEmpty() && options.size() <= 100);
    };
    select("scheme", QT_TRANSLATE_NOOP("MqttService", "Schéma"), schemeNames(), "mdi:playlist-play");
    select("preset", QT_TRANSLATE_NOOP("MqttService", "Předvolba"), commands_.PresetNames(), "mdi:palette");
    // A name typed in Home Assistant keeps what the strip shows now as a preset of that name.
    announce("text", "savepreset",
             {{"name", QCoreApplication::translate("MqttService", "Uložit vzhled jako předvolbu")},
              {"command_topic", QString::fromUtf8(base + "/savepreset/set")},
              {"min", 1},
              {"max", 40},
              {"icon", "mdi:content-save"}});
    announce("button", "nightlight",
             {{"name", QCoreApplication::translate("MqttService", "Noční světlo")},
              {"command_topic", QString::fromUtf8(base + "/nightlight/set")},
              {"payload_press", "PRESS"},
              {"icon", "mdi:weather-night"}});
    announcedPlugins_ = pluginNames();
    select("output", QT_TRANSLATE_NOOP("MqttService", "Výstup"), announcedPlugins_, "mdi:export");
}

std::vector<MqttService::EffectEntry> MqttService::effectList() const
{
    std::vector<EffectEntry> list;
    auto add = [&list](EffectEntry::Kind kind, const QString& name, const QString& arg) {
        for (const EffectEntry& e : list)
            if (e.name == name) return;
        list.push_back({kind, name, arg});
    };
    // The names are identifiers that stay whatever the program's language, so that an
    // automation that names one keeps working: the modes by the names start takes.
    for (const ModeRow& row : ModeTable())
        for (const ModeStart& s : row.starts) add(EffectEntry::Start, QString::fromLatin1(s.name), QString::fromLatin1(s.name));
    for (const QString& preset : commands_.PresetNames()) add(EffectEntry::Preset, preset, preset);
    for (const QString& scheme : schemeNames()) add(EffectEntry::Scheme, scheme, scheme);
    for (const EffectDef& e : EffectTable()) add(EffectEntry::Effect, QString::fromLatin1(e.name), "E=" + QString::fromLatin1(e.name));
    return list;
}

QStringList MqttService::schemeNames() const
{
    QStringList names;
    for (const QJsonValue& v : QJsonDocument::fromJson(commands_.SchemesJson())["schemes"].toArray()) names << v["name"].toString();
    return names;
}

QStringList MqttService::pluginNames() const
{
    QStringList names;
    for (const auto& p : engine_.Output.Host.PluginList) names << QString::fromStdString(p->FileName).section('/', -1);
    return names;
}

// ---- The light's state --------------------------------------------------------------

bool MqttService::lightOn() const
{
    if (engine_.Modes.current() != Mode::None || engine_.Show.Playing()) return true;
    const std::string& now = engine_.Output.CurrentFormat;
    return now != engine_.Output.OffFormat.toStdString() && now.find_first_not_of("0?") != std::string::npos;
}

QString MqttService::effectNow() const
{
    // A preset recalled (from anywhere) is the effect, while nothing else has changed the look.
    if (!commands_.PresetInForce().isEmpty()) return commands_.PresetInForce();
    const Mode mode = engine_.Modes.current();
    if (mode != Mode::None) {
        if (!scheme_.isEmpty() && mode == schemeMode_) return scheme_;
        return commands_.ModeName();
    }
    if (const Effect* e = engine_.Show.Current(); e && !isSolid(*e)) return QString::fromLatin1(e->def->name);
    return {};
}

QByteArray MqttService::lightState() const
{
    std::uint32_t rgb = colour_;
    if (const Effect* e = engine_.Show.Current(); e && isSolid(*e) && !e->colours.empty()) rgb = e->colours.front();
    QJsonObject o{{"state", lightOn() ? "ON" : "OFF"},
                  {"brightness", engine_.Output.Colouring.Brightness()},
                  {"color_mode", "rgb"},
                  {"color", QJsonObject{{"r", int(rgb >> 16 & 0xFF)}, {"g", int(rgb >> 8 & 0xFF)}, {"b", int(rgb & 0xFF)}}}};
    const QString effect = effectNow();
    o["effect"] = effect.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(effect);
    return json(o);
}

// ---- Commands -----------------------------------------------------------------------

void MqttService::message(const QByteArray& topic, const QByteArray& payload, bool retained)
{
    const QByteArray base = base_.toUtf8();
    if (topic == kDiscoveryPrefix + "/status") {
        // Home Assistant has started again: everything once more.
        if (payload == "online") announceAgain();
        return;
    }
    // A command kept by the broker is an old one: acting on it at every connection would
    // light the strip whenever the program starts.
    if (retained) {
        refuse(QCoreApplication::translate("MqttService", "MQTT: příkaz uložený v brokeru (retained) na %1 se neprovádí").arg(QString::fromUtf8(topic)));
        return;
    }
    if (topic == base + "/light/set") return lightCommand(payload);
    if (topic == base + "/scheme/set") return schemeCommand(QString::fromUtf8(payload).trimmed());
    if (topic == base + "/preset/set") return presetCommand(QString::fromUtf8(payload).trimmed());
    if (topic == base + "/savepreset/set") {
        const QString name = QString::fromUtf8(payload).trimmed();
        const CommandOutcome done = CommandLayer::Run([&] { commands_.SavePreset(name); });
        if (!done.done) refuse(QCoreApplication::translate("MqttService", "MQTT: vzhled nelze uložit: %1").arg(done.message));
        return;
    }
    if (topic == base + "/nightlight/set") {
        const CommandOutcome done = CommandLayer::Run([&] { commands_.Nightlight(commands_.NightlightMinutes); });
        if (!done.done) refuse(QCoreApplication::translate("MqttService", "MQTT: noční světlo nelze zapnout: %1").arg(done.message));
        return;
    }
    if (topic == base + "/output/set") return outputCommand(QString::fromUtf8(payload).trimmed());
}

void MqttService::refuse(const QString& why)
{
    publish(base_.toUtf8() + "/error", why.toUtf8(), false);
    // A flood of junk is one line a second, not a line each.
    if (saidSince_.isValid() && saidSince_.elapsed() < 1000) {
        ++unsaid_;
        return;
    }
    say(unsaid_ ? why + " " + QCoreApplication::translate("MqttService", "(a dalších odmítnutých: %1)").arg(unsaid_) : why);
    unsaid_ = 0;
    saidSince_.start();
}

void MqttService::lightCommand(const QByteArray& payload)
{
    auto junk = [&](const QString& why) {
        refuse(QCoreApplication::translate("MqttService", "MQTT: příkaz světla „%1“ odmítnut: %2").arg(QString::fromUtf8(payload.left(200)), why));
    };
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(payload, &error);
    if (!doc.isObject()) return junk(QCoreApplication::translate("MqttService", "není to objekt JSON"));
    const QJsonObject o = doc.object();
    const QString state = o["state"].toString();
    if (state != "ON" && state != "OFF") return junk(QCoreApplication::translate("MqttService", "„state“ musí být \"ON\" nebo \"OFF\""));
    std::optional<int> brightness;
    if (o.contains("brightness") && !(brightness = wholeIn(o["brightness"], 0, 100)))
        return junk(QCoreApplication::translate("MqttService", "„brightness“ je celé číslo od 0 do 100"));
    // Home Assistant's transition, in seconds: the command's changes fade over it in place
    // of the program's own transition.
    std::optional<int> transitionMs;
    if (o.contains("transition")) {
        const double t = o["transition"].toDouble(-1);
        if (!o["transition"].isDouble() || !(t >= 0 && t <= 3600))
            return junk(QCoreApplication::translate("MqttService", "„transition“ je počet sekund od 0 do 3600"));
        transitionMs = int(std::lround(t * 1000));
    }
    std::optional<std::uint32_t> colour;
    if (o.contains("color")) {
        const QJsonObject c = o["color"].toObject();
        const auto r = wholeIn(c["r"], 0, 255), g = wholeIn(c["g"], 0, 255), b = wholeIn(c["b"], 0, 255);
        if (!r || !g || !b) return junk(QCoreApplication::translate("MqttService", "„color“ chce r, g a b, každé celé číslo od 0 do 255"));
        colour = std::uint32_t(*r) << 16 | std::uint32_t(*g) << 8 | std::uint32_t(*b);
    }
    std::optional<EffectEntry> effect;
    if (o.contains("effect")) {
        const QString name = o["effect"].toString();
        for (const EffectEntry& e : effectList())
            if (e.name == name) effect = e;
        if (!effect) return junk(QCoreApplication::translate("MqttService", "efekt „%1“ není v seznamu efektů").arg(name));
    }

    auto light = [&] {
        if (state == "OFF") {
            // Off is dark, whatever the settings say a stop does.
            if (lightOn()) shownAtOff_ = commands_.FrameNow();
            commands_.Stop();
            commands_.SendFormat(engine_.Output.OffFormat.toStdString());
            return;
        }
        if (brightness) commands_.SetOutputValue(OutputValue::Brightness, QString::number(*brightness));
        if (colour) {
            colour_ = *colour;
            // An effect running, or asked for with the colour, takes it as its first colour;
            // with none the strip is filled with it.
            QString running;
            if (effect && effect->kind == EffectEntry::Effect)
                running = effect->arg;
            else if (!effect && engine_.Modes.current() == Mode::None && last_.kind == EffectEntry::Effect && engine_.Show.Playing())
                running = last_.arg;
            if (const Effect* e = engine_.Show.Current(); !effect && e && isSolid(*e)) running.clear();
            if (!running.isEmpty())
                restore({EffectEntry::Effect, withFirstColour(running, hex(*colour))});
            else if (effect)
                restore({effect->kind, effect->arg});
            else
                restore({EffectEntry::Effect, "E=solid,colors=" + hex(*colour)});
        } else if (effect) {
            restore({effect->kind, effect->arg});
        } else if (!lightOn()) {
            // With nothing seen yet: the mode saved to start with the program, or else
            // white, since a light switched on shows light.
            if (last_.arg.isEmpty()) {
                if (const ModeRow* row = ModeRowOfPlayItem(engine_.Window.Play))
                    last_ = {EffectEntry::Start, QString::fromLatin1(row->starts.front().name)};
                else
                    last_ = {EffectEntry::Effect, QStringLiteral("E=solid")};
            }
            restore(last_);
            if (last_.kind != EffectEntry::Effect && !commands_.FrameNow().Lit()) {
                if (!shownAtOff_.Lit()) shownAtOff_ = {std::string(std::size_t(std::max(0, engine_.Output.LedCount())), '1'), {}};
                if (shownAtOff_.rgb.empty())
                    commands_.SendFormat(shownAtOff_.lit);
                else
                    commands_.ShowFrame(shownAtOff_);
            }
        }
    };
    commanding_ = true;
    const CommandOutcome done = CommandLayer::Run([&] {
        if (transitionMs)
            commands_.WithTransition(*transitionMs, light);
        else
            light();
    });
    commanding_ = false;
    if (!done.done) refuse(QCoreApplication::translate("MqttService", "MQTT: příkaz světla nelze provést: %1").arg(done.message));
    for (const auto& t : states_) touch(*t);
}

void MqttService::restore(const Look& look)
{
    switch (look.kind) {
    case EffectEntry::Start:
        commands_.Start(look.arg);
        break;
    case EffectEntry::Scheme: {
        schemeCommand(look.arg);
        break;
    }
    case EffectEntry::Effect:
        commands_.SendFormat(look.arg.toStdString());
        break;
    case EffectEntry::Preset:
        commands_.RecallPreset(look.arg);
        break;
    }
    last_ = look;
}

void MqttService::presetCommand(const QString& name)
{
    commanding_ = true;
    const CommandOutcome done = CommandLayer::Run([&] {
        commands_.RecallPreset(name);
        last_ = {EffectEntry::Preset, name};
    });
    commanding_ = false;
    if (!done.done) refuse(QCoreApplication::translate("MqttService", "MQTT: předvolbu „%1“ nelze vyvolat: %2").arg(name.left(200), done.message));
    for (const auto& t : states_) touch(*t);
}

void MqttService::schemeCommand(const QString& name)
{
    const CommandOutcome done = CommandLayer::Run([&] {
        const ModeRow* row = ModeRowOfScheme(name);
        commands_.OpenScheme(name);  // refuses a name of no scheme file
        if (!row) return;
        scheme_ = name;
        schemeMode_ = row->mode;
        last_ = {EffectEntry::Scheme, name};
        commands_.Start(QString::fromLatin1(row->starts.front().name));
        // Started again with the same mode running, it says nothing: the state says it.
        scheme_ = name;
        schemeMode_ = row->mode;
    });
    if (!done.done) refuse(QCoreApplication::translate("MqttService", "MQTT: schéma „%1“ nelze spustit: %2").arg(name, done.message));
    for (const auto& t : states_) touch(*t);
}

void MqttService::outputCommand(const QString& name)
{
    const CommandOutcome done = CommandLayer::Run([&] {
        // A plug-in that crashed the program comes back only by the user's own choice (the
        // window, or a way in with the key): anyone who can write to the broker is not that.
        const PluginHost& host = engine_.Output.Host;
        const int index = host.FindPlugin(name.trimmed().toStdString());
        if (index >= 0 && !engine_.CrashedPlugin().empty() && host.PluginList[std::size_t(index)]->FileName == engine_.CrashedPlugin())
            throw CommandError(CommandError::Kind::Failed,
                               QCoreApplication::translate("MqttService", "plugin při minulém běhu shodil program; znovu ho vybere jen okno nebo webový ovladač s klíčem"));
        commands_.ChoosePlugin(name);
    });
    if (!done.done) refuse(QCoreApplication::translate("MqttService", "MQTT: výstup „%1“ nelze vybrat: %2").arg(name, done.message));
    for (const auto& t : states_) touch(*t);
}

}  // namespace blinkora
