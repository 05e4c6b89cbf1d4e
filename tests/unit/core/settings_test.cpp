/*
 * Checks small text rules that work without files or shared state: versions and screen sizes, the
 * first command line parameter, conversion from code page 1252 to UTF-8, and the choice of the
 * state folder. The parsers report success by their return value and hand back the numbers through
 * reference parameters.
 */
#include "core/settings.h"

#include <gtest/gtest.h>

#include "core/command_line.h"
#include "core/cp1252.h"

TEST(Settings, VersionsAndScreens) {
    int major = 0, minor = 0;
    EXPECT_TRUE(settings::ParseVersion("3.10", major, minor));
    EXPECT_EQ(major * 100 + minor, 310);
    EXPECT_TRUE(settings::ParseVersion("3.00", major, minor));
    EXPECT_EQ(major * 100 + minor, 300);
    EXPECT_TRUE(settings::ParseVersion("3.95", major, minor));
    EXPECT_EQ(minor, 95);
    // The minor part needs exactly two digits, so 3.1 and 3.100 both fail; a major part of 256 is
    // too large, and a trailing space is not skipped.
    for (const char* bad : {"3.1", "3", "x.10", "3.100", "", "256.00", "3.10 "})
        EXPECT_FALSE(settings::ParseVersion(bad, major, minor)) << bad;

    settings::Screen s;
    EXPECT_TRUE(settings::ParseScreen("800x600", s));
    EXPECT_EQ(s.width, 800);
    EXPECT_EQ(s.height, 600);
    for (const char* bad : {"800", "0x600", "800x", "x600", "800x600x1"})
        EXPECT_FALSE(settings::ParseScreen(bad, s)) << bad;
}

TEST(CommandLine, FirstParameterRule) {
    EXPECT_EQ(FirstParameter("PRETEND31"), "PRETEND31");
    EXPECT_EQ(FirstParameter("  \t PRETEND31 more"), "PRETEND31");
    // The literal is split because "\x01b" would be read as the single character 0x1B. A control
    // character ends the parameter just as a space does.
    EXPECT_EQ(FirstParameter("a\x01"
                             "b"),
              "a");
    EXPECT_EQ(FirstParameter("\xe9t\xe9 x"), "\xe9t\xe9");
    EXPECT_EQ(FirstParameter(""), "");
    EXPECT_EQ(FirstParameter("   "), "");
}

TEST(Cp1252, ConvertsForDisplay) {
    EXPECT_EQ(cp1252::ToUtf8("caf\xe9"), "caf\xc3\xa9");
    EXPECT_EQ(cp1252::ToUtf8("\x80\x96\x93"), "\xe2\x82\xac\xe2\x80\x93\xe2\x80\x9c");
    // With the flag set, 0x7F comes out as a full block, U+2588; without it the byte passes
    // unchanged.
    EXPECT_EQ(cp1252::ToUtf8("\x7f<", true), "\xe2\x96\x88<");
    EXPECT_EQ(cp1252::ToUtf8("\x7f<", false), "\x7f<");
}

TEST(Settings, TheStateFolderIsTheFirstAbsoluteOfStateHomeAndHome) {
    using Opt = std::optional<std::string>;
    struct Case {
        Opt stateHome, home;
        std::string folder;
    } cases[] = {
        {"/state", "/home/reader", "/state/glimmora"},
        {"relative/state", "/home/reader", "/home/reader/.local/state/glimmora"},
        {std::nullopt, "/home/reader", "/home/reader/.local/state/glimmora"},
        {std::nullopt, "relative", ""},
        {std::nullopt, std::nullopt, ""},
    };
    // A relative path counts as unset: "relative/state" falls back to the home folder, and with no
    // absolute path left the result is empty.
    for (const Case& c : cases)
        EXPECT_EQ(settings::StateFolderOf(c.stateHome, c.home), c.folder)
            << c.stateHome.value_or("(unset)") << " " << c.home.value_or("(unset)");
}
