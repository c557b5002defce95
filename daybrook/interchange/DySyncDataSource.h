#pragma once

#include "daybrook/interchange/DySyncSource.h"

#include "platform/core/Object.h"

#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>

// The record store of one sync session: what the sync window hands a sync
// engine as its source. The push side fills it from the calendars marked for
// syncing, the engine adds, changes and deletes records while it runs, and
// the pull side turns the records back into calendars. It never reports
// changed or deleted records, so every session exchanges all records (a
// slow sync), and it writes nothing to disk.
//
// Records are filed by entity name and identifier; an entity's dictionary is
// replaced on every change, never changed in place, so a dictionary handed
// out earlier stays as it was. Every log line opens with the identifier.
class DySyncDataSource : public platform::Object, public DySyncSource {
public:
    static constexpr const char* kCalendarEntity = "com.norwent.calendars.Calendar";
    static constexpr const char* kEventEntity = "com.norwent.calendars.Event";
    static constexpr const char* kTaskEntity = "com.norwent.calendars.Task";

    DySyncDataSource() = default;
    explicit DySyncDataSource(const QString& identifier) : m_identifier(identifier) {}
    QString className() const override { return QStringLiteral("DySyncDataSource"); }

    static std::shared_ptr<DySyncDataSource> dataSource() { return std::make_shared<DySyncDataSource>(); }
    static std::shared_ptr<DySyncDataSource> dataSourceWithIdentifier(const QString& identifier)
    {
        return std::make_shared<DySyncDataSource>(identifier);
    }

    const QString& identifier() const { return m_identifier; }
    void setIdentifier(const QString& identifier) { m_identifier = identifier; }

    // --- DySyncSource
    // The three entities, calendars first.
    QStringList entityNames() override;
    QString typeForEntity(const QString& entity) override;
    QString entityNameForType(const QString& type) override;
    // Yes exactly for the pull session ("SyncPullSession").
    bool hasChanges() override;
    bool saveSource() override;
    void revertSource() override;
    void prepareToSync(DySyncDelegate*) override {}
    std::optional<QVariantMap> recordForIndentifier(const QString& identifier, const QString& entity) override;
    std::optional<QVariantMap> recordsForEntityName(const QString& entity) override;
    std::optional<QVariantMap> recordsForType(const QString& type) override;
    // Always nothing, which makes the engine exchange every record.
    std::optional<QVariantMap> changedRecordsForEntityName(const QString& entity) override;
    std::optional<QVariantMap> deletedRecordsForEntityName(const QString& entity) override;
    bool setRecord(const QVariantMap& record, const QString& identifier, const QString& entity) override;
    bool addRecord(const QVariantMap& record, const QString& identifier, const QString& entity) override;
    bool modifyRecord(const QVariantMap& record, const QString& identifier, const QString& entity) override;
    bool deleteRecord(const QVariantMap& record, const QString& identifier, const QString& entity) override;
    // Yes when records of the entity were removed.
    bool deleteAllObjectsForEnityName(const QString& entity) override;
    void logSource() override;

    // Stores a record that may stand for one already stored under another
    // identifier: a record under the same identifier is replaced; otherwise,
    // for calendars, a stored calendar of the same title takes over the new
    // record's node and keeps its own identifier (the new record is not
    // stored); otherwise the record is added. Answers whether it stored.
    bool setCheckedRecord(const QVariantMap& record, const QString& identifier, const QString& entity);

    // The whole store: entity name to its records (nothing while empty).
    const std::optional<QVariantMap>& finalData() const { return m_finalData; }

private:
    QString line(const QString& text) const;
    void replaceEntity(const QString& entity, const QVariantMap& records);

    QString m_identifier;
    std::optional<QVariantMap> m_finalData;
};
