// Where no window manager frames the windows (an X server without one), each
// window of the program draws its own frame and caption bar around its client
// area, which keeps its size: the dialogs, the message boxes and the
// launcher's choosers. A press on the bar moves the window, and the model of
// the window follows; a click on the menu box opens the window menu, a
// double-click on it closes the window. All with real clicks on the X server.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/ctl3d.h"
#include "desktop_fixture.h"
#include "screen_grid.h"
#include "ui/driver.h"
#include "ui/qt/qt_folder_chooser.h"
#include "ui/qt/qt_own_caption.h"
#include "ui/window.h"

namespace {

using desktop::DialogScript;
using screen::At;
using screen::FakeWindowManager;
using screen::kCaptionLeft;
using screen::kCaptionTop;
using screen::OnScreen;
using screen::OnX;
using screen::VisibleMenu;
using screen::Xdotool;

// The menu box's middle, and the texts of a menu's items.
constexpr QPoint kMenuBox(12, 12);

QStringList ItemTexts(QMenu* menu) {
    QStringList texts;
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) texts << a->text();
    return texts;
}

// Clicks on the menu box of a window's caption and gives the window menu
// that opens (null when none does).
QMenu* ClickMenuBox(QWidget* window) {
    EXPECT_EQ(screen::ClickAt(OnScreen(window, kMenuBox), "click 1"), 0);
    QMenu* menu = nullptr;
    (void)QTest::qWaitFor([&] { return (menu = VisibleMenu()) != nullptr; }, 5000);
    return menu;
}

void ClickItem(QMenu* menu, QAction* item) {
    EXPECT_EQ(screen::ClickAt(OnScreen(menu, menu->actionGeometry(item).center()), "click 1"), 0);
}

TEST(OwnCaption, FramesTheClientAreaWithTheOldCaptionBar) {
    if (!OnX()) GTEST_SKIP() << "the offscreen platform draws no caption";
    DialogScript script;
    script.check = [](HWND dialog) {
        QWidget* window = desktop::WindowOf(dialog);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->isActiveWindow(); }, 5000));
        const int cw = dialog->client.right - dialog->client.left;
        const int ch = dialog->client.bottom - dialog->client.top;
        EXPECT_EQ(window->width(), cw + 2 * kCaptionLeft);
        EXPECT_EQ(window->height(), ch + kCaptionTop + kCaptionLeft);
        // the controls keep their places in the client area
        for (const ui::Control& c : dialog->controls) {
            if (auto* w = static_cast<QWidget*>(c.native)) {
                EXPECT_EQ(w->pos(), QPoint(c.rect.left + kCaptionLeft, c.rect.top + kCaptionTop))
                    << c.id;
            }
        }
        window->update();
        const screen::Grid grid = screen::GrabGrid(window, "OwnCaption");
        EXPECT_EQ(grid.badSquares, 0);
        screen::ExpectOwnCaption(window, grid);
    };
    desktop::RunDialog("MAIN", nullptr, script);
}

TEST(OwnCaption, AClickOnTheMenuBoxOpensTheWindowMenuAndItsFind) {
    if (!OnX()) GTEST_SKIP() << "the offscreen platform draws no caption";
    DialogScript script;
    script.init = [](HWND dialog) { AppendWindowMenu(dialog, 3856, "&Find..."); };
    script.check = [](HWND dialog) {
        QWidget* window = desktop::WindowOf(dialog);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        desktop::TakeInput();
        QMenu* menu = ClickMenuBox(window);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(ItemTexts(menu), (QStringList{"&Find...", "&Close\tAlt+F4"}));
        EXPECT_EQ(menu->pos(), window->mapToGlobal(QPoint(4, 22)));  // below the box
        ClickItem(menu, menu->actions().first());
        std::vector<ui::Input> inputs;
        (void)QTest::qWaitFor(
            [&] {
                for (const ui::Input& in : desktop::TakeInput()) inputs.push_back(in);
                return !inputs.empty();
            },
            5000);
        ASSERT_EQ(inputs.size(), 1u);
        EXPECT_EQ(inputs[0].kind, ui::Input::WindowMenu);
        EXPECT_EQ(inputs[0].id, 3856);
    };
    desktop::RunDialog("MAIN", nullptr, script);
}

