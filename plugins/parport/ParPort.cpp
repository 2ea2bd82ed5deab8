#include "ParPort.h"

#include <QCoreApplication>

#include <fcntl.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {
int realOpen(const char* path) { return ::open(path, O_RDWR | O_CLOEXEC); }
int realClaim(int fd) { return ::ioctl(fd, PPCLAIM); }
int realWrite(int fd, std::uint8_t data) { return ::ioctl(fd, PPWDATA, &data); }
void realRelease(int fd) { ::ioctl(fd, PPRELEASE); }
void realClose(int fd) { ::close(fd); }
}  // namespace

const PortOps& RealPortOps()
{
    static const PortOps ops{realOpen, realClaim, realWrite, realRelease, realClose};
    return ops;
}

std::uint8_t DataByte(const char* format)
{
    std::uint8_t data = 0;
    for (int k = 0; k < 8 && format[k]; ++k)
        if (format[k] == '1') data |= std::uint8_t(1u << k);
    return data;
}

ParPort::~ParPort()
{
    if (fd_ < 0) return;
    if (claimed_) ops_.release(fd_);
    ops_.close(fd_);
}

bool ParPort::ready()
{
    if (claimed_) return true;
    if (fd_ < 0) {
        fd_ = ops_.open(device_.c_str());
        if (fd_ < 0) {
            const int e = errno;
            why_ = device_ + ": " +
                   (e == ENOENT   ? QCoreApplication::translate("ParallelPort", "zařízení neexistuje (je zaveden modul ppdev a port je v počítači?)").toStdString()
                    : e == EACCES ? QCoreApplication::translate("ParallelPort", "chybí oprávnění (přidejte uživatele do skupiny lp)").toStdString()
                                  : std::string(std::strerror(e)));
            return false;
        }
    }
    if (ops_.claim(fd_) != 0) {
        why_ = device_ + ": " + QCoreApplication::translate("ParallelPort", "port drží jiný ovladač (%1)").arg(QString::fromLocal8Bit(std::strerror(errno))).toStdString();
        ops_.close(fd_);
        fd_ = -1;
        return false;
    }
    claimed_ = true;
    return true;
}

bool ParPort::Write(const char* format)
{
    if (!ready()) return false;
    if (ops_.write(fd_, DataByte(format)) != 0) {
        why_ = device_ + ": " + std::strerror(errno);
        return false;
    }
    return true;
}
