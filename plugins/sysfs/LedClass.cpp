#include "LedClass.h"

#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

std::vector<std::string> LedClass::Entries() const
{
    std::vector<std::string> names;
    if (DIR* d = opendir(root_.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') names.emplace_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

void LedClass::SetMapping(std::vector<std::string> names)
{
    mapping_ = std::move(names);
    written_.assign(mapping_.size(), -1);
}

int LedClass::maxBrightness(const std::string& name)
{
    auto it = max_.find(name);
    if (it != max_.end()) return it->second;
    int value = 1;
    std::ifstream in(root_ + "/" + name + "/max_brightness");
    if (!(in >> value) || value <= 0) value = 1;
    return max_[name] = value;
}

bool LedClass::Apply(const char* format)
{
    const std::size_t length = std::strlen(format);
    bool ok = true;
    for (std::size_t k = 0; k < mapping_.size(); ++k) {
        if (mapping_[k].empty()) continue;
        const int value = k < length && format[k] == '1' ? maxBrightness(mapping_[k]) : 0;
        if (written_[k] == value) continue;
        const std::string path = root_ + "/" + mapping_[k] + "/brightness";
        FILE* f = std::fopen(path.c_str(), "w");
        if (!f || std::fprintf(f, "%d\n", value) < 0 || std::fclose(f) != 0) {
            if (ok && error_.empty()) error_ = path + ": " + std::strerror(errno);
            ok = false;
            continue;
        }
        written_[k] = value;
    }
    return ok;
}
