// Output plug-in for lighting networks and pixel controllers. Every LED state goes out as
// E1.31 (sACN, UDP 5568, to a host or to each universe's multicast group) or Art-Net
// (ArtDmx, UDP 6454) — lit and dark (LED k is slot k, 255 or 0), or in pixel mode three
// channels a LED in the colours of the program's colour list — or, for RGB strips behind a
// controller, as DDP (UDP 4048) or WLED's realtime DNRGB (UDP 21324). More than one
// universe of E1.31 ends each state with a synchronisation packet so that receivers show
// the universes together. The last state is sent again once a second, since controllers
// drop a source that falls silent, from a thread of the plug-in's own (the host calls
// SetLED from a thread without an event loop), and once more when the plug-in is released.
// Settings live in Network.ini beside the plug-in.
#include <arpa/inet.h>
#include <blinkora/plugin.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTimer>
#include <QUuid>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "../common/PluginDialogs.h"
#include "../common/PluginFiles.h"
#include "../common/PluginSettings.h"
#include "Ddp.h"
#include "Discovery.h"
#include "Dmx.h"
#include "Lookups.h"
#include "WledRealtime.h"

namespace {

constexpr const char* kName = QT_TRANSLATE_NOOP("Network", "Síť (E1.31, Art-Net, DDP, WLED)");
const QStringList kProtocols = {"E1.31", "Art-Net", "DDP", "WLED"};
enum class Protocol { E131, ArtNet, Ddp, Wled };

QString settingsPath() { return PluginFile(reinterpret_cast<const void*>(&GetName), "Network.ini"); }

// A receiver: where its packets go. The first is the one the settings above describe; the
// further ones (Receivers=) are pixel strips behind DDP or WLED, each with its LED range.
struct Receiver {
    Protocol protocol = Protocol::Ddp;
    QString host;
    int from = 0, to = 0;  // LEDs from 1, both included; 0, 0: every LED
    int fd = -1;
    sockaddr_storage address{};
    socklen_t length = 0;
    std::uint8_t ddpSequence = 0;
    bool outage = false;  // sending to it fails now (said once, and once when it is over)
};

// "DDP@10.0.0.5@151-300;WLED@wled-2" as receivers, or why it is none.
QString parseReceivers(const QString& text, std::vector<Receiver>* out);
// "151-300" (or "" for every LED) as from and to, or false.
bool parseRange(const QString& text, int& from, int& to)
{
    from = to = 0;
    if (text.trimmed().isEmpty()) return true;
    const QStringList ends = text.trimmed().split('-');
    bool a = false, b = false;
    if (ends.size() == 2) {
        from = ends[0].toInt(&a);
        to = ends[1].toInt(&b);
    }
    return a && b && from >= 1 && to >= from && to <= 65536;
}

QString parseReceivers(const QString& text, std::vector<Receiver>* out)
{
    for (const QString& entry : text.split(QRegularExpression("[;\\s]+"), Qt::SkipEmptyParts)) {
        const QStringList f = entry.split('@');
        Receiver r;
        const qsizetype p = kProtocols.indexOf(f.value(0));
        if (f.size() < 2 || f.size() > 3 || (p != int(Protocol::Ddp) && p != int(Protocol::Wled)) || f[1].isEmpty() ||
            !parseRange(f.value(2), r.from, r.to))
            return QCoreApplication::translate("Network", "Další přijímač „%1“ má tvar DDP@adresa nebo WLED@adresa, případně s rozsahem LED: DDP@10.0.0.5@151-300").arg(entry);
        r.protocol = Protocol(p);
        r.host = f[1];
        if (out) out->push_back(r);
    }
    return {};
}

struct State {
    Protocol protocol = Protocol::E131;
    bool pixels = false;  // E1.31 and Art-Net: three channels a LED in colour
    int channelsPerUniverse = 510;
    bool multicast = false;
    QString host = "127.0.0.1";
    int universe = 1;
    int syncUniverse = 63999;
    int priority = 100;
    QString sourceName = "Blinkora";
    std::string sourceNameUtf8 = "Blinkora";  // as every E1.31 packet carries it
    std::array<std::uint8_t, 16> cid{};
    int fd = -1;
    sockaddr_storage to{};
    socklen_t toLength = 0;
    std::map<int, std::uint8_t> sequence;  // per universe
    std::uint8_t syncSequence = 0;
    std::uint8_t ddpSequence = 0;
    int rangeFrom = 0, rangeTo = 0;   // the first receiver's LEDs (Range=)
    std::vector<Receiver> receivers;  // the further ones (Receivers=)
    std::string lastFormat;
    std::vector<std::uint8_t> lastRgb;
    bool sentOnce = false;
    bool reported = false;
    // Sending fails now: said once when it begins, and once when it is over.
    bool outage = false;
    // Nothing runs: the last frame is not repeated, so that the receiver goes back to its
    // own content after its timeout.
    bool released = false;
    // Everything above is touched under the lock: by SetLED and the settings on the host's
    // threads, and by the keep-alive.
    std::mutex lock;
    std::condition_variable wake;
    std::thread keepAlive;
    std::chrono::steady_clock::time_point lastSent;
    bool quit = false;
    // WLED controllers on the network, browsed from the first time someone asks.
    Discovery discovery;
    bool discoverySaid = false;
    // The receivers' names, looked up off the host's threads; each change of the settings
    // is a generation of its own, and an answer for an older one is not taken.
    std::unique_ptr<Lookups> lookups;
    std::uint64_t generation = 0;

