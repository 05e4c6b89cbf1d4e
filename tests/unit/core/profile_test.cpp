// The profile: sections and keys without regard to case, and only the first
// MiB of a large file, cut back to its last whole line so that a value cut
// in two is never taken.
#include "core/profile.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "tests/support/temp_issue.h"

namespace {

struct ProfileCase {
    const char* name;
    std::string text;
    const char* expected;  // the [windows] device value, or nullptr for none
};

void PrintTo(const ProfileCase& c, std::ostream* os) {
    *os << c.name;
}

// Comment lines up to exactly bytes bytes (at least 2).
std::string Padding(std::size_t bytes) {
    std::string text;
    while (text.size() + 66 <= bytes) text += ";" + std::string(62, '-') + "\n";
    text += ";" + std::string(bytes - text.size() - 2, '-') + "\n";
    return text;
}

class ProfileLookup : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(ProfileLookup, FindsTheDeviceAsTheFileHoldsIt) {
    const ProfileCase& c = GetParam();
    TempIssue dir;
    dir.write("win.ini", c.text);
    setenv("GLIMMORA_PROFILE", dir.file("win.ini").c_str(), 1);
    auto value = profile::Lookup("windows", "device");
    unsetenv("GLIMMORA_PROFILE");
    if (c.expected) {
        ASSERT_TRUE(value);
        EXPECT_EQ(*value, c.expected);
    } else {
        EXPECT_FALSE(value) << *value;
    }
}

const std::string kDevice = "[windows]\ndevice=Out,PDF,PDF:/tmp/x.pdf\n";

INSTANTIATE_TEST_SUITE_P(
    Files, ProfileLookup,
    ::testing::Values(
        ProfileCase{"SectionAndKeyInAnyCase", " [Windows] \r\nDEVICE = A,B,C \r\n", "A,B,C"},
        ProfileCase{"KeyOfAnotherSection", "[devices]\ndevice=A,B,C\n", nullptr},
        ProfileCase{"WithinTheFirstMiB", Padding(profile::kMaxBytes - kDevice.size()) + kDevice,
                    "Out,PDF,PDF:/tmp/x.pdf"},
        // The limit falls inside the device line: the line is not taken.
        ProfileCase{"CutByTheLimit", Padding(profile::kMaxBytes - kDevice.size() + 8) + kDevice,
                    nullptr},
        ProfileCase{"BehindTheFirstMiB", Padding(profile::kMaxBytes) + kDevice, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
