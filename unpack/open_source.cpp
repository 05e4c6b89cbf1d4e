/*
 * Turns an argument (a path, a file URL or FILE:INNER) into one issue folder on disk, or into a
 * message saying why not. OpenSource splits the argument, hashes the file and asks CachedUnpack
 * for its tree. Only when the cache has no entry does the function it passes run UnpackOne and, if
 * no issue turns up, UnpackNested. FindIssues then lists the issues of the finished entry, and the
 * inner name picks one. NamesSource tells beforehand, without unpacking, whether an argument looks
 * like such a source.
 */
#include "open_source.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <variant>

#include "archive_reader.h"
#include "disk_image.h"
#include "entry_name.h"
#include "issue_cache.h"

namespace fs = std::filesystem;

namespace unpack {
namespace {

constexpr const char* kNeither =
    "This is neither an issue folder nor an archive or disk image holding one";

bool IsRegular(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 0x20);
    return s;
}

std::string Extension(const std::string& path) {
    // Only the last suffix counts: ISSUE.TAR.GZ gives ".gz".
    return Lower(fs::path(path).extension().string());
}

bool ImageName(const std::string& path) {
    static const char* kImages[] = {".img", ".ima", ".vfd", ".dsk", ".flp"};
    const std::string ext = Extension(path);
    return std::any_of(std::begin(kImages), std::end(kImages),
                       [&](const char* e) { return ext == e; });
}

bool ArchiveName(const std::string& path) {
    static const char* kArchives[] = {".zip", ".lzh", ".lha", ".7z",  ".cab", ".tar",
                                      ".tgz", ".gz",  ".xz",  ".bz2", ".tbz", ".txz",
                                      ".iso", ".rar", ".zst", ".lz",  ".z",   ".cpio"};
    const std::string ext = Extension(path);
    return std::any_of(std::begin(kArchives), std::end(kArchives),
                       [&](const char* e) { return ext == e; });
}

// Whether the file starts like an archive, a compressed stream or an ISO
// image that libarchive reads.
bool ArchiveBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // The farthest mark, CD001 at 0x8001, ends at 0x8006. A shorter file is cut to the bytes read;
    // one that cannot be opened leaves nothing, which matches no mark.
    std::string head(0x8006, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    auto at = [&](std::size_t off, std::string_view magic) {
        return head.size() >= off + magic.size() && head.compare(off, magic.size(), magic) == 0;
    };
    using namespace std::string_view_literals;
    // The sv literals keep their zero bytes, which a plain C string would lose. The mark with \xFD
    // is written in two pieces because the 7 after it would otherwise be read as part of the hex
    // escape.
    return at(0, "PK\x03\x04"sv) || at(0, "PK\x05\x06"sv) || at(0, "7z\xBC\xAF\x27\x1C"sv) ||
           at(0, "MSCF"sv) || (at(2, "-lh"sv) && at(6, "-"sv)) || at(2, "-lz"sv) ||
           at(257, "ustar"sv) || at(0, "\x1F\x8B"sv) || at(0, "BZh"sv) ||
           at(0,
              "\xFD"
              "7zXZ\0"sv) ||
           at(0, "\x28\xB5\x2F\xFD"sv) || at(0, "\x1F\x9D"sv) || at(0, "LZIP"sv) ||
           at(0, "Rar!\x1A\x07"sv) || at(0x8001, "CD001"sv) || at(0, "070707"sv) ||
           at(0, "07070"sv);
}

std::string Absolute(const std::string& path) {
    char buf[PATH_MAX];
    // realpath resolves links but needs the file to exist; where it fails, the path is only made
    // absolute and tidied as text.
    if (::realpath(path.c_str(), buf)) return buf;
    return fs::absolute(path).lexically_normal().string();
}

// "the archive ISSUE.ZIP", "the disk image DISK1.IMG".
std::string Shown(const std::string& path, bool image) {
    return std::string(image ? "the disk image " : "the archive ") +
           fs::path(path).filename().string();
}

std::optional<Failure> UnpackOne(const std::string& path, Tree& tree, Budget& budget,
                                 const ProgressFn& progress) {
    if (HoldsFatFileSystem(path))
        return UnpackDiskImage(path, Shown(path, true), tree, budget, progress);
    std::optional<Failure> failed = UnpackArchive(path, Shown(path, false), tree, budget, progress);
    // The extension matters only for the message. Clearing notASource keeps OpenSource from
    // replacing this more exact text with the general one.
    if (failed && failed->notASource && ImageName(path)) {
        failed->text = "The disk image " + fs::path(path).filename().string() +
                       " holds no FAT file system (FAT12 or FAT16).";
        failed->notASource = false;
    }
    return failed;
}

// An archive that holds no issue of its own: the archives and disk images in
// it are unpacked in their place (a folder of the same name), once.
std::optional<Failure> UnpackNested(Tree& outer, Budget& budget, const ProgressFn& progress) {
    // The list is complete before anything is unpacked, so the walk does not see its tree change,
    // and archives that come out of these are not opened in turn.
    std::vector<fs::path> inner;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(outer.root(), ec), end; !ec && it != end;
         it.increment(ec))
        if (!it->is_symlink() && it->is_regular_file() &&
            (HoldsFatFileSystem(it->path()) || ArchiveBytes(it->path())))
            inner.push_back(it->path());
    // A fixed order makes the files draw on the shared budget in the same sequence each time.
    std::sort(inner.begin(), inner.end());
    for (const fs::path& file : inner) {
        const std::string rel = fs::relative(file, outer.root()).generic_string();
        // The file keeps its name until its unpacking has succeeded, so DISK1.IMG is first
        // unpacked into DISK1.IMG.unpacking.
        const std::string into = file.string() + ".unpacking";
        fs::create_directory(into, ec);
        Tree tree(into);
        std::optional<Failure> failed = UnpackOne(file.string(), tree, budget, progress);
        for (const std::string& n : tree.notes) outer.notes.push_back(rel + ": " + n);
        for (const std::string& n : tree.twins) outer.twins.push_back(rel + ": " + n);
        // A hostile inner file fails the whole source; other failures cost only that one file.
        if (failed && failed->hostile) return failed;
        if (failed) {
            // Damaged or encrypted: kept as the file it is.
            fs::remove_all(into, ec);
            outer.notes.push_back(rel + " is not unpacked: " + failed->text);
            continue;
        }
        // A folder cannot be renamed onto a file, so the file goes first. If its removal fails,
        // the rename fails as well and reports the error.
        fs::remove(file, ec);
        fs::rename(into, file, ec);
        if (ec)
            return Failure{"The unpacked " + rel + " cannot be moved: " + ec.message(), false,
                           false};
    }
    return std::nullopt;
}

