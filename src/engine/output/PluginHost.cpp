#include "engine/output/PluginHost.h"

#include "engine/output/PluginCrash.h"

#include <dirent.h>
#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <utility>

#include <QCoreApplication>
#include <QThread>

namespace blinkora {
namespace {

void say(const QString& text) { std::fprintf(stderr, "blinkora: %s\n", text.toLocal8Bit().constData()); }

using DirId = std::pair<dev_t, ino_t>;

bool lessIgnoringCase(const std::string& a, const std::string& b)
{
    const std::string ua = UpperAscii(a), ub = UpperAscii(b);
    return ua != ub ? ua < ub : a < b;
}

void findFiles(const std::string& dir, const std::string& upperPattern, std::vector<std::string>& found,
               std::set<DirId>& visited)
{
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0 || !visited.insert({st.st_dev, st.st_ino}).second) return;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    std::vector<std::string> names;
    while (dirent* e = ::readdir(d))
        if (e->d_name[0] != '.') names.emplace_back(e->d_name);
    ::closedir(d);
    std::sort(names.begin(), names.end(), lessIgnoringCase);

    std::vector<std::string> folders;
    for (const auto& name : names) {
        const std::string path = dir + name;
        struct stat es {};
        if (::stat(path.c_str(), &es) == 0 && S_ISDIR(es.st_mode))
            folders.push_back(path + '/');
        else if (UpperAscii(name).find(upperPattern) != std::string::npos)
            found.push_back(path);
    }
    for (const auto& folder : folders) findFiles(folder, upperPattern, found, visited);
}

// Reads exactly size bytes at offset; false at the end of the file or on an error.
bool readAt(int fd, void* into, std::size_t size, off_t offset)
{
    return ::pread(fd, into, size, offset) == ssize_t(size);
}

}  // namespace

std::string LibraryFileProblem(const std::string& path)
{
    // Not blocking: a FIFO named like a plug-in would otherwise hold the start forever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return QCoreApplication::translate("PluginHost", "nelze ho otevřít: %1").arg(qt_error_string(errno)).toStdString();
    std::string problem;
    struct stat st {};
    Elf64_Ehdr eh {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        problem = QCoreApplication::translate("PluginHost", "není to obyčejný soubor").toStdString();
    } else if (readAt(fd, &eh, sizeof eh, 0) && std::memcmp(eh.e_ident, ELFMAG, SELFMAG) == 0 &&
               eh.e_ident[EI_CLASS] == ELFCLASS64) {
        // The loader maps every loadable segment from the file and touches its pages: a
        // segment that reaches past the end of a truncated file (a copy or download cut
        // short) would end the program with SIGBUS instead of failing to load.
        for (unsigned i = 0; i < eh.e_phnum && problem.empty(); ++i) {
            Elf64_Phdr ph {};
            if (eh.e_phentsize != sizeof ph || !readAt(fd, &ph, sizeof ph, off_t(eh.e_phoff + i * sizeof ph)))
                problem = QCoreApplication::translate("PluginHost", "jeho hlavičky programu jsou poškozené").toStdString();
            else if (ph.p_type == PT_LOAD && (ph.p_offset > std::uint64_t(st.st_size) ||
                                              ph.p_filesz > std::uint64_t(st.st_size) - ph.p_offset))
                problem = QCoreApplication::translate("PluginHost", "soubor je zkrácený (%1 bajtů, segment končí na %2)")
                              .arg(qint64(st.st_size))
                              .arg(quint64(ph.p_offset + ph.p_filesz))
                              .toStdString();
        }
    }
    // Anything else (no ELF file, another class or machine) is for the loader to refuse.
    ::close(fd);
    return problem;
}

std::string UpperAscii(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return s;
}

void FindFiles(const std::string& dir, const std::string& pattern, std::vector<std::string>& found)
{
    std::set<DirId> visited;
    findFiles(dir, UpperAscii(pattern), found, visited);
}

