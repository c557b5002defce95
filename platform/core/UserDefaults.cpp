/*
 * Answers settings by key from layers searched in order: volatile values, the application domain,
 * registered defaults, then the locale. The application domain is a property list file read on
 * first use. Single-key changes go to memory and to a list of pending changes, which synchronize()
 * lays over a fresh read of the file before writing it, so that keys changed by another process
 * survive. The typed reads all start from objectForKey() and convert what it finds. One mutex
 * guards the layers; the public methods take it and the Private helpers rely on it being held.
 */
#include "platform/core/UserDefaults.h"

#include "platform/core/Assertion.h"
#include "platform/core/LocaleInfo.h"
#include "platform/core/Log.h"
#include "platform/core/PathText.h"
#include "platform/core/PropertyList.h"
#include "platform/core/Scanner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QStandardPaths>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <optional>

namespace platform {

namespace {

const QString kStandardDomain = QStringLiteral("com.norwent.daybrook");

// arrayForKey() accepts a QVariantList and nothing else, so a QStringList put in a QVariant
// directly would read as empty.
QVariantList listOf(const QStringList& strings)
{
    return QVariantList(strings.begin(), strings.end());
}

// The global keys the locale answers when no domain has them.
QVariant localeValue(const QString& key)
{
    static const QStringList keys = {
        QStringLiteral("NSWeekDayNameArray"),  QStringLiteral("NSShortWeekDayNameArray"),
        QStringLiteral("NSMonthNameArray"),    QStringLiteral("NSShortMonthNameArray"),
        QStringLiteral("NSTimeFormatString"),  QStringLiteral("NSDateFormatString"),
        QStringLiteral("NSShortDateFormatString"), QStringLiteral("NSAMPMDesignation"),
        QStringLiteral("PlatformLanguages"),   QStringLiteral("NSDateTimeOrdering"),
        QStringLiteral("PlatformMeasurementUnits"),
    };
    // The case numbers are positions in keys, so the two must change together; an unknown key
    // gives -1 and falls to default.
    switch (keys.indexOf(key)) {
    case 0:
        return listOf(LocaleInfo::current().weekdayNames);
    case 1:
        return listOf(LocaleInfo::current().shortWeekdayNames);
    case 2:
        return listOf(LocaleInfo::current().monthNames);
    case 3:
        return listOf(LocaleInfo::current().shortMonthNames);
    case 4:
        return LocaleInfo::current().timeFormat;
    case 5:
        return LocaleInfo::current().dateFormat;
    case 6:
        return LocaleInfo::current().shortDateFormat;
    case 7:
        return listOf(LocaleInfo::current().amPmDesignations);
    case 8:
        return listOf(QLocale().uiLanguages());
    case 9:
        return LocaleInfo::current().dateTimeOrdering;
    case 10:
        return LocaleInfo::current().measurementUnits;
    default:
        return QVariant();
    }
}

// The number at the start of a text: leading blanks skipped, then as many
// characters as make a number; 0 when none do.
double leadingDouble(const QString& text)
{
    Scanner scanner(text);
    double value = 0;
    return scanner.scanDouble(&value) ? value : 0;
}

qlonglong leadingInteger(const QString& text)
{
    Scanner scanner(text);
    long long value = 0;
    return scanner.scanLongLong(&value) ? value : 0;
}

// Leading blanks, an optional sign and zeros skipped, then "Y", "y", "T",
// "t" or a digit 1-9 means true.
bool textMeansTrue(const QString& text)
{
    // " +007" stops at the 7 and is true, "yes" is true at once; "0" runs off the end and "-0.5"
    // stops at the point, so both are false.
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        ++i;
    while (i < text.size() && text.at(i) == QLatin1Char('0'))
        ++i;
    return i < text.size() && QStringView(u"YyTt123456789").contains(text.at(i));
}

qlonglong clampedInteger(double d)
{
    // Converting NaN or an out-of-range double to an integer is undefined in C++, so these cases
    // are settled before the cast. The bound is 2^63, one above the largest qlonglong, which a
    // double can't hold exactly; hence >= rather than >.
    if (std::isnan(d))
        return 0;
    if (d >= 9.2233720368547758e18)
        return std::numeric_limits<qlonglong>::max();
    if (d <= -9.2233720368547758e18)
        return std::numeric_limits<qlonglong>::min();
    return qlonglong(d);
}

} // namespace

// The state behind UserDefaults. Its methods take no lock themselves: the caller holds mutex,
// which the same thread must not lock twice.
struct UserDefaults::Private {
    // Malformed means the file was read but held no dictionary, Unreadable that it could not be
    // opened. synchronize() replaces the first kind and leaves the second untouched.
    enum class ReadResult { Read, Malformed, Unreadable };