std::string NoIssueIn(const std::string& source) {
    return "The file " + fs::path(source).filename().string() +
           " holds no Glimmora issue: there is no GLIMMORA.CFG in it.";
}

// Brings the inner name to the form of FoundIssue::inner: GLIM12\PART1/ becomes GLIM12/PART1, and
// "." becomes empty, the top folder. A refused name comes back unshortened, since its empty path
// would select the top folder.
std::string CleanInner(std::string inner) {
    for (char& c : inner)
        if (c == '\\') c = '/';
    EntryName name = CheckEntryName(inner);
    return name.refusal.empty() ? name.path : inner;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Splits "FILE:INNER" where FILE is a regular file; gives false otherwise.
bool SplitSource(const std::string& given, std::string& source, std::string& inner, bool& named) {
    // The whole argument is tried first, so a file with a colon in its own name still opens.
    if (IsRegular(given)) {
        source = given;
        inner.clear();
        named = false;
        return true;
    }
    // The first colon with a regular file before it splits: for A:B.ZIP:PART1, A is tried, then
    // A:B.ZIP. A trailing colon gives an empty inner name with named set, which asks for the top
    // folder.
    for (std::size_t colon = given.find(':'); colon != std::string::npos;
         colon = given.find(':', colon + 1)) {
        std::string file = given.substr(0, colon);
        if (!file.empty() && IsRegular(file)) {
            source = file;
            inner = given.substr(colon + 1);
            named = true;
            return true;
        }
    }
    return false;
}

}  // namespace

std::string PathOfUrl(const std::string& given) {
    std::string rest;
    // Both cuts keep the slash that starts the path: 16 of 17 characters go here, 7 of 8 below. A
    // URL with another host is returned as given.
    if (given.rfind("file://localhost/", 0) == 0)
        rest = given.substr(16);
    else if (given.rfind("file:///", 0) == 0)
        rest = given.substr(7);
    else
        return given;
    std::string path;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        // %20 gives 2 * 16 + 0 = 32, a space. A percent sign without two hex digits after it is
        // kept as it stands.
        if (rest[i] == '%' && i + 2 < rest.size() + 0 && HexValue(rest[i + 1]) >= 0 &&
            HexValue(rest[i + 2]) >= 0) {
            path += static_cast<char>(HexValue(rest[i + 1]) * 16 + HexValue(rest[i + 2]));
            i += 2;
        } else {
            path += rest[i];
        }
    }
    return path;
}