namespace {

using Clock = std::chrono::steady_clock;
// How far a plug-in may fall behind before the states it has not yet taken give way to
// the newest; the count and the size bound the memory whatever the states are.
constexpr auto kMaxBehind = std::chrono::seconds(1);
constexpr std::size_t kMaxQueued = 4096;
constexpr std::size_t kMaxQueuedBytes = std::size_t(64) << 20;

// States handed over and not yet taken, and settings calls waiting for their plug-in
// (which the thread that asked makes), over every host.
std::atomic<long> undelivered{0};
std::atomic<int> settingsWaiting{0};

}  // namespace

struct PluginHost::Calls {
    struct Item {
        TTestPlugIn* plugin;
        std::string state;
        std::vector<unsigned char> rgb;
        Clock::time_point queued;
        std::uint64_t seq;
        bool release = false;  // SetLEDRelease, not a state
    };
    std::mutex m;
    std::condition_variable wake, idle;
    std::deque<Item> queue;
    std::size_t bytes = 0;
    std::uint64_t pushed = 0;
    bool busy = false, quit = false, waiting = false;
    // While a settings call waits for the plug-in: the states sent after it wait too.
    std::optional<std::uint64_t> holdAfter;
    TTestPlugIn* settingsFor = nullptr;
    std::function<void()> onHeld;  // told (on the worker) once the states before it are taken
    bool posted = false;            // the settings call comes through Post
    std::set<const TTestPlugIn*> behindSaid;
    std::thread worker;

    int idleWaiters = 0;  // threads waiting on idle: the worker tells it only when there are

    // Waits on idle until done(), or until the time is up; done()'s answer.
    template <class Done>
    void waitIdle(std::unique_lock<std::mutex>& lock, Done done)
    {
        ++idleWaiters;
        idle.wait(lock, done);
        --idleWaiters;
    }
    template <class Done>
    bool waitIdle(std::unique_lock<std::mutex>& lock, std::chrono::milliseconds within, Done done)
    {
        ++idleWaiters;
        const bool ok = idle.wait_for(lock, within, done);
        --idleWaiters;
        return ok;
    }

