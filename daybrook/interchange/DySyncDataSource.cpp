/*
 * Keeps sync records in memory as a map of maps, entity name to identifier to record, with the
 * outer map absent until something is stored. Both additions and modifications end in setRecord,
 * which copies the entity's dictionary, changes the copy and files it through replaceEntity; the
 * deletions file through replaceEntity too. Lookups run the other way, from entity to identifier,
 * and answer nothing when a level is missing. The session identifier labels the log lines and also
 * decides what hasChanges and saveSource answer.
 */
#include "daybrook/interchange/DySyncDataSource.h"

#include "platform/core/KeyValueCoding.h"
#include "platform/core/Log.h"

#include <array>
#include <utility>

namespace {

struct EntityType {
    const char* entity;
    const char* type;
};

constexpr std::array<EntityType, 3> kEntities{{
    {DySyncDataSource::kCalendarEntity, "Calendar"},
    {DySyncDataSource::kEventEntity, "Appointment"},
    {DySyncDataSource::kTaskEntity, "ToDo"},
}};

// Compared exactly, case included, with the session identifier; under any other identifier
// hasChanges and saveSource answer no.
const QString kPullSession = QStringLiteral("SyncPullSession");
const QString kNode = QStringLiteral("com.norwent.daybrook.node");
const QString kCalendarUid = QStringLiteral("com.norwent.daybrook.Calendar.uid");
const QString kTitle = QStringLiteral("title");

QString yesNo(bool flag) { return flag ? QStringLiteral("YES") : QStringLiteral("NO"); }

QString describe(const QVariantMap& record) { return platform::valueDescription(record); }

} // namespace

QString DySyncDataSource::line(const QString& text) const { return m_identifier + QStringLiteral(": ") + text; }

QStringList DySyncDataSource::entityNames()
{
    QStringList names;
    for (const EntityType& entry : kEntities)
        names.append(QString::fromLatin1(entry.entity));
    return names;
}

QString DySyncDataSource::typeForEntity(const QString& entity)
{
    for (const EntityType& entry : kEntities)
        if (entity == QLatin1String(entry.entity))
            return QString::fromLatin1(entry.type);
    return QString();
}

QString DySyncDataSource::entityNameForType(const QString& type)
{
    for (const EntityType& entry : kEntities)
        if (type == QLatin1String(entry.type))
            return QString::fromLatin1(entry.entity);
    return QString();
}

bool DySyncDataSource::hasChanges()
{
    const bool changes = m_identifier == kPullSession;
    platform::log(line(QStringLiteral("hasChanges: %1").arg(yesNo(changes))));
    return changes;
}

bool DySyncDataSource::saveSource()
{
    const bool saved = m_identifier == kPullSession;
    platform::log(line(QStringLiteral("saveSource: %1").arg(yesNo(saved))));
    return saved;
}

// Resets to no store at all, so lookups answer nothing until the next record is stored. This
// differs from deleteAllObjectsForEnityName, which leaves an empty dictionary behind.
void DySyncDataSource::revertSource()
{
    platform::log(line(QStringLiteral("revertSource: clear data source")));
    m_finalData.reset();
}

std::optional<QVariantMap> DySyncDataSource::recordForIndentifier(const QString& identifier, const QString& entity)
{
    const auto records = recordsForEntityName(entity);
    if (!records)
        return std::nullopt;
    const auto found = records->constFind(identifier);
    if (found == records->constEnd())
        return std::nullopt;
    return found->toMap();
}

// Nothing means that no dictionary was ever filed for the entity, or that the store was cleared;
// an entity whose records were all deleted answers an empty dictionary instead. Callers that don't
// care about the difference use value_or.
std::optional<QVariantMap> DySyncDataSource::recordsForEntityName(const QString& entity)
{
    if (!m_finalData)
        return std::nullopt;
    const auto found = m_finalData->constFind(entity);
    if (found == m_finalData->constEnd())
        return std::nullopt;
    return found->toMap();
}

std::optional<QVariantMap> DySyncDataSource::recordsForType(const QString& type)
{
    const QString entity = entityNameForType(type);
    // An unknown type translates to an empty entity name, which is stopped here rather than looked
    // up.
    return entity.isEmpty() ? std::nullopt : recordsForEntityName(entity);
}

std::optional<QVariantMap> DySyncDataSource::changedRecordsForEntityName(const QString& entity)
{
    platform::log(line(QStringLiteral("changedRecordsForEntityName: %1 (always return nil to force slow sync)").arg(entity)));
    return std::nullopt;
}

std::optional<QVariantMap> DySyncDataSource::deletedRecordsForEntityName(const QString& entity)
{
    platform::log(line(QStringLiteral("deletedRecordsForEntityName: %1 (always return nil to force slow sync)").arg(entity)));
    return std::nullopt;
}

