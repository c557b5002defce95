/*
 * Turns items into calendar text, or into its UTF-8 bytes, through the default editing context;
 * the bytes are made from the text, so both forms hold the same items.
 */
#include "daybrook/model/CopyPasteSupport.h"

#include "DyXMLControl/DyXMLEditingContext.h"
#include "DyXMLControl/DyXMLGenericRecord.h"
#include "daybrookLogic/Event.h"

namespace CopyPasteSupport {

QString calendarDocumentStringForEvents(const std::vector<std::shared_ptr<Event>>& events)
{
    platform::ObjectList objects(events.begin(), events.end());
    // Null items are dropped before the context sees the list.
    std::erase(objects, nullptr);
    return DyXMLEditingContext::defaultEditingContext().committedDescriptionForUserObjects(objects, QStringLiteral("events"));
}

QByteArray calendarDocumentDataForEvents(const std::vector<std::shared_ptr<Event>>& events)
{
    return calendarDocumentStringForEvents(events).toUtf8();
}

} // namespace CopyPasteSupport
