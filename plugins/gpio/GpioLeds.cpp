#include "GpioLeds.h"

#include <QCoreApplication>

#include <gpiod.h>

#include <cerrno>
#include <cstring>

namespace {

struct Chip {
    gpiod_chip* chip;
    gpiod_line_bulk lines;
    bool requested = false;
};

void* realOpen(const char* name)
{
    gpiod_chip* chip = name[0] == '/' ? gpiod_chip_open(name) : gpiod_chip_open_by_name(name);
    return chip ? new Chip{chip, {}, false} : nullptr;
}

bool realRequest(void* handle, const std::vector<unsigned>& offsets, bool activeLow)
{
    auto* c = static_cast<Chip*>(handle);
    std::vector<unsigned> o = offsets;
    if (gpiod_chip_get_lines(c->chip, o.data(), unsigned(o.size()), &c->lines) != 0) return false;
    const std::vector<int> zeros(offsets.size(), 0);
    if (gpiod_line_request_bulk_output_flags(&c->lines, "Blinkora", activeLow ? GPIOD_LINE_REQUEST_FLAG_ACTIVE_LOW : 0,
                                             zeros.data()) != 0)
        return false;
    c->requested = true;
    return true;
}

bool realSet(void* handle, const std::vector<int>& values)
{
    auto* c = static_cast<Chip*>(handle);
    std::vector<int> v = values;
    return gpiod_line_set_value_bulk(&c->lines, v.data()) == 0;
}

void realRelease(void* handle)
{
    auto* c = static_cast<Chip*>(handle);
    if (c->requested) gpiod_line_release_bulk(&c->lines);
    gpiod_chip_close(c->chip);
    delete c;
}

}  // namespace

const GpioOps& RealGpioOps()
{
    static const GpioOps ops{realOpen, realRequest, realSet, realRelease};
    return ops;
}

std::vector<int> LineValues(const char* format, std::size_t n)
{
    std::vector<int> values(n, 0);
    const std::size_t length = std::strlen(format);
    for (std::size_t k = 0; k < n && k < length; ++k) values[k] = format[k] == '1' ? 1 : 0;
    return values;
}

GpioLeds::~GpioLeds()
{
    if (handle_) ops_.release(handle_);
}

bool GpioLeds::Write(const char* format)
{
    if (offsets_.empty() || failed_) return false;
    if (!handle_) {
        handle_ = ops_.open(chip_.c_str());
        if (!handle_) {
            why_ = chip_ + ": " + (errno == EACCES ? QCoreApplication::translate("Gpio", "chybí oprávnění k /dev/gpiochip* (skupina gpio)").toStdString()
                                                   : std::string(std::strerror(errno)));
            failed_ = true;
            return false;
        }
        if (!ops_.request(handle_, offsets_, activeLow_)) {
            why_ = chip_ + ": linky nelze zabrat (" + std::strerror(errno) + ")";
            ops_.release(handle_);
            handle_ = nullptr;
            failed_ = true;
            return false;
        }
    }
    if (!ops_.set(handle_, LineValues(format, offsets_.size()))) {
        why_ = chip_ + ": " + std::strerror(errno);
        return false;
    }
    return true;
}
