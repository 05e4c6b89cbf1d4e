// The folder an archive is unpacked into, and the bounds of the unpack. Both
// the archive reader and the disk-image reader put their entries through it,
// so every entry meets the same checks.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace unpack {

// Why an unpack stopped. hostile: the source was refused for what it holds
// (names that lead out, a bomb, a cancel), never to be looked at again;
// otherwise it could not be read (damaged, encrypted, no file system).
struct Failure {
    std::string text;  // a sentence for the user
    bool hostile = false;
    bool notASource = false;  // the file is no archive or disk image at all
};

// Called as the source is read: bytes read so far out of its size. Gives
// false to cancel the unpack.
using ProgressFn = std::function<bool(std::uint64_t done, std::uint64_t total)>;

// Counts entries and bytes over one whole unpack (an archive and the one it
// may hold); the ratio is counted per source.
class Budget {
  public:
    // A new source of sourceBytes bytes starts; shown is its name in messages.
    void beginSource(std::string shown, std::uint64_t sourceBytes);
    // One more entry; false (and failure set) beyond the bound.
    bool countEntry();
    // An entry's size as its header tells it, before it is read.
    bool checkDeclared(const std::string& entry, std::int64_t size);
    // n more bytes of the entry, which has entryBytes with them.
    bool addBytes(const std::string& entry, std::uint64_t entryBytes, std::uint64_t n);

    const Failure& failure() const { return failure_; }

  private:
    bool fail(std::string text);

    std::string shown_;
    std::uint64_t sourceBytes_ = 0, sourceWritten_ = 0;
    std::uint64_t total_ = 0;
    std::size_t entries_ = 0;
    Failure failure_;
};

// The unpacked folder. Entries are placed by name; of names that differ only
// in case the first wins (the folders of later ones are the first one's).
class Tree {
  public:
    explicit Tree(std::string root) : root_(std::move(root)) {}
    const std::string& root() const { return root_; }

    // The path on disk for a file entry (its folders made), or empty when it
    // is not written: a twin of an earlier entry (noted), or a folder of that
    // name is there. error is set when a folder cannot be made.
    std::string placeFile(const std::string& rel, std::string& error);
    // Makes a folder entry.
    bool placeFolder(const std::string& rel, std::string& error);

    // Entries left out, one sentence each: links, special files, case twins.
    std::vector<std::string> notes;
    // The case twins among them, for the issue check.
    std::vector<std::string> twins;

  private:
    struct Placed {
        std::string real;
        bool folder;
    };
    // The real path of folder rel (made when new); empty on a clash.
    std::string folderFor(const std::string& rel, std::string& error);

    std::string root_;
    std::map<std::string, Placed> placed_;  // by CaseKey of the relative path
};

}  // namespace unpack
