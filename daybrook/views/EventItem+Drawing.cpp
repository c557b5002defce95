// An item paints itself into the view that shows it, in this order:
// background (or a multi-day piece's shape) with its glass and outline,
// glass on whole items, all-day mark, image or view, date and time texts,
// summary, attachment line or badge, corner badges, the whole item's
// outline, lock and priority marks. Every part is painted only where it
// meets the rectangle to draw; the layout is worked out once per layout
// request and kept.

#include "daybrook/views/EventItem.h"

#include "DyXMLInterface/DyXMLUserDefaultAttributes.h"
#include "daybrook/model/DayModel.h"
#include "daybrook/model/Event+EventItemExtensions.h"
#include "daybrook/model/EventDateExtensions.h"
#include "daybrook/views/AttachmentDrawingExtensions.h"
#include "daybrook/views/DrawingLayoutManager.h"
#include "daybrook/views/ItemBadges.h"
#include "daybrook/views/ItemControlView.h"
#include "daybrookLogic/Event.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/BezierPath.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/StringDrawing.h"
#include "platform/ui/View.h"

using platform::AttributedString;
using platform::Color;
using platform::MutableAttributedString;
using platform::Point;
using platform::Rect;
using platform::Size;

namespace {

// The glass over selected items, loaded once.
const std::shared_ptr<platform::Image>& glassImage()
{
    // The result of the first lookup stays for the life of the program, a null included: if that
    // lookup finds no image, drawGlass returns early on every later call.
    static const std::shared_ptr<platform::Image> glass = platform::Image::imageNamed(QStringLiteral("Glass"));
    return glass;
}

// Paints the glass into rect, clipped to the outline path.
void drawGlass(const platform::BezierPath& path, const Rect& rect, bool flipped)
{
    const std::shared_ptr<platform::Image>& glass = glassImage();
    if (!glass)
        return;
    if (flipped && !glass->isFlipped())
        glass->setFlipped(true);
    // The image is shared by all items and keeps the size of the last one drawn. Matching it to
    // rect first makes the source rectangle below, built from the image's own size, cover the
    // whole glass at a scale of one.
    if (glass->size() != rect.size)
        glass->setSize(rect.size);
    platform::GraphicsContext& context = platform::GraphicsContext::current();
    // The clip set by the path would stay in force for whatever is painted next, so it is enclosed
    // in a saved state and ends with it.
    context.saveGraphicsState();
    path.setClip();
    glass->drawInRect(rect, Rect(Point(), glass->size()), platform::CompositingOperation::SourceOver, 1.0);
    context.restoreGraphicsState();
}

// A copy of the text in one colour over its whole range (and aligned right).
AttributedString recoloured(const AttributedString& text, const Color& color, bool alignRight = false)
{
    // The attributes go onto a copy because the caller's text is const and, for the summary, is
    // also compared with the kept one in drawKeptPicture.
    MutableAttributedString copy(text);
    platform::TextAttributes attributes;
    attributes.foregroundColor = color.toRGBColor();
    if (alignRight)
        attributes.paragraphStyle = platform::ParagraphStyle{platform::TextAlignment::Right};
    copy.addAttributes(attributes, {0, copy.length()});
    return copy;
}

// How far beyond its frame an item's drawing may reach: the selected
// item's shadow, offset and blurred, stays within it.
constexpr double kPictureReach = 16;

} // namespace

QString EventItem::dateDescription(const CalendarDate& day) const
{
    using namespace EventItemExtensions;
    // An item with a valid start time is described by its own start and end, and day is then
    // ignored. Otherwise the text is made for the given day.
    return startTime().isValid() ? eventDateDescription(*m_event, ShortDescription, startTime(), endTime())
                                 : eventDateDescriptionForDay(*m_event, day);
}