    // Whether the frames come from the colours (SetLEDColors) rather than the states.
    bool colours() const { return protocol == Protocol::Ddp || protocol == Protocol::Wled || pixels || !receivers.empty(); }
    bool dmx() const { return protocol == Protocol::E131 || protocol == Protocol::ArtNet; }
    std::uint16_t port() const
    {
        switch (protocol) {
        case Protocol::ArtNet: return kArtNetPort;
        case Protocol::Ddp: return kDdpPort;
        case Protocol::Wled: return kWledPort;
        default: return kE131Port;
        }
    }
};

// Made at the first use and ended by the library's destructor function (static objects
// of the library would go before it, while it still needs the keep-alive thread).
State* current = nullptr;

State& state()
{
    if (!current) current = new State;
    return *current;
}

void report(const std::string& why)
{
    if (state().reported) return;
    state().reported = true;
    std::fprintf(stderr, "%s: %s\n", GetName(), why.c_str());
}

// The controllers found so far; why none can be found is said once.
std::vector<FoundController> foundControllers()
{
    State& s = state();
    s.discovery.start();
    const std::string why = s.discovery.problem();
    if (!why.empty() && !s.discoverySaid) {
        s.discoverySaid = true;
        std::fprintf(stderr, "%s: %s\n", GetName(),
                     QCoreApplication::translate("Network", "hledání řadičů WLED v síti nejde (%1); adresu přijímače zadejte ručně")
                         .arg(QString::fromStdString(why))
                         .toLocal8Bit()
                         .constData());
    }
    return s.discovery.found();
}

// A socket for the address, or -1.
int socketFor(const sockaddr_storage& to)
{
    const int fd = ::socket(to.ss_family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd >= 0) {
        int yes = 1;
        setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &yes, sizeof yes);
    }
    return fd;
}

// Where a receiver is sent to: its socket and address, as the lookup found them.
void aim(int& fd, sockaddr_storage& at, socklen_t& atLength, const sockaddr_storage& to, socklen_t length)
{
    if (fd >= 0 && at.ss_family == to.ss_family) {
        at = to;
        atLength = length;
        return;
    }
    if (fd >= 0) ::close(fd);
    fd = socketFor(to);
    at = to;
    atLength = fd >= 0 ? length : 0;
}

void sendFrame(bool last = false);

