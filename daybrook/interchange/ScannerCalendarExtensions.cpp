#include <daybrook/interchange/ScannerCalendarExtensions.h>

#include <daybrook/interchange/StringVContentParsingExtension.h>
#include <daybrook/interchange/StringVStringExtensions.h>
#include <daybrook/interchange/VContentScanner.h>
#include <daybrook/interchange/VItemReader.h>
#include <daybrook/interchange/VTimeZoneTable.h>

#include <platform/core/CalendarDate.h>
#include <platform/core/SharedText.h>

#include <QTimeZone>
#include <algorithm>
#include <array>
#include <cstring>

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

struct KnownName {
    // The characters, and texts over them that are copied without counting
    // references (every line's name and lower-case name is such a copy).
    QString upperCharacters;
    QString lowerCharacters;
    QString upper;
    QString lower;
    VProperty::Known known = VProperty::Known::Other;
};

// The names a reader knows, found by length and first and last letter in
// any case of ASCII letters (a line's name is looked up once per line, so
// no hash of all its characters), then compared.
class KnownNames {
public:
    KnownNames(std::initializer_list<std::pair<const char*, VProperty::Known>> names)
    {
        for (const auto& [name, known] : names)
            add(name, known);
    }
    KnownNames(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            add(name, VProperty::Known::Other);
    }
    // The known name, in any case; nullptr for another.
    // exact tells whether it is written in upper case.
    const KnownName* find(QStringView name, bool* exact) const
    {
        if (name.isEmpty())
            return nullptr;
        for (const KnownName& known : m_slots[slotOf(name)]) {
            if (name.size() != known.upper.size())
                continue;
            *exact = true;
            // Most files write names in upper case.
            if (std::memcmp(name.utf16(), known.upper.utf16(), size_t(name.size()) * sizeof(char16_t)) == 0)
                return &known;
            qsizetype i = 0;
            for (; i < name.size(); ++i) {
                const char16_t c = name[i].unicode();
                if (c != known.upper[i].unicode()) {
                    if (upper(c) != known.upper[i].unicode())
                        break;
                    *exact = false;
                }
            }
            if (i == name.size())
                return &known;
        }
        return nullptr;
    }

private:
    void add(const char* name, VProperty::Known known)
    {
        KnownName entry;
        entry.upperCharacters = QString::fromLatin1(name);
        entry.lowerCharacters = entry.upperCharacters.toLower();
        entry.upper = QString::fromRawData(entry.upperCharacters.constData(), entry.upperCharacters.size());
        entry.lower = QString::fromRawData(entry.lowerCharacters.constData(), entry.lowerCharacters.size());
        entry.known = known;
        m_slots[slotOf(entry.upper)].push_back(std::move(entry));
    }
    static char16_t upper(QChar c)
    {
        const char16_t u = c.unicode();
        return u >= u'a' && u <= u'z' ? char16_t(u - 32) : u;
    }
    static size_t slotOf(QStringView name)
    {
        return (size_t(name.size()) * 31 + upper(name.front()) * 7 + upper(name.back())) % kSlots;
    }
    static constexpr size_t kSlots = 128;
    std::array<std::vector<KnownName>, kSlots> m_slots;
};

