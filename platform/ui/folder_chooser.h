// The folder chooser: the user picks a folder, such as the folder of an issue
// to read, or an archive or disk image that holds one. The desktop driver shows Qt's folder dialog;
// the script driver writes the "chooser" event and takes "choose PATH" or "close" from its script.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ui {

struct FolderRequest {
    std::string start;                // the folder the chooser opens in
    std::vector<std::string> recent;  // folders to offer first, newest first
    // Why a chosen folder does not do (a sentence for the user), or an empty
    // text when it does. A folder refused is said so in the chooser, which
    // then stays for another choice.
    std::function<std::string(const std::string& folder)> refusal;
    // When recent holds the issues of one archive ("ARCHIVE:FOLDER"): their
    // titles, one for each, by which the chooser lists them.
    std::vector<std::string> titles = {};
};

// Gives the folder the user chose (absolute when the chooser made it so), or
// nothing when the user cancelled.
std::optional<std::string> ChooseFolder(const FolderRequest& request);

}  // namespace ui
