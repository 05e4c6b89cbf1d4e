#include "gdi/default_printer.h"

#include "core/ascii_case.h"
#include "core/profile.h"
#include "core/settings.h"
#include "gdi/device.h"
#include "gdi/qt_app.h"
#include "gdi/queue_printer.h"

namespace gdi {
namespace {}  // namespace

void UseSystemDefaultPrinter() {
    profile::SetFallbackProvider(DefaultPrinterValue);
}

std::optional<std::string> DefaultPrinterValue(std::string_view section, std::string_view key) {
    if (!EqualNoCase(section, "windows") || !EqualNoCase(key, "device")) return std::nullopt;
    if (settings::ScriptDriver()) return "Recorder," + std::string(kRecordingDriver) + ",NUL:";
    EnsureGuiApplication();
    std::string queue = DefaultQueueName().toStdString();
    // A queue name with a comma could not be told from the fields behind it.
    if (!queue.empty() && queue.find(',') == std::string::npos) return queue + ",CUPS,CUPS:";
    return "PDF,PDF,PDF:";
}

}  // namespace gdi
