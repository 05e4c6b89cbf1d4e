// The resource-script parser: what a good script gives, and a clear message
// with the line for each kind of fault.
#include <gtest/gtest.h>

#include <ostream>

#include "ui/dialog_template.h"

namespace {

using ui::ControlKind;

// The script is a raw string, so its backslashes reach the parser untouched by the C++ compiler.
// It mixes the long CONTROL form with the short statements, and BEGIN and END with braces.
TEST(TemplateParser, ReadsTemplatesControlsStringsAndStyles) {
    const char* script = R"(// a comment line
first dialog 1, 2, 30, 40   // words are read regardless of case
STYLE WS_POPUP | ws_caption | 0x0100
CAPTION "\"Quoted\" and ""doubled"", \101\x42\\ \177"
FONT 8, "MS Sans Serif"
BEGIN
    CONTROL "&Go", -1, "button", BS_PUSHBUTTON | WS_CHILD | WS_TABSTOP, 5, 6, 7, 8
    /* a block
       comment */
    CONTROL "", 101, "EDIT", ES_MULTILINE | WS_BORDER, 0, 0, -1, 65
    PUSHBUTTON "Ok", 1, 2, 3, 4, 5
    LTEXT "Left", 2, 2, 3, 4, 5, WS_DISABLED
    ICON "ICON_2", -1, 9, 9
    GROUPBOX "Box", 3, 0, 0, 1, 1
    CONTROL "", 4, "STATIC", SS_GRAYFRAME, 0, 0, 1, 1
    LISTBOX 5, 0, 0, 1, 1
END
SECOND DIALOG 0, 0, 1, 1
{
}
)";
    std::vector<ui::DialogTemplate> out;
    std::string error;
    ASSERT_TRUE(ui::ParseTemplates(script, out, error)) << error;
    ASSERT_EQ(out.size(), 2u);
    const auto& d = out[0];
    EXPECT_EQ(d.name, "first");
    EXPECT_EQ(d.x, 1);
    EXPECT_EQ(d.cy, 40);
    // Names in either case and plain numbers can be joined in one STYLE line.
    EXPECT_EQ(d.style, ui::WS_POPUP | ui::WS_CAPTION | 0x0100);
    EXPECT_EQ(d.caption, "\"Quoted\" and \"doubled\", AB\\ \x7f");
    EXPECT_EQ(d.fontPoints, 8);
    EXPECT_EQ(d.fontName, "MS Sans Serif");
    ASSERT_EQ(d.controls.size(), 8u);

    const auto& go = d.controls[0];
    EXPECT_EQ(go.text, "&Go");
    EXPECT_EQ(go.id, -1);
    // The script says "button"; class names come out in capitals, which is what the other tests
    // compare with.
    EXPECT_EQ(go.className, "BUTTON");
    EXPECT_TRUE(go.tabStop());
    EXPECT_EQ(go.kind(), ControlKind::PushButton);
    EXPECT_EQ(go.x + go.y + go.cx + go.cy, 5 + 6 + 7 + 8);
    // A negative size is read as it stands and not refused.
    EXPECT_EQ(d.controls[1].cx, -1);
    EXPECT_EQ(d.controls[1].kind(), ControlKind::Edit);

    const auto& ok = d.controls[2];
    // The statement in the script gives no style at all: the short form itself adds child, visible
    // and tab stop.
    EXPECT_EQ(ok.style, ui::WS_CHILD | ui::WS_VISIBLE | ui::BS_PUSHBUTTON | ui::WS_TABSTOP);
    // A style after the position of a short statement is added to the defaults; the control is
    // still a static text.
    EXPECT_EQ(d.controls[3].style & ui::WS_DISABLED, ui::WS_DISABLED);
    EXPECT_EQ(d.controls[3].kind(), ControlKind::Static);
    EXPECT_EQ(d.controls[4].kind(), ControlKind::Icon);
    EXPECT_EQ(d.controls[4].text, "ICON_2");
    EXPECT_EQ(d.controls[5].kind(), ControlKind::GroupBox);
    // The class is STATIC, as for a label. The frame style is what makes it a Frame, so kind()
    // depends on the style as well as the class.
    EXPECT_EQ(d.controls[6].kind(), ControlKind::Frame);
    EXPECT_EQ(d.controls[7].kind(), ControlKind::ListBox);
    EXPECT_TRUE(out[1].controls.empty());
}

// A script with one fault in it and the message it must give.
struct FaultCase {
    const char* name;
    const char* script;
    const char* message;  // the whole message
};
void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

class TemplateFaults : public testing::TestWithParam<FaultCase> {};