TEST(OwnCaption, APressOnTheBarMovesTheWindowAndADoubleClickOnTheBoxClosesIt) {
    if (!OnX()) GTEST_SKIP() << "the offscreen platform draws no caption";
    DialogScript script;
    script.check = [](HWND dialog) {
        QWidget* window = desktop::WindowOf(dialog);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        desktop::TakeInput();
        const QPoint before = window->pos();
        const QPoint bar = OnScreen(window, QPoint(window->width() / 2, 8));
        const QPoint moved = bar + QPoint(30, 20) * window->devicePixelRatioF();
        Xdotool("mousemove --sync " + At(bar) + " mousedown 1 mousemove --sync " + At(moved) +
                " mouseup 1");
        (void)QTest::qWaitFor([&] { return window->pos() != before; }, 5000);
        EXPECT_EQ(window->pos() - before, QPoint(30, 20));
        Xdotool("mousemove --sync " + At(OnScreen(window, kMenuBox)) +
                " click --repeat 2 --delay 60 1");
        std::vector<ui::Input> inputs;
        (void)QTest::qWaitFor(
            [&] {
                for (const ui::Input& in : desktop::TakeInput()) inputs.push_back(in);
                return !inputs.empty() && VisibleMenu() == nullptr;
            },
            5000);
        ASSERT_EQ(inputs.size(), 1u);
        EXPECT_EQ(inputs[0].kind, ui::Input::Close);
        EXPECT_EQ(VisibleMenu(), nullptr);
        if (QMenu* menu = VisibleMenu()) menu->close();
    };
    desktop::RunDialog("MAIN", nullptr, script);
}

TEST(OwnCaption, NoneWhereAWindowManagerAnnouncesItself) {
    if (!OnX()) GTEST_SKIP() << "the offscreen platform draws no caption";
    FakeWindowManager manager;
    ASSERT_TRUE(manager.ok) << "xprop could not set the root window's property";
    DialogScript script;
    script.check = [](HWND dialog) {
        QWidget* window = desktop::WindowOf(dialog);
        EXPECT_EQ(window->width(), dialog->client.right - dialog->client.left);
        EXPECT_EQ(window->height(), dialog->client.bottom - dialog->client.top);
        const ui::Control& first = dialog->controls.front();
        EXPECT_EQ(static_cast<QWidget*>(first.native)->pos(),
                  QPoint(first.rect.left, first.rect.top));
    };
    desktop::RunDialog("MAIN", nullptr, script);
}

// A window moved on the screen, by its own caption or (where a window manager
// frames it) by another program, tells the model its new place: GetWindowRect
// gives it, and a dialog it owns opens at its place in the moved client area.
struct MoveCase {
    const char* name;
    bool windowManager;
    // Moves the window by 30, 20 window pixels.
    std::function<void(QWidget*)> move;
};

void PrintTo(const MoveCase& c, std::ostream* os) {
    *os << c.name;
}

const MoveCase kMoveCases[] = {
    {"ByItsCaption", false,
     [](QWidget* window) {
         const QPoint bar = OnScreen(window, QPoint(window->width() / 2, 8));
         const QPoint moved = bar + QPoint(30, 20) * window->devicePixelRatioF();
         Xdotool("mousemove --sync " + At(bar) + " mousedown 1 mousemove --sync " + At(moved) +
                 " mouseup 1");
     }},
    {"ByAnotherProgram", true,
     [](QWidget* window) {
         const QPoint to = (window->pos() + QPoint(30, 20)) * window->devicePixelRatioF();
         Xdotool("windowmove --sync " + std::to_string(window->winId()) + " " + At(to));
     }},
};

class Moved : public ::testing::TestWithParam<MoveCase> {};

