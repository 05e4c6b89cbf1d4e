// The desktop driver's side of find: the edit box of FIND is a line edit
// whose typing reaches the model, Ctrl+F, F3 and Shift+F3 become keys for the
// dialog, Alt+Space opens the window menu with the dialog's own items, and a
// text box's selection goes both ways between the model and the widget.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <string>
#include <vector>

#include "desktop_fixture.h"
#include "ui/dialog_manager.h"

namespace {

using desktop::DialogScript;
using ui::Input;

QWidget* Control(HWND dialog, int id) {
    return static_cast<QWidget*>(dialog->control(id)->native);
}

TEST(FindInput, TypingInTheLineEditGivesTheModelEachNewText) {
    DialogScript script;
    script.check = [](HWND dialog) {
        auto* line = qobject_cast<QLineEdit*>(Control(dialog, 101));
        ASSERT_NE(line, nullptr) << "FIND's edit box is a line edit";
        desktop::TakeInput();
        line->setFocus();
        QTest::keyClicks(line, QString::fromUtf8("c\xC3\xA9"));
        std::vector<std::string> texts;
        for (const Input& in : desktop::TakeInput()) {
            if (in.kind != Input::EditText) continue;
            EXPECT_EQ(in.id, 101);
            texts.push_back(in.text);
        }
        EXPECT_EQ(texts, (std::vector<std::string>{"c", "c\xE9"}));
        // The model's own text reaches the widget.
        SetDlgItemText(dialog, 101, "caf\xE9");
        EXPECT_EQ(line->text(), QString::fromUtf8("caf\xC3\xA9"));
    };
    desktop::RunDialog("FIND", nullptr, script);
}

// The label's mnemonic (Alt+W of "Find &what:") takes the focus to the edit
// box that follows it, from wherever the focus is.
TEST(FindInput, TheLabelsMnemonicFocusesTheWords) {
    DialogScript script;
    script.check = [](HWND dialog) {
        ui::SetFocusTo(dialog, 102);
        desktop::TakeInput();
        QTest::keyClick(Control(dialog, 102), Qt::Key_W, Qt::AltModifier);
        std::vector<int> focus;
        for (const Input& in : desktop::TakeInput())
            if (in.kind == Input::Focus) focus.push_back(in.id);
        EXPECT_EQ(focus, std::vector<int>{101});
    };
    desktop::RunDialog("FIND", nullptr, script);
}

TEST(FindInput, CtrlFAndF3AreKeysForTheDialog) {
    DialogScript script;
    script.check = [](HWND dialog) {
        desktop::TakeInput();
        QWidget* box = Control(dialog, 101);
        QTest::keyClick(box, Qt::Key_F, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_F3);
        QTest::keyClick(box, Qt::Key_F3, Qt::ShiftModifier);
        std::vector<std::string> keys;
        for (const Input& in : desktop::TakeInput())
            if (in.kind == Input::Key)
                keys.push_back(std::to_string(in.key) + (in.ctrl ? " ctrl" : "") +
                               (in.shift ? " shift" : ""));
        EXPECT_EQ(keys, (std::vector<std::string>{"70 ctrl", "114", "114 shift"}));
    };
    desktop::RunDialog("VIEWER", nullptr, script);
}

TEST(FindInput, AltSpaceOpensTheWindowMenuWithTheDialogsItems) {
    DialogScript script;
    script.init = [](HWND dialog) { AppendWindowMenu(dialog, 77, "&Find..."); };
    script.check = [](HWND dialog) {
        desktop::TakeInput();
        QTest::keyClick(desktop::WindowOf(dialog), Qt::Key_Space, Qt::AltModifier);
        QMenu* menu = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<QMenu*>(w); m && m->isVisible()) menu = m;
        ASSERT_NE(menu, nullptr);
        QStringList texts;
        for (QAction* a : menu->actions())
            if (!a->isSeparator()) texts << a->text();
        EXPECT_EQ(texts, (QStringList{"&Find...", "&Close\tAlt+F4"}));
        menu->actions().first()->trigger();
        menu->close();
        auto inputs = desktop::TakeInput();
        ASSERT_EQ(inputs.size(), 1u);
        EXPECT_EQ(inputs[0].kind, Input::WindowMenu);
        EXPECT_EQ(inputs[0].id, 77);
    };
    desktop::RunDialog("MAIN", nullptr, script);
}

TEST(FindInput, ATextBoxSelectionGoesBothWaysInCharactersOfTheModel) {
    DialogScript script;
    script.init = [](HWND dialog) { SetDlgItemText(dialog, 101, "one\r\ntwo mole\r\nthree\r\n"); };
    script.check = [](HWND dialog) {
        auto* edit = static_cast<QPlainTextEdit*>(Control(dialog, 101));
        desktop::TakeInput();
        // The model's selection: "mole", after one CR LF pair.
        SendDlgItemMessage(dialog, 101, EM_SETSEL, 9, 13);
        EXPECT_EQ(edit->textCursor().selectedText(), QString("mole"));
        EXPECT_TRUE(desktop::TakeInput().empty()) << "the program's own selection is no input";
        // The user's selection: "three", after two line breaks.
        QTextCursor cursor = edit->textCursor();
        cursor.setPosition(13);
        cursor.setPosition(18, QTextCursor::KeepAnchor);
        edit->setTextCursor(cursor);
        auto inputs = desktop::TakeInput();
        ASSERT_FALSE(inputs.empty());
        EXPECT_EQ(inputs.back().kind, Input::TextSelect);
        EXPECT_EQ(inputs.back().index, 15);
        EXPECT_EQ(inputs.back().end, 20);
    };
    desktop::RunDialog("VIEWER", nullptr, script);
}

}  // namespace
