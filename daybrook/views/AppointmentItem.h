#pragma once

#include "daybrook/views/TimebarItem.h"

// The item of an appointment. Its e-mail links open as an invitation.
class AppointmentItem : public TimebarItem {
public:
    // Without an event the item is white at alpha 0.75; setEvent clears that.
    AppointmentItem();

    QString className() const override { return QStringLiteral("AppointmentItem"); }
    static QString eventClass() { return QStringLiteral("Appointment"); }
    QString eventType() const override { return eventClass(); }

    // The link of the element; an e-mail address gets the subject "Our
    // appointment on <date> at <start>-<end>" (the item's start and end).
    QString actionStringForAttachment(const platform::Object& element) const override;

protected:
    std::shared_ptr<EventItem> newInstance() const override;
};