    mutable std::mutex mutex;
    QString domain;
    QString folder;
    // Neither of these two maps is written to the application's file by synchronize();
    // registration is the fallback below the application domain, volatileValues the override above
    // it.
    QVariantMap registration;
    QVariantMap volatileValues;
    // The application domain as last read, with the pending changes applied.
    QVariantMap application;
    // Changes not yet on disk: a new value, or nothing for a removal.
    QHash<QString, std::optional<QVariant>> pending;
    bool loaded = false;
    // Atomic so that generation() can read it without taking the mutex.
    std::atomic<quint64> generation{0};

    QString fileOf(const QString& name) const { return folder + QLatin1Char('/') + name + QStringLiteral(".plist"); }

    // A missing file is an empty domain.
    ReadResult readDomain(const QString& name, QVariantMap* values, QString* error) const
    {
        // Cleared first, so the failing returns below leave an empty map rather than old contents.
        values->clear();
        QFile file(fileOf(name));
        if (!file.exists())
            return ReadResult::Read;
        if (!file.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("could not read %1: %2").arg(file.fileName(), file.errorString());
            return ReadResult::Unreadable;
        }
        const QVariant value = PropertyList::propertyListFromData(file.readAll(), error);
        // Catches both a failed parse, where the parser's own message is kept, and a valid list of
        // another type, which gets its message here.
        if (value.metaType().id() != QMetaType::QVariantMap) {
            if (value.isValid())
                *error = QStringLiteral("the property list is not a dictionary");
            *error = QStringLiteral("%1: %2").arg(file.fileName(), *error);
            return ReadResult::Malformed;
        }
        *values = value.toMap();
        // A value that could not be written back (a text with half a
        // surrogate pair, which some encodings of the file can give) would
        // make every later save fail: it is left out here, once, with a line.
        for (auto it = values->begin(); it != values->end();) {
            QString reason;
            // Checked as a dictionary of one entry, so that the key is tested along with the
            // value.
            if (PropertyList::normalized(QVariantMap{{it.key(), it.value()}}, &reason).isValid()) {
                ++it;
                continue;
            }
            log(QStringLiteral("the setting %1 of %2 was left out: %3").arg(it.key(), file.fileName(), reason));
            it = values->erase(it);
        }
        return ReadResult::Read;
    }

    bool writeDomain(const QString& name, const QVariantMap& values, QString* error) const
    {
        // The folder may not exist yet at the first save.
        QDir().mkpath(folder);
        return PropertyList::writeFile(values, fileOf(name), error);
    }

    // With {a: 1, b: 2} given and pending holding a = 3 and a removal of b, the result is {a: 3}.
    QVariantMap withPendingChanges(QVariantMap values) const
    {
        for (auto it = pending.begin(); it != pending.end(); ++it) {
            if (it.value())
                values.insert(it.key(), *it.value());
            else
                values.remove(it.key());
        }
        return values;
    }

    void loadIfNeeded()
    {
        if (loaded)
            return;
        // Set before the read, so a failing file is logged once and not tried again at each
        // lookup. A malformed file stays in place here; synchronize() is what sets it aside.
        loaded = true;
        QVariantMap disk;
        QString error;
        if (readDomain(domain, &disk, &error) != ReadResult::Read)
            log(QStringLiteral("could not read the defaults domain %1: %2").arg(domain, error));
        application = withPendingChanges(disk);
        ++generation;
    }

