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
    // Tables read so far by resource path; nothing for a table that does not exist.
    QHash<QString, std::optional<QVariantMap>> tables;
};

State& state()
{
    static State instance;
    return instance;
}

// Called with the lock held.
const std::optional<QVariantMap>& table(State& s, const QString& path)
{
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
    {
        std::lock_guard lock(state().mutex);
        if (state().languages)
            return *state().languages;
    }
    return QLocale().uiLanguages();
}

void setPreferredLanguages(const std::optional<QStringList>& languages)
{
    std::lock_guard lock(state().mutex);
    state().languages = languages;
}

QString localizedString(const QString& key, const QString& tableName)
{
    if (!PathText::isSafePathComponent(tableName))
        return key;
    const QStringList candidates = candidateLanguages(preferredLanguages());
    std::lock_guard lock(state().mutex);
    for (const QString& language : candidates) {
        if (!PathText::isSafePathComponent(language))
            continue;
        const auto& values = table(state(), QStringLiteral(":/daybrook/%1.lproj/%2.strings").arg(language, tableName));
        if (!values)
            continue;
        const QVariant text = values->value(key);
        return text.metaType() == QMetaType::fromType<QString>() ? text.toString() : key;
    }
    return key;
}

} // namespace platform::StringsTable
