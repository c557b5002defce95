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
// processes see each other's writes. Between synchronizes a defaults object
// answers from what it last read plus its own changes. Locale-derived global
// keys ("NSWeekDayNameArray", "NSShortWeekDayNameArray", "NSMonthNameArray",
// "NSShortMonthNameArray", "NSTimeFormatString", "NSDateFormatString",
// "NSShortDateFormatString", "NSAMPMDesignation", "NSDateTimeOrdering" and
// "PlatformMeasurementUnits" ("Centimeters" or "Inches") from
// LocaleInfo::current(), "PlatformLanguages" from QLocale::uiLanguages())
// are answered when no domain
// has them, so registering or setting one overrides it.
//
// Values are property-list values held in QVariant: QString, qlonglong,
// double, bool, QDateTime, QByteArray, QVariantList, QVariantMap (stored in
// the types PropertyList::normalized gives). A value that is not a property
// list is not stored (one log line). A missing key answers an invalid
// QVariant ("nothing").
//
// Domain names are file names: one that is not a single safe path component
// ("../x", "a/b") is refused with a log line. Pending changes are saved by
// synchronize(), when a defaults object is destroyed, and for standard() when
// the application ends. Every method may be called from any thread.
class UserDefaults {
public:
    // The process's shared defaults for the application domain.
    static UserDefaults& standard();

    // A defaults object for another application domain and folder (tests, the
    // alarm agent). folder empty: "$XDG_CONFIG_HOME/daybrook" (default
    // "~/.config/daybrook"). An unsafe domain name is an assertion failure.
    explicit UserDefaults(const QString& applicationDomain, const QString& folder = QString());
    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    QString applicationDomain() const;
    QString folder() const;

    QVariant objectForKey(const QString& key) const;
    // Typed reads convert: text gives the number at its start
    // ("42abc" -> 42); a flag's text is true when it starts (after
    // blanks, a sign and zeros) with Y, y, T, t or a digit 1-9.
    QString stringForKey(const QString& key) const;   // null when missing or not text/number/flag
    qlonglong integerForKey(const QString& key) const; // 0 when missing
    double doubleForKey(const QString& key) const;     // 0 when missing
    bool boolForKey(const QString& key) const;         // false when missing
    QVariantList arrayForKey(const QString& key) const;
    QVariantMap dictionaryForKey(const QString& key) const;

    // Every key the volatile, application and registration domains answer,
    // with the value a read would give (the locale's global keys left out).
    QVariantMap dictionaryRepresentation() const;

    // Writes to the application domain (saved at the next synchronize or at
    // exit). Storing nothing (an invalid QVariant) removes the key.
    void setObject(const QVariant& value, const QString& key);
    void removeObjectForKey(const QString& key);

    // The registration domain: the latest registration of a key wins.
    void registerDefaults(const QVariantMap& values);

    // The volatile domain.
    void setVolatileObject(const QVariant& value, const QString& key);
    void removeVolatileObjectForKey(const QString& key);

    // Named persistent domains, read from disk on every call and written whole
    // at once (atomic file replace). A missing domain reads as empty. False
    // (and a log line) when the write or removal failed.
    QVariantMap persistentDomainForName(const QString& domain) const;
    bool setPersistentDomain(const QVariantMap& values, const QString& domain);
    bool removePersistentDomainForName(const QString& domain);

    // Changes whenever what the defaults answer may have changed (a write, a
    // removal, a registration, a volatile value, a re-read from disk): a
    // cache of values read may keep them while it stays the same.
    quint64 generation() const;

    // Writes pending changes of the application domain and re-reads it from
    // disk. False (and a log line) when the write failed; the changes stay
    // pending so the next synchronize tries again.
    bool synchronize();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace platform