// The name of a property as written, in lower case and as one the item
// readers know: for the names the readers know, shared texts (no copy per line).
QString knownName(QStringView name, VProperty& property)
{
    using K = VProperty::Known;
    static const KnownNames known{{"BEGIN", K::Begin}, {"END", K::End}, {"SUMMARY", K::Summary},
        {"DESCRIPTION", K::Description}, {"LOCATION", K::Location}, {"DTSTART", K::DtStart}, {"DTEND", K::DtEnd},
        {"DTSTAMP", K::DtStamp}, {"DUE", K::Due}, {"DURATION", K::Duration}, {"UID", K::Uid}, {"SEQUENCE", K::Sequence},
        {"PRIORITY", K::Priority}, {"STATUS", K::Status}, {"RRULE", K::RRule}, {"EXDATE", K::ExDate},
        {"RECURRENCE-ID", K::RecurrenceId}, {"ORGANIZER", K::Organizer}, {"ATTENDEE", K::Attendee},
        {"ATTACH", K::Attach}, {"URL", K::Url}, {"ACTION", K::Action}, {"TRIGGER", K::Trigger}, {"CREATED", K::Other},
        {"LAST-MODIFIED", K::Other}, {"CLASS", K::Other}, {"TRANSP", K::Other}, {"CATEGORIES", K::Other},
        {"VERSION", K::Other}, {"PRODID", K::Other}, {"CALSCALE", K::Other}, {"METHOD", K::Other}, {"TZID", K::Other},
        {"TZNAME", K::Other}, {"TZOFFSETFROM", K::Other}, {"TZOFFSETTO", K::Other}, {"RDATE", K::Other},
        {"X-WR-TIMEZONE", K::Other}, {"X-WR-CALNAME", K::Other}, {"X-DYBK-COLOR", K::Color},
        {"X-DYBK-ALARMSTATUS", K::AlarmStatus}, {"REPEAT", K::Other}};
    bool exact = false;
    if (const KnownName* found = known.find(name, &exact)) {
        property.lowerName = found->lower;
        property.known = found->known;
        return exact ? found->upper : name.toString();
    }
    property.lowerName = StringVStringExtensions::lowerCase(name.toString());
    property.known = K::Other;
    return name.toString();
}

// A parameter's name in lower case, shared for the common ones.
QString lowerParameterName(QStringView name)
{
    static const KnownNames known{"TZID", "VALUE", "CN", "ROLE", "PARTSTAT", "RSVP", "CUTYPE", "RELATED",
                                  "ENCODING", "CHARSET", "DIR", "SENT-BY", "LANGUAGE", "ALTREP", "TYPE"};
    bool exact = false;
    if (const KnownName* found = known.find(name, &exact))
        return found->lower;
    return StringVStringExtensions::lowerCase(name.toString());
}
// The property name and the parameters of a line's name part (a part of
// the line, whose characters the values share).
void readNameAndParameters(const QString& line, QStringView namePart, VProperty& property)
{
    StringVContentParsingExtension::forEachAttribute(namePart, [&](QStringView name, QStringView value) {
        if (name.isEmpty()) {
            property.name = knownName(value, property);
            return;
        }
        const QString key = lowerParameterName(name);
        auto& parameters = property.parameters;
        // Looked up without a detach (which would give an empty list storage of its own).
        const auto existing = std::find_if(parameters.cbegin(), parameters.cend(),
                                           [&](const auto& entry) { return entry.first == key; });
        if (existing != parameters.cend()) {
            parameters[existing - parameters.cbegin()].second = platform::sharedPart(line, value);
        } else {
            if (parameters.isEmpty())
                parameters.reserve(4); // a line's usual parameters, without regrowing
            parameters.append({key, platform::sharedPart(line, value)});
        }
    });
}

// One calendar's items, each to the sink (see scanVCalendarWithAttributes).
void readVCalendar(VContentScanner& scanner, QVariantMap& configuration, const RecordSink& sink);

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
    VProperty property;
    if (!scanProperty(scanner, property))
        return std::nullopt;
    return property;
}

