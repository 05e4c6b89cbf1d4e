// What assistive technology finds in the desktop driver's windows, read
// in-process through Qt's accessibility interfaces: each of the dialogs
// with its role, name and children in template order, the names and roles of
// the controls, the text box's lines, the list's items and selection, the
// focused state that follows the dialog manager, and the message boxes as alerts.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "desktop_fixture.h"
#include "ui/dialog_manager.h"

namespace {

using desktop::DialogScript;

// The switch has no default, so a compiler that checks enum switches can point out a kind without
// a case. Such a kind would get NoRole here and be compared with that.
QAccessible::Role RoleOf(ui::ControlKind kind) {
    switch (kind) {
        case ui::ControlKind::PushButton:
            return QAccessible::PushButton;
        case ui::ControlKind::GroupBox:
            return QAccessible::Grouping;
        case ui::ControlKind::Static:
            return QAccessible::StaticText;
        case ui::ControlKind::Icon:
            return QAccessible::Graphic;
        case ui::ControlKind::Frame:
            return QAccessible::Pane;
        case ui::ControlKind::Edit:
            return QAccessible::EditableText;
        case ui::ControlKind::ListBox:
            return QAccessible::List;
    }
    return QAccessible::NoRole;
}

// One dialog and what it should tell assistive technology. The names need not list each control:
// an id left out is still checked for its role and place, only not against a name from the table.
struct TreeCase {
    const char* tmpl;
    const char* caption;               // set at WM_INITDIALOG
    std::map<int, std::string> names;  // control id -> accessible name
};
// GoogleTest finds this overload by the argument's type and prints the template's name for a
// parameter instead of its raw bytes.
void PrintTo(const TreeCase& c, std::ostream* os) {
    *os << c.tmpl;
}

// Where a text box or list is expected under the dialog's caption, the two strings must be changed
// together: VIEWER's 101 and CATEGORY's 101 repeat the caption of their row.
const TreeCase kTrees[] = {
    {"MAIN",
     "Glimmora - Issue 12",
     {{201, "Solutions"},
      {212, "Index, back issues, trainers"},
      {102, "About..."},
      {101, " Choose a category "},
      {501, "Previous track"},
      {502, "Stop"},
      {503, "Play"},
      {504, "Next track"}}},
    {"ABOUT", "About", {{1, "Ok"}}},
    {"CATEGORY", "Solutions", {{1, "Ok"}, {2, "Cancel"}, {101, "Solutions"}}},
    {"INTRO", "Articles", {{1, "Ok"}, {2, "Cancel"}}},
    {"SPLITINTWO", "Select part...", {{101, "1st"}, {102, "2nd"}, {2, "Cancel"}}},
    {"VIEWER",
     "Orbital Courier level codes",
     {{2, "Go back..."}, {103, "Print"}, {101, "Orbital Courier level codes"}}},
    {"FIND",
     "Find in this issue",
     {{101, "Find in this issue"}, {1, "Find"}, {102, "Matches"}, {103, "Open"}, {2, "Cancel"}}},
    {"WELCOMEANDLAST",
     "Welcome to this issue...",
     {{2, "Ok"}, {103, "Print"}, {101, "Welcome to this issue..."}}},
};

class AccessibleTree : public ::testing::TestWithParam<TreeCase> {};

// Init fills the dialog before it is shown and check compares the accessible tree with the model's
// controls, child by child. Both lambdas capture by reference, which holds because RunDialog
// returns only after the dialog has ended.
TEST_P(AccessibleTree, DialogRoleNameAndChildrenInTemplateOrder) {
    const TreeCase& c = GetParam();
    DialogScript script;
    script.init = [&](HWND dialog) {
        SetWindowText(dialog, c.caption);
        // One init serves all templates, so both the presence and the kind of a control are tested
        // first: 101 is a list in CATEGORY but a text box in VIEWER, and a list message suits only
        // the former.
        if (dialog->control(101) && dialog->control(101)->kind == ui::ControlKind::ListBox)
            SendDlgItemMessage(dialog, 101, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Item"));
        if (dialog->control(201) && dialog->control(201)->kind == ui::ControlKind::Static)
            SetDlgItemText(dialog, 201, "First intro line");
    };
    script.check = [&](HWND dialog) {
        QAccessibleInterface* tree =
            QAccessible::queryAccessibleInterface(desktop::WindowOf(dialog));
        // A failed ASSERT leaves only this lambda, not the test body. The dialog still ends,
        // because the fixture's procedure calls EndDialog after check returns.
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(tree->role(), QAccessible::Dialog);
        EXPECT_EQ(tree->text(QAccessible::Name), QString::fromLatin1(c.caption));
        // Has to be an ASSERT: the loop below uses the child's number as an index into the model's
        // controls, so the counts must agree first.
        ASSERT_EQ(tree->childCount(), static_cast<int>(dialog->controls.size()));
        for (int i = 0; i < tree->childCount(); ++i) {
            const ui::Control& control = dialog->controls[static_cast<std::size_t>(i)];
            QAccessibleInterface* child = tree->child(i);
            ASSERT_NE(child, nullptr) << i;
            // The child must stand for the very widget the model's control holds, not just a
            // similar one. The lines after it check the way back, from child to index and to
            // parent.
            EXPECT_EQ(child->object(), control.native) << "child " << i << " is control " << i;
            EXPECT_EQ(tree->indexOfChild(child), i);
            EXPECT_EQ(child->parent()->object(), tree->object()) << i;
            EXPECT_EQ(child->role(), RoleOf(control.kind))
                << "control " << i << " id " << control.id;
            QString name = child->text(QAccessible::Name);
            // Only frames and empty texts (the intro's unused lines) have no name.
            if (control.kind != ui::ControlKind::Frame && !control.text.empty()) {
                EXPECT_FALSE(name.isEmpty()) << "control " << i << " id " << control.id;
            }
            if (control.kind == ui::ControlKind::Icon) {
                EXPECT_EQ(name, QString("Glimmora"));
            }
            if (control.kind == ui::ControlKind::Static && !control.text.empty()) {
                // toStdString gives UTF-8 while the model's text is compared as plain bytes, so
                // the two sides match directly for ASCII text.
                EXPECT_EQ(name.toStdString(), control.text) << control.id;
            }
            // Statics are left out here because they were compared with their own text above,
            // which init may have changed, as it does for a static with id 201.
            auto want = c.names.find(control.id);
            if (want != c.names.end() && control.kind != ui::ControlKind::Static) {
                EXPECT_EQ(name.toStdString(), want->second) << "control id " << control.id;
            }
        }
    };
    desktop::RunDialog(c.tmpl, nullptr, script);
}

// The template's name becomes the end of the test's name. GoogleTest allows only letters, digits
// and underscores there and no duplicates, so each template can have one row in kTrees.
INSTANTIATE_TEST_SUITE_P(EveryDialog, AccessibleTree, ::testing::ValuesIn(kTrees),
                         [](const auto& info) { return std::string(info.param.tmpl); });

// The id must exist in the dialog, since the control is used without a null check. The interface
// itself may be null, which the callers assert.
QAccessibleInterface* ControlInterface(HWND dialog, int id) {
    return QAccessible::queryAccessibleInterface(
        static_cast<QWidget*>(dialog->control(id)->native));
}

TEST(Accessibility, TheTextBoxReadsLineByLineAndTheListGivesItsItemsAndSelection) {
    DialogScript viewer;
    viewer.init = [](HWND dialog) { SetDlgItemText(dialog, 101, "First line\r\nSecond line\r\n"); };
    viewer.check = [](HWND dialog) {
        QAccessibleInterface* box = ControlInterface(dialog, 101);
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->state().readOnly);
        QAccessibleTextInterface* text = box->textInterface();
        ASSERT_NE(text, nullptr);
        int start = -1, end = -1;
        // The line is trimmed because its text may include the line break. The offsets in start
        // and end are required by the call but not checked.
        EXPECT_EQ(text->textAtOffset(0, QAccessible::LineBoundary, &start, &end).trimmed(),
                  QString("First line"));
        // The widget counts a line break as one character: "First line" takes 0 to 9, the break is
        // 10 and "Second line" starts at 11, so offset 12 lies inside the second line.
        EXPECT_EQ(text->textAtOffset(12, QAccessible::LineBoundary, &start, &end).trimmed(),
                  QString("Second line"));
    };
    desktop::RunDialog("VIEWER", nullptr, viewer);

    DialogScript category;
    category.init = [](HWND dialog) {
        for (const char* item : {"Alpha", "Beta", "Gamma"})
            SendDlgItemMessage(dialog, 101, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        // List positions count from 0, so 1 selects Beta, and row 2 below is Gamma.
        SendDlgItemMessage(dialog, 101, LB_SETCURSEL, 1, 0);
    };
    category.check = [](HWND dialog) {
        QAccessibleInterface* list = ControlInterface(dialog, 101);
        ASSERT_NE(list, nullptr);
        QAccessibleTableInterface* table = list->tableInterface();
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(table->rowCount(), 3);
        EXPECT_EQ(table->cellAt(2, 0)->text(QAccessible::Name), QString("Gamma"));
        auto selected = table->selectedCells();
        ASSERT_EQ(selected.size(), 1);
        EXPECT_EQ(selected[0]->text(QAccessible::Name), QString("Beta"));
    };
    desktop::RunDialog("CATEGORY", nullptr, category);
}

// The focused state that a screen reader reads is the dialog manager's focus.
// (The focus events themselves need a platform with an accessibility bridge:
// the AT-SPI test reads them.)
TEST(Accessibility, TheFocusedStateFollowsTheDialogManager) {
    DialogScript script;
    script.check = [](HWND dialog) {
        // Qt gives the keyboard focus only to a widget in the active window, so reading the state
        // earlier could find no control focused.
        ASSERT_TRUE(QTest::qWaitForWindowActive(desktop::WindowOf(dialog)));
        QAccessibleInterface* tree =
            QAccessible::queryAccessibleInterface(desktop::WindowOf(dialog));
        for (int id : {102, 2, 101}) {
            ui::SetFocusTo(dialog, id);
            // Lets pending events run before the states are read.
            QCoreApplication::processEvents();
            for (int i = 0; i < tree->childCount(); ++i) {
                const ui::Control& control = dialog->controls[static_cast<std::size_t>(i)];
                // Each child is compared, not just the target, so a control that kept the focused
                // state after the focus moved on fails too.
                EXPECT_EQ(tree->child(i)->state().focused, control.id == id)
                    << "focus on " << id << ", control " << control.id;
            }
        }
    };
    desktop::RunDialog("SPLITINTWO", nullptr, script);
}

// A Yes/No box is an alert with its text; Right and Left move between Yes and
// No, as Space and Enter press the focused one.
TEST(Accessibility, MessageBoxesAreAlertsAndTakeTheirKeys) {
    // The first case moves nothing and expects Yes, which fixes the starting button. The third
    // goes right and back again, so Space must press Yes: a Left that did nothing would answer No.
    struct Case {
        std::vector<Qt::Key> keys;
        int answer;
    } cases[] = {{{Qt::Key_Return}, IDYES},
                 {{Qt::Key_Right, Qt::Key_Return}, IDNO},
                 {{Qt::Key_Right, Qt::Key_Left, Qt::Key_Space}, IDYES},
                 {{Qt::Key_Right, Qt::Key_Space}, IDNO}};
    for (const Case& c : cases) {
        QString role, name, description;
        // Must be set up before MessageBox, which does not return until the box is answered. The
        // callback runs inside the box's own loop, so the locals it fills are still alive and can
        // be checked afterwards.
        desktop::WhenMessageBoxIsUp([&](QMessageBox* box) {
            QAccessibleInterface* alert = QAccessible::queryAccessibleInterface(box);
            EXPECT_EQ(alert->role(), QAccessible::AlertMessage);
            name = alert->text(QAccessible::Name);
            description = alert->text(QAccessible::Description);
            // The focus widget is asked for again with each key, because Right and Left move the
            // focus and the next key must go to the new button.
            for (Qt::Key key : c.keys) QTest::keyClick(QApplication::focusWidget(), key);
        });
        int answer =
            MessageBox(nullptr, "Output to printer?", "Glimmora", MB_YESNO | MB_ICONQUESTION);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(name, QString("Glimmora"));
        EXPECT_EQ(description, QString("Output to printer?"));
    }
}

}  // namespace
