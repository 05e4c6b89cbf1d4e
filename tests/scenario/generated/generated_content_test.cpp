// The sample issue and the reader's icons are what their generators make,
// byte for byte, and hold nothing else. The pictures and the icons are drawn
// with Python's imaging library; without it they are left out.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "tests/support/temp_issue.h"

namespace fs = std::filesystem;

namespace {

const std::string kSource = GLIMMORA_SOURCE_DIR;

bool HasImagingLibrary() {
    return std::system("/usr/bin/python3 -c 'import PIL' 2>/dev/null") == 0;
}

bool RunGenerator(const std::string& generator, const std::string& out) {
    std::string command = "'" + kSource + "/" + generator + "' '" + out + "' > /dev/null";
    return std::system(command.c_str()) == 0;
}

std::set<std::string> Names(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

// Every file the generators made is the committed one; every committed file
// that they make (all of them, but for those left out) was made.
void ExpectSameFiles(const std::string& made, const std::string& committed,
                     bool (*leftOut)(const std::string&)) {
    std::set<std::string> madeNames = Names(made);
    for (const std::string& name : Names(committed)) {
        if (leftOut(name)) continue;
        SCOPED_TRACE(name);
        ASSERT_TRUE(madeNames.count(name))
            << committed << "/" << name << " is made by no generator";
        EXPECT_TRUE(ReadFile(made + "/" + name) == ReadFile(committed + "/" + name))
            << committed << "/" << name << " differs from what its generator makes";
        madeNames.erase(name);
    }
    EXPECT_TRUE(madeNames.empty()) << "made but not committed: " << *madeNames.begin();
}

bool IsPicture(const std::string& name) {
    return name.ends_with(".PCX");
}
bool IsGenerator(const std::string& name) {
    return name == "make-icons";
}

TEST(GeneratedContent, TheSampleIssueIsWhatItsGeneratorsMake) {
    TempIssue out;
    ASSERT_TRUE(RunGenerator("examples/issue-src/make-sample-texts", out.path()));
    ASSERT_TRUE(RunGenerator("examples/issue-src/make-tracks", out.path()));
    bool pictures = HasImagingLibrary();
    if (pictures) {
        ASSERT_TRUE(RunGenerator("examples/issue-src/make-pictures", out.path()));
    }
    ExpectSameFiles(out.path(), kSource + "/examples/issue",
                    pictures ? +[](const std::string&) { return false; } : IsPicture);
}

TEST(GeneratedContent, TheIconsAreWhatTheirGeneratorMakes) {
    if (!HasImagingLibrary()) GTEST_SKIP() << "no python3-pil (scripts/bootstrap installs it)";
    TempIssue out;
    ASSERT_TRUE(RunGenerator("viewer/resources/icons/make-icons", out.path()));
    ExpectSameFiles(out.path(), kSource + "/viewer/resources/icons", IsGenerator);
}

}  // namespace