bool scanProperty(VContentScanner& scanner, VProperty& property)
{
    const QString line = propertyString(scanner);
    if (line.isNull())
        return false;
    // Nothing of the last line stays; the parameter list keeps its storage.
    property.name.clear();
    property.lowerName.clear();
    property.known = VProperty::Known::Other;
    property.parameters.clear();
    property.content.clear();
    // The first ":" ends the name part unless a double quote comes before
    // it; on the way, whether the name part is a bare name (most are:
    // nothing there for the parameter reader to split).
    const auto* chars = reinterpret_cast<const char16_t*>(line.constData());
    const qsizetype n = line.size();
    qsizetype colon = -1;
    bool bareName = true;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = chars[i];
        // Letters, the most of a name part, are none of the characters looked for.
        if (c > u'=' && c != u'\\')
            continue;
        if (c == u':') {
            colon = i;
            break;
        }
        if (c == u'"') {
            colon = StringVStringExtensions::rangeInQuotedString(line, u':');
            bareName = false;
            break;
        }
        if (c == u';' || c == u'=' || c == u'\\')
            bareName = false;
    }
    if (colon <= 0)
        return true;
    const QStringView namePart = QStringView(line).left(colon);
    if (bareName)
        property.name = knownName(namePart, property);
    else
        readNameAndParameters(line, namePart, property);
    // The value shares the line's characters.
    if (colon + 1 < line.size())
        property.content = platform::sharedPart(line, QStringView(line).sliced(colon + 1));
    return true;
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
    scanVContentWithAttributes(scanner, configuration, cards, [&result](VContentRecord&& record) { result.push_back(std::move(record)); });
    return result;
}

void scanVContentWithAttributes(VContentScanner& scanner, QVariantMap* configuration, std::vector<VCard>* cards,
                                const RecordSink& sink)
{
    QVariantMap ownConfiguration;
    QVariantMap& settings = configuration ? *configuration : ownConfiguration;
    bool unreadable = false;
    qsizetype cardCount = 0;
    // Items outside any calendar count in text that also has calendars:
    // those before the first wait for it.
    bool hasCalendar = false;
    std::vector<VContentRecord> waiting;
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
            hasCalendar = true;
            for (VContentRecord& item : waiting)
                sink(std::move(item));
            waiting.clear();
            readVCalendar(scanner, settings, sink);
        } else if (valueIs(*property, QLatin1String("vcard"))) {
            if (cards)
                readCard(scanner, settings, cardCount++, cards);
            else
                skipComponent(scanner, property->content, {});
        } else if (std::optional<VContentRecord> item =
                       scanVType(scanner, property->content, VItemReader::Settings::of(settings))) {
            if (hasCalendar)
                sink(std::move(*item));
            else
                waiting.push_back(std::move(*item));
        }
    }
    if (unreadable && configuration)
        configuration->insert(QStringLiteral("message"), scanner.text());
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
    readVCalendar(scanner, configuration, [&items](VContentRecord&& record) { items.push_back(std::move(record)); });
    return items;
}

namespace {

void readVCalendar(VContentScanner& scanner, QVariantMap& configuration, const RecordSink& sink)
{
    // What the items read from the configuration, until it changes.
    std::optional<VItemReader::Settings> settings;
    const QString typeKey = QStringLiteral("Type");
    VProperty property; // one for the calendar's lines
    while (!scanner.isAtEnd()) {
        if (!scanProperty(scanner, property))
            break;
        if (is(property, QLatin1String("end"))) {
            if (valueIs(property, QLatin1String("vcalendar")))
                break;
        } else if (is(property, QLatin1String("begin"))) {
            // Most items follow one of their own type: the kept type stays.
            const auto type = configuration.constFind(typeKey);
            if (type == configuration.constEnd() || type->toString() != property.content)
                configuration.insert(typeKey, VContentScanner::ownedText(property.content));
            if (!settings)
                settings = VItemReader::Settings::of(configuration);
            if (std::optional<VContentRecord> item = scanVType(scanner, property.content, *settings))
                sink(std::move(*item));
        } else if (is(property, QLatin1String("x-wr-timezone"))) {
            QTimeZone zone = scanner.timeZones().zoneForName(property.content);
            if (!zone.isValid())
                zone = platform::CalendarDate::defaultTimeZone();
            configuration.insert(QStringLiteral("x-wr-timezone"), QVariant::fromValue(zone));
            settings.reset();
        } else if (is(property, QLatin1String("x-wr-calname"))) {
            if (!property.content.isEmpty())
                configuration.insert(QStringLiteral("x-wr-calname"), VContentScanner::ownedText(property.content));
        } else if (is(property, QLatin1String("prodid"))) {
            configuration.insert(QStringLiteral("prodid"), VContentScanner::ownedText(property.content));
            settings.reset();
        }
    }
}

} // namespace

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
