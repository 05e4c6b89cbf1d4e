/*
 * Drives the reader through a find session with a table of steps, each with a name, the template
 * it expects, an optional condition to wait for and an action. Observe turns whatever text box,
 * line edit or list a window has into JSON, and walker::Run gets it together with the steps. The
 * article steps share First: one step stores it and the next three compare with it, so their order
 * matters.
 */
#include "find_walk.h"

#include <QApplication>
#include <QJsonArray>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <string>

#include "tests/desktop/walker/walker.h"

namespace findwalk {
namespace {

// Empty both without a text box and without a selection, which lets the article step wait on this
// alone.
QString Selected(QWidget* window) {
    auto* edit = window->findChild<QPlainTextEdit*>();
    return edit ? edit->textCursor().selectedText() : QString();
}

// The -1 for a window without a text box lies below every real position, so it can never pass a
// test for a start beyond First.
int SelStart(QWidget* window) {
    auto* edit = window->findChild<QPlainTextEdit*>();
    return edit ? edit->textCursor().selectionStart() : -1;
}

// A key to the widget that has the focus, as the keyboard sends it.
void Key(QWidget* window, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(walker::FocusIn(window), key, mods);
}

void Observe(QWidget* window, QJsonObject& o) {
    o["title"] = window->windowTitle();
    QWidget* focus = QApplication::focusWidget();
    // A focus in another window is noted as an empty string, not as that widget's class.
    o["focus"] = focus && focus->window() == window
                     ? QString::fromLatin1(focus->metaObject()->className())
                     : QString();
    if (auto* line = window->findChild<QLineEdit*>()) o["edit"] = line->text();
    if (auto* list = window->findChild<QListWidget*>()) {
        QJsonArray items;
        for (int i = 0; i < list->count(); ++i) items.append(list->item(i)->text());
        o["items"] = items;
        o["row"] = list->currentRow();
    }
    if (auto* edit = window->findChild<QPlainTextEdit*>()) {
        QTextCursor cursor = edit->textCursor();
        o["selected"] = cursor.selectedText();
        o["selStart"] = cursor.selectionStart();
        // The selection is in view: its cursor rectangle lies in the viewport.
        o["inView"] = edit->viewport()->rect().contains(edit->cursorRect(cursor).center());
    }
}

// Where the first match was selected in the article.
int First = -1;

}  // namespace

void RunWalk(const std::string& observations, const std::string& screenshots) {
    auto ok = [](QWidget* w) { walker::ClickButton(w, "&Ok"); };
    walker::Walk walk;
    walk.name = "find walk";
    walk.observe = &Observe;
    walk.waitForActive = true;
    walk.steps = {
        {"welcome", "WELCOMEANDLAST", nullptr, ok},
        {"main", "MAIN", nullptr, [](QWidget* w) { Key(w, Qt::Key_F, Qt::ControlModifier); }},
        {"find", "FIND", nullptr,
         [](QWidget* w) {
             QTest::keyClicks(walker::FocusIn(w), QStringLiteral("level"));
             Key(w, Qt::Key_Return);
         }},
        {"matches", "FIND",
         [](QWidget* w) {
             // The step before has the same template, so FIND alone does not show that the search
             // is done. The list must also have the focus, because the Down keys go to the focused
             // widget.
             auto* list = w->findChild<QListWidget*>();
             return list && list->count() > 1 && list->hasFocus();
         },
         [screenshots](QWidget* w) {
             if (!screenshots.empty())
                 w->grab().save(QString::fromStdString(screenshots + "/find.png"));
             // From row 0, two Downs select row 2, the third match.
             Key(w, Qt::Key_Down);
             Key(w, Qt::Key_Down);
             Key(w, Qt::Key_Return);
         }},
        {"article", "VIEWER", [](QWidget* w) { return !Selected(w).isEmpty(); },
         [](QWidget* w) {
             // Stored before F3 moves the selection. The next step waits for a start beyond it,
             // previous for the same start, and round for one beyond it again, because stepping
             // back from the first match wraps to the end.
             First = SelStart(w);
             Key(w, Qt::Key_F3);
         }},
        {"next", "VIEWER", [](QWidget* w) { return SelStart(w) > First; },
         [](QWidget* w) { Key(w, Qt::Key_F3, Qt::ShiftModifier); }},
        {"previous", "VIEWER", [](QWidget* w) { return SelStart(w) == First; },
         [](QWidget* w) { Key(w, Qt::Key_F3, Qt::ShiftModifier); }},
        {"round", "VIEWER", [](QWidget* w) { return SelStart(w) > First; },
         [](QWidget* w) { Key(w, Qt::Key_Escape); }},
        {"find-again", "FIND", nullptr, [](QWidget* w) { Key(w, Qt::Key_Escape); }},
        {"main-close", "MAIN", nullptr,
         [](QWidget* w) { QTest::keyClick(w, Qt::Key_F4, Qt::AltModifier); }},
        {"farewell", "WELCOMEANDLAST", nullptr, ok},
    };
    walker::Run(observations, std::move(walk));
}

}  // namespace findwalk
