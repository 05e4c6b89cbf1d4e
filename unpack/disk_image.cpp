/*
 * Unpacks a FAT disk image by letting mcopy copy it into a scratch folder and then moving the
 * result into the tree. UnpackDiskImage checks the boot sector and finds mcopy, and RunMcopy
 * starts it as a child process and measures the scratch folder while it works, killing it when a
 * bound is crossed or the caller cancels. Only after mcopy has ended well does TakeOver pass the
 * entries through the name check and the budget and rename the files into place. The scratch
 * folder is removed on return, whatever the outcome.
 */
#include "disk_image.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "bounds.h"
#include "entry_name.h"

namespace fs = std::filesystem;

namespace unpack {
namespace {

// Elapsed time, unlike the processor time limit set in the child, so it also ends an mcopy that
// hangs without working.
constexpr auto kMaxRunTime = std::chrono::seconds(60);
// Tested before a chunk is added, so the text can pass it by less than one 4096-byte chunk. Later
// output is still read but dropped, so that a full pipe cannot block mcopy.
constexpr std::size_t kMaxOutput = 16 * 1024;
// Deeper than any floppy's folders: a directory that holds itself.
constexpr int kMaxDepth = 32;

std::string Capital(std::string s) {
    if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 0x20);
    return s;
}

// hostile is true where a bound, a cycle or a refused name stops the unpack, and false where
// something cannot be read, started or written.
Failure Make(std::string text, bool hostile) {
    Failure f;
    f.text = std::move(text);
    f.hostile = hostile;
    return f;
}

// Low byte first: the bytes 00 02 give 0x0200, which is 512.
unsigned Le16(const unsigned char* p) {
    return static_cast<unsigned>(p[0] | (p[1] << 8));
}

// mcopy from the system's folders only: never one that PATH or the issue
// could put first.
std::string FindMcopy() {
    for (const char* path : {"/usr/bin/mcopy", "/bin/mcopy", "/usr/local/bin/mcopy"})
        if (::access(path, X_OK) == 0) return path;
    // Empty tells the caller that mcopy is not installed.
    return {};
}

// What is in the scratch folder so far: entries and bytes.
struct Usage {
    std::size_t entries = 0;
    std::uint64_t bytes = 0;
    int depth = 0;
};

// A snapshot of a folder that mcopy may still be filling. An error in the walk ends it, and the
// counts so far are returned.
Usage Measure(const std::string& dir) {
    Usage u;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        ++u.entries;
        // An entry directly in dir has depth 0, so A/B/FILE counts as 2.
        u.depth = std::max(u.depth, it.depth());
        // Has its own error code, so that a file whose size cannot be read does not end the walk.
        std::error_code sizeEc;
        if (it->is_regular_file(sizeEc)) {
            auto size = it->file_size(sizeEc);
            if (!sizeEc) u.bytes += size;
        }
    }
    return u;
}

Failure Cycle(const std::string& shown) {
    return Make(Capital(shown) +
                    " holds a folder that holds itself (a directory cycle); it is "
                    "refused.",
                true);
}

// status and output mean something only when started is true. When stopped is set, it is the
// reason to report, because the exit status then shows only the kill.
struct Run {
    bool started = false;
    int status = 0;
    std::string output;
    std::optional<Failure> stopped;  // a bound crossed or a cancel while it ran
};