// Returns true when the context has taken care of the drawing, and the caller must then not paint
// again; false leaves the painting to the caller. It completes the Look begun in drawRect with the
// item's own state and compares the result with that of the previous drawing. Whatever paint reads
// has to be represented in the Look, the summary or the attachments: a value missing there can
// change while the old picture is still taken as the same.
bool EventItem::drawKeptPicture(Look look, const AttributedString& summary, const CalendarDate& day, const Rect& aRect,
                                const std::function<void()>& paint)
{
    platform::GraphicsContext& context = platform::GraphicsContext::current();
    // An item's view draws itself; a part of an item is left to the direct
    // drawing, so that a small redraw keeps the whole item's picture. What
    // the clip hides need not be asked for.
    if (m_view || !context.keepsPictures())
        return false;
    // Only the part of the frame inside the clip has to be covered by aRect. With a frame 40 high
    // and fully inside the clip, an aRect covering just its upper 20 points does not contain it,
    // so the item is drawn directly.
    const Rect shown = m_frame.intersection(context.clipBoundingBox());
    if (shown.isEmpty() || !aRect.contains(shown))
        return false;
    // Shadows, glass and text stay this close to the frame.
    const Rect reach = m_frame.insetBy(-kPictureReach, -kPictureReach);
    // Paint skips parts outside aRect, so the picture depends on that rectangle too. Cutting it to
    // the reach lets different large rectangles count as equal. A frame at (100, 50) sized 80 by
    // 40 has a reach at (84, 34) sized 112 by 72; any aRect covering that is stored relative to
    // the frame as (-16, -16), 112 by 72.
    const Rect dirty = aRect.intersection(reach);
    look.frame = m_frame;
    look.margin = m_margin;
    look.padding = m_padding;
    look.dirty = Rect(dirty.x() - m_frame.x(), dirty.y() - m_frame.y(), dirty.width(), dirty.height());
    look.flags = m_flags;
    look.background = m_backgroundColor;
    look.text = m_textColor;
    look.textColor = textColor();
    look.timeColor = fadedTimeColor();
    look.selectionColor = selectionColor();
    // The font size and the font generation belong to no single item. Recording them is how a
    // change of fonts makes a kept picture count as different.
    look.userFontSize = DyXMLUserDefaultAttributes::userFontSize();
    look.fontGeneration = platform::FontMetrics::generation();
    // The day itself is not recorded, only what it leads to: this text here, and the time text and
    // rectangle that drawRect has already filled in.
    if (displayDate() && m_event)
        look.dateText = dateDescription(day);
    std::optional<AttributedString> attachments;
    if (const Event* event = m_event.get()) {
        look.links = hasAllAttachments();
        // This relies on look.attachment having been set by drawRect before the call. The text is
        // kept beside the Look and compared separately, like the summary.
        if (look.links && displayAttachments())
            attachments = attachmentStringForRect(look.attachment);
        look.picture = image().get();
        look.statusType = event->statusType();
        look.reminders = !event->reminders().empty();
        look.uncleanReminders = event->hasUncleanReminders();
        look.replacement = event->recurid().isValid();
        look.repeated = bool(event->recurrence());
        look.note = bool(event->note());
        look.locked = event->isLocked();
        look.completed = isCompletedOrCancelled();
        look.hasStartTime = event->hasStartTime();
        look.durationType = EventDateExtensions::durationType(*event);
        look.priority = event->priorityType();
        if (look.priority != 0)
            look.priorityColor = ItemBadges::priorityColor(Event::priorityStringForType(look.priority));
    }
    // An item that has just changed is drawn directly; the picture is made
    // when it looks the same in the next drawing.
    const bool same = m_kept && m_kept->look == look && m_kept->summary == summary && m_kept->attachments == attachments;
    // Without an earlier record, same is already false, so the new one is filled in just below.
    if (!m_kept)
        m_kept = std::make_unique<KeptDrawing>();
    if (!same) {
        // Look is moved from here on, so the comparison has to stay above this step.
        m_kept->look = std::move(look);
        m_kept->summary = summary;
        m_kept->attachments = std::move(attachments);
    }
    // The picture spans the reach and not the frame, or shadows beyond the edge would be cut off.
    // The context is told through same whether the kept picture still matches, and gets paint to
    // make the drawing when it is needed.
    return context.drawKeptPicture(m_kept->picture, reach, same, paint);
}

void EventItem::drawString(const AttributedString& text, const Rect& rect, const std::optional<Color>& color)
{
    DrawingLayoutManager::sharedDrawingLayoutManager().drawString(text, rect, color);
}

void EventItem::drawRect(const Rect& rect, bool selected, platform::View* view)
{
    drawRect(rect, barDescriptionString(), selected, view);
}

void EventItem::drawRect(const Rect& rect, platform::View* view, bool contentFlag)
{
    // The five-argument overload takes contentFlag before selected. Both are bool, so swapping
    // them would compile without complaint. With contentFlag false, the glass is off and pieces of
    // multi-day items are filled without a drop shadow.
    if (contentFlag)
        drawRect(rect, barDescriptionString(), isSelected(), view);
    else
        drawRect(rect, barDescriptionString(), false, isSelected(), view);
}

