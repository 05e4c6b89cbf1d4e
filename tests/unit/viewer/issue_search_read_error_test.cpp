// Find in the issue when reading an intro page fails midway (a disk read
// error after its first block): the page counts as holding no match, the
// search goes on with the other texts, and no I/O error is left pending for
// the reader's next I/O test. The failure is made by this program's own read,
// which fails for one file once armed.
#include <dlfcn.h>
#include <errno.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "viewer/issue/article_buffer.h"
#include "viewer/issue/catalogue.h"
#include "core/io_error.h"
#include "viewer/issue_search.h"
#include "viewer/issue/reader_blocks.h"
#include "tests/support/temp_issue.h"
#include "viewer/text_match.h"

namespace {

// The file whose reads fail, and how many of its reads still succeed.
ino_t FailingFile = 0;
int ReadsBeforeFailure = 0;

bool FailsNow(int fd) {
    struct stat st;
    if (FailingFile == 0 || ::fstat(fd, &st) != 0 || st.st_ino != FailingFile) return false;
    return ReadsBeforeFailure-- <= 0;
}

using ReadFn = ssize_t (*)(int, void*, size_t);

ReadFn RealRead() {
    static ReadFn real = reinterpret_cast<ReadFn>(::dlsym(RTLD_NEXT, "read"));
    return real;
}

}  // namespace

extern "C" ssize_t read(int fd, void* buf, size_t count) {
    if (FailsNow(fd)) {
        errno = EIO;
        return -1;
    }
    return RealRead()(fd, buf, count);
}

namespace {

class IntroPageReadError : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_.write("GLIMMORA.CFG",
                   "Read errors\r\n\r\n_01Tips\r\n$INTRO\r\nPAGE.TXT\r\n\r\n*\r\nPatrols\r\n"
                   "PATROL.TXT\r\nNUL\r\n\r\n$$END$$\r\n");
        // The words stand in the page's first block; its second block cannot be read.
        dir_.write("PAGE.TXT", "The mole patrol\r\n" + std::string(6000, 'x') + "\r\nend\r\n");
        dir_.write("PATROL.TXT", "A mole patrol report\r\n");
        for (const char* name : {"INTRO.TXT", "NEXT.TXT", "EXIT.TXT"}) dir_.write(name, "\r\n");
        cwd_ = std::make_unique<ScopedCwd>(dir_.path());
        ReadCatalogue();
        io::TakeResult();
        struct stat st;
        ASSERT_EQ(::stat(dir_.file("PAGE.TXT").c_str(), &st), 0);
        pageFile_ = st.st_ino;
    }
    void TearDown() override {
        FailingFile = 0;
        cwd_.reset();
    }

    static std::vector<std::string> Labels(const std::vector<FoundText>& found) {
        std::vector<std::string> labels;
        for (const FoundText& f : found) labels.push_back(f.text.label);
        return labels;
    }

    TempIssue dir_;
    std::unique_ptr<ScopedCwd> cwd_;
    ReaderBlocks blocks_;
    ino_t pageFile_ = 0;
};

TEST_F(IntroPageReadError, CountsAsNoMatchAndLeavesNoErrorPending) {
    const auto words = SplitWords("mole patrol");
    // Read whole, the page matches.
    EXPECT_EQ(Labels(SearchIssue(words)), (std::vector<std::string>{"Tips", "Tips: Patrols"}));

    FailingFile = pageFile_;
    ReadsBeforeFailure = 1;
    std::vector<FoundText> found = SearchIssue(words);
    EXPECT_LT(ReadsBeforeFailure, 0) << "the page was not read to its failing block";
    FailingFile = 0;
    EXPECT_EQ(Labels(found), (std::vector<std::string>{"Tips: Patrols"}));
    EXPECT_EQ(io::Pending(), 0);
}

}  // namespace
