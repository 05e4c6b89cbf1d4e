// "glimmora NAME ARGS...": the subcommands are programs of their own,
// glimmora-NAME, found beside glimmora or in ../libexec/glimmora/ beside it
// (exec::FindOwnProgram). The launcher becomes that program with ARGS, without
// a shell, so that its exit code is the launcher's.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace launcher {

// Whether NAME is one of the subcommands ("check", "export").
bool IsSubcommand(std::string_view name);

// Runs glimmora-NAME with ARGS in place of this program. Comes back only when
// it cannot: the message is on standard error, the result is the exit code
// (127 when the program is not installed, 126 when it cannot be started).
int RunSubcommand(std::string_view name, const std::vector<std::string>& args);

}  // namespace launcher
