/*
 * Wraps a QScrollBar whose valueChanged signal comes both from the user and from setRange();
 * m_setting tells them apart, so that setRange() does not call m_moved.
 */
#include "platform/ui/Scroller.h"

#include <QScrollBar>
#include <cmath>

namespace platform {

Scroller::Scroller(Qt::Orientation orientation, std::function<void(double)> moved)
    : HostedView(new QScrollBar(orientation)), m_moved(std::move(moved))
{
    QObject::connect(scrollBar(), &QScrollBar::valueChanged, scrollBar(), [this](int v) {
        if (!m_setting && m_moved)
            runFromWidget(QStringLiteral("scrolling"), [this, v] { m_moved(v); });
    });
}

QScrollBar* Scroller::scrollBar() const
{
    return static_cast<QScrollBar*>(widget());
}

void Scroller::setRange(double total, double visible, double lineStep, double value)
{
    QScrollBar* bar = scrollBar();
    if (!bar)
        return;
    m_setting = true;
    // The largest value puts the document's end at the end of the visible part: 500 with 100
    // visible gives 0 to 400. A document that fits gives 0 to 0.
    bar->setRange(0, std::max(0, int(std::ceil(total - visible))));
    bar->setPageStep(std::max(1, int(visible)));
    bar->setSingleStep(std::max(1, int(std::lround(lineStep))));
    bar->setValue(int(std::lround(value)));
    m_setting = false;
}

double Scroller::value() const
{
    return scrollBar() ? scrollBar()->value() : 0;
}

} // namespace platform
