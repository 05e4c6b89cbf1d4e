#include "reading_walk.h"

#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <optional>
#include <span>
#include <string>

#include "core/transcript.h"
#include "ui/dialog_manager.h"
#include "ui/qt/qt_driver.h"
#include "viewer/resources/viewer_resources.h"
#include "viewer/startup.h"

namespace reading {
namespace {

using Clock = std::chrono::steady_clock;

// How long a step may take to come (its dialog to be shown), and how long
// the reader may take to end after the last step.
constexpr auto kStepTimeout = std::chrono::seconds(20);
constexpr auto kActivationGrace = std::chrono::seconds(1);
constexpr int kTickMs = 10;
constexpr int kWalkFailed = 3;

enum class Action { Click, DoubleClickItem, AltF4, Keys };

// The active window of a step that is a message box rather than a dialog.
constexpr const char* kMessageBox = "MESSAGEBOX";

struct Step {
    const char* name;
    const char* tmpl;  // the dialog that must be active, or kMessageBox
    const char* shot;  // screenshot name, or null
    Action action;
    const char* target;  // the button's text or the list item's; the keys, blank-separated
};

// Every action opens or ends a dialog, so a step acts only once the active
// dialog's window is no longer the one the step before acted on (that window
// is gone, or another lies over it). The window is followed with a QPointer:
// a new dialog may well get the address of one that has just ended.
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
QJsonObject Observe(const Step& step, HWND dialog, QWidget* window) {
    QJsonObject o;
    o["step"] = step.name;
    o["template"] = step.tmpl == std::string(kMessageBox)
                        ? QString::fromLatin1(kMessageBox)
                        : QString::fromStdString(dialog->tmpl->name);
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
    return o;
}

class Walker : public QObject {
  public:
    Walker(std::FILE* out, std::string shots, std::span<const Step> walk)
        : out_(out), shots_(std::move(shots)), walk_(walk) {
        timer_.setInterval(kTickMs);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
        timer_.start();
    }

  private:
    void write(const QJsonObject& o) {
        QByteArray line = QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
        std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), out_);
        std::fflush(out_);
    }

    [[noreturn]] void fail(const char* step, const std::string& what) {
        HWND active = ui::ActiveDialog();
        std::string now = active && active->tmpl ? active->tmpl->name : std::string("none");
        QWidget* qtActive = QApplication::activeWindow();
        now += "; Qt's active window: ";
        now += qtActive ? "\"" + qtActive->windowTitle().toStdString() + "\"" : std::string("none");
        QJsonObject o;
        o["step"] = step;
        o["error"] = QString::fromStdString(what + " (the active dialog is " + now + ")");
        write(o);
        std::fprintf(stderr, "reading walk: %s: %s (the active dialog is %s)\n", step, what.c_str(),
                     now.c_str());
        _exit(kWalkFailed);
    }

    void tick() {
        if (busy_) return;
        busy_ = true;
        if (next_ < walk_.size())
            tryStep(walk_[next_]);
        else if (Clock::now() > since_ + kStepTimeout)
            fail("end", "the reader did not end after the last step");
        busy_ = false;
    }

    void tryStep(const Step& step) {
        if (!pendingKeys_.empty()) {
            typeNextKey(step);
            return;
        }
        HWND dialog = ui::ActiveDialog();
        auto* window = dialog ? static_cast<QWidget*>(dialog->native) : nullptr;
        bool box = step.tmpl == std::string(kMessageBox);
        if (box) window = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        bool changed = lastWindow_.isNull() || lastWindow_.data() != window;
        bool ready = changed && dialog && dialog->shown && !dialog->ended && dialog->tmpl &&
                     (box || dialog->tmpl->name == step.tmpl) && window && window->isVisible() &&
                     QApplication::activeModalWidget() == window;
        if (!ready) {
            readySince_.reset();
            if (Clock::now() > since_ + kStepTimeout)
                fail(step.name, std::string("no ") + step.tmpl + " dialog came to act on");
            return;
        }
        // A window is activated shortly after it is shown; one that stays
        // inactive is noted as such ("active" false) and acted on all the same.
        if (!readySince_) readySince_ = Clock::now();
        if (!window->isActiveWindow() && Clock::now() < *readySince_ + kActivationGrace) return;
        readySince_.reset();
        QJsonObject seen = Observe(step, dialog, window);
        seen["active"] = window->isActiveWindow();
        write(seen);
        if (step.shot && !shots_.empty())
            window->grab().save(QString::fromStdString(shots_ + "/" + step.shot + ".png"));
        lastWindow_ = window;
        if (step.action == Action::Keys) {
            pendingKeys_ = QString::fromLatin1(step.target).split(' ');
            typeNextKey(step);
            return;
        }
        act(step, window);
        since_ = Clock::now();
        ++next_;
    }

