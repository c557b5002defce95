#pragma once

#include "daybrookLogic/EventWithStatus.h"

// An item of the "todos" document: a to-do with a due time and a status
// (1 "needs-action", 2 "completed", 3 "in-process", 4 "cancelled").
class ToDo : public EventWithStatus {
public:
    QString className() const override;
    const platform::KeyTableBase& keyTable() const override;

    static const EventStatusTable& toDoStatusTable();
    static std::optional<QStringList> statusKeys() { return toDoStatusTable().keys; }
    static std::optional<EventStatusTable::Dictionary> statusDictionary() { return toDoStatusTable().dictionary(); }
    static QString statusStringForType(int type) { return toDoStatusTable().stringForType(type); }
    const EventStatusTable* statusTable() const override { return &toDoStatusTable(); }

    // The due time, in the user's zone (see startTime()), and as kept.
    platform::CalendarDate expirationTime() const { return inUserTimeZone(m_expirationTime); }
    const platform::CalendarDate& storedExpirationTime() const { return m_expirationTime; }
    void setExpirationTime(const platform::CalendarDate& expirationTime);

    void setValuesFromOtherObject(const Event& other) override;

protected:
    std::shared_ptr<Event> newInstance() const override;

private:
    platform::CalendarDate m_expirationTime;
};
