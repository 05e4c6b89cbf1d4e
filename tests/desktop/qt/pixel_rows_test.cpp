// The controls on the screen, pixel row by pixel row, in the 3-D look: what
// the window system shows of a dialog (grabbed from the screen) is read back
// as a grid of window pixels, each of which must be a square of one colour
// as large as the screen's scale, and each row or column of a control in each
// state is matched against the runs of colours it must hold. The same table
// runs on Qt's offscreen platform and on an X server, at scale 1 and 2.
#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "core/ctl3d.h"
#include "desktop_fixture.h"
#include "screen_grid.h"
#include "ui/driver.h"
#include "ui/window.h"

namespace {

using desktop::DialogScript;

using screen::GrabGrid;
using screen::Grid;

// Where a widget lies in its window.
QRect InWindow(QWidget* widget) {
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

QWidget* Widget(HWND dialog, int id) {
    return static_cast<QWidget*>(dialog->control(id)->native);
}

// One line of a control: a row (y) or a column (x) counted from its top or
// left edge, or from its bottom or right edge when negative (-1 the last),
// and the runs of colours the whole line must match (an ECMAScript pattern).
// 'AnyRow' instead asks that some row matches, 'NoRow' that none does.
enum class Along { Row, Column, AnyRow, NoRow };
struct Line {
    Along along;
    int at;
    const char* runs;
};

struct PixelCase {
    const char* name;
    const char* dialog;
    // Puts the dialog in the state and gives the control's widget.
    std::function<QWidget*(HWND)> prepare;
    std::vector<Line> lines;
};

void PrintTo(const PixelCase& c, std::ostream* os) {
    *os << c.name;
}

// The push button bevel: outline without corners, white top and left, a
// shadow two pixels wide at the bottom and right.
const std::vector<Line> kRaisedButton = {
    {Along::Row, 0, "FK+F"},
    {Along::Row, 1, "KW+DK"},
    {Along::Row, 2, "KWF+DDK"},
    {Along::Row, -3, "KWD+K"},
    {Along::Row, -2, "KD+K"},
    {Along::Row, -1, "FK+F"},
    {Along::Column, 0, "FK+F"},
    {Along::Column, 1, "KW+DK"},
    {Along::Column, -2, "KD+K"},
    {Along::Column, -3, "KWD+K"},
    {Along::NoRow, 0, "KWF+(KF){3,}K?F+DDK"},
};

std::vector<Line> With(std::vector<Line> lines, std::initializer_list<Line> more) {
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
}

QWidget* FocusOnGoBack(HWND dialog) {
    SetDlgItemFocus(dialog, 2);
    return Widget(dialog, 103);
}

void SetEnabled(HWND dialog, int id, bool enabled) {
    ui::Control* c = dialog->control(id);
    c->enabled = enabled;
    ui::CurrentDriver().controlChanged(dialog, *c);
}

std::string LongText() {
    std::string text;
    for (int i = 0; i < 200; ++i) text += "A line of a long article\r\n";
    return text;
}

const PixelCase kCases[] = {
    {"PushButton", "VIEWER", FocusOnGoBack,
     // "&Print": the P underlined one pixel high, as wide as the letter
     With(kRaisedButton, {{Along::AnyRow, 0, "KWF+K{5,9}F+DDK"}})},
    {"DefaultButtonWithTheFocus",
     "VIEWER",
     [](HWND dialog) {
         SetDlgItemFocus(dialog, 2);
         return Widget(dialog, 2);
     },
     {{Along::Row, 0, "FK+F"},
      {Along::Row, 1, "K+"},
      {Along::Row, 2, "KKW+DKK"},
      {Along::Row, 3, "KKWF+DDKK"},
      {Along::Row, -4, "KKWD+KK"},
      {Along::Row, -3, "KKD+KK"},
      {Along::Row, -2, "K+"},
      {Along::Row, -1, "FK+F"},
      {Along::Column, 1, "K+"},
      {Along::Column, 2, "KKW+DKK"},
      // the dotted rectangle round the caption, not the whole face
      {Along::AnyRow, 0, "KKWF+(KF){3,}K?F+DDKK"}}},
    {"PressedButton",
     "VIEWER",
     [](HWND dialog) {
         QWidget* button = FocusOnGoBack(dialog);
         static_cast<QPushButton*>(button)->setDown(true);
         return button;
     },
     {{Along::Row, 0, "FK+F"},
      {Along::Row, 1, "KD+K"},
      {Along::Row, 2, "KDF+K"},
      {Along::Row, -2, "KDF+K"},
      {Along::Row, -1, "FK+F"},
      {Along::Column, 1, "KD+K"},
      {Along::Column, -2, "KDF+K"}}},
    {"DisabledButton", "VIEWER",
     [](HWND dialog) {
         QWidget* button = FocusOnGoBack(dialog);
         SetEnabled(dialog, 103, false);
         return button;
     },
     // a grey caption over a white one, and nothing black inside
     With(kRaisedButton, {{Along::AnyRow, 0, "KWF[FDW]*D[FDW]*DDK"},
                          {Along::AnyRow, 0, "KWF[FDW]*W[FDW]*DDK"},
                          {Along::NoRow, 0, "KW[FDW]*K[FDW]*DDK"}})},
    {"ScrollBarAtTheTop",
     "VIEWER",
     [](HWND dialog) {
         SetDlgItemText(dialog, 101, LongText().c_str());
         return static_cast<QPlainTextEdit*>(Widget(dialog, 101))->verticalScrollBar();
     },
     {// the up arrow's box and a square thumb right under it, then the plain track
      {Along::Column, 1, "KW{13}DKKW{13}DKF+KW{13}DK"},
      {Along::Row, 0, "K{16}"},
      {Along::Row, 16, "K{16}"},
      {Along::Row, 31, "K{16}"},
      {Along::Row, 32, "F{16}"},
      {Along::Row, -1, "K{16}"},
      // the arrows: solid, seven pixels at their base
      {Along::AnyRow, 0, "KWF+K{7}F+DDK"}}},
    {"ListWithASelection",
     "CATEGORY",
     [](HWND dialog) {
         for (const char* title : {"First", "Second"})
             SendDlgItemMessage(dialog, 101, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(title));
         SendDlgItemMessage(dialog, 101, LB_SETCURSEL, 0, 0);
         return Widget(dialog, 101);
     },
     {{Along::Row, 0, "D+W"},
      {Along::Row, 1, "DK+FW"},
      {Along::Row, 2, "DKN+FW"},
      {Along::Row, -2, "DF+W"},
      {Along::Row, -1, "W+"},
      {Along::Column, 0, "D+W"},
      {Along::Column, 1, "DK+FW"}}},
    {"EditBox",
     "VIEWER",
     [](HWND dialog) {
         SetDlgItemText(dialog, 101, "");
         return Widget(dialog, 101);
     },
     // the text box, its scroll bar inside the frame
     {{Along::Row, 0, "D+W"},
      {Along::Row, 1, "DK+FW"},
      {Along::Row, 2, "DKW+K{16}FW"},
      {Along::Row, -2, "DF+W"},
      {Along::Row, -1, "W+"},
      {Along::Column, 0, "D+W"},
      {Along::Column, 1, "DK+FW"},
      {Along::Column, 2, "DKW+FW"}}},
    {"BlackFrame",
     "MAIN",
     [](HWND dialog) {
         for (ui::Control& c : dialog->controls)
             if (c.kind == ui::ControlKind::Frame) return static_cast<QWidget*>(c.native);
         return static_cast<QWidget*>(nullptr);
     },
     {{Along::Row, 0, "D+W"},
      {Along::Row, 1, "DF+W"},
      {Along::Row, -1, "W+"},
      {Along::Column, 0, "D+W"},
      {Along::Column, -1, "W+"}}},
};

class PixelRows : public ::testing::TestWithParam<PixelCase> {
  protected:
    void SetUp() override {
        Ctl3dRegister(ProgramInstance());
        Ctl3dAutoSubclass(ProgramInstance());
    }
    void TearDown() override { Ctl3dUnregister(ProgramInstance()); }
};

TEST_P(PixelRows, MatchTheirRunsOfColour) {
    const PixelCase& c = GetParam();
    DialogScript script;
    script.check = [&](HWND dialog) {
        QWidget* widget = c.prepare(dialog);
        ASSERT_NE(widget, nullptr);
        QWidget* window = desktop::WindowOf(dialog);
        window->update();
        Grid grid = GrabGrid(window, c.name);
        EXPECT_EQ(grid.badSquares, 0)
            << "window pixels that are not whole squares at scale " << grid.scale;
        const QRect r = InWindow(widget);
        for (const Line& line : c.lines) {
            const std::regex runs(line.runs);
            if (line.along == Along::AnyRow || line.along == Along::NoRow) {
                int matched = -1;
                for (int y = 0; y < r.height() && matched < 0; ++y)
                    if (std::regex_match(grid.row(r, y), runs)) matched = y;
                if (line.along == Along::AnyRow)
                    EXPECT_GE(matched, 0) << "no row holds " << line.runs;
                else
                    EXPECT_LT(matched, 0) << "row " << matched << " holds " << line.runs << ": "
                                          << grid.row(r, matched);
                continue;
            }
            const bool row = line.along == Along::Row;
            const int at = line.at >= 0 ? line.at : (row ? r.height() : r.width()) + line.at;
            const std::string seen = row ? grid.row(r, at) : grid.column(r, at);
            EXPECT_TRUE(std::regex_match(seen, runs))
                << (row ? "row " : "column ") << line.at << " at scale " << grid.scale << ": "
                << seen << " is not " << line.runs;
        }
    };
    desktop::RunDialog(c.dialog, nullptr, script);
}

INSTANTIATE_TEST_SUITE_P(Controls, PixelRows, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
