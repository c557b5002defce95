#include "daybrook/model/DyCalendarController.h"

#include "DyDOMModel/DyXMLDocument.h"
#include "DyXMLControl/DyCalendarDocumentTypes.h"
#include "DyXMLControl/DyXMLDocumentConverter.h"
#include "DyXMLControl/DyXMLDocumentManager.h"
#include "DyXMLControl/URLDyFileURLExtension.h"
#include "platform/core/ClassRegistry.h"

std::optional<DyCalendarController::DocumentDictionary> DyCalendarController::documentsWithData(const QByteArray& data)
{
    const QString className = DyXMLDocumentManager::converterClassForType(DyiCalendarDocumentType);
    if (className.isNull())
        return std::nullopt;
    const auto converter = platform::ClassRegistry<DyXMLDocumentConverter>::shared().create(className);
    if (!converter)
        return std::nullopt;
    converter->initWithData(data, QUrl());
    const auto converted = converter->convertedDocuments();
    if (!converted)
        return std::nullopt;
    // Each converted document holds one entity element, which names it.
    DocumentDictionary documents;
    for (const auto& document : *converted)
        for (const QString& entity : {QStringLiteral("events"), QStringLiteral("todos"), QStringLiteral("notes")})
            if (document && document->elementWithName(entity))
                documents[entity] = document;
    return documents.empty() ? std::nullopt : std::optional<DocumentDictionary>(std::move(documents));
}

bool DyCalendarController::replaceCalendar(const DyCalendarRef& calendar, const DocumentDictionary& documents)
{
    const QString uri = calendar ? URLDyFileURLExtension::absoluteString(calendar->usedURL()) : QString();
    if (documents.empty() || uri.isEmpty())
        return false;
    auto& registry = DyXMLDocumentManager::sharedDocumentManager();
    for (const auto& [entity, document] : documents)
        if (document)
            registry.setDocument(document, DyXMLDocumentManager::keyForPath(uri, entity));
    return true;
}

bool DyCalendarController::replaceCalendarWithData(const DyCalendarRef& calendar, const QByteArray& data)
{
    const auto documents = documentsWithData(data);
    return documents && replaceCalendar(calendar, *documents);
}
