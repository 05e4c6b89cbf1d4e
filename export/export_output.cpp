/*
 * Writes files into one folder so that a name appears there only once its file is complete. Write,
 * Copy and the pair Begin and Finish share one path: CreateTemp makes a temporary file, the bytes
 * go into it, it is closed, and Place renames it or removes it. Open must have succeeded first,
 * because all of them work relative to dirFd_. The errno of a failed write is saved before the
 * next call can change it and handed to Place for the message.
 */
#include "export_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "core/own_temp.h"
#include "core/write_all.h"

namespace site {
namespace {

constexpr mode_t kFileMode = 0644;

std::string Reason() {
    return std::strerror(errno);
}

// Names are the exporter's own: plain file names, nothing that leads out.
bool PlainName(std::string_view name) {
    // A NUL is refused because the system calls would take the name as ending there.
    return !name.empty() && name != "." && name != ".." &&
           name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

}  // namespace

OutputFolder::~OutputFolder() {
    if (dirFd_ >= 0) ::close(dirFd_);
}

bool OutputFolder::Open(const std::string& path, bool force, std::string& error) {
    namespace fs = std::filesystem;
    path_ = path;
    if (dirFd_ >= 0) {
        ::close(dirFd_);
        dirFd_ = -1;
    }
    std::error_code ec;
    fs::file_status st = fs::status(path, ec);
    if (fs::exists(st)) {
        if (!fs::is_directory(st)) {
            error = "The output folder " + path + " is a file, not a folder.";
            return false;
        }
        fs::directory_iterator it(path, ec);
        if (ec) {
            error = "The output folder " + path + " cannot be read: " + ec.message() + ".";
            return false;
        }
        // The iterator skips "." and "..", so being equal to the end means the folder is empty.
        // Leftovers are removed only after this check, so they count as content too.
        if (it != fs::directory_iterator() && !force) {
            error = "The output folder " + path +
                    " is not empty. Give an empty or new folder, or --force to write into it "
                    "(files of the same names are replaced, nothing else is removed).";
            return false;
        }
        RemoveLeftovers();
    } else {
        fs::create_directories(path, ec);
        if (ec) {
            error = "The output folder " + path + " cannot be created: " + ec.message() + ".";
            return false;
        }
    }
    // Only a place to make files in: no right to read the folder is needed.
    dirFd_ = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dirFd_ < 0) {
        error = "The output folder " + path + " cannot be opened: " + Reason() + ".";
        return false;
    }
    // The umask is read by setting it (and setting it back), once: the files
    // are made at their mode unless it takes bits away.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // A umask of 022 shares no bit with 0644, so no chmod is needed; 077 shares 044, so each new
    // file gets one.
    chmodNeeded_ = (mask & kFileMode) != 0;
    return true;
}

void OutputFolder::RemoveLeftovers() {
    // Goes by path_, since dirFd_ is not open yet when Open calls this.
    own_temp::RemoveStale(path_, "export");
}

int OutputFolder::CreateTemp(std::string& temp, std::string& error) {
    int fd = own_temp::CreateAt(dirFd_, "export", kFileMode, temp);
    if (fd < 0) {
        error = "A file cannot be created in " + path_ + ": " + Reason() + ".";
        return -1;
    }
    if (chmodNeeded_) ::fchmod(fd, kFileMode);
    return fd;
}

bool OutputFolder::Place(const std::string& temp, std::string_view name, bool ok, bool written,
                         int writeError, std::string& error) {
    // The first failure sets error and clears ok, which skips the later steps. A caller that
    // passes ok false goes straight to the removal, and its own message stays.
    if (ok && !PlainName(name)) {
        error = "The exporter made a file name that is not plain: " + std::string(name) + ".";
        ok = false;
    }
    if (ok && !written) {
        // Reason reads errno, which later calls may have changed since the write failed.
        errno = writeError;
        error = "The file " + std::string(name) + " cannot be written in " + path_ + ": " +
                Reason() + ".";
        ok = false;
    }
    // The rename replaces an old file of that name in one step, so a reader finds either the old
    // file or the new one.
    if (ok && ::renameat(dirFd_, temp.c_str(), dirFd_, std::string(name).c_str()) != 0) {
        error =
            "The file " + std::string(name) + " cannot be put in " + path_ + ": " + Reason() + ".";
        ok = false;
    }
    if (!ok) ::unlinkat(dirFd_, temp.c_str(), 0);
    return ok;
}

std::FILE* OutputFolder::Begin(std::string& error) {
    std::string temp;
    int fd = CreateTemp(temp, error);
    if (fd < 0) return nullptr;
    std::FILE* stream = ::fdopen(fd, "wb");
    if (!stream) {
        error = "A file cannot be created in " + path_ + ": " + Reason() + ".";
        ::close(fd);
        ::unlinkat(dirFd_, temp.c_str(), 0);
        return nullptr;
    }
    // There is room for one name, so each Begin needs its Finish before the next Begin.
    pending_ = temp;
    return stream;
}

bool OutputFolder::Finish(std::FILE* stream, std::string_view name, bool ok, std::string& error) {
    std::string temp = std::move(pending_);
    pending_.clear();
    bool written = !std::ferror(stream);
    int saved = errno;
    // fclose stands first in the condition so that the stream is closed even after an earlier
    // error. It also flushes the last buffered bytes, so a full disk may show only here.
    if (std::fclose(stream) != 0 && written) {
        written = false;
        saved = errno;
    }
    return Place(temp, name, ok, written, saved, error);
}

bool OutputFolder::Write(std::string_view name, std::string_view bytes, std::string& error) {
    std::string temp;
    int fd = CreateTemp(temp, error);
    if (fd < 0) return false;
    bool written = WriteAll(fd, bytes);
    int saved = errno;
    if (::close(fd) != 0 && written) {
        written = false;
        saved = errno;
    }
    return Place(temp, name, true, written, saved, error);
}

bool OutputFolder::Copy(int fromFd, std::string_view name, std::string& error) {
    std::string temp;
    int fd = CreateTemp(temp, error);
    if (fd < 0) return false;
    char buf[65536];
    bool ok = true, written = true;
    int saved = 0;
    while (written) {
        ssize_t n = ::read(fromFd, buf, sizeof buf);
        // A signal interrupted the read before any data came, so it is tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = "The file for " + std::string(name) + " cannot be read: " + Reason() + ".";
            // written stays true, so Place keeps the read error's message and just removes the
            // temporary file.
            ok = false;
            break;
        }
        if (n == 0) break;
        if (!WriteAll(fd, std::string_view(buf, static_cast<std::size_t>(n)))) {
            written = false;  // Place reports the write error
            saved = errno;
        }
    }
    if (::close(fd) != 0 && written) {
        written = false;
        saved = errno;
    }
    return Place(temp, name, ok, written, saved, error) && ok;
}

}  // namespace site
