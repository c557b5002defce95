/*
 * Combines the local items of a calendar with the items parsed from server data, one entity
 * section after another, and reports the outcome to a delegate. Control runs from mergeCalendar
 * through initWithCalendar to doMergeWith, which resets the state, parses, merges and then makes
 * one delegate call. Matching rests on keyForRecord: two records meet only when uid and recurrence
 * moment agree. The result list starts as the server's items, and local records replace or extend
 * it in place.
 */
#include <daybrook/interchange/DyMergeController.h>

#include <daybrook/interchange/DyMergeDelegate.h>
#include <daybrook/interchange/DyiCalendarConverter.h>
#include <daybrook/interchange/VItemValues.h>

#include <DyDOMModel/DyXMLDocument.h>
#include <DyDOMModel/DyXMLElement.h>
#include <DyXMLControl/DyXMLEditingContext.h>
#include <daybrook/model/DyCalendarController.h>
#include <platform/core/Assertion.h>
#include <platform/core/CalendarDate.h>
#include <platform/core/Log.h>

using VItemValues::attributeText;
using VItemValues::resolved;

namespace {

const char* const kEntities[] = {"events", "todos", "notes"};

// A text that is no whole number gives nothing rather than 0, so the merge can tell a missing
// sequence from a real 0: "4" gives 4, "" and "x" give nothing.
std::optional<int> sequenceOf(const DyXMLNode& record)
{
    bool isNumber = false;
    const int sequence = resolved(attributeText(record, QStringLiteral("sequence"))).trimmed().toInt(&isNumber);
    return isNumber ? std::optional(sequence) : std::nullopt;
}

} // namespace

QString DyMergeController::className() const { return QStringLiteral("DyMergeController"); }

std::shared_ptr<DyMergeController> DyMergeController::mergeCalendar(const DyCalendarRef& calendar, const QByteArray& data,
                                                                     const std::shared_ptr<platform::Object>& delegate)
{
    auto controller = std::make_shared<DyMergeController>();
    controller->initWithCalendar(calendar, data, delegate);
    return controller;
}

void DyMergeController::initWithCalendar(const DyCalendarRef& calendar, const QByteArray& data,
                                         const std::shared_ptr<platform::Object>& delegate)
{
    m_calendar = calendar;
    m_delegate = delegate;
    doMergeWith(data);
}

void DyMergeController::doMergeWith(const QByteArray& data)
{
    m_mergeState = NoDifference;
    m_merged.clear();
    const auto documents = DyCalendarController::documentsWithData(data);
    // When the data yields no documents the merge is skipped and the state is still NoDifference,
    // so mergeHasConflict can arrive with state 0 as well as -1.
    const bool merged = documents && mergeCalendarWithDictionary(*documents);
    // Looked up after the merge, so mergeState and mergedItems are filled even when no delegate
    // listens.
    auto* delegate = dynamic_cast<DyMergeDelegate*>(m_delegate.get());
    if (!delegate)
        return;
    if (!merged) {
        delegate->mergeHasConflict(m_mergeState);
        return;
    }
    const QVariantMap context{{QStringLiteral("Calendar"), QVariant::fromValue(m_calendar)}};
    delegate->mergeCompleteWithData(DyiCalendarConverter::dataForItems(m_merged, context), m_mergeState);
}

DyXMLNodeList DyMergeController::itemsOfEntity(const std::shared_ptr<DyXMLDocument>& document, const QString& entity)
{
    DyXMLNodeList items;
    if (const auto section = document ? document->elementWithName(entity) : nullptr)
        for (const DyXMLNodeRef& node : section->childNodes())
            if (node && node->isElementNode())
                items.push_back(node);
    return items;
}

QString DyMergeController::keyForRecord(const DyXMLNode& record)
{
    const QString uid = resolved(attributeText(record, QStringLiteral("uid")));
    if (uid.isEmpty())
        return QString();
    const QString recurid = attributeText(record, QStringLiteral("recurid"));
    if (recurid.isEmpty())
        return uid;
    // Comparing moments lets two spellings of one instant match. A recurid that does not parse is
    // compared as raw text.
    const auto occurrence = platform::CalendarDate::fromDocumentText(recurid);
    return uid + u'\n' + (occurrence ? QString::number(occurrence->toMSecsSinceEpoch()) : recurid);
}

