/*
 * Picks the user's folder, creates it if it is missing, and gives out its path only after
 * IsPrivateFolder has accepted it. The check runs on each call, so a folder whose owner or mode
 * has changed in the meantime is refused.
 */
#include "ipc/runtime_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "core/settings.h"

namespace ipc {
namespace {

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

}  // namespace

bool IsPrivateFolder(const std::string& path, std::string* error) {
    struct stat st;
    // lstat reports on a link itself; stat would follow it and the test for links below could not
    // match.
    if (::lstat(path.c_str(), &st) != 0) {
        SetError(error, "cannot use " + path + ": " + std::strerror(errno));
        return false;
    }
    if (S_ISLNK(st.st_mode)) {
        SetError(error, path + " is a symbolic link, not a private folder");
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        SetError(error, path + " is not a folder");
        return false;
    }
    if (st.st_uid != ::geteuid()) {
        SetError(error, path + " belongs to another user");
        return false;
    }
    // One bit for group or others is enough to refuse: 0750 leaves 0050 here, while 0700 leaves 0.
    if ((st.st_mode & 0077) != 0) {
        SetError(error, path + " may be opened by other users (mode must be 0700)");
        return false;
    }
    return true;
}

std::optional<std::string> RuntimeFolder(std::string* error) {
    std::string path;
    if (std::optional<std::string> xdg = settings::RuntimeDir())
        path = *xdg + "/glimmora";
    else
        path = "/tmp/glimmora-" + std::to_string(::geteuid());
    // A folder that already exists is no error here, but someone else may have made it, so the
    // check below decides.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        SetError(error, "cannot create " + path + ": " + std::strerror(errno));
        return std::nullopt;
    }
    if (!IsPrivateFolder(path, error)) return std::nullopt;
    return path;
}

}  // namespace ipc
