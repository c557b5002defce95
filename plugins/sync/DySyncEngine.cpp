/*
 * Runs a sync session as a chain of steps on the main thread: push reads the records file,
 * combines it with the source's records and writes the result, then pull replaces the source's
 * contents with that result. m_records carries the result from push to pull, so their order
 * matters. m_syncing spans the whole session and keeps a second one from starting. A step that
 * fails reports the end of the session itself and breaks the chain.
 */
#include "plugins/sync/DySyncEngine.h"

#include "daybrook/interchange/DySyncDelegate.h"
#include "daybrook/interchange/DySyncSource.h"
#include "platform/core/Folders.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/PropertyList.h"
#include "platform/core/UserDefaults.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace SyncPlugIn {

namespace {

const QString kSequence = QStringLiteral("com.norwent.daybrook.sequence");

// A record without a sequence, or with one that is no number, counts as 0, so it loses to a record
// with a positive one.
qlonglong sequenceOf(const QVariant& record)
{
    bool isNumber = false;
    const qlonglong sequence = record.toMap().value(kSequence).toLongLong(&isNumber);
    return isNumber ? sequence : 0;
}

} // namespace

std::shared_ptr<DySyncEngine> DySyncEngine::sharedEngine()
{
    // Made as a shared pointer because sessions call shared_from_this, which needs an owner of
    // that kind.
    static const auto engine = std::make_shared<DySyncEngine>();
    return engine;
}

QString DySyncEngine::syncFolder()
{
    const QString setting = platform::UserDefaults::standard().stringForKey(QStringLiteral("SyncFolder"));
    if (!setting.isEmpty())
        return setting;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/daybrook/Sync");
}

// The error pointer must not be null: it is written without a check on failure.
std::optional<QVariantMap> DySyncEngine::readRecords(const QString& path, QString* error)
{
    const QFileInfo info(path);
    // No file yet is no error: the first session starts from an empty set.
    if (!info.exists())
        return QVariantMap();
    // Checked before parsing, so an oversized file is never loaded.
    if (info.size() > kMaximumFileSize) {
        *error = QStringLiteral("%1 is larger than %2 bytes").arg(path).arg(kMaximumFileSize);
        return std::nullopt;
    }
    QString reason;
    const QVariant value = platform::PropertyList::readFile(path, &reason);
    // Covers a failed read and a file whose root is something other than a dictionary; only the
    // former may bring a reason.
    if (value.metaType() != QMetaType::fromType<QVariantMap>()) {
        *error = QStringLiteral("%1 can't be read: %2").arg(path, reason.isEmpty() ? QStringLiteral("not a dictionary") : reason);
        return std::nullopt;
    }
    // Anything but entity -> identifier -> record is left out.
    QVariantMap records;
    const QVariantMap entities = value.toMap();
    for (auto entity = entities.constBegin(); entity != entities.constEnd(); ++entity) {
        if (entity->metaType() != QMetaType::fromType<QVariantMap>())
            continue;
        QVariantMap kept;
        const QVariantMap byIdentifier = entity->toMap();
        for (auto record = byIdentifier.constBegin(); record != byIdentifier.constEnd(); ++record)
            if (record->metaType() == QMetaType::fromType<QVariantMap>())
                kept.insert(record.key(), *record);
        records.insert(entity.key(), kept);
    }
    return records;
}

// Only adds or replaces: a record missing from the pushed ones stays in the result, so a merge
// never deletes.
QVariantMap DySyncEngine::merged(const QVariantMap& kept, const QVariantMap& pushed)
{
    QVariantMap result = kept;
    for (auto entity = pushed.constBegin(); entity != pushed.constEnd(); ++entity) {
        QVariantMap records = result.value(entity.key()).toMap();
        const QVariantMap incoming = entity->toMap();
        for (auto record = incoming.constBegin(); record != incoming.constEnd(); ++record) {
            const auto old = records.constFind(record.key());
            // With a kept sequence of 5, a pushed 4 is dropped, while a pushed 5 or 6 replaces the
            // kept record.
            if (old == records.constEnd() || sequenceOf(*record) >= sequenceOf(*old))
                records.insert(record.key(), *record);
        }
        result.insert(entity.key(), records);
    }
    return result;
}

