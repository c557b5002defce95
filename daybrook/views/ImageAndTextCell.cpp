/*
 * Draws and edits a name cell made of an icon, a coloured background, the text and two badges.
 * Drawing cuts the frame into a slice for the icon and a rest for the text, and places the link
 * badge by the slice and the lock badge by the rest. The same fontAttributes serve to measure the
 * text and to draw it, so the background's width is computed from the text as it will appear.
 * Editing and selecting make a similar cut, each with its own gap, and hand the rest to the
 * inherited cell.
 */
#include "daybrook/views/ImageAndTextCell.h"

#include "Datefold/DyColorExtensions.h"
#include "daybrook/views/CellDyCellBackgroundDrawing.h"
#include "platform/core/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/StringDrawing.h"
#include "platform/ui/TableView.h"

#include <algorithm>
#include <cmath>

namespace {

// An image drawn upright, whatever the flipping of the view.
void drawUpright(const platform::Image& image, const platform::Rect& rect, double fraction)
{
    image.drawInRect(rect, platform::Rect(), platform::CompositingOperation::SourceOver, fraction, true);
}

// Where the control's content can be seen: a table's rows, else its superview's bounds.
double visibleWidth(platform::View* controlView)
{
    if (const auto* table = dynamic_cast<platform::TableView*>(controlView))
        return table->visibleContentRect().maxX();
    if (controlView && controlView->superview())
        return controlView->superview()->bounds().width();
    // Without a known edge the comparison in selectWithFrame never shortens the frame.
    return std::numeric_limits<double>::infinity();
}

} // namespace

ImageAndTextCell::ImageAndTextCell(const QString& text) : TextFieldCell(text) {}

std::shared_ptr<platform::Cell> ImageAndTextCell::copy() const
{
    return std::make_shared<ImageAndTextCell>(*this);
}

platform::Size ImageAndTextCell::cellSize() const
{
    platform::Size size = TextFieldCell::cellSize();
    // The icon counts with its full width, as there is no frame here whose height could limit it.
    size.width += (image() ? image()->size().width : 0) + 3.0;
    return size;
}

bool ImageAndTextCell::isDarkBackgroundColor() const
{
    // A cell without a background colour counts as not dark, which gives it black text.
    return backgroundColor() && DyColorExtensions::isDarkColor(*backgroundColor());
}

platform::TextAttributes ImageAndTextCell::fontAttributes() const
{
    platform::TextAttributes attributes;
    attributes.font = font();
    if (isDarkBackgroundColor()) {
        attributes.foregroundColor = platform::RGBColor{255, 255, 255, 255};
        if (CellDyCellBackgroundDrawing::canDrawShadow())
            attributes.shadow = platform::TextShadow{0, 0, 3.0, platform::Color::white(1.0, 0.5).toRGBColor()};
    } else {
        attributes.foregroundColor = platform::RGBColor{0, 0, 0, 255};
    }
    return attributes;
}

platform::Size ImageAndTextCell::textSize() const
{
    if (!objectValue().isValid())
        return {};
    return platform::StringDrawing::sizeWithAttributes(stringValue(), fontAttributes());
}

