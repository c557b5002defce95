#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

#include <QString>
#include <memory>

class EventItem;

namespace platform {
class Image;
}

// The small marks of an item, placed for one drawing. In the top-right
// corner of the content: the reminder badge, the recurrence badge (below
// the reminder, or in its place) with the note badge beside or below it,
// and the 14 x 14 status badge left of them in the top row. The attachment
// badge goes under the end of the summary when the attachment line does not
// fit. After the outline: the lock on the image's bottom edge and the
// priority circle at the image's bottom-right corner.
//
// A content x (y) of exactly 0 moves the badges 1 point in (the reminder
// keeps its x). A later piece of a multi-day item has no corner badges.
class ItemBadges {
public:
    using Rect = platform::Rect;

    // Places the corner badges; the note badge's rect becomes the item's
    // infoRect. hasReminder: the item shows reminders and the event has some.
    ItemBadges(EventItem& item, const Rect& content, bool hasReminder, bool printing);

    const Rect& reminderRect() const { return m_reminderRect; }
    const Rect& statusRect() const { return m_statusRect; }
    const Rect& recurRect() const { return m_recurRect; }
    const Rect& noteRect() const { return m_noteRect; }
    const Rect& attachmentRect() const { return m_attachmentRect; }

    // Places the attachment badge under the summary's end, or under the
    // corner badges where that is lower and still inside; paints it when it
    // lies in dirty right of the image, and the status badge then moves out
    // of its way.
    void drawAttachmentBadge(const Rect& summaryRect, const Rect& imageRect, const Rect& dirty);
    // The reminder (moved out of the attachment badge's way; half opaque
    // when every reminder has fired), recurrence, note and status badges;
    // in print neither reminder nor note.
    void drawCornerBadges(const Rect& dirty);

    // The lock of a locked whole item or first piece, centred on the image's
    // bottom edge (above the content's bottom when it would pass it).
    static void drawLockMark(const EventItem& item, const Rect& imageRect, const Rect& content, const Rect& dirty);
    // The priority circle: 12 x 12 at the image's bottom right (14 above the
    // content's bottom when the image reaches within 8 of it), in the
    // priority's colour with its digit.
    static Rect priorityRect(const Rect& imageRect, const Rect& content);
    static void drawPriorityMark(const EventItem& item, const Rect& imageRect, const Rect& content, const Rect& dirty,
                                 bool printing);
    // The colour of a priority keyword in "PriorityColors"; red when it has
    // none or its data is not an archived colour.
    static platform::Color priorityColor(const QString& priority);

private:
    // Draws a badge image upright into rect.
    static void paint(const platform::Image& image, const Rect& rect, double opacity);

    EventItem& m_item;
    Rect m_content;
    bool m_hasReminder;
    bool m_printing;
    Rect m_reminderRect;
    Rect m_statusRect;
    Rect m_recurRect;
    Rect m_noteRect;
    Rect m_attachmentRect;
    std::shared_ptr<platform::Image> m_recurImage;
    std::shared_ptr<platform::Image> m_noteImage;
};
