/*
 * Lays events out in newspaper columns and pages, paints one page at a time and writes the whole
 * list as HTML. Setting a list only stores it and marks the layout changed. The layout pass builds
 * an item for each event that has an item class, with two parallel results: a flag per item for
 * the first of its day, and an index range per page. Drawing and export read these results and
 * place nothing themselves, so a layout must have run before either has entries to show.
 */
#include "daybrook/printing/DyEventListView.h"

#include "DyFoundation/DayUtilities.h"
#include "DyXMLInterface/DyXMLUserDefaultAttributes.h"
#include "daybrook/interchange/DyEventHTMLSupport.h"
#include "daybrook/model/EventDateExtensions.h"
#include "daybrook/views/CalendarItemCell.h"
#include "daybrook/views/EventItem.h"
#include "daybrookLogic/Event.h"
#include "daybrookLogic/ToDo.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/QtFont.h"

#include <QPainterPath>
#include <cmath>

using platform::Color;

namespace {

// The day an entry is listed under: its start, or a to-do's due time.
platform::CalendarDate listedDate(const Event& event)
{
    if (!event.hasStartTime())
        if (const auto* todo = dynamic_cast<const ToDo*>(&event))
            return todo->expirationTime();
    return event.startTime();
}

} // namespace

DyEventListView::DyEventListView(const Rect& frame) : CalendarSubview(frame)
{
    setAutoresizesSubviews(true);
    setAutoresizingMask(platform::ViewWidthSizable | platform::ViewHeightSizable);
}

DyEventListView::~DyEventListView() = default;

// Lists compare by pointer, element by element, so an event edited in place is no change.
// m_hasEvents lets the first call through even with an empty list, which would otherwise equal the
// initial m_events.
void DyEventListView::setEvents(const EventList& events)
{
    if (m_hasEvents && events == m_events)
        return;
    m_events = events;
    m_hasEvents = true;
    setLayoutChanged(true);
}

bool DyEventListView::displayOption(const QString& key, bool defaultValue) const
{
    if (!calendarLayout())
        return defaultValue;
    const QVariant value = calendarLayout()->layoutValueForKey(key);
    return value.isValid() ? value.toBool() : defaultValue;
}

bool DyEventListView::showsDate(std::size_t index) const
{
    return index < m_firstOfDay.size() && m_firstOfDay[index];
}

