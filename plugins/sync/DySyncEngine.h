#pragma once

#include "daybrook/interchange/DySync.h"

#include "platform/core/Object.h"

#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace SyncPlugIn {

// The sync engine this program ships: keeps its own copy of the records of
// every calendar marked for syncing in one property-list file
// ("Records.plist") in a folder the setting "SyncFolder" names
// ($XDG_DATA_HOME/daybrook/Sync by default), written atomically. Every
// session is a slow sync: the engine reads all records of the session's
// store, merges them into its own by identifier (the higher
// "com.norwent.daybrook.sequence" wins, a tie keeps the pushed record), then
// writes all its records back into the store. Pointing two profiles, or two
// computers sharing the folder, at the same folder carries calendars between
// them; it syncs with no other program or device.
//
// The callbacks come one per pass of the main loop, in the order the sync
// window expects; the delegate outlives the session.
class DySyncEngine : public platform::Object, public DySync {
public:
    // The modes, by the index of the sync window's mode menu.
    enum Mode { Merge = 0, ReplaceEngine = 1, ReplaceComputer = 2 };
    // The biggest records file read; a bigger one is an error, not a wait.
    static constexpr qint64 kMaximumFileSize = 64 * 1024 * 1024;

    QString className() const override { return QStringLiteral("DySyncEngine"); }
    static std::shared_ptr<DySyncEngine> sharedEngine();

    // The folder of the records file: the setting, else the default.
    static QString syncFolder();
    static QString recordsPath() { return syncFolder() + QStringLiteral("/Records.plist"); }

    // --- DySync
    bool hasSyncSupport() const override { return true; }
    void setPreferredSyncMode(int mode) override { m_mode = mode; }
    int preferredSyncMode() const override { return m_mode; }
    std::shared_ptr<DySyncSource> syncSource() const override { return m_source; }
    void setSyncSource(std::shared_ptr<DySyncSource> source) override { m_source = std::move(source); }
    void syncNow(DySyncDelegate* delegate) override;
    bool isSyncing() const { return m_syncing; }

    // --- The engine's records, entity name to identifier to record
    // The records of the file; nothing and the reason when it cannot be read.
    static std::optional<QVariantMap> readRecords(const QString& path, QString* error);
    // Merges the pushed records into the kept ones.
    static QVariantMap merged(const QVariantMap& kept, const QVariantMap& pushed);

private:
    void runSteps(DySyncDelegate* delegate, std::vector<std::function<bool()>> steps, size_t next);
    bool pushStep(DySyncDelegate* delegate);
    bool pullStep(DySyncDelegate* delegate);
    void fail(DySyncDelegate* delegate, const QString& error);

    int m_mode = Merge;
    bool m_syncing = false;
    std::shared_ptr<DySyncSource> m_source;
    QVariantMap m_records;
};

} // namespace SyncPlugIn
