/*
 * Answers text lookups from two caches kept in one State behind one mutex: the tables parsed so
 * far, and the answers already given for the current list of languages. A lookup takes the
 * preferred languages, drops old answers if they changed, then walks the candidate languages until
 * one has the table.
 */
#include "platform/core/StringsTable.h"

#include "platform/core/Log.h"
#include "platform/core/PathText.h"
#include "platform/core/PropertyList.h"

#include <QFile>
#include <QHash>
#include <QLocale>
#include <QVariantMap>
#include <mutex>

namespace platform::StringsTable {

namespace {

struct State {
    std::mutex mutex;
    std::optional<QStringList> languages;
    // The interface languages of the locale last asked (asking the system
    // each time is slow, and texts are looked up for every item drawn).
    std::optional<QLocale> locale;
    QStringList localeLanguages;
    // Tables read so far by resource path; nothing for a table that does not exist.
    QHash<QString, std::optional<QVariantMap>> tables;
    // Texts answered by table and key, for the candidate languages they were looked up in.
    QStringList answeredIn;
    QHash<std::pair<QString, QString>, QString> answers;
};

State& state()
{
    static State instance;
    return instance;
}

// Called with the lock held.
const std::optional<QVariantMap>& table(State& s, const QString& path)
{
    // Missing and unreadable tables are cached as nothing too, so each file is tried, and its
    // failure logged, once. The reference returned points into the hash and holds only until the
    // next insertion.
    auto it = s.tables.find(path);
    if (it != s.tables.end())
        return it.value();
    std::optional<QVariantMap> values;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        QString error;
        const QVariant plist = PropertyList::propertyListFromData(file.readAll(), &error);
        if (plist.metaType() == QMetaType::fromType<QVariantMap>())
            values = plist.toMap();
        else
            log(QStringLiteral("the strings table %1 is not readable: %2").arg(path, error));
    }
    return s.tables.insert(path, values).value();
}

// Cuts each language at its first dash and keeps the first of any duplicates: "de_AT", "de-CH"
// gives "de-AT", "de", "de-CH", "en".
QStringList candidateLanguages(const QStringList& preferred)
{
    QStringList candidates;
    for (QString language : preferred) {
        language.replace(u'_', u'-');
        candidates += language;
        if (const qsizetype dash = language.indexOf(u'-'); dash > 0)
            candidates += language.left(dash);
    }
    candidates += QStringLiteral("en");
    candidates.removeDuplicates();
    return candidates;
}

} // namespace

QStringList preferredLanguages()
{
    const QLocale locale;
    std::lock_guard lock(state().mutex);
    State& s = state();
    // Languages set by setPreferredLanguages win over the locale's.
    if (s.languages)
        return *s.languages;
    if (s.locale != locale) {
        s.localeLanguages = locale.uiLanguages();
        s.locale = locale;
    }
    return s.localeLanguages;
}

void setPreferredLanguages(const std::optional<QStringList>& languages)
{
    // Cached answers need no clearing here: the next lookup sees that the list differs from
    // answeredIn.
    std::lock_guard lock(state().mutex);
    state().languages = languages;
}

QString localizedString(const QString& key, const QString& tableName)
{
    // The name becomes part of a resource path, so one that is no single path component is
    // answered with the key.
    if (!PathText::isSafePathComponent(tableName))
        return key;
    // Must come before the lock: preferredLanguages takes the same mutex, which is not recursive.
    const QStringList preferred = preferredLanguages();
    std::lock_guard lock(state().mutex);
    State& s = state();
    if (s.answeredIn != preferred) {
        s.answers.clear();
        s.answeredIn = preferred;
    }
    std::pair<QString, QString> asked(tableName, key);
    if (const auto it = s.answers.constFind(asked); it != s.answers.constEnd())
        return *it;
    QString answer = key;
    for (const QString& language : candidateLanguages(preferred)) {
        if (!PathText::isSafePathComponent(language))
            continue;
        const auto& values = table(s, QStringLiteral(":/daybrook/%1.lproj/%2.strings").arg(language, tableName));
        if (!values)
            continue;
        // The first table found decides, even when it lacks the key; the loop then ends and the
        // answer stays the key.
        const QVariant text = values->value(key);
        if (text.metaType() == QMetaType::fromType<QString>())
            answer = text.toString();
        break;
    }
    // Keeps the cache bounded: at 4096 answers it starts again empty.
    if (s.answers.size() >= 4096)
        s.answers.clear();
    s.answers.insert(std::move(asked), answer);
    return answer;
}

} // namespace platform::StringsTable