    // Types the next key of the step into the focused widget of its window.
    void typeNextKey(const Step& step) {
        QWidget* window = lastWindow_.data();
        if (!window) fail(step.name, "the window went away before its keys were typed");
        QWidget* target = QApplication::focusWidget();
        if (!target || target->window() != window) target = window;
        QString key = pendingKeys_.takeFirst();
        if (key == QLatin1String("Alt+F4"))
            QTest::keyClick(target, Qt::Key_F4, Qt::AltModifier);
        else if (key.size() == 1)
            QTest::keyClick(target, key[0].toLatin1());
        else
            QTest::keyClick(target, KeyNamed(step, key));
        if (pendingKeys_.empty()) {
            since_ = Clock::now();
            ++next_;
        }
    }

    Qt::Key KeyNamed(const Step& step, const QString& name) {
        static const std::pair<const char*, Qt::Key> keys[] = {
            {"Return", Qt::Key_Return}, {"Escape", Qt::Key_Escape}, {"Tab", Qt::Key_Tab},
            {"Space", Qt::Key_Space},   {"Up", Qt::Key_Up},         {"Down", Qt::Key_Down},
            {"Left", Qt::Key_Left},     {"Right", Qt::Key_Right},   {"Home", Qt::Key_Home},
            {"End", Qt::Key_End}};
        for (auto [n, k] : keys)
            if (name == QLatin1String(n)) return k;
        fail(step.name, "no key named " + name.toStdString());
    }

    void act(const Step& step, QWidget* window) {
        switch (step.action) {
            case Action::Click:
                for (auto* b : window->findChildren<QPushButton*>())
                    if (b->text() == QString::fromLatin1(step.target)) {
                        QTest::mouseClick(b, Qt::LeftButton);
                        return;
                    }
                fail(step.name, std::string("no button \"") + step.target + "\"");
            case Action::DoubleClickItem: {
                auto* list = window->findChild<QListWidget*>();
                auto items =
                    list ? list->findItems(QString::fromLatin1(step.target), Qt::MatchExactly)
                         : QList<QListWidgetItem*>();
                if (items.isEmpty())
                    fail(step.name, std::string("no list item \"") + step.target + "\"");
                QPoint centre = list->visualItemRect(items.first()).center();
                QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
                return;
            }
            case Action::AltF4:
                QTest::keyClick(window, Qt::Key_F4, Qt::AltModifier);
                return;
            case Action::Keys:
                return;  // typed one a tick by typeNextKey
        }
    }

    std::FILE* out_;
    std::string shots_;
    std::span<const Step> walk_;
    QStringList pendingKeys_;  // the keys of the step still to type
    QTimer timer_;
    bool busy_ = false;
    std::size_t next_ = 0;
    QPointer<QWidget> lastWindow_;
    Clock::time_point since_ = Clock::now();
    std::optional<Clock::time_point> readySince_;
};

}  // namespace

void RunWalk(const std::string& observations, const std::string& screenshots, bool keyboard) {
    std::FILE* out = std::fopen(observations.c_str(), "w");
    if (!out) {
        std::fprintf(stderr, "reading walk: cannot write %s\n", observations.c_str());
        _exit(kWalkFailed);
    }
    // The desktop driver makes the application that the walk's timer needs.
    ui::UseDriver(ui::MakeQtDriver());
    new Walker(out, screenshots,
               keyboard ? std::span<const Step>(kKeyboardWalk) : std::span<const Step>(kWalk));
    transcript::Start("glimview", "");
    RegisterViewerResources();
    RunViewer("");
}

}  // namespace reading
