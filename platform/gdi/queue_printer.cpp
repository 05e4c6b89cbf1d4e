#include "gdi/queue_printer.h"

#include <cstdio>
#include <string>

#include "core/exec.h"
#include "core/shared_library.h"

namespace gdi {
namespace {

// The module, loaded at the first call; nullptr when it cannot be. It stays
// loaded: the printers it made live on in the devices.
const QueuePrinterModule* Module() {
    static const QueuePrinterModule* module = []() -> const QueuePrinterModule* {
        const std::string own = exec::OwnFolder();
        std::string tried;
        for (const char* dir : {"/", "/../libexec/glimmora/"}) {
            const std::string path = own + dir + GLIMMORA_PRINT_MODULE;
            SharedLibrary library(path);  // stays loaded when it is the module
            if (!library.loaded()) {
                tried += std::string(tried.empty() ? "" : "; ") + library.error();
                continue;
            }
            using Entry = const QueuePrinterModule* (*)();
            Entry entry = nullptr;
            library.Find(kQueuePrinterModuleEntry, entry);
            const QueuePrinterModule* found = entry ? entry() : nullptr;
            if (found && found->version == kQueuePrinterModuleVersion) return found;
            tried += std::string(tried.empty() ? "" : "; ") + path + ": not this program's module";
            library.Unload();
        }
        std::fprintf(stderr, "glimmora: no printer queues: cannot load the print module (%s)\n",
                     tried.c_str());
        return nullptr;
    }();
    return module;
}

}  // namespace

std::unique_ptr<QueuePrinter> OpenQueuePrinter(const QString& name) {
    const QueuePrinterModule* module = Module();
    return std::unique_ptr<QueuePrinter>(module ? module->openQueue(name) : nullptr);
}

QString DefaultQueueName() {
    const QueuePrinterModule* module = Module();
    return module ? module->defaultQueue() : QString();
}

}  // namespace gdi
