// The site's folder: a new one is made, a folder that holds anything is
// refused unless forced, and files only ever land inside it under the
// exporter's names, also where a link of that name is in the way.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "export/export_output.h"
#include "tests/support/temp_issue.h"

namespace fs = std::filesystem;

namespace {

TEST(OutputFolder, MakesANewFolderAndRefusesAFullOneUnlessForced) {
    TempIssue root;
    std::string error;
    site::OutputFolder fresh;
    // Neither "new" nor "site" exists yet, so Open has to make the parent folder as well.
    ASSERT_TRUE(fresh.Open(root.file("new/site"), false, error)) << error;
    EXPECT_TRUE(fs::is_directory(root.file("new/site")));
    ASSERT_TRUE(fresh.Write("index.html", "<p>", error)) << error;

    // A second object on the same folder, which now holds index.html: refused without force,
    // accepted with it.
    site::OutputFolder again;
    EXPECT_FALSE(again.Open(root.file("new/site"), false, error));
    EXPECT_NE(error.find("not empty"), std::string::npos) << error;
    EXPECT_TRUE(again.Open(root.file("new/site"), true, error)) << error;

    root.write("plain-file", "x");
    site::OutputFolder onFile;
    // Force lets a full folder be used, but it does not replace a plain file that stands where the
    // folder should be.
    EXPECT_FALSE(onFile.Open(root.file("plain-file"), true, error));
    EXPECT_EQ(ReadFile(root.file("plain-file")), "x");
}

TEST(OutputFolder, ReplacesALinkInsteadOfWritingThroughIt) {
    TempIssue root;
    root.write("outside.txt", "keep me");
    fs::create_directories(root.file("site"));
    fs::create_symlink(root.file("outside.txt"), root.file("site/index.html"));
    site::OutputFolder out;
    std::string error;
    // Force is needed because the link already makes the folder count as not empty.
    ASSERT_TRUE(out.Open(root.file("site"), true, error)) << error;
    ASSERT_TRUE(out.Write("index.html", "page", error)) << error;
    EXPECT_EQ(ReadFile(root.file("outside.txt")), "keep me");
    // is_symlink looks at the name itself, not at its target, so this shows that the link was
    // replaced by a file.
    EXPECT_FALSE(fs::is_symlink(root.file("site/index.html")));
    EXPECT_EQ(ReadFile(root.file("site/index.html")), "page");
}

TEST(OutputFolder, WritesOnlyPlainNamesAndLeavesNoTemporaryFiles) {
    TempIssue root;
    site::OutputFolder out;
    std::string error;
    ASSERT_TRUE(out.Open(root.file("site"), false, error)) << error;
    for (const char* bad : {"../escape.html", "sub/page.html", "", ".."}) {
        EXPECT_FALSE(out.Write(bad, "x", error)) << bad;
    }
    root.write("track.mod", "module bytes");
    int fd = ::open(root.file("track.mod").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(out.Copy(fd, "track-1.mod", error)) << error;
    ::close(fd);
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(root.file("site")))
        names.push_back(e.path().filename().string());
    // The folder's exact contents show both that the refused names left nothing behind and that no
    // temporary file remains after the copy.
    EXPECT_EQ(names, std::vector<std::string>{"track-1.mod"});
    EXPECT_EQ(ReadFile(root.file("site/track-1.mod")), "module bytes");
    // From inside "site", "../escape.html" would have landed here in the root.
    EXPECT_FALSE(fs::exists(root.file("escape.html")));
}

// Every file of the site can be read by the web server, whatever the umask of
// the export, and none can be written by others.
TEST(OutputFolder, FilesAreMadeReadableByAllWhateverTheUmask) {
    // The umask takes bits away from the mode given at creation: 0644 under 077 becomes 0600, and
    // under 0777 nothing is left, for a new folder too. Mask 0 covers the other side, where a file
    // made with 0666 would stay writable by all.
    for (mode_t mask : {mode_t(0), mode_t(022), mode_t(077), mode_t(0777)}) {
        SCOPED_TRACE(mask);
        TempIssue root;
        // The umask belongs to the whole process. The temporary folder is made before it changes,
        // and the results are kept in variables so that it is restored before an ASSERT can leave
        // the test.
        const mode_t old = ::umask(mask);
        site::OutputFolder out;
        std::string error;
        bool opened = out.Open(root.file("site"), false, error);
        bool wrote = opened && out.Write("index.html", "page", error);
        // Begin hands out a stream and Finish puts the file under its final name, so this path is
        // checked beside the one through Write.
        std::FILE* stream = opened ? out.Begin(error) : nullptr;
        bool finished = stream && out.Finish(stream, "icon.png", true, error);
        ::umask(old);
        ASSERT_TRUE(wrote && finished) << error;
        for (const char* name : {"site/index.html", "site/icon.png"}) {
            struct stat st;
            ASSERT_EQ(::stat(root.file(name).c_str(), &st), 0) << name;
            // The mask 07777 drops the file type bits but keeps the set-id and sticky bits, which
            // must be clear as well.
            EXPECT_EQ(st.st_mode & 07777, 0644u) << name;
        }
    }
}

}  // namespace