    bool takable() const { return !queue.empty() && (!holdAfter || queue.front().seq <= *holdAfter); }
    bool heldTaken() const { return !busy && (queue.empty() || queue.front().seq > *holdAfter); }
    void drop(std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i) {
            bytes -= queue.front().state.size() + queue.front().rgb.size();
            queue.pop_front();
        }
        undelivered -= long(n);
    }

    // A state for plugin, in its turn (see SetLED); a plug-in that has fallen behind gets
    // the newest in place of those it has not taken.
    // One state's calls: SetLED, then SetLEDColors with the colours when it has them.
    static void callState(TTestPlugIn* plugin, const char* format, std::size_t size, const std::vector<unsigned char>& rgb)
    {
        {
            const PluginCallScope scope(plugin->FileName, "SetLED");
            if (format[size] == '\0') {
                plugin->SetLEDProc(format);
            } else {
                const std::string state(format, size);  // a cut of a longer state
                plugin->SetLEDProc(state.c_str());
            }
        }
        if (plugin->SetLEDColorsProc && rgb.size() >= size * 3) {
            const PluginCallScope scope(plugin->FileName, "SetLEDColors");
            plugin->SetLEDColorsProc(rgb.data(), int(rgb.size() / 3));
        }
    }

    void push(TTestPlugIn* plugin, const char* format, std::size_t size, std::vector<unsigned char> rgb)
    {
        const auto now = Clock::now();
        std::unique_lock<std::mutex> lock(m);
        if (!queue.empty() && (now - queue.front().queued > kMaxBehind || queue.size() >= kMaxQueued ||
                               bytes + size + rgb.size() > kMaxQueuedBytes)) {
            // Held back for a settings window, the plug-in is not behind: nothing to say.
            if (!holdAfter && behindSaid.insert(plugin).second)
                say(QCoreApplication::translate("PluginHost", "plugin %1 nestíhá přebírat stavy LED: dostává vždy ten nejnovější")
                        .arg(QString::fromStdString(plugin->FileName)));
            drop(queue.size());
        }
        if (plugin->NeverWaits && !busy && queue.empty() && !holdAfter && !quit) {
            // Nothing of it waits or runs, and the call returns at once: made here, in its
            // turn, without waking the worker (the same order, the same calls).
            ++pushed;
            busy = true;
            lock.unlock();
            callState(plugin, format, size, rgb);
            lock.lock();
            busy = false;
            if (idleWaiters) idle.notify_all();
            return;
        }
        const std::size_t added = size + rgb.size();
        queue.push_back({plugin, std::string(format, size), std::move(rgb), now, ++pushed});
        bytes += added;
        ++undelivered;
        const bool wakeIt = waiting;
        // Woken after the lock is let go, so that the worker does not wake only to wait for it.
        lock.unlock();
        if (wakeIt) wake.notify_one();
    }
    void pushRelease(TTestPlugIn* plugin)
    {
        std::unique_lock<std::mutex> lock(m);
        Item item{plugin, {}, {}, Clock::now(), ++pushed};
        item.release = true;
        queue.push_back(std::move(item));
        ++undelivered;
        const bool wakeIt = waiting;
        lock.unlock();
        if (wakeIt) wake.notify_one();
    }
    static std::shared_ptr<Calls> start()
    {
        auto calls = std::make_shared<Calls>();
        calls->worker = std::thread([calls] { calls->run(); });
        return calls;
    }
    // Ends the worker once it has taken the newest state (the others dropped), waiting
    // until end for that; false when it is still inside a call then: the thread is left
    // to it, with what it uses.
    static bool finish(std::shared_ptr<Calls>& calls, Clock::time_point end)
    {
        if (!calls) return true;
        Calls& c = *calls;
        std::unique_lock<std::mutex> lock(c.m);
        if (c.queue.size() > 1) c.drop(c.queue.size() - 1);
        if (c.posted) --settingsWaiting;
        c.posted = false;
        c.holdAfter.reset();
        c.onHeld = {};
        c.wake.notify_one();
        const auto left = std::max(Clock::duration::zero(), end - Clock::now());
        c.waitIdle(lock, std::chrono::duration_cast<std::chrono::milliseconds>(left), [&c] { return !c.busy && c.queue.empty(); });
        c.quit = true;
        c.drop(c.queue.size());
        c.wake.notify_one();
        const bool released = !c.busy;
        lock.unlock();
        if (released)
            c.worker.join();
        else
            c.worker.detach();
        calls.reset();
        return released;
    }

    void run()
    {
        // Signals are the main thread's to hear.
        sigset_t quitSignals;
        sigemptyset(&quitSignals);
        for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&quitSignals, sig);
        pthread_sigmask(SIG_BLOCK, &quitSignals, nullptr);
        pthread_setname_np(pthread_self(), "blinkora-leds");
        std::unique_lock<std::mutex> lock(m);
        for (;;) {
            waiting = true;
            wake.wait(lock, [this] { return quit || takable(); });
            waiting = false;
            if (quit) return;
            // States that waited past the bound while the plug-in was in earlier calls are
            // passed over for a newer one, after the last send too: it is never more than
            // that behind (a release, and what a settings window holds, keep their place).
            const auto now = Clock::now();
            while (queue.size() > 1 && !queue[0].release && !queue[1].release && now - queue[0].queued > kMaxBehind &&
                   (!holdAfter || queue[1].seq <= *holdAfter))
                drop(1);
            Item item = std::move(queue.front());
            queue.pop_front();
            bytes -= item.state.size() + item.rgb.size();
            busy = true;
            lock.unlock();
            if (item.release) {
                if (item.plugin->SetLEDReleaseProc) {
                    const PluginCallScope scope(item.plugin->FileName, "SetLEDRelease");
                    item.plugin->SetLEDReleaseProc();
                }
            } else {
                callState(item.plugin, item.state.c_str(), item.state.size(), item.rgb);
            }
            lock.lock();
            busy = false;
            --undelivered;
            if (holdAfter && onHeld && heldTaken()) std::exchange(onHeld, {})();
            if (idleWaiters) idle.notify_all();
        }
    }
};

PluginHost::PluginHost() = default;

PluginHost::~PluginHost() { UnloadPlugins(); }