void DySyncDataSource::replaceEntity(const QString& entity, const QVariantMap& records)
{
    if (!m_finalData)
        m_finalData.emplace();
    m_finalData->insert(entity, records);
}

// Replaces the whole record, so fields absent from the new one are lost. The entity name isn't
// checked against the table, and the answer is yes in every case. Each call copies the entity's
// dictionary, so its cost grows with the number of records stored.
bool DySyncDataSource::setRecord(const QVariantMap& record, const QString& identifier, const QString& entity)
{
    QVariantMap records = recordsForEntityName(entity).value_or(QVariantMap());
    records.insert(identifier, record);
    replaceEntity(entity, records);
    return true;
}

bool DySyncDataSource::addRecord(const QVariantMap& record, const QString& identifier, const QString& entity)
{
    // The three values go into one arg call because chained calls would also expand a "%2"
    // occurring inside the record's own text.
    platform::log(line(QStringLiteral("addRecord: %1 identifier: %2 entity: %3").arg(describe(record), identifier, entity)));
    return setRecord(record, identifier, entity);
}

// Doesn't require the record to exist: an unknown identifier is stored as a new record.
bool DySyncDataSource::modifyRecord(const QVariantMap& record, const QString& identifier, const QString& entity)
{
    platform::log(line(QStringLiteral("modifyRecord: %1 identifier: %2 entity: %3").arg(describe(record), identifier, entity)));
    return setRecord(record, identifier, entity);
}

bool DySyncDataSource::deleteRecord(const QVariantMap&, const QString& identifier, const QString& entity)
{
    QVariantMap records = recordsForEntityName(entity).value_or(QVariantMap());
    const auto found = records.constFind(identifier);
    if (found == records.constEnd()) {
        platform::log(line(QStringLiteral("deleteRecord: not found identifier: %1 entity: %2").arg(identifier, entity)));
        return false;
    }
    // Copied before the removal, which invalidates the iterator; the log line below still needs
    // the stored record, since the one passed in is ignored.
    const QVariantMap removed = found->toMap();
    records.remove(identifier);
    replaceEntity(entity, records);
    platform::log(line(QStringLiteral("deleteRecord: %1 identifier: %2 entity: %3").arg(describe(removed), identifier, entity)));
    return true;
}

bool DySyncDataSource::deleteAllObjectsForEnityName(const QString& entity)
{
    platform::log(line(QStringLiteral("deleteAllObjectsForEnityName: %1 ").arg(entity)));
    const auto records = recordsForEntityName(entity);
    if (!records || records->isEmpty())
        return false;
    // The entity keeps an empty dictionary, so a second call finds nothing to remove and answers
    // no.
    replaceEntity(entity, QVariantMap());
    return true;
}

void DySyncDataSource::logSource()
{
    platform::log(QStringLiteral("finalData: %1").arg(m_finalData ? describe(*m_finalData) : QStringLiteral("(null)")));
}

bool DySyncDataSource::setCheckedRecord(const QVariantMap& record, const QString& identifier, const QString& entity)
{
    platform::log(line(QStringLiteral("setCheckedRecord: identifier: %1").arg(identifier)));
    // An exact identifier match is tried first, so it wins over another calendar with the same
    // title.
    if (recordForIndentifier(identifier, entity)) {
        platform::log(line(QStringLiteral("setRecord: %1 identifier: %2 entity: %3").arg(describe(record), identifier, entity)));
        return setRecord(record, identifier, entity);
    }
    // Only a calendar of the same title is the same thing under another
    // identifier; matching on anything weaker could overwrite an unrelated
    // record.
    const QString title = record.value(kTitle).toString();
    // Without the check for an empty title, two untitled calendars would count as the same one.
    if (entity == QLatin1String(kCalendarEntity) && !title.isEmpty()) {
        // The loop walks its own copy in identifier order, so the first of several equal titles is
        // taken and storing inside the loop doesn't disturb it.
        const QVariantMap records = recordsForEntityName(entity).value_or(QVariantMap());
        for (auto it = records.constBegin(); it != records.constEnd(); ++it) {
            QVariantMap stored = it.value().toMap();
            if (stored.value(kTitle).toString() != title)
                continue;
            const QVariantList node = record.value(kNode).toList();
            // With "Work" stored under A, an incoming "Work" under B with nodes n1 and n2 leaves A
            // holding the list n1 alone and A as its uid. If B had no nodes, the list would hold B
            // itself. A's other fields stay as they were.
            stored.insert(kNode, QVariantList{node.isEmpty() ? QVariant(identifier) : node.first()});
            stored.insert(kCalendarUid, it.key());
            platform::log(line(QStringLiteral("setCalendarRecord: (update uid) %1 identifier: %2 entity: %3")
                                   .arg(describe(stored), it.key(), entity)));
            return setRecord(stored, it.key(), entity);
        }
    }
    return addRecord(record, identifier, entity);
}
