// Shared libraries opened at run time: a library that only some runs need
// (SDL's audio in the player, the print-queue module, libcups for the print
// report) is loaded when it is first needed, its symbols bound at once and
// kept to this program, and stays loaded for the rest of the program, since
// its code may still be in use.
#pragma once

#include <mutex>
#include <string>

class SharedLibrary {
  public:
    // Loads the library by its name or path; when it cannot be, error() says
    // why. The library stays loaded when this object ends.
    explicit SharedLibrary(const std::string& name);
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    bool loaded() const { return handle_ != nullptr; }
    const std::string& error() const { return error_; }

    // The function of that name; false, with error() set ("has no NAME"),
    // when there is none.
    template <typename Function>
    bool Find(const char* name, Function& function) {
        function = reinterpret_cast<Function>(Symbol(name));
        return function != nullptr;
    }

    // Unloads a library none of whose code is in use (one found to be the
    // wrong one).
    void Unload();

  private:
    void* Symbol(const char* name);
    void* handle_ = nullptr;
    std::string error_;
};

// The functions a program takes from a library, loaded at the first call and
// bound by bind (which takes each with Find), the same for every later call
// and every thread; none, with error saying why ("cannot load ALSA (...)",
// "ALSA has no snd_pcm_open"), when the library or a function is missing.
template <typename Functions>
const Functions* LoadFunctions(const char* library, const char* shownName,
                               bool (*bind)(SharedLibrary&, Functions&), std::string& error) {
    static Functions functions;
    static std::string failure;
    static bool loaded = false;
    static std::once_flag once;
    std::call_once(once, [&] {
        static SharedLibrary lib(library);
        if (!lib.loaded()) {
            failure = std::string("cannot load ") + shownName + " (" + lib.error() + ")";
            return;
        }
        loaded = bind(lib, functions);
        if (!loaded) failure = std::string(shownName) + " " + lib.error();
    });
    if (!loaded) {
        error = failure;
        return nullptr;
    }
    return &functions;
}
