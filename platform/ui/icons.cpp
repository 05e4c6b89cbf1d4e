#include "ui/icons.h"

#include <cctype>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/ascii_case.h"

namespace ui {
namespace {

// Each icon's data lives in its own block, so a span handed out stays valid
// when other icons are registered later.
std::map<std::string, std::unique_ptr<std::vector<unsigned char>>>& Icons() {
    static std::map<std::string, std::unique_ptr<std::vector<unsigned char>>> icons;
    return icons;
}

}  // namespace

void RegisterIcon(std::string_view name, std::span<const unsigned char> bytes) {
    Icons()[AsciiUpperCased(name)] =
        std::make_unique<std::vector<unsigned char>>(bytes.begin(), bytes.end());
}

std::span<const unsigned char> FindIcon(std::string_view name) {
    auto it = Icons().find(AsciiUpperCased(name));
    if (it == Icons().end()) return {};
    return *it->second;
}

}  // namespace ui
