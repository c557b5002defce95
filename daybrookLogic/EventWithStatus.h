#pragma once

#include "daybrookLogic/Event.h"

// The common part of the kinds with a status keyword (Appointment, ToDo,
// Note): the "status" field and its number through the kind's table.
class EventWithStatus : public Event {
public:
    const platform::KeyTableBase& keyTable() const override;
    static const platform::KeyTableBase& statusEventKeys();

    // The keyword the file holds.
    QString status() const { return m_status; }
    void setStatus(const QString& status);

    int statusType() const override;
    void setStatusType(int type) override;

    void setValuesFromOtherObject(const Event& other) override;

private:
    QString m_status;
};
