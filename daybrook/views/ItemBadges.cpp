/*
 * Places and paints the small marks around an event item. The constructor only computes the rects
 * of the reminder, status, recurrence and note badges; the two member draw methods paint later and
 * may still move some of them. drawAttachmentBadge has to run before drawCornerBadges, because it
 * can shift the status rect and it sets the attachment rect by which the reminder is moved aside.
 * The lock and priority marks are static and use none of this state.
 */
#include "daybrook/views/ItemBadges.h"

#include "Datefold/ColorArchiving.h"
#include "daybrook/views/DyPriorityImage.h"
#include "daybrook/views/EventImageExtensions.h"
#include "daybrook/views/EventItem.h"
#include "daybrookLogic/Event.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/BezierPath.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/StringDrawing.h"

#include <cmath>

using platform::Color;
using platform::Image;
using platform::Rect;
using platform::Size;

namespace {

// The badge images, each looked up once.
std::shared_ptr<Image> badgeImage(const QString& name)
{
    return Image::imageNamed(name);
}

Size sizeOf(const std::shared_ptr<Image>& image)
{
    // A missing image counts as zero in size, and the placing and drawing steps take a zero width
    // to mean that there is no badge.
    return image ? image->size() : Size();
}

constexpr double kStatusSide = 14;
constexpr double kPrioritySide = 12;

} // namespace

ItemBadges::ItemBadges(EventItem& item, const Rect& content, bool hasReminder, bool printing)
    : m_item(item), m_content(content), m_hasReminder(hasReminder), m_printing(printing)
{
    const Event* event = item.event().get();
    // On this return the rects stay empty and the item's m_infoRect is not touched.
    if (!event || (item.isFollowUp() && !item.isStartingFollowUp()))
        return;
    const double cx = content.x(), cy = content.y(), maxX = content.maxX();
    const double zx = cx == 0 ? 1 : 0;
    const double zy = cy == 0 ? 1 : 0;

    // The reminder at the top right.
    const Size reminder = hasReminder && !printing ? sizeOf(badgeImage(QStringLiteral("Alarm"))) : Size();
    m_reminderRect.size = reminder;
    if (hasReminder)
        m_reminderRect.origin = platform::Point(std::floor(maxX - reminder.width), std::ceil(cy + zy));

    // The status left of it in the top row.
    if (event->statusTable() && item.displayStatus() && EventImageExtensions::statusImage(*event)) {
        // Content too narrow for both badges puts the status at the right edge, over the
        // reminder's place. For content from 10 to 30 and a reminder 10 wide, x would be 6, left
        // of the content, so it becomes 16.
        double x = std::floor(maxX - reminder.width - kStatusSide - zx);
        if (x < cx)
            x = maxX - kStatusSide;
        m_statusRect = Rect(x, std::ceil(cy + zy), kStatusSide, kStatusSide);
    }

    // A replacement's mark wins over the series' mark.
    if (event->recurid().isValid())
        m_recurImage = badgeImage(QStringLiteral("RecurrenceReplace"));
    else if (event->recurrence())
        m_recurImage = badgeImage(QStringLiteral("RecurrenceSmall"));
    // The badge stands in for the note's text, so an item that displays its notes does not get
    // one.
    if (event->note() && !item.displayNotes() && !printing)
        m_noteImage = badgeImage(QStringLiteral("HasNote"));
    const Size recur = sizeOf(m_recurImage);
    const Size note = sizeOf(m_noteImage);
    m_recurRect.size = recur;
    m_noteRect.size = note;

    if (recur.width != 0) {
        m_recurRect.origin.x = std::floor(maxX - recur.width - zx);
        m_recurRect.origin.y = std::ceil(cy + (hasReminder ? reminder.height : 0) + zy);
        // Without a reminder the recurrence badge takes the corner and the status moves left by
        // its width, if it then still lies inside the content. For content from 10 to 60 and a
        // badge 12 wide, the status goes from 46 to 34 and ends where the badge begins, at 48.
        if (!hasReminder && m_statusRect.width() != 0 && m_statusRect.x() - recur.width > cx)
            m_statusRect.origin.x -= recur.width;
    }
    if (note.width != 0) {
        // With a reminder the note goes beside the recurrence badge in the row below. Without one
        // it goes under the recurrence badge, or alone into the corner, and only in that last case
        // must the status make room for it.
        if (hasReminder) {
            m_noteRect.origin = platform::Point(std::floor(maxX - recur.width - note.width - zx), std::ceil(cy + reminder.height + zy));
        } else if (recur.width != 0) {
            m_noteRect.origin = platform::Point(std::floor(maxX - note.width - zx), std::ceil(cy + recur.height + zy));
        } else {
            m_noteRect.origin = platform::Point(std::floor(maxX - note.width - zx), std::ceil(cy + zy));
            if (m_statusRect.width() != 0)
                m_statusRect.origin.x -= note.width;
        }
        // This is written only when there is a note badge; otherwise the item keeps the rect it
        // had.
        item.m_infoRect = m_noteRect;
    }
}

