/*
 * Carries a sync session from the calendars to records and back. A push turns each calendar and
 * its items into records in the data source, then rebuilds the calendars from those records; a
 * pull rebuilds calendars and items from the records, hands them to the model and writes the
 * calendar files. Both use two pieces of shared state: the data source, fetched when the document
 * gets its identifier, and the session's calendar list, whose flag decides whether calendars()
 * answers from it or from the base class. Both finalize steps need a calendar() and clear the
 * document before rebuilding.
 */
#include "daybrook/interchange/DySyncDocument.h"

#include "DyDOMModel/DyXMLDocument.h"
#include "DyDOMModel/DyXMLElement.h"
#include "DyDOMModel/DyDocumentLocation.h"
#include "daybrook/interchange/DyCalendarSyncSupport.h"
#include "daybrook/model/CalendarModel.h"
#include "daybrook/model/CalendarSaver.h"
#include "daybrook/model/DyCalendarController.h"
#include "daybrook/model/DyCalendarManager.h"
#include "daybrook/model/StringDyStringIDParsing.h"
#include "platform/core/Assertion.h"
#include "platform/core/FileWrapper.h"
#include "platform/core/Log.h"

#include <algorithm>

namespace {

// The item elements of an entity document.
DyXMLNodeList itemsOf(const std::shared_ptr<DyXMLDocument>& document, const QString& entity)
{
    // A missing document or section gives an empty list, so finalizePushData can loop over the
    // result unchecked. Nodes that are not elements are skipped.
    DyXMLNodeList items;
    const auto section = document ? document->elementWithName(entity) : nullptr;
    if (section)
        for (const DyXMLNodeRef& child : section->childNodes())
            if (child && child->isElementNode())
                items.push_back(child);
    return items;
}

} // namespace

// ---------------------------------------------------------------- Hooks

void DySyncDocument::willInitWithIdentifier(const QString& identifier)
{
    m_dataSource = DySyncDataSource::dataSourceWithIdentifier(identifier);
}

void DySyncDocument::willResetDocument()
{
    if (m_dataSource)
        m_dataSource->revertSource();
    m_sessionCalendars.reset();
    m_usesSessionCalendars = false;
}

void DySyncDocument::willClearDocument()
{
    DyRemoteDocument::willClearDocument();
    m_sessionCalendars.reset();
    // With the flag set and no list, calendars() is empty until appendCalendar adds one.
    // willResetDocument clears the flag instead, which brings back the base class's calendars.
    m_usesSessionCalendars = true;
}

DyCalendarList DySyncDocument::calendars() const
{
    return m_usesSessionCalendars ? m_sessionCalendars.value_or(DyCalendarList()) : DyRemoteDocument::calendars();
}

void DySyncDocument::willPrepareLoad(const DyCalendarRef& calendar, const DyXMLNodeRef& registeredCategory)
{
    if (!calendar)
        return;
    // Always marked for loading, also a calendar loaded elsewhere: the
    // side's new model gets its items only from a load.
    DyRemoteDocument::willPrepareLoad(calendar, registeredCategory);
    const DyXMLNodeRef& node = calendar->category();
    if (!registeredCategory || !node)
        return;
    // An empty uid must not count as a match, or two categories without a uid would pass as the
    // same one and the href of an unrelated calendar would be taken.
    const QString uid = node->attributeValueForName(QStringLiteral("uid"));
    if (uid.isEmpty() || registeredCategory->attributeValueForName(QStringLiteral("uid")) != uid)
        return;
    node->setStringValueForAttributeWithName(registeredCategory->attributeValueForName(QStringLiteral("href")), QStringLiteral("href"));
    node->setStringValueForAttributeWithName(QStringLiteral("yes"), QStringLiteral("sync"));
}

// ---------------------------------------------------------------- The session

void DySyncDocument::prepareToSync(DySyncDelegate* delegate)
{
    willClearDocument();
    if (m_dataSource)
        m_dataSource->prepareToSync(delegate);
}