    // Re-reads the application domain, lays the pending changes over what
    // another process may have written meanwhile, and writes the result.
    bool synchronize()
    {
        QVariantMap disk;
        QString error;
        // The outcome of the read decides whether writing may go on. On Unreadable the pending
        // changes are kept for a later call; on Malformed disk is empty, so the new file starts
        // from the pending changes alone.
        switch (readDomain(domain, &disk, &error)) {
        case ReadResult::Unreadable:
            // Writing now would replace settings we could not see.
            loadIfNeeded();
            log(QStringLiteral("could not save the defaults domain %1: %2").arg(domain, error));
            return false;
        case ReadResult::Malformed:
            setAside(error);
            break;
        case ReadResult::Read:
            break;
        }
        application = withPendingChanges(disk);
        loaded = true;
        ++generation;
        // With nothing to save, the call has still refreshed application from the file.
        if (pending.isEmpty())
            return true;
        if (!writeDomain(domain, application, &error)) {
            log(QStringLiteral("could not save the defaults domain %1: %2").arg(domain, error));
            return false;
        }
        // Reached after a successful write; a failed one returns above with the changes still
        // pending, so the next call tries them again.
        pending.clear();
        return true;
    }

    // A domain file that cannot be parsed is kept beside the new one rather
    // than overwritten.
    void setAside(const QString& reason) const
    {
        const QString file = fileOf(domain);
        const QString kept = file + QStringLiteral(".broken");
        // QFile::rename() refuses to replace an existing file, so an earlier kept copy has to go
        // first; just the latest one remains.
        QFile::remove(kept);
        if (QFile::rename(file, kept))
            log(QStringLiteral("the defaults domain %1 could not be read (%2); it was kept as %3").arg(domain, reason, kept));
        else
            log(QStringLiteral("the defaults domain %1 could not be read (%2)").arg(domain, reason));
    }

    // The name becomes a file name inside folder, so it must be a single path component that can't
    // lead elsewhere.
    bool checkedDomainName(const QString& name) const
    {
        if (PathText::isSafePathComponent(name))
            return true;
        log(QStringLiteral("\"%1\" is not a usable defaults domain name").arg(name));
        return false;
    }
};

UserDefaults& UserDefaults::standard()
{
    static UserDefaults* shared = [] {
        // Never destroyed: it is saved when the application object goes and,
        // failing that, at exit, while everything it uses is still alive.
        auto* defaults = new UserDefaults(kStandardDomain);
        // Captures nothing, because qAddPostRoutine() and atexit() take plain function pointers.
        // It reaches the object through standard(), which is initialized by the time either runs.
        auto saveAtExit = [] {
            Private& p = *standard().d;
            std::lock_guard lock(p.mutex);
            // The routine can run twice; after a successful first save the second finds nothing
            // pending and leaves the file alone.
            if (!p.pending.isEmpty())
                p.synchronize();
        };
        qAddPostRoutine(saveAtExit);
        std::atexit(saveAtExit);
        return defaults;
    }();
    return *shared;
}

// Sets the names and touches no file; the domain is loaded by the first call that needs it. An
// empty folder selects the default one below the user's configuration directory.
UserDefaults::UserDefaults(const QString& applicationDomain, const QString& folder)
    : d(std::make_unique<Private>())
{
    DY_ASSERT(PathText::isSafePathComponent(applicationDomain),
              QStringLiteral("\"%1\" is not a usable defaults domain name").arg(applicationDomain));
    d->domain = applicationDomain;
    d->folder = folder.isEmpty()
        ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/daybrook")
        : folder;
}

UserDefaults::~UserDefaults()
{
    // A failed save is logged by synchronize(), and its changes are lost with the object.
    std::lock_guard lock(d->mutex);
    if (!d->pending.isEmpty())
        d->synchronize();
}

QString UserDefaults::applicationDomain() const
{
    // Set in the constructor and not changed afterwards, so no lock is needed; the same goes for
    // folder.
    return d->domain;
}

QString UserDefaults::folder() const
{
    return d->folder;
}

QVariant UserDefaults::objectForKey(const QString& key) const
{
    {
        std::lock_guard lock(d->mutex);
        // A volatile value wins before the file is even loaded.
        if (const auto it = d->volatileValues.constFind(key); it != d->volatileValues.cend())
            return it.value();
        d->loadIfNeeded();
        if (const auto it = d->application.constFind(key); it != d->application.cend())
            return it.value();
        if (const auto it = d->registration.constFind(key); it != d->registration.cend())
            return it.value();
    }
    // Uses none of the guarded state, so it runs after the lock is released.
    return localeValue(key);
}

QVariantMap UserDefaults::dictionaryRepresentation() const
{
    std::lock_guard lock(d->mutex);
    d->loadIfNeeded();
    // Built from the weakest layer up, since insert() replaces what is there. The locale's answers
    // are not part of the result.
    QVariantMap merged = d->registration;
    for (auto it = d->application.cbegin(); it != d->application.cend(); ++it)
        merged.insert(it.key(), it.value());
    for (auto it = d->volatileValues.cbegin(); it != d->volatileValues.cend(); ++it)
        merged.insert(it.key(), it.value());
    return merged;
}

QString UserDefaults::stringForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    switch (value.metaType().id()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        // A bool becomes "1" or "0", not a word.
        return QString::number(value.toLongLong());
    case QMetaType::Double:
        // The shortest digits that read back as the same double: 0.1 gives "0.1", without a tail
        // of rounding digits.
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    default:
        return QString();
    }
}

