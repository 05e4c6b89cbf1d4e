// The desktop driver's folder chooser: Qt's folder dialog, with the recent
// folders in its side bar and a line that says why the last choice was
// refused.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ui::qt {

std::optional<std::string> RunFolderChooser(const std::string& start,
                                            const std::vector<std::string>& recent,
                                            const std::string& notice);

}  // namespace ui::qt
