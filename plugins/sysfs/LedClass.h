#pragma once
// LEDs of the kernel's LED class (/sys/class/leds/NAME/brightness): LED k of a format
// drives the entry mapped to it; lit writes the entry's max_brightness, dark writes 0,
// and only what changed is written.
#include <map>
#include <string>
#include <vector>

class LedClass {
public:
    explicit LedClass(std::string root = "/sys/class/leds") : root_(std::move(root)) {}

    // The entries there are, in name order.
    std::vector<std::string> Entries() const;
    // LED k (from 0) drives names[k]; an empty name drives nothing.
    void SetMapping(std::vector<std::string> names);
    const std::vector<std::string>& Mapping() const { return mapping_; }
    // Writes the states of format; false when an entry could not be written (the first
    // such error is kept in error()).
    bool Apply(const char* format);
    const std::string& error() const { return error_; }

private:
    int maxBrightness(const std::string& name);
    std::string root_;
    std::vector<std::string> mapping_;
    std::vector<int> written_;  // -1: nothing written yet
    std::map<std::string, int> max_;
    std::string error_;
};
