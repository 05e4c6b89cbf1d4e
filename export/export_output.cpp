#include "export_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "core/own_temp.h"

namespace site {
namespace {

std::string Reason() {
    return std::strerror(errno);
}

// Names are the exporter's own: plain file names, nothing that leads out.
bool PlainName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

}  // namespace

bool OutputFolder::Open(const std::string& path, bool force, std::string& error) {
    namespace fs = std::filesystem;
    path_ = path;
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
        if (it != fs::directory_iterator() && !force) {
            error = "The output folder " + path +
                    " is not empty. Give an empty or new folder, or --force to write into it "
                    "(files of the same names are replaced, nothing else is removed).";
            return false;
        }
        RemoveLeftovers();
        return true;
    }
    fs::create_directories(path, ec);
    if (ec) {
        error = "The output folder " + path + " cannot be created: " + ec.message() + ".";
        return false;
    }
    return true;
}

void OutputFolder::RemoveLeftovers() {
    own_temp::RemoveStale(path_, "export");
}

std::FILE* OutputFolder::Begin(std::string& error) {
    std::string temp;
    int fd = own_temp::Create(path_, "export", temp);
    if (fd < 0) {
        error = "A file cannot be created in " + path_ + ": " + Reason() + ".";
        return nullptr;
    }
    ::fchmod(fd, 0644);
    std::FILE* stream = ::fdopen(fd, "wb");
    if (!stream) {
        error = "A file cannot be created in " + path_ + ": " + Reason() + ".";
        ::close(fd);
        ::unlink(temp.c_str());
        return nullptr;
    }
    pending_ = temp;
    return stream;
}

bool OutputFolder::Finish(std::FILE* stream, std::string_view name, bool ok, std::string& error) {
    std::string temp = std::move(pending_);
    pending_.clear();
    bool written = !std::ferror(stream);
    int saved = errno;
    if (std::fclose(stream) != 0 && written) {
        written = false;
        saved = errno;
    }
    if (ok && !PlainName(name)) {
        error = "The exporter made a file name that is not plain: " + std::string(name) + ".";
        ok = false;
    }
    if (ok && !written) {
        errno = saved;
        error = "The file " + std::string(name) + " cannot be written in " + path_ + ": " +
                Reason() + ".";
        ok = false;
    }
    if (ok && ::rename(temp.c_str(), (path_ + "/" + std::string(name)).c_str()) != 0) {
        error =
            "The file " + std::string(name) + " cannot be put in " + path_ + ": " + Reason() + ".";
        ok = false;
    }
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

bool OutputFolder::Write(std::string_view name, std::string_view bytes, std::string& error) {
    std::FILE* out = Begin(error);
    if (!out) return false;
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    return Finish(out, name, true, error) && ok;
}

bool OutputFolder::Copy(int fromFd, std::string_view name, std::string& error) {
    std::FILE* out = Begin(error);
    if (!out) return false;
    char buf[65536];
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(fromFd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = "The file for " + std::string(name) + " cannot be read: " + Reason() + ".";
            ok = false;
            break;
        }
        if (n == 0) break;
        if (std::fwrite(buf, 1, static_cast<std::size_t>(n), out) != static_cast<std::size_t>(n))
            break;  // Finish reports the write error
    }
    return Finish(out, name, ok, error) && ok;
}

}  // namespace site
