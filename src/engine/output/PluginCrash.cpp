#include "engine/output/PluginCrash.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/AppPaths.h"
#include "platform/Errors.h"
#include "platform/SaveFile.h"

namespace blinkora {
namespace {

// The call on this thread. The engine is linked into the program itself, so this is
// reached without any allocation, as a signal handler must.
thread_local const char* tFile = nullptr;
thread_local const char* tCall = nullptr;

// Made before any crash: a handler may not allocate, translate or format.
char gRecordPath[4096];
char gRecordTemp[4096 + 8];  // the record is written here, then renamed into place
char gCrashed[256];  // "Blinkora: plugin "
char gInCall[256];   // " spadl při volání "
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
struct sigaction gPrevious[sizeof kSignals / sizeof kSignals[0]];

// A record holds a call's name and a library's path.
constexpr qint64 kMostRecordBytes = 8192;

void put(int fd, const char* text) { (void)!::write(fd, text, std::strlen(text)); }

void onFatalSignal(int sig)
{
    const char* file = tFile;
    const char* call = tCall;
    if (file && call) {
        char number[16];
        int n = 0;
        char digits[16];
        for (int s = sig; s > 0 && n < 15; s /= 10) digits[n++] = char('0' + s % 10);
        for (int i = 0; i < n; ++i) number[i] = digits[n - 1 - i];
        number[n] = '\0';
        put(2, gCrashed);
        put(2, file);
        put(2, gInCall);
        put(2, call);
        put(2, " (SIG ");
        put(2, number);
        put(2, ")\n");
        if (gRecordPath[0]) {
            // A new file of its own, renamed over the record: whatever was planted at either
            // name (a link to another file, a FIFO, a device) is replaced, never written to
            // or waited for.
            ::unlink(gRecordTemp);
            const int fd = ::open(gRecordTemp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
            if (fd >= 0) {
                put(fd, call);
                put(fd, "\n");
                put(fd, file);
                put(fd, "\n");
                ::close(fd);
                ::rename(gRecordTemp, gRecordPath);
            }
        }
    }
    // What handled the signal before (the default: the program ends as it would have)
    // takes it again: a fault comes back as the faulting call is run again.
    for (std::size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i)
        if (kSignals[i] == sig) ::sigaction(sig, &gPrevious[i], nullptr);
    if (sig == SIGABRT) ::raise(sig);
}

void copy(char* to, std::size_t size, const QByteArray& from)
{
    const std::size_t n = std::min(size - 1, std::size_t(from.size()));
    std::memcpy(to, from.constData(), n);
    to[n] = '\0';
}

}  // namespace

PluginCallScope::PluginCallScope(const std::string& file, const char* call) : file_(tFile), call_(tCall)
{
    tFile = file.c_str();
    tCall = call;
}

PluginCallScope::~PluginCallScope()
{
    tFile = file_;
    tCall = call_;
}

void InstallPluginCrashHandler(const QString& recordPath)
{
    copy(gRecordPath, sizeof gRecordPath, QFile::encodeName(recordPath));
    copy(gRecordTemp, sizeof gRecordTemp, QFile::encodeName(recordPath + ".new"));
    copy(gCrashed, sizeof gCrashed, ("Blinkora: " + QCoreApplication::translate("PluginCrash", "plugin") + ' ').toLocal8Bit());
    copy(gInCall, sizeof gInCall, (' ' + QCoreApplication::translate("PluginCrash", "spadl při volání") + ' ').toLocal8Bit());
    static const bool installed = [] {
        for (std::size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) {
            struct sigaction a {};
            a.sa_handler = onFatalSignal;
            sigemptyset(&a.sa_mask);
            a.sa_flags = SA_ONSTACK;
            ::sigaction(kSignals[i], &a, &gPrevious[i]);
        }
        return true;
    }();
    Q_UNUSED(installed);
}

std::optional<PluginCrash> ReadPluginCrash(const QString& recordPath)
{
    // The record is a small plain file the handler wrote: anything else at its name (a
    // link, a FIFO that would hold the start for good, a device without end) is not read.
    const int fd = ::open(QFile::encodeName(recordPath).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT)
            ReportError(QCoreApplication::translate("PluginCrash", "Záznam o pádu pluginu %1 není obyčejný soubor; nečte se.").arg(recordPath));
        return std::nullopt;
    }
    struct stat st {};
    QByteArray bytes;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMostRecordBytes) {
        bytes.resize(kMostRecordBytes);
        const ssize_t n = ::read(fd, bytes.data(), std::size_t(bytes.size()));
        bytes.resize(n > 0 ? qsizetype(n) : 0);
    } else {
        ReportError(QCoreApplication::translate("PluginCrash", "Záznam o pádu pluginu %1 není obyčejný soubor do %2 bajtů; nečte se.").arg(recordPath).arg(kMostRecordBytes));
    }
    ::close(fd);
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.size() < 2 || lines[0].isEmpty() || lines[1].isEmpty()) return std::nullopt;
    return PluginCrash{lines[1].toStdString(), lines[0].toStdString(), lines.value(2).toStdString()};
}

std::string LibraryIdentity(const std::string& file)
{
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return {};
    return std::to_string(st.st_size) + ' ' + std::to_string(st.st_mtim.tv_sec) + '.' + std::to_string(st.st_mtim.tv_nsec);
}

void KeepPluginCrash(const QString& recordPath, PluginCrash crash)
{
    crash.identity = LibraryIdentity(crash.file);
    SaveWholeFile(recordPath, QByteArray::fromStdString(crash.call + '\n' + crash.file + '\n' + crash.identity + '\n'), {}, FileAccess::OwnerOnly);
}

void ForgetPluginCrash(const QString& recordPath) { QFile::remove(recordPath); }

QString PluginCrashFile() { return QFileInfo(SettingsFile()).absolutePath() + "/PluginCrash"; }

}  // namespace blinkora
