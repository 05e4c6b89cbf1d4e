/*
 * Keeps unpacked archives on disk under the hash of their bytes, so that opening one again needs
 * no unpacking. Sha256OfFile gives the key; CachedUnpack returns the entry of that key or lets the
 * caller's function fill a temporary folder, which becomes the entry by a single rename. After a
 * new entry, Evict trims the cache. An entry's modification time records its last use:
 * CachedUnpack sets it and Evict sorts by it.
 */
#include "issue_cache.h"

#include <fcntl.h>
#include <nettle/sha2.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "core/settings.h"

namespace fs = std::filesystem;

namespace unpack {
namespace {

constexpr const char* kPartialPrefix = ".partial-";

// Sha256OfFile writes 32 bytes as 64 lower-case digits; Evict leaves folders with other names
// alone, apart from the temporary ones.
bool IsKey(const std::string& name) {
    return name.size() == 64 && std::all_of(name.begin(), name.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// Files read-only, folders read-only and searchable, from the bottom up.
void MakeReadOnly(const std::string& dir) {
    std::error_code ec;
    std::vector<fs::path> folders{dir};
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        // chmod follows links, so a link is skipped lest the mode of its target change.
        if (it->is_symlink()) continue;
        if (it->is_directory())
            folders.push_back(it->path());
        else
            ::chmod(it->path().c_str(), 0444);
    }
    for (auto f = folders.rbegin(); f != folders.rend(); ++f) ::chmod(f->c_str(), 0555);
}

// Gives the folders back their write permission so that they can be removed.
void RemoveEntry(const fs::path& dir) {
    std::error_code ec;
    ::chmod(dir.c_str(), 0755);
    // Each folder becomes writable before the iterator steps into it. Removing a file needs write
    // permission on its folder, not on the file.
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (!it->is_symlink() && it->is_directory()) ::chmod(it->path().c_str(), 0755);
    fs::remove_all(dir, ec);
}

std::vector<std::string> ReadLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

bool WriteLines(const std::string& path, const std::vector<std::string>& lines) {
    std::ofstream out(path, std::ios::binary);
    for (const std::string& l : lines) out << l << '\n';
    // Closing writes out what is still buffered, so a full disk shows in the state tested next.
    out.close();
    return static_cast<bool>(out);
}

std::uint64_t SizeOf(const fs::path& dir) {
    std::uint64_t bytes = 0;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code sizeEc;
        if (!it->is_symlink() && it->is_regular_file(sizeEc)) bytes += it->file_size(sizeEc);
    }
    return bytes;
}

}  // namespace

std::string CacheFolder() {
    const std::string cache = settings::CacheFolder();
    return cache.empty() ? std::string() : cache + "/issues";
}

std::string Sha256OfFile(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = std::strerror(errno);
        return {};
    }
    sha256_ctx ctx;
    sha256_init(&ctx);
    char buf[64 * 1024];
    // The last block is usually short: read then fails, but gcount is above 0 and its bytes still
    // count. The next read yields 0 and ends the loop. An empty file has a digest too, so its key
    // is not empty.
    while (in.read(buf, sizeof buf) || in.gcount() > 0)
        sha256_update(&ctx, static_cast<std::size_t>(in.gcount()),
                      reinterpret_cast<const std::uint8_t*>(buf));
    if (in.bad()) {
        error = "it cannot be read";
        return {};
    }
    std::uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&ctx, sizeof digest, digest);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (std::uint8_t b : digest) {
        hex += kHex[b >> 4];
        hex += kHex[b & 15];
    }
    return hex;
}

std::variant<CacheEntry, Failure> CachedUnpack(const std::string& cache, const std::string& key,
                                               const FillFn& fill) {
    const std::string entry = cache + "/" + key;
    CacheEntry result;
    result.files = entry + "/files";
    struct stat st;
    // The rename puts files, notes and twins in place together, so the presence of files/ marks a
    // whole entry.
    if (::stat(result.files.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        ::utimensat(AT_FDCWD, entry.c_str(), nullptr, 0);  // the entry was used now
        result.cached = true;
        result.notes = ReadLines(entry + "/notes");
        result.twins = ReadLines(entry + "/twins");
        return result;
    }

    std::error_code ec;
    fs::create_directories(cache, ec);
    ::chmod(cache.c_str(), 0700);
    // The temporary folder lies in the cache itself, so that the rename stays within one file
    // system. The process number in its name lets Evict tell a leftover from an unpack still
    // running.
    std::string tmpl = cache + "/" + kPartialPrefix + std::to_string(::getpid()) + "-XXXXXX";
    if (ec || !::mkdtemp(tmpl.data())) {
        Failure f;
        f.text = "The cache folder " + cache +
                 " cannot be written: " + (ec ? ec.message() : std::string(std::strerror(errno))) +
                 ".";
        return f;
    }
    const std::string partial = tmpl;
    ::mkdir((partial + "/files").c_str(), 0755);
    Tree tree(partial + "/files");
    std::optional<Failure> failed = fill(tree);
    if (!failed && !(WriteLines(partial + "/notes", tree.notes) &&
                     WriteLines(partial + "/twins", tree.twins))) {
        failed = Failure{"The cache folder " + cache + " cannot be written.", false, false};
    }
    if (failed) {
        RemoveEntry(partial);
        return *failed;
    }
    MakeReadOnly(partial + "/files");
    if (::rename(partial.c_str(), entry.c_str()) != 0) {
        // Another unpack of the same archive came first: its entry is taken.
        RemoveEntry(partial);
        if (::stat(result.files.c_str(), &st) != 0) {
            Failure f;
            f.text =
                "The cache folder " + cache + " cannot be written: " + std::strerror(errno) + ".";
            return f;
        }
    }
    ::utimensat(AT_FDCWD, entry.c_str(), nullptr, 0);
    result.notes = std::move(tree.notes);
    result.twins = std::move(tree.twins);
    Evict(cache, key);
    return result;
}

void Evict(const std::string& cache, const std::string& keep) {
    struct Entry {
        fs::path path;
        fs::file_time_type used;
    };
    std::vector<Entry> entries;
    std::error_code ec;
    for (fs::directory_iterator it(cache, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(kPartialPrefix, 0) == 0) {
            // .partial-PID-XXXXXX of a program that has ended.
            long pid = std::strtol(name.c_str() + std::strlen(kPartialPrefix), nullptr, 10);
            // Signal 0 only asks whether the process exists. ".partial-4711-Ab12Cd" gives 4711, as
            // strtol stops at the hyphen; numbers of 0 or below would address process groups. An
            // error other than ESRCH means the process may be there, and its folder stays.
            if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
                RemoveEntry(it->path());
            continue;
        }
        if (!IsKey(name) || it->is_symlink() || !it->is_directory()) continue;
        std::error_code timeEc;
        entries.push_back({it->path(), fs::last_write_time(it->path(), timeEc)});
    }
    // The entry to keep goes to the front whatever its time, so its size counts first and the test
    // for index 0 below finds it.
    std::sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
        bool aKept = a.path.filename() == keep, bKept = b.path.filename() == keep;
        if (aKept != bKept) return aKept;
        return a.used > b.used;
    });
    std::uint64_t bytes = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // The total includes entries removed here, so once it passes the bound every later entry
        // goes too: 120, 60, 50 and 5 MB run up to 120, 180, 230 and 235, and the last two are
        // removed.
        bytes += SizeOf(entries[i].path);
        bool kept = i == 0 && entries[i].path.filename() == keep;
        if (!kept && (i >= kCachedArchives || bytes > kCachedBytes)) RemoveEntry(entries[i].path);
    }
}

}  // namespace unpack
