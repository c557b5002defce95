/*
 * Registers the note item under its class name and makes fresh instances of it.
 */
#include "daybrook/views/NoteItem.h"

#include "platform/core/ClassRegistry.h"

namespace {
const platform::ClassRegistration<EventItem, NoteItem> registration(QStringLiteral("NoteItem"));
}

std::shared_ptr<EventItem> NoteItem::newInstance() const
{
    return std::make_shared<NoteItem>();
}
