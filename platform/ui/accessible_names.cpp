/*
 * Keeps two process-wide tables of accessible names, one by dialog template and control id and one
 * by icon, and works out a control's name from them or from the dialog. Keys are upper-cased both
 * when stored and when looked up, and setting a name again replaces the old one. The tables have
 * no lock of their own.
 */
#include "ui/accessible_names.h"

#include <map>
#include <string>
#include <utility>

#include "core/ascii_case.h"
#include "ui/control_names.h"

namespace ui {
namespace {

// The table is built on the first call, so it is ready even for a caller that runs during static
// initialisation.
std::map<std::pair<std::string, int>, std::string>& ControlNames() {
    static std::map<std::pair<std::string, int>, std::string> names;
    return names;
}

std::map<std::string, std::string>& IconNames() {
    static std::map<std::string, std::string> names;
    return names;
}

}  // namespace

void SetAccessibleName(std::string_view templateName, int controlId, std::string_view name) {
    ControlNames()[{AsciiUpperCased(templateName), controlId}] = std::string(name);
}

void SetIconAccessibleName(std::string_view iconName, std::string_view name) {
    IconNames()[AsciiUpperCased(iconName)] = std::string(name);
}

std::string WithoutMnemonic(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // '&' marks the next character; "&&" is one plain ampersand.
        if (text[i] == '&') {
            // "&Save && Exit" becomes "Save & Exit"; a single "&" at the very end is dropped.
            if (i + 1 < text.size()) out += text[++i];
            continue;
        }
        out += text[i];
    }
    return out;
}

std::string ControlAccessibleName(HWND dialog, const Control& c) {
    if (dialog->tmpl) {
        auto it = ControlNames().find({AsciiUpperCased(dialog->tmpl->name), c.id});
        // A name set for this control wins over the rules by kind below, even if it is empty.
        if (it != ControlNames().end()) return it->second;
    }
    switch (c.kind) {
        case ControlKind::PushButton:
        case ControlKind::GroupBox:
        case ControlKind::Static:
            return WithoutMnemonic(c.text);
        case ControlKind::ListBox:
        case ControlKind::Edit:
            // Lists and edit fields are named after the dialog, and their own text is not used.
            return dialog->caption;
        case ControlKind::Icon: {
            auto it = IconNames().find(AsciiUpperCased(c.text));
            return it != IconNames().end() ? it->second : std::string();
        }
        case ControlKind::Frame:
            return std::string();
    }
    return std::string();
}

}  // namespace ui