// Also checks that a failed parse leaves the caller's list alone: it goes in with one marked entry
// and must come out with that entry and no other, even where the fault comes after a complete
// template.
TEST_P(TemplateFaults, AreReportedWithTheirLine) {
    const FaultCase& c = GetParam();
    std::vector<ui::DialogTemplate> out(1);
    out[0].name = "untouched";
    std::string error;
    EXPECT_FALSE(ui::ParseTemplates(c.script, out, error));
    EXPECT_EQ(error, c.message);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].name, "untouched");
}

#define HEAD "A DIALOG 0, 0, 10, 10\nBEGIN\n"
const FaultCase kFaults[] = {
    {"UnterminatedString", HEAD "CONTROL \"open, 1\nEND", "line 3: unterminated string"},
    {"UnknownEscape", HEAD "CONTROL \"a\\q\", 1, \"BUTTON\", 0, 0, 0, 1, 1\nEND",
     "line 3: unknown escape \\q"},
    {"HexEscapeWithoutDigits", HEAD "CONTROL \"\\xg\", 1, \"BUTTON\", 0, 0, 0, 1, 1\nEND",
     "line 3: \\x without hexadecimal digits"},
    {"UnknownStyle", HEAD "CONTROL \"\", 1, \"BUTTON\", WS_WOBBLY, 0, 0, 1, 1\nEND",
     "line 3: unknown style WS_WOBBLY"},
    {"MissingComma", HEAD "CONTROL \"\", 1 \"BUTTON\", 0, 0, 0, 1, 1\nEND",
     "line 3: expected ',', found a string"},
    {"MissingNumber", HEAD "CONTROL \"\", 1, \"BUTTON\", 0, 0, 0, 1\nEND",
     "line 4: expected ',', found 'END'"},
    {"UnknownClass", HEAD "CONTROL \"\", 1, \"COMBOBOX\", 0, 0, 0, 1, 1\nEND",
     "line 3: unknown control class \"COMBOBOX\""},
    {"UnknownStatement", HEAD "SLIDER 1, 0, 0, 1, 1\nEND",
     "line 3: unknown control statement SLIDER"},
    {"NumberOutOfRange", "A DIALOG 0, 0, 40000, 10\nBEGIN\nEND",
     "line 1: width 40000 is out of range"},
    {"BadNumber", "A DIALOG 0, 0, 12ab, 10\nBEGIN\nEND", "line 1: bad number '12ab'"},
    {"NoDialogKeyword", "A DIALOGUE 0, 0, 1, 1\nBEGIN\nEND",
     "line 1: expected DIALOG after A, found 'DIALOGUE'"},
    {"UnknownOption", "A DIALOG 0, 0, 1, 1\nMENU M\nBEGIN\nEND",
     "line 2: expected STYLE, CAPTION, FONT or BEGIN, found 'MENU'"},
    {"MissingEnd", HEAD "CONTROL \"\", 1, \"BUTTON\", 0, 0, 0, 1, 1\n",
     "line 4: END missing for template A"},
    {"SecondTemplateOfTheSameName", HEAD "END\na DIALOG 0, 0, 1, 1\nBEGIN\nEND",
     "line 4: a second template named a"},
    {"StrayCharacter", "A DIALOG 0, 0, 1, 1 ;\nBEGIN\nEND", "line 1: unexpected character ';'"},
    {"NotATemplateName", "\"A\" DIALOG 0, 0, 1, 1\nBEGIN\nEND",
     "line 1: expected a template name, found a string"},
};
#undef HEAD
INSTANTIATE_TEST_SUITE_P(Table, TemplateFaults, testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// Registers two templates whose names differ only in case. The lookup must give the newer one,
// while the older one must live on for those who still hold a pointer to it.
TEST(TemplateRegistry, FindsRegardlessOfCaseAndTheLatestWins) {
    std::vector<ui::DialogTemplate> first(1), second(1);
    first[0].name = "RegistryCase";
    first[0].cx = 1;
    second[0].name = "REGISTRYCASE";
    second[0].cx = 2;
    ui::RegisterTemplates(std::move(first));
    // Fetched before the second registration, so the check further down can show that the entry
    // was neither overwritten nor moved.
    const ui::DialogTemplate* older = ui::FindTemplate("registrycase");
    ASSERT_NE(older, nullptr);
    EXPECT_EQ(older->cx, 1);
    ui::RegisterTemplates(std::move(second));
    EXPECT_EQ(ui::FindTemplate("RegistryCase")->cx, 2);
    EXPECT_EQ(older->cx, 1);  // pointers handed out stay valid
    // The whole name has to match; a beginning of it is not enough.
    EXPECT_EQ(ui::FindTemplate("RegistryCas"), nullptr);
}

}  // namespace
