// How the desktop driver shows the model: the classic grey 3-D look when the
// 3-D controls are on, Windows-1252 texts, the text box, static texts and
// the message boxes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTimer>
#include <ostream>
#include <string>

#include "core/ctl3d.h"
#include "desktop_fixture.h"
#include "ui/qt/qt_classic_style.h"

namespace {

using desktop::DialogScript;

// The control must exist and have its widget already, so this is for use while the dialog is
// shown; callers cast the result to the widget class of that control.
QWidget* Control(HWND dialog, int id) {
    return static_cast<QWidget*>(dialog->control(id)->native);
}

const QColor kButtonFace(0xC0, 0xC0, 0xC0);

// The grey look runs first and the plain one second, so the second pass also shows that
// unregistering really brings the application's own style back.
TEST(Look, TheThreeDControlsGiveTheClassicGreyLook) {
    for (bool look3d : {true, false}) {
        // Registered before the dialog is made and unregistered after it has ended, so that one
        // look holds for the dialog's whole life.
        if (look3d) {
            Ctl3dRegister(ProgramInstance());
            Ctl3dAutoSubclass(ProgramInstance());
        }
        DialogScript script;
        script.check = [look3d](HWND dialog) {
            QWidget* window = desktop::WindowOf(dialog);
            QWidget* button = Control(dialog, 1);
            if (look3d) {
                EXPECT_EQ(window->palette().color(QPalette::Button), kButtonFace);
                EXPECT_EQ(window->palette().color(QPalette::Window), kButtonFace);
                EXPECT_NE(dynamic_cast<const ui::qt::ClassicStyle*>(button->style()), nullptr);
                EXPECT_EQ(button->palette().color(QPalette::Button), kButtonFace);
                QImage shot = desktop::Screenshot(dialog, "ABOUT-3d");
                // A point near the bottom left corner, 2 pixels in and in the last row but one,
                // where the dialog's bare background shows. It checks the colour as painted, not
                // just the palette.
                EXPECT_EQ(shot.pixelColor(2, shot.height() - 2), kButtonFace);
            } else {
                // The very same style object as the application's, which means that no style was
                // set on the button.
                EXPECT_EQ(button->style(), QApplication::style());
                EXPECT_EQ(window->palette(), QApplication::palette(window));
                desktop::Screenshot(dialog, "ABOUT-plain");
            }
        };
        desktop::RunDialog("ABOUT", nullptr, script);
        if (look3d) Ctl3dUnregister(ProgramInstance());
    }
}

// The old modal frame: no minimise or maximise box, a size of its own.
void ExpectModalFrame(const QWidget* window, const std::string& name) {
    // Shared by the dialogs and the message boxes. The name only labels failures, since one test
    // goes through several windows.
    EXPECT_EQ(window->windowType(), Qt::Dialog) << name;
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint) << name;
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint) << name;
    EXPECT_TRUE(flags & Qt::WindowTitleHint) << name;
    // Equal smallest and largest sizes are how Qt fixes a window's size; the user cannot drag its
    // edges.
    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << name;
    EXPECT_EQ(window->size(), window->maximumSize()) << name;
}

TEST(Look, DialogsHaveTheModalFrame) {
    for (const char* name :
         {"MAIN", "ABOUT", "CATEGORY", "INTRO", "SPLITINTWO", "VIEWER", "WELCOMEANDLAST", "FIND"}) {
        DialogScript script;
        script.check = [name](HWND dialog) { ExpectModalFrame(desktop::WindowOf(dialog), name); };
        desktop::RunDialog(name, nullptr, script);
    }
}

TEST(Look, TextsAreShownFromWindows1252) {
    DialogScript script;
    script.init = [](HWND dialog) {
        // In Windows-1252 the byte E9 is é and 80 is the euro sign; 7F is shown as a full block. A
        // hex escape in C++ swallows any hex digits after it, so each one here is followed by a
        // character that is not one, or by the end of the text.
        SetWindowText(dialog, "Caf\xE9 \x80 \x7F");
        for (const char* title : {"Na\xEFve \x93quotes\x94", "\x7F block"})
            SendDlgItemMessage(dialog, 101, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(title));
        // The ampersand must come through the conversion unchanged, as Qt reads the same mark for
        // a button's mnemonic.
        SetDlgItemText(dialog, 1, "&\xC4rger");
    };
    script.check = [](HWND dialog) {
        EXPECT_EQ(desktop::WindowOf(dialog)->windowTitle(), QString::fromUtf8("Café € █"));
        auto* list = static_cast<QListWidget*>(Control(dialog, 101));
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(list->item(0)->text(), QString::fromUtf8("Naïve “quotes”"));
        EXPECT_EQ(list->item(1)->text(), QString::fromUtf8("█ block"));
        EXPECT_EQ(static_cast<QPushButton*>(Control(dialog, 1))->text(),
                  QString::fromUtf8("&Ärger"));
    };
    desktop::RunDialog("CATEGORY", nullptr, script);
}

