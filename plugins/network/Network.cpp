// Output plug-in for lighting networks: every LED state goes out as DMX frames over E1.31
// (sACN, UDP 5568, to a host or to each universe's multicast group) or Art-Net (ArtDmx,
// UDP 6454), 512 LEDs to a universe from the configured one on; with more than one
// universe, E1.31 ends each state with a synchronisation packet so that receivers show the
// universes together. The last state is sent again once a second, since receivers drop a
// source that falls silent, from a thread of the plug-in's own (the host calls SetLED from
// a thread without an event loop). Settings live in Network.ini beside the plug-in.
#include <arpa/inet.h>
#include <blinkora/plugin.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSettings>
#include <QSpinBox>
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
#include "Dmx.h"

namespace {

QString settingsPath() { return PluginFile(reinterpret_cast<const void*>(&GetName), "Network.ini"); }

struct State {
    bool artNet = false;
    bool multicast = false;
    QString host = "127.0.0.1";
    int universe = 1;
    int syncUniverse = 63999;
    int priority = 100;
    QString sourceName = "Blinkora";
    std::array<std::uint8_t, 16> cid{};
    int fd = -1;
    sockaddr_storage to{};
    socklen_t toLength = 0;
    std::map<int, std::uint8_t> sequence;  // per universe
    std::uint8_t syncSequence = 0;
    std::vector<std::vector<std::uint8_t>> lastUniverses;
    bool reported = false;
    // Everything above is touched under the lock: by SetLED and the settings on the host's
    // threads, and by the keep-alive.
    std::mutex lock;
    std::condition_variable wake;
    std::thread keepAlive;
    std::chrono::steady_clock::time_point lastSent;
    bool quit = false;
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
    std::fprintf(stderr, "Síť (E1.31 / Art-Net): %s\n", why.c_str());
}

void openSocket()
{
    State& s = state();
    if (s.fd >= 0) ::close(s.fd);
    s.fd = -1;
    s.toLength = 0;
    const std::string host = s.multicast && !s.artNet ? E131Multicast(std::uint16_t(s.universe)) : s.host.toStdString();
    const std::string port = std::to_string(s.artNet ? kArtNetPort : kE131Port);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0 || !found) {
        report(host + ": adresu nelze najít");
        return;
    }
    s.fd = ::socket(found->ai_family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (s.fd >= 0) {
        int yes = 1;
        setsockopt(s.fd, SOL_SOCKET, SO_BROADCAST, &yes, sizeof yes);
        std::memcpy(&s.to, found->ai_addr, found->ai_addrlen);
        s.toLength = socklen_t(found->ai_addrlen);
    }
    freeaddrinfo(found);
}

// Where the packets of universe go: the receiver, or the universe's own multicast group.
void sendTo(int universe, const std::vector<std::uint8_t>& packet)
{
    State& s = state();
    sockaddr_in group{};
    const sockaddr* to = reinterpret_cast<const sockaddr*>(&s.to);
    socklen_t length = s.toLength;
    if (s.multicast && !s.artNet) {
        group.sin_family = AF_INET;
        group.sin_port = htons(kE131Port);
        inet_pton(AF_INET, E131Multicast(std::uint16_t(universe)).c_str(), &group.sin_addr);
        to = reinterpret_cast<const sockaddr*>(&group);
        length = sizeof group;
    }
    if (::sendto(s.fd, packet.data(), packet.size(), 0, to, length) < 0)
        report(std::string("odeslání selhalo: ") + std::strerror(errno));
}

// With the lock held.
void sendFrame()
{
    State& s = state();
    s.lastSent = std::chrono::steady_clock::now();
    if (s.fd < 0 || s.lastUniverses.empty()) return;
    // The universes of one state, each with its own sequence number, then the
    // synchronisation packet when there is more than one.
    const bool sync = !s.artNet && s.lastUniverses.size() > 1;
    for (std::size_t i = 0; i < s.lastUniverses.size(); ++i) {
        const int universe = s.universe + int(i);
        if (universe > (s.artNet ? 32767 : 63999)) break;
        std::uint8_t& seq = s.sequence[universe];
        ++seq;
        sendTo(universe, s.artNet ? ArtDmxPacket(seq, std::uint16_t(universe), s.lastUniverses[i])
                                  : E131Packet(s.cid, s.sourceName.toStdString(), std::uint8_t(s.priority), seq,
                                               std::uint16_t(universe), s.lastUniverses[i],
                                               sync ? std::uint16_t(s.syncUniverse) : 0));
    }
    if (sync) sendTo(s.syncUniverse, E131SyncPacket(s.cid, ++s.syncSequence, std::uint16_t(s.syncUniverse)));
}

// The last frame again a second after it went out, until the plug-in is unloaded.
void keepAlive()
{
    State& s = state();
    std::unique_lock<std::mutex> lock(s.lock);
    while (!s.quit) {
        const auto due = s.lastSent + std::chrono::seconds(1);
        if (s.wake.wait_until(lock, due) == std::cv_status::timeout && !s.quit &&
            std::chrono::steady_clock::now() >= s.lastSent + std::chrono::seconds(1))
            sendFrame();
    }
}

void load()
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.lock);
    const QSettings ini(settingsPath(), QSettings::IniFormat);
    s.artNet = ini.value("Protocol", "E1.31").toString() == "Art-Net";
    s.multicast = ini.value("Multicast", false).toBool();
    s.host = ini.value("Host", "127.0.0.1").toString();
    const char* who = "Síť (E1.31 / Art-Net)";
    s.universe = IniInteger(ini, "Universe", 1, 0, 63999, who);
    s.syncUniverse = IniInteger(ini, "SyncUniverse", 63999, 1, 63999, who);
    s.priority = IniInteger(ini, "Priority", 100, 0, 200, who);
    s.sourceName = ini.value("SourceName", "Blinkora").toString();
    // The source keeps its CID from run to run, as receivers expect.
    QString cid = ini.value("Cid").toString();
    if (QUuid(cid).isNull()) {
        cid = QUuid::createUuid().toString();
        QSettings(settingsPath(), QSettings::IniFormat).setValue("Cid", cid);
    }
    const QByteArray bytes = QUuid(cid).toRfc4122();
    std::copy(bytes.begin(), bytes.end(), s.cid.begin());
    s.reported = false;
    openSocket();
}

}  // namespace

