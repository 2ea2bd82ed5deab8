#pragma once
// What the whole-program benchmarks share: a program folder with the timing plug-in, the
// receive times it noted, and waiting in a real event loop.
#include <dlfcn.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include "platform/AppPaths.h"

namespace bench {

inline long long now()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

// One row of the benchmark report: printed, and added to the report file named by
// BLINKORA_BENCH_REPORT (tab-separated: figure, value, target, met) when there is one.
inline void Report(const std::string& figure, const std::string& value, const std::string& target, bool met)
{
    std::printf("%-48s %14s  %-14s %s\n", figure.c_str(), value.c_str(), target.c_str(), met ? "yes" : "NO");
    if (const char* path = std::getenv("BLINKORA_BENCH_REPORT"))
        if (FILE* f = std::fopen(path, "a")) {
            std::fprintf(f, "%s\t%s\t%s\t%s\n", figure.c_str(), value.c_str(), target.c_str(), met ? "yes" : "NO");
            std::fclose(f);
        }
}

inline std::string Format(const char* format, double value)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, format, value);
    return buf;
}

// Waits in a real event loop with a precise timer (a test wait sleeps in 10 ms slices,
// and a coarse timer lines its wake-ups up with the program's own timers).
inline void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// A program folder whose only plug-in is the timing plug-in; Times() reads the receive
// times of its SetLED calls once the main window has loaded it.
class TimingFolder {
public:
    TimingFolder()
    {
        QDir().mkpath(dir_.path() + "/Plugins");
        plugin_ = dir_.path() + "/Plugins/Timing.xdll";
        QFile::copy(BENCH_PLUGIN_DIR "/Timing.xdll", plugin_);
        QFile::copy(SOURCE_DIR "/resources/Help.hlp.32", dir_.path() + "/Help.hlp.32");
        blinkora::SetProgramDirForTesting(dir_.path());
        // The file kinds are registered with a desktop of the benchmark's own.
        qputenv("XDG_DATA_HOME", (dir_.path() + "/data").toUtf8());
        qputenv("XDG_CONFIG_HOME", (dir_.path() + "/config").toUtf8());
    }
    ~TimingFolder()
    {
        if (handle_) dlclose(handle_);
    }
    // The number of calls so far; times points to their receive times in nanoseconds.
    int Times(const long long** times)
    {
        if (!results_) {
            handle_ = dlopen(plugin_.toLocal8Bit().constData(), RTLD_NOW | RTLD_NOLOAD);
            if (handle_) results_ = reinterpret_cast<int (*)(const long long**)>(dlsym(handle_, "TimingResults"));
            if (!results_) return -1;
        }
        return results_(times);
    }
    // The first LED of each state received ('1' lit), as many as Times() gives.
    int Firsts(const char** firsts)
    {
        if (!firsts_ && handle_) firsts_ = reinterpret_cast<int (*)(const char**)>(dlsym(handle_, "TimingFirsts"));
        return firsts_ ? firsts_(firsts) : -1;
    }

private:
    QTemporaryDir dir_;
    QString plugin_;
    void* handle_ = nullptr;
    int (*results_)(const long long**) = nullptr;
    int (*firsts_)(const char**) = nullptr;
};

}  // namespace bench
