/*
 * Reads an archive entry by entry with libarchive and writes its regular files into the tree.
 * UnpackArchive opens the source and loops over the headers: an entry is counted, its name checked
 * and its type looked at, and only a regular file goes on to WriteEntry, which streams the data to
 * disk. The budget is asked about a declared size before the file is created, and again for each
 * block read. The first failure ends the loop and is returned, while links and special files only
 * leave a note in the tree.
 */
#include "archive_reader.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "core/regular_file.h"
#include "entry_name.h"

namespace unpack {
namespace {

// libarchive converts names through the locale's character set. The calling
// thread reads in UTF-8 for the time of an unpack, whatever the program's
// locale, so that names come out as UTF-8.
class Utf8Locale {
  public:
    Utf8Locale() : mine_(::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0))) {
        // Without the locale mine_ stays null and the thread keeps the one it had. uselocale acts
        // on the calling thread alone, so the object must be destroyed on the thread that made it.
        if (mine_) old_ = ::uselocale(mine_);
    }
    ~Utf8Locale() {
        // The old locale is put back first, since a locale still in use must not be freed.
        if (mine_) {
            ::uselocale(old_);
            ::freelocale(mine_);
        }
    }
    // A copy would free the same locale a second time.
    Utf8Locale(const Utf8Locale&) = delete;
    Utf8Locale& operator=(const Utf8Locale&) = delete;

  private:
    locale_t mine_;
    locale_t old_ = LC_GLOBAL_LOCALE;
};

struct ArchiveFree {
    void operator()(archive* a) const { archive_read_free(a); }
};

// The formats and filters read. Only filters that libarchive decodes itself:
// none that would start an outside program for a stream it does not know.
void Support(archive* a) {
    archive_read_support_format_zip(a);
    archive_read_support_format_lha(a);
    archive_read_support_format_7zip(a);
    archive_read_support_format_cab(a);
    archive_read_support_format_tar(a);
    archive_read_support_format_iso9660(a);
    archive_read_support_format_rar(a);
    archive_read_support_format_rar5(a);
    archive_read_support_format_cpio(a);
    archive_read_support_filter_gzip(a);
    archive_read_support_filter_bzip2(a);
    archive_read_support_filter_xz(a);
    archive_read_support_filter_lzma(a);
    archive_read_support_filter_lzip(a);
    archive_read_support_filter_zstd(a);
    archive_read_support_filter_compress(a);
    // The options come after the registrations above because libarchive passes an option only to a
    // format that is already registered.
    archive_read_set_format_option(a, "zip", "hdrcharset", "CP437");
    archive_read_set_format_option(a, "lha", "hdrcharset", "CP437");
}

Failure Unreadable(std::string text) {
    Failure f;
    f.text = std::move(text);
    return f;
}

Failure Hostile(std::string text) {
    Failure f;
    f.text = std::move(text);
    // Sets apart an entry that is refused from a file that merely cannot be read or written.
    f.hostile = true;
    return f;
}

std::string Capital(std::string s) {
    // Changes ASCII letters only, so "the archive ISSUE.ZIP" can open a sentence as "The archive
    // ISSUE.ZIP".
    if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 0x20);
    return s;
}

// libarchive found no format it knows in the file.
bool Unrecognized(archive* a) {
    const char* why = archive_error_string(a);
    // The 27 characters are the whole phrase, so any text after it does not matter.
    return why && std::strncmp(why, "Unrecognized archive format", 27) == 0;
}

std::string Reason(archive* a) {
    const char* why = archive_error_string(a);
    return why && *why ? why : "it cannot be read";
}

// Writes the data of the current entry to a new file at real.
std::optional<Failure> WriteEntry(archive* a, const std::string& real, const std::string& name,
                                  const std::string& shown, std::uint64_t sourceBytes,
                                  Budget& budget, const ProgressFn& progress) {
    // O_EXCL makes the open fail if something already stands at the path, so an entry neither
    // overwrites a file nor writes through a link.
    int fd = ::open(real.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return Unreadable("The entry " + name + " of " + shown +
                          " cannot be written: " + std::strerror(errno) + ".");
    std::uint64_t written = 0;
    char buf[64 * 1024];
    for (;;) {
        // Zero is the end of the entry and any negative value a failure; what was written until
        // then stays in the file.
        la_ssize_t n = archive_read_data(a, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            ::close(fd);
            // Only a positive answer means encryption; libarchive uses negative ones for "not
            // known" and "not supported".
            if (archive_read_has_encrypted_entries(a) > 0)
                return Unreadable(Capital(shown) + " holds an encrypted entry, " + name +
                                  "; no password is asked for, and nothing is unpacked.");
            return Unreadable(Capital(shown) + " is damaged at " + name + ": " + Reason(a) + ".");
        }
        // The budget gets the entry's size so far and the new block. An entry of 100000 bytes asks
        // twice: with 65536 and 65536, then with 100000 and 34464. Asking before the write keeps a
        // block that crosses a bound off the disk.
        written += static_cast<std::uint64_t>(n);
        if (!budget.addBytes(name, written, static_cast<std::uint64_t>(n))) {
            ::close(fd);
            return budget.failure();
        }
        // write may take only part of the block, so the rest is offered again from at; an
        // interrupted call is simply repeated.
        for (la_ssize_t at = 0; at < n;) {
            ssize_t put = ::write(fd, buf + at, static_cast<std::size_t>(n - at));
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) {
                // Kept at once, because close may change errno.
                int err = errno;
                ::close(fd);
                return Unreadable("The entry " + name + " of " + shown +
                                  " cannot be written: " + std::strerror(err) + ".");
            }
            at += put;
        }
        if (progress) {
            // Filter -1 is the one nearest the file, so this counts bytes read from the source,
            // which can be compared with sourceBytes; unpacked bytes could not.
            auto done = archive_filter_bytes(a, -1);
            if (!progress(done > 0 ? static_cast<std::uint64_t>(done) : 0, sourceBytes))
                return Hostile("The unpacking of " + shown + " was cancelled.");
        }
    }
    // Some file systems report a failed write only at close, so the entry counts as written only
    // after this.
    if (::close(fd) != 0)
        return Unreadable("The entry " + name + " of " + shown +
                          " cannot be written: " + std::strerror(errno) + ".");
    return std::nullopt;
}

}  // namespace

