/*
 * Drives the reader's dialogs from inside its own process: a repeating timer looks for the active
 * window and acts on it once it fits the next step. Run creates the one Walker, keeps it in
 * Current and enters the reader, whose event loops then deliver the ticks. A tick runs a queued
 * action, tries the next step or checks that the reader ends in time. A walk that gets stuck goes
 * through fail, which writes a last note and ends the process.
 */
#include "walker.h"

#include <unistd.h>

#include <QApplication>
#include <QJsonDocument>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <deque>
#include <optional>

#include "core/transcript.h"
#include "viewer/startup.h"
#include "ui/dialog_manager.h"
#include "ui/qt/qt_driver.h"
#include "viewer/resources/viewer_resources.h"

namespace walker {
namespace {

using Clock = std::chrono::steady_clock;

// How long a step may take to come (its dialog to be shown), how long the
// reader may take to end after the last step, and how long a shown window may
// stay inactive before it is acted on all the same.
constexpr auto kStepTimeout = std::chrono::seconds(20);
constexpr auto kActivationGrace = std::chrono::seconds(1);
constexpr int kTickMs = 10;
constexpr int kWalkFailed = 3;

class Walker : public QObject {
  public:
    Walker(std::FILE* out, Walk walk) : out_(out), walk_(std::move(walk)) {
        timer_.setInterval(kTickMs);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
        timer_.start();
    }

    void later(std::function<void(QWidget*)> action) { later_.push_back(std::move(action)); }

    [[noreturn]] void fail(const std::string& what) {
        const char* step = next_ < walk_.steps.size() ? walk_.steps[next_].name.c_str() : "end";
        HWND active = ui::ActiveDialog();
        std::string now = active && active->tmpl ? active->tmpl->name : std::string("none");
        QWidget* qtActive = QApplication::activeWindow();
        now += "; Qt's active window: ";
        now += qtActive ? "\"" + qtActive->windowTitle().toStdString() + "\"" : std::string("none");
        QJsonObject o;
        o["step"] = step;
        o["error"] = QString::fromStdString(what + " (the active dialog is " + now + ")");
        write(o);
        std::fprintf(stderr, "%s: %s: %s (the active dialog is %s)\n", walk_.name.c_str(), step,
                     what.c_str(), now.c_str());
        _exit(kWalkFailed);
    }

  private:
    // The flush puts each note in the file before its step acts, and _exit would not write out
    // what stdio still holds.
    void write(const QJsonObject& o) {
        QByteArray line = QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
        std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), out_);
        std::fflush(out_);
    }

    void tick() {
        // An action can run an event loop of its own, in which the timer fires again; those ticks
        // return here, so no second action starts inside the first.
        if (busy_) return;
        busy_ = true;
        if (!later_.empty()) {
            QWidget* window = lastWindow_.data();
            if (!window) fail("the window went away before the step was done");
            // Taken off the queue before it runs, so the action may itself call Later.
            auto action = std::move(later_.front());
            later_.pop_front();
            action(window);
            // The next step's 20 seconds count from the last queued action, however long the queue
            // took.
            if (later_.empty()) since_ = Clock::now();
        } else if (next_ < walk_.steps.size()) {
            tryStep(walk_.steps[next_]);
        } else if (Clock::now() > since_ + kStepTimeout) {
            fail("the reader did not end after the last step");
        }
        busy_ = false;
    }

    void tryStep(const Step& step) {
        HWND dialog = ui::ActiveDialog();
        auto* window = dialog ? static_cast<QWidget*>(dialog->native) : nullptr;
        bool box = step.tmpl == kMessageBox;
        // For a message box the window comes from Qt, and the cast gives null while some other
        // modal widget is up, so the step goes on waiting.
        if (box) window = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // A step without a ready test needs another window than the last one; before the first
        // step, or once the last window is destroyed, any window counts as new.
        bool fresh = step.ready || lastWindow_.isNull() || lastWindow_.data() != window;
        bool shown = fresh && dialog && dialog->shown && !dialog->ended && dialog->tmpl &&
                     (box || dialog->tmpl->name == step.tmpl) && window && window->isVisible() &&
                     QApplication::activeModalWidget() == window;
        bool active = shown && window->isActiveWindow();
        if (shown && !active && !walk_.waitForActive) {
            // The grace runs from the first tick that sees the window shown but inactive: seen at
            // 0 s, it is acted on at the first tick from 1 s on.
            if (!inactiveSince_) inactiveSince_ = Clock::now();
            active = Clock::now() >= *inactiveSince_ + kActivationGrace;
        }
        if (!active || (step.ready && !step.ready(window))) {
            // A window that is no longer shown loses its grace, while one that only waits for
            // ready keeps it.
            if (!shown) inactiveSince_.reset();
            if (Clock::now() > since_ + kStepTimeout)
                fail("no " + step.tmpl + " dialog came to act on" +
                     (shown ? " that showed what the step waits for" : ""));
            return;
        }
        inactiveSince_.reset();
        QJsonObject note;
        note["step"] = QString::fromStdString(step.name);
        note["template"] = QString::fromStdString(box ? step.tmpl : dialog->tmpl->name);
        note["active"] = window->isActiveWindow();
        if (walk_.observe) walk_.observe(window, note);
        write(note);
        // All the bookkeeping comes before act, which may destroy the window; actions that act
        // queues with Later get this same window.
        lastWindow_ = window;
        since_ = Clock::now();
        ++next_;
        step.act(window);
    }

    std::FILE* out_;
    Walk walk_;
    std::deque<std::function<void(QWidget*)>> later_;
    QTimer timer_;
    bool busy_ = false;
    std::size_t next_ = 0;
    QPointer<QWidget> lastWindow_;
    Clock::time_point since_ = Clock::now();
    std::optional<Clock::time_point> inactiveSince_;
};

// Set by Run before the reader starts; the functions below use it unchecked, so they belong in a
// walk's callbacks.
Walker* Current = nullptr;

}  // namespace

void Later(std::function<void(QWidget*)> action) {
    Current->later(std::move(action));
}

QWidget* FocusIn(QWidget* window) {
    QWidget* focus = QApplication::focusWidget();
    return focus && focus->window() == window ? focus : window;
}

void ClickButton(QWidget* window, const char* text) {
    // The label must match whole, including any & that marks a mnemonic, since text() keeps it.
    // The loop is left right after the click, which may have ended the dialog and its buttons.
    for (auto* b : window->findChildren<QPushButton*>())
        if (b->text() == QString::fromLatin1(text)) {
            QTest::mouseClick(b, Qt::LeftButton);
            return;
        }
    Fail(std::string("no button \"") + text + "\"");
}

void Fail(const std::string& what) {
    Current->fail(what);
}

void Run(const std::string& notes, Walk walk) {
    // Mode "w" empties the notes of an earlier run.
    std::FILE* out = std::fopen(notes.c_str(), "w");
    if (!out) {
        std::fprintf(stderr, "%s: cannot write %s\n", walk.name.c_str(), notes.c_str());
        _exit(kWalkFailed);
    }
    // The desktop driver makes the application that the walk's timer needs.
    ui::UseDriver(ui::MakeQtDriver());
    Current = new Walker(out, std::move(walk));
    transcript::Start("glimview", "");
    RegisterViewerResources();
    RunViewer("");
}

}  // namespace walker
