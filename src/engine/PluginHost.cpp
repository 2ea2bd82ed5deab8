#include "PluginHost.h"

#include <dirent.h>
#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <utility>

namespace blinkora {
namespace {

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
    if (fd < 0) return std::string("cannot open it: ") + std::strerror(errno);
    std::string problem;
    struct stat st {};
    Elf64_Ehdr eh {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        problem = "it is not a regular file";
    } else if (readAt(fd, &eh, sizeof eh, 0) && std::memcmp(eh.e_ident, ELFMAG, SELFMAG) == 0 &&
               eh.e_ident[EI_CLASS] == ELFCLASS64) {
        // The loader maps every loadable segment from the file and touches its pages: a
        // segment that reaches past the end of a truncated file (a copy or download cut
        // short) would end the program with SIGBUS instead of failing to load.
        for (unsigned i = 0; i < eh.e_phnum && problem.empty(); ++i) {
            Elf64_Phdr ph {};
            if (eh.e_phentsize != sizeof ph || !readAt(fd, &ph, sizeof ph, off_t(eh.e_phoff + i * sizeof ph)))
                problem = "its program headers are damaged";
            else if (ph.p_type == PT_LOAD && (ph.p_offset > std::uint64_t(st.st_size) ||
                                              ph.p_filesz > std::uint64_t(st.st_size) - ph.p_offset))
                problem = "the file is cut short (" + std::to_string(st.st_size) + " bytes, a segment ends at " +
                          std::to_string(ph.p_offset + ph.p_filesz) + ")";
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

PluginHost::~PluginHost() { UnloadPlugins(); }

void PluginHost::LoadPlugins(const std::string& pluginFolder)
{
    PluginList.clear();
    std::vector<std::string> found;
    FindFiles(pluginFolder, ".xdll", found);
    void* hostModule = ::dlopen(nullptr, RTLD_NOW);
    for (const auto& path : found) {
        if (const std::string problem = LibraryFileProblem(path); !problem.empty()) {
            std::fprintf(stderr, "blinkora: plug-in %s not loaded: %s\n", path.c_str(), problem.c_str());
            continue;
        }
        void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = ::dlerror();
            std::fprintf(stderr, "blinkora: plug-in %s not loaded: %s\n", path.c_str(), why ? why : "unknown error");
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
            std::fprintf(stderr, "blinkora: plug-in %s not loaded: it does not export %s\n", path.c_str(),
                         missing.c_str());
            ::dlclose(handle);
            continue;
        }
        auto plugin = std::make_unique<TTestPlugIn>();
        plugin->Handle = handle;
        init(hostModule);
        plugin->FileName = path;
        const char* name = getName();
        plugin->Name = name ? name : "";
        plugin->SetLEDProc = setLed;
        plugin->SetLEDSettingsProc = setLedSettings;
        PluginList.push_back(std::move(plugin));
    }
}

void PluginHost::UnloadPlugins()
{
    for (auto& plugin : PluginList)
        if (plugin->Handle) ::dlclose(plugin->Handle);
    PluginList.clear();
}

void PluginHost::ChooseByFileName(const std::string& name)
{
    if (name.empty()) return;
    const std::string wanted = UpperAscii(name);
    for (std::size_t i = 0; i < PluginList.size(); ++i)
        if (UpperAscii(PluginList[i]->FileName) == wanted) PluginIndex = int(i);
}

}  // namespace blinkora