// A lookup's answer, on the lookups' thread: the receiver is sent to there from now on,
// the state it missed at once. A name that finds nothing keeps the address it had (a name
// server that is away for a while takes no strip with it), and is said once.
void looked(int key, std::uint64_t generation, const sockaddr_storage& to, socklen_t length)
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.lock);
    if (generation != s.generation || s.quit) return;
    const bool main = key < 0;
    if (!main && std::size_t(key) >= s.receivers.size()) return;
    Receiver* r = main ? nullptr : &s.receivers[std::size_t(key)];
    if (length == 0) {
        report((main ? s.host : r->host).toStdString() + ": " + QCoreApplication::translate("Network", "adresu nelze najít").toStdString());
        return;
    }
    if (main)
        aim(s.fd, s.to, s.toLength, to, length);
    else
        aim(r->fd, r->address, r->length, to, length);
    if (s.sentOnce && !s.released) sendFrame();
}

// Each receiver's socket: at once for an address written as numbers, else once its name is
// looked up; meanwhile a receiver whose name and port did not change is sent to where it
// was (the last good address), any other waits. With the lock held.
struct Aimed {
    QString host;
    std::uint16_t port;
    int fd;
    sockaddr_storage to;
    socklen_t length;
};
void openSockets(std::vector<Aimed> before)
{
    State& s = state();
    std::vector<std::pair<int, std::string>> names;
    std::vector<std::uint16_t> ports;
    auto take = [&](int key, const QString& host, std::uint16_t port, int& fd, sockaddr_storage& to, socklen_t& length) {
        fd = -1;
        length = 0;
        for (Aimed& a : before)
            if (a.fd >= 0 && a.host == host && a.port == port) {
                fd = std::exchange(a.fd, -1);
                to = a.to;
                length = a.length;
                break;
            }
        sockaddr_storage now{};
        socklen_t nowLength = 0;
        if (Lookups::numeric(host.toStdString(), port, now, nowLength)) {
            aim(fd, to, length, now, nowLength);
            return;
        }
        names.emplace_back(key, host.toStdString());
        ports.push_back(port);
    };
    const bool group = s.multicast && s.protocol == Protocol::E131;
    take(-1, group ? QString::fromStdString(E131Multicast(std::uint16_t(s.universe))) : s.host, s.port(), s.fd, s.to, s.toLength);
    for (std::size_t i = 0; i < s.receivers.size(); ++i) {
        Receiver& r = s.receivers[i];
        take(int(i), r.host, r.protocol == Protocol::Wled ? kWledPort : kDdpPort, r.fd, r.address, r.length);
    }
    for (const Aimed& a : before)
        if (a.fd >= 0) ::close(a.fd);
    ++s.generation;
    if (!names.empty() && !s.lookups) s.lookups = std::make_unique<Lookups>(looked);
    if (s.lookups) s.lookups->ask(std::move(names), ports, s.generation);
}

// The packets of one state, with the universe each is for (its multicast group, or the
// receiver), sent with one call.
using Packets = std::vector<std::pair<int, std::vector<std::uint8_t>>>;

