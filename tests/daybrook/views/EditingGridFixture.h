#pragma once

#include "TimeGridFixture.h"

#include "daybrook/views/DyEventEditingDocument.h"
#include "daybrookLogic/Event.h"
#include "daybrookLogic/Recurrence.h"
#include "platform/ui/Beep.h"

// A document that edits: it records every change it is asked for and
// takes it on the item unless told to refuse. With followsModel it also
// files a moved item under its new days and posts "EventChanged", as the
// real document does.
class EditingDocumentDouble : public DocumentDouble, public DyEventEditingDocument {
public:
    bool canUpdateEvent(const std::shared_ptr<Event>&) override { return permits; }
    bool updateEvent(const std::shared_ptr<Event>& event, const platform::CalendarDate& start,
                     const platform::CalendarDate& end, const platform::ObjectRef& sender) override
    {
        updates << QStringLiteral("%1 %2-%3").arg(summaryOf(*event), hm(start), hm(end));
        senders.push_back(sender);
        lastStart = start;
        if (followsModel) {
            // Filed again under the days of its new times (nothing is stored).
            model->deleteEventFromDayModels(event);
            event->setStartTime(start);
            event->setEndTime(end);
            model->insertEventToDayModels(event);
            post(QStringLiteral("EventChanged"), {{"Event", platform::toVariant(event)}, {"Sender", QVariant::fromValue(sender)}});
            return true;
        }
        event->setStartTime(start);
        event->setEndTime(end);
        return true;
    }
    void insertEventSender(const std::shared_ptr<Event>& event, const platform::ObjectRef&) override
    {
        insertedKinds << event->className();
        inserts << QStringLiteral("%1 %2 %3-%4 for %5 %6")
                       .arg(summaryOf(*event))
                       .arg(event->startTime().dayOfMonth())
                       .arg(hm(event->startTime()), hm(event->endTime()))
                       .arg(event->recurid().dayOfMonth())
                       .arg(hm(event->recurid()));
    }
    void deleteEvent(const std::shared_ptr<Event>& event) override { deletes << summaryOf(*event); }
    // An attribute change: its undo step restores the old value and
    // announces it, as the real document's does.
    void willUpdateEventKey(const std::shared_ptr<Event>& event, const QString& key) override
    {
        changes << QStringLiteral("will %1 %2").arg(summaryOf(*event), key);
        const QVariant old = event->valueForKey(key);
        undoManager()->registerUndo(this, [this, event, key, old] {
            willUpdateEventKey(event, key);
            event->setValue(old, key);
            post(QStringLiteral("EventChanged"), {{"Event", platform::toVariant(event)}, {"Key", key}});
        });
    }
    void updateEvent(const std::shared_ptr<Event>& event) override
    {
        stored << summaryOf(*event);
        changes << QStringLiteral("update %1").arg(summaryOf(*event));
    }
    void updateRecurrenceWith(const std::shared_ptr<Recurrence>& recurrence, const std::shared_ptr<Event>& event,
                              const platform::ObjectRef&) override
    {
        rules.push_back(recurrence);
        event->setRecurrence(recurrence);
    }

    // The changes of the item commands and attribute actions, recorded and
    // applied as the document does.
    std::shared_ptr<Event> prepareUpdateEvent(const std::shared_ptr<Event>& event) override
    {
        if (!permits) {
            platform::beep();
            return nullptr;
        }
        return event;
    }
    void moveEventByInterval(const std::shared_ptr<Event>& event, qint32 seconds, const platform::ObjectRef&) override
    {
        changes << QStringLiteral("move %1 by %2").arg(summaryOf(*event)).arg(seconds);
    }
    void moveEventToCalendar(const std::shared_ptr<Event>& event, const QString& calendar, const platform::ObjectRef&) override
    {
        changes << QStringLiteral("move %1 to %2").arg(summaryOf(*event), calendar);
    }
    std::shared_ptr<Event> convertEventToNewType(const std::shared_ptr<Event>& event, const QString& className,
                                                 const platform::ObjectRef&) override
    {
        changes << QStringLiteral("convert %1 to %2").arg(summaryOf(*event), className);
        return event;
    }
    void updateStatus(const std::shared_ptr<Event>& event, const ItemChange::Status& status, const platform::ObjectRef&) override
    {
        event->setStatusType(status.type);
        changes << QStringLiteral("status %1 %2").arg(summaryOf(*event)).arg(event->statusType());
    }
    bool canInsertEventForDate(const platform::CalendarDate&) override { return insertable; }

