/*
 * Draws a printed page on a grey ground, fitted to the view. setPreview takes an image of the
 * print view, and drawRect puts it on a white sheet with a shadow and margin marks. The geometry
 * builds up in steps: paperScale gives the points of paper per view unit, sheetRect centres the
 * paper at that scale, and printableRect takes the margins off. These are worked out anew at each
 * drawing, so a changed size or zoom needs no update of its own.
 */
#include "daybrook/printing/DyCalPrintPreview.h"

#include "daybrook/printing/DyCalPrintView.h"
#include "daybrook/printing/DyDraggableScrollView.h"
#include "daybrook/printing/DyPrintPageLayout.h"
#include "platform/core/Log.h"
#include "platform/ui/ViewPageImage.h"
#include "platform/ui/GraphicsContext.h"

#include <QPainterPath>
#include <cmath>

using platform::Color;
using platform::PrintInfo;

DyCalPrintPreview::DyCalPrintPreview(const Rect& frame) : View(frame) {}

DyCalPrintPreview::~DyCalPrintPreview() = default;

void DyCalPrintPreview::setPreview(const std::shared_ptr<DyCalPrintView>& view)
{
    m_imageRep.reset();
    m_preview = view;
    m_imageRep = imageRepForView(view);
    setNeedsDisplay(true);
}

std::shared_ptr<platform::ViewPageImage> DyCalPrintPreview::imageRepForView(const std::shared_ptr<DyCalPrintView>& view)
{
    // No view gives no image, and drawRect then paints the ground alone.
    return view ? platform::ViewPageImage::imageWithView(view, view->bounds()) : nullptr;
}

DyCalPrintPreview::Rect DyCalPrintPreview::pageBounds() const
{
    return DyPrintPageLayout::pageBoundsForPrintInfo(m_printInfo);
}

// Ground is held back from the fitted side, and the centring in sheetRect splits it between the
// two ends. Portrait paper 792 high in a view Ground + 396 high gives 2, so the sheet is 396 high.
double DyCalPrintPreview::paperScale() const
{
    const Size paper = m_printInfo.paperSize();
    const Rect b = bounds();
    // Landscape paper is fitted by its width, portrait paper by its height.
    if (m_printInfo.orientation() == PrintInfo::LandscapeOrientation)
        return paper.width / (b.width() - Ground);
    return paper.height / (b.height() - Ground);
}

DyCalPrintPreview::Rect DyCalPrintPreview::sheetRect() const
{
    const double s = paperScale();
    const Size paper = m_printInfo.paperSize();
    const Size sheet(paper.width / s, paper.height / s);
    const Rect b = bounds();
    return Rect(b.x() + b.width() * 0.5 - sheet.width * 0.5, b.y() + b.height() * 0.5 - sheet.height * 0.5, sheet.width,
                sheet.height);
}

DyCalPrintPreview::Rect DyCalPrintPreview::printableRect() const
{
    const double s = paperScale();
    const Rect sheet = sheetRect();
    const double left = m_printInfo.leftMargin() / s;
    const double right = m_printInfo.rightMargin() / s;
    const double top = m_printInfo.topMargin() / s;
    const double bottom = m_printInfo.bottomMargin() / s;
    // On landscape paper the margins turn a quarter with the page: top lies at the sheet's left
    // edge, left at its lower edge, bottom at the right and right at the top. A top margin of 72
    // at scale 2 moves the area 36 in from the left.
    if (m_printInfo.orientation() == PrintInfo::LandscapeOrientation)
        return Rect(sheet.x() + top, sheet.y() + left, sheet.width() - (top + bottom), sheet.height() - (left + right));
    return Rect(sheet.x() + left, sheet.y() + bottom, sheet.width() - (left + right), sheet.height() - (top + bottom));
}

void DyCalPrintPreview::setZoom(double z)
{
    // Put this way round, the test refuses NaN as well.
    if (!(z > 0))
        return;
    const Rect old = bounds();
    // The bounds go back to the frame's size first, so that zooms replace each other instead of
    // multiplying. A frame 400 wide at zoom 2 gets bounds 200 wide.
    setBoundsSize(frame().size);
    scaleUnitSquareToSize(Size(z, z));
    platform::log(QStringLiteral("zoom: bounds %1x%2 to %3x%3 gives %4x%5")
                      .arg(old.width())
                      .arg(old.height())
                      .arg(z)
                      .arg(bounds().width())
                      .arg(bounds().height()));
    setNeedsDisplay(true);
}

void DyCalPrintPreview::setDrawDropShadow(bool flag)
{
    platform::GraphicsContext& context = platform::GraphicsContext::current();
    if (flag)
        context.setShadow(platform::Shadow{Size(-1.0, -2.0), 4.0, Color::blackColor().withAlphaComponent(0.3)});
    else
        context.setShadow(std::nullopt);
}

void DyCalPrintPreview::mouseDown(const platform::Event& event)
{
    if (auto* scroll = dynamic_cast<DyDraggableScrollView*>(enclosingScrollView())) {
        scroll->dragDocumentWithMouseDown(event);
        return;
    }
    View::mouseDown(event);
}

void DyCalPrintPreview::drawRect(const Rect& rect)
{
    platform::GraphicsContext& context = platform::GraphicsContext::current();
    context.setFillColor(Color::grayColor());
    context.fillRect(rect);
    // Nothing to show, or no room to fit a sheet into.
    if (!m_imageRep || bounds().height() < Ground || bounds().width() < Ground)
        return;

    const Rect sheet = sheetRect();
    // The shadow is meant for the sheet alone; left on, it would also fall from the page's content
    // and the marks.
    context.saveGraphicsState();
    setDrawDropShadow(true);
    context.setFillColor(Color::whiteColor());
    context.fillRect(sheet, platform::CompositingOperation::SourceOver);
    setDrawDropShadow(false);
    context.restoreGraphicsState();

    // The layer beneath the content is given the whole sheet and has to come before the image,
    // which fills only the printable area.
    const Rect area = printableRect();
    if (m_preview)
        m_preview->drawPage(1, sheet, platform::PrintPagination::BorderLayer::BeneathContent);
    m_imageRep->drawInRect(area);

    // The margin lines, from 3 points outside each corner to the sheet's edges.
    QPainterPath marks;
    // Each mark starts with its own moveTo, so the marks stay separate within one path. With the
    // sheet's left edge at 20 and the area's at 56, a left mark runs from 53 to 20.
    auto line = [&](double x0, double y0, double x1, double y1) {
        marks.moveTo(x0, y0);
        marks.lineTo(x1, y1);
    };
    const double l = area.x(), r = area.maxX(), b = area.y(), t = area.maxY();
    line(l - MarkGap, b, sheet.x(), b);
    line(l, b - MarkGap, l, sheet.y());
    line(r + MarkGap, b, sheet.maxX(), b);
    line(r, b - MarkGap, r, sheet.y());
    line(l - MarkGap, t, sheet.x(), t);
    line(l, t + MarkGap, l, sheet.maxY());
    line(r + MarkGap, t, sheet.maxX(), t);
    line(r, t + MarkGap, r, sheet.maxY());
    context.strokePath(marks, QPen(Color::lightGrayColor().toQt(), 0.5));
}