namespace {
// What an output of range gets of a state and its colours.
void cut(const LedRange& r, const char*& format, std::size_t& size, std::vector<unsigned char>& rgb)
{
    if (r.whole()) return;
    const std::size_t from = std::size_t(r.from - 1), count = std::size_t(r.to - r.from + 1);
    const std::size_t stateFrom = std::min(from, size);
    format += stateFrom;
    size = std::min(count, size - stateFrom);
    if (rgb.empty()) return;
    const std::size_t leds = rgb.size() / 3, rgbFrom = std::min(from, leds), n = std::min(count, leds - rgbFrom);
    rgb.erase(rgb.begin(), rgb.begin() + std::ptrdiff_t(3 * rgbFrom));
    rgb.resize(3 * n);
}
}  // namespace

std::optional<LedRange> ParseLedRange(const std::string& text)
{
    if (text.empty()) return LedRange{};
    const std::size_t dash = text.find('-');
    if (dash == std::string::npos) return std::nullopt;
    auto number = [](const std::string& t, int& out) {
        if (t.empty() || t.size() > 6 || t.find_first_not_of("0123456789") != std::string::npos) return false;
        out = std::stoi(t);
        return true;
    };
    LedRange r;
    if (!number(text.substr(0, dash), r.from) || !number(text.substr(dash + 1), r.to) || r.from < 1 || r.to < r.from ||
        r.to > 65536)
        return std::nullopt;
    return r;
}

std::string LedRangeText(const LedRange& r) { return r.whole() ? std::string() : std::to_string(r.from) + '-' + std::to_string(r.to); }

void PluginHost::SetLED(const char* format, std::vector<unsigned char> rgb)
{
    const std::size_t size = std::strlen(format);
    for (std::size_t k = 0; k < extras_.size(); ++k) {
        TTestPlugIn* plugin = PluginList[std::size_t(extras_[k].plugin)].get();
        const char* f = format;
        std::size_t n = size;
        std::vector<unsigned char> own = plugin->SetLEDColorsProc ? rgb : std::vector<unsigned char>{};
        cut(extras_[k].range, f, n, own);
        extraCalls_[k]->push(plugin, f, n, std::move(own));
    }
    TTestPlugIn* plugin = Current();
    if (!plugin || !calls_) return;
    std::size_t n = size;
    if (!plugin->SetLEDColorsProc) rgb.clear();
    cut(MainRange, format, n, rgb);
    calls_->push(plugin, format, n, std::move(rgb));
}

void PluginHost::Release()
{
    for (std::size_t k = 0; k < extras_.size(); ++k) {
        TTestPlugIn* plugin = PluginList[std::size_t(extras_[k].plugin)].get();
        if (plugin->SetLEDReleaseProc) extraCalls_[k]->pushRelease(plugin);
    }
    TTestPlugIn* plugin = Current();
    if (!plugin || !plugin->SetLEDReleaseProc || !calls_) return;
    calls_->pushRelease(plugin);
}

bool PluginHost::WantsColours() const
{
    if (const TTestPlugIn* p = Current(); p && p->SetLEDColorsProc) return true;
    for (const Extra& e : extras_)
        if (PluginList[std::size_t(e.plugin)]->SetLEDColorsProc) return true;
    return false;
}

void PluginHost::SetExtras(const std::vector<Extra>& extras)
{
    // The old ones take what was handed to them first (a moment at most).
    const auto end = Clock::now() + std::chrono::milliseconds(500);
    for (auto& calls : extraCalls_) Calls::finish(calls, end);
    extraCalls_.clear();
    extras_.clear();
    for (const Extra& e : extras) {
        if (e.plugin < 0 || std::size_t(e.plugin) >= PluginList.size()) continue;
        extras_.push_back(e);
        extraCalls_.push_back(Calls::start());
    }
}

std::shared_ptr<PluginHost::Calls> PluginHost::callsOf(const TTestPlugIn* plugin) const
{
    for (std::size_t k = 0; k < extras_.size(); ++k)
        if (PluginList[std::size_t(extras_[k].plugin)].get() == plugin) return extraCalls_[k];
    return plugin == Current() ? calls_ : nullptr;
}

