#pragma once

#include "daybrookLogic/EventWithStatus.h"

// An item of the "notes" document: a note with a status (1 "draft",
// 2 "final", 3 "cancelled").
class Note : public EventWithStatus {
public:
    QString className() const override;

    static const EventStatusTable& noteStatusTable();
    static std::optional<QStringList> statusKeys() { return noteStatusTable().keys; }
    static std::optional<EventStatusTable::Dictionary> statusDictionary() { return noteStatusTable().dictionary(); }
    static QString statusStringForType(int type) { return noteStatusTable().stringForType(type); }
    const EventStatusTable* statusTable() const override { return &noteStatusTable(); }

protected:
    std::shared_ptr<Event> newInstance() const override;
};
