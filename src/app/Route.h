#pragma once
// Which of the two programs a command line is for, decided before any library of the
// window loads: any option (help, the calls to a running instance, --headless, one the
// program does not know), more than one file and a start where there is no display go to blinkora-headless,
// which needs Qt Core alone; the rest opens the window.
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace blinkora {

inline bool WantsHeadless(int argc, char** argv)
{
    auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("QT_QPA_PLATFORM")) return true;
    int files = 0;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (options && a == "--") {
            options = false;
            continue;
        }
        if (options && a.size() > 1 && a[0] == '-') return true;
        ++files;
    }
    // More than one file is refused, by the program that can say so in the user's language.
    return files > 1;
}

// Runs the program called name beside this executable with the same arguments; argv[0]
// stays as the user called the program, so the help names it so. Returns only on failure.
inline int ExecBeside(const char* name, char** argv)
{
    char self[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    std::string dir = n > 0 ? std::string(self, std::size_t(n)) : std::string(argv[0]);
    dir = dir.substr(0, dir.rfind('/') + 1);
    const std::string program = dir + name;
    ::execv(program.c_str(), argv);
    std::fprintf(stderr, "blinkora: %s: %s\n", program.c_str(), std::strerror(errno));
    return 1;
}

}  // namespace blinkora