std::optional<Failure> UnpackArchive(const std::string& path, const std::string& shown, Tree& tree,
                                     Budget& budget, const ProgressFn& progress) {
    // Must live until the last entry name has been read.
    Utf8Locale utf8;
    regular_file::Opened opened = regular_file::Open(path);
    if (opened.status == regular_file::Status::Missing ||
        opened.status == regular_file::Status::Unreadable)
        return Unreadable(Capital(shown) +
                          " cannot be opened: " + std::strerror(opened.errorNumber) + ".");
    if (opened.fd < 0) return Unreadable(Capital(shown) + " is no regular file.");
    const int fd = opened.fd;
    const std::uint64_t sourceBytes = opened.size;
    budget.beginSource(shown, sourceBytes);

    std::unique_ptr<archive, ArchiveFree> a(archive_read_new());
    Support(a.get());
    // libarchive does not close a descriptor it was handed. The guard below does not exist yet, so
    // this branch closes it by hand.
    if (archive_read_open_fd(a.get(), fd, 64 * 1024) != ARCHIVE_OK) {
        Failure f = Unreadable(Capital(shown) + " cannot be read: " + Reason(a.get()) + ".");
        f.notASource = Unrecognized(a.get());
        ::close(fd);
        return f;
    }
    // From here on each return closes the descriptor through this guard.
    struct FdClose {
        int fd;
        ~FdClose() { ::close(fd); }
    } closer{fd};

    for (bool first = true;; first = false) {
        archive_entry* entry = nullptr;
        int r = archive_read_next_header(a.get(), &entry);
        if (r == ARCHIVE_EOF) break;
        if (r == ARCHIVE_RETRY) continue;
        // ARCHIVE_WARN itself passes: the entry is still usable. Only the lower codes,
        // ARCHIVE_FAILED and ARCHIVE_FATAL, end the unpack.
        if (r < ARCHIVE_WARN) {
            // An unknown format counts as "no archive" only at the first header; after that the
            // same trouble means damage.
            if (first && Unrecognized(a.get())) {
                Failure f = Unreadable(Capital(shown) + " is no archive: " + Reason(a.get()) + ".");
                f.notASource = true;
                return f;
            }
            return Unreadable(Capital(shown) + " is damaged: " + Reason(a.get()) + ".");
        }
        // Counted before the type is known, so folders, links and skipped entries use up the entry
        // bound too.
        if (!budget.countEntry()) return budget.failure();
        const char* utf8Name = archive_entry_pathname_utf8(entry);
        if (!utf8Name) utf8Name = archive_entry_pathname(entry);
        if (!utf8Name)
            return Unreadable(Capital(shown) + " holds an entry whose name cannot be read.");
        const std::string raw = utf8Name;
        EntryName name = CheckEntryName(raw);
        if (!name.refusal.empty())
            return Hostile(Capital(shown) + " holds the entry " + raw + ", which is refused (" +
                           name.refusal + "); nothing is unpacked from it.");
        if (name.path.empty()) continue;  // the top folder itself
        if (archive_entry_is_encrypted(entry))
            return Unreadable(Capital(shown) + " holds an encrypted entry, " + name.path +
                              "; no password is asked for, and nothing is unpacked.");

        std::string error;
        // Tested before the type, since a hard link can carry the type of a regular file.
        if (archive_entry_hardlink(entry)) {
            tree.notes.push_back(name.path + " is left out: it is a hard link.");
            continue;
        }
        // Each continue goes to the next header of the outer loop; only a regular file breaks out
        // of the switch to be written.
        switch (archive_entry_filetype(entry)) {
            case AE_IFDIR:
                if (!tree.placeFolder(name.path, error))
                    return Unreadable(Capital(shown) + ": " + error + ".");
                continue;
            case AE_IFREG:
                break;
            case AE_IFLNK:
                tree.notes.push_back(name.path + " is left out: it is a symbolic link.");
                continue;
            default:
                tree.notes.push_back(name.path + " is left out: it is no regular file.");
                continue;
        }
        // Some formats give no size in advance; then only the count in WriteEntry applies.
        if (archive_entry_size_is_set(entry) &&
            !budget.checkDeclared(name.path, archive_entry_size(entry)))
            return budget.failure();
        // There are three outcomes: an error ends the unpack, an empty path without an error skips
        // the entry, and otherwise the file is created at real. The next header call passes over
        // the data of a skipped entry.
        std::string real = tree.placeFile(name.path, error);
        if (!error.empty()) return Unreadable(Capital(shown) + ": " + error + ".");
        if (real.empty()) continue;
        if (auto failed =
                WriteEntry(a.get(), real, name.path, shown, sourceBytes, budget, progress))
            return failed;
    }
    return std::nullopt;
}

}  // namespace unpack
