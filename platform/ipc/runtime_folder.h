// The folder where this user's programs publish their windows:
// $XDG_RUNTIME_DIR/glimmora, else /tmp/glimmora-<uid>. It is created with
// mode 0700 and used only when it is a real folder (not a symbolic link) owned
// by this user that nobody else may enter.
#pragma once

#include <optional>
#include <string>

namespace ipc {

// The folder, created if needed; none (and a reason in *error) when it is not
// private to this user.
std::optional<std::string> RuntimeFolder(std::string* error = nullptr);

// Checks an existing folder the same way; exposed for tests.
bool IsPrivateFolder(const std::string& path, std::string* error = nullptr);

}  // namespace ipc
