/*
 * Runs a subcommand as a program of its own, which takes over this process by execv. RunSubcommand
 * therefore returns just on failure, with the exit code to end with.
 */
#include "subcommand.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/exec.h"
#include "open_issue.h"

namespace launcher {

bool IsSubcommand(std::string_view name) {
    return name == "check" || name == "export";
}

int RunSubcommand(std::string_view name, const std::vector<std::string>& args) {
    std::string file = "glimmora-" + std::string(name);
    std::optional<std::string> program = exec::FindOwnProgram(file);
    if (!program) {
        std::fprintf(stderr,
                     "glimmora: %s is not installed beside glimmora or in its libexec/glimmora/.\n",
                     file.c_str());
        return kProgramNotFound;
    }
    std::vector<char*> argv;
    argv.push_back(program->data());
    // The pointers borrow the strings of args, which must stay alive until execv; the cast is
    // there because execv's signature lacks the const.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(program->c_str(), argv.data());
    std::fprintf(stderr, "glimmora: cannot start %s: %s\n", program->c_str(), std::strerror(errno));
    return kCannotStart;
}

}  // namespace launcher