// Runs mcopy -i IMAGE -s -n -m ::/ OUT and watches it.
Run RunMcopy(const std::string& mcopy, const std::string& image, const std::string& out,
             const std::string& rcFile, const std::string& home, const std::string& shown,
             std::uint64_t imageBytes, const ProgressFn& progress) {
    Run run;
    int pipeFds[2];
    // Close-on-exec shuts both pipe ends in mcopy; the copies that dup2 puts on descriptors 1 and
    // 2 do not inherit the flag and stay open.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return run;
    // All strings are built before the fork and must outlive it: argv and envp only point into
    // them, and a child of a threaded program should not allocate memory before execve.
    std::string rcEnv = "MTOOLSRC=" + rcFile, homeEnv = "HOME=" + home;
    const char* argv[] = {mcopy.c_str(), "-i",  image.c_str(), "-s",   "-n",
                          "-m",          "::/", out.c_str(),   nullptr};
    // This is the child's whole environment, so nothing from the user's own reaches mcopy.
    const char* envp[] = {"PATH=/usr/bin:/bin", "LC_ALL=C.UTF-8", rcEnv.c_str(), homeEnv.c_str(),
                          nullptr};
    pid_t pid = ::fork();
    if (pid < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return run;
    }
    if (pid == 0) {
        // No file beyond the entry bound, bounded processor time; a file
        // too large fails its write instead of ending mcopy unseen.
        struct rlimit fsize = {kMaxEntryBytes + 1, kMaxEntryBytes + 1};
        struct rlimit cpu = {30, 30};
        ::setrlimit(RLIMIT_FSIZE, &fsize);
        ::setrlimit(RLIMIT_CPU, &cpu);
        ::signal(SIGXFSZ, SIG_IGN);
        // With no input to read, a question from mcopy meets the end of the file instead of
        // waiting for an answer.
        int devnull = ::open("/dev/null", O_RDONLY);
        ::dup2(devnull, 0);
        ::dup2(pipeFds[1], 1);
        ::dup2(pipeFds[1], 2);
        ::execve(argv[0], const_cast<char* const*>(argv), const_cast<char* const*>(envp));
        ::_exit(127);
    }
    // True even if execve fails; the child then exits with 127, which the caller treats as a
    // failed run.
    run.started = true;
    ::close(pipeFds[1]);
    ::fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
    // The steady clock does not jump when the system time is set.
    const auto start = std::chrono::steady_clock::now();
    // Keeps the first reason and kills the child, but does not wait for it. Until the loop has
    // collected the child, its pid cannot be given to another process.
    auto stop = [&](Failure f) {
        if (!run.stopped) run.stopped = std::move(f);
        ::kill(pid, SIGKILL);
    };
    for (bool exited = false; !exited;) {
        char buf[4096];
        // The pipe does not block, so this takes what is there and goes on to the checks even when
        // mcopy is silent.
        for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;)
            if (run.output.size() < kMaxOutput) run.output.append(buf, static_cast<std::size_t>(n));
        pid_t done = ::waitpid(pid, &run.status, WNOHANG);
        if (done == pid) {
            exited = true;
            break;
        }
        // The child was killed in an earlier pass; waiting here makes sure it no longer writes to
        // the scratch folder when the caller removes it.
        if (run.stopped) {
            ::waitpid(pid, &run.status, 0);
            break;
        }
        Usage u = Measure(out);
        // Depth comes first so that a cycle is reported as one and not as too many entries. Of the
        // two byte bounds the smaller decides: a 20000-byte image may give 20000000 bytes, while
        // one of 1474560 bytes meets the 64 MiB total long before its ratio.
        if (u.depth > kMaxDepth)
            stop(Cycle(shown));
        else if (u.entries > kMaxEntries)
            stop(Make(Capital(shown) + " holds more than " + std::to_string(kMaxEntries) +
                          " entries; it is refused (a damaged or hostile file system).",
                      true));
        else if (u.bytes > kMaxTotalBytes ||
                 u.bytes > kMaxRatio * std::max<std::uint64_t>(imageBytes, 1))
            stop(Make(Capital(shown) + " unpacks to more than its files can hold (" +
                          std::to_string(u.bytes) + " bytes from " + std::to_string(imageBytes) +
                          "); it is refused (a looping cluster chain or directory cycle).",
                      true));
        else if (std::chrono::steady_clock::now() - start > kMaxRunTime)
            stop(Make(Capital(shown) + " takes too long to read; it is refused.", true));
        else if (progress && !progress(std::min(u.bytes, imageBytes), imageBytes))
            stop(Make("The unpacking of " + Capital(shown) + " was cancelled.", true));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::close(pipeFds[0]);
    return run;
}

// Moves what mcopy wrote into the tree, entry by entry through the checks,
// in name order so that the result is the same on every machine.
std::optional<Failure> TakeOver(const std::string& from, const std::string& rel,
                                const std::string& shown, Tree& tree, Budget& budget) {
    // The list is complete before anything is moved, because renaming files out of a folder during
    // its walk could upset the walk.
    std::vector<fs::directory_entry> entries;
    std::error_code ec;
    for (fs::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec))
        entries.push_back(*it);
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.path() < b.path(); });
    for (const auto& e : entries) {
        const std::string base = e.path().filename().string();
        // The check sees the path from the image's root, not just the last part: "GAMES" first,
        // then "GAMES/PLAY.EXE" one level down.
        const std::string name = rel.empty() ? base : rel + "/" + base;
        if (!budget.countEntry()) return budget.failure();
        EntryName checked = CheckEntryName(name);
        if (!checked.refusal.empty())
            return Make(Capital(shown) + " holds the entry " + name + ", which is refused (" +
                            checked.refusal + "); nothing is unpacked from it.",
                        true);
        // lstat does not follow a link, so a link is judged as itself and left out below.
        struct stat st;
        if (::lstat(e.path().c_str(), &st) != 0) continue;
        std::string error;
        if (S_ISDIR(st.st_mode)) {
            if (!tree.placeFolder(checked.path, error))
                return Make(Capital(shown) + ": " + error + ".", false);
            if (auto f = TakeOver(e.path().string(), name, shown, tree, budget)) return f;
            continue;
        }
        if (!S_ISREG(st.st_mode)) {
            tree.notes.push_back(checked.path + " is left out: it is no regular file.");
            continue;
        }
        const auto size = static_cast<std::uint64_t>(st.st_size);
        // The file is already complete, so its size is both the entry's total and the amount to
        // add.
        if (!budget.addBytes(checked.path, size, size)) return budget.failure();
        std::string real = tree.placeFile(checked.path, error);
        if (!error.empty()) return Make(Capital(shown) + ": " + error + ".", false);
        // No path and no error means the entry is skipped; its file goes with the scratch folder.
        if (real.empty()) continue;
        // rename moves without copying but cannot cross file systems, so the scratch folder has to
        // share one with the tree.
        if (::rename(e.path().c_str(), real.c_str()) != 0)
            return Make("The entry " + checked.path + " of " + shown +
                            " cannot be written: " + std::strerror(errno) + ".",
                        false);
    }
    return std::nullopt;
}

}  // namespace