// Each receiver has an outage of its own: one that is unreachable says so once, whatever
// the others do.
void sendAll(const Packets& packets, int fd, const sockaddr_storage& to, socklen_t toLength, bool groups, bool& outage,
             const QString& who)
{
    std::vector<sockaddr_in> group(groups ? packets.size() : 0);
    std::vector<iovec> data(packets.size());
    std::vector<mmsghdr> messages(packets.size());
    for (std::size_t i = 0; i < packets.size(); ++i) {
        data[i] = {const_cast<std::uint8_t*>(packets[i].second.data()), packets[i].second.size()};
        msghdr& m = messages[i].msg_hdr;
        m = {};
        m.msg_iov = &data[i];
        m.msg_iovlen = 1;
        if (groups) {
            group[i].sin_family = AF_INET;
            group[i].sin_port = htons(kE131Port);
            inet_pton(AF_INET, E131Multicast(std::uint16_t(packets[i].first)).c_str(), &group[i].sin_addr);
            m.msg_name = &group[i];
            m.msg_namelen = sizeof group[i];
        } else {
            m.msg_name = const_cast<sockaddr_storage*>(&to);
            m.msg_namelen = toLength;
        }
    }
    for (std::size_t at = 0; at < messages.size();) {
        // Never waiting for room in the socket's buffer: a frame the kernel cannot take now
        // is dropped (said as an outage), as a lighting network drops a late one.
        const int n = ::sendmmsg(fd, messages.data() + at, unsigned(messages.size() - at), MSG_DONTWAIT);
        if (n <= 0) {
            if (!outage)
                std::fprintf(stderr, "%s: %s: %s\n", GetName(), who.toLocal8Bit().constData(),
                             QCoreApplication::translate("Network", "odeslání selhalo: %1").arg(QString::fromLocal8Bit(std::strerror(errno))).toLocal8Bit().constData());
            outage = true;
            return;
        }
        at += std::size_t(n);
    }
    if (outage)
        std::fprintf(stderr, "%s: %s: %s\n", GetName(), who.toLocal8Bit().constData(),
                     QCoreApplication::translate("Network", "odesílání opět funguje").toLocal8Bit().constData());
    outage = false;
}

// The universes of one state, each with its own sequence number, then the synchronisation
// packet when there is more than one.
void addUniverses(Packets& packets, const std::vector<std::vector<std::uint8_t>>& universes)
{
    State& s = state();
    const bool artNet = s.protocol == Protocol::ArtNet;
    const bool sync = !artNet && universes.size() > 1;
    for (std::size_t i = 0; i < universes.size(); ++i) {
        const int universe = s.universe + int(i);
        if (universe > (artNet ? 32767 : 63999)) break;
        std::uint8_t& seq = s.sequence[universe];
        ++seq;
        packets.emplace_back(universe, artNet ? ArtDmxPacket(seq, std::uint16_t(universe), universes[i])
                                              : E131Packet(s.cid, s.sourceNameUtf8, std::uint8_t(s.priority),
                                                           seq, std::uint16_t(universe), universes[i],
                                                           sync ? std::uint16_t(s.syncUniverse) : 0));
    }
    if (sync) packets.emplace_back(s.syncUniverse, E131SyncPacket(s.cid, ++s.syncSequence, std::uint16_t(s.syncUniverse)));
}

// The last state, with the lock held. last: the plug-in is released, and WLED is to hold
// this state rather than go back to its own effects.
void sendFrame(bool last)
{
    State& s = state();
    s.lastSent = std::chrono::steady_clock::now();
    if (!s.sentOnce) return;
    // The colours of LEDs from to to (every LED for 0, 0), dark past the state's end.
    auto cut = [&s](int from, int to) {
        const std::size_t leds = s.lastRgb.size() / 3;
        if (from == 0) return s.lastRgb;
        std::vector<std::uint8_t> part(3 * std::size_t(to - from + 1), 0);
        for (std::size_t k = std::size_t(from - 1); k < std::min(leds, std::size_t(to)); ++k)
            std::copy_n(s.lastRgb.data() + 3 * k, 3, part.data() + 3 * (k - std::size_t(from - 1)));
        return part;
    };
    auto strip = [last](Protocol protocol, const std::vector<std::uint8_t>& rgb, std::uint8_t& sequence) {
        Packets packets;
        if (protocol == Protocol::Ddp)
            for (auto& p : DdpPackets(rgb.data(), rgb.size() / 3, sequence)) packets.emplace_back(0, std::move(p));
        else
            for (auto& p : DnrgbPackets(rgb.data(), rgb.size() / 3, last ? kWledHold : kWledTimeout)) packets.emplace_back(0, std::move(p));
        return packets;
    };
    if (s.fd >= 0) {
        Packets packets;
        if (s.protocol == Protocol::Ddp || s.protocol == Protocol::Wled) {
            packets = strip(s.protocol, cut(s.rangeFrom, s.rangeTo), s.ddpSequence);
        } else {
            const std::vector<std::uint8_t> rgb = cut(s.rangeFrom, s.rangeTo);
            const std::string format = s.rangeFrom == 0 ? s.lastFormat
                                                        : s.lastFormat.substr(std::min(s.lastFormat.size(), std::size_t(s.rangeFrom - 1)),
                                                                              std::size_t(s.rangeTo - s.rangeFrom + 1));
            addUniverses(packets, s.pixels ? PixelUniverses(rgb.data(), rgb.size() / 3, std::size_t(s.channelsPerUniverse))
                                           : DmxUniverses(format.c_str()));
        }
        const bool groups = s.multicast && s.protocol == Protocol::E131;
        sendAll(packets, s.fd, s.to, s.toLength, groups, s.outage, groups ? QStringLiteral("E1.31 multicast") : s.host);
    }
    for (Receiver& r : s.receivers)
        if (r.fd >= 0) sendAll(strip(r.protocol, cut(r.from, r.to), r.ddpSequence), r.fd, r.address, r.length, false, r.outage, r.host);
}

