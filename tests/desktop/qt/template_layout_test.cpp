// Each of the reader's seven dialogs opened in the desktop driver: the window
// and its controls at the pixel rectangles that the dialog units give with
// the 8-point dialog font (6 x 13 pixels to 4 x 8 units), and a screenshot of
// each in the build folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <ostream>
#include <string>
#include <vector>

#include "core/ctl3d.h"
#include "desktop_fixture.h"
#include "ui/dialog_template.h"
#include "viewer/text_dialog.h"

namespace {

using desktop::DialogScript;

struct Spot {
    int index;  // the control's place in the template
    QRect pixels;
};

struct Layout {
    const char* name;
    QSize client;
    std::vector<Spot> spots;
};

void PrintTo(const Layout& c, std::ostream* os) {
    *os << c.name;
}

// Icons stand at their own size (32 x 32) from the control's corner.
const Layout kLayouts[] = {
    {"MAIN",
     {342, 263},
     {{0, {8, 210, 155, 46}},      // the banner's frame, 5,129 103x28
      {2, {15, 31, 150, 23}},      // "Solutions", 10,19 100x14
      {13, {176, 169, 150, 23}},   // "Index, back issues, trainers", 117,104
      {15, {17, 216, 32, 32}},     // ICON_2 at 11,133
      {19, {129, 216, 32, 32}},    // ICON_6 at 86,133
      {20, {171, 221, 20, 23}}}},  // the previous-track button, 114,136 13x14
    {"ABOUT",
     {249, 234},
     {{0, {30, 73, 189, 13}},      // the ownership line, 20,45 126x8
      {2, {99, 205, 51, 23}},      // "&Ok", 66,126 34x14
      {3, {54, 15, 32, 32}},       // ICON_2 at 36,9
      {14, {23, 176, 204, 13}}}},  // "in WINMOD.WRI.", 15,108 136x8
    {"CATEGORY",
     {270, 242},
     {{0, {80, 205, 53, 23}},   // "&Ok", 53,126 35x14
      {2, {6, 8, 257, 190}}}},  // the list, 4,5 171x117
    {"INTRO",
     {306, 192},
     {{0, {98, 163, 53, 23}},      // "&Ok", 65,100 35x14
      {2, {6, 7, 294, 146}},       // the frame, 4,4 196x90
      {12, {14, 137, 279, 13}}}},  // line 210, 9,84 186x8
    {"SPLITINTWO",
     {215, 106},
     {{0, {6, 73, 62, 23}},      // "&1st", 4,45 41x14
      {2, {147, 73, 62, 23}},    // "&Cancel", 98,45
      {4, {27, 44, 156, 13}}}},  // "Which would you like to view?", 18,27 104x8
    {"VIEWER",
     {405, 260},
     {{0, {120, 228, 75, 23}},  // "&Go back...", 80,140 50x14
      {1, {207, 228, 77, 23}},  // "&Print", 138,140 51x14
      {2, {5, 5, 396, 211}}}},  // the text box, 3,3 264x130
    {"WELCOMEANDLAST",
     {405, 271},
     {{0, {210, 242, 75, 23}},     // "&Ok", 140,149 50x14
      {2, {5, 5, 396, 197}},       // the text box, 3,3 264x121
      {4, {17, 223, 32, 32}},      // ICON_2 at 11,137
      {8, {128, 223, 32, 32}},     // ICON_6 at 85,137
      {9, {189, 208, 210, 28}}}},  // the note beside the banner, 126,128 140x17
};

// What the dialogs show in the program: texts of the sample issue.
void FillLikeTheReader(HWND dialog, const std::string& name) {
    std::string issue = SAMPLE_ISSUE_DIR;
    if (name == "VIEWER" || name == "WELCOMEANDLAST") {
        ASSERT_EQ(chdir(issue.c_str()), 0);
        TextDialogFile = name == "VIEWER" ? "REVIEWS.TXT" : "INTRO.TXT";
        LoadArticleText(dialog);
    } else if (name == "CATEGORY") {
        for (const char* title : {"Sunken Citadel walkthrough", "Orbital Courier level codes",
                                  "Forest of Echoes, part one", "Caf\xE9 racer tips"})
            SendDlgItemMessage(dialog, 101, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(title));
        SendDlgItemMessage(dialog, 101, LB_SETCURSEL, 1, 0);
    } else if (name == "INTRO") {
        const char* lines[] = {"Adventure Hints",
                               "---------------",
                               "Stuck in a dungeon? Lost in a forest?",
                               "The hints here are written so that they",
                               "give away as little as possible: read one",
                               "line, try again, and only then read on.",
                               "",
                               "Ok shows the hints; Cancel goes back."};
        for (int i = 0; i < 8; ++i) SetDlgItemText(dialog, 201 + i, lines[i]);
    }
}

class TemplateLayout : public ::testing::TestWithParam<Layout> {
  protected:
    void SetUp() override {
        Ctl3dRegister(ProgramInstance());
        Ctl3dAutoSubclass(ProgramInstance());
    }
    void TearDown() override { Ctl3dUnregister(ProgramInstance()); }
};

TEST_P(TemplateLayout, ControlsStandAtTheirPixelsAndTheDialogIsPhotographed) {
    const Layout& layout = GetParam();
    const ui::DialogTemplate* tmpl = ui::FindTemplate(layout.name);
    ASSERT_NE(tmpl, nullptr);
    ui::Size units = ui::CurrentDriver().baseUnits(*tmpl);
    ASSERT_EQ(units.cx, 6) << "the dialog font is the 8-point MS Sans Serif of fonts-wine";
    ASSERT_EQ(units.cy, 13);

    DialogScript script;
    script.init = [&](HWND dialog) { FillLikeTheReader(dialog, layout.name); };
    script.check = [&](HWND dialog) {
        QWidget* window = desktop::WindowOf(dialog);
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(window->isWindow());
        EXPECT_EQ(window->size(), layout.client);
        for (const Spot& spot : layout.spots) {
            QWidget* widget = desktop::WidgetOf(dialog, spot.index);
            ASSERT_NE(widget, nullptr) << "control " << spot.index;
            EXPECT_EQ(widget->parentWidget(), window);
            EXPECT_EQ(widget->geometry(), spot.pixels) << layout.name << " control " << spot.index;
            EXPECT_TRUE(widget->isVisible());
        }
        QImage shot = desktop::Screenshot(dialog, layout.name);
        EXPECT_EQ(shot.size(), layout.client * window->devicePixelRatio());
    };
    desktop::RunDialog(layout.name, nullptr, script);
    EXPECT_TRUE(QFileInfo::exists(QString(SCREENSHOT_DIR "/") + layout.name + ".png"));
}

INSTANTIATE_TEST_SUITE_P(SevenDialogs, TemplateLayout, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

// The focus is on the first tab stop when the dialog opens, in Qt as in the
// model, and every control of the template has its widget.
TEST(TemplateLayout, FocusAndWidgetsFollowTheModel) {
    for (const Layout& layout : kLayouts) {
        DialogScript script;
        script.check = [&](HWND dialog) {
            for (const ui::Control& control : dialog->controls)
                EXPECT_NE(control.native, nullptr) << layout.name << " control " << control.id;
            const ui::Control* focused = dialog->control(dialog->focusId);
            EXPECT_NE(focused, nullptr) << layout.name;
            if (focused) {
                EXPECT_EQ(desktop::WindowOf(dialog)->focusWidget(), focused->native) << layout.name;
            }
        };
        desktop::RunDialog(layout.name, nullptr, script);
    }
}

}  // namespace