void DyEventListView::layoutEvents(const EventList& events)
{
    const bool displayColors = displayOption(QStringLiteral("display-colors"), true);
    const bool displayPriority = displayOption(QStringLiteral("display-priority"), true);
    const bool displayStatus = displayOption(QStringLiteral("display-status"), true);
    const bool displayDate = displayOption(QStringLiteral("display-date"), true);
    const bool displayTime = displayOption(QStringLiteral("display-time"), true);
    const bool displayAttachments = displayOption(QStringLiteral("display-attachments"), false);
    const bool displayLocation = displayOption(QStringLiteral("display-location"), false);
    const bool displayNote = displayOption(QStringLiteral("display-note"), false);
    int cols = calendarLayout() ? calendarLayout()->cols() : 0;
    if (cols <= 0)
        cols = 2;
    const Rect b = bounds();

    // Two lines of the item font and one of the time font, with the padding.
    const platform::Font display = DyXMLUserDefaultAttributes::displayUserFont();
    const platform::FontMetrics& metrics = platform::FontMetrics::shared();
    const double l1 = metrics.lineHeight(platform::QtFont::toQFont(display));
    const double l2 = metrics.lineHeight(platform::QtFont::toQFont(platform::QtFont::systemFontOfSize(display.pointSize() + 1)));
    // The least height of an entry: line heights of 14 and 16 give 2 * 14 + 16 + 8 = 52. The two
    // 4.0 repeat the values passed to setPadding below, so change them together.
    const double minimumHeight = std::floor(2 * l1 + l2 + 0 + 0 + 4.0 + 4.0);
    // The gaps come off first: a width of 520 with 2 columns gives (520 - 20) / 2 = 250, and the
    // second column starts at 270.
    const double columnWidth = (b.width() - (cols - 1) * ColumnGap) / cols;

    double x = b.x();
    double y = b.y();
    int column = 0;
    ItemList items;
    std::vector<bool> firstOfDay;
    std::vector<PageRange> pages;
    std::size_t pageStart = 0;
    std::size_t pageCount = 0;
    double previousHeight = b.height();
    std::optional<platform::CalendarDate> previousDay;
    for (const std::shared_ptr<Event>& event : events) {
        if (!event)
            continue;
        std::shared_ptr<EventItem> item = EventItem::newItemOfClass(EventItem::itemClassNameForEvent(*event));
        if (!item)
            continue;
        item->initWithEvent(event);
        ++pageCount;
        const platform::CalendarDate day = listedDate(*event);
        // Compared only with the entry laid out just before, so a day that runs on into a new
        // column or page is not dated again.
        const bool first = !previousDay || !DayUtilities::isSameDay(*previousDay, day);
        previousDay = day;
        const bool showDate = displayDate && first;

        item->setMargin(Rect(0, 0, 0, 0));
        item->setPadding(Rect(0, 4.0, 0, 4.0));
        // A provisional frame of the column's width to measure in; its height is that of the entry
        // before, or the full bounds for the first. The real frame follows once the size is known.
        item->setFrame(Rect(x, y, columnWidth, previousHeight));
        item->setMarkAllDay(!displayTime && EventDateExtensions::isAllDayEvent(*event));
        item->setDisplayTime(displayTime);
        item->setDisplayDate(showDate, displayDate || displayTime);
        item->setDisplayLocation(displayLocation);
        item->setDisplayNotes(displayNote);
        item->setDisplayPriority(displayPriority);
        item->setDisplayStatus(displayStatus);
        item->setDisplayAttachments(displayAttachments);
        item->setDrawBackground(false);
        item->setDrawBorder(false);
        if (displayColors)
            item->setBackgroundColor(colorForEvent(event));

        const Size size = item->maxSize();
        const double width = size.width;
        const double height = std::max(size.height, minimumHeight);
        // An item that starts in the upper half stays and runs past the
        // bottom; one in the lower half moves on.
        if (y + height > b.y() + b.height() && y >= b.y() + b.height() * 0.5) {
            // With bounds 700 high, an entry of 100 at y 640 moves on, while one of 500 at y 300
            // stays and runs to 800. The test is not repeated after the move, so an entry taller
            // than the page is still placed.
            if (column < cols - 1) {
                ++column;
                x += columnWidth + ColumnGap;
                y = b.y();
            } else {
                // The current item opens the new page, so the finished one has pageCount - 1
                // items: when item 10 breaks the first page, pageCount is 11, (0, 10) is stored
                // and the next page starts at 10 with a count of 1.
                pages.emplace_back(pageStart, pageCount - 1);
                pageStart += pageCount - 1;
                pageCount = 1;
                x = b.x();
                y = b.y();
                column = 0;
            }
        }
        item->setFrame(Rect(x, y, width, height));
        y += height;
        item->fixFrame();
        items.push_back(item);
        firstOfDay.push_back(first);
        previousHeight = height;
    }
    // No break closes the last page, so it is added here; an empty list yields the single range
    // (0, 0).
    pages.emplace_back(pageStart, pageCount);
    m_pageIndexes = pages;
    m_firstOfDay = firstOfDay;
    if (items.empty())
        m_eventItems.reset();
    else
        m_eventItems = std::move(items);
    setLayoutChanged(false);
}

unsigned DyEventListView::pagesToPrint() const
{
    return std::max<unsigned>(1, unsigned(m_pageIndexes.size()));
}

