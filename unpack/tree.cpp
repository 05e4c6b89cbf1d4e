/*
 * Keeps the counts that bound an unpack, and turns entry names into paths on disk. A reader calls
 * beginSource first, since the messages and the ratio depend on it, and then reports entries and
 * bytes; a false return leaves the reason in failure(). Tree makes folders as names need them, but
 * for a file it only hands out the path, and remembers each placed name by its case key so that
 * later twins are recognised.
 */
#include "tree.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "bounds.h"
#include "entry_name.h"

namespace unpack {
namespace {

// Rounds down to whole units of 1,048,576 bytes: 1,572,864 gives "1 MB".
std::string Megabytes(std::uint64_t bytes) {
    return std::to_string(bytes >> 20) + " MB";
}

// "10000" as "10,000".
std::string Grouped(std::uint64_t n) {
    std::string digits = std::to_string(n), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three: in "10000" at i = 2, with
        // three left.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// "the archive X" as the start of a sentence.
std::string Capital(std::string s) {
    if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 0x20);
    return s;
}

}  // namespace

// Only the ratio starts afresh here; total_ and entries_ run on, so a nested archive uses up the
// same bounds as the one around it.
void Budget::beginSource(std::string shown, std::uint64_t sourceBytes) {
    shown_ = std::move(shown);
    sourceBytes_ = sourceBytes;
    sourceWritten_ = 0;
}

bool Budget::fail(std::string text) {
    failure_.text = std::move(text);
    failure_.hostile = true;
    return false;
}

bool Budget::countEntry() {
    if (++entries_ <= kMaxEntries) return true;
    return fail(Capital(shown_) + " holds more than " + Grouped(kMaxEntries) +
                " entries; it is refused as a possible archive bomb.");
}

bool Budget::checkDeclared(const std::string& entry, std::int64_t size) {
    // A negative size passes, and only the bytes reported to addBytes bound such an entry.
    if (size < 0 || static_cast<std::uint64_t>(size) <= kMaxEntryBytes) return true;
    return fail("The entry " + entry + " of " + shown_ + " is larger than " +
                Megabytes(kMaxEntryBytes) + " (" + Grouped(static_cast<std::uint64_t>(size)) +
                " bytes); it is refused as a possible archive bomb.");
}

bool Budget::addBytes(const std::string& entry, std::uint64_t entryBytes, std::uint64_t n) {
    total_ += n;
    sourceWritten_ += n;
    if (entryBytes > kMaxEntryBytes)
        return fail("The entry " + entry + " of " + shown_ + " is larger than " +
                    Megabytes(kMaxEntryBytes) + " (at least " + Grouped(entryBytes) +
                    " bytes); it is refused as a possible archive bomb.");
    if (total_ > kMaxTotalBytes)
        return fail(Capital(shown_) + " unpacks to more than " + Megabytes(kMaxTotalBytes) +
                    " (at least " + Grouped(total_) +
                    " bytes); it is refused as a possible archive bomb.");
    // An empty source counts as one byte, so it may still give up to kMaxRatio bytes.
    if (sourceWritten_ > kMaxRatio * std::max<std::uint64_t>(sourceBytes_, 1))
        return fail(Capital(shown_) + " expands more than " + Grouped(kMaxRatio) + " times (" +
                    Grouped(sourceWritten_) + " bytes and more from " + Grouped(sourceBytes_) +
                    "); it is refused as a possible archive bomb.");
    return true;
}

// Works from the outermost folder inwards: "A/B/C" first settles "A", then "A/B". Each level
// builds on its parent's real path, so "docs/new" lands in "DOCS" if that came first. An empty
// result with error unset means a file holds the name; with error set, the folder could not be
// made.
std::string Tree::folderFor(const std::string& rel, std::string& error) {
    if (rel.empty()) return root_;
    std::string key = CaseKey(rel);
    if (auto it = placed_.find(key); it != placed_.end())
        return it->second.folder ? it->second.real : std::string();
    std::string parentReal = root_;
    std::size_t slash = rel.rfind('/');
    if (slash != std::string::npos) {
        parentReal = folderFor(rel.substr(0, slash), error);
        if (parentReal.empty()) return {};
    }
    std::string real = parentReal + "/" + rel.substr(slash == std::string::npos ? 0 : slash + 1);
    if (::mkdir(real.c_str(), 0755) != 0 && errno != EEXIST) {
        error = "the folder " + rel + " cannot be made: " + std::strerror(errno);
        return {};
    }
    // Recorded only once the folder exists, so a failed one is never taken as placed.
    placed_[key] = {real, true};
    return real;
}

std::string Tree::placeFile(const std::string& rel, std::string& error) {
    std::string key = CaseKey(rel);
    if (auto it = placed_.find(key); it != placed_.end()) {
        // Cuts off the root and its slash, leaving the earlier entry's name in the case it has on
        // disk.
        std::string first = it->second.real.substr(root_.size() + 1);
        std::string note =
            rel + " is left out: " + first +
            (first == rel ? " came before it" : ", which differs only in case, came first");
        notes.push_back(note + ".");
        if (first != rel) twins.push_back(note + ".");
        return {};
    }
    std::size_t slash = rel.rfind('/');
    std::string parent =
        slash == std::string::npos ? root_ : folderFor(rel.substr(0, slash), error);
    if (parent.empty()) {
        if (error.empty()) notes.push_back(rel + " is left out: a file of that name came first.");
        return {};
    }
    std::string real = parent + "/" + rel.substr(slash == std::string::npos ? 0 : slash + 1);
    // The name is taken from here on, before the caller has written anything to the path.
    placed_[key] = {real, false};
    return real;
}

// A clash with a file is noted and still gives true, so the unpack can go on; only a folder that
// cannot be made gives false.
bool Tree::placeFolder(const std::string& rel, std::string& error) {
    std::string real = folderFor(rel, error);
    if (real.empty() && error.empty())
        notes.push_back("The folder " + rel + " is left out: a file of that name came first.");
    return error.empty();
}

}  // namespace unpack
