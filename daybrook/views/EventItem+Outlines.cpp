// The outline an item is painted in, the tip rectangle a time grid shows for
// an item it cannot show in full, and the area an item's drawing covers.
//
// A whole item is a rounded rectangle. The pieces of an item that continues
// over several days are open towards their neighbours so that they read as
// one band: the last piece is open at the top of its left side, the first
// piece at the top of its right side (both over the whole side when the
// piece is 20 points high or less); a middle piece is a plain rectangle.

#include "daybrook/views/EventItem.h"

#include "daybrook/views/ItemControlView.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

#include <cmath>

using platform::BezierPath;
using platform::Point;

namespace {

constexpr double kCornerRadius = 5;
// The open band beside a neighbouring piece, and the height up to which the
// whole side stays open.
constexpr double kOpenBand = 18;
constexpr double kShortPiece = 20;
// The side of the image in a tip rectangle.
constexpr double kTipImageSide = 16;

} // namespace

std::optional<BezierPath> EventItem::bezierPathWithItemFrame(const Rect& frame, bool selected, double lineWidth) const
{
    // Fill and outline of a frame ask for the same shape in every frame
    // drawn: the last one is kept while what shapes it stays the same.
    const double inset = selected ? (lineWidth > 1 ? lineWidth : 1) : 0;
    Outline& kept = m_outline;
    if (!kept.valid || kept.frame != frame || kept.inset != inset || kept.selected != selected
        || kept.followUp != m_flags.followUp || kept.drawBorder != drawBorder()) {
        kept = Outline{frame, inset, selected, m_flags.followUp, drawBorder(), true,
                       makeItemOutline(frame.insetBy(inset, inset), selected)};
    }
    return kept.path;
}

std::optional<BezierPath> EventItem::makeItemOutline(const Rect& r, bool selected) const
{
    const Point topLeft(r.minX(), r.minY());
    const Point topRight(r.maxX(), r.minY());
    const Point bottomLeft(r.minX(), r.maxY());
    const Point bottomRight(r.maxX(), r.maxY());
    BezierPath path;

    if (!isFollowUp()) {
        const Point start(r.midX(), r.minY());
        path.moveToPoint(start);
        path.appendArcFromPoint(topLeft, bottomLeft, kCornerRadius);
        path.appendArcFromPoint(bottomLeft, bottomRight, kCornerRadius);
        path.appendArcFromPoint(bottomRight, topRight, kCornerRadius);
        path.appendArcFromPoint(topRight, start, kCornerRadius);
        path.lineToPoint(start);
        return path;
    }
    if (isEndingFollowUp()) {
        path.moveToPoint(topLeft);
        path.appendArcFromPoint(topRight, bottomRight, kCornerRadius);
        path.appendArcFromPoint(bottomRight, bottomLeft, kCornerRadius);
        if (r.height() > kShortPiece) {
            const Point bandEnd(r.minX(), r.minY() + kOpenBand);
            path.appendArcFromPoint(bottomLeft, topLeft, kCornerRadius);
            path.lineToPoint(bandEnd);
        } else {
            path.lineToPoint(bottomLeft);
        }
        return path;
    }
    if (!selected && !drawBorder())
        return std::nullopt;
    if (isStartingFollowUp()) {
        path.moveToPoint(topRight);
        path.appendArcFromPoint(topLeft, bottomLeft, kCornerRadius);
        path.appendArcFromPoint(bottomLeft, bottomRight, kCornerRadius);
        if (r.height() > kShortPiece) {
            const Point bandEnd(r.maxX(), r.minY() + kOpenBand);
            path.appendArcFromPoint(bottomRight, bandEnd, kCornerRadius);
            path.lineToPoint(bandEnd);
        } else {
            path.lineToPoint(bottomRight);
        }
        return path;
    }
    return BezierPath::withRect(r);
}

void EventItem::drawEventItemFrameInset(const Rect& frame, const Point& inset, double alpha, double width, bool selected,
                                        bool shadowFlag) const
{
    const bool outlined = drawBorder() || drawBackground() || (selected && !isFollowUp());
    if (!outlined || frame.width() <= 0 || frame.height() <= 0)
        return;
    const Rect inner = frame.insetBy(inset.x, inset.y);
    const Rect rect(inner.x(), inner.y(), inner.width() - 2 * inset.x, inner.height() - 2 * inset.y);
    drawEventItemFrame(rect, selected, false, width, shadowFlag, alpha);
}

void EventItem::drawTipRectInView(platform::View* view, bool bordered)
{
    const Rect tip = tipRect();
    if (tip.width() == 0 || tip.height() == 0)
        return;
    const bool printing = ItemControlView::viewIsPrinting(view);
    const double lineWidth = printing ? 1.0 : 0.5;
    drawEventItemBackground(tip, Point(), printing ? 1.0 : 0.8, lineWidth, isSelected(), true);

    if (m_view) {
        // The view draws in the tip as it would draw in its own bounds.
        platform::Image(m_view->renderToImage()).drawInRect(tip);
    } else if (const std::shared_ptr<platform::Image> picture = image()) {
        const Rect square(tip.x() + std::ceil(tip.width() / 2 - kTipImageSide / 2),
                          tip.y() + std::floor(tip.height() / 2 - kTipImageSide / 2) + (bordered ? 1 : 0), kTipImageSide,
                          kTipImageSide);
        picture->setFlipped(view && view->isFlipped());
        picture->drawInRect(square, Rect(), platform::CompositingOperation::SourceOver, 1.0);
        picture->setFlipped(false);
    }

    drawEventItemFrameInset(tip, Point(), printing ? 1.0 : 0.9, lineWidth, isSelected(), true);
}

platform::Rect EventItem::drawRectForRect(const Rect& rect, bool selected) const
{
    if (canDrawShadow() && (selected || drawShadow()))
        return Rect(rect.x() - 3, rect.y() - 3, rect.width() + 9, rect.height() + 9);
    return rect;
}
