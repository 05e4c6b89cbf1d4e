/*
 * Finds the program that a command line names and starts it detached, with the rest of the line as
 * a single argument. WinExec splits the line, FindProgram turns the name into a full path (profile
 * entry, own folders, then PATH), and the outcome is written to the transcript before anything is
 * started. The process id of the latest start attempt is kept in a variable of this process.
 */
#include "core/exec.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "core/ascii_case.h"
#include "core/profile.h"
#include "core/program_start.h"
#include "core/settings.h"
#include "core/transcript.h"

extern char** environ;

namespace exec {
namespace {

// stat follows symbolic links, so a link to a program passes; folders are turned away although
// they often carry the execute permission too.
bool IsExecutableFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

std::optional<std::string> OnPath(const std::string& file) {
    // A name with a slash is never searched for: it must be an absolute path. FindProgram refuses
    // such names from a command line, so here they come from the profile.
    if (file.find('/') != std::string::npos) {
        if (file[0] == '/' && IsExecutableFile(file)) return file;
        return std::nullopt;
    }
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "";
    // With PATH unset the loop is not entered; with PATH set, even to an empty text, it ends at
    // the break after the last entry.
    while (!rest.empty() || path) {
        auto colon = rest.find(':');
        std::string_view dir = rest.substr(0, colon);
        // Empty and relative entries would mean the current directory, so only absolute ones are
        // tried.
        if (!dir.empty() && dir.front() == '/') {
            std::string candidate = std::string(dir) + "/" + file;
            if (IsExecutableFile(candidate)) return candidate;
        }
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return std::nullopt;
}

}  // namespace

std::string ProgramFileName(std::string_view name) {
    std::string file = AsciiLowerCased(name);
    // A name that is nothing but ".exe" keeps it, so cutting never leaves an empty name.
    if (file.size() > 4 && file.compare(file.size() - 4, 4, ".exe") == 0)
        file.resize(file.size() - 4);
    return file;
}

std::string OwnFolder() {
    char buf[4096];
    // readlink writes no terminating zero; the text is built from the length it returns.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    std::string self(buf, static_cast<std::size_t>(n));
    return self.substr(0, self.rfind('/'));
}

std::optional<std::string> FindProgram(std::string_view name) {
    std::string file = ProgramFileName(name);
    if (file.empty() || file.find('/') != std::string::npos || file == "." || file == "..")
        return std::nullopt;
    // The profile's entry is final: if its program is not found, the search does not fall back to
    // the own folders or to PATH under the old name.
    if (auto other = profile::Lookup("programs", file); other && !other->empty())
        return OnPath(*other);
    if (auto own = FindOwnProgram(file)) return own;
    return OnPath(file);
}

std::optional<std::string> FindOwnProgram(std::string_view file) {
    if (file.empty() || file.find('/') != std::string_view::npos || file == "." || file == "..")
        return std::nullopt;
    // Beside the running program (the build's bin folder, an installed bin/
    // of the programs a user starts), then among the installed helpers of the
    // same prefix, wherever that prefix is.
    std::string own = OwnFolder();
    if (own.empty()) return std::nullopt;
    for (const char* dir : {"", "/../libexec/glimmora"}) {
        std::filesystem::path candidate = own + dir + "/" + std::string(file);
        // The ".." is taken out of the result: from /usr/bin the second folder gives
        // /usr/libexec/glimmora/winmod.
        if (IsExecutableFile(candidate.string())) return candidate.lexically_normal().string();
    }
    return std::nullopt;
}

UINT StartedShowMode() {
    return settings::ShowStartedPrograms() ? SW_SHOWNORMAL : SW_HIDE;
}

}  // namespace exec

namespace {

pid_t LastStarted = 0;

// The started program's environment: this one's, with the show mode.
std::vector<std::string> ChildEnvironment(UINT show) {
    std::vector<std::string> env;
    // An inherited GLIMMORA_SHOW is dropped, so the child finds just the value added below; 14 is
    // the length of the name with its '='.
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "GLIMMORA_SHOW=", 14) != 0) env.emplace_back(*e);
    env.push_back("GLIMMORA_SHOW=" + std::to_string(show));
    return env;
}

// The argument is a file name (or a music command word, which never begins
// with '-'): one that begins with '-' goes to the program as "./NAME", so that
// neither a program of [programs] nor one of ours reads it as an option.
std::string AsArgument(const std::string& argument) {
    return !argument.empty() && argument.front() == '-' ? "./" + argument : argument;
}

}  // namespace

pid_t exec::LastStartedProcess() {
    return LastStarted;
}

void exec::LeaveStartedProgramsToTheirAdopter() {
    program_start::LeaveStartedProgramsToTheirAdopter();
}

UINT WinExec(const char* commandLine, UINT show) {
    std::string_view line = commandLine ? commandLine : "";
    auto blank = line.find(' ');
    std::string_view name = line.substr(0, blank);
    std::optional<std::string> argument;
    // Only the first blank splits, so "PBRUSH MY PIC.BMP" passes "MY PIC.BMP" as one argument. A
    // blank at the very end passes an empty argument, no blank passes none.
    if (blank != std::string_view::npos) argument = std::string(line.substr(blank + 1));

    std::optional<std::string> program = exec::FindProgram(name);
    transcript::Event ev("exec");
    ev.text("cmdline", line).number("show", show);
    if (program)
        ev.utf8("program", *program);
    else
        ev.null("program");
    ev.emit();

    if (!program) return 2;
    // Recording comes after the search, so a missing program still gives 2 in this mode.
    if (settings::Exec() == settings::ExecMode::Record) return 33;
    // The first element is the program's own path, by convention argv[0].
    std::vector<std::string> argv{*program};
    if (argument) argv.push_back(AsArgument(*argument));
    LastStarted = program_start::StartDetached(*program, argv, ChildEnvironment(show));
    return LastStarted > 0 ? 33 : 0;
}
