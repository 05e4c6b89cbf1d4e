/*
 * Runs outside programs in a forked child and builds folders and floppy images with them. RunTool
 * waits for its child and gives back a number, which MakeFloppyImage asserts on. An assertion that
 * fails there leaves only that helper, so a caller that must not go on asks HasFatalFailure.
 */
#include "debian_tools.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

int RunTool(const std::vector<std::string>& argv, const std::string& cwd,
            const std::map<std::string, std::string>& env) {
    pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(cwd.c_str()) != 0) ::_exit(126);
        for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
        ::dup2(2, 1);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        // execvp finds the end of the arguments by this null pointer.
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A tool killed by signal 9 gives 137, so a crash is never taken for success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void CopySampleIssue(const std::string& folder) {
    fs::create_directories(folder);
    fs::copy(fs::path(GLIMMORA_SOURCE_DIR) / "examples/issue", folder, fs::copy_options::recursive);
}

void MakeFloppyImage(const std::string& image, int kilobytes, const std::string& folder) {
    ASSERT_EQ(RunTool({"mkfs.fat", "-C", image, std::to_string(kilobytes)}, "/"), 0);
    std::vector<std::string> argv{"mcopy", "-i", image, "-s"};
    for (const auto& e : fs::directory_iterator(folder)) argv.push_back(e.path().string());
    argv.push_back("::/");
    ASSERT_EQ(RunTool(argv, "/"), 0);
}
