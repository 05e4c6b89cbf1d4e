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
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

#include "core/transcript.h"
#include "startup.h"
#include "ui/dialog_manager.h"
#include "ui/qt/qt_driver.h"
#include "viewer_resources.h"

namespace reading {
namespace {

using Clock = std::chrono::steady_clock;

// How long a step may take to come (its dialog to be shown), and how long
// the reader may take to end after the last step.
constexpr auto kStepTimeout = std::chrono::seconds(20);
constexpr auto kActivationGrace = std::chrono::seconds(1);
constexpr int kTickMs = 10;
constexpr int kWalkFailed = 3;

enum class Action { Click, DoubleClickItem, AltF4 };

struct Step {
    const char* name;
    const char* tmpl;  // the dialog that must be active
    const char* shot;  // screenshot name, or null
    Action action;
    const char* target;  // the button's text or the list item's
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
    o["template"] = QString::fromStdString(dialog->tmpl->name);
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
    Walker(std::FILE* out, std::string shots) : out_(out), shots_(std::move(shots)) {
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
        if (next_ < std::size(kWalk))
            tryStep(kWalk[next_]);
        else if (Clock::now() > since_ + kStepTimeout)
            fail("end", "the reader did not end after the last step");
        busy_ = false;
    }

    void tryStep(const Step& step) {
        HWND dialog = ui::ActiveDialog();
        auto* window = dialog ? static_cast<QWidget*>(dialog->native) : nullptr;
        bool changed = lastWindow_.isNull() || lastWindow_.data() != window;
        bool ready = changed && dialog && dialog->shown && !dialog->ended && dialog->tmpl &&
                     dialog->tmpl->name == step.tmpl && window && window->isVisible() &&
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
        act(step, window);
        lastWindow_ = window;
        since_ = Clock::now();
        ++next_;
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
        }
    }

    std::FILE* out_;
    std::string shots_;
    QTimer timer_;
    bool busy_ = false;
    std::size_t next_ = 0;
    QPointer<QWidget> lastWindow_;
    Clock::time_point since_ = Clock::now();
    std::optional<Clock::time_point> readySince_;
};

}  // namespace

void RunWalk(const std::string& observations, const std::string& screenshots) {
    std::FILE* out = std::fopen(observations.c_str(), "w");
    if (!out) {
        std::fprintf(stderr, "reading walk: cannot write %s\n", observations.c_str());
        _exit(kWalkFailed);
    }
    // The desktop driver makes the application that the walk's timer needs.
    ui::UseDriver(ui::MakeQtDriver());
    new Walker(out, screenshots);
    transcript::Start("glimview", "");
    RegisterViewerResources();
    RunViewer("");
}

}  // namespace reading
