#include "SignalQuit.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace blinkora {
namespace {
int pipeFds[2] = {-1, -1};
QSocketNotifier* notifier = nullptr;

extern "C" void onSignal(int)
{
    const char c = 1;
    [[maybe_unused]] ssize_t n = ::write(pipeFds[1], &c, 1);
}
}  // namespace

void InstallQuitSignals(std::function<void()> onQuit)
{
    if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    notifier = new QSocketNotifier(pipeFds[0], QSocketNotifier::Read, QCoreApplication::instance());
    notifier->setEnabled(false);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [onQuit = std::move(onQuit)] {
        char buf[16];
        while (::read(pipeFds[0], buf, sizeof buf) > 0) {
        }
        onQuit();
    });
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
}

void HearQuitSignals()
{
    if (notifier) notifier->setEnabled(true);
}

}  // namespace blinkora

namespace blinkora {

void PrepareStandardStreams()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1) continue;
        const int null = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (null >= 0 && null != fd) {
            ::dup2(null, fd);
            ::close(null);
        }
    }
    std::signal(SIGPIPE, SIG_IGN);
}

void EndNow(int code)
{
    std::fflush(nullptr);
    ::_exit(code);
}

}  // namespace blinkora