qlonglong UserDefaults::integerForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    switch (value.metaType().id()) {
    case QMetaType::QString:
        return leadingInteger(value.toString());
    case QMetaType::LongLong:
    case QMetaType::Bool:
        return value.toLongLong();
    case QMetaType::ULongLong:
    case QMetaType::Double:
        // An unsigned value of 2^63 or more gives the largest qlonglong instead of wrapping to a
        // negative number.
        return clampedInteger(value.toDouble());
    default:
        return 0;
    }
}

double UserDefaults::doubleForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    switch (value.metaType().id()) {
    case QMetaType::QString:
        // Text counts as far as it reads as a number, so "2.5 cm" gives 2.5 and "wide" gives 0.
        return leadingDouble(value.toString());
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Bool:
        return value.toDouble();
    default:
        return 0;
    }
}

bool UserDefaults::boolForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    switch (value.metaType().id()) {
    case QMetaType::QString:
        return textMeansTrue(value.toString());
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        // Numbers and texts follow different rules: the number 0.5 is true here, while the text
        // "0.5" is false by textMeansTrue().
        return value.toDouble() != 0;
    case QMetaType::Bool:
        return value.toBool();
    default:
        return false;
    }
}

QVariantList UserDefaults::arrayForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    // No conversion is tried: a value of another type gives an empty list, just like a missing
    // key.
    return value.metaType().id() == QMetaType::QVariantList ? value.toList() : QVariantList();
}

QVariantMap UserDefaults::dictionaryForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    return value.metaType().id() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
}

void UserDefaults::setObject(const QVariant& value, const QString& key)
{
    if (!value.isValid()) {
        removeObjectForKey(key);
        return;
    }
    QString error;
    // Normalized before the lock is taken and before anything changes, so a value that can't be
    // stored leaves the previous one in force.
    const QVariant stored = PropertyList::normalized(value, &error);
    if (!stored.isValid()) {
        log(QStringLiteral("the value of the default \"%1\" was not stored: %2").arg(key, error));
        return;
    }
    std::lock_guard lock(d->mutex);
    d->loadIfNeeded();
    // Stored twice: application makes the value visible to reads at once, and pending carries it
    // over the next re-read of the file. Nothing is written until a save.
    d->application.insert(key, stored);
    d->pending.insert(key, stored);
    ++d->generation;
}

void UserDefaults::removeObjectForKey(const QString& key)
{
    std::lock_guard lock(d->mutex);
    d->loadIfNeeded();
    d->application.remove(key);
    // The empty entry records the removal itself; without it the next synchronize() would bring
    // the key back from the file. A registered default for the key shows through again.
    d->pending.insert(key, std::nullopt);
    ++d->generation;
}