void DySyncEngine::syncNow(DySyncDelegate* delegate)
{
    // A call during a running session is dropped without any callback to its delegate.
    if (!delegate || m_syncing)
        return;
    m_syncing = true;
    const platform::ObjectRef session = shared_from_this();
    std::vector<std::function<bool()>> steps{
        [=, this] { delegate->syncWillStartSession(session); return true; },
        [=, this] { delegate->syncWillPushDataForSession(session); return true; },
        [=, this] { return pushStep(delegate); },
        [=, this] { delegate->syncDidPushDataForSession(session); return true; },
        [=, this] { delegate->syncWillPullDataForSession(session); return true; },
        [=, this] { return pullStep(delegate); },
        [=, this] { delegate->syncDidPullDataForSession(session); return true; },
        [=, this] { delegate->syncDidCleanup(session); return true; },
        [=, this] {
            // Cleared before the last callback, so the delegate can start the next session from
            // within it.
            m_syncing = false;
            delegate->syncDidFinishSyncingWithSuccess(session, true, QString());
            return true;
        },
    };
    runSteps(delegate, std::move(steps), 0);
}

// Posts one step and, if that returns true, itself for the next. The vector moves from one posted
// call to the next, which is why the lambda is mutable. A false result ends the chain, so the step
// must have called fail first.
void DySyncEngine::runSteps(DySyncDelegate* delegate, std::vector<std::function<bool()>> steps, size_t next)
{
    if (next >= steps.size())
        return;
    const std::weak_ptr<DySyncEngine> weak = sharedAs<DySyncEngine>();
    platform::performOnMainThread([weak, delegate, steps = std::move(steps), next]() mutable {
        const auto self = weak.lock();
        if (!self)
            return;
        if (steps[next]())
            self->runSteps(delegate, std::move(steps), next + 1);
    });
}

// Gives the delegate the closing callbacks that the rest of the chain would have given, since no
// later step runs after a failure.
void DySyncEngine::fail(DySyncDelegate* delegate, const QString& error)
{
    const platform::ObjectRef session = shared_from_this();
    delegate->logMessageError(error, true);
    delegate->syncDidCleanup(session);
    m_syncing = false;
    delegate->syncDidFinishSyncingWithSuccess(session, false, error);
}

bool DySyncEngine::pushStep(DySyncDelegate* delegate)
{
    QString error;
    // Read in every mode, even when the kept records will be replaced: an unreadable file ends the
    // session before anything overwrites it.
    const auto kept = readRecords(recordsPath(), &error);
    if (!kept) {
        fail(delegate, error);
        return false;
    }
    QVariantMap pushed;
    if (m_source && m_mode != ReplaceComputer)
        for (const QString& entity : m_source->entityNames())
            if (const auto records = m_source->recordsForEntityName(entity))
                pushed.insert(entity, *records);
    // With a and b kept and b and c in the source, Merge gives a, b and c, ReplaceEngine gives b
    // and c, and ReplaceComputer, which pushes nothing, gives a and b.
    m_records = m_mode == ReplaceEngine ? pushed : merged(*kept, pushed);
    // The file is written before pullStep touches the source, so a failed write leaves the
    // source's records as they were.
    if (!platform::Folders::makePath(syncFolder(), &error) || !platform::PropertyList::writeFile(m_records, recordsPath(), &error)) {
        fail(delegate, QStringLiteral("%1 can't be written: %2").arg(recordsPath(), error));
        return false;
    }
    int count = 0;
    for (const QVariant& records : m_records)
        count += records.toMap().size();
    delegate->logMessage(QStringLiteral("%1 records kept in %2").arg(count).arg(recordsPath()));
    return true;
}

bool DySyncEngine::pullStep(DySyncDelegate* delegate)
{
    if (!m_source)
        return true;
    // Only entities the source names are rewritten; others in m_records stay in the file alone.
    // Each entity is emptied first, so records absent from m_records disappear from the source.
    for (const QString& entity : m_source->entityNames()) {
        m_source->deleteAllObjectsForEnityName(entity);
        const QVariantMap records = m_records.value(entity).toMap();
        for (auto record = records.constBegin(); record != records.constEnd(); ++record)
            m_source->setRecord(record->toMap(), record.key(), entity);
    }
    return true;
}

} // namespace SyncPlugIn
