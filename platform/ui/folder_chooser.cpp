// The chooser's loop, written once for both drivers: each showing of the
// chooser is a "chooser" event; a refused folder shows it again with the
// reason, opened where the user was.
#include "ui/folder_chooser.h"

#include "core/transcript.h"
#include "ui/driver.h"

namespace ui {

std::optional<std::string> ChooseFolder(const FolderRequest& request) {
    std::string start = request.start;
    std::string notice;
    for (;;) {
        transcript::Event ev("chooser");
        ev.utf8("start", start).utf8List("recent", request.recent);
        if (!request.titles.empty()) ev.utf8List("titles", request.titles);
        if (!notice.empty()) ev.utf8("notice", notice);
        ev.emit();
        std::optional<std::string> folder =
            CurrentDriver().chooseFolder(start, request.recent, notice, request.titles);
        if (!folder) return std::nullopt;
        notice = request.refusal ? request.refusal(*folder) : std::string();
        if (notice.empty()) return folder;
        start = *folder;
    }
}

}  // namespace ui
