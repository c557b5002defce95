#pragma once

#include "daybrook/window/CalendarWindowController.h"

#include "DocumentFixture.h"

#include "DyXMLControl/DyXMLGenericRecord.h"
#include "daybrook/views/CalendarView.h"
#include "daybrook/views/DayTimebarView.h"
#include "daybrook/views/DayView.h"
#include "platform/core/Clock.h"
#include "platform/ui/Menu.h"

#include <QTimeZone>

// The time grid of the first day column on the window's page (the day
// page's only one); nothing on other pages.
inline DayTimebarView* dayGridOf(const CalendarWindowController& controller)
{
    const auto* page = dynamic_cast<const CalendarView*>(controller.calendarView());
    if (!page || !page->dayViews() || page->dayViews()->empty())
        return nullptr;
    const auto* column = dynamic_cast<const DayView*>(page->dayViews()->front().get());
    return column ? column->timebarView() : nullptr;
}

// A calendar window of the real controller over a real calendar document
// "Work" (its items given as XML), now at 10 March 2027, 15:45.
class CalendarWindowFixture : public DocumentFixture {
protected:
    void SetUp() override { setUpWindow(QString()); }
    void setUpWindow(const QString& events, const QString& todos = QString(), const QString& notes = QString())
    {
        DocumentFixture::SetUp();
        CalendarWindowController::registerClass();
        const QString file = writeCalendar(QStringLiteral("Work"), events, todos, notes);
        writeTree(QStringLiteral("<Category uid=\"W\" name=\"Work\" display=\"true\" href=\"file://@DIR@/Work.calendar\"/>\n"));
        m_document = open(file);
        ASSERT_TRUE(m_document);
        m_controller = dynamic_cast<CalendarWindowController*>(m_document->windowControllers().front().get());
        ASSERT_TRUE(m_controller);
        ASSERT_TRUE(m_controller->viewController());
    }
    void TearDown() override
    {
        m_document.reset();
        DocumentFixture::TearDown();
    }

    static platform::CalendarDate at(int year, int month, int day, int hour = 10)
    {
        return platform::CalendarDate::dateWithYear(year, month, day, hour, 30, 0, QTimeZone::systemTimeZone());
    }
    static QString text(const platform::CalendarDate& date)
    {
        return date.isValid() ? date.descriptionWithCalendarFormat(QStringLiteral("%Y-%m-%d %H:%M")) : QStringLiteral("none");
    }

    // The action sent as a menu item with the tag sends it.
    void choose(const char* action, int tag = 0)
    {
        platform::MenuItem item(QStringLiteral("item"), QString::fromLatin1(action));
        item.setTag(tag);
        ASSERT_TRUE(m_controller->respondsToAction(item.action())) << action;
        m_controller->performAction(item.action(), &item);
    }
    QString selected() const { return text(m_controller->selectedDate()); }

    // The document's item with the uid, or nothing.
    std::shared_ptr<Event> item(const QString& uid) const
    {
        for (const DyXMLNodeRef& element : m_document->events().value_or(DyXMLNodeList())) {
            const auto record = std::dynamic_pointer_cast<DyXMLGenericRecord>(element);
            const auto event = record ? std::dynamic_pointer_cast<Event>(record->boundUserObject()) : nullptr;
            if (event && event->uid() == uid)
                return event;
        }
        return nullptr;
    }

    platform::FixedClock m_clock{QDateTime(QDate(2027, 3, 10), QTime(15, 45), QTimeZone::systemTimeZone())};
    CalendarDocumentRef m_document;
    CalendarWindowController* m_controller = nullptr;
};
