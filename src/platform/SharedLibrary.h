#pragma once
// A library opened at run time, when the program first needs it, and the functions taken
// from it by name: for the libraries that most runs never use (libcurl),
// which would otherwise be mapped and linked, with all they pull in, at every start.
#include <dlfcn.h>

#include <string>

namespace blinkora {

class SharedLibrary {
public:
    // Opens file (a soname); the library stays loaded for the rest of the run.
    explicit SharedLibrary(const char* file) : handle_(::dlopen(file, RTLD_NOW | RTLD_LOCAL))
    {
        if (!handle_) {
            const char* why = ::dlerror();
            error_ = why ? why : file;
        }
    }
    // Sets f to the function of that name; false when the library has none (or is not open).
    template <class F>
    bool take(F& f, const char* name)
    {
        f = handle_ ? reinterpret_cast<F>(::dlsym(handle_, name)) : nullptr;
        complete_ = complete_ && f != nullptr;
        return f != nullptr;
    }
    bool open() const { return handle_ != nullptr; }
    // Open, and every function asked for was there.
    bool complete() const { return handle_ && complete_; }
    // Why it could not be opened.
    const std::string& error() const { return error_; }

private:
    void* handle_;
    bool complete_ = true;
    std::string error_;
};

}  // namespace blinkora
