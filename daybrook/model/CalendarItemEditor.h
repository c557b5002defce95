#pragma once

#include "daybrook/model/CalendarModel.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class DyDocumentLocation;
class Recurrence;

// Inserting, deleting and changing the items a calendar model shows. An
// edit goes to the item's calendar document through the editing context,
// marks the calendar changed and keeps the model's day models in step. A
// new item gets a uid (a fresh one when another item of its kind in the
// calendar has its uid; a replacement keeps its series' uid) and a created
// stamp; a changed item's sequence counts up. Changing the times of a
// repeated item moves its replacements to the series' new time of day.
// The document makes one for its model for every edit; it holds nothing
// but the model. Main thread only.
class CalendarItemEditor {
public:
    using EventRef = CalendarModel::EventRef;
    using EventList = CalendarModel::EventList;
    using DayModelRef = CalendarModel::DayModelRef;
    using DayModelList = CalendarModel::DayModelList;

    explicit CalendarItemEditor(CalendarModel& model) : m_model(model) {}

    // Into the calendar of the path; a null path is the model's own
    // document, no path at all (the one-argument form) the selected calendar.
    void insertEvent(const EventRef& event, const DyDocumentLocation& documentPath);
    void insertEvent(const EventRef& event);
    void insertEvents(const EventList& events, const DyDocumentLocation& documentPath);
    void insertEvents(const EventList& events) { insertEvents(events, {}); }

    // Out of the calendar of the path; without one, out of the calendar
    // whose document holds the item.
    void deleteEvent(const EventRef& event, const DyDocumentLocation& documentPath);
    void deleteEvent(const EventRef& event);
    void deleteEvents(const EventList& events, const DyDocumentLocation& documentPath);
    void deleteEvents(const EventList& events) { deleteEvents(events, {}); }

    // The item changed in place: sequence counted up, stored, days resorted
    // when its place in them changed.
    void updateEvent(const EventRef& event);
    // The start and end the item would get change its days: the names of
    // what changes ("startTime", "endTime") go to *changeKeys.
    static bool modelsNeedsUpdateEvent(const Event* event, const platform::CalendarDate& start,
                                       const platform::CalendarDate& end, QStringList* changeKeys = nullptr);
    // False, with the user's message, when a new start before today would
    // be moved back to today by the overdue rule.
    static bool validateEvent(const Event& event, const platform::CalendarDate& start,
                              const platform::CalendarDate& end, QString* message);
    // The day models the item leaves and enters with the new start and end;
    // nothing when its days do not change.
    std::optional<DayModelList> modelsToDeleteEvent(const Event& event, const platform::CalendarDate& start,
                                                    const platform::CalendarDate& end);
    std::optional<DayModelList> modelsToInsertEvent(const Event& event, const platform::CalendarDate& start,
                                                    const platform::CalendarDate& end);
    // Sets the named times on the item (see modelsNeedsUpdateEvent).
    void setEvent(const EventRef& event, const platform::CalendarDate& start, const platform::CalendarDate& end,
                  const QStringList& changeKeys);
    void updateEvent(const EventRef& event, const platform::CalendarDate& start, const platform::CalendarDate& end,
                     const QStringList& changeKeys);
    void updateEvent(const EventRef& event, const platform::CalendarDate& start, const platform::CalendarDate& end);
    void deleteRecurrenceFromEvent(const EventRef& event);
    void updateRecurrenceWith(const std::shared_ptr<Recurrence>& recurrence, const EventRef& event);

private:
    // The calendar of the path, when it is one of the model's, goes to changed.
    void markCalendarChanged(const DyDocumentLocation& path);
    // The item's calendar goes to changed and the editing context stores it.
    void storeChangedEvent(const EventRef& event);
    void insertEventAt(const EventRef& event, const DyDocumentLocation& calendar);
    void deleteEventAt(const EventRef& event, const DyDocumentLocation& calendar);

    CalendarModel& m_model;
};
