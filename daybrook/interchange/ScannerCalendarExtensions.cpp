#include <daybrook/interchange/ScannerCalendarExtensions.h>

#include <daybrook/interchange/StringVContentParsingExtension.h>
#include <daybrook/interchange/StringVStringExtensions.h>
#include <daybrook/interchange/VContentScanner.h>
#include <daybrook/interchange/VItemReader.h>
#include <daybrook/interchange/VTimeZoneTable.h>

#include <platform/core/CalendarDate.h>

#include <QTimeZone>
#include <algorithm>
#include <unordered_map>

namespace ScannerCalendarExtensions {

namespace {

bool is(const VProperty& property, QLatin1String lowerName) { return property.lowerName == lowerName; }
bool valueIs(const VProperty& property, QLatin1String value)
{
    return property.content.compare(value, Qt::CaseInsensitive) == 0;
}

// Reads the card whose BEGIN line was just read, with the next of the
// configuration's sources, and keeps it when it is not empty.
void readCard(VContentScanner& scanner, QVariantMap& configuration, qsizetype index, std::vector<VCard>* cards)
{
    const QString source = configuration.value(QStringLiteral("sources")).toStringList().value(index);
    if (source.isEmpty())
        configuration.remove(QStringLiteral("source"));
    else
        configuration.insert(QStringLiteral("source"), source);
    VCard card = scanVCardDictionaryWithAttributes(scanner, &configuration);
    if (!card.isEmpty())
        cards->push_back(std::move(card));
}

// A hash of the name in upper case (ASCII letters), the same for every way
// of writing it.
size_t upperCaseHash(QStringView name)
{
    size_t hash = 1469598103934665603u;
    for (const QChar c : name) {
        char16_t u = c.unicode();
        if (u >= u'a' && u <= u'z')
            u = char16_t(u - 32);
        hash = (hash ^ u) * 1099511628211u;
    }
    return hash;
}

struct KnownName {
    QString upper;
    QString lower;
};
using KnownNames = std::unordered_map<size_t, KnownName>;

KnownNames knownNames(std::initializer_list<const char*> names)
{
    KnownNames table;
    for (const char* name : names) {
        const QString upper = QString::fromLatin1(name);
        table.emplace(upperCaseHash(upper), KnownName{upper, upper.toLower()});
    }
    return table;
}

// A name the readers know, in any case; nullptr for another.
const KnownName* findKnown(const KnownNames& known, QStringView name)
{
    const auto it = known.find(upperCaseHash(name));
    if (it != known.end() && (name == it->second.upper || name.compare(it->second.upper, Qt::CaseInsensitive) == 0))
        return &it->second;
    return nullptr;
}

// The name of a property as written, and in lower case: for the names the
// readers know, shared texts (no copy per line).
QString knownName(QStringView name, QString* lowerName)
{
    static const KnownNames known = knownNames(
        {"BEGIN", "END", "SUMMARY", "DESCRIPTION", "LOCATION", "DTSTART", "DTEND", "DTSTAMP", "DUE", "DURATION",
         "UID", "SEQUENCE", "PRIORITY", "STATUS", "RRULE", "EXDATE", "RECURRENCE-ID", "ORGANIZER", "ATTENDEE",
         "ATTACH", "URL", "ACTION", "TRIGGER", "CREATED", "LAST-MODIFIED", "CLASS", "TRANSP", "CATEGORIES",
         "VERSION", "PRODID", "CALSCALE", "METHOD", "TZID", "TZNAME", "TZOFFSETFROM", "TZOFFSETTO", "RDATE",
         "X-WR-TIMEZONE", "X-WR-CALNAME", "X-DYBK-COLOR", "X-DYBK-ALARMSTATUS", "REPEAT"});
    if (const KnownName* found = findKnown(known, name)) {
        *lowerName = found->lower;
        return name == found->upper ? found->upper : name.toString();
    }
    *lowerName = name.toString().toLower();
    return name.toString();
}

// A parameter's name in lower case, shared for the common ones.
QString lowerParameterName(QStringView name)
{
    static const KnownNames known = knownNames({"TZID", "VALUE", "CN", "ROLE", "PARTSTAT", "RSVP", "CUTYPE", "RELATED",
                                                "ENCODING", "CHARSET", "DIR", "SENT-BY", "LANGUAGE", "ALTREP", "TYPE"});
    if (const KnownName* found = findKnown(known, name))
        return found->lower;
    return name.toString().toLower();
}
// The property name and the parameters of a line's name part.
void readNameAndParameters(QStringView namePart, VProperty& property)
{
    StringVContentParsingExtension::forEachAttribute(namePart, [&](QStringView name, QStringView value) {
        if (name.isEmpty()) {
            property.name = knownName(value, &property.lowerName);
            return;
        }
        const QString key = lowerParameterName(name);
        auto existing = std::find_if(property.parameters.begin(), property.parameters.end(),
                                     [&](const auto& entry) { return entry.first == key; });
        if (existing != property.parameters.end())
            existing->second = value.toString();
        else
            property.parameters.append({key, value.toString()});
    });
}

// One item block of that type (see scanVTypeWithAttributes).
std::optional<VContentRecord> scanVType(VContentScanner& scanner, const QString& type, const VItemReader::Settings& settings)
{
    const QString kind = VItemReader::elementNameForType(type);
    if (kind.isNull())
        return std::nullopt;
    VItemReader reader(kind, type, settings);
    return reader.read(scanner);
}

} // namespace

QString propertyString(VContentScanner& scanner) { return scanner.nextLine(); }

std::optional<VProperty> scanProperty(VContentScanner& scanner)
{
    QString line = propertyString(scanner);
    if (line.isNull())
        return std::nullopt;
    VProperty property;
    const qsizetype colon = StringVStringExtensions::rangeInQuotedString(line, u':');
    if (colon <= 0)
        return property;
    const QStringView namePart = QStringView(line).left(colon);
    // Most lines are a bare name: nothing there for the parameter reader to split.
    const bool bareName = std::none_of(namePart.begin(), namePart.end(), [](QChar c) {
        return c == u';' || c == u'=' || c == u'"' || c == u'\\';
    });
    if (bareName)
        property.name = knownName(namePart, &property.lowerName);
    else
        readNameAndParameters(namePart, property);
    // The value keeps the line's text, without the name part before it.
    if (colon + 1 < line.size())
        property.content = std::move(line.remove(0, colon + 1));
    return property;
}

void skipComponent(VContentScanner& scanner, const QString& type, const QStringList& enclosing)
{
    QStringList open{type.toLower()};
    while (!open.isEmpty() && !scanner.isAtEnd()) {
        const qsizetype before = scanner.position();
        const std::optional<VProperty> property = scanProperty(scanner);
        if (!property)
            return;
        if (is(*property, QLatin1String("begin"))) {
            open.append(property->content.toLower());
        } else if (is(*property, QLatin1String("end"))) {
            const QString ended = property->content.toLower();
            const qsizetype at = open.lastIndexOf(ended);
            if (at >= 0) {
                open.resize(at);
            } else if (enclosing.contains(ended)) {
                // The enclosing block ends here: it reads its END line itself.
                scanner.setPosition(before);
                return;
            }
        }
    }
}

std::vector<VContentRecord> scanVContentWithAttributes(VContentScanner& scanner, QVariantMap* configuration,
                                                       std::vector<VCard>* cards)
{
    std::vector<VContentRecord> result;
    QVariantMap ownConfiguration;
    QVariantMap& settings = configuration ? *configuration : ownConfiguration;
    bool unreadable = false;
    qsizetype cardCount = 0;
    while (!scanner.isAtEnd()) {
        const std::optional<VProperty> property = scanProperty(scanner);
        if (!property)
            break;
        if (property->isEmpty()) {
            unreadable = true;
            continue;
        }
        if (!is(*property, QLatin1String("begin")))
            continue;
        if (valueIs(*property, QLatin1String("vcalendar"))) {
            settings.insert(QStringLiteral("calendars"), settings.value(QStringLiteral("calendars")).toInt() + 1);
            for (VContentRecord& record : scanVCalendarWithAttributes(scanner, settings))
                result.push_back(std::move(record));
        } else if (valueIs(*property, QLatin1String("vcard"))) {
            if (cards)
                readCard(scanner, settings, cardCount++, cards);
            else
                skipComponent(scanner, property->content, {});
        }
    }
    if (unreadable && configuration)
        configuration->insert(QStringLiteral("message"), scanner.text());
    return result;
}

VCard scanVCardDictionaryWithAttributes(VContentScanner& scanner, const QVariantMap* configuration)
{
    VCard card = VCard::read(scanner);
    if (configuration)
        card.source = configuration->value(QStringLiteral("source")).toString();
    return card;
}

VCard scanVCardDictionary(VContentScanner& scanner) { return scanVCardDictionaryWithAttributes(scanner, nullptr); }

std::vector<VContentRecord> scanVCalendarWithAttributes(VContentScanner& scanner, QVariantMap& configuration)
{
    std::vector<VContentRecord> items;
    // What the items read from the configuration, until it changes.
    std::optional<VItemReader::Settings> settings;
    while (!scanner.isAtEnd()) {
        const std::optional<VProperty> property = scanProperty(scanner);
        if (!property)
            break;
        if (is(*property, QLatin1String("end"))) {
            if (valueIs(*property, QLatin1String("vcalendar")))
                break;
        } else if (is(*property, QLatin1String("begin"))) {
            configuration.insert(QStringLiteral("Type"), property->content);
            if (!settings)
                settings = VItemReader::Settings::of(configuration);
            if (std::optional<VContentRecord> item = scanVType(scanner, property->content, *settings))
                items.push_back(std::move(*item));
        } else if (is(*property, QLatin1String("x-wr-timezone"))) {
            QTimeZone zone = scanner.timeZones().zoneForName(property->content);
            if (!zone.isValid())
                zone = platform::CalendarDate::defaultTimeZone();
            configuration.insert(QStringLiteral("x-wr-timezone"), QVariant::fromValue(zone));
            settings.reset();
        } else if (is(*property, QLatin1String("x-wr-calname"))) {
            if (!property->content.isEmpty())
                configuration.insert(QStringLiteral("x-wr-calname"), property->content);
        } else if (is(*property, QLatin1String("prodid"))) {
            configuration.insert(QStringLiteral("prodid"), property->content);
            settings.reset();
        }
    }
    return items;
}

std::vector<VContentRecord> scanVCalendar(VContentScanner& scanner)
{
    QVariantMap configuration;
    return scanVCalendarWithAttributes(scanner, configuration);
}

std::optional<VContentRecord> scanVTypeWithAttributes(VContentScanner& scanner, QVariantMap& configuration)
{
    return scanVType(scanner, configuration.value(QStringLiteral("Type")).toString(), VItemReader::Settings::of(configuration));
}

} // namespace ScannerCalendarExtensions