bool HoldsFatFileSystem(const std::string& path) {
    unsigned char boot[512];
    std::ifstream in(path, std::ios::binary);
    // A file shorter than one 512-byte boot sector is no image.
    if (!in.read(reinterpret_cast<char*>(boot), sizeof boot)) return false;
    // A usual 1.44 MB floppy has 512 bytes per sector, 1 sector per cluster, 1 reserved sector, 2
    // FATs, 224 root entries, media byte 0xF0 and 9 sectors per FAT, and passes. FAT32 keeps zero
    // in the root entry count and in this FAT size, so it fails.
    const unsigned bytesPerSector = Le16(boot + 11), sectorsPerCluster = boot[13];
    const unsigned reserved = Le16(boot + 14), fats = boot[16], rootEntries = Le16(boot + 17);
    const unsigned media = boot[21], sectorsPerFat = Le16(boot + 22);
    // A power of two has a single bit set: 512 & 511 is 0, but 768 & 767 is 512.
    auto powerOfTwo = [](unsigned v) { return v != 0 && (v & (v - 1)) == 0; };
    return (boot[0] == 0xEB || boot[0] == 0xE9) && powerOfTwo(bytesPerSector) &&
           bytesPerSector >= 512 && bytesPerSector <= 4096 && powerOfTwo(sectorsPerCluster) &&
           reserved >= 1 && (fats == 1 || fats == 2) && rootEntries > 0 && media >= 0xF0 &&
           sectorsPerFat > 0;
}

std::optional<Failure> UnpackDiskImage(const std::string& path, const std::string& shown,
                                       Tree& tree, Budget& budget, const ProgressFn& progress) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return Make(Capital(shown) + " cannot be opened.", false);
    // Checked before mcopy is looked for, so a file that is no image gets the same answer whether
    // or not mtools is installed.
    if (!HoldsFatFileSystem(path))
        return Make(Capital(shown) + " holds no FAT file system (FAT12 or FAT16).", false);
    const std::string mcopy = FindMcopy();
    if (mcopy.empty())
        return Make("Disk images are read with mcopy of mtools, which is not installed.", false);
    budget.beginSource(shown, static_cast<std::uint64_t>(st.st_size));

    // A scratch folder beside the tree, inside the unpack's own folder.
    const std::string scratch = tree.root() + ".mtools";
    std::error_code ec;
    // Files left from an earlier run would otherwise be measured and taken over as part of this
    // image.
    fs::remove_all(scratch, ec);
    fs::create_directories(scratch + "/out", ec);
    if (ec) return Make(Capital(shown) + " cannot be unpacked: " + ec.message() + ".", false);
    struct Cleanup {
        std::string dir;
        ~Cleanup() {
            std::error_code ignored;
            fs::remove_all(dir, ignored);
        }
    } cleanup{scratch};
    // Short names are in the DOS character set; the user's own mtools
    // settings (drives, checks) play no part.
    std::ofstream(scratch + "/mtoolsrc") << "default_codepage=437\nmtools_lower_case=0\n";

    // The settings stream above is a temporary, closed at the end of its statement, so mcopy finds
    // the file complete. The scratch folder also serves as HOME, which keeps the user's own
    // settings file out.
    Run run = RunMcopy(mcopy, fs::absolute(path).string(), scratch + "/out", scratch + "/mtoolsrc",
                       scratch, shown, static_cast<std::uint64_t>(st.st_size), progress);
    if (!run.started)
        return Make("mcopy cannot be started: " + std::string(std::strerror(errno)) + ".", false);
    // Comes before the exit status, since a killed mcopy would otherwise be reported only as
    // unreadable.
    if (run.stopped) return run.stopped;
    if (!WIFEXITED(run.status) || WEXITSTATUS(run.status) != 0) {
        // mcopy may end on a cycle before it is seen running.
        if (Measure(scratch + "/out").depth > kMaxDepth) return Cycle(shown);
        // Only the first line of output goes into the message; without a line feed find gives npos
        // and substr takes it all.
        std::string said = run.output.substr(0, run.output.find('\n'));
        return Make(Capital(shown) + " cannot be read" + (said.empty() ? "" : ": " + said) + ".",
                    false);
    }
    // The budget counts everything again here, including files written after the last measurement.
    return TakeOver(scratch + "/out", "", shown, tree, budget);
}

}  // namespace unpack