    static QString hm(const platform::CalendarDate& date)
    {
        return date.isValid() ? QStringLiteral("%1:%2").arg(date.hourOfDay()).arg(date.minuteOfHour(), 2, 10, QLatin1Char('0'))
                              : QStringLiteral("none");
    }
    static QString summaryOf(const Event& event) { return event.summary() ? event.summary()->string() : QString(); }
    static void post(const QString& name, const QVariantMap& info)
    {
        platform::NotificationCenter::defaultCenter().postNotificationName(name, info);
    }

    bool permits = true;
    bool insertable = true;
    bool followsModel = false;
    QStringList changes;
    platform::CalendarDate lastStart;
    QStringList updates;
    QStringList inserts;
    // The class of every inserted item, in order.
    QStringList insertedKinds;
    QStringList deletes;
    // The summaries of the items stored after an attribute change.
    QStringList stored;
    std::vector<std::shared_ptr<Recurrence>> rules;
    std::vector<platform::ObjectRef> senders;
};

// A grid that records the item's frame after every move step and the
// times of every rubber band that ends.
class MoveRecordingGrid : public RecordingGrid {
public:
    using RecordingGrid::RecordingGrid;
    void didMoveItem(EventItem* item, ResizeType type) override
    {
        RecordingGrid::didMoveItem(item, type);
        if (item)
            moves << QStringLiteral("%1+%2%3").arg(item->frame().y()).arg(item->frame().height()).arg(item->hasEndTime() ? "" : " no end");
    }
    // The context menu would make them a new item.
    void endRubberbandRect(const Rect& rect, const platform::Event& event) override
    {
        platform::CalendarDate start, end;
        startDateEndDateForRect(&start, &end, rect);
        bands << QStringLiteral("%1-%2").arg(EditingDocumentDouble::hm(start), EditingDocumentDouble::hm(end));
        RecordingGrid::endRubberbandRect(rect, event);
    }
    QStringList moves;
    QStringList bands;
};

// Grids of the fixture's March 2005 on a document that edits, with mouse
// events scripted through the window's queue (hours of 40 points from y 5:
// a quarter is 10 points).
class EditingGridFixture : public TimeGridFixture {
protected:
    // The document the grids edit through.
    virtual std::shared_ptr<EditingDocumentDouble> makeDocument() { return std::make_shared<EditingDocumentDouble>(); }

    void SetUp() override
    {
        m_editing = makeDocument();
        m_editing->model = m_model;
        m_document = m_editing;
        DyCalendarManager::sharedCalendarManager().registerCalendar(m_calendar, m_document);
    }

    // The grid of the day becomes the one the events go to, with the focus.
    std::shared_ptr<MoveRecordingGrid> openGrid(int dayOfMonth)
    {
        m_grid = gridOn<MoveRecordingGrid>(dayOfMonth);
        m_window = m_grid->window();
        m_window->display();
        EXPECT_TRUE(m_window->makeFirstResponder(m_grid.get()));
        EventClientView::setLastEventHandled(false);
        return m_grid;
    }

    struct Step {
        platform::EventType type;
        platform::Point point;
        quint32 flags = 0;
        int clicks = 1;
    };

    // A Periodic step is the timer's tick of a press held still.
    void play(const std::vector<Step>& steps)
    {
        for (const Step& s : steps) {
            const platform::Point point = m_grid->convertPointToView(s.point, nullptr);
            if (s.type == platform::EventType::Periodic)
                m_window->postEvent(platform::Event::otherEvent(s.type, point, 0, 0, m_window->windowNumber(), 0, 0, 0));
            else
                m_window->postEvent(
                    platform::Event::mouseEvent(s.type, point, s.flags, 0, m_window->windowNumber(), s.clicks));
        }
        m_window->dispatchQueuedEvents();
    }

    // A click that selects what lies at the point.
    void click(const platform::Point& point)
    {
        play({{platform::EventType::LeftMouseDown, point}, {platform::EventType::LeftMouseUp, point}});
    }

    // A press at from, dragged in steps to each y, released at the last.
    void drag(const platform::Point& from, const std::vector<double>& ys, quint32 flags = 0)
    {
        std::vector<Step> steps{{platform::EventType::LeftMouseDown, from, flags}};
        for (double y : ys)
            steps.push_back({platform::EventType::LeftMouseDragged, platform::Point(from.x, y), flags});
        steps.push_back({platform::EventType::LeftMouseUp, platform::Point(from.x, ys.back()), flags});
        play(steps);
    }

    std::shared_ptr<EditingDocumentDouble> m_editing;
    std::shared_ptr<MoveRecordingGrid> m_grid;
    platform::Window* m_window = nullptr;
};