TEST(Look, TheMusicButtonsShowTheBlock) {
    DialogScript script;
    script.check = [](HWND dialog) {
        EXPECT_EQ(static_cast<QPushButton*>(Control(dialog, 501))->text(), QString::fromUtf8("█<"));
        EXPECT_EQ(static_cast<QPushButton*>(Control(dialog, 504))->text(), QString::fromUtf8(">█"));
        for (const ui::Control& c : dialog->controls) {
            // The other kinds are skipped because the cast below holds for push buttons only.
            if (c.kind != ui::ControlKind::PushButton) continue;
            auto* button = static_cast<QPushButton*>(c.native);
            // Only the focused push button has the default button's border:
            // black also along its top edge, where the bevel is light.
            EXPECT_EQ(button->isDefault(), c.id == dialog->focusId) << c.id;
            // With autoDefault on, Qt would choose the default button by itself as the focus
            // moves, instead of following the model's focusId.
            EXPECT_FALSE(button->autoDefault()) << c.id;
            QImage image = button->grab().toImage();
            // The middle of the topmost row of pixels, well away from the corners. A grey value
            // below 64 of 255 counts as black, so the check does not hang on one exact shade.
            QRgb top = image.pixel(image.width() / 2, 0);
            EXPECT_EQ(qGray(top) < 64, c.id == dialog->focusId) << c.id << " gray " << qGray(top);
        }
    };
    desktop::RunDialog("MAIN", nullptr, script);
}

// A text as the program sets it and as the box must show it. The text is handed over as a C
// string, so it cannot contain a zero byte.
struct EditCase {
    const char* name;
    std::string text;
    QString shown;
};

void PrintTo(const EditCase& c, std::ostream* os) {
    *os << c.name;
}

// Only the pair CR LF ends a line. A CR or LF on its own becomes a block, as other control codes
// do, while a tab is kept: "a\rb\nc" stays one line, shown as a█b█c.
const EditCase kEditCases[] = {
    {"CrLfEndsLines", "one\r\ntwo\r\n", "one\ntwo\n"},
    {"LoneCrAndLfAreBlocks", "a\rb\nc", QString::fromUtf8("a█b█c")},
    {"TabsStay", "a\tb", "a\tb"},
    {"ControlCodesAreBlocks", std::string("x\x01y\x1Fz"), QString::fromUtf8("x█y█z")},
    {"Empty", "", ""},
};

class EditBox : public ::testing::TestWithParam<EditCase> {};

TEST_P(EditBox, ShowsTheModelsText) {
    const EditCase& c = GetParam();
    DialogScript script;
    script.init = [&](HWND dialog) { SetDlgItemText(dialog, 101, c.text.c_str()); };
    script.check = [&](HWND dialog) {
        auto* edit = static_cast<QPlainTextEdit*>(Control(dialog, 101));
        EXPECT_EQ(edit->toPlainText(), c.shown);
        EXPECT_TRUE(edit->isReadOnly());
    };
    desktop::RunDialog("VIEWER", nullptr, script);
}