void ImageAndTextCell::drawInteriorWithFrame(const platform::Rect& frame, platform::View* controlView)
{
    const platform::TextAttributes attributes = fontAttributes();
    const QString text = stringValue();
    const double textWidth = text.isEmpty() ? 0 : platform::StringDrawing::sizeWithAttributes(text, attributes).width;
    platform::Rect slice, rest;
    if (const auto& icon = image()) {
        // The icon becomes a square no higher than the frame. A 16 point wide icon in a frame 14
        // points high gives side 14, and the rest then begins 16 points in.
        const double side = std::min(icon->size().width, frame.height());
        frame.divide(&slice, &rest, side + 2.0, platform::RectEdge::MinX);
        // The text is later inset by 8 points on both sides. With side 16 and a text 50 points
        // wide the background is 66 wide, which leaves exactly 50 for the text; a narrower cell
        // limits it and the text is clipped.
        rest.size.width = std::min(side + textWidth, rest.width());
        if (backgroundColor())
            CellDyCellBackgroundDrawing::drawBackgroundWithFrame(rest, backgroundColor()->withAlphaComponent(0.8), m_drawShadow,
                                                                 controlView);
        // The slice loses its 2 point gap and becomes the icon's square, because the link badge
        // below is aligned to the slice's maxX and maxY.
        slice = platform::Rect(slice.origin, platform::Size(side, side));
        drawUpright(*icon, slice, 1.0);
    } else {
        platform::Rect area = frame;
        area.size.width = std::min(textWidth + 16.0, area.width());
        CellDyCellBackgroundDrawing::drawBackgroundWithFrame(area, backgroundColor(), controlView);
        area.divide(&slice, &rest, 20.0, platform::RectEdge::MinX);
    }
    if (m_drawLink)
        if (const auto link = platform::Image::imageNamed(QStringLiteral("Link"))) {
            // The badge is drawn at half its size, with its far corner on the slice's corner, so
            // it covers only part of the icon.
            const double bw = link->size().width * 0.5, bh = link->size().height * 0.5;
            drawUpright(*link, platform::Rect(slice.maxX() - bw, slice.maxY() - bh, bw, bh), 1.0);
        }
    // During editing the editor shows the text, and drawing it here as well would put it on the
    // screen twice.
    if (!isBeingEdited()) {
        const double dy = rest.height() > 16.0 ? 1.0 : 0.0;
        platform::StringDrawing::drawInRect(text, platform::Rect(rest.x() + 8.0, rest.y() + dy, rest.width() - 16.0, rest.height() - dy),
                                            attributes, platform::LineBreakMode::Clip);
    }
    if (m_locked)
        if (const auto lock = platform::Image::imageNamed(QStringLiteral("unlocked"))) {
            // The rest was shortened to the text's background, so its maxX places the lock right
            // after the name and not at the cell's edge.
            const platform::Size size = lock->size();
            drawUpright(*lock, platform::Rect(rest.maxX(), rest.y() + rest.height() - size.height + 2.0, size.width, size.height), 0.75);
        }
}

platform::Rect ImageAndTextCell::imageFrameForCellFrame(const platform::Rect& frame) const
{
    if (!image())
        return {};
    // Rounding up keeps the vertical offset on whole points: a side of 16 in a frame 19 high
    // leaves 1.5, which becomes 2.
    const double side = std::min(image()->size().width, frame.height());
    return platform::Rect(frame.x() + 3.0, frame.y() + std::ceil((frame.height() - side) * 0.5), side, side);
}

void ImageAndTextCell::editWithFrame(const platform::Rect& frame, platform::View* controlView, platform::CellEditor& editor,
                                     const platform::Event* event)
{
    platform::Rect slice, rest;
    // Here the icon's full width is cut off, without the limit to the frame's height that
    // selectWithFrame applies.
    frame.divide(&slice, &rest, (image() ? image()->size().width : 0) + 3.0, platform::RectEdge::MinX);
    platform::log(QStringLiteral("editWithFrame: %1").arg(platform::toString(rest)));
    TextFieldCell::editWithFrame(rest, controlView, editor, event);
}

void ImageAndTextCell::selectWithFrame(const platform::Rect& frame, platform::View* controlView, platform::CellEditor& editor,
                                       qsizetype start, qsizetype length)
{
    platform::Rect slice, rest;
    const double iconWidth = image() ? std::min(image()->size().width, frame.height()) : 0;
    frame.divide(&slice, &rest, iconWidth + 8.0, platform::RectEdge::MinX);
    const double limit = visibleWidth(controlView);
    if (rest.maxX() > limit) {
        // A rest from 40 to 240 with the visible edge at 200 becomes 160 wide. One that begins
        // beyond the edge gets width 0 and not a negative one.
        rest.size.width = std::max(0.0, limit - rest.x());
        // The column is fitted after the rest was cut, and the rest is not computed again from the
        // new column width.
        if (auto* table = dynamic_cast<platform::TableView*>(controlView))
            table->sizeLastColumnToFit();
    }
    TextFieldCell::selectWithFrame(rest, controlView, editor, start, length);
}

QString ImageAndTextCell::viewStringForToolTip(platform::View*, int, const platform::Point& point, const QVariant&)
{
    platform::log(QStringLiteral("toolTip at: %1").arg(platform::toString(point)));
    return QStringLiteral("");
}
