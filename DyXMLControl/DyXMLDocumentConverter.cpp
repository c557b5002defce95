/*
 * Supplies the default behaviour of a converter: it holds the bytes and their URL and answers
 * nothing for conversions that a subclass does not override. A subclass that yields documents from
 * convertedDocuments() has them filed by entity in convertedDocumentsByEntity(). That step depends
 * on registerEntityNames() having run: without names the map comes back empty. The name list is
 * shared by all converters and has its own mutex.
 */
#include "DyXMLControl/DyXMLDocumentConverter.h"

#include "DyDOMModel/DyXMLDocument.h"
#include "DyDOMModel/DyXMLElement.h"
#include "DyXMLControl/DyXMLURLReading.h"
#include "DyDOMModel/DyDocumentLocation.h"
#include "platform/core/Assertion.h"
#include "platform/core/Log.h"
#include "platform/core/URLText.h"

#include <mutex>

QString DyXMLDocumentConverter::className() const { return QStringLiteral("DyXMLDocumentConverter"); }

std::optional<QByteArray> DyXMLDocumentConverter::dataForDocuments(const DocumentList&, const QString&,
                                                                   const QVariantMap&) const
{
    return std::nullopt;
}

void DyXMLDocumentConverter::initWithData(const QByteArray& data, const QUrl& url)
{
    m_data = data;
    m_url = url;
}

void DyXMLDocumentConverter::initWithURL(const QUrl& url, bool)
{
    m_url = url;
    // Only the read uses the translated URL; m_url stays as given. A failed read leaves a null
    // QByteArray, replacing bytes held before.
    m_data = DyXMLURLReading::dataWithContentsOfURL(DyDocumentLocation::withURL(url).readURL(), className())
                 .value_or(QByteArray());
}

std::optional<DyXMLDocumentConverter::DocumentList> DyXMLDocumentConverter::convertedDocuments() { return std::nullopt; }

std::optional<DyXMLDocumentConverter::ConvertedCalendar> DyXMLDocumentConverter::convertedDocumentsByEntity()
{
    const std::optional<DocumentList> documents = convertedDocuments();
    if (!documents)
        return std::nullopt;
    ConvertedCalendar converted;
    for (const auto& document : *documents) {
        if (!document)
            continue;
        for (const QString& entity : entityNames()) {
            // The first registered name whose element the document has decides, and the break
            // files the document once. A document that matches no name is left out.
            if (document->elementWithName(entity)) {
                // A later document of the same entity replaces the earlier one.
                converted.documents.insert(entity, document);
                break;
            }
        }
    }
    return converted;
}

namespace {

struct EntityNames {
    std::mutex mutex;
    QStringList names;
};

EntityNames& registeredEntityNames()
{
    static EntityNames shared;
    return shared;
}

} // namespace

void DyXMLDocumentConverter::registerEntityNames(const QStringList& names)
{
    EntityNames& entities = registeredEntityNames();
    std::lock_guard lock(entities.mutex);
    // Replaces the list instead of adding to it, so one call must bring all the names.
    entities.names = names;
}

QStringList DyXMLDocumentConverter::entityNames()
{
    EntityNames& entities = registeredEntityNames();
    std::lock_guard lock(entities.mutex);
    return entities.names;
}

QString DyXMLDocumentConverter::finishConvertedString(const QString& text, const QVariantMap&) const { return text; }

void DyXMLDocumentConverter::URLResourceDidCancelLoading(const QUrl& url)
{
    // User name and password are taken out of the URL before it reaches the log.
    platform::log(QStringLiteral("URLResourceDidCancelLoading: %1").arg(platform::URLText::stringWithoutUserInfo(url)));
}

void DyXMLDocumentConverter::URLResourceDidFailLoadingWithReason(const QUrl&, const QString& reason)
{
    DY_ASSERT_FAILURE(reason.isEmpty() ? QStringLiteral("Loading from URL failed") : reason);
}
