#include <daybrook/interchange/StringVContentParsingExtension.h>

#include <daybrook/interchange/ScannerCalendarExtensions.h>
#include <daybrook/interchange/VContentScanner.h>

#include <platform/core/Log.h>

namespace StringVContentParsingExtension {

void forEachListItem(QStringView text, const std::function<void(QStringView item)>& visit)
{
    const qsizetype n = text.size();
    qsizetype start = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'\\') {
            ++i; // the escaped character is no separator
        } else if (c == u'"') {
            // A quote without a partner hides nothing.
            quoted = !quoted && text.indexOf(u'"', i + 1) >= 0;
        } else if (c == u';' && !quoted) {
            visit(text.mid(start, i - start));
            start = i + 1;
        }
    }
    visit(text.mid(start));
}

QStringList vLists(const QString& text)
{
    QStringList items;
    forEachListItem(text, [&](QStringView item) { items.append(item.toString()); });
    return items;
}

void forEachAttribute(QStringView namePart, const std::function<void(QStringView name, QStringView value)>& visit)
{
    bool hasProperty = false;
    forEachListItem(namePart, [&](QStringView item) {
        QStringView name;
        QStringView value;
        const qsizetype equals = item.indexOf(u'=');
        const QStringView trimmedName = equals > 0 ? item.left(equals).trimmed() : QStringView();
        if (!trimmedName.isEmpty() && equals + 1 < item.size()) {
            name = trimmedName;
            value = item.mid(equals + 1);
        } else {
            // The first item without a name is the property name (an empty
            // name); later ones are type words named by themselves.
            name = hasProperty ? item : QStringView(u"");
            hasProperty = true;
            value = item;
        }
        if (value.startsWith(u'"'))
            value = value.mid(1);
        if (value.endsWith(u'"'))
            value.chop(1);
        if (!value.isEmpty())
            visit(name, value);
    });
}

QList<QPair<QString, QString>> vAttributes(const QString& namePart)
{
    QList<QPair<QString, QString>> attributes;
    forEachAttribute(namePart, [&](QStringView name, QStringView value) {
        attributes.append({name.isEmpty() ? QStringLiteral("property") : name.toString(), value.toString()});
    });
    return attributes;
}

QVariantMap vAttributeDict(const QString& namePart)
{
    QVariantMap dictionary;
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
    platform::log(QStringLiteral("%1 objects from vContent configDict: {} (%2)").arg(records.size()).arg(names.join(u", ")));
    return records;
}

} // namespace StringVContentParsingExtension
