#include "reading_walk.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <span>
#include <string>

#include "tests/desktop/walker/walker.h"

namespace reading {
namespace {

enum class Action { Click, DoubleClickItem, AltF4, Keys };

using walker::kMessageBox;

struct Step {
    const char* name;
    const char* tmpl;  // the dialog that must be active, or kMessageBox
    const char* shot;  // screenshot name, or null
    Action action;
    const char* target;  // the button's text or the list item's; the keys, blank-separated
};

// Every action opens or ends a dialog, so a step acts only once the active
// dialog's window is no longer the one the step before acted on (walker.h).
constexpr Step kWalk[] = {
    {"welcome", "WELCOMEANDLAST", "welcome", Action::Click, "&Ok"},
    {"main-articles", "MAIN", nullptr, Action::Click, "Articles"},
    {"intro", "INTRO", "intro", Action::Click, "&Cancel"},
    {"main-solutions", "MAIN", nullptr, Action::Click, "Solutions"},
    {"category", "CATEGORY", "category", Action::DoubleClickItem, "Orbital Courier level codes"},
    {"viewer", "VIEWER", "viewer", Action::Click, "&Go back..."},
    {"category-again", "CATEGORY", nullptr, Action::Click, "&Cancel"},
    {"main-close", "MAIN", nullptr, Action::AltF4, nullptr},
    {"farewell", "WELCOMEANDLAST", nullptr, Action::Click, "&Ok"},
};

// The same reading with the keyboard alone: every category in turn, the
// list's last article printed (the question answered after a visit to No),
// the second part of a two-part article, an article found by its first
// letter, a picture, and the way out. One key is typed per tick of the walk,
// so that each reaches the window as the one before it left it.
constexpr Step kKeyboardWalk[] = {
    {"welcome", "WELCOMEANDLAST", nullptr, Action::Keys, "Return"},
    {"main-solutions", "MAIN", nullptr, Action::Keys, "Return"},
    {"category", "CATEGORY", nullptr, Action::Keys, "Down Down End Return"},
    {"viewer", "VIEWER", nullptr, Action::Keys, "Tab Space"},
    {"print-question", kMessageBox, nullptr, Action::Keys, "Right Left Return"},
    {"viewer-printed", "VIEWER", nullptr, Action::Keys, "Escape"},
    {"category-again", "CATEGORY", nullptr, Action::Keys, "Home Return"},
    {"split", "SPLITINTWO", nullptr, Action::Keys, "Right Return"},
    {"second-part", "VIEWER", nullptr, Action::Keys, "Escape"},
    {"category-left", "CATEGORY", nullptr, Action::Keys, "Escape"},
    {"main-articles", "MAIN", nullptr, Action::Keys, "Down Return"},
    {"intro", "INTRO", nullptr, Action::Keys, "Return"},
    {"articles", "CATEGORY", nullptr, Action::Keys, "Down Down w Return"},
    {"article-w", "VIEWER", nullptr, Action::Keys, "Escape"},
    {"articles-left", "CATEGORY", nullptr, Action::Keys, "Escape"},
    {"main-3", "MAIN", nullptr, Action::Keys, "Down Return"},
    {"ads", "VIEWER", nullptr, Action::Keys, "Return"},
    {"main-4", "MAIN", nullptr, Action::Keys, "Down Return"},
    {"list-4", "CATEGORY", nullptr, Action::Keys, "Return"},
    {"text-4", "VIEWER", nullptr, Action::Keys, "Escape"},
    {"left-4", "CATEGORY", nullptr, Action::Keys, "Escape"},
    {"main-5", "MAIN", nullptr, Action::Keys, "Down Return"},
    {"list-5", "CATEGORY", nullptr, Action::Keys, "Return"},
    {"text-5", "VIEWER", nullptr, Action::Keys, "Escape"},
    {"left-5", "CATEGORY", nullptr, Action::Keys, "Escape"},
    {"main-6", "MAIN", nullptr, Action::Keys, "Down Return"},
    {"intro-6", "INTRO", nullptr, Action::Keys, "Return"},
    {"list-6", "CATEGORY", nullptr, Action::Keys, "Return"},
    {"text-6", "VIEWER", nullptr, Action::Keys, "Escape"},
    {"left-6", "CATEGORY", nullptr, Action::Keys, "Escape"},
    {"main-7", "MAIN", nullptr, Action::Keys, "Down Return"},
    {"charts", "VIEWER", nullptr, Action::Keys, "Escape"},
    {"main-8", "MAIN", nullptr, Action::Keys, "Down Return"},
    {"list-8", "CATEGORY", nullptr, Action::Keys, "Return"},
    {"text-8", "VIEWER", nullptr, Action::Keys, "Escape"},
    {"left-8", "CATEGORY", nullptr, Action::Keys, "Escape"},
    {"main-9", "MAIN", nullptr, Action::Keys, "Down Return"},
    {"list-9", "CATEGORY", nullptr, Action::Keys, "Return"},
    {"text-9", "VIEWER", nullptr, Action::Keys, "Escape"},
    {"left-9", "CATEGORY", nullptr, Action::Keys, "Escape"},
    {"main-10", "MAIN", nullptr, Action::Keys, "Down Return"},
    {"list-10", "CATEGORY", nullptr, Action::Keys, "Return"},
    {"text-10", "VIEWER", nullptr, Action::Keys, "Escape"},
    {"left-10", "CATEGORY", nullptr, Action::Keys, "Escape"},
    {"main-11", "MAIN", nullptr, Action::Keys, "Down Return"},
    // the second picture goes to the paint program; the list stays until Escape
    {"pictures", "CATEGORY", nullptr, Action::Keys, "Down Down Down Return Escape"},
    {"main-12", "MAIN", nullptr, Action::Keys, "Down Return"},
    {"index", "VIEWER", nullptr, Action::Keys, "Escape"},
    {"main-close", "MAIN", nullptr, Action::Keys, "Alt+F4"},
    {"farewell", "WELCOMEANDLAST", nullptr, Action::Keys, "Return"},
};

QString WidgetText(const QWidget* w) {
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
    return QString::fromLatin1(w->metaObject()->className());
}

// Pixels darker than mid-grey in the widget's drawing: the text drawn in it.
int Ink(QWidget* w) {
    QImage image = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qGray(row[x]) < 128) ++ink;
    }
    return ink;
}