void UserDefaults::registerDefaults(const QVariantMap& values)
{
    QVariantMap accepted;
    for (auto it = values.begin(); it != values.end(); ++it) {
        QString error;
        const QVariant value = PropertyList::normalized(it.value(), &error);
        if (value.isValid())
            accepted.insert(it.key(), value);
        else
            log(QStringLiteral("the default \"%1\" was not registered: %2").arg(it.key(), error));
    }
    // The accepted values are merged into earlier registrations: a key given again is replaced,
    // the others stay. Refused values were logged and skipped without stopping the rest.
    std::lock_guard lock(d->mutex);
    for (auto it = accepted.begin(); it != accepted.end(); ++it)
        d->registration.insert(it.key(), it.value());
    ++d->generation;
}

void UserDefaults::setVolatileObject(const QVariant& value, const QString& key)
{
    if (!value.isValid()) {
        removeVolatileObjectForKey(key);
        return;
    }
    // Never written, so any value may stay; numbers and lists still take the
    // types the typed reads expect.
    const QVariant normal = PropertyList::normalized(value);
    std::lock_guard lock(d->mutex);
    d->volatileValues.insert(key, normal.isValid() ? normal : value);
    ++d->generation;
}

void UserDefaults::removeVolatileObjectForKey(const QString& key)
{
    std::lock_guard lock(d->mutex);
    // Uncovers whatever the lower layers hold for the key.
    d->volatileValues.remove(key);
    ++d->generation;
}

QVariantMap UserDefaults::persistentDomainForName(const QString& domain) const
{
    std::lock_guard lock(d->mutex);
    if (!d->checkedDomainName(domain))
        return QVariantMap();
    // The object's own domain is answered from memory, with changes not yet saved; another domain
    // is read from its file at each call and not kept.
    if (domain == d->domain) {
        d->loadIfNeeded();
        return d->application;
    }
    QVariantMap values;
    QString error;
    if (d->readDomain(domain, &values, &error) != Private::ReadResult::Read)
        log(QStringLiteral("could not read the defaults domain %1: %2").arg(domain, error));
    return values;
}

// Replaces the whole domain and writes it at once, unlike setObject(). Memory changes after the
// write has succeeded, so a failure leaves the object as it was.
bool UserDefaults::setPersistentDomain(const QVariantMap& values, const QString& domain)
{
    std::lock_guard lock(d->mutex);
    if (!d->checkedDomainName(domain))
        return false;
    QString error;
    const QVariantMap stored = PropertyList::normalized(values, &error).toMap();
    if (!error.isEmpty() || !d->writeDomain(domain, stored, &error)) {
        log(QStringLiteral("could not save the defaults domain %1: %2").arg(domain, error));
        return false;
    }
    if (domain == d->domain) {
        d->application = stored;
        // Changes still waiting belonged to the replaced contents; kept, they would be laid over
        // the new ones at the next save.
        d->pending.clear();
        d->loaded = true;
    }
    return true;
}

bool UserDefaults::removePersistentDomainForName(const QString& domain)
{
    std::lock_guard lock(d->mutex);
    if (!d->checkedDomainName(domain))
        return false;
    QFile file(d->fileOf(domain));
    // A domain without a file counts as removed.
    if (file.exists() && !file.remove()) {
        log(QStringLiteral("could not remove the defaults domain %1: %2").arg(domain, file.errorString()));
        return false;
    }
    if (domain == d->domain) {
        d->application.clear();
        d->pending.clear();
        // The domain is known to be empty now, so the next lookup need not read the disk.
        d->loaded = true;
    }
    return true;
}

quint64 UserDefaults::generation() const
{
    return d->generation.load();
}

bool UserDefaults::synchronize()
{
    // Locks here because Private::synchronize() is also called by the destructor and the exit
    // routine, which already hold the mutex.
    std::lock_guard lock(d->mutex);
    return d->synchronize();
}

} // namespace platform