void ItemBadges::paint(const Image& image, const Rect& rect, double opacity)
{
    // The image's flip state is matched to the current context for this one drawing and then put
    // back, so that other uses of the same image object do not see the change. The const_cast is
    // needed for this temporary setting.
    auto& badge = const_cast<Image&>(image);
    const bool flipped = badge.isFlipped();
    badge.setFlipped(platform::GraphicsContext::current().isFlipped());
    badge.drawInRect(rect, Rect(), platform::CompositingOperation::SourceOver, opacity);
    badge.setFlipped(flipped);
}

void ItemBadges::drawAttachmentBadge(const Rect& summaryRect, const Rect& imageRect, const Rect& dirty)
{
    const std::shared_ptr<Image> clip = badgeImage(QStringLiteral("attachment"));
    if (!clip)
        return;
    const Size size = clip->size();
    const double zy = m_content.y() == 0 ? 1 : 0;
    const double x = std::floor(m_content.maxX() - size.width);
    double y = std::ceil(summaryRect.maxY() - size.height + zy);
    // A badge that would start above the lower end of the reminder or status is moved down to that
    // end if it still fits. With the summary ending at 20, a badge 12 high starts at 8; a reminder
    // ending at 16 moves it to 16, provided the content ends below 28.
    const double top = std::max(m_reminderRect.maxY(), m_statusRect.maxY());
    if (top > y && top + size.height < m_content.maxY())
        y = std::ceil(top);
    // The rect is stored before the dirty test, so the reminder's later move does not depend on
    // which part is being redrawn.
    m_attachmentRect = Rect(x, y, size.width, size.height);
    // In a narrow item the badge would cover the image, so it is painted only when it begins right
    // of it.
    if (m_attachmentRect.intersects(dirty) && x > imageRect.maxX()) {
        paint(*clip, m_attachmentRect, 1.0);
        // The status can reach below y only when there was no room to put the badge under it. It
        // then moves left by the badge's width less 2 points.
        if (m_statusRect.maxY() > y && x < m_statusRect.maxX())
            m_statusRect.origin.x -= std::floor(size.width - 2);
    }
}

