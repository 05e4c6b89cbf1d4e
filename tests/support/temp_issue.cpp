/*
 * Gives a test its own folder, fills it with issue files and removes it when the TempIssue goes.
 * The text and placeholder helpers go through write, which keeps bytes as given, while
 * copySampleIssue copies a folder tree. ScopedCwd switches the directory of the whole process, so
 * declare it after the TempIssue it enters: it is then destroyed first and steps out before the
 * folder is removed.
 */
#include "temp_issue.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

TempIssue::TempIssue() {
    std::string base = fs::temp_directory_path() / "glimmora-test-XXXXXX";
    // mkdtemp replaces the six X in place, so base then holds the real name.
    if (!::mkdtemp(base.data())) throw std::runtime_error("mkdtemp failed");
    path_ = base;
}

TempIssue::~TempIssue() {
    std::error_code ec;
    // A test may have taken permissions away from the folder, which would block the removal. The
    // error code keeps the destructor from throwing.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

void TempIssue::write(std::string_view name, std::string_view bytes) const {
    fs::path p = file(name);
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void TempIssue::writeLines(std::string_view name,
                           std::initializer_list<std::string_view> lines) const {
    std::string text;
    for (auto l : lines) {
        text += l;
        text += "\r\n";
    }
    write(name, text);
}

void TempIssue::writeRequiredFiles() const {
    writeLines("INTRO.TXT", {"Welcome."});
    writeLines("NEXT.TXT", {"Next time."});
    writeLines("EXIT.TXT", {"Goodbye."});
    for (auto mod : {"1.MOD", "2.MOD", "3.MOD"}) write(mod, "not a real module");
}

void TempIssue::copySampleIssue() const {
    fs::copy(fs::path(GLIMMORA_SOURCE_DIR) / "examples/issue", path_,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

ScopedCwd::ScopedCwd(const std::string& dir) : old_(fs::current_path()) {
    fs::current_path(dir);
}

ScopedCwd::~ScopedCwd() {
    std::error_code ec;
    fs::current_path(old_, ec);
}