// The last frame again a second after it went out, until the plug-in is unloaded.
void keepAlive()
{
    State& s = state();
    std::unique_lock<std::mutex> lock(s.lock);
    while (!s.quit) {
        const auto due = s.lastSent + std::chrono::seconds(1);
        if (s.wake.wait_until(lock, due) == std::cv_status::timeout && !s.quit && !s.released &&
            std::chrono::steady_clock::now() >= s.lastSent + std::chrono::seconds(1))
            sendFrame();
        else if (s.released)
            s.lastSent = std::chrono::steady_clock::now();
    }
}

// A new frame is out: the keep-alive, waking at the second of the frame before, counts
// its second from this one (it is not woken for every frame).
void sent()
{
    State& s = state();
    if (!s.keepAlive.joinable()) s.keepAlive = std::thread(keepAlive);
}

// The settings as data: the keys of Network.ini, which its window writes too.
// Made anew each time: Controller offers the controllers found by then.
// The keys kept in the file, each with its row in the settings window.
const std::vector<SettingDef>& storedDefs()
{
    using K = SettingKind;
    static const std::vector<SettingDef> defs = {
        {"Protocol", K::Choice, "E1.31", 0, 0, kProtocols, QT_TRANSLATE_NOOP("PluginSettings", "protokol: E1.31 (sACN), Art-Net, DDP nebo WLED (realtime UDP)"),
         true, QT_TRANSLATE_NOOP("Network", "Protokol:")},
        {"Host", K::Text, "127.0.0.1", 0, 0, {}, QT_TRANSLATE_NOOP("PluginSettings", "adresa nebo jméno přijímače (řadiče WLED, DDP, uzlu DMX)"), true,
         QT_TRANSLATE_NOOP("Network", "Adresa přijímače:")},
        {"Multicast", K::Boolean, "0", 0, 0, {}, QT_TRANSLATE_NOOP("PluginSettings", "E1.31 do skupiny vesmíru (multicast) místo na adresu"), true,
         QT_TRANSLATE_NOOP("Network", "E1.31 do skupiny vesmíru (multicast)")},
        {"Pixels", K::Boolean, "0", 0, 0, {}, QT_TRANSLATE_NOOP("PluginSettings", "E1.31 a Art-Net v barvách: 3 kanály na LED"), true,
         QT_TRANSLATE_NOOP("Network", "E1.31 a Art-Net v barvách: 3 kanály na LED")},
        {"ChannelsPerUniverse", K::Integer, "510", 3, 512, {}, QT_TRANSLATE_NOOP("PluginSettings", "kanálů ve vesmíru v barvách"), true,
         QT_TRANSLATE_NOOP("Network", "Kanálů ve vesmíru (barvy):")},
        {"Universe", K::Integer, "1", 0, 63999, {}, QT_TRANSLATE_NOOP("PluginSettings", "první vesmír (universe)"), true,
         QT_TRANSLATE_NOOP("Network", "Vesmír (universe):")},
        {"SyncUniverse", K::Integer, "63999", 1, 63999, {}, QT_TRANSLATE_NOOP("PluginSettings", "vesmír synchronizace (E1.31, víc vesmírů)"), true,
         QT_TRANSLATE_NOOP("Network", "Synchronizace (E1.31, víc vesmírů):")},
        {"Priority", K::Integer, "100", 0, 200, {}, QT_TRANSLATE_NOOP("PluginSettings", "priorita (E1.31)"), true,
         QT_TRANSLATE_NOOP("Network", "Priorita (E1.31):")},
        {"SourceName", K::Text, "Blinkora", 0, 0, {}, QT_TRANSLATE_NOOP("PluginSettings", "název zdroje (E1.31, nejvýš 63 znaků)"), true,
         QT_TRANSLATE_NOOP("Network", "Název zdroje:")},
        {"Range", K::Text, "", 0, 0, {}, QT_TRANSLATE_NOOP("PluginSettings", "LEDky pro tento přijímač, od-do (151-300); prázdné: všechny"), true,
         QT_TRANSLATE_NOOP("Network", "LEDky tohoto přijímače:")},
        {"Receivers", K::Text, "", 0, 0, {}, QT_TRANSLATE_NOOP("PluginSettings", "další přijímače pásků: DDP@adresa@od-do nebo WLED@adresa@od-do, oddělené středníkem"),
         true, QT_TRANSLATE_NOOP("Network", "Další přijímače:")},
    };
    return defs;
}

