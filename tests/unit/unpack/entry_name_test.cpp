// Entry names: what is refused, and the path that is kept.
#include "unpack/entry_name.h"

#include <gtest/gtest.h>

namespace {

// A case sets either path or refusal and leaves the other nullptr. path must not be compared when
// refusal is set, because comparing a std::string with a null char pointer is undefined.
struct NameCase {
    const char* name;
    const char* path;     // kept, when not refused
    const char* refusal;  // part of the reason, or nullptr
};

TEST(EntryName, KeepsRelativeNamesAndRefusesEscapes) {
    // "GLIM12/.." would end at the top folder itself, not above it, and is refused all the same;
    // "A..B.TXT" passes because its dots are not a whole path part.
    const NameCase cases[] = {
        {"GLIM12/INTRO.TXT", "GLIM12/INTRO.TXT", nullptr},
        {"GLIM12\\INTRO.TXT", "GLIM12/INTRO.TXT", nullptr},  // DOS separators
        {"./GLIM12//INTRO.TXT", "GLIM12/INTRO.TXT", nullptr},
        {"GLIM12/", "GLIM12", nullptr},
        {"./", "", nullptr},
        {"A..B.TXT", "A..B.TXT", nullptr},  // dots inside a name are no climb
        {"/etc/passwd", nullptr, "absolute"},
        {"\\WINDOWS\\WIN.INI", nullptr, "absolute"},
        {"C:\\AUTOEXEC.BAT", nullptr, "drive"},
        {"c:GAME.EXE", nullptr, "drive"},
        {"../OUT.TXT", nullptr, "leads out"},
        {"GLIM12/../../OUT.TXT", nullptr, "leads out"},
        {"GLIM12\\..\\..\\OUT.TXT", nullptr, "leads out"},
        {"GLIM12/..", nullptr, "leads out"},
        {"A\nB.TXT", nullptr, "control"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        unpack::EntryName checked = unpack::CheckEntryName(c.name);
        if (c.refusal) {
            // Matching a fragment leaves the wording of the reason free to change. The path must
            // be empty too, so that a caller has no refused name to use.
            EXPECT_NE(checked.refusal.find(c.refusal), std::string::npos) << checked.refusal;
            EXPECT_TRUE(checked.path.empty());
        } else {
            EXPECT_EQ(checked.refusal, "");
            EXPECT_EQ(checked.path, c.path);
        }
    }
}

TEST(EntryName, CaseKeyFoldsAsTheReadersLookup) {
    EXPECT_EQ(unpack::CaseKey("GLIM12/READ.ME"), unpack::CaseKey("glim12/read.me"));
    EXPECT_EQ(unpack::CaseKey("\xC3\x84RGER.TXT"), unpack::CaseKey("\xC3\xA4rger.txt"));  // Ä, ä
    EXPECT_NE(unpack::CaseKey("A.TXT"), unpack::CaseKey("B.TXT"));
    // Folding takes away case but not accents: the two-byte UTF-8 letter stays distinct from a
    // plain A.
    EXPECT_NE(unpack::CaseKey("\xC3\x84.TXT"), unpack::CaseKey("A.TXT"));
}

}  // namespace
