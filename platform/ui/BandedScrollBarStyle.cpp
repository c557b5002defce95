#include "platform/ui/BandedScrollBarStyle.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// The name of the style the application draws with, under any style put over it.
QString applicationStyleName()
{
    const QStyle* style = QApplication::style();
    while (style && style->name().isEmpty()) {
        const auto* proxy = qobject_cast<const QProxyStyle*>(style);
        style = proxy ? proxy->baseStyle() : nullptr;
    }
    return style ? style->name() : QString();
}

} // namespace

BandedScrollBarStyle::BandedScrollBarStyle() : QProxyStyle(applicationStyleName()) {}

BandedScrollBarStyle* BandedScrollBarStyle::shared()
{
    static QPointer<BandedScrollBarStyle> style;
    if (!style && qobject_cast<QApplication*>(QCoreApplication::instance())) {
        style = new BandedScrollBarStyle;
        style->setParent(QCoreApplication::instance());
    }
    return style;
}

void BandedScrollBarStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                              const QWidget* widget) const
{
    // Bands of device rows: a screen of two pixels a point gets bands of
    // fewer points. A painter that scales or turns by itself draws the bar whole.
    const QPaintDevice* device = painter ? painter->device() : nullptr;
    const double ratio = device ? std::max(1.0, device->devicePixelRatioF()) : 1.0;
    const int rows = std::max(1, int(BandRows / ratio));
    if (control != CC_ScrollBar || !option || !painter || !device || option->rect.height() <= rows
        || painter->transform().type() > QTransform::TxTranslate) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // Each band is drawn into a picture of its own rows, which it cannot
    // reach past (the style sets clips of its own, and a part drawn
    // translucent in every band would darken), and then laid over the
    // painter's device: a copy of a band's height stays on this thread too.
    const QRect area = option->rect;
    const QRectF clip = painter->hasClipping() ? painter->clipBoundingRect() : QRectF(area);
    QImage band(QSize(area.width(), rows) * ratio, QImage::Format_ARGB32_Premultiplied);
    band.setDevicePixelRatio(ratio);
    for (int top = area.top(); top <= area.bottom(); top += rows) {
        const QRect part(area.left(), top, area.width(), std::min(rows, area.bottom() + 1 - top));
        if (!clip.intersects(part))
            continue;
        band.fill(Qt::transparent);
        {
            QPainter bandPainter(&band);
            bandPainter.setRenderHints(painter->renderHints());
            bandPainter.setFont(painter->font());
            bandPainter.translate(-part.topLeft());
            QProxyStyle::drawComplexControl(control, option, &bandPainter, widget);
        }
        painter->drawImage(part.topLeft(), band, QRectF(QPointF(), QSizeF(part.size()) * ratio));
    }
}

} // namespace platform
