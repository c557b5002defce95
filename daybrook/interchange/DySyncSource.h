#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

class DySyncDelegate;

// The record store a sync plug-in synchronises: the application's calendars
// as entities of records (property-list dictionaries) by identifier. An
// entity's records are a dictionary from record identifier to record;
// lookups that find nothing answer nothing.
class DySyncSource {
public:
    virtual ~DySyncSource() = default;

    virtual QStringList entityNames() = 0;
    virtual QString typeForEntity(const QString& entity) = 0;
    virtual QString entityNameForType(const QString& type) = 0;
    virtual bool hasChanges() = 0;
    virtual bool saveSource() = 0;
    virtual void revertSource() = 0;
    virtual void prepareToSync(DySyncDelegate* delegate) = 0;
    virtual std::optional<QVariantMap> recordForIndentifier(const QString& identifier, const QString& entity) = 0;
    virtual std::optional<QVariantMap> recordsForEntityName(const QString& entity) = 0;
    virtual std::optional<QVariantMap> recordsForType(const QString& type) = 0;
    virtual std::optional<QVariantMap> changedRecordsForEntityName(const QString& entity) = 0;
    virtual std::optional<QVariantMap> deletedRecordsForEntityName(const QString& entity) = 0;
    virtual bool setRecord(const QVariantMap& record, const QString& identifier, const QString& entity) = 0;
    virtual bool addRecord(const QVariantMap& record, const QString& identifier, const QString& entity) = 0;
    virtual bool modifyRecord(const QVariantMap& record, const QString& identifier, const QString& entity) = 0;
    virtual bool deleteRecord(const QVariantMap& record, const QString& identifier, const QString& entity) = 0;
    virtual bool deleteAllObjectsForEnityName(const QString& entity) = 0;
    virtual void logSource() = 0;
};