// Made anew each time: Controller offers the controllers found by then (the first time
// someone asks, the browse begins).
std::vector<SettingDef> settingDefs()
{
    QStringList found;
    for (const FoundController& c : foundControllers()) found << QString::fromStdString(c.name);
    std::vector<SettingDef> defs = {{"Controller", SettingKind::Choice, "", 0, 0, found,
                                     QT_TRANSLATE_NOOP("PluginSettings", "řadič WLED nalezený v síti: vyplní protokol a adresu"), false}};
    defs.insert(defs.end(), storedDefs().begin(), storedDefs().end());
    return defs;
}

// The values refused, with the reason, before anything is written.
QString checkSettings(QHash<QString, QString>& v)
{
    // A controller found on the network: its address, in WLED's own protocol unless DDP
    // was chosen (WLED takes both).
    if (!v["Controller"].isEmpty()) {
        for (const FoundController& c : state().discovery.found())
            if (QString::fromStdString(c.name) == v["Controller"]) {
                v["Host"] = QString::fromStdString(c.address);
                if (v["Protocol"] != "DDP") v["Protocol"] = "WLED";
            }
    }
    if (v["Host"].trimmed().isEmpty() && !(v["Protocol"] == "E1.31" && v["Multicast"] == "1"))
        return QCoreApplication::translate("Network", "Adresa přijímače (Host) je prázdná");
    int from = 0, to = 0;
    if (!parseRange(v["Range"], from, to))
        return QCoreApplication::translate("Network", "Range je od-do, LEDky počítané od 1 (151-300), ne „%1“").arg(v["Range"]);
    if (const QString why = parseReceivers(v["Receivers"], nullptr); !why.isEmpty()) return why;
    if (v["SourceName"].size() > 63) return QCoreApplication::translate("Network", "Název zdroje (SourceName) má nejvýš 63 znaků");
    return QString();
}

