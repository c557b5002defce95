#pragma once

#include "daybrook/views/CalendarSubview.h"
#include "daybrook/views/DyCalendarHTMLSupport.h"
#include "platform/ui/Color.h"

#include <memory>
#include <optional>
#include <vector>

class Event;
class EventItem;

// The printed event list: one item per event, in list order, laid out in
// newspaper columns (the layout's "cols", 2 when 0, 20 points apart) over as
// many pages as they need; it draws the page it is told and writes its
// events as HTML. The options are the layout's "display-…" values. Main
// thread only.
class DyEventListView : public CalendarSubview, public DyCalendarHTMLSupport {
public:
    using EventList = std::vector<std::shared_ptr<Event>>;
    using ItemList = std::vector<std::shared_ptr<EventItem>>;
    // The first index and the number of items of a page.
    using PageRange = std::pair<std::size_t, std::size_t>;

    explicit DyEventListView(const Rect& frame = Rect());
    ~DyEventListView() override;

    QString className() const override { return QStringLiteral("DyEventListView"); }
    bool isFlipped() const override { return true; }

    // A new list marks the layout changed; the same list again changes nothing.
    void setEvents(const EventList& events);
    const EventList& events() const { return m_events; }
    // Builds the items and the split into pages for the bounds; events whose
    // class has no item are left out.
    void layoutEvents(const EventList& events);
    const std::optional<ItemList>& eventItems() const { return m_eventItems; }
    const std::vector<PageRange>& pageIndexes() const { return m_pageIndexes; }

    // At least 1.
    unsigned pagesToPrint() const;
    void setCurrentPage(unsigned page) { m_currentPage = page; }
    // Clamped to 1 .. pagesToPrint().
    unsigned currentPage() const;

    // The event's own colour, else its calendar's; may be none.
    static std::optional<platform::Color> colorForEvent(const std::shared_ptr<Event>& event);
    // A layout value as a switch, the default when the layout has none.
    bool displayOption(const QString& key, bool defaultValue) const;

    void drawRect(const Rect& rect) override;

    bool canExportHTML() const override { return true; }
    QString HTMLRepresentationWithDictionary(const std::optional<QVariantMap>& dictionary) const override;

    // The gap between columns.
    static constexpr double ColumnGap = 20;

private:
    // Whether the item at index is the first of its day (it shows the date).
    bool showsDate(std::size_t index) const;

    EventList m_events;
    bool m_hasEvents = false;
    std::optional<ItemList> m_eventItems;
    std::vector<bool> m_firstOfDay;
    std::vector<PageRange> m_pageIndexes;
    unsigned m_currentPage = 0;
};
