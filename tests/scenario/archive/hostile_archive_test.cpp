// Archives and disk images that try to harm, made by Debian's tools, given to
// "glimmora check": each gets its clear message and exit code; nothing is
// written outside the cache, no partial cache entry stays behind, and a
// refused archive leaves no entry at all.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "debian_tools.h"
#include "tests/support/scenario.h"
#include "tests/support/temp_issue.h"

namespace fs = std::filesystem;

namespace {

// One row of the table below, read by the single test at the end. The exit code does not tell
// whether the issue was opened: the row with names differing only in case ends with 1 and still
// opens. So opens is kept apart, and it decides whether one cache entry or none is expected.
struct Case {
    const char* name;
    // Makes the archive in work (which holds GLIM12/, the sample issue);
    // gives its path. ESCAPED.TXT beside work is where an escape would land.
    std::function<std::string(const std::string& work)> make;
    int code;          // the exit code of the check
    const char* said;  // part of what it says on its standard output or error
    bool opens;        // the issue is opened (entries left out with a note)
};

// ASSERT_EQ can only stand in a function that returns void, and the makers return a path. A
// failure here is recorded and the maker runs on; the test stops at its HasFatalFailure check.
void Ok(int code) {
    ASSERT_EQ(code, 0);
}

// Writes exactly size bytes in blocks of 65,536, the last one cut to what is left: 1,474,560 bytes
// are 22 whole blocks and one of 32,768. Without random the block stays all zeros, which packs
// extremely well.
void WriteBytes(const std::string& path, std::size_t size, bool random) {
    std::ofstream out(path, std::ios::binary);
    // The fixed seed makes each run write the same bytes, so a failure can be repeated. Files of
    // equal size therefore have equal content too.
    std::mt19937_64 gen(42);
    std::string block(1 << 16, '\0');
    for (std::size_t done = 0; done < size; done += block.size()) {
        if (random)
            for (std::size_t i = 0; i < block.size(); i += 8) {
                std::uint64_t v = gen();
                std::memcpy(block.data() + i, &v, 8);
            }
        out.write(block.data(), static_cast<std::streamsize>(std::min(block.size(), size - done)));
    }
}

// A tar of one file made under name, where the file stood only while tar ran.
std::string TarOfName(const std::string& work, const std::string& name) {
    // An absolute name replaces work in this join, and "../ESCAPED.TXT" climbs out of it, so both
    // files stand beside work for a moment. "C:\ESCAPED.TXT" is a plain file name on Linux and
    // stays inside.
    const std::string file = fs::path(work) / name;
    fs::create_directories(fs::path(file).parent_path());
    std::ofstream(file) << "escaped\n";
    // Without -P tar would strip the leading slash or the "../" from the stored name, and the
    // archive would be harmless.
    Ok(RunTool({"tar", "-cPf", work + "/EVIL.TAR", name}, work));
    // The file must be gone before the check runs, or the test would take it for an escape.
    fs::remove(file);
    return work + "/EVIL.TAR";
}

// The names are taken relative to work and stored that way. If the archive exists already, zip
// updates it and puts new entries after the old ones.
std::string ZipOf(const std::string& work, const std::vector<std::string>& files,
                  const char* out = "ISSUE.ZIP") {
    std::vector<std::string> argv{"zip", "-qr", work + "/" + out};
    argv.insert(argv.end(), files.begin(), files.end());
    Ok(RunTool(argv, work));
    return work + "/" + out;
}

// Sets FAT12 entry n of both FATs of a 1.44 MB image to value.
void SetFat12(std::string& image, unsigned n, unsigned value) {
    // The first FAT follows one boot sector of 512 bytes, the second follows the nine sectors of
    // the first. Both are changed so that the copies agree.
    for (std::size_t fat : {512u, 512u + 9 * 512u}) {
        // Two entries share three bytes. Entry 3 starts in the middle of byte 4 of the FAT, as 3 *
        // 3 / 2 is 4.
        std::size_t at = fat + n * 3 / 2;
        unsigned word =
            static_cast<unsigned char>(image[at]) | static_cast<unsigned char>(image[at + 1]) << 8;
        // An odd entry is the upper 12 bits of the word, an even one the lower 12; the other four
        // bits belong to a neighbour and are kept. Setting entry 3 to 2 turns the bytes F0 FF into
        // 20 00.
        word = n % 2 ? (word & 0x000F) | (value << 4) : (word & 0xF000) | value;
        image[at] = static_cast<char>(word & 0xFF);
        image[at + 1] = static_cast<char>(word >> 8);
    }
}

void Store(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Of a 1.44 MB image: the root folder's entries, cluster 2.
constexpr std::size_t kRootStart = 0x2600, kDataStart = 0x4200;

const Case kCases[] = {
    {"AbsoluteName",
     [](const std::string& w) { return TarOfName(w, fs::path(w).parent_path() / "ESCAPED.TXT"); },
     2, "it is absolute", false},
    {"DotDot", [](const std::string& w) { return TarOfName(w, "../ESCAPED.TXT"); }, 2,
     "it leads out of its folder", false},
    {"DriveLetter", [](const std::string& w) { return TarOfName(w, "C:\\ESCAPED.TXT"); }, 2,
     "it names a drive", false},
    {"BackslashesClimbingOut",
     [](const std::string& w) {
         // A backslash is an ordinary character in a Linux file name, so this file lies in work
         // itself. The name climbs only for a reader that takes backslashes as separators.
         std::ofstream(w + "/..\\..\\ESCAPED.TXT") << "escaped\n";
         // The whole sample issue goes in as well: one bad name is enough to have the archive
         // refused.
         return ZipOf(w, {"GLIM12", "..\\..\\ESCAPED.TXT"});
     },
     2, "it leads out of its folder", false},
    {"LinksAndAFifoAreLeftOut",
     [](const std::string& w) {
         // The link points outside the issue, so following it would bring a foreign file into the
         // cache. The end of the test looks for links and pipes there.
         fs::create_symlink("/etc/passwd", w + "/GLIM12/LINK.TXT");
         std::ofstream(w + "/GLIM12/EXTRA.TXT") << "extra\n";
         // tar stores whichever of the two names it meets second as a link to the first, not as a
         // file with content.
         fs::create_hard_link(w + "/GLIM12/EXTRA.TXT", w + "/GLIM12/EXTRA2.TXT");
         ::mkfifo((w + "/GLIM12/PIPE").c_str(), 0600);
         Ok(RunTool({"tar", "-cf", w + "/LINKS.TAR", "GLIM12"}, w));
         return w + "/LINKS.TAR";
     },
     0, "LINK.TXT is left out: it is a symbolic link", true},
    {"MoreThan64MegabytesInAll",
     [](const std::string& w) {
         fs::create_directories(w + "/BIG");
         // Five parts of 14 MB make 70 MB, over the total limit, while each part stays under the
         // 16 MB allowed for one entry. Four would make only 56 MB.
         for (int i = 0; i < 5; ++i)
             WriteBytes(w + "/BIG/PART" + std::to_string(i), 14 << 20, true);
         Ok(RunTool({"tar", "-cf", w + "/BIG.TAR", "BIG"}, w));
         return w + "/BIG.TAR";
     },
     2, "unpacks to more than 64 MB", false},
    {"AnEntryOver16Megabytes",
     [](const std::string& w) {
         // 17 << 20 is 17,825,792, the number the message must show.
         WriteBytes(w + "/HUGE.DAT", 17 << 20, true);
         Ok(RunTool({"tar", "-cf", w + "/HUGE.TAR", "HUGE.DAT"}, w));
         return w + "/HUGE.TAR";
     },
     2, "is larger than 16 MB (17,825,792 bytes)", false},
    {"MoreThan10000Entries",
     [](const std::string& w) {
         fs::create_directories(w + "/MANY");
         // The loop includes 10000, so it makes 10,001 empty files, and the folder MANY is an
         // entry of its own.
         for (int i = 0; i <= 10000; ++i) std::ofstream(w + "/MANY/" + std::to_string(i));
         Ok(RunTool({"tar", "-cf", w + "/MANY.TAR", "MANY"}, w));
         return w + "/MANY.TAR";
     },
     2, "holds more than 10,000 entries", false},
    {"ARatioOver1000",
     [](const std::string& w) {
         // 10 MB stays under both size limits, so only the ratio can refuse it. The archive has to
         // be smaller than 10,485 bytes for that, which xz reaches easily with zeros.
         WriteBytes(w + "/ZEROS.DAT", 10 << 20, false);
         Ok(RunTool({"tar", "-cJf", w + "/ZEROS.TXZ", "ZEROS.DAT"}, w));
         return w + "/ZEROS.TXZ";
     },
     2, "expands more than 1,000 times", false},
    {"Truncated",
     [](const std::string& w) {
         std::string zip = ZipOf(w, {"GLIM12"});
         // A zip keeps its central directory at the end, so half a file has lost it.
         fs::resize_file(zip, fs::file_size(zip) / 2);
         return zip;
     },
     2, "is damaged", false},
    {"Corrupt",
     [](const std::string& w) {
         std::string zip = ZipOf(w, {"GLIM12"});
         std::string bytes = ReadFile(zip);
         // XOR with a value other than zero changes each of the 64 bytes for certain, and the
         // length stays the same.
         for (std::size_t i = bytes.size() / 3; i < bytes.size() / 3 + 64; ++i) bytes[i] ^= 0x5A;
         Store(zip, bytes);
         return zip;
     },
     2, "is damaged", false},
    {"EncryptedEntries",
     [](const std::string& w) {
         Ok(RunTool({"zip", "-qr", "-P", "secret", w + "/LOCKED.ZIP", "GLIM12"}, w));
         return w + "/LOCKED.ZIP";
     },
     2, "no password is asked for", false},
    {"AnImageWithoutAFileSystem",
     [](const std::string& w) {
         // 1,474,560 is 1440 * 1024, the size of a real 1.44 MB floppy, so only the content is
         // wrong.
         WriteBytes(w + "/DISK1.IMG", 1474560, true);
         return w + "/DISK1.IMG";
     },
     2, "holds no FAT file system", false},
    {"ALoopingClusterChain",
     [](const std::string& w) {
         const std::string image = w + "/LOOP.IMG";
         Ok(RunTool({"mkfs.fat", "-C", image, "1440"}, w));
         // 1024 bytes fill two clusters of 512. As the first file of an empty image it gets
         // clusters 2 and 3.
         WriteBytes(w + "/A.TXT", 1024, true);
         Ok(RunTool({"mcopy", "-i", image, w + "/A.TXT", "::/"}, w));
         std::string bytes = ReadFile(image);
         SetFat12(bytes, 3, 2);           // the file's second cluster leads back to its first
         // The size is four bytes at offset 28 of the directory entry, lowest first, so a 1 in the
         // last adds 16,777,216 to the 1024. With the true size a reader could stop after two
         // clusters and never meet the loop.
         bytes[kRootStart + 28 + 3] = 1;  // and it claims 16 MB
         Store(image, bytes);
         return image;
     },
     2, "loop detected", false},
    {"ADirectoryCycle",
     [](const std::string& w) {
         const std::string image = w + "/CYCLE.IMG";
         Ok(RunTool({"mkfs.fat", "-C", image, "1440"}, w));
         Ok(RunTool({"mmd", "-i", image, "::/SUB"}, w));
         Ok(RunTool({"mmd", "-i", image, "::/SUB/INNER"}, w));
         std::string bytes = ReadFile(image);
         // SUB is cluster 2; its third entry, INNER, is made to start there too.
         EXPECT_EQ(bytes.compare(kDataStart + 64, 5, "INNER"), 0);
         // An entry is 32 bytes long, and "." and ".." fill the first 64 of SUB. Bytes 26 and 27
         // hold the first cluster, low byte first, so INNER now leads back to its own parent.
         bytes[kDataStart + 64 + 26] = 2;
         bytes[kDataStart + 64 + 27] = 0;
         Store(image, bytes);
         return image;
     },
     2, "directory cycle", false},
    {"ATextFileNamedZip",
     [](const std::string& w) {
         std::ofstream(w + "/NOTES.ZIP") << "Just some notes, no archive.\r\n";
         return w + "/NOTES.ZIP";
     },
     2, "This is neither an issue folder nor an archive or disk image holding one", false},
    {"NamesThatDifferOnlyInCase",
     [](const std::string& w) {
         std::ofstream(w + "/GLIM12/READ.ME") << "first\r\n";
         std::ofstream(w + "/GLIM12/read.me") << "second\r\n";
         // This first call puts READ.ME at the front of the archive, and the second adds the rest
         // behind it. With one call the order would depend on how the folder is read, and so would
         // the name that is left out.
         ZipOf(w, {"GLIM12/READ.ME"});
         return ZipOf(w, {"GLIM12"});
     },
     1, "GLIM12/read.me is left out: GLIM12/READ.ME, which differs only in case, came first", true},
};

// GoogleTest finds this by the argument's type and prints the name instead of the raw bytes of the
// struct.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class HostileArchive : public ::testing::TestWithParam<Case> {
  protected:
    // Holds work, cache and run side by side, so a name that climbs one level out of work lands
    // where the test can look.
    TempIssue root_;
};

TEST_P(HostileArchive, IsRefusedOrTrimmedAndLeavesNothingBehind) {
    const Case& c = GetParam();
    const std::string work = root_.file("work");
    CopySampleIssue(work + "/GLIM12");
    const std::string archive = c.make(work);
    // Catches a tool that failed inside the maker, before a half-made archive is judged.
    ASSERT_FALSE(HasFatalFailure());

    Scenario run;
    run.program = "glimmora";
    run.args = {"check", archive};
    run.cwd = work;
    run.env["XDG_CACHE_HOME"] = root_.file("cache");
    run.captureOutput = true;
    run.workDir = root_.file("run");
    run.timeoutSeconds = 120;
    fs::create_directories(run.workDir);
    RunResult r = run.run();
    EXPECT_EQ(r.exitCode, c.code) << r.out << r.err;
    EXPECT_NE((r.out + r.err).find(c.said), std::string::npos) << r.out << r.err;

    EXPECT_FALSE(fs::exists(root_.file("ESCAPED.TXT")));
    const std::string cache = root_.file("cache/glimmora/issues");
    std::vector<std::string> entries;
    // A refused archive may leave no cache folder at all. With the error code the iterator is then
    // simply at its end instead of throwing, and the list stays empty.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(cache, ec)) entries.push_back(e.path().filename());
    // rfind from position 0 can match only at the start, so this tests for the prefix.
    for (const std::string& e : entries) EXPECT_EQ(e.rfind(".partial", 0), std::string::npos) << e;
    EXPECT_EQ(entries.size(), c.opens ? 1u : 0u);
    for (const auto& e : fs::recursive_directory_iterator(root_.file("cache"), ec)) {
        EXPECT_NE(e.path().filename(), "ESCAPED.TXT") << e.path();
        // is_directory and is_regular_file follow links, so a link to a file would pass the next
        // check; it has to be asked for separately.
        EXPECT_FALSE(e.is_symlink()) << e.path();
        EXPECT_TRUE(e.is_directory() || e.is_regular_file()) << e.path();
    }
}

// The names become part of the test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, HostileArchive, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