void load()
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.lock);
    // Where each receiver was sent to, kept for one whose name and port stay.
    std::vector<Aimed> before;
    const bool group = s.multicast && s.protocol == Protocol::E131;
    before.push_back({group ? QString::fromStdString(E131Multicast(std::uint16_t(s.universe))) : s.host, s.port(), s.fd, s.to, s.toLength});
    for (const Receiver& r : s.receivers)
        before.push_back({r.host, r.protocol == Protocol::Wled ? kWledPort : kDdpPort, r.fd, r.address, r.length});
    s.fd = -1;
    const QSettings ini(settingsPath(), QSettings::IniFormat);
    // Each with the default and the range of its row in the table.
    auto value = [&ini](const char* key) { return SettingIn(ini, storedDefs(), key); };
    auto number = [&ini](const char* key) { return SettingInteger(ini, storedDefs(), key, GetName()); };
    s.protocol = Protocol(std::max<qsizetype>(0, kProtocols.indexOf(value("Protocol").toString())));
    s.pixels = value("Pixels").toBool();
    s.multicast = value("Multicast").toBool();
    s.host = value("Host").toString();
    s.universe = number("Universe");
    s.syncUniverse = number("SyncUniverse");
    s.priority = number("Priority");
    s.channelsPerUniverse = number("ChannelsPerUniverse");
    s.sourceName = value("SourceName").toString();
    s.sourceNameUtf8 = s.sourceName.toStdString();
    if (!parseRange(ini.value("Range").toString(), s.rangeFrom, s.rangeTo)) s.rangeFrom = s.rangeTo = 0;
    s.receivers.clear();
    parseReceivers(ini.value("Receivers").toString(), &s.receivers);
    // The source keeps its CID from run to run, as receivers expect.
    QString cid = ini.value("Cid").toString();
    if (QUuid(cid).isNull()) {
        cid = QUuid::createUuid().toString();
        QSettings(settingsPath(), QSettings::IniFormat).setValue("Cid", cid);
    }
    const QByteArray bytes = QUuid(cid).toRfc4122();
    std::copy(bytes.begin(), bytes.end(), s.cid.begin());
    s.reported = false;
    openSockets(std::move(before));
}

}  // namespace

void Init(void* hostModule)
{
    HostModule() = hostModule;
    load();
}

const char* GetName(void) { return TranslatedName("Network", kName); }

void SetLED(const char* format)
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.lock);
    s.lastFormat = format;
    s.released = false;
    // The colours of the same state come next, in SetLEDColors.
    if (s.colours()) return;
    s.sentOnce = true;
    sendFrame();
    sent();
}

void SetLEDColors(const unsigned char* rgb, int count)
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.lock);
    s.lastRgb.assign(rgb, rgb + 3 * std::max(count, 0));
    if (!s.colours()) return;
    s.sentOnce = true;
    sendFrame();
    sent();
}

// The state calls return at once: the sockets are written without waiting, names are
// looked up on a thread of their own when the settings change (never beside a state call),
// and the keep-alive holds the lock for one send.
int SetLEDNeverWaits(void) { return 1; }

void SetLEDRelease(void)
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.lock);
    s.released = true;
}

