#include "default_printer.h"

#include <QPrinterInfo>

#include "device.h"
#include "profile.h"
#include "qt_app.h"
#include "settings.h"

namespace gdi {
namespace {

bool SameNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
        if (x != y) return false;
    }
    return true;
}

}  // namespace

void UseSystemDefaultPrinter() {
    profile::SetFallbackProvider(DefaultPrinterValue);
}

std::optional<std::string> DefaultPrinterValue(std::string_view section, std::string_view key) {
    if (!SameNoCase(section, "windows") || !SameNoCase(key, "device")) return std::nullopt;
    if (settings::ScriptDriver()) return "Recorder," + std::string(kRecordingDriver) + ",NUL:";
    EnsureGuiApplication();
    std::string queue = QPrinterInfo::defaultPrinterName().toStdString();
    // A queue name with a comma could not be told from the fields behind it.
    if (!queue.empty() && queue.find(',') == std::string::npos) return queue + ",CUPS,CUPS:";
    return "PDF,PDF,PDF:";
}

}  // namespace gdi