bool PluginHost::CallWhenIdle(const TTestPlugIn* plugin, const std::function<void()>& call, int waitMs)
{
    const std::shared_ptr<Calls> calls = callsOf(plugin);
    if (!calls) {
        // A plug-in no output feeds: no call of it can be running.
        call();
        return true;
    }
    Calls& c = *calls;
    {
        std::unique_lock<std::mutex> lock(c.m);
        if (c.holdAfter) return false;  // a settings window waits for it
        c.holdAfter = c.pushed;
        if (!c.waitIdle(lock, std::chrono::milliseconds(waitMs), [&c] { return c.heldTaken(); })) {
            c.holdAfter.reset();
            c.wake.notify_one();
            return false;
        }
    }
    call();
    std::lock_guard<std::mutex> lock(c.m);
    c.holdAfter.reset();
    c.wake.notify_one();
    return true;
}

void PluginHost::SetLEDSettings()
{
    TTestPlugIn* plugin = Current();
    if (!plugin) return;
    if (calls_) {
        Calls& c = *calls_;
        std::unique_lock<std::mutex> lock(c.m);
        if (c.holdAfter) return;  // a settings call already waits for the plug-in
        c.holdAfter = c.pushed;
        c.settingsFor = plugin;
        if (!c.heldTaken()) {
            if (Post) {
                c.onHeld = [this, post = Post] { post([this] { settingsWhenIdle(); }); };
                ++settingsWaiting;
                c.posted = true;
                return;
            }
            c.waitIdle(lock, [&c] { return c.heldTaken(); });
        }
    }
    settingsWhenIdle();
}

void PluginHost::settingsWhenIdle()
{
    TTestPlugIn* plugin = calls_ ? calls_->settingsFor : Current();
    // The program may have released the plug-ins meanwhile.
    const bool loaded =
        std::any_of(PluginList.begin(), PluginList.end(), [plugin](const auto& p) { return p.get() == plugin; });
    if (plugin && loaded) {
        const PluginCallScope scope(plugin->FileName, "SetLEDSettings");
        plugin->SetLEDSettingsProc();
    }
    if (!calls_) return;
    std::lock_guard<std::mutex> lock(calls_->m);
    if (calls_->posted) --settingsWaiting;
    calls_->posted = false;
    calls_->holdAfter.reset();
    calls_->settingsFor = nullptr;
    calls_->onHeld = {};
    calls_->wake.notify_one();
}

bool PluginHost::WaitDelivered(int ms) const
{
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    std::vector<std::shared_ptr<Calls>> all = extraCalls_;
    if (calls_) all.push_back(calls_);
    for (const auto& calls : all) {
        std::unique_lock<std::mutex> lock(calls->m);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(std::max(Clock::duration::zero(), end - Clock::now()));
        if (!calls->waitIdle(lock, left, [c = calls.get()] { return !c->busy && c->queue.empty(); })) return false;
    }
    return true;
}