void SetLEDSettings(void)
{
    if (!qApp) return;
    State& s = state();
    std::unique_lock<std::mutex> lock(s.lock);
    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName("NetworkSettings");
    dialog.setWindowTitle(QCoreApplication::translate("Network", "%1 – nastavení").arg(QString::fromUtf8(GetName())));
    auto* form = new QFormLayout(&dialog);
    // The controllers found on the network; choosing one fills the protocol and the address.
    auto* found = new QComboBox(&dialog);
    found->setObjectName("Found");
    auto* foundProblem = new QLabel(&dialog);
    foundProblem->setObjectName("FoundProblem");
    foundProblem->setWordWrap(true);
    auto showFound = [found, foundProblem] {
        const std::vector<FoundController> list = foundControllers();
        if (found->count() == 0) found->addItem(QCoreApplication::translate("Network", "(adresa zadaná ručně)"));
        for (const FoundController& c : list) {
            const QString address = QString::fromStdString(c.address);
            if (found->findData(address) < 0) found->addItem(QString::fromStdString(c.name) + " – " + address, address);
        }
        const std::string why = state().discovery.problem();
        foundProblem->setText(list.empty() && !why.empty()
                                  ? QCoreApplication::translate("Network", "Hledání řadičů WLED v síti nejde: %1").arg(QString::fromStdString(why))
                                  : QString());
        foundProblem->setVisible(!foundProblem->text().isEmpty());
    };
    auto* refresh = new QTimer(&dialog);
    refresh->setInterval(500);
    QObject::connect(refresh, &QTimer::timeout, &dialog, showFound);
    refresh->start();
    form->addRow(QCoreApplication::translate("Network", "Nalezené řadiče WLED:"), found);
    form->addRow(foundProblem);
    // The rest from the table of settings.
    const SettingsForm f = BuildSettingsForm(dialog, form, storedDefs(), settingsPath(), "Network");
    auto* protocol = f.field<QComboBox>("Protocol");
    auto* host = f.field<QLineEdit>("Host");
    auto* multicast = f.field<QCheckBox>("Multicast");
    auto* pixels = f.field<QCheckBox>("Pixels");
    auto* channels = f.field<QSpinBox>("ChannelsPerUniverse");
    auto* universe = f.field<QSpinBox>("Universe");
    auto* sync = f.field<QSpinBox>("SyncUniverse");
    auto* priority = f.field<QSpinBox>("Priority");
    auto* name = f.field<QLineEdit>("SourceName");
    name->setMaxLength(63);
    f.field<QLineEdit>("Range")->setPlaceholderText(QCoreApplication::translate("Network", "všechny (nebo např. 1-150)"));
    f.field<QLineEdit>("Receivers")->setPlaceholderText(QCoreApplication::translate("Network", "WLED@192.168.1.51@151-300"));
    // Only what the protocol uses can be changed: universes, priority and the source's name
    // are E1.31's and Art-Net's, DDP and WLED take a receiver and the colours.
    auto applies = [=] {
        const Protocol p = Protocol(protocol->currentIndex());
        const bool dmx = p == Protocol::E131 || p == Protocol::ArtNet, e131 = p == Protocol::E131;
        host->setEnabled(!(e131 && multicast->isChecked()));
        multicast->setEnabled(e131);
        pixels->setEnabled(dmx);
        channels->setEnabled(dmx && pixels->isChecked());
        universe->setEnabled(dmx);
        sync->setEnabled(e131);
        priority->setEnabled(e131);
        name->setEnabled(e131);
    };
    QObject::connect(protocol, &QComboBox::currentIndexChanged, &dialog, applies);
    QObject::connect(found, &QComboBox::activated, &dialog, [=](int index) {
        if (index <= 0) return;
        host->setText(found->itemData(index).toString());
        if (protocol->currentText() != "DDP") protocol->setCurrentText("WLED");
    });
    showFound();
    QObject::connect(multicast, &QCheckBox::toggled, &dialog, applies);
    QObject::connect(pixels, &QCheckBox::toggled, &dialog, applies);
    applies();
    lock.unlock();  // the keep-alive goes on while the window is open
    // Written through the table, checked as settings sent as text; the plug-in reads its
    // file anew.
    RunSettingsDialog(dialog, form, f, settingsPath(), settingDefs(), checkSettings, load);
}

// Runs when the library is unloaded, or at the end of the process: the last state once
// more (the off state after a regular end), which WLED then holds.
__attribute__((destructor)) static void unload()
{
    if (!current) return;
    State& s = *current;
    // No answer of a lookup comes after this (one under way is waited for, a second or
    // two at most).
    s.lookups.reset();
    {
        std::lock_guard<std::mutex> lock(s.lock);
        s.quit = true;
        // A strip let go of stays let go of: WLED goes back to its own effects.
        if (!s.released) sendFrame(true);
    }
    s.wake.notify_one();
    if (s.keepAlive.joinable()) s.keepAlive.join();
    if (s.fd >= 0) ::close(s.fd);
    for (Receiver& r : s.receivers)
        if (r.fd >= 0) ::close(r.fd);
    delete current;
    current = nullptr;
}

BLINKORA_SETTINGS_EXPORTS(settingsPath, settingDefs, checkSettings, load)