// Works in three steps: lay out all rectangles, define paint as a closure over them, then run it
// through drawKeptPicture or directly. The closure captures locals by reference, so it must not be
// kept beyond this call. Since a kept picture can stand in for painting, any state change that has
// to happen on each call belongs outside paint.
void EventItem::drawRect(const Rect& aRect, const AttributedString& summaryString, bool contentFlag, bool selected,
                         platform::View* view)
{
    const bool flipped = platform::GraphicsContext::current().isFlipped();
    const platform::UserDefaults& defaults = platform::UserDefaults::standard();

    // ---- Layout
    const Rect border = borderRect();
    const Rect content = contentRect();
    const Rect image = imageRect();
    const bool hasReminder = displayReminder() && m_event && !m_event->reminders().empty();
    const bool printing = ItemControlView::viewIsPrinting(view);
    // True for the middle and last pieces of a multi-day item. They carry no attachment line and
    // no badges; those appear on the first piece or on a whole item.
    const bool laterPiece = isFollowUp() && !isStartingFollowUp();
    ItemBadges badges(*this, content, hasReminder, printing);
    Rect timeInfo;
    QString timeInfoString;
    std::shared_ptr<DayModel> dayModel;
    // When neither time nor date is shown, the time rectangle stays empty and day is a default
    // CalendarDate.
    if (displayTime() || displayDate()) {
        dayModel = ItemControlView::viewDayModel(view);
        // Fills timeInfoString as well as returning the rectangle. It has to come first, because
        // the summary is laid out around the time, and the attachment line around both.
        timeInfo = timeRect(&timeInfoString, content, nullptr, dayModel ? dayModel->date() : CalendarDate());
    }
    const CalendarDate day = dayModel ? dayModel->date() : CalendarDate();
    const Rect summary = summaryRectForString(summaryString, content, timeInfo);
    const bool hasLinks = hasAllAttachments();
    const Rect attachment = displayAttachments() && !laterPiece && hasLinks ? attachmentRectForSummaryRectTimeRect(summary, timeInfo) : Rect();
    const bool effects = !printing && selected && contentFlag && defaults.boolForKey(QStringLiteral("DrawEffects"));
    const bool debugFrames = defaults.boolForKey(QStringLiteral("DebugItemFrames"));
    // Cleared here and not in paint, which may not run when a kept picture is used.
    setNeedsLayout(false);

    const auto paint = [&] {
        // ---- Background
        if (isFollowUp()) {
            Rect piece = border;
            // A piece ends where its summary ends: with the border starting at 100 and the summary
            // ending at 130 it becomes 30 high. During a resize, or with a frame of 20 points or
            // less, it keeps the height of the border.
            if (!isDynamicResize() && m_frame.height() > 20)
                piece.size.height = summary.maxY() - border.minY();
            // A summary ending at 112 in the same piece would give 12, which is raised to 18.
            if (piece.height() <= 18)
                piece.size.height = 18;
            if (piece.intersects(aRect)) {
                const double lineWidth = selected ? 1.0 : 0.5;
                // There is no path for a first or middle piece that is neither selected nor
                // bordered, so each use below checks for it.
                std::optional<platform::BezierPath> path = bezierPathWithItemFrame(piece, selected, lineWidth);
                const Color fill = backgroundColorForSelection(selected, printing ? 1.0 : 0.8);
                // The shadow is on for the fill alone. Left on, it would also apply to the glass,
                // the outline and the texts that follow.
                if (contentFlag)
                    setDrawDropShadow(selected || drawShadow());
                fill.set();
                if (path)
                    path->fill();
                if (contentFlag)
                    setDrawDropShadow(false);
                if (effects && path && !piece.isEmpty())
                    drawGlass(*path, piece, flipped);
                if (drawBorder() && !isStartingFollowUp() && !isEndingFollowUp()) {
                    // A middle piece stays open at both ends.
                    borderColorForSelection(selected, printing ? 1.0 : 0.9).set();
                    // The default line width is shared by all drawing, so the old value is put
                    // back after the two lines.
                    const double previous = platform::BezierPath::defaultLineWidth();
                    platform::BezierPath::setDefaultLineWidth(lineWidth);
                    platform::BezierPath::strokeLineFromPoint(Point(piece.minX(), piece.minY()), Point(piece.maxX(), piece.minY()));
                    platform::BezierPath::strokeLineFromPoint(Point(piece.minX(), piece.maxY()), Point(piece.maxX(), piece.maxY()));
                    platform::BezierPath::setDefaultLineWidth(previous);
                } else if (path && (selected || drawBorder())) {
                    if (drawBorder())
                        borderColorForSelection(selected, printing ? 1.0 : 0.9).set();
                    path->setLineWidth(lineWidth);
                    path->stroke();
                }
            }
        } else {
            const double alpha = printing ? 1.0 : selected ? 0.9 : 0.8;
            drawEventItemBackground(border, Point(), alpha, 0, selected && !printing, contentFlag);
        }

        // ---- Items without content
        if (!displayContent()) {
            if (!isFollowUp() && m_frame.intersects(aRect))
                drawEventItemFrameInset(border, Point(), printing ? 1.0 : 0.8, selected || printing ? 1.0 : 0.5,
                                        selected && !printing, contentFlag);
            // Leaves paint, not drawRect. Images, texts, badges and marks are skipped, and a
            // multi-day piece has already had its outline above.
            return;
        }

        // ---- Glass on whole items
        if (!isFollowUp() && effects && !border.isEmpty() && border.intersects(aRect)) {
            // A selected outline is inset by one point, so a border of 100 by 40 clips the glass
            // to 98 by 38.
            if (std::optional<platform::BezierPath> path = bezierPathWithItemFrame(border, selected, 1.0))
                drawGlass(*path, border, flipped);
        }

        // ---- Image
        if (image.width() != 0 && image.intersects(aRect) && image.height() > 4) {
            if (markAllDay()) {
                (isDarkBackgroundColor() ? Color::whiteColor() : Color::grayColor()).set();
                platform::BezierPath mark;
                // For an image from 10 to 30 vertically, the line runs from 12 to 27; the round
                // caps of a 2 point line add one point at each end.
                mark.moveToPoint(Point(image.minX() + 1, image.minY() + 2));
                mark.lineToPoint(Point(image.minX() + 1, image.maxY() - 3));
                mark.setLineWidth(2.0);
                mark.setLineCapStyle(platform::LineCapStyle::Round);
                mark.stroke();
            }
            if (m_view) {
                platform::Image(m_view->renderToImage()).drawInRect(image);
            } else if (const std::shared_ptr<platform::Image> picture = this->image()) {
                // The picture is a shared object, so its flipped state is changed for this one
                // drawing and then restored.
                const bool wasFlipped = picture->isFlipped();
                picture->setFlipped(flipped);
                picture->drawInRect(image, Rect(), platform::CompositingOperation::SourceOver,
                                    isCompletedOrCancelled() ? 0.5 : 1.0);
                picture->setFlipped(wasFlipped);
            }
        }

        // ---- Time and date
        if ((displayTime() || displayDate()) && timeInfo.intersects(aRect) && timeInfo.width() != 0) {
            using namespace EventItemExtensions;
            const auto dateText = [&] { return AttributedString(dateDescription(day), defaultBigTimeAttributes()); };
            const AttributedString timeText(timeInfoString, defaultTimeAttributes());
            const auto heightOf = [](const AttributedString& text) { return platform::StringDrawing::size(text).height; };
            const auto timeX = [&](double width) {
                // If the summary starts no lower than the time rectangle ends, the time moves to
                // the right edge to leave room. With a rectangle from 10 to 110 and a text 30
                // wide, x is 110 - 30 - 2 = 78; otherwise it is 10.
                return summary.minY() <= timeInfo.maxY() ? timeInfo.maxX() - width - 2 : timeInfo.x();
            };
            const bool oneDayWithStart = EventDateExtensions::durationType(*m_event) == DurationDay && m_event->hasStartTime();
            if (displayTime() && displayDate()) {
                if (keepLayout()) {
                    const AttributedString date = dateText();
                    const double dateHeight = heightOf(date);
                    platform::StringDrawing::drawInRect(date, Rect(timeInfo.x(), timeInfo.y(), timeInfo.width(), dateHeight));
                    if (!oneDayWithStart) {
                        const Size size = platform::StringDrawing::size(timeText);
                        // The time goes under the date with one point of overlap: a date 14 high
                        // at y 100 puts the time at 113.
                        platform::StringDrawing::drawInRect(
                            timeText, Rect(timeX(size.width), timeInfo.y() + dateHeight - 1, timeInfo.width(), size.height));
                    }
                } else if (EventDateExtensions::durationType(*m_event) != DurationDay) {
                    platform::StringDrawing::drawInRect(timeText, Rect(timeInfo.x(), timeInfo.y(), timeInfo.width(), heightOf(timeText)));
                }
            } else if (displayDate()) {
                const AttributedString date = dateText();
                platform::StringDrawing::drawInRect(date, Rect(timeInfo.x(), timeInfo.y(), timeInfo.width(), heightOf(date)));
            } else if (keepLayout()) {
                const Size size = platform::StringDrawing::size(timeText);
                platform::StringDrawing::drawInRect(timeText, Rect(timeX(size.width), timeInfo.y(), timeInfo.width(), size.height));
            } else {
                platform::StringDrawing::drawInRect(timeText, timeInfo);
            }
        }

        // ---- Summary
        if (summary.intersects(aRect)) {
            if (isFollowUp()) {
                // A middle piece without a border shows no summary. The last piece has its text
                // aligned right, towards its closed end.
                if (summary.width() > 5 && (drawBorder() || isStartingFollowUp() || isEndingFollowUp()))
                    drawString(isEndingFollowUp() ? recoloured(summaryString, textColor(), true) : summaryString, summary);
            } else if (summary.width() > 20) {
                const Color text = textColor();
                Color color = text;
                // Items without a start time get dark grey text, unless the text colour is white,
                // which is kept.
                if (m_event && !m_event->hasStartTime() && text != Color::whiteColor())
                    color = Color::darkGrayColor();
                if (!drawBorder() && !drawBackground() && m_backgroundColor)
                    drawEventItemFrame(summary, selected, true, selected ? 1.0 : 0.5, true, printing ? 1.0 : 0.9);
                // A colour is passed when it differs from the item's text colour or is white; in
                // other cases the summary is drawn with its own attributes.
                if (color != text || color == Color::whiteColor())
                    drawString(summaryString, summary, color);
                else
                    drawString(summaryString, summary);
            }
        }

        // ---- Attachments and badges
        if (!laterPiece) {
            if (displayAttachments() && !printing && hasLinks) {
                // The line needs more than 20 points of width and at least 14 of height. A
                // rectangle 20 wide fails and gets the badge instead, as does an empty one.
                if (attachment.intersects(aRect) && attachment.intersects(content) && attachment.width() > 20
                    && attachment.height() >= 14) {
                    if (const std::optional<AttributedString> line = attachmentStringForRect(attachment)) {
                        const Color color = drawBackground() && useWhiteTextColor() ? textColor() : Color::darkGrayColor();
                        platform::StringDrawing::drawInRect(recoloured(*line, color), attachment);
                    }
                } else {
                    badges.drawAttachmentBadge(summary, image, aRect);
                }
            }
            badges.drawCornerBadges(aRect);
        }

        // ---- Frame and marks
        if (!isFollowUp() && m_frame.intersects(aRect))
            drawEventItemFrameInset(border, Point(), printing ? 1.0 : 0.9, selected || printing ? 1.0 : 0.5, selected, true);
        // Lock and priority marks come after the outline so that it does not cover them, and they
        // are also requested for later pieces, unlike the badges.
        ItemBadges::drawLockMark(*this, image, content, aRect);
        ItemBadges::drawPriorityMark(*this, image, content, aRect, printing);

        if (debugFrames) {
            platform::GraphicsContext& context = platform::GraphicsContext::current();
            context.saveGraphicsState();
            context.setFillColor(Color::grayColor());
            context.frameRect(image, 0.5, platform::CompositingOperation::SourceOver);
            context.frameRect(summary, 0.5, platform::CompositingOperation::SourceOver);
            if (timeInfo.width() != 0)
                context.frameRect(timeInfo, 0.5, platform::CompositingOperation::SourceOver);
            context.frameRect(content, 0.5, platform::CompositingOperation::SourceOver);
            context.restoreGraphicsState();
        }
    };

    // A whole item asked for is painted from the picture of its drawing
    // while it looks the same.
    Look look;
    // These are the values worked out in this call; drawKeptPicture adds those it can read from
    // the item. A new layout value used in paint needs its entry here.
    look.content = content;
    look.image = image;
    look.time = timeInfo;
    look.summary = summary;
    look.attachment = attachment;
    look.selected = selected;
    look.contentFlag = contentFlag;
    look.printing = printing;
    look.effects = effects;
    look.debugFrames = debugFrames;
    look.timeText = timeInfoString;
    if (drawKeptPicture(std::move(look), summaryString, day, aRect, paint))
        return;
    paint();
}
