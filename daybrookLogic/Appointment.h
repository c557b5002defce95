/*
 * Gives an event item its own status vocabulary. The static helpers and the virtual statusTable()
 * read the same table, so a lookup by class and one through an object agree. Event::copy() first
 * asks newInstance() for an empty object and then calls setValuesFromOtherObject() on it; this
 * class overrides both steps, and a new field has to be carried over in the second.
 */
#pragma once

#include "daybrookLogic/EventWithStatus.h"

// An item of the "events" document: an appointment, with a status
// (1 "tentative", 2 "confirmed", 3 "cancelled") and a person.
class Appointment : public EventWithStatus {
public:
    QString className() const override;
    const platform::KeyTableBase& keyTable() const override;

    static const EventStatusTable& appointmentStatusTable();
    static std::optional<QStringList> statusKeys() { return appointmentStatusTable().keys; }
    static std::optional<EventStatusTable::Dictionary> statusDictionary() { return appointmentStatusTable().dictionary(); }
    static QString statusStringForType(int type) { return appointmentStatusTable().stringForType(type); }
    const EventStatusTable* statusTable() const override { return &appointmentStatusTable(); }

    const std::shared_ptr<Person>& person() const { return m_person; }
    void setPerson(const std::shared_ptr<Person>& person);

    void setValuesFromOtherObject(const Event& other) override;

protected:
    std::shared_ptr<Event> newInstance() const override;

private:
    std::shared_ptr<Person> m_person;
};