bool PluginHost::WaitAllDelivered(int ms)
{
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (undelivered > 0 || settingsWaiting > 0) {
        if (Clock::now() >= end) return false;
        // A settings call waits to be made on this thread, from its queued calls.
        if (settingsWaiting > 0 && QCoreApplication::instance() &&
            QThread::currentThread() == QCoreApplication::instance()->thread())
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void PluginHost::LoadPlugins(const std::string& pluginFolder) { LoadPlugins(std::vector<std::string>{pluginFolder}); }

void PluginHost::LoadPlugins(const std::vector<std::string>& pluginFolders)
{
    UnloadPlugins(0);
    std::vector<std::string> found;
    for (const std::string& folder : pluginFolders) FindFiles(folder, ".xdll", found);
    void* hostModule = ::dlopen(nullptr, RTLD_NOW);
    for (const auto& path : found) {
        if (path == SkipFile) continue;
        if (const std::string problem = LibraryFileProblem(path); !problem.empty()) {
            say(QCoreApplication::translate("PluginHost", "plugin %1 nenačten: %2")
                    .arg(QString::fromStdString(path), QString::fromStdString(problem)));
            continue;
        }
        void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = ::dlerror();
            say(QCoreApplication::translate("PluginHost", "plugin %1 nenačten: %2")
                    .arg(QString::fromStdString(path),
                         why ? QString::fromLocal8Bit(why) : QCoreApplication::translate("PluginHost", "neznámá chyba")));
            continue;
        }
        auto init = reinterpret_cast<InitFn>(::dlsym(handle, "Init"));
        auto getName = reinterpret_cast<GetNameFn>(::dlsym(handle, "GetName"));
        auto setLed = reinterpret_cast<SetLEDFn>(::dlsym(handle, "SetLED"));
        auto setLedSettings = reinterpret_cast<SetLEDSettingsFn>(::dlsym(handle, "SetLEDSettings"));
        if (!init || !getName || !setLed || !setLedSettings) {
            std::string missing;
            for (auto [fn, name] : {std::pair<void*, const char*>{reinterpret_cast<void*>(init), "Init"},
                                    {reinterpret_cast<void*>(getName), "GetName"},
                                    {reinterpret_cast<void*>(setLed), "SetLED"},
                                    {reinterpret_cast<void*>(setLedSettings), "SetLEDSettings"}})
                if (!fn) missing += std::string(missing.empty() ? "" : ", ") + name;
            say(QCoreApplication::translate("PluginHost", "plugin %1 nenačten: neexportuje %2")
                    .arg(QString::fromStdString(path), QString::fromStdString(missing)));
            ::dlclose(handle);
            continue;
        }
        auto plugin = std::make_unique<TTestPlugIn>();
        plugin->Handle = handle;
        plugin->FileName = path;
        {
            const PluginCallScope scope(plugin->FileName, "Init");
            init(hostModule);
        }
        const char* name = nullptr;
        {
            const PluginCallScope scope(plugin->FileName, "GetName");
            name = getName();
        }
        plugin->Name = name ? name : "";
        if (auto neverWaits = reinterpret_cast<SetLEDNeverWaitsFn>(::dlsym(handle, "SetLEDNeverWaits"))) {
            const PluginCallScope scope(plugin->FileName, "SetLEDNeverWaits");
            plugin->NeverWaits = neverWaits() != 0;
        }
        plugin->SetLEDProc = setLed;
        plugin->SetLEDSettingsProc = setLedSettings;
        plugin->SetLEDColorsProc = reinterpret_cast<SetLEDColorsFn>(::dlsym(handle, "SetLEDColors"));
        plugin->SetLEDReleaseProc = reinterpret_cast<SetLEDReleaseFn>(::dlsym(handle, "SetLEDRelease"));
        plugin->GetLEDSettingsTextProc = reinterpret_cast<GetLEDSettingsTextFn>(::dlsym(handle, "GetLEDSettingsText"));
        plugin->GetLEDSettingsInfoProc = reinterpret_cast<GetLEDSettingsTextFn>(::dlsym(handle, "GetLEDSettingsInfo"));
        plugin->SetLEDSettingsTextProc = reinterpret_cast<SetLEDSettingsTextFn>(::dlsym(handle, "SetLEDSettingsText"));
        PluginList.push_back(std::move(plugin));
    }
    if (PluginList.empty()) return;
    calls_ = Calls::start();
}

bool PluginHost::UnloadPlugins(int waitMs)
{
    // Only the newest state is still worth handing over (the off state at the end); every
    // output has the same time for it.
    const auto end = Clock::now() + std::chrono::milliseconds(waitMs);
    bool released = Calls::finish(calls_, end);
    for (auto& calls : extraCalls_) released = Calls::finish(calls, end) && released;
    extraCalls_.clear();
    extras_.clear();
    for (auto& plugin : PluginList)
        if (plugin->Handle && released) ::dlclose(plugin->Handle);
    PluginList.clear();
    return released;
}

namespace {
// The path with each run of '/' as one, in upper case.
std::string pathKey(const std::string& path)
{
    std::string out;
    for (char c : path)
        if (c != '/' || out.empty() || out.back() != '/') out += c;
    return UpperAscii(out);
}
}  // namespace

int PluginHost::FindPlugin(const std::string& name) const
{
    if (name.empty()) return -1;
    const std::string wanted = pathKey(name);
    const bool bare = name.find('/') == std::string::npos;
    for (std::size_t i = 0; i < PluginList.size(); ++i) {
        const std::string file = pathKey(PluginList[i]->FileName);
        if (file == wanted || (bare && file.substr(file.rfind('/') + 1) == wanted)) return int(i);
    }
    return -1;
}

bool PluginHost::ChooseByFileName(const std::string& name)
{
    if (name.empty()) return true;
    const int found = FindPlugin(name);
    if (found >= 0) PluginIndex = found;
    return found >= 0;
}

}  // namespace blinkora
