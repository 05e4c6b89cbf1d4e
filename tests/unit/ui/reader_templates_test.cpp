// The reader's built-in templates and icons: they parse, and a few spot checks
// of each against the dialogs' layout.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>

#include "ui/dialog_template.h"
#include "ui/icons.h"
#include "viewer/resources/viewer_resources.h"

namespace {

// Looks a template up in the registry, filling the registry first. The static's initialiser runs
// once per process, so however many tests call this, the resources are registered a single time.
// An unknown name throws, which gtest reports as a failure of the calling test, so callers can use
// the reference without a null check.
const ui::DialogTemplate& Reader(const char* name) {
    static bool registered = [] {
        RegisterViewerResources();
        return true;
    }();
    (void)registered;
    const ui::DialogTemplate* t = ui::FindTemplate(name);
    if (!t) throw std::runtime_error(std::string("no template ") + name);
    return *t;
}

// One row of expected values for a whole template. The position and size are in dialog units, as
// the script gives them, not in pixels.
struct Shape {
    const char* name;
    int x, y, cx, cy;
    std::size_t controls;
    const char* caption;
    const char* font;
};
// gtest finds this overload by argument lookup when it prints a parameter; without it a failing
// case would be shown as raw bytes.
void PrintTo(const Shape& c, std::ostream* os) {
    *os << c.name;
}

// One row for each template in the script; the comparison with the parsed script below also uses
// the number of rows, so a template added there needs a row here. Captions and font names are
// compared exactly: the two spellings of the font differ in case on purpose of the match, and the
// inner quotes of "\"Category\"" are part of the caption.
const Shape kShapes[] = {
    {"MAIN", 18, 18, 228, 162, 24, "\"Glimmora - Issue XX\"", "MS Sans Serif"},
    {"ABOUT", 18, 18, 166, 144, 15, "About", "MS SANS SERIF"},
    {"CATEGORY", 18, 18, 180, 149, 3, "\"Category\"", "MS Sans Serif"},
    {"INTRO", 18, 18, 204, 118, 13, "\"Category\"", "MS Sans Serif"},
    {"SPLITINTWO", 31, 18, 143, 65, 5, "Select part...", "MS SANS SERIF"},
    {"VIEWER", 18, 18, 270, 160, 3, "\"Title\"", "MS Sans Serif"},
    {"WELCOMEANDLAST", 19, 17, 270, 167, 10, "\"Welcome to / goodbye from Glimmora, Issue XX\"",
     "MS SANS SERIF"},
    {"FIND", 18, 18, 260, 146, 6, "Find in this issue", "MS Sans Serif"},
};

class ReaderTemplate : public testing::TestWithParam<Shape> {};

TEST_P(ReaderTemplate, HasItsShapeAndTheCommonStyles) {
    const Shape& s = GetParam();
    const ui::DialogTemplate& t = Reader(s.name);
    EXPECT_EQ(t.name, s.name);
    // Comparing the four numbers as one vector makes a failure print the whole rectangle, not just
    // the first number that differs.
    EXPECT_EQ((std::vector<int>{t.x, t.y, t.cx, t.cy}), (std::vector<int>{s.x, s.y, s.cx, s.cy}));
    EXPECT_EQ(t.controls.size(), s.controls);
    EXPECT_EQ(t.caption, s.caption);
    EXPECT_EQ(t.fontName, s.font);
    EXPECT_EQ(t.fontPoints, 8);
    // Full equality, not a mask: a style bit too many fails as well as one missing.
    EXPECT_EQ(t.style,
              ui::WS_POPUP | ui::WS_CAPTION | ui::WS_SYSMENU | ui::DS_MODALFRAME | ui::DS_SETFONT);
    for (const auto& c : t.controls) {
        EXPECT_EQ(c.style & (ui::WS_CHILD | ui::WS_VISIBLE), ui::WS_CHILD | ui::WS_VISIBLE)
            << s.name << " control " << c.id << " " << c.text;
        // No default button, but FIND's "&Find" (see the spot checks).
        if (c.className == "BUTTON" && !(std::string(s.name) == "FIND" && c.id == 1)) {
            // The button type is a number in the low bits, not a set of flags, so it has to be
            // masked out and compared whole. In the Windows numbering a group box is 7 and a
            // default button is 1; testing for the bit alone would take each group box for a
            // default button.
            EXPECT_NE(c.style & ui::BS_TYPEMASK, ui::BS_DEFPUSHBUTTON)
                << s.name << " button " << c.id << " is a default button";
        }
    }
}

// The row's name becomes the end of the test's name, as in
// All/ReaderTemplate.HasItsShapeAndTheCommonStyles/MAIN. Names must therefore be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(All, ReaderTemplate, testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.name); });

// Expected values for a single control, found by its place in the template and not by its id,
// since many labels, icons and frames share the id -1.
struct Spot {
    const char* tmpl;
    std::size_t index;  // template order
    int id;
    const char* text;
    ui::ControlKind kind;
    int x, y, cx, cy;
    DWORD style;  // besides WS_CHILD and WS_VISIBLE
};

// The style sets that recur in the table. They leave out WS_CHILD and WS_VISIBLE because
// SpotChecks strips those two before it compares.
constexpr DWORD kButton = ui::BS_PUSHBUTTON | ui::WS_TABSTOP;
constexpr DWORD kCentred = ui::SS_CENTER | ui::WS_GROUP;
constexpr DWORD kTextBox = ui::ES_LEFT | ui::ES_MULTILINE | ui::ES_AUTOVSCROLL | ui::ES_READONLY |
                           ui::ES_WANTRETURN | ui::WS_BORDER | ui::WS_VSCROLL | ui::WS_TABSTOP;
using K = ui::ControlKind;

// Indices count from 0. Checking both ends of a run of controls also guards what lies between: in
// MAIN, index 2 has id 201 and index 13 has id 212, both 199 apart, so a control put in or taken
// out between them shifts the second and fails its row.
const Spot kSpots[] = {
    {"MAIN", 0, -1, "", K::Frame, 5, 129, 103, 28, ui::SS_BLACKFRAME},
    {"MAIN", 1, 101, " Choose a category ", K::GroupBox, 5, 3, 218, 121, ui::BS_GROUPBOX},
    {"MAIN", 2, 201, "Solutions", K::PushButton, 10, 19, 100, 14, kButton},
    {"MAIN", 13, 212, "Index, back issues, trainers", K::PushButton, 117, 104, 100, 14, kButton},
    {"MAIN", 14, 102, "About...", K::PushButton, 189, 136, 34, 14, kButton},
    {"MAIN", 17, -1, "ICON_4", K::Icon, 50, 133, 18, 20, ui::SS_ICON},
    {"MAIN", 20, 501, "\x7f<", K::PushButton, 114, 136, 13, 14, kButton},
    {"MAIN", 23, 504, ">\x7f", K::PushButton, 171, 136, 13, 14, kButton},
    {"ABOUT", 2, 1, "&Ok", K::PushButton, 66, 126, 34, 14, kButton},
    {"ABOUT", 12, -1, "WinMOD program.  The full German", K::Static, 15, 92, 136, 8, kCentred},
    {"CATEGORY", 2, 101, "", K::ListBox, 4, 5, 171, 117,
     ui::LBS_NOTIFY | ui::WS_BORDER | ui::WS_VSCROLL},
    {"INTRO", 2, -1, "", K::Frame, 4, 4, 196, 90, ui::SS_GRAYFRAME},
    {"INTRO", 12, 210, "", K::Static, 9, 84, 186, 8, kCentred},
    {"SPLITINTWO", 2, 2, "&Cancel", K::PushButton, 98, 45, 41, 14, kButton},
    {"SPLITINTWO", 3, -1, "This article is stored in two parts...", K::Static, 6, 11, 131, 8,
     kCentred},
    {"VIEWER", 0, 2, "&Go back...", K::PushButton, 80, 140, 50, 14, kButton},
    {"VIEWER", 2, 101, "", K::Edit, 3, 3, 264, 130, kTextBox},
    {"WELCOMEANDLAST", 2, 101, "", K::Edit, 3, 3, 264, 121, kTextBox},
    {"WELCOMEANDLAST", 8, -1, "ICON_6", K::Icon, 85, 137, 18, 20, ui::SS_ICON},
    {"WELCOMEANDLAST", 9, -1,
     "Some of the above information may not be relevant to the Windows version...", K::Static, 126,
     128, 140, 17, kCentred},
    // FIND: the label and the words, the default button, the matches (a tab
    // stop), Open, Cancel.
    {"FIND", 0, -1, "Find &what:", K::Static, 4, 8, 40, 8, ui::SS_LEFT},
    {"FIND", 1, 101, "", K::Edit, 46, 6, 156, 12, ui::ES_LEFT | ui::WS_BORDER | ui::WS_TABSTOP},
    {"FIND", 2, 1, "&Find", K::PushButton, 208, 5, 48, 14, ui::BS_DEFPUSHBUTTON | ui::WS_TABSTOP},
    {"FIND", 3, 102, "", K::ListBox, 4, 24, 252, 98,
     ui::LBS_NOTIFY | ui::WS_BORDER | ui::WS_VSCROLL | ui::WS_TABSTOP},
    {"FIND", 4, 103, "&Open", K::PushButton, 80, 127, 48, 14, kButton},
    {"FIND", 5, 2, "&Cancel", K::PushButton, 134, 127, 48, 14, kButton},
};

TEST(ReaderTemplates, SpotChecks) {
    for (const Spot& s : kSpots) {
        const auto& t = Reader(s.tmpl);
        // The index must be checked before it is used below. ASSERT leaves the whole test, so the
        // rows after a bad index are not looked at in that run.
        ASSERT_LT(s.index, t.controls.size()) << s.tmpl;
        const auto& c = t.controls[s.index];
        // Failures name the control by its place counted from 1, so index 0 of MAIN is reported as
        // "MAIN #1".
        SCOPED_TRACE(std::string(s.tmpl) + " #" + std::to_string(s.index + 1));
        EXPECT_EQ(c.id, s.id);
        EXPECT_EQ(c.text, s.text);
        EXPECT_EQ(c.kind(), s.kind);
        EXPECT_EQ((std::vector<int>{c.x, c.y, c.cx, c.cy}),
                  (std::vector<int>{s.x, s.y, s.cx, s.cy}));
        // With the two common bits cleared the rest must match exactly, so the table has to name
        // each remaining bit. That the two bits are set is checked for all controls in
        // HasItsShapeAndTheCommonStyles.
        EXPECT_EQ(c.style & ~(ui::WS_CHILD | ui::WS_VISIBLE), s.style);
    }
}

// The ten fields are 8 units apart, which is also the height the spot check gives for the last
// one, so they touch without overlapping. Id 201 stands at y 12 and id 210 at 12 + 8 * 9 = 84, the
// y in INTRO's row of kSpots.
TEST(ReaderTemplates, IntroLineFieldsStandOneUnderAnother) {
    const auto& t = Reader("INTRO");
    for (int id = 201; id <= 210; ++id) {
        // Three other controls come first in the template, so id 201 is at index 3 and id 210 at
        // index 12, the last of the 13 that kShapes expects.
        const auto& c = t.controls[static_cast<std::size_t>(id - 201 + 3)];
        EXPECT_EQ(c.id, id);
        EXPECT_EQ(c.y, 12 + 8 * (id - 201));
    }
}

// The templates are compiled into the program at build time; what it holds
// is exactly what the parser makes of the script.
TEST(ReaderTemplates, TheBuiltInTemplatesAreWhatTheScriptParsesTo) {
    // Binary mode hands the parser the file's bytes as they are. If the file cannot be opened the
    // script is empty and the test cannot get past the count of templates below.
    std::ifstream in(std::string(GLIMMORA_SOURCE_DIR) + "/viewer/resources/glimview.rc",
                     std::ios::binary);
    std::string script((std::istreambuf_iterator<char>(in)), {});
    std::vector<ui::DialogTemplate> parsed;
    std::string error;
    ASSERT_TRUE(ui::ParseTemplates(script, parsed, error)) << error;
    ASSERT_EQ(parsed.size(), std::size(kShapes));
    // Goes from the script to the program: each parsed template is looked up by name among the
    // built-in ones, and Reader throws if it is not there.
    for (const ui::DialogTemplate& p : parsed) {
        const ui::DialogTemplate& t = Reader(p.name.c_str());
        SCOPED_TRACE(p.name);
        EXPECT_EQ((std::vector<int>{t.x, t.y, t.cx, t.cy, t.fontPoints}),
                  (std::vector<int>{p.x, p.y, p.cx, p.cy, p.fontPoints}));
        EXPECT_EQ(t.style, p.style);
        EXPECT_EQ(t.caption, p.caption);
        EXPECT_EQ(t.fontName, p.fontName);
        // Has to stop the test on a mismatch, because the loop below uses one index for both
        // lists.
        ASSERT_EQ(t.controls.size(), p.controls.size());
        for (std::size_t i = 0; i < p.controls.size(); ++i) {
            const ui::ControlTemplate& a = t.controls[i];
            const ui::ControlTemplate& b = p.controls[i];
            EXPECT_EQ(a.text, b.text) << i;
            EXPECT_EQ(a.className, b.className) << i;
            // long long holds signed values, such as the id -1, as well as the unsigned style bits
            // without a narrowing conversion, which a braced list would reject.
            EXPECT_EQ((std::vector<long long>{a.id, a.style, a.x, a.y, a.cx, a.cy}),
                      (std::vector<long long>{b.id, b.style, b.x, b.y, b.cx, b.cy}))
                << i;
        }
    }
}

TEST(ReaderTemplates, EveryIconFileIsRegisteredUnderItsName) {
    // Called only for its side effect: the icons must be registered before FindIcon is asked, and
    // this test may be the first or the only one to run.
    Reader("MAIN");
    namespace fs = std::filesystem;
    fs::path dir = fs::path(GLIMMORA_SOURCE_DIR) / "viewer/resources/icons";
    int found = 0;
    // The files are numbered from 1, and this bound decides how many are looked at; an icon_7.ico
    // would need it raised.
    for (int n = 1; n <= 6; ++n) {
        fs::path file = dir / ("icon_" + std::to_string(n) + ".ico");
        // Absent files are passed over, so the test compares just the icons that are there. If
        // none is, it ends as skipped and not as passed.
        if (!fs::exists(file)) continue;
        ++found;
        std::ifstream in(file, std::ios::binary);
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
        auto icon = ui::FindIcon("icon_" + std::to_string(n));
        EXPECT_EQ(std::vector<unsigned char>(icon.begin(), icon.end()), bytes) << file;
    }
    if (found == 0) GTEST_SKIP() << "no icon files yet";
}

}  // namespace