void ItemBadges::drawCornerBadges(const Rect& dirty)
{
    const Event* event = m_item.event().get();
    if (!event || (m_item.isFollowUp() && !m_item.isStartingFollowUp()))
        return;
    if (m_hasReminder && !m_printing) {
        // The reminder moves left by the attachment badge's width less 2 points, so the two still
        // overlap slightly. A second call on the same object would therefore move it again; an
        // object serves one drawing.
        if (m_attachmentRect.width() != 0 && m_attachmentRect.minY() < m_reminderRect.maxY()
            && m_attachmentRect.minX() < m_reminderRect.maxX())
            m_reminderRect.origin.x -= m_attachmentRect.width() - 2;
        if (m_reminderRect.intersects(dirty))
            if (const auto alarm = badgeImage(QStringLiteral("Alarm")))
                paint(*alarm, m_reminderRect, event->hasUncleanReminders() ? 1.0 : 0.5);
    }
    if (m_recurImage && m_recurRect.width() != 0 && m_recurRect.intersects(dirty))
        paint(*m_recurImage, m_recurRect, 1.0);
    if (!m_printing && m_noteImage && m_noteRect.width() != 0 && m_noteRect.intersects(dirty))
        paint(*m_noteImage, m_noteRect, 1.0);
    if (m_statusRect.width() != 0 && m_statusRect.intersects(dirty))
        if (const auto status = EventImageExtensions::statusImage(*event))
            paint(*status, m_statusRect, 1.0);
}

void ItemBadges::drawLockMark(const EventItem& item, const Rect& imageRect, const Rect& content, const Rect& dirty)
{
    if (!item.isLocked() || (item.isFollowUp() && !item.isStartingFollowUp()))
        return;
    const std::shared_ptr<Image> lock = Image::imageNamed(QStringLiteral("locked"));
    if (!lock)
        return;
    const Size size = lock->size();
    double y = imageRect.maxY() - size.height / 2;
    // The lock normally lies half over the image's edge: for an image ending at 30 and a lock 10
    // high, y is 25. If the content ends at 36, the lock and its 2 point margin would reach 37, so
    // y becomes 24.
    if (imageRect.maxY() + size.height / 2 + 2 > content.maxY())
        y = content.maxY() - size.height - 2;
    const Rect rect(imageRect.minX(), y, size.width, size.height);
    if (rect.intersects(dirty))
        paint(*lock, rect, 1.0);
}

platform::Rect ItemBadges::priorityRect(const Rect& imageRect, const Rect& content)
{
    // For an image ending at 30 the circle starts at 24, half of it below the image. With content
    // ending at 36 it starts at 22 instead and ends 2 points above the bottom.
    const double y = imageRect.maxY() + 8 > content.maxY() ? content.maxY() - 14 : imageRect.maxY() - 6;
    return Rect(imageRect.maxX() - 10, y, kPrioritySide, kPrioritySide);
}

platform::Color ItemBadges::priorityColor(const QString& priority)
{
    const QVariantMap colors = platform::UserDefaults::standard().objectForKey(QStringLiteral("PriorityColors")).toMap();
    const QVariant data = colors.value(priority);
    // The exact type is tested because toByteArray would also convert other values, such as a
    // string, into bytes. A keyword without an entry gives an invalid value and ends here too.
    if (data.typeId() != QMetaType::QByteArray)
        return Color::redColor();
    return ColorArchiving::colorWithArchivedData(data.toByteArray()).value_or(Color::redColor());
}

void ItemBadges::drawPriorityMark(const EventItem& item, const Rect& imageRect, const Rect& content, const Rect& dirty,
                                  bool printing)
{
    const Event* event = item.event().get();
    if (!event || event->priorityType() == 0 || !item.displayPriority())
        return;
    const Rect rect = priorityRect(imageRect, content);
    if (!rect.intersects(dirty))
        return;
    const Color color = priorityColor(Event::priorityStringForType(event->priorityType())).withAlphaComponent(printing ? 1.0 : 0.85);
    // The shadow is meant for the circle alone, so it is switched off again before the digit is
    // drawn.
    item.setDrawDropShadow(true, Size(1.5, -1.5), 3);
    color.set();
    platform::BezierPath::withOvalInRect(rect).fill();
    item.setDrawDropShadow(false);
    platform::StringDrawing::drawInRect(QString::number(event->priorityType()),
                                        Rect(rect.x() + 3, rect.y() - 1, kPrioritySide, kPrioritySide),
                                        DyPriorityImage::digitAttributes(color));
}
