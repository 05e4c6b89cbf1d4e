// Opening archives made here by Debian's tools through the library: names in
// the DOS character set, the cache (reuse, eviction, leftovers), cancelling.
#include "unpack/open_source.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core/file_lookup.h"
#include "tests/support/temp_issue.h"
#include "unpack/issue_cache.h"

namespace fs = std::filesystem;

namespace {

int Zip(const std::vector<std::string>& args, const std::string& cwd, bool cLocale = false) {
    pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(cwd.c_str()) != 0) ::_exit(126);
        if (cLocale) ::setenv("LC_ALL", "C", 1);
        std::vector<char*> argv{const_cast<char*>("zip"), const_cast<char*>("-qr")};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execvp("zip", argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class OpenSource : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("XDG_CACHE_HOME", root_.file("cache").c_str(), 1);
        cache_ = root_.file("cache/glimmora/issues");
    }

    // A zip of a small issue whose catalogue's first line is title.
    std::string issueZip(const std::string& name, const std::string& title) {
        const std::string dir = root_.file("src-" + name);
        fs::create_directories(dir);
        std::ofstream(dir + "/GLIMMORA.CFG") << title << "\r\n";
        EXPECT_EQ(Zip({root_.file(name), "."}, dir), 0);
        return root_.file(name);
    }

    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(cache_, ec))
            names.push_back(e.path().filename());
        return names;
    }

    TempIssue root_;
    std::string cache_;
};

TEST_F(OpenSource, DosNamesAreReadAsCodePage437AndFoundByTheReadersLookup) {
    const std::string dir = root_.file("src");
    fs::create_directories(dir);
    std::ofstream(dir + "/GLIMMORA.CFG") << "Issue\r\n";
    std::ofstream(dir + "/\x8ERGER.TXT") << "grr\r\n";  // 0x8E: A umlaut in code page 437
    ASSERT_EQ(Zip({root_.file("DOS.ZIP"), "."}, dir, true), 0);

    unpack::Opened opened = unpack::OpenSource(root_.file("DOS.ZIP"));
    ASSERT_EQ(opened.error, "");
    EXPECT_TRUE(fs::exists(opened.folder + "/\xC3\x84RGER.TXT"));  // as UTF-8
    ScopedCwd cwd(opened.folder);
    // The catalogue's Windows-1252 name (0xC4) finds it.
    EXPECT_EQ(ResolveIssueFile("\xC4RGER.TXT"), "\xC3\x84RGER.TXT");
    EXPECT_EQ(ReadFile(ResolveIssueFile("\xC4RGER.TXT")), "grr\r\n");
}

TEST_F(OpenSource, TheCopyIsUnpackedOnceAndReadOnly) {
    const std::string zip = issueZip("ONE.ZIP", "One");
    unpack::Opened first = unpack::OpenSource(zip);
    ASSERT_EQ(first.error, "");
    EXPECT_FALSE(first.cached);
    EXPECT_EQ(first.issues.at(0).title, "One");
    struct stat st;
    ASSERT_EQ(::stat((first.folder + "/GLIMMORA.CFG").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0222, 0u);
    ASSERT_EQ(::stat(first.folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0222, 0u);
    unpack::Opened second = unpack::OpenSource(zip);
    EXPECT_TRUE(second.cached);
    EXPECT_EQ(second.folder, first.folder);
    // Keyed by the bytes: a copy of the archive under another name is the same entry.
    fs::copy_file(zip, root_.file("COPY.ZIP"));
    EXPECT_EQ(unpack::OpenSource(root_.file("COPY.ZIP")).folder, first.folder);
}

TEST_F(OpenSource, TheCacheKeepsTheTwentyArchivesOpenedLast) {
    std::vector<std::string> zips;
    for (int i = 0; i < 22; ++i)
        zips.push_back(issueZip("I" + std::to_string(i) + ".ZIP", "Issue " + std::to_string(i)));
    for (int i = 0; i < 21; ++i) {
        ASSERT_EQ(unpack::OpenSource(zips[static_cast<std::size_t>(i)]).error, "");
        // File times are coarse on some file systems: each open a little later.
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
        if (i == 0) continue;
        // The first archive is used again and again, so it stays.
        ASSERT_TRUE(unpack::OpenSource(zips[0]).cached);
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
    EXPECT_EQ(entries().size(), 20u);
    EXPECT_TRUE(unpack::OpenSource(zips[0]).cached);
    EXPECT_FALSE(unpack::OpenSource(zips[1]).cached) << "the one used longest ago was removed";
    EXPECT_EQ(entries().size(), 20u);
}

TEST_F(OpenSource, ACancelledUnpackLeavesNothing) {
    const std::string zip = issueZip("ONE.ZIP", "One");
    unpack::Opened opened =
        unpack::OpenSource(zip, [](std::uint64_t, std::uint64_t) { return false; });
    EXPECT_NE(opened.error.find("was cancelled"), std::string::npos) << opened.error;
    EXPECT_TRUE(opened.folder.empty());
    EXPECT_TRUE(entries().empty());
    EXPECT_FALSE(unpack::OpenSource(zip).cached);
}

}  // namespace