TEST_P(Moved, TellsTheModelWhereItIs) {
    if (!OnX()) GTEST_SKIP() << "the offscreen platform has nobody who moves windows";
    const MoveCase& c = GetParam();
    std::optional<FakeWindowManager> manager;
    if (c.windowManager) {
        manager.emplace();
        ASSERT_TRUE(manager->ok) << "xprop could not set the root window's property";
    }
    const int frameLeft = c.windowManager ? 0 : kCaptionLeft;
    const int frameTop = c.windowManager ? 0 : kCaptionTop;
    DialogScript script;
    script.check = [&](HWND dialog) {
        QWidget* window = desktop::WindowOf(dialog);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        // Where a dialog of this one's comes up on the screen.
        auto childAt = [&] {
            QPoint at;
            DialogScript child;
            child.check = [&](HWND dialog) {
                QWidget* w = desktop::WindowOf(dialog);
                EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
                at = w->geometry().topLeft() + QPoint(frameLeft, frameTop);
                EXPECT_EQ(at, QPoint(dialog->client.left, dialog->client.top));
            };
            desktop::RunDialog("CATEGORY", dialog, child);
            return at;
        };
        const QPoint childBefore = childAt();
        RECT before;
        ASSERT_TRUE(GetWindowRect(dialog, &before));
        const QPoint placeBefore = window->pos();
        c.move(window);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->pos() != placeBefore; }, 5000));
        ASSERT_EQ(window->pos() - placeBefore, QPoint(30, 20));
        desktop::TakeInput();
        RECT after;
        ASSERT_TRUE(GetWindowRect(dialog, &after));
        EXPECT_EQ(QPoint(after.left - before.left, after.top - before.top), QPoint(30, 20));
        EXPECT_EQ(QPoint(after.right - before.right, after.bottom - before.bottom), QPoint(30, 20));
        EXPECT_EQ(QPoint(dialog->client.left, dialog->client.top),
                  window->geometry().topLeft() + QPoint(frameLeft, frameTop));
        EXPECT_EQ(childAt() - childBefore, QPoint(30, 20));
    };
    desktop::RunDialog("MAIN", nullptr, script);
}

INSTANTIATE_TEST_SUITE_P(Window, Moved, ::testing::ValuesIn(kMoveCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Message boxes, in the 3-D look as in the program.
class Box : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!OnX()) GTEST_SKIP() << "the offscreen platform draws no caption";
        Ctl3dRegister(ProgramInstance());
        Ctl3dAutoSubclass(ProgramInstance());
    }
    void TearDown() override {
        if (OnX()) Ctl3dUnregister(ProgramInstance());
    }

    // Shows a message box over a dialog, calls act once it is up (act ends
    // it) and gives the answer.
    static int Run(UINT style, const char* caption, std::function<void(QMessageBox*)> act) {
        int answer = 0;
        DialogScript script;
        script.check = [&](HWND dialog) {
            desktop::WhenMessageBoxIsUp([&](QMessageBox* box) {
                act(box);
                if (!box->isVisible()) return;
                ADD_FAILURE() << "the box is still up";
                box->buttons().first()->click();
            });
            answer = MessageBox(dialog, "The above file does not exist!", caption, style);
        };
        desktop::RunDialog("VIEWER", nullptr, script);
        return answer;
    }
};

TEST_F(Box, HasTheCaptionBarWithItsTitleAndKeepsItsClientArea) {
    const struct {
        UINT style;
        const char* caption;
        const char* name;
    } boxes[] = {{MB_OK | MB_ICONHAND, nullptr, "BoxStop"},
                 {MB_YESNO | MB_ICONQUESTION, "Output to printer?", "BoxQuestion"}};
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.name);
        // The box as a window manager would frame it: no caption of its own.
        QSize plainSize;
        QPoint plainText;
        {
            FakeWindowManager manager;
            ASSERT_TRUE(manager.ok) << "xprop could not set the root window's property";
            Run(b.style, b.caption, [&](QMessageBox* box) {
                plainSize = box->size();
                plainText = box->findChild<QLabel*>("qt_msgbox_label")->pos();
                box->buttons().first()->click();
            });
        }
        Run(b.style, b.caption, [&](QMessageBox* box) {
            EXPECT_EQ(box->size(), plainSize + QSize(2 * kCaptionLeft, kCaptionTop + kCaptionLeft));
            EXPECT_EQ(box->findChild<QLabel*>("qt_msgbox_label")->pos(),
                      plainText + QPoint(kCaptionLeft, kCaptionTop));
            ASSERT_TRUE(QTest::qWaitFor([&] { return box->isActiveWindow(); }, 5000));
            box->update();
            const screen::Grid grid = screen::GrabGrid(box, b.name);
            EXPECT_EQ(grid.badSquares, 0);
            screen::ExpectOwnCaption(box, grid);
            box->buttons().first()->click();
        });
    }
}

