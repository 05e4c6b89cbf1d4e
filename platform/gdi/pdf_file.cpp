/*
 * Writes one PDF document to a temporary file and moves it to its final place once it is complete.
 * Open settles the target, the file mode and the temporary file; the PDF writer then sends its
 * bytes through Output, which counts them and remembers the first error. finish compares that
 * count with the size on disk, syncs, closes and places the file, while every failure goes through
 * discard, which removes the temporary file. done_ marks that either end has been reached.
 */
#include "gdi/pdf_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

#include "core/own_temp.h"
#include "gdi/print_failure.h"

namespace gdi {
namespace {

// The mode a new file gets from the process's file mode mask.
mode_t NewFileMode() {
    // The mask can only be read by setting it, so it is put back at once. With a mask of 022 the
    // new file gets 0644.
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The file that a named target finally is: the path itself, or the regular
// file that a link there points to. Nothing when the path is there but is no
// regular file.
std::optional<std::string> NamedFile(const std::string& path, mode_t& mode) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        mode = NewFileMode();
        return errno == ENOENT ? std::optional<std::string>(path) : std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) return std::nullopt;
    mode = st.st_mode & 0777;
    char real[PATH_MAX];
    // Resolves links, so that the later rename replaces the file a link points to and leaves the
    // link itself in place.
    if (!::realpath(path.c_str(), real)) return std::nullopt;
    return std::string(real);
}

// The folder part of a path: "a.pdf" gives ".", "/a.pdf" gives "/" and "/x/a.pdf" gives "/x".
std::string FolderOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A new hidden file of the program's own in folder, after removing those
// that a print killed midway left there.
int NewTemporary(const std::string& folder, mode_t mode, std::string& path) {
    own_temp::RemoveStale(folder, "print");
    int fd = own_temp::Create(folder, "print", path);
    // Renaming or linking keeps the mode, so the temporary file gets the mode that the finished
    // one must have.
    if (fd >= 0) ::fchmod(fd, mode);
    return fd;
}

}  // namespace

// Notes why the PDF file at 'path' failed, with the system's reason.
static void NoteFailure(const std::string& what, const std::string& path, int err) {
    NotePrintFailure(what + " " + path + (err != 0 ? std::string(": ") + std::strerror(err) : "") +
                     ".");
}

std::unique_ptr<PdfFile> PdfFile::Open(const PdfTarget& target, std::time_t when) {
    if (target.newFile) {
        std::error_code ec;
        std::filesystem::create_directories(target.path, ec);
        std::string temp;
        int fd = NewTemporary(target.path, NewFileMode(), temp);
        if (fd < 0) {
            NoteFailure("no new PDF file can be made in the folder", target.path, errno);
            return nullptr;
        }
        // The final name stays empty here; the folder set below tells finish to choose a name from
        // the time.
        auto file = std::unique_ptr<PdfFile>(new PdfFile(fd, temp, {}));
        file->folder_ = target.path;
        file->when_ = when;
        return file;
    }
    mode_t mode = 0;
    auto final = NamedFile(target.path, mode);
    if (!final) {
        NotePrintFailure("the PDF file " + target.path + " is no regular file to write.");
        return nullptr;
    }
    std::string temp;
    int fd = NewTemporary(FolderOf(*final), mode, temp);
    if (fd < 0) {
        NoteFailure("no file can be made in the folder", FolderOf(*final), errno);
        return nullptr;
    }
    return std::unique_ptr<PdfFile>(new PdfFile(fd, temp, *final));
}

// Repeats short and interrupted writes until all is taken. A failure is permanent: later calls
// write nothing and return -1, while the call that fails partway still returns the bytes it got
// through.
qint64 PdfFile::Output::writeData(const char* data, qint64 len) {
    qint64 done = 0;
    while (!failed_ && done < len) {
        ssize_t n = ::write(fd_, data + done, static_cast<std::size_t>(len - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            failed_ = true;
            error_ = n < 0 ? errno : ENOSPC;
        } else
            done += n;
    }
    total_ += done;
    return failed_ && done == 0 ? -1 : done;
}

PdfFile::PdfFile(int fd, std::string written, std::string final)
    : fd_(fd), written_(std::move(written)), final_(std::move(final)), out_(fd) {
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    out_.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

// A file dropped without a successful finish is given up, so no temporary file stays behind.
PdfFile::~PdfFile() {
    if (!done_) discard();
}

bool PdfFile::healthy() const {
    return !done_ && out_.isOpen() && !out_.failed();
}

bool PdfFile::finish() {
    if (!healthy()) {
        if (out_.failed()) NoteFailure("writing the PDF file failed:", final_, out_.error());
        discard();
        return false;
    }
    const qint64 written = out_.total();
    out_.close();
    struct stat st;
    // An empty file counts as a failure too, since no PDF has zero bytes.
    bool whole = ::fstat(fd_, &st) == 0 && st.st_size == written && written > 0;
    // The disk may refuse the data only when it is written out.
    whole = ::fsync(fd_) == 0 && whole;
    // The call stands left of && so that it runs even after an earlier check failed; otherwise the
    // descriptor would stay open.
    whole = ::close(fd_) == 0 && whole;
    int err = whole ? 0 : errno;
    // Keeps discard from closing the number again, which may by then belong to another file.
    fd_ = -1;
    if (whole && !folder_.empty()) {
        auto placed = PlaceNewPdf(written_, folder_, when_);
        whole = placed.has_value();
        if (whole)
            final_ = *placed;
        else
            err = errno;
    } else if (whole) {
        // The temporary file lies in the same folder, so the rename replaces an earlier file in
        // one step.
        whole = ::rename(written_.c_str(), final_.c_str()) == 0;
        if (!whole) err = errno;
    }
    if (!whole) {
        NoteFailure("the PDF file could not be written whole:", final_.empty() ? folder_ : final_,
                    err);
        discard();
        return false;
    }
    done_ = true;
    return true;
}

void PdfFile::discard() {
    if (done_) return;
    // Set first, so that a later discard, such as the destructor's, does nothing.
    done_ = true;
    if (out_.isOpen()) out_.close();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    ::unlink(written_.c_str());
}

}  // namespace gdi
