#pragma once

#include "platform/ui/HostedView.h"

#include <functional>

class QScrollBar;

namespace platform {

// A scroll bar (a QScrollBar) of a scroll view. Its value is the distance in
// points from the top (or left) edge of the document to the visible part.
class Scroller : public HostedView {
public:
    static constexpr double width = 15;

    Scroller(Qt::Orientation orientation, std::function<void(double)> moved);

    QString className() const override { return QStringLiteral("NSScroller"); }

    // Shows a visible part of length visible of a document of length total, at value.
    void setRange(double total, double visible, double lineStep, double value);
    double value() const;
    QScrollBar* scrollBar() const;

private:
    std::function<void(double)> m_moved;
    bool m_setting = false;
};

} // namespace platform
