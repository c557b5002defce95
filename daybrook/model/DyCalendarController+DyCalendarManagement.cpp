/*
 * Replaces a calendar's documents with ones converted from raw iCalendar data. A converter,
 * created by its class name, turns the data into documents by entity, and each is then registered
 * under the calendar's address combined with its entity. replaceCalendarWithData runs both steps
 * and stops when the first gives nothing.
 */
#include "daybrook/model/DyCalendarController.h"

#include "DyDOMModel/DyXMLDocument.h"
#include "DyXMLControl/DyCalendarDocumentTypes.h"
#include "DyXMLControl/DyXMLDocumentManager.h"
#include "DyDOMModel/DyDocumentLocation.h"
#include "platform/core/ClassRegistry.h"

std::optional<DyCalendarController::ConvertedCalendar> DyCalendarController::documentsWithData(const QByteArray& data)
{
    const QString className = DyXMLDocumentManager::converterClassForType(DyiCalendarDocumentType);
    const auto converter =
        className.isNull() ? nullptr : platform::ClassRegistry<DyXMLDocumentConverter>::shared().create(className);
    if (!converter)
        return std::nullopt;
    converter->initWithData(data, QUrl());
    return converter->convertedDocumentsByEntity();
}

bool DyCalendarController::replaceCalendar(const DyCalendarRef& calendar, const ConvertedCalendar& documents)
{
    const QString uri = calendar ? DyDocumentLocation::absoluteString(calendar->usedLocation().url()) : QString();
    // The config dictionary counts as one part and at least two parts are needed: one document
    // plus a config passes, one document alone does not. A null calendar fails here too, through
    // its empty uri.
    if (documents.documents.size() + (documents.configDict ? 1 : 0) < 2 || uri.isEmpty())
        return false;
    auto& registry = DyXMLDocumentManager::sharedDocumentManager();
    for (auto it = documents.documents.cbegin(); it != documents.documents.cend(); ++it)
        if (it.value()) {
            // The calendar's files still hold what this program last knew of
            // them: the replacement is no change someone else made on disk.
            const DyDocumentLocation location =
                DyDocumentLocation::withKey(DyDocumentLocation::entityKey(uri, it.key()));
            // Read before the new document is set and put back after it, so the order of these
            // three calls matters.
            const QByteArray known = registry.sourceDataAt(location);
            registry.setDocumentAt(it.value(), location);
            registry.setSourceDataAt(location, known);
        }
    return true;
}

bool DyCalendarController::replaceCalendarWithData(const DyCalendarRef& calendar, const QByteArray& data)
{
    const auto documents = documentsWithData(data);
    return documents && replaceCalendar(calendar, *documents);
}
