// blinkora: starts the window (blinkora-window), or blinkora-headless for the run without
// the window, the calls to a running instance and the help. The headless one needs Qt
// Core alone and is running in a third of the time the libraries of the window take to
// load, so the choice is made here, before any of them is.
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

int main(int argc, char** argv)
{
    bool headless = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--") break;
        for (std::string_view option : {"--headless", "--send", "--start", "--stop", "--open", "--help", "-h"})
            if (a == option || (a.substr(0, option.size()) == option && a.size() > option.size() && a[option.size()] == '='))
                headless = true;
    }
    char self[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    std::string dir = n > 0 ? std::string(self, std::size_t(n)) : std::string(argv[0]);
    dir = dir.substr(0, dir.rfind('/') + 1);
    const std::string program = dir + (headless ? "blinkora-headless" : "blinkora-window");
    argv[0] = const_cast<char*>(program.c_str());
    ::execv(program.c_str(), argv);
    std::fprintf(stderr, "blinkora: %s: %s\n", program.c_str(), std::strerror(errno));
    return 1;
}
