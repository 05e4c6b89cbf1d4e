/*
 * Describes dialogs, message boxes, icons and frames to Qt's accessibility layer. Factory,
 * installed once, chooses an interface by the class name Qt passes and then by dynamic type. A
 * dialog's interface reads its children from the window's model at each call, so it holds no list
 * that could go stale. Names take another path: ApplyAccessibleNames writes them onto the widgets
 * themselves.
 */
#include "ui/qt/qt_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMessageBox>

#include "ui/control_names.h"
#include "ui/qt/qt_controls.h"
#include "ui/qt/qt_dialog_window.h"
#include "ui/qt/qt_text.h"

namespace ui::qt {
namespace {

// A dialog: its controls are its children in template order, whatever order
// their widgets are stacked in.
class DialogAccessible : public QAccessibleWidget {
  public:
    explicit DialogAccessible(DialogWindow* window)
        : QAccessibleWidget(window, QAccessible::Dialog) {}

    int childCount() const override { return static_cast<int>(widgets().size()); }

    QAccessibleInterface* child(int index) const override {
        auto all = widgets();
        if (index < 0 || index >= static_cast<int>(all.size())) return nullptr;
        return QAccessible::queryAccessibleInterface(all[static_cast<std::size_t>(index)]);
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child) return -1;
        auto all = widgets();
        for (std::size_t i = 0; i < all.size(); ++i)
            if (all[i] == child->object()) return static_cast<int>(i);
        return -1;
    }

  private:
    // Controls without a widget are skipped, so an index here may differ from the position in the
    // model's controls. childCount, child and indexOfChild all go through this list, which keeps
    // their numbering in agreement.
    std::vector<QWidget*> widgets() const {
        std::vector<QWidget*> out;
        auto* window = static_cast<DialogWindow*>(widget());
        for (const Control& c : window->model()->controls)
            if (c.native) out.push_back(static_cast<QWidget*>(c.native));
        return out;
    }
};

// A message box: an alert, its text readable as its description.
class MessageBoxAccessible : public QAccessibleWidget {
  public:
    explicit MessageBoxAccessible(QMessageBox* box)
        : QAccessibleWidget(box, QAccessible::AlertMessage) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Description) return static_cast<QMessageBox*>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

// Qt asks with the object's own class name and then with those of its base classes until something
// answers. A null result passes the object on, which leaves ordinary controls to Qt's built-in
// interfaces.
QAccessibleInterface* Factory(const QString& key, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget) return nullptr;
    if (key == QLatin1String("QMessageBox"))
        return new MessageBoxAccessible(static_cast<QMessageBox*>(widget));
    // The driver's own widget classes carry no meta-object of their own.
    if (key != QLatin1String("QWidget")) return nullptr;
    if (auto* dialog = dynamic_cast<DialogWindow*>(widget)) return new DialogAccessible(dialog);
    if (dynamic_cast<IconWidget*>(widget))
        return new QAccessibleWidget(widget, QAccessible::Graphic);
    if (dynamic_cast<FrameWidget*>(widget)) return new QAccessibleWidget(widget, QAccessible::Pane);
    return nullptr;
}

}  // namespace

void InstallAccessibility() {
    static bool installed = false;
    if (installed) return;
    QAccessible::installFactory(&Factory);
    installed = true;
}

void ApplyAccessibleNames(HWND window) {
    for (const Control& c : window->controls) {
        auto* widget = static_cast<QWidget*>(c.native);
        if (!widget) continue;
        QString name = DisplayText(ControlAccessibleName(window, c));
        // A new name sends a change event to assistive technology, so an unchanged one is left
        // alone.
        if (widget->accessibleName() != name) widget->setAccessibleName(name);
    }
}

}  // namespace ui::qt
