#pragma once
// LEDs on GPIO lines through libgpiod: one line offset per LED on one chip, requested
// together as outputs (active-high or active-low) and set together once a state.
#include <string>
#include <vector>

// The chip calls, which tests replace.
struct GpioOps {
    void* (*open)(const char* chip);
    bool (*request)(void* chip, const std::vector<unsigned>& offsets, bool activeLow);
    bool (*set)(void* chip, const std::vector<int>& values);
    void (*release)(void* chip);
};
const GpioOps& RealGpioOps();

// The line values of a format for n lines: "1" is 1, anything else (and past the end) 0.
std::vector<int> LineValues(const char* format, std::size_t n);

class GpioLeds {
public:
    GpioLeds(std::string chip, std::vector<unsigned> offsets, bool activeLow, const GpioOps& ops = RealGpioOps())
        : chip_(std::move(chip)), offsets_(std::move(offsets)), activeLow_(activeLow), ops_(ops) {}
    ~GpioLeds();
    GpioLeds(const GpioLeds&) = delete;
    GpioLeds& operator=(const GpioLeds&) = delete;

    bool Write(const char* format);
    const std::string& why() const { return why_; }

private:
    std::string chip_;
    std::vector<unsigned> offsets_;
    bool activeLow_;
    GpioOps ops_;
    void* handle_ = nullptr;
    bool failed_ = false;
    std::string why_;
};
