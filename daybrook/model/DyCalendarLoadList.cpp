/*
 * Turns load entries and groups into the nested dictionaries that observers receive, and finds an
 * entry again in such a dictionary by its URL.
 */
#include "daybrook/model/DyCalendarLoadList.h"

#include "DyDOMModel/DyDocumentLocation.h"
#include "platform/core/KeyValueCoding.h"

using platform::toVariant;

bool DyLoadEntry::isLocal() const
{
    // An afp URL counts as local although it is no file, so the loader does not try to download
    // it.
    return location.isFile() || location.url().scheme().compare(u"afp", Qt::CaseInsensitive) == 0;
}

QVariantMap DyLoadEntry::dictionary() const
{
    QVariantMap entry{{QStringLiteral("url"), location.url()},
                      {QStringLiteral("originalURL"), originalLocation.url()},
                      {QStringLiteral("status"), status},
                      {QStringLiteral("calendar"), toVariant(calendar)}};
    // Left out rather than stored empty, so observers can test for the key.
    if (!localLocation.isNull())
        entry.insert(QStringLiteral("localURL"), localLocation.url());
    return entry;
}

QVariantMap DyLoadGroup::dictionary() const
{
    QVariantList entries;
    entries.reserve(qsizetype(urlArray.size()));
    for (const auto& entry : urlArray)
        entries.append(entry.dictionary());
    return {{QStringLiteral("document"), toVariant(document)}, {QStringLiteral("urlArray"), entries}};
}

namespace DyURLDictionarySupport {

QVariantMap loadInfoForURL(const QVariantMap& group, const QUrl& url)
{
    // URLs are compared as absolute strings, and the first match in list order is taken.
    const QString text = DyDocumentLocation::absoluteString(url);
    for (const QVariant& value : group.value(QStringLiteral("urlArray")).toList()) {
        const QVariantMap entry = value.toMap();
        if (DyDocumentLocation::absoluteString(entry.value(QStringLiteral("url")).toUrl()) == text)
            return entry;
    }
    return QVariantMap();
}

} // namespace DyURLDictionarySupport
