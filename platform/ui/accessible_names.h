// Names that assistive technology (a screen reader) reads for controls whose
// own text does not say what they are: buttons that show symbols, and the
// pictures of icon controls. The program registers them once at start-up,
// beside its templates and icons; texts are Windows-1252 bytes.
#pragma once

#include <string_view>

namespace ui {

// The name of control id in the named template (looked up regardless of case).
void SetAccessibleName(std::string_view templateName, int controlId, std::string_view name);
// The name of every icon control that shows the named icon resource.
void SetIconAccessibleName(std::string_view iconName, std::string_view name);

}  // namespace ui
