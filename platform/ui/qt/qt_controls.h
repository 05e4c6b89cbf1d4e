// The Qt widgets that stand for a dialog's controls, and how a change of the
// model (text, items, selection, enabled) reaches them.
#pragma once

#include <QIcon>
#include <QImage>
#include <QWidget>
#include <string>
#include <vector>

#include "ui/window.h"

namespace ui::qt {

// A static frame: a black or grey rectangle, drawn sunken or etched in the
// 3-D look.
class FrameWidget : public QWidget {
  public:
    FrameWidget(QWidget* parent, bool black, bool look3d);

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    bool black_;
    bool look3d_;
};

// A static icon: drawn at the icon's own size from the control's top left
// corner, as the static icon control sizes itself to its icon.
class IconWidget : public QWidget {
  public:
    explicit IconWidget(QWidget* parent) : QWidget(parent) {}
    // Takes the size of the named icon at once; its pixels are decoded when
    // it is first drawn.
    void setIcon(const std::string& name);

  protected:
    void paintEvent(QPaintEvent*) override;

  private:
    std::string name_;
};

// What a control's widget shows now, so that a change is applied only once.
struct ShownState {
    std::string text;
    std::vector<std::string> items;
    int selection = -1;
    bool enabled = true;
    int selStart = 0;  // edit selection, characters of the model's text
    int selEnd = 0;
};

// The widget of one control, created in the dialog window at the control's
// pixel rectangle with its texts applied; 'tabWidth' is the edit box tab stop.
QWidget* CreateControlWidget(QWidget* dialog, Control& control, bool look3d, int tabWidth,
                             ShownState& shown);

// Applies the control's model to its widget, as far as it differs from 'shown'.
void UpdateControlWidget(Control& control, ShownState& shown);

// An edit box's positions: characters of the model's text (a CR LF pair is
// two) and of the widget's text (where that pair is one line break).
int WidgetPosition(const std::string& text, int modelPosition);
int ModelPosition(const std::string& text, int widgetPosition);

// The control id of a widget created here (or of the control it belongs to),
// with its window; false for other widgets.
bool ControlIdOf(const QWidget* widget, int& id);

// The image of an icon resource, or a null image when there is none.
QImage IconImage(const std::string& name);
// An icon resource as a QIcon whose pixels are decoded when it is first
// drawn; the resource is looked up then, so it may be registered later. The
// icon is null while there is no usable icon of that name.
QIcon ResourceIcon(const std::string& name);

}  // namespace ui::qt