unsigned DyEventListView::currentPage() const
{
    // The page is stored unchecked and starts at 0; clamping when it is read keeps it valid after
    // a layout with fewer pages.
    return std::clamp(m_currentPage, 1u, pagesToPrint());
}

std::optional<Color> DyEventListView::colorForEvent(const std::shared_ptr<Event>& event)
{
    return CalendarItemCell::colorForEvent(event);
}

void DyEventListView::drawRect(const Rect& rect)
{
    // An empty list leaves m_eventItems unset, so not even the white ground is painted. Past this
    // test there is at least one page, which keeps currentPage() - 1 inside m_pageIndexes.
    if (m_pageIndexes.empty() || !m_eventItems)
        return;
    platform::GraphicsContext& context = platform::GraphicsContext::current();
    context.setFillColor(Color::whiteColor());
    context.fillRect(rect);
    const bool divider = displayOption(QStringLiteral("display-divider"), false);
    const bool priority = displayOption(QStringLiteral("display-priority"), true);
    const bool status = displayOption(QStringLiteral("display-status"), true);
    const bool colors = displayOption(QStringLiteral("display-colors"), true);
    const PageRange& page = m_pageIndexes[currentPage() - 1];
    const ItemList& items = *m_eventItems;
    for (std::size_t i = page.first; i < page.first + page.second && i < items.size(); ++i) {
        EventItem& item = *items[i];
        // Set again at each drawing, so changed switches or event colours show without a new
        // layout.
        item.setDisplayPriority(priority);
        item.setDisplayStatus(status);
        item.setBackgroundColor(colors ? colorForEvent(item.event()) : std::nullopt);
        item.drawRect(rect, this);
        if (divider) {
            // The line runs along the entry's top: across the whole frame where a day begins,
            // across the summary alone within a day. The half point makes the 1 point stroke fill
            // one row instead of straddling two.
            const Rect frame = item.frame();
            const Rect line = showsDate(i) ? frame : item.summaryRect();
            QPainterPath path;
            path.moveTo(line.x(), frame.y() + 0.5);
            path.lineTo(line.maxX(), frame.y() + 0.5);
            context.strokePath(path, QPen(Color::lightGrayColor().toQt(), 1));
        }
    }
}

QString DyEventListView::HTMLRepresentationWithDictionary(const std::optional<QVariantMap>& dictionary) const
{
    QString html;
    if (dictionary && dictionary->contains(QStringLiteral("Title")))
        html += QStringLiteral("\t<h1 class=\"list-title\">%1</h1>")
                    .arg(dictionary->value(QStringLiteral("Title")).toString().toHtmlEscaped());
    html += QStringLiteral("\t<div class=\"list-container\">\n\t<div class=\"list-view\">\n\t<div class=\"list-content\">\n");
    QVariantMap options = dictionary.value_or(QVariantMap());
    options.insert(QStringLiteral("Style"), QStringLiteral("list"));
    for (const char* key : {"display-time", "display-date", "display-note", "display-location", "display-colors", "display-divider"})
        options.insert(QString::fromLatin1(key), displayOption(QString::fromLatin1(key), false));
    const auto writer = DyEventHTMLSupport::shared();
    if (m_eventItems && writer) {
        const ItemList& items = *m_eventItems;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const std::shared_ptr<Event> event = items[i]->event();
            if (!event)
                continue;
            // One options map serves the entries in turn, so a missing colour must be removed or
            // the entry would take the one before it.
            if (const auto color = colorForEvent(event))
                options.insert(QStringLiteral("Color"), QVariant::fromValue(color->toRGBColor()));
            else
                options.remove(QStringLiteral("Color"));
            options.insert(QStringLiteral("display-date"), showsDate(i));
            html += writer->HTMLRepresentationWithDictionary(*event, options);
        }
    }
    html += QStringLiteral("\t</div>\n\t</div>\n\t</div>\n");
    return html;
}