bool NamesSource(const std::string& givenArg) {
    const std::string given = PathOfUrl(givenArg);
    std::string source, inner;
    bool named = false;
    if (!SplitSource(given, source, inner, named)) return false;
    // The names are judged before the file is opened. An inner name is enough alone, whatever the
    // file holds.
    return named || ImageName(source) || ArchiveName(source) || HoldsFatFileSystem(source) ||
           ArchiveBytes(source);
}

std::string IssueName(const Opened& opened, const FoundIssue& issue) {
    // This is the form SplitSource takes apart, so a listed name can be given back as an argument.
    return opened.source + ":" + issue.inner;
}

std::vector<std::string> IssueLines(const Opened& opened) {
    std::vector<std::string> lines;
    for (const FoundIssue& issue : opened.issues)
        lines.push_back(IssueName(opened, issue) + "  " + issue.title);
    return lines;
}

Opened OpenSource(const std::string& givenArg, const ProgressFn& progress) {
    Opened opened;
    const std::string given = PathOfUrl(givenArg);
    std::string source, inner;
    bool named = false;
    if (!SplitSource(given, source, inner, named)) {
        opened.error = std::string(kNeither) + ": " + given + ".";
        return opened;
    }
    opened.source = Absolute(source);
    const std::string cache = CacheFolder();
    if (cache.empty()) {
        opened.error = "There is no cache folder to unpack " + source +
                       " into: neither XDG_CACHE_HOME nor HOME is set.";
        return opened;
    }
    std::string error;
    // The key depends on the bytes alone, so a renamed or copied archive finds its entry again.
    const std::string key = Sha256OfFile(opened.source, error);
    if (key.empty()) {
        opened.error = "The file " + source + " cannot be read: " + error + ".";
        return opened;
    }
    auto unpacked = CachedUnpack(cache, key, [&](Tree& tree) -> std::optional<Failure> {
        // One budget covers the source and the files nested in it.
        Budget budget;
        std::optional<Failure> failed = UnpackOne(opened.source, tree, budget, progress);
        if (failed && failed->notASource)
            failed->text = std::string(kNeither) + ": " + source + ".";
        // Nested files are unpacked only when the outer tree holds no issue. A failure returned
        // from here makes CachedUnpack discard the temporary folder.
        if (!failed && FindIssues(tree.root()).empty())
            failed = UnpackNested(tree, budget, progress);
        // An archive without an issue is not kept.
        if (!failed && FindIssues(tree.root()).empty())
            failed = Failure{NoIssueIn(source), false, false};
        return failed;
    });
    if (auto* failed = std::get_if<Failure>(&unpacked)) {
        opened.error = failed->text;
        return opened;
    }
    auto& entry = std::get<CacheEntry>(unpacked);
    opened.cached = entry.cached;
    opened.notes = std::move(entry.notes);
    opened.twins = std::move(entry.twins);
    // The search is repeated because the tree filled above has been renamed, and a cached entry
    // never ran that function.
    std::vector<FoundIssue> issues = FindIssues(entry.files);
    const std::string name = fs::path(source).filename().string();
    if (issues.empty()) {
        opened.error = NoIssueIn(source);
        return opened;
    }
    if (named) {
        const std::string wanted = CaseKey(CleanInner(inner));
        for (const FoundIssue& issue : issues)
            if (CaseKey(issue.inner) == wanted) {
                opened.folder = issue.folder;
                // The folder is added to the name only where the file holds several issues.
                opened.name = issues.size() > 1 ? IssueName(opened, issue) : opened.source;
                opened.issues = {issue};
                return opened;
            }
        opened.error = "The file " + name + " holds no issue in " +
                       (inner.empty() ? "its top folder" : inner) + ".";
        opened.issues = std::move(issues);
        return opened;
    }
    // Without an inner name the choice is left open: the list goes back with the error, and
    // IssueLines can print it.
    if (issues.size() > 1) {
        opened.error = "The file " + name + " holds " + std::to_string(issues.size()) +
                       " issues: name one as " + source + ":FOLDER.";
        opened.issues = std::move(issues);
        return opened;
    }
    opened.folder = issues.front().folder;
    opened.name = opened.source;
    opened.issues = std::move(issues);
    return opened;
}

}  // namespace unpack