// A click on the box's menu box opens its window menu, which holds Close: it
// ends a box that has OK alone (with OK), and is greyed in a Yes/No box, which
// has no Cancel. A double-click on the menu box is the same Close.
TEST_F(Box, ItsMenuBoxClosesABoxWithOKAlone) {
    const struct {
        const char* name;
        UINT style;
        bool doubleClick;
        bool closes;
    } cases[] = {
        {"OkMenuClose", MB_OK | MB_ICONHAND, false, true},
        {"OkDoubleClick", MB_OK | MB_ICONHAND, true, true},
        {"YesNoMenuClose", MB_YESNO | MB_ICONQUESTION, false, false},
        {"YesNoDoubleClick", MB_YESNO | MB_ICONQUESTION, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int answer = Run(c.style, "Glimmora", [&](QMessageBox* box) {
            if (c.doubleClick) {
                screen::ClickAt(OnScreen(box, kMenuBox), "click --repeat 2 --delay 60 1");
            } else {
                QMenu* menu = ClickMenuBox(box);
                ASSERT_NE(menu, nullptr);
                EXPECT_EQ(ItemTexts(menu), QStringList{"&Close\tAlt+F4"});
                EXPECT_EQ(menu->pos(), box->mapToGlobal(QPoint(4, 22)));  // below the box
                QAction* close = menu->actions().last();
                EXPECT_EQ(close->isEnabled(), c.closes);
                ClickItem(menu, close);
            }
            const bool gone =
                QTest::qWaitFor([&] { return !box->isVisible(); }, c.closes ? 5000 : 500);
            EXPECT_EQ(gone, c.closes);
            if (QMenu* menu = VisibleMenu()) menu->close();
            if (!gone) {
                for (QAbstractButton* b : box->buttons())
                    if (b->text() == "&No") b->click();
            }
        });
        EXPECT_EQ(answer, c.closes ? IDOK : IDNO);
    }
}

// The launcher's choosers have the caption too; their window menu's Close
// cancels them.
TEST(OwnCaption, TheChoosersHaveItAndTheirCloseCancels) {
    if (!OnX()) GTEST_SKIP() << "the offscreen platform draws no caption";
    const struct {
        const char* name;
        std::function<std::optional<std::string>()> run;
    } choosers[] = {
        {"FolderChooser",
         [] { return ui::qt::RunFolderChooser(QDir::tempPath().toStdString(), {}, ""); }},
        {"IssueList",
         [] {
             return ui::qt::RunIssueList({"/a/TWO.ZIP:GLIM12", "/a/TWO.ZIP:GLIM13"},
                                         {"Issue 12", "Issue 13"}, "");
         }},
    };
    for (const auto& c : choosers) {
        SCOPED_TRACE(c.name);
        bool checked = false;
        auto check = [&](QDialog* dialog) {
            checked = true;
            EXPECT_EQ(dialog->windowTitle(), "Open an issue - Glimmora reader");
            // everything it shows lies in the client area inside the frame
            const QRect client(kCaptionLeft, kCaptionTop, dialog->width() - 2 * kCaptionLeft,
                               dialog->height() - kCaptionTop - kCaptionLeft);
            for (QWidget* w : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (!w->isVisible() || dynamic_cast<ui::qt::OwnCaption*>(w)) continue;
                EXPECT_TRUE(client.contains(w->geometry()))
                    << w->metaObject()->className() << " at " << w->x() << "," << w->y();
            }
            dialog->update();
            screen::ExpectOwnCaption(dialog, screen::GrabGrid(dialog, c.name));
            QMenu* menu = ClickMenuBox(dialog);
            ASSERT_NE(menu, nullptr);
            EXPECT_EQ(ItemTexts(menu), QStringList{"&Close\tAlt+F4"});
            ClickItem(menu, menu->actions().last());
            EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->isVisible(); }, 5000))
                << "Close did not end the chooser";
        };
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [&, poll] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible() || !dialog->isActiveWindow()) return;
            poll->stop();
            poll->deleteLater();
            check(dialog);
            if (dialog->isVisible()) dialog->reject();
        });
        poll->start(10);
        EXPECT_FALSE(c.run().has_value());
        EXPECT_TRUE(checked);
    }
}

}  // namespace
