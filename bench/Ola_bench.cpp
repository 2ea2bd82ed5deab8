// The OLA plug-in's SetLED while olad is gone: the client works on a thread of its own,
// so each call only hands the state over. 2,000 calls, 1 ms apart, with no olad listening
// on the plug-in's port.
#include <dlfcn.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "BenchSupport.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString plugin = dir.path() + "/Ola.xdll";
    QFile::copy(OLA_PLUGIN, plugin);
    {
        QFile ini(dir.path() + "/Ola.ini");
        ini.open(QIODevice::WriteOnly);
        ini.write("[General]\nPort=1\n");  // nothing listens there
    }
    void* h = dlopen(plugin.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
    auto init = reinterpret_cast<void (*)(void*)>(dlsym(h, "Init"));
    auto setLed = reinterpret_cast<void (*)(const char*)>(dlsym(h, "SetLED"));
    init(nullptr);
    std::vector<double> us;
    const std::string states[] = {std::string(600, '1'), std::string(600, '0')};
    for (int i = 0; i < 2000; ++i) {
        const auto began = std::chrono::steady_clock::now();
        setLed(states[i & 1].c_str());
        us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - began).count());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::sort(us.begin(), us.end());
    bench::Report("OLA SetLED while olad is gone, median", bench::Format("%.1f µs", us[us.size() / 2]), "-", true);
    bench::Report("OLA SetLED while olad is gone, maximum", bench::Format("%.1f µs", us.back()), "< 1000 µs",
                  us.back() < 1000);
    dlclose(h);
    return 0;
}
