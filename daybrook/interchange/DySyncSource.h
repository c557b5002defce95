#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

// The record store a sync plug-in synchronises: the application's calendars
// as entities of records (property-list dictionaries) by identifier.
class DySyncSource {
public:
    virtual ~DySyncSource() = default;

    virtual QStringList entityNames() = 0;
    virtual QString typeForEntity(const QString& entity) = 0;
    virtual QString entityNameForType(const QString& type) = 0;
    virtual bool hasChanges() = 0;
    virtual bool saveSource() = 0;
    virtual void revertSource() = 0;
    virtual void prepareToSync(bool slowSync) = 0;
    virtual QVariantMap recordForIndentifier(const QString& identifier, const QString& entity) = 0;
    virtual QVariantList recordsForEntityName(const QString& entity) = 0;
    virtual QVariantList recordsForType(const QString& type) = 0;
    virtual QVariantList changedRecordsForEntityName(const QString& entity) = 0;
    virtual QVariantList deletedRecordsForEntityName(const QString& entity) = 0;
    virtual bool setRecord(const QVariantMap& record, const QString& identifier, const QString& entity) = 0;
    virtual bool addRecord(const QVariantMap& record, const QString& identifier, const QString& entity) = 0;
    virtual bool modifyRecord(const QVariantMap& record, const QString& identifier, const QString& entity) = 0;
    virtual bool deleteRecord(const QVariantMap& record, const QString& identifier, const QString& entity) = 0;
    virtual bool deleteAllObjectsForEnityName(const QString& entity) = 0;
    virtual void logSource() = 0;
};