QHash<QString, DyXMLNodeRef> DyMergeController::eventDictionary(const DyXMLNodeList& records)
{
    QHash<QString, DyXMLNodeRef> index;
    for (const DyXMLNodeRef& record : records)
        if (record) {
            const QString key = keyForRecord(*record);
            if (!key.isNull())
                index.insert(key, record);
        }
    return index;
}

bool DyMergeController::mergeCalendarWithDictionary(const DyXMLDocumentConverter::ConvertedCalendar& server)
{
    const DyDocumentLocation location = m_calendar ? m_calendar->usedLocation() : DyDocumentLocation();
    // The configuration counts as one entry. One document plus a configuration makes 2 and passes
    // here, but the loop then stops with MissingDocument, because it needs all three sections.
    const qsizetype entries = server.documents.size() + (server.configDict ? 1 : 0);
    if (entries < 2 || location.isNull())
        return false;
    DyXMLNodeList merged;
    for (const char* name : kEntities) {
        const QString entity = QString::fromLatin1(name);
        const std::shared_ptr<DyXMLDocument> document = server.documents.value(entity);
        if (!document) {
            m_mergeState = MissingDocument;
            platform::log(QStringLiteral("DyMergeController: cannot create converted document"));
            return false;
        }
        const DyXMLNodeList local = DyXMLEditingContext::defaultEditingContext()
                                        .elementsForDocumentPath(location, entity, nullptr, true)
                                        .value_or(DyXMLNodeList());
        DyXMLNodeList items = itemsOfEntity(document, entity);
        platform::log(QStringLiteral("uri: %1 -> %2 newArray: %3 oldArray: %4")
                          .arg(location.displayText(), entity)
                          .arg(local.size())
                          .arg(items.size()));
        // Where each server item stands in the merged list, by key.
        QHash<QString, size_t> places;
        // With two server items of one key both stay in the list, and the index points at the
        // later one, which is then the one a local record can replace.
        for (size_t i = 0; i < items.size(); ++i) {
            const QString key = keyForRecord(*items[i]);
            if (key.isNull())
                platform::log(QStringLiteral("DyMergeController: a server item without uid is kept"));
            else
                places.insert(key, i);
        }
        for (const DyXMLNodeRef& record : local) {
            if (!record)
                continue;
            const QString key = keyForRecord(*record);
            if (key.isNull())
                DY_ASSERT_FAILURE(QStringLiteral("Unique ID is nil"));
            const auto place = places.constFind(key);
            const QString uid = resolved(attributeText(*record, QStringLiteral("uid")));
            if (place == places.constEnd()) {
                m_mergeState = Differences;
                platform::log(QStringLiteral("element is not in old resource: %1").arg(uid));
                // Indexed before the append, while size() is still the new item's position. A
                // second local record with the same key is then compared with this one instead of
                // being added again.
                places.insert(key, items.size());
                items.push_back(record);
                continue;
            }
            // A local item without a sequence number counts as unchanged.
            const std::optional<int> localSequence = sequenceOf(*record);
            // A server item without a sequence counts as 0: a local 2 replaces it, a local 0
            // leaves it. A local 1 against a server 3 also reports Differences, but the server's
            // item stays.
            const int serverSequence = sequenceOf(*items[place.value()]).value_or(0);
            if (!localSequence || *localSequence == serverSequence)
                continue;
            m_mergeState = Differences;
            platform::log(QStringLiteral("element is changed: %1").arg(uid));
            if (*localSequence > serverSequence)
                items[place.value()] = record;
        }
        merged.insert(merged.end(), items.begin(), items.end());
    }
    // Handed over only after all sections went through, so a missing document never leaves a
    // half-merged list.
    m_merged = std::move(merged);
    return true;
}
