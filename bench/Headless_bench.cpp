// The headless run as a process: start to its first SetLED, resident memory, processor
// time while idle, and a bus call of SendFormat to the plug-in's SetLED (1,000 calls).
// Run on a session bus of its own: dbus-run-session -- bench_headless [idle seconds].
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <map>
#include <vector>

#include "BenchSupport.h"

namespace {

double residentMb(qint64 pid)
{
    QFile f(QString("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return -1;
}

// Time on a processor of all the process's threads, in nanoseconds.
long long cpuNs(qint64 pid)
{
    long long total = 0;
    const QString tasks = QString("/proc/%1/task").arg(pid);
    for (const QString& tid : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(tasks + "/" + tid + "/schedstat");
        if (f.open(QIODevice::ReadOnly)) total += f.readAll().split(' ').value(0).toLongLong();
    }
    return total;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const double idleSeconds = argc > 1 ? std::atof(argv[1]) : 20;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        std::fprintf(stderr, "no session bus: run under dbus-run-session\n");
        return 1;
    }
    QTemporaryDir dir;
    QDir().mkpath(dir.path() + "/Plugins");
    QFile::copy(BLINKORA_EXE, dir.path() + "/blinkora");
    QFile::copy(BLINKORA_HEADLESS_EXE, dir.path() + "/blinkora-headless");
    QFile::copy(BLINKORA_WINDOW_EXE, dir.path() + "/blinkora-window");
    QFile::copy(SOURCE_DIR "/resources/Help.hlp.32", dir.path() + "/Help.hlp.32");
    QFile::copy(BENCH_PLUGIN_DIR "/Soak.xdll", dir.path() + "/Plugins/Soak.xdll");
    {
        QFile settings(dir.path() + "/Settings.ini");
        settings.open(QIODevice::WriteOnly);
        // The light show starts at once (its first row is the first SetLED), then waits.
        settings.write("[Settings]\r\nPlay=1\r\nSendOff=0\r\n[>Sestava<]\r\nI=100000\r\n1\r\n[><]\r\n");
    }
    const QString log = dir.path() + "/soak.log";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("SOAK_LOG", log);
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    QProcess proc;
    proc.setProcessEnvironment(env);
    proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const long long began = bench::now();
    proc.start(dir.path() + "/blinkora", {"--headless"});
    while (!bus.interface()->isServiceRegistered("cz.blinkora.Blinkora").value()) QThread::usleep(500);
    bench::wait(1500);
    const double rss = residentMb(proc.processId());
    QDBusMessage stop = QDBusMessage::createMethodCall("cz.blinkora.Blinkora", "/cz/blinkora/Blinkora",
                                                       "cz.blinkora.Blinkora", "Stop");
    bus.call(stop);
    bench::wait(500);
    const long long cpuBefore = cpuNs(proc.processId());
    bench::wait(int(idleSeconds * 1000));
    const double idle = double(cpuNs(proc.processId()) - cpuBefore) / (idleSeconds * 1e9) * 100;

    // Each call a state of its own, so that its SetLED is found by its text.
    const int calls = 1000;
    std::vector<long long> sent(calls);
    for (int i = 0; i < calls; ++i) {
        QDBusMessage call = QDBusMessage::createMethodCall("cz.blinkora.Blinkora", "/cz/blinkora/Blinkora",
                                                           "cz.blinkora.Blinkora", "SendFormat");
        call << QString::number(i + 4096, 2);
        sent[std::size_t(i)] = bench::now();
        bus.call(call);
    }
    ::kill(pid_t(proc.processId()), SIGTERM);
    proc.waitForFinished(10000);

    QFile f(log);
    f.open(QIODevice::ReadOnly);
    std::map<QByteArray, long long> received;
    long long first = 0;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const auto parts = line.split(' ');
        if (parts.size() != 2) continue;
        if (!first) first = parts[0].toLongLong();
        received.emplace(parts[1], parts[0].toLongLong());
    }
    std::vector<double> latency;
    for (int i = 0; i < calls; ++i) {
        const auto it = received.find(QByteArray::number(i + 4096, 2));
        if (it != received.end()) latency.push_back(double(it->second - sent[std::size_t(i)]) / 1e6);
    }
    std::sort(latency.begin(), latency.end());
    const double startMs = double(first - began) / 1e6;
    bench::Report("headless: start to first SetLED (web server on)", bench::Format("%.1f ms", startMs), "<= 25 ms", first && startMs <= 25);
    bench::Report("headless: resident memory after start (web server on)", bench::Format("%.1f MB", rss), "<= 20 MB", rss > 0 && rss <= 20);
    bench::Report("headless: processor time while idle", bench::Format("%.3f %%", idle), "< 0.15 %", idle < 0.15);
    bench::Report("bus calls seen", bench::Format("%.0f of 1000", double(latency.size())), "all", latency.size() == 1000u);
    if (!latency.empty()) {
        const double median = latency[latency.size() / 2];
        bench::Report("bus SendFormat to SetLED, median", bench::Format("%.3f ms", median), "< 1 ms", median < 1);
        bench::Report("bus SendFormat to SetLED, maximum", bench::Format("%.3f ms", latency.back()), "-", true);
    }
    return 0;
}