INSTANTIATE_TEST_SUITE_P(Texts, EditBox, ::testing::ValuesIn(kEditCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Builds a text of exactly 40000 characters: lines are added until that length is reached, then
// the text is cut to 39998 and closed with CR LF. The last line may therefore be cut off anywhere.
TEST(Look, ALongTextWrapsAndScrollsFromTheTop) {
    std::string text;
    for (int line = 0; text.size() < 40000; ++line)
        text += "Line " + std::to_string(line) +
                " of a long article, long enough to be wrapped inside the box.\r\n";
    text.resize(40000 - 2);
    text += "\r\n";
    qsizetype lines = 0;
    // Counts the CR LF pairs; the search goes on two characters later, behind the pair just found.
    for (std::size_t at = text.find("\r\n"); at != std::string::npos;
         at = text.find("\r\n", at + 2))
        ++lines;
    DialogScript script;
    script.init = [&](HWND dialog) {
        // The limit is lower than the text's 40000 characters on purpose: it must not shorten a
        // text that the program sets itself.
        SendDlgItemMessage(dialog, 101, EM_LIMITTEXT, 32767, 0);
        SetDlgItemText(dialog, 101, text.c_str());
    };
    script.check = [&](HWND dialog) {
        auto* edit = static_cast<QPlainTextEdit*>(Control(dialog, 101));
        // Lets Qt finish laying out the text, so that the scroll bars have their final state when
        // they are checked.
        QApplication::processEvents();
        // every CR LF became one line break, nothing else was lost
        EXPECT_EQ(edit->toPlainText().size(), 40000 - lines);
        // The closing line break leaves an empty block at the end: "a\r\nb\r\n" has 2 breaks and 3
        // blocks.
        EXPECT_EQ(edit->blockCount(), lines + 1);
        EXPECT_EQ(edit->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        EXPECT_FALSE(edit->horizontalScrollBar()->isVisible());
        EXPECT_TRUE(edit->verticalScrollBar()->isVisible());
        EXPECT_GT(edit->verticalScrollBar()->maximum(), 0);
        EXPECT_EQ(edit->verticalScrollBar()->value(), 0);
        // The point lies just inside the top left corner, so the block found there is the first
        // one visible.
        EXPECT_TRUE(edit->cursorForPosition(QPoint(2, 2)).block().text().startsWith("Line 0 "));
    };
    desktop::RunDialog("VIEWER", nullptr, script);
}

TEST(Look, StaticTextsDrawTheirMnemonicsAndPlainAmpersands) {
    DialogScript script;
    script.init = [](HWND dialog) {
        // A doubled ampersand stands for one plain character, and a single one marks the next
        // letter as the mnemonic.
        SetDlgItemText(dialog, 201, "Fish && Chips");
        SetDlgItemText(dialog, 202, "&Hints");
        SetDlgItemText(dialog, 203, "<b>not markup</b>");
    };
    script.check = [](HWND dialog) {
        auto* fish = static_cast<QLabel*>(Control(dialog, 201));
        auto* hints = static_cast<QLabel*>(Control(dialog, 202));
        auto* plain = static_cast<QLabel*>(Control(dialog, 203));
        // The label may hold markup, in which an ampersand is written as an entity, so the text is
        // turned back into plain characters before it is compared.
        EXPECT_EQ(QTextDocumentFragment::fromHtml(fish->text()).toPlainText(), "Fish & Chips");
        EXPECT_TRUE(hints->text().contains("<u>H</u>"));
        // Without an explicit plain format, Qt would guess from the tags that the text is HTML and
        // show it in bold with the tags gone.
        EXPECT_EQ(plain->textFormat(), Qt::PlainText);
        EXPECT_EQ(plain->text(), "<b>not markup</b>");
        EXPECT_TRUE(plain->alignment() & Qt::AlignHCenter);
    };
    desktop::RunDialog("INTRO", nullptr, script);
}

TEST(Look, TheScreenAndTheFrameOfTheOffscreenPlatform) {
    ui::Size screen = ui::CurrentDriver().screenSize();
    QSize size = QGuiApplication::primaryScreen()->geometry().size();
    EXPECT_EQ(screen.cx, size.width());
    EXPECT_EQ(screen.cy, size.height());
    RECT frame = ui::CurrentDriver().frameMargins(*ui::FindTemplate("MAIN"));
    // The offscreen platform puts no frame around its windows, so the margins add up to 0.
    EXPECT_EQ(frame.left + frame.top + frame.right + frame.bottom, 0);
}

// A message box over a dialog: its buttons, icon and caption, and the answer.
struct BoxCase {
    const char* name;
    UINT style;
    const char* caption;
    QString title;
    QMessageBox::Icon icon;
    QStringList buttons;
    QString press;  // the button to press; empty: Enter
    int answer;
};

void PrintTo(const BoxCase& c, std::ostream* os) {
    *os << c.name;
}

// A null caption gives the title "Error". Where press is empty, Enter has to choose the default
// button, which is OK in the first case and Yes in the second.
const BoxCase kBoxCases[] = {
    {"StopBoxWithoutCaption",
     MB_OK | MB_ICONHAND,
     nullptr,
     "Error",
     QMessageBox::Critical,
     {"OK"},
     "",
     IDOK},
    {"QuestionYes",
     MB_YESNO | MB_ICONQUESTION,
     "Print",
     "Print",
     QMessageBox::Question,
     {"&Yes", "&No"},
     "",
     IDYES},
    {"QuestionNo",
     MB_YESNO | MB_ICONQUESTION,
     "Print",
     "Print",
     QMessageBox::Question,
     {"&Yes", "&No"},
     "&No",
     IDNO},
};

// With the 3-D look on, as in the program.
class Box : public ::testing::TestWithParam<BoxCase> {
  protected:
    void SetUp() override {
        Ctl3dRegister(ProgramInstance());
        Ctl3dAutoSubclass(ProgramInstance());
    }
    // Runs even when an assertion ended the test early, so the 3-D look does not carry over into
    // the tests that follow.
    void TearDown() override { Ctl3dUnregister(ProgramInstance()); }
};

TEST_P(Box, AsksOverItsOwner) {
    const BoxCase& c = GetParam();
    int answer = 0;
    DialogScript script;
    script.check = [&](HWND dialog) {
        // Arranged before MessageBox is called, since that call returns only when the box has been
        // answered, and the answer is given in here.
        desktop::WhenMessageBoxIsUp([&, dialog](QMessageBox* box) {
            EXPECT_EQ(box->parentWidget(), desktop::WindowOf(dialog));
            EXPECT_EQ(box->palette().color(QPalette::Button), kButtonFace);
            ExpectModalFrame(box, c.name);
            box->grab().save(QString(SCREENSHOT_DIR "/messagebox-") + c.name + ".png");
            EXPECT_EQ(box->windowTitle(), c.title);
            EXPECT_EQ(box->text(), QString::fromUtf8("Text \xE2\x82\xAC"));
            EXPECT_EQ(box->icon(), c.icon);
            QStringList buttons;
            for (QAbstractButton* b : box->buttons()) buttons << b->text();
            // Both lists are sorted, so the check does not depend on the order in which the
            // platform lays out the buttons.
            buttons.sort();
            QStringList want = c.buttons;
            want.sort();
            EXPECT_EQ(buttons, want);
            // MB_YESNO is a single bit and MB_OK is 0, so this tells the two kinds of box in the
            // table apart. The box must survive both attempts, as the steps below still need it.
            if (c.style & MB_YESNO) {
                QTest::keyClick(box, Qt::Key_Escape);  // no Cancel: nothing happens
                box->close();
                EXPECT_TRUE(box->isVisible());
            }
            // Alt+Space opens the window menu, and presses no button; its
            // Close is greyed where the box has no Cancel.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space, Qt::AltModifier);
            EXPECT_TRUE(box->isVisible());
            EXPECT_EQ(box->clickedButton(), nullptr);
            if (auto* menu = box->findChild<QMenu*>(); menu && menu->isVisible()) {
                // Qt shows what follows the tab as the shortcut, in a column of its own.
                EXPECT_EQ(menu->actions().last()->text(), "&Close\tAlt+F4");
                EXPECT_EQ(menu->actions().last()->isEnabled(), !(c.style & MB_YESNO));
                // The menu is put away before the box is answered below.
                menu->close();
            } else {
                ADD_FAILURE() << "Alt+Space opened no window menu";
            }
            if (c.press.isEmpty()) {
                // Sent to the box itself and not to a button, so it is the default button that
                // answers.
                QTest::keyClick(box, Qt::Key_Return);
            } else {
                for (QAbstractButton* b : box->buttons())
                    if (b->text() == c.press) b->click();
            }
        });
        // The byte 80 must arrive as the euro sign, which is E2 82 AC in the UTF-8 text checked
        // above. The answer started as 0, which is none of the expected ids, so a box that never
        // ran would fail the test.
        answer = MessageBox(dialog, "Text \x80", c.caption, c.style);
    };
    desktop::RunDialog("VIEWER", nullptr, script);
    EXPECT_EQ(answer, c.answer);
}

INSTANTIATE_TEST_SUITE_P(MessageBoxes, Box, ::testing::ValuesIn(kBoxCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
