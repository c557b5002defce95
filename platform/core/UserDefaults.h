#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <memory>

namespace platform {

// User defaults, searched in this order:
//   1. the volatile domain (transient settings, never written to disk),
//   2. the application domain (this program's settings),
//   3. the registration domain (in memory; the latest registration of a key wins).
// Named persistent domains ("com.norwent.daybrook.Layout", the agent's domain)
// are read and written whole. The application domain and every persistent
// domain are each one XML property-list file "$XDG_CONFIG_HOME/daybrook/<domain>.plist",
// replaced atomically on write and re-read by synchronize(), so that two
// processes see each other's writes. Locale-derived global keys (week-day and
// month names, date and time formats, AM/PM) are answered from QLocale when no
// domain has them.
//
// Values are property-list values held in QVariant: QString, qlonglong,
// double, bool, QDateTime, QByteArray, QVariantList, QVariantMap.
// A missing key answers an invalid QVariant ("nothing").
class UserDefaults {
public:
    // The process's shared defaults for the application domain.
    static UserDefaults& standard();

    // A defaults object for another application domain and folder (tests, the
    // alarm agent). folder empty: "$XDG_CONFIG_HOME/daybrook".
    explicit UserDefaults(const QString& applicationDomain, const QString& folder = QString());
    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    QString applicationDomain() const;
    QString folder() const;

    QVariant objectForKey(const QString& key) const;
    QString stringForKey(const QString& key) const;   // null when missing or not text/number
    qlonglong integerForKey(const QString& key) const; // 0 when missing
    double doubleForKey(const QString& key) const;     // 0 when missing
    bool boolForKey(const QString& key) const;         // false when missing; "YES"/"true"/non-zero count
    QVariantList arrayForKey(const QString& key) const;
    QVariantMap dictionaryForKey(const QString& key) const;

    // Writes to the application domain (saved at the next synchronize or at exit).
    void setObject(const QVariant& value, const QString& key);
    void removeObjectForKey(const QString& key);

    // The registration domain: the latest registration of a key wins.
    void registerDefaults(const QVariantMap& values);

    // The volatile domain.
    void setVolatileObject(const QVariant& value, const QString& key);
    void removeVolatileObjectForKey(const QString& key);

    // Named persistent domains, read and written whole (atomic file replace).
    QVariantMap persistentDomainForName(const QString& domain) const;
    bool setPersistentDomain(const QVariantMap& values, const QString& domain);
    bool removePersistentDomainForName(const QString& domain);

    // Writes pending changes of the application domain and re-reads it from
    // disk. False (and a log line) when the write failed; the changes stay
    // pending so the next synchronize tries again.
    bool synchronize();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace platform