void Init(void* hostModule)
{
    HostModule() = hostModule;
    load();
}

const char* GetName(void) { return "Síť (E1.31 / Art-Net)"; }

void SetLED(const char* format)
{
    State& s = state();
    std::lock_guard<std::mutex> lock(s.lock);
    s.lastUniverses = DmxUniverses(format);
    sendFrame();
    if (!s.keepAlive.joinable()) s.keepAlive = std::thread(keepAlive);
    s.wake.notify_one();  // a second from now
}

void SetLEDSettings(void)
{
    if (!qApp) return;
    State& s = state();
    std::unique_lock<std::mutex> lock(s.lock);
    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName("NetworkSettings");
    dialog.setWindowTitle(QString::fromUtf8("Síť (E1.31 / Art-Net) – nastavení"));
    auto* form = new QFormLayout(&dialog);
    auto* protocol = new QComboBox(&dialog);
    protocol->setObjectName("Protocol");
    protocol->addItems({"E1.31", "Art-Net"});
    protocol->setCurrentIndex(s.artNet ? 1 : 0);
    auto* host = new QLineEdit(s.host, &dialog);
    host->setObjectName("Host");
    auto* multicast = new QCheckBox(QString::fromUtf8("E1.31 do skupiny vesmíru (multicast)"), &dialog);
    multicast->setObjectName("Multicast");
    multicast->setChecked(s.multicast);
    auto* universe = new QSpinBox(&dialog);
    universe->setObjectName("Universe");
    universe->setRange(0, 63999);
    universe->setValue(s.universe);
    auto* sync = new QSpinBox(&dialog);
    sync->setObjectName("SyncUniverse");
    sync->setRange(1, 63999);
    sync->setValue(s.syncUniverse);
    auto* priority = new QSpinBox(&dialog);
    priority->setObjectName("Priority");
    priority->setRange(0, 200);
    priority->setValue(s.priority);
    auto* name = new QLineEdit(s.sourceName, &dialog);
    name->setObjectName("SourceName");
    name->setMaxLength(63);
    form->addRow(QString::fromUtf8("Protokol:"), protocol);
    form->addRow(QString::fromUtf8("Adresa přijímače:"), host);
    form->addRow(multicast);
    form->addRow(QString::fromUtf8("Vesmír (universe):"), universe);
    form->addRow(QString::fromUtf8("Synchronizace (E1.31, víc vesmírů):"), sync);
    form->addRow(QString::fromUtf8("Priorita (E1.31):"), priority);
    form->addRow(QString::fromUtf8("Název zdroje:"), name);
    AddOkCancel(dialog, form);
    lock.unlock();  // the keep-alive goes on while the window is open
    if (dialog.exec() != QDialog::Accepted) return;
    QSettings ini(settingsPath(), QSettings::IniFormat);
    ini.setValue("Protocol", protocol->currentText());
    ini.setValue("Host", host->text());
    ini.setValue("Multicast", multicast->isChecked());
    ini.setValue("Universe", universe->value());
    ini.setValue("SyncUniverse", sync->value());
    ini.setValue("Priority", priority->value());
    ini.setValue("SourceName", name->text());
    ini.sync();
    load();
}

// Runs when the library is unloaded, or at the end of the process.
__attribute__((destructor)) static void unload()
{
    if (!current) return;
    State& s = *current;
    {
        std::lock_guard<std::mutex> lock(s.lock);
        s.quit = true;
    }
    s.wake.notify_one();
    if (s.keepAlive.joinable()) s.keepAlive.join();
    if (s.fd >= 0) ::close(s.fd);
    delete current;
    current = nullptr;
}
