#pragma once

#include "tests/DyFoundation/DateFixture.h"
#include "tests/platform/ui/UITestSupport.h"

#include "DyDOMModel/DyDocumentLocation.h"
#include "DyXMLControl/DyXMLEditingContext.h"
#include "daybrook/model/CalendarModel.h"
#include "daybrook/model/DayModel.h"
#include "daybrook/model/DyCalendar.h"
#include "daybrook/views/EventItem.h"
#include "daybrook/views/ItemControlView.h"
#include "daybrookLogic/Event.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/FixedFontMetrics.h"

#include <QDir>
#include <functional>
#include <memory>

// A setting the user made, for one test.
struct UserSetting {
    UserSetting(const QString& key, const QVariant& value) : key(key)
    {
        platform::UserDefaults::standard().setVolatileObject(value, key);
    }
    ~UserSetting() { platform::UserDefaults::standard().removeVolatileObjectForKey(key); }
    UserSetting(const UserSetting&) = delete;
    UserSetting& operator=(const UserSetting&) = delete;
    QString key;
};

// A flipped view that draws what the test asks, on the screen or in print.
class ItemCanvas : public uitest::FlippedView, public ItemControlView {
public:
    ItemCanvas(const platform::Rect& frame, std::function<void(ItemCanvas&)> draw, bool printing)
        : FlippedView(frame), m_draw(std::move(draw)), m_printing(printing) {}
    void drawRect(const platform::Rect&) override { m_draw(*this); }
    bool isPrinting() const override { return m_printing; }

private:
    std::function<void(ItemCanvas&)> m_draw;
    bool m_printing;
};

// Items of the March 2005 calendar of tests/data/views, in the dates world
// of DateFixture (Berlin, English, now Thursday 2005-03-10 12:00) with
// fixed font metrics: every character half its point size wide, lines as
// high as the point size (12 points for the user's item font).
//
// The calendar (by summary; appointments unless said):
//  8th  "Yoga" 18-19 weekly until the 31st (replaced on the 15th by
//       "Yoga (later)" 19-20);
//  9th  to-do "Send the report" 9-10, completed, priority normal;
// 10th  note "Ideas" 8-8:30 with a note, final; "Team meeting" 9-10 in Room 4,
//       blue, confirmed, priority high, with a note, a web link, two e-mail
//       attendees and a pending reminder; "Design review" 9:30-11 (overlaps
//       it), tentative, its reminder fired; to-do "Buy tickets" 11-11:30 in
//       process, due on the 12th; "Lunch with Carla" 12-13 at Café Blau, dark
//       blue, one attendee; "Board meeting" 14-15, locked, priority very
//       high; "Call the bank" at 16 without end; "Night shift" 22-02 (to the
//       11th), orange;
// 11th  "Holiday" all day, green; to-do "Plan the trip" at 8 without end;
// 14th  "Conference" 10:00 to the 16th 16:00 in Hamburg, purple, confirmed;
// 17th  "Dentist" 10-11:30 at Hauptstraße 5, very dark blue, cancelled,
//       priority very low, an e-mail link and an attendee with an
//       address-book record; to-do "Renew passport" 14-15 cancelled, priority low;
// 18th  "Spring cleaning" all day without colour of its own, its reminder fired.
class ItemFixture : public DateFixture {
protected:
    ItemFixture()
    {
        m_metrics = platform::FontMetrics::setShared(std::make_shared<platform::FixedFontMetrics>(0.5));
        m_url = DyDocumentLocation::withPath(
                    QDir(QStringLiteral(DY_TEST_DATA_DIR)).filePath(QStringLiteral("views/March2005.calendar")))
                    .url();
        EXPECT_TRUE(DyXMLEditingContext::defaultEditingContext().documentsFromPath(DyDocumentLocation::withURL(m_url), CalendarModel::entities()));
        m_model = std::make_shared<CalendarModel>();
        m_model->setCalendar(DyCalendar::calendarWithURL(DyDocumentLocation::withURL(m_url)));
        m_model->setCalendarsToDisplay(DyCalendarList{DyCalendar::calendarWithURL(DyDocumentLocation::withURL(m_url))});
        m_model->buildMonthModelForDate(day(2005, 3, 10));
    }

    ~ItemFixture() override
    {
        DyXMLEditingContext::defaultEditingContext().closeDocumentsForPath(DyDocumentLocation::withURL(m_url),
                                                                           CalendarModel::entities());
        platform::FontMetrics::setShared(m_metrics);
    }

    // Midnight of a day, and a time of it, in the default zone.
    static CalendarDate day(int year, int month, int dayOfMonth, int hour = 0, int minute = 0)
    {
        return CalendarDate::dateWithYear(year, month, dayOfMonth, hour, minute, 0);
    }

    // The items of a day of March 2005 in day order.
    DayModel::EventList eventsOn(int dayOfMonth)
    {
        const auto model = m_model->dayModelForDate(day(2005, 3, dayOfMonth));
        return model ? model->events() : DayModel::EventList();
    }

    // The first item of March 2005 with that summary (an occurrence of a
    // repeated item is the series' item).
    std::shared_ptr<Event> eventNamed(const QString& summary)
    {
        for (int d = 1; d <= 31; ++d)
            for (const auto& event : eventsOn(d))
                if (event->summary() && event->summary()->string() == summary)
                    return event;
        ADD_FAILURE() << "no item " << summary.toStdString();
        return nullptr;
    }

    // An item of the event's own item class, given the event.
    std::shared_ptr<EventItem> itemFor(const std::shared_ptr<Event>& event)
    {
        std::shared_ptr<EventItem> item = EventItem::newItemOfClass(EventItem::itemClassNameForEvent(*event));
        EXPECT_TRUE(item) << event->className().toStdString();
        if (item)
            item->initWithEvent(event);
        return item;
    }
    std::shared_ptr<EventItem> itemNamed(const QString& summary) { return itemFor(eventNamed(summary)); }

    std::shared_ptr<const platform::FontMetrics> m_metrics;
    QUrl m_url;
    std::shared_ptr<CalendarModel> m_model;
};
