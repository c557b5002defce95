#include "daybrook/model/CopyPasteSupport.h"

#include "DyXMLControl/DyXMLEditingContext.h"
#include "DyXMLControl/DyXMLGenericRecord.h"
#include "daybrookLogic/Event.h"

namespace CopyPasteSupport {

QString calendarDocumentStringForEvents(const std::vector<std::shared_ptr<Event>>& events)
{
    platform::ObjectList objects;
    for (const std::shared_ptr<Event>& event : events) {
        if (!event)
            continue;
        if (const auto record = std::dynamic_pointer_cast<DyXMLGenericRecord>(event->XMLElement()))
            record->commitChanges();
        objects.push_back(event);
    }
    const DyXMLNodeList elements = DyXMLEditingContext::defaultEditingContext().elementsForUserObjects(objects);
    return DyXMLEditingContext::descriptionForElements(elements, QStringLiteral("events"));
}

QByteArray calendarDocumentDataForEvents(const std::vector<std::shared_ptr<Event>>& events)
{
    return calendarDocumentStringForEvents(events).toUtf8();
}

} // namespace CopyPasteSupport
