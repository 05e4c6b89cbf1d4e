// The desktop driver's folder chooser: Qt's folder dialog, with the recent
// folders in its side bar and a line that says why the last choice was
// refused. Archives and disk images are offered beside the folders.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ui::qt {

std::optional<std::string> RunFolderChooser(const std::string& start,
                                            const std::vector<std::string>& recent,
                                            const std::string& notice);

// The issues of one archive by their titles; gives the entry of recent of
// the title chosen.
std::optional<std::string> RunIssueList(const std::vector<std::string>& recent,
                                        const std::vector<std::string>& titles,
                                        const std::string& notice);

}  // namespace ui::qt
