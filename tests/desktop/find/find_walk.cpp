#include "find_walk.h"

#include <unistd.h>

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "core/transcript.h"
#include "ui/dialog_manager.h"
#include "ui/qt/qt_driver.h"
#include "viewer/resources/viewer_resources.h"
#include "viewer/startup.h"

namespace findwalk {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kStepTimeout = std::chrono::seconds(20);
constexpr int kTickMs = 10;
constexpr int kWalkFailed = 3;

// The active dialog's window, once it is shown, modal and active.
QWidget* ActiveWindow(const char* tmpl) {
    HWND dialog = ui::ActiveDialog();
    auto* window = dialog ? static_cast<QWidget*>(dialog->native) : nullptr;
    if (!dialog || !dialog->shown || dialog->ended || !dialog->tmpl || dialog->tmpl->name != tmpl ||
        !window || !window->isVisible() || QApplication::activeModalWidget() != window ||
        !window->isActiveWindow())
        return nullptr;
    return window;
}

QJsonObject Observe(const char* step, QWidget* window) {
    QJsonObject o;
    o["step"] = step;
    o["template"] = QString::fromStdString(ui::ActiveDialog()->tmpl->name);
    o["title"] = window->windowTitle();
    QWidget* focus = QApplication::focusWidget();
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
    return o;
}

struct Step {
    const char* name;
    const char* tmpl;
    // What the window must show before the step acts (null: anything).
    std::function<bool(QWidget*)> ready;
    std::function<void(QWidget*)> act;
};

QPushButton* Button(QWidget* window, const char* text) {
    for (auto* b : window->findChildren<QPushButton*>())
        if (b->text() == QString::fromLatin1(text)) return b;
    return nullptr;
}

// A key to the widget that has the focus, as the keyboard sends it.
void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    if (!target) target = QApplication::activeWindow();
    QTest::keyClick(target, key, mods);
}

QString Selected(QWidget* window) {
    auto* edit = window->findChild<QPlainTextEdit*>();
    return edit ? edit->textCursor().selectedText() : QString();
}

int SelStart(QWidget* window) {
    auto* edit = window->findChild<QPlainTextEdit*>();
    return edit ? edit->textCursor().selectionStart() : -1;
}

class Walker : public QObject {
  public:
    Walker(std::FILE* out, std::string shots) : out_(out), shots_(std::move(shots)) {
        steps_ = {
            {"welcome", "WELCOMEANDLAST", nullptr,
             [](QWidget* w) { QTest::mouseClick(Button(w, "&Ok"), Qt::LeftButton); }},
            {"main", "MAIN", nullptr, [](QWidget*) { Key(Qt::Key_F, Qt::ControlModifier); }},
            {"find", "FIND", nullptr,
             [](QWidget*) {
                 QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("level"));
                 Key(Qt::Key_Return);
             }},
            {"matches", "FIND",
             [](QWidget* w) {
                 auto* list = w->findChild<QListWidget*>();
                 return list && list->count() > 1 && list->hasFocus();
             },
             [this](QWidget* w) {
                 if (!shots_.empty()) w->grab().save(QString::fromStdString(shots_ + "/find.png"));
                 Key(Qt::Key_Down);
                 Key(Qt::Key_Down);
                 Key(Qt::Key_Return);
             }},
            {"article", "VIEWER", [](QWidget* w) { return !Selected(w).isEmpty(); },
             [this](QWidget* w) {
                 first_ = SelStart(w);
                 Key(Qt::Key_F3);
             }},
            {"next", "VIEWER", [this](QWidget* w) { return SelStart(w) > first_; },
             [](QWidget*) { Key(Qt::Key_F3, Qt::ShiftModifier); }},
            {"previous", "VIEWER", [this](QWidget* w) { return SelStart(w) == first_; },
             [](QWidget*) { Key(Qt::Key_F3, Qt::ShiftModifier); }},
            {"round", "VIEWER", [this](QWidget* w) { return SelStart(w) > first_; },
             [](QWidget*) { Key(Qt::Key_Escape); }},
            {"find-again", "FIND", nullptr, [](QWidget*) { Key(Qt::Key_Escape); }},
            {"main-close", "MAIN", nullptr,
             [](QWidget* w) { QTest::keyClick(w, Qt::Key_F4, Qt::AltModifier); }},
            {"farewell", "WELCOMEANDLAST", nullptr,
             [](QWidget* w) { QTest::mouseClick(Button(w, "&Ok"), Qt::LeftButton); }},
        };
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

    void tick() {
        if (busy_) return;
        busy_ = true;
        if (next_ < steps_.size()) {
            const Step& step = steps_[next_];
            QWidget* window = ActiveWindow(step.tmpl);
            // A step that waits for nothing acts on a window the last step did not act on.
            bool fresh = window && (step.ready || window != last_.data());
            if (fresh && (!step.ready || step.ready(window))) {
                write(Observe(step.name, window));
                last_ = window;
                since_ = Clock::now();
                ++next_;
                step.act(window);
            } else if (Clock::now() > since_ + kStepTimeout) {
                QJsonObject o;
                o["step"] = step.name;
                o["error"] = QStringLiteral("the step's window did not come");
                write(o);
                std::fprintf(stderr, "find walk: %s did not come\n", step.name);
                _exit(kWalkFailed);
            }
        }
        busy_ = false;
    }

    std::FILE* out_;
    std::string shots_;
    std::vector<Step> steps_;
    QTimer timer_;
    bool busy_ = false;
    std::size_t next_ = 0;
    int first_ = -1;
    QPointer<QWidget> last_;
    Clock::time_point since_ = Clock::now();
};

}  // namespace

void RunWalk(const std::string& observations, const std::string& screenshots) {
    std::FILE* out = std::fopen(observations.c_str(), "w");
    if (!out) {
        std::fprintf(stderr, "find walk: cannot write %s\n", observations.c_str());
        _exit(kWalkFailed);
    }
    ui::UseDriver(ui::MakeQtDriver());
    new Walker(out, screenshots);
    transcript::Start("glimview", "");
    RegisterViewerResources();
    RunViewer("");
}

}  // namespace findwalk
