#include "ui/qt/qt_pixel_scale.h"

#include <QGraphicsEffect>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <cmath>

namespace ui::qt {
namespace {

// Draws the widget it is set on, with everything inside it, into an image in
// window pixels and shows that image enlarged on a scaled screen. On an
// unscaled screen the widget draws itself as it would without the effect.
class WholePixelEffect : public QGraphicsEffect {
  public:
    explicit WholePixelEffect(QWidget* widget) : QGraphicsEffect(widget), widget_(widget) {}

  protected:
    void draw(QPainter* painter) override {
        const double ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        if (ratio == 1.0) {
            drawSource(painter);
            return;
        }
        const QRect bounds = sourceBoundingRect(Qt::LogicalCoordinates).toAlignedRect();
        if (bounds.isEmpty()) return;
        QImage image(bounds.size(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(1.0);
        image.fill(Qt::transparent);
        {
            QPainter onImage(&image);
            // Only what the widget and its children paint: a widget that
            // does not fill its background leaves the window's face to show.
            widget_->render(&onImage, -bounds.topLeft(), QRegion(), QWidget::DrawChildren);
        }
        const int whole = WholeScale(ratio);
        QImage enlarged =
            image.scaled(image.size() * whole, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        enlarged.setDevicePixelRatio(whole);
        painter->save();
        // At a whole scale every pixel becomes a square of whole pixels; at
        // another (1.5) the enlarged picture is brought to size smoothly.
        painter->setRenderHint(QPainter::SmoothPixmapTransform, whole != ratio);
        painter->drawImage(QRectF(bounds), enlarged);
        painter->restore();
    }

  private:
    QWidget* widget_;
};

}  // namespace

int WholeScale(double devicePixelRatio) {
    long whole = std::lround(devicePixelRatio);
    return whole < 1 ? 1 : static_cast<int>(whole);
}

void ScaleByWholePixels(QWidget* window) {
    for (QObject* child : window->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && !widget->isWindow()) ScaleWidgetByWholePixels(widget);
    }
}

void ScaleWidgetByWholePixels(QWidget* widget) {
    if (!widget->graphicsEffect()) widget->setGraphicsEffect(new WholePixelEffect(widget));
}

}  // namespace ui::qt
