/*
 * A timebar item that differs from its base only in its names and in the type it creates.
 */
#pragma once

#include "daybrook/views/TimebarItem.h"

// The item of a note.
class NoteItem : public TimebarItem {
public:
    QString className() const override { return QStringLiteral("NoteItem"); }
    static QString eventClass() { return QStringLiteral("Note"); }
    QString eventType() const override { return eventClass(); }

protected:
    std::shared_ptr<EventItem> newInstance() const override;
};
