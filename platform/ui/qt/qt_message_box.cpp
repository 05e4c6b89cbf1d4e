#include "ui/qt/qt_message_box.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <cstring>
#include <functional>
#include <utility>

#include "ui/qt/qt_look.h"
#include "ui/qt/qt_own_caption.h"
#include "ui/qt/qt_pixel_scale.h"
#include "ui/qt/qt_text.h"
#include "ui/qt/qt_window_menu.h"

namespace ui::qt {
namespace {

// A Yes/No box has no Cancel: Escape and the window's Close do nothing.
class NoEscapeFilter : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Close) {
            event->ignore();
            return true;
        }
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            return true;
        return false;
    }
};

// Alt+Space anywhere in the box opens its window menu (instead of pressing
// the focused button, as Space would).
class WindowMenuKey : public QObject {
  public:
    WindowMenuKey(QWidget* box, std::function<void()> open)
        : QObject(box), box_(box), open_(std::move(open)) {
        qApp->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != box_ || !OpensWindowMenu(*key)) return false;
        open_();
        return true;
    }

  private:
    QWidget* box_;
    std::function<void()> open_;
};

}  // namespace

int RunMessageBox(HWND owner, const std::string& text, const char* caption, UINT style,
                  bool look3d) {
    QWidget* parent = owner && !owner->desktop ? static_cast<QWidget*>(owner->native) : nullptr;
    QMessageBox box(parent);
    box.setFont(DialogFont("MS Sans Serif", 8));
    box.setWindowTitle(
        DisplayText(caption ? std::string_view(caption) : std::string_view("Error")));
    box.setText(DisplayText(text));
    box.setTextFormat(Qt::PlainText);
    switch (style & MB_ICONMASK) {
        case MB_ICONHAND:
            box.setIcon(QMessageBox::Critical);
            break;
        case MB_ICONQUESTION:
            box.setIcon(QMessageBox::Question);
            break;
        default:
            break;
    }
    bool systemModal = (style & MB_SYSTEMMODAL) != 0;
    box.setWindowModality(parent && !systemModal ? Qt::WindowModal : Qt::ApplicationModal);
    // The old modal frame (a window modal box would be a sheet): a caption and
    // the window menu's Close, no minimise or maximise box, a size that the
    // box's contents fix.
    box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    QPushButton* yes = nullptr;
    QPushButton* ok = nullptr;
    NoEscapeFilter noEscape(&box);
    if ((style & MB_TYPEMASK) == MB_YESNO) {
        // Both with the accept role, so that Qt makes neither the escape button.
        yes = box.addButton(QStringLiteral("&Yes"), QMessageBox::AcceptRole);
        box.addButton(QStringLiteral("&No"), QMessageBox::AcceptRole);
        box.setDefaultButton(yes);
        box.installEventFilter(&noEscape);
    } else {
        ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box.setDefaultButton(ok);
        box.setEscapeButton(ok);
    }
    if (look3d) ApplyClassicLook(&box);
    // The window menu holds Close where the box can be closed: a box with OK
    // alone (closing it answers OK); a Yes/No box has it greyed.
    std::function<void()> close;
    if (!yes) close = [&box] { box.close(); };
    bool ownCaption = false;
    auto openMenu = [&] { return PopUpWindowMenu(&box, {}, close, ownCaption); };
    WindowMenuKey menuKey(&box, openMenu);
    if (QLayout* layout = box.layout()) layout->setSizeConstraint(QLayout::SetFixedSize);
    ownCaption = FrameLaidOutWindow(&box, {openMenu, close}) != nullptr;
    ScaleByWholePixels(&box);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    if (yes) return clicked == yes ? IDYES : IDNO;
    return IDOK;
}

}  // namespace ui::qt
