/*
 * Wraps dlopen, dlsym and dlclose around one handle, null when loading failed or after Unload;
 * lookups then give null and leave the earlier error text in place.
 */
#include "core/shared_library.h"

#include <dlfcn.h>

SharedLibrary::SharedLibrary(const std::string& name) {
    handle_ = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* why = ::dlerror();
        error_ = why ? why : "cannot load " + name;
    }
}

void* SharedLibrary::Symbol(const char* name) {
    if (!handle_) return nullptr;
    void* symbol = ::dlsym(handle_, name);
    if (!symbol) error_ = std::string("has no ") + name;
    return symbol;
}

void SharedLibrary::Unload() {
    if (handle_) ::dlclose(handle_);
    handle_ = nullptr;
}
