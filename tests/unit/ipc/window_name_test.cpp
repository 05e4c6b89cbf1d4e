/*
 * Checks the names of window entries: a class key, the order as 16 hexadecimal digits and the
 * process id, joined by hyphens. ClassKey escapes hyphens, so the separators stay unambiguous, and
 * ParseWindowName refuses whatever FormatWindowName would not write.
 */
#include "ipc/window_name.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowName, ClassesCompareWithoutCaseOfLatinLetters) {
    EXPECT_EQ(ipc::ClassKey("WINMOD"), "WINMOD");
    EXPECT_EQ(ipc::ClassKey("winMod"), "WINMOD");
    // Only a to z fold; other bytes are escaped so that names stay plain.
    EXPECT_EQ(ipc::ClassKey("\xe9t\xe9"), "%E9T%E9");
    EXPECT_EQ(ipc::ClassKey("a-b/c."), "A%2DB%2FC%2E");
    // If '%' were left as it is, both classes would give the key A%2DB and their windows would be
    // mixed up.
    EXPECT_NE(ipc::ClassKey("A-B"), ipc::ClassKey("A%2DB"));
}

TEST(WindowName, RoundTripsAndSortsOldestFirst) {
    ipc::WindowName n{"WINMOD", 0x1234, 987};
    std::string text = ipc::FormatWindowName(n);
    EXPECT_EQ(text, "WINMOD-0000000000001234-987");
    auto back = ipc::ParseWindowName(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->classKey, "WINMOD");
    EXPECT_EQ(back->order, 0x1234u);
    EXPECT_EQ(back->pid, 987);
    // The padding makes text order equal to age: ...00FF sorts before ...0100, while a bare FF
    // would sort after 100. The process id does not matter here, though 99999 is larger than 1.
    EXPECT_LT(ipc::FormatWindowName({"WINMOD", 0xFF, 99999}),
              ipc::FormatWindowName({"WINMOD", 0x100, 1}));
}

TEST(WindowName, OtherFilesAreNotWindows) {
    // Among these are orders of 15 and 17 digits, a process id of 0 and one too large for 32 bits,
    // and class keys with characters that ClassKey would have escaped.
    for (const char* name :
         {".", "..", "WINMOD", "WINMOD-", "WINMOD-0000000000001234", "WINMOD-0000000000001234-",
          "WINMOD-000000000000123-5", "WINMOD-00000000000012345-5", "WINMOD-000000000000123g-5",
          "WINMOD-0000000000001234-0", "WINMOD-0000000000001234-12a",
          "WINMOD-0000000000001234-99999999999", "-0000000000001234-5",
          "win mod-0000000000001234-5", "WIN-MOD-0000000000001234-5"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(ipc::ParseWindowName(name).has_value());
    }
}

}  // namespace
