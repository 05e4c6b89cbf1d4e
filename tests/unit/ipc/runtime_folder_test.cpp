/*
 * Checks that ipc::RuntimeFolder creates or accepts a folder "glimmora" only when it is a real
 * directory, owned by the caller and closed to others. The fixture points XDG_RUNTIME_DIR at a
 * temporary folder, and the tests then put something unsuitable at the expected path. A refusal
 * gives no value and a reason in the error text. The variable belongs to the whole process, so
 * SetUp sets it anew before each test.
 */
#include "ipc/runtime_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "tests/support/temp_issue.h"

namespace {

// The fixture has the same name as the function under test, so the tests must write
// ipc::RuntimeFolder in full.
class RuntimeFolder : public testing::Test {
  protected:
    void SetUp() override { ::setenv("XDG_RUNTIME_DIR", temp.path().c_str(), 1); }
    mode_t Mode(const std::string& path) {
        // lstat looks at the entry itself and not at a link's target. The mask drops the file type
        // and keeps the permission, set-id and sticky bits.
        struct stat st;
        EXPECT_EQ(::lstat(path.c_str(), &st), 0);
        return st.st_mode & 07777;
    }
    TempIssue temp;
};

TEST_F(RuntimeFolder, IsCreatedPrivate) {
    ::umask(0);
    std::string error;
    auto folder = ipc::RuntimeFolder(&error);
    ASSERT_TRUE(folder) << error;
    EXPECT_EQ(*folder, temp.path() + "/glimmora");
    // With the umask at 0 nothing is taken away from the mode asked for, so 0700 has to come from
    // the function itself.
    EXPECT_EQ(Mode(*folder), 0700u);
    ::umask(022);
}

TEST_F(RuntimeFolder, WithoutXdgRuntimeDirIsPerUserInTmp) {
    ::unsetenv("XDG_RUNTIME_DIR");
    auto folder = ipc::RuntimeFolder();
    ASSERT_TRUE(folder);
    EXPECT_EQ(*folder, "/tmp/glimmora-" + std::to_string(::geteuid()));
    ::setenv("XDG_RUNTIME_DIR", "relative/path", 1);
    // A relative path counts as no setting at all and leads to the same folder in /tmp.
    EXPECT_EQ(ipc::RuntimeFolder().value_or(""), *folder);
}

TEST_F(RuntimeFolder, RefusesAFolderOthersMayOpen) {
    std::string path = temp.path() + "/glimmora";
    ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
    for (mode_t mode : {0710, 0701, 0750, 0755, 0777}) {
        SCOPED_TRACE(mode);
        // chmod sets the mode exactly, whereas the mode given to mkdir is reduced by the umask. A
        // single execute bit for the group (0710) or for others (0701) is already enough for a
        // refusal.
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        std::string error;
        EXPECT_FALSE(ipc::RuntimeFolder(&error));
        EXPECT_NE(error.find("other users"), std::string::npos) << error;
    }
}

TEST_F(RuntimeFolder, RefusesASymbolicLinkEvenToAPrivateFolder) {
    std::string target = temp.path() + "/elsewhere";
    // The target would pass on its own, so the link is the only reason to refuse.
    ASSERT_EQ(::mkdir(target.c_str(), 0700), 0);
    ASSERT_EQ(::symlink(target.c_str(), (temp.path() + "/glimmora").c_str()), 0);
    std::string error;
    EXPECT_FALSE(ipc::RuntimeFolder(&error));
    EXPECT_NE(error.find("symbolic link"), std::string::npos) << error;
}

TEST_F(RuntimeFolder, RefusesAFile) {
    temp.write("glimmora", "not a folder");
    EXPECT_FALSE(ipc::RuntimeFolder());
}

TEST_F(RuntimeFolder, RefusesAFolderOfAnotherUser) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a folder to another user";
    std::string path = temp.path() + "/glimmora";
    ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
    // The mode stays 0700, which leaves the owner as the only thing wrong.
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    std::string error;
    EXPECT_FALSE(ipc::RuntimeFolder(&error));
    EXPECT_NE(error.find("another user"), std::string::npos) << error;
}

}  // namespace