// What the window shows, as a user would read it off the widgets.
void Observe(QWidget* window, QJsonObject& o) {
    if (auto* box = qobject_cast<QMessageBox*>(window)) o["text"] = box->text();
    o["title"] = window->windowTitle();
    QWidget* focus = QApplication::focusWidget();
    o["focus"] = focus && focus->window() == window ? WidgetText(focus) : QString();
    QJsonArray buttons, labels;
    for (auto* b : window->findChildren<QPushButton*>()) buttons.append(b->text());
    for (auto* l : window->findChildren<QLabel*>())
        if (!l->text().isEmpty()) labels.append(l->text());
    o["buttons"] = buttons;
    o["labels"] = labels;
    if (auto* list = window->findChild<QListWidget*>()) {
        QJsonArray items;
        for (int i = 0; i < list->count(); ++i) items.append(list->item(i)->text());
        o["items"] = items;
        o["row"] = list->currentRow();
    }
    if (auto* edit = window->findChild<QPlainTextEdit*>()) {
        o["text"] = edit->toPlainText();
        o["ink"] = Ink(edit->viewport());
    }
}

// The keys of a Keys step are typed one a tick into the focused widget of
// its window.
Qt::Key KeyNamed(const QString& name) {
    static const std::pair<const char*, Qt::Key> keys[] = {
        {"Return", Qt::Key_Return}, {"Escape", Qt::Key_Escape}, {"Tab", Qt::Key_Tab},
        {"Space", Qt::Key_Space},   {"Up", Qt::Key_Up},         {"Down", Qt::Key_Down},
        {"Left", Qt::Key_Left},     {"Right", Qt::Key_Right},   {"Home", Qt::Key_Home},
        {"End", Qt::Key_End}};
    for (auto [n, k] : keys)
        if (name == QLatin1String(n)) return k;
    walker::Fail("no key named " + name.toStdString());
}

void TypeKey(QWidget* window, const QString& key) {
    QWidget* target = walker::FocusIn(window);
    if (key == QLatin1String("Alt+F4"))
        QTest::keyClick(target, Qt::Key_F4, Qt::AltModifier);
    else if (key.size() == 1)
        QTest::keyClick(target, key[0].toLatin1());
    else
        QTest::keyClick(target, KeyNamed(key));
}

void Act(const Step& step, QWidget* window) {
    switch (step.action) {
        case Action::Click:
            walker::ClickButton(window, step.target);
            return;
        case Action::DoubleClickItem: {
            auto* list = window->findChild<QListWidget*>();
            auto items = list ? list->findItems(QString::fromLatin1(step.target), Qt::MatchExactly)
                              : QList<QListWidgetItem*>();
            if (items.isEmpty()) walker::Fail(std::string("no list item \"") + step.target + "\"");
            QPoint centre = list->visualItemRect(items.first()).center();
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
            return;
        }
        case Action::AltF4:
            QTest::keyClick(window, Qt::Key_F4, Qt::AltModifier);
            return;
        case Action::Keys:
            for (const QString& key : QString::fromLatin1(step.target).split(' '))
                walker::Later([key](QWidget* w) { TypeKey(w, key); });
            return;
    }
}

}  // namespace

void RunWalk(const std::string& observations, const std::string& screenshots, bool keyboard) {
    walker::Walk walk;
    walk.name = "reading walk";
    walk.observe = &Observe;
    for (const Step& step :
         keyboard ? std::span<const Step>(kKeyboardWalk) : std::span<const Step>(kWalk))
        walk.steps.push_back(
            {step.name, step.tmpl, nullptr, [step, screenshots](QWidget* w) {
                 if (step.shot && !screenshots.empty())
                     w->grab().save(QString::fromStdString(screenshots + "/" + step.shot + ".png"));
                 Act(step, w);
             }});
    walker::Run(observations, std::move(walk));
}

}  // namespace reading
