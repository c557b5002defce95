/*
 * Turns the name part of a line into lists and maps, and whole texts into records. The splitting
 * functions collect what the header's walk templates visit. The reading functions put a scanner
 * over text or bytes and share one scan, handing configuration and cards through; no state stays
 * here between calls.
 */
#include <daybrook/interchange/StringVContentParsingExtension.h>

#include <daybrook/interchange/ScannerCalendarExtensions.h>
#include <daybrook/interchange/VContentScanner.h>

#include <platform/core/Log.h>

namespace StringVContentParsingExtension {

QStringList vLists(const QString& text)
{
    QStringList items;
    // The views point into the text, so each is copied for the list to outlive it.
    forEachListItem(text, [&](QStringView item) { items.append(item.toString()); });
    return items;
}

QList<QPair<QString, QString>> vAttributes(const QString& namePart)
{
    QList<QPair<QString, QString>> attributes;
    forEachAttribute(namePart, [&](QStringView name, QStringView value) {
        // An empty name marks the property name: "DTSTART;TZID=X" gives ("property", "DTSTART"),
        // ("TZID", "X").
        attributes.append({name.isEmpty() ? QStringLiteral("property") : name.toString(), value.toString()});
    });
    return attributes;
}

QVariantMap vAttributeDict(const QString& namePart)
{
    QVariantMap dictionary;
    // Names differing only in case share a key, and line order decides: "CN=A;cn=B" leaves "cn" as
    // "B".
    for (const auto& [name, value] : vAttributes(namePart))
        dictionary.insert(name.toLower(), value);
    return dictionary;
}

std::vector<VContentRecord> vContentWithConfiguration(const QString& text, QVariantMap* configuration, std::vector<VCard>* cards)
{
    VContentScanner scanner(text);
    return ScannerCalendarExtensions::scanVContentWithAttributes(scanner, configuration, cards);
}

std::vector<VContentRecord> vContentWithData(const QByteArray& data, QVariantMap* configuration, std::vector<VCard>* cards)
{
    VContentScanner scanner(data);
    return ScannerCalendarExtensions::scanVContentWithAttributes(scanner, configuration, cards);
}

std::vector<VContentRecord> vContent(const QString& text)
{
    std::vector<VContentRecord> records = vContentWithConfiguration(text, nullptr);
    QStringList names;
    for (const VContentRecord& record : records)
        names.append(record.name());
    // The braces are fixed text, since no configuration is collected here.
    platform::log(QStringLiteral("%1 objects from vContent configDict: {} (%2)").arg(records.size()).arg(names.join(u", ")));
    return records;
}

} // namespace StringVContentParsingExtension