void DySyncDocument::finalizePushData()
{
    DY_ASSERT(calendar() != nullptr, QStringLiteral("calendar can't be nil for setup data"));
    const QString calendarEntity = QString::fromLatin1(DySyncDataSource::kCalendarEntity);
    // Calendar records are held back here because willClearDocument drops the session list being
    // read; they are stored after it.
    std::vector<std::pair<QString, QVariantMap>> calendarRecords;
    for (const DyCalendarRef& calendar : calendars()) {
        if (!calendar)
            continue;
        const QString calendarID = DyCalendarSyncSupport::kRecordPrefix + calendar->uniqueID();
        QVariantMap record = DyCalendarSyncSupport::dictFromCalendar(*calendar);
        const std::array<std::tuple<QString, const char*, QString>, 2> kinds{{
            {QStringLiteral("events"), DySyncDataSource::kEventEntity, QStringLiteral("events")},
            {QStringLiteral("todos"), DySyncDataSource::kTaskEntity, QStringLiteral("tasks")},
        }};
        for (const auto& [entity, recordEntity, listKey] : kinds) {
            QVariantList identifiers;
            for (const DyXMLNodeRef& item : itemsOf(documentForCalendar(*calendar, entity), entity)) {
                const QString identifier = DyCalendarSyncSupport::kRecordPrefix
                                           + StringDyStringIDParsing::uidPart(item->attributeValueForName(QStringLiteral("uid")));
                QVariantMap itemRecord = userDictFromEvent(*item);
                // A list even for one calendar, since firstText reads the key that way.
                itemRecord.insert(QStringLiteral("calendar"), QVariantList{calendarID});
                itemRecord.insert(QStringLiteral("com.norwent.syncservices.RecordEntityName"), QString::fromLatin1(recordEntity));
                m_dataSource->setRecord(itemRecord, identifier, QString::fromLatin1(recordEntity));
                identifiers.append(identifier);
            }
            if (!identifiers.isEmpty())
                record.insert(listKey, identifiers);
        }
        calendarRecords.emplace_back(calendarID, record);
    }
    willClearDocument();
    for (const auto& [identifier, record] : calendarRecords)
        m_dataSource->setRecord(record, identifier, calendarEntity);
    // Brings back the calendars just cleared, now made from their records; their items are not set
    // up again here.
    setupCalendarsFromSession();
    m_dataSource->logSource();
}

void DySyncDocument::finalizePullData()
{
    DY_ASSERT(calendar() != nullptr, QStringLiteral("calendar can't be nil for setupData"));
    willClearDocument();
    setupCalendarsFromSession();
    // Items come after the calendars, since an item's path is looked up among the documents that
    // setting up the calendars has made.
    setupEventsFromSession();
    CalendarModel* model = calendarModel();
    if (model)
        model->setCalendar(calendar());
    auto& tree = DyCalendarController::sharedController();
    DyCalendarList unwritten;
    for (const DyCalendarRef& pulled : calendars()) {
        if (!pulled)
            continue;
        const DyDocumentLocation place = pulled->usedLocation();
        const QString& path = place.key();
        // A calendar similar to one in the tree isn't written, yet it stays in the session list:
        // the continue skips unwritten as well.
        if (const DyXMLNodeRef like = tree.categorySimilar(pulled->category())) {
            platform::log(QStringLiteral("synced calendar not written for similar category: %1")
                              .arg(like->attributeValueForName(QStringLiteral("href"))));
            continue;
        }
        // Written whole or not at all, whatever the calendar's type.
        const QString type = CalendarSaver::typeForDocumentPath(place);
        const QString file = place.calendarPath();
        QString error;
        bool written = false;
        // Without a model, a file path or a wrapper, written stays false, and the calendar leaves
        // the session list below just like one whose write failed.
        if (model && !file.isEmpty()) {
            // Committed before the wrapper is made, so that the file is built from the committed
            // state.
            model->commitChangesForDocumentPath(place);
            const auto wrapper = model->fileWrapperOfType(type, place);
            written = wrapper && wrapper->writeToFile(file, true, false, &error);
        }
        if (written) {
            platform::log(QStringLiteral("synced calendar written to: %1").arg(path));
        } else {
            platform::log(QStringLiteral("synced calendar can't writeToFile: %1 %2").arg(path, error));
            unwritten.push_back(pulled);
        }
    }
    // The tree takes in this document's calendars when the session ends; one
    // without a file must not be among them.
    if (auto& list = m_sessionCalendars; list && !unwritten.empty())
        list->erase(std::remove_if(list->begin(), list->end(),
                                   [&](const DyCalendarRef& c) { return std::find(unwritten.begin(), unwritten.end(), c) != unwritten.end(); }),
                    list->end());
    logCalendarsFromSession();
}
