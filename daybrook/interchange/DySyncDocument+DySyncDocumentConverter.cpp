// The record mapping of a sync session: calendars and items as records and
// back, and where a pulled record lands.
#include "daybrook/interchange/DySyncDocument.h"

#include "DyDOMModel/DyXMLDocument.h"
#include "DyDOMModel/DyXMLElement.h"
#include "DyDOMModel/DyXMLText.h"
#include "DyDOMModel/DyDocumentLocation.h"
#include "DyXMLControl/DyXMLDocumentManager.h"
#include "DyXMLControl/DyXMLEditingContext.h"
#include "DyXMLParser/StringDyXMLURLStringExtensions.h"
#include "daybrook/interchange/DyCalendarSyncSupport.h"
#include "daybrook/interchange/VItemValues.h"
#include "daybrook/model/CategoryExtensions.h"
#include "daybrook/model/DyCalendarManager.h"
#include "daybrook/model/StringDyStringIDParsing.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/Log.h"
#include "platform/core/URLText.h"

#include <array>

namespace {

// Identifier of the calendar an item belongs to. It travels as a list, as finalizePushData writes
// it, and firstText takes the first entry on the way back.
const QString kCalendarKey = QStringLiteral("calendar");
const QString kUidKey = QStringLiteral("com.norwent.daybrook.uid");
const QString kSequenceKey = QStringLiteral("com.norwent.daybrook.sequence");
const QString kRecurrenceKey = QStringLiteral("com.norwent.daybrook.recurrence");
const QString kNodeKey = QStringLiteral("com.norwent.daybrook.node");
const QString kCalendarUidKey = QStringLiteral("com.norwent.daybrook.Calendar.uid");

// Record key and item attribute of the dates, which travel as the calendar
// file writes them.
struct DateKey {
    const char* record;
    const char* attribute;
    // Holds the date back on the pull alone: userRecord skips it for an Appointment, while
    // userDictFromEvent records whatever attribute the element carries.
    bool toDoOnly;
};
// Read in both directions, by userDictFromEvent and userRecord, so a pair added here is pushed and
// pulled alike.
constexpr std::array<DateKey, 4> kDates{{
    {"start date", "startTime", false},
    {"end date", "endTime", false},
    {"due date", "expirationTime", true},
    {"com.norwent.daybrook.creationdate", "created", false},
}};
// Record key and child element of the texts.
constexpr std::array<std::pair<const char*, const char*>, 3> kTexts{{
    {"summary", "summary"},
    {"description", "note"},
    {"location", "location"},
}};

QString attribute(const DyXMLNode& node, const QString& name) { return node.attributeValueForName(name); }

// The plain text of a child element (rich text as its characters), or nothing.
QString childText(const DyXMLNode& element, const QString& name)
{
    // Looks at direct children only, and the first one of that name decides, even when its text is
    // empty.
    for (const DyXMLNodeRef& child : element.childNodes())
        if (child && child->isElementNode() && child->name() == name)
            return VItemValues::plainText(child);
    return QString();
}

// An exact type check, because QVariant::toString() would also turn the number 5 into "5" and let
// a value of the wrong kind through.
bool isText(const QVariant& value) { return value.metaType() == QMetaType::fromType<QString>(); }

void dropped(const QString& key, const QVariant& value)
{
    platform::log(QStringLiteral("DySyncDocument: pulled value of %1 dropped, wrong kind: %2")
                      .arg(key, QString::fromLatin1(value.metaType().name() ? value.metaType().name() : "none")));
}

// A text value of the record, when it has one of the right kind.
QString pulledText(const QVariantMap& record, const QString& key)
{
    const auto found = record.constFind(key);
    // A missing key is normal and stays silent; only a value of the wrong kind is logged. Both
    // give an empty string, so callers need a single isEmpty() check.
    if (found == record.constEnd())
        return QString();
    if (!isText(*found)) {
        dropped(key, *found);
        return QString();
    }
    return found->toString();
}

QString firstText(const QVariant& value)
{
    const QVariantList list = value.toList();
    return list.isEmpty() ? QString() : list.first().toString();
}

DyXMLEditingContext& context() { return DyXMLEditingContext::defaultEditingContext(); }

// A new element made as a calendar file's elements are: a record that
// becomes its item when first asked. A plain element would be stored but
// never listed as an item by the side's model.
std::shared_ptr<DyXMLElement> newElement(const QString& tag) { return DyXMLDocument().elementClass()(tag); }

QString urlTextOf(const QVariant& value)
{
    // A QUrl and a text address both end as a location key, the form hasDocumentsForPath looks up.
    // A value of another kind, or an empty text, gives an empty string.
    if (value.metaType() == QMetaType::fromType<QUrl>())
        return DyDocumentLocation::withURL(value.toUrl()).key();
    const QString text = isText(value) ? value.toString() : QString();
    return text.isEmpty() ? QString() : DyDocumentLocation::withURL(platform::URLText::urlWithString(text)).key();
}

} // namespace

// ---------------------------------------------------------------- Items

QVariantMap DySyncDocument::userDictFromEvent(const DyXMLNode& element)
{
    // Attributes and texts that are missing or empty leave their key out, so a reader of the
    // record finds no key rather than an empty value.
    QVariantMap record;
    for (const DateKey& date : kDates) {
        const QString text = attribute(element, QString::fromLatin1(date.attribute));
        if (!text.isEmpty())
            record.insert(QString::fromLatin1(date.record), text);
    }
    const QString uid = attribute(element, QStringLiteral("uid"));
    if (!uid.isEmpty())
        record.insert(kUidKey, uid);
    // toLongLong clears isNumber for an empty or non-numeric text: "3" is recorded as the number
    // 3, while a missing attribute or "abc" leaves the key out.
    bool isNumber = false;
    const qlonglong sequence = attribute(element, QStringLiteral("sequence")).toLongLong(&isNumber);
    if (isNumber)
        record.insert(kSequenceKey, sequence);
    // Records spell this state without the hyphen. userRecord turns it back, and other states pass
    // through unchanged, so both places must change together.
    QString status = attribute(element, QStringLiteral("status"));
    if (status == QLatin1String("in-process"))
        status = QStringLiteral("inprocess");
    if (!status.isEmpty())
        record.insert(QStringLiteral("status"), status);
    for (const auto& [key, child] : kTexts) {
        const QString text = childText(element, QString::fromLatin1(child));
        if (!text.isEmpty())
            record.insert(QString::fromLatin1(key), text);
    }
    // A repeated item keeps its rule (its attributes, without day lists).
    for (const DyXMLNodeRef& child : element.childNodes())
        if (child && child->isElementNode() && child->name() == QLatin1String("recurrence")) {
            // insert replaces the value under a key, so with several recurrence children the last
            // one that has attributes is the rule that travels.
            QVariantMap rule;
            for (const auto& [name, value] : child->attributes())
                rule.insert(name, dyXMLAttributeText(value));
            if (!rule.isEmpty())
                record.insert(kRecurrenceKey, rule);
        }
    return record;
}

DyXMLNodeRef DySyncDocument::userRecord(const QVariantMap& record, const QString& type)
{
    // Null tells addElementFromDict that the record can't become an item; it then logs the record
    // and stores nothing.
    if (type != QLatin1String("Appointment") && type != QLatin1String("ToDo"))
        return nullptr;
    auto element = newElement(type);
    for (const DateKey& date : kDates) {
        if (date.toDoOnly && type != QLatin1String("ToDo"))
            continue;
        const QString text = pulledText(record, QString::fromLatin1(date.record));
        if (!text.isEmpty())
            element->setStringValueForAttributeWithName(text, QString::fromLatin1(date.attribute));
    }
    // A uid is taken whole: "urn:uuid:…" is one uid, not a prefix and a uid.
    const QString uid = pulledText(record, kUidKey);
    if (!uid.isEmpty())
        element->setStringValueForAttributeWithName(uid, QStringLiteral("uid"));
    if (const auto sequence = record.constFind(kSequenceKey); sequence != record.constEnd()) {
        bool isNumber = false;
        // A sequence sent as text is refused, even "3": isNumber stays false and the -1 is never
        // written. The check below turns lists away too.
        const qlonglong number = isText(*sequence) ? -1 : sequence->toLongLong(&isNumber);
        if (isNumber && !sequence->canConvert<QVariantList>())
            element->setStringValueForAttributeWithName(QString::number(number), QStringLiteral("sequence"));
        else
            dropped(kSequenceKey, *sequence);
    }
    QString status = pulledText(record, QStringLiteral("status"));
    if (status == QLatin1String("inprocess"))
        status = QStringLiteral("in-process");
    if (!status.isEmpty())
        element->setStringValueForAttributeWithName(status, QStringLiteral("status"));
    for (const auto& [key, child] : kTexts) {
        const QString text = pulledText(record, QString::fromLatin1(key));
        if (text.isEmpty())
            continue;
        // The text sits in a text node of its own inside the child element, and an empty text
        // makes no child at all.
        auto node = newElement(QString::fromLatin1(child));
        node->appendChild(DyXMLNode::nodeWithStringValue<DyXMLText>(text));
        element->appendChild(node);
    }
    if (const auto rule = record.constFind(kRecurrenceKey); rule != record.constEnd()) {
        // A rule that is not a map is logged and left out, but the item itself is still made.
        if (rule->metaType() != QMetaType::fromType<QVariantMap>()) {
            dropped(kRecurrenceKey, *rule);
        } else {
            auto node = newElement(QStringLiteral("recurrence"));
            const QVariantMap values = rule->toMap();
            for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
                // Each attribute is judged on its own, so one bad value doesn't cost the rest of
                // the rule. A number under "interval" would be logged as
                // com.norwent.daybrook.recurrence.interval.
                if (isText(it.value()))
                    node->setStringValueForAttributeWithName(it.value().toString(), it.key());
                else
                    dropped(kRecurrenceKey + u'.' + it.key(), it.value());
            }
            element->appendChild(node);
        }
    }
    return element;
}

// ---------------------------------------------------------------- Calendars

void DySyncDocument::willSetItem(DyXMLNode& node, const QVariantMap& record, const QString& identifier)
{
    DyRemoteDocument::willSetItem(node, record, identifier);
    node.setStringValueForAttributeWithName(QStringLiteral("yes"), QStringLiteral("sync"));
    const std::array<std::pair<const char*, const char*>, 4> subscription{{
        {"com.norwent.daybrook.urlsubscribe.autorefresh", "urlsubscribe.autorefresh"},
        {"com.norwent.daybrook.urlsubscribe.filteralarms", "urlsubscribe.filteralarms"},
        {"com.norwent.daybrook.urlsubscribe.filtertasks", "urlsubscribe.filtertasks"},
        {"com.norwent.daybrook.urlsubscribe.url", "urlsubscribe.url"},
    }};
    // Keys missing from the record write no attribute. valueDescription is used instead of
    // pulledText, so a value need not be a text to be kept.
    for (const auto& [key, name] : subscription)
        if (record.contains(QString::fromLatin1(key)))
            node.setStringValueForAttributeWithName(platform::valueDescription(record.value(QString::fromLatin1(key))),
                                                    QString::fromLatin1(name));
    // This one breaks the naming pattern of the table above: the attribute is publishInterval, not
    // urlsubscribe.refreshinterval.
    const QString interval = QStringLiteral("com.norwent.daybrook.urlsubscribe.refreshinterval");
    if (record.contains(interval))
        node.setStringValueForAttributeWithName(platform::valueDescription(record.value(interval)), QStringLiteral("publishInterval"));
}

DyCalendarRef DySyncDocument::calendarFromDict(const QVariantMap& record, const QString& identifier)
{
    // Makes the category and the calendar around it, nothing more: attaching it to the session's
    // category, listing and registering are left to the callers.
    auto node = DyXMLElement::elementWithTagName(CategoryExtensions::kCategoryTag);
    willSetItem(*node, record, identifier);
    return DyCalendar::calendarWithCategory(node);
}

QString DySyncDocument::calendarPathForKey(const QString& key)
{
    // A key without a place gives an empty string, not a lone extension, and hasDocumentsForPath
    // then answers false for it.
    const QString place = pathForKey(key);
    return place.isEmpty() ? QString() : DyDocumentLocation::keyWithExtension(place, classExtension());
}

bool DySyncDocument::hasDocumentsForPath(const QString& path)
{
    return !path.isEmpty() && DyXMLDocumentManager::sharedDocumentManager().hasDocumentsAt(DyDocumentLocation::withKey(path));
}

std::optional<QVariantMap> DySyncDocument::calendarRecord(const QString& identifier) const
{
    // No identifier or no data source counts as "no such record", which lets
    // documentPathForEventRecord try one identifier after another.
    if (identifier.isEmpty() || !m_dataSource)
        return std::nullopt;
    return m_dataSource->recordForIndentifier(identifier, QString::fromLatin1(DySyncDataSource::kCalendarEntity));
}

QString DySyncDocument::documentPathForCalendar(const DyCalendar& calendar) const
{
    // The calendar's own address counts only while documents are open at it. Otherwise the place
    // made from its uniqueID is returned unchecked, so callers must still ask hasDocumentsForPath.
    const QString url = calendar.location().url().isValid() ? calendar.location().key() : QString();
    if (hasDocumentsForPath(url))
        return url;
    return calendarPathForKey(calendar.uniqueID());
}

std::shared_ptr<DyXMLDocument> DySyncDocument::documentForCalendar(const DyCalendar& calendar, const QString& entity) const
{
    // Places are tried in order: the calendar's location, its used location, then the place made
    // from its uniqueID. The first with documents decides, and its answer for the entity is
    // returned even if it is null.
    for (const QString& path : {calendar.location().url().isValid() ? calendar.location().key() : QString(),
                                calendar.usedLocation().url().isValid() ? calendar.usedLocation().key() : QString(),
                                calendarPathForKey(calendar.uniqueID())})
        if (hasDocumentsForPath(path))
            return context().documentFromPath(DyDocumentLocation::withDocumentPath(path), entity);
    return nullptr;
}

std::shared_ptr<DyXMLDocument> DySyncDocument::documentForCalendarRecord(const QVariantMap& record, const QString& entity) const
{
    const QString path = documentPathForCalendarRecord(record, QString());
    return hasDocumentsForPath(path) ? context().documentFromPath(DyDocumentLocation::withDocumentPath(path), entity) : nullptr;
}

std::shared_ptr<DyXMLDocument> DySyncDocument::documentForEventRecord(const QVariantMap& record, const QString& entity) const
{
    const QString path = documentPathForEventRecord(record, QString());
    return hasDocumentsForPath(path) ? context().documentFromPath(DyDocumentLocation::withDocumentPath(path), entity) : nullptr;
}

bool DySyncDocument::hasDocumentForCalendar(const DyCalendar& calendar) const
{
    return documentForCalendar(calendar, QStringLiteral("events")) != nullptr;
}

QString DySyncDocument::documentPathForCalendarRecord(const QVariantMap& record, const QString& identifier) const
{
    // Places that already have documents come first: the url, the identifier's place, the uid's
    // place. Only then is a place returned that may have none, from the identifier or else from
    // the node key, and that is where checkDocumentForCalendarRecord creates them. With a closed
    // url, identifier "A" and no documents at the uid's place, the answer is
    // calendarPathForKey("A").
    const QString url = urlTextOf(record.value(QStringLiteral("url")));
    if (hasDocumentsForPath(url))
        return url;
    const QString own = identifier.isEmpty() ? QString() : calendarPathForKey(identifier);
    if (hasDocumentsForPath(own))
        return own;
    const QString uid = record.value(kCalendarUidKey).toString();
    if (!uid.isEmpty() && hasDocumentsForPath(calendarPathForKey(uid)))
        return calendarPathForKey(uid);
    if (!identifier.isEmpty())
        return own;
    const QString node = firstText(record.value(kNodeKey));
    return node.isEmpty() ? QString() : calendarPathForKey(node);
}

QString DySyncDocument::documentPathForEventRecord(const QVariantMap& record, const QString& identifier) const
{
    // The item's own calendar comes first, then a calendar recorded under the identifier. Without
    // either, the first of calendars() with open documents takes the item, so the order of that
    // list matters. The last result may have no documents yet.
    const QString calendarID = firstText(record.value(kCalendarKey));
    if (const auto calendar = calendarRecord(calendarID))
        return documentPathForCalendarRecord(*calendar, calendarID);
    if (const auto calendar = calendarRecord(identifier))
        return documentPathForCalendarRecord(*calendar, identifier);
    for (const DyCalendarRef& calendar : calendars()) {
        if (!calendar)
            continue;
        const QString path = documentPathForCalendar(*calendar);
        if (hasDocumentsForPath(path))
            return path;
    }
    return calendarID.isEmpty() ? QString() : calendarPathForKey(calendarID);
}

void DySyncDocument::checkDocumentForCalendarRecord(const QVariantMap& record, const QString& identifier)
{
    const QString path = documentPathForCalendarRecord(record, identifier);
    // Existing documents are left alone: putting empty ones in their place would lose the items
    // already in them.
    if (path.isEmpty() || hasDocumentsForPath(path))
        return;
    auto& registry = DyXMLDocumentManager::sharedDocumentManager();
    for (const QString& entity : {QStringLiteral("events"), QStringLiteral("todos"), QStringLiteral("notes")})
        registry.setDocumentAt(DyXMLEditingContext::documentWithElements(std::nullopt, entity),
                               DyDocumentLocation::withKey(DyDocumentLocation::entityKey(path, entity)));
}

void DySyncDocument::appendCalendar(const DyCalendarRef& calendar)
{
    // From here calendars() answers from the session list and no longer from the base class, until
    // willResetDocument clears the flag.
    m_usesSessionCalendars = true;
    if (!m_sessionCalendars)
        m_sessionCalendars.emplace();
    m_sessionCalendars->push_back(calendar);
}

bool DySyncDocument::addCalendarFromDict(const QVariantMap& record, const QString& identifier)
{
    // Addresses from another computer or profile name files there: a pulled
    // calendar keeps its address only when this program has it open, else
    // it lives in this session's own place. Its local copy is never taken.
    QVariantMap own = record;
    own.remove(QStringLiteral("local"));
    if (!hasDocumentsForPath(urlTextOf(record.value(QStringLiteral("url")))))
        own.remove(QStringLiteral("url"));
    // Built from the stripped copy, as is the path in the next step. With the full record, a
    // foreign address would end up in the calendar's node.
    const DyCalendarRef calendar = calendarFromDict(own, identifier);
    checkDocumentForCalendarRecord(own, identifier);
    // this-> is needed because the local variable calendar hides the method of that name.
    if (const DyCalendarRef session = this->calendar(); session && session->category() && calendar->category())
        session->category()->appendChild(calendar->category());
    appendCalendar(calendar);
    calendar->setStatus(DyCalendar::Loaded);
    DyCalendarManager::sharedCalendarManager().registerCalendar(calendar, sharedAs<DyCalendarDocument>());
    // True only when an events document can be found. setupCalendarsFromSession ignores the
    // answer; addRecord hands it to its caller.
    return hasDocumentForCalendar(*calendar);
}

bool DySyncDocument::addElementFromDict(const QVariantMap& record, const QString& identifier, const QString& type,
                                        const QString& entity)
{
    QString path = documentPathForEventRecord(record, identifier);
    const DyXMLNodeRef item = userRecord(record, type);
    const QString calendarID = firstText(record.value(kCalendarKey));
    // The calendar may be recorded but have no documents yet. They are made here with an unopened
    // url dropped in the same way as in addCalendarFromDict, so both arrive at the same place.
    if (!hasDocumentsForPath(path))
        if (const auto calendar = calendarRecord(calendarID)) {
            QVariantMap own = *calendar;
            if (!hasDocumentsForPath(urlTextOf(own.value(QStringLiteral("url")))))
                own.remove(QStringLiteral("url"));
            checkDocumentForCalendarRecord(own, calendarID);
            path = documentPathForCalendarRecord(own, calendarID);
        }
    // No stored item has been deleted or inserted up to here, so returning false from this check
    // or the next leaves the items as they were.
    if (!hasDocumentsForPath(path)) {
        platform::log(QStringLiteral("no documents for path: %1").arg(path));
        return false;
    }
    if (!item) {
        platform::log(QStringLiteral("Can't create event for document: %1 from dict %2").arg(path, platform::valueDescription(record)));
        return false;
    }
    // These three decide whether a stored item is the same one. uid and start must match as text;
    // the end must match only if the stored item has one. With equal uid and start, a stored item
    // without an end is replaced by one ending at 1000, while a stored end of 1100 keeps both.
    const QString uid = attribute(*item, QStringLiteral("uid"));
    const QString start = attribute(*item, QStringLiteral("startTime"));
    const QString end = attribute(*item, QStringLiteral("endTime"));
    const DyDocumentLocation calendar = DyDocumentLocation::withDocumentPath(path);
    const auto items = context().elementsForDocumentPath(DyDocumentLocation::withSearchPath(path), entity);
    for (const DyXMLNodeRef& stored : items.value_or(DyXMLNodeList())) {
        if (!stored || attribute(*stored, QStringLiteral("uid")) != uid || attribute(*stored, QStringLiteral("startTime")) != start)
            continue;
        const QString storedEnd = attribute(*stored, QStringLiteral("endTime"));
        if (!storedEnd.isEmpty() && storedEnd != end)
            continue;
        // Deleting before inserting makes a repeated pull replace the item, not double it. The
        // break limits this to one stored item for each pulled record.
        context().deleteObject(stored, calendar, entity);
        platform::log(QStringLiteral("Delete similiar event %1 from document: %2  %3").arg(uid, path, entity));
        break;
    }
    context().insertObject(item, calendar, entity);
    return true;
}

bool DySyncDocument::addRecord(const QVariantMap& record, const QString& type, const QString& identifier, const QString& entity)
{
    if (type == QLatin1String("Calendar"))
        return addCalendarFromDict(record, identifier);
    return addElementFromDict(record, identifier, type, entity);
}

void DySyncDocument::setupCalendarsFromSession()
{
    // No data source and no records both give an empty map, so the loop is skipped and zero
    // calendars are logged.
    const QVariantMap records = m_dataSource ? m_dataSource->recordsForType(QStringLiteral("Calendar")).value_or(QVariantMap()) : QVariantMap();
    for (auto it = records.constBegin(); it != records.constEnd(); ++it) {
        if (it.value().metaType() != QMetaType::fromType<QVariantMap>()) {
            dropped(it.key(), it.value());
            continue;
        }
        addCalendarFromDict(it.value().toMap(), it.key());
    }
    platform::log(QStringLiteral("setup %1 calendars").arg(records.size()));
}

void DySyncDocument::setupEventsFromSession()
{
    qsizetype counts[2] = {0, 0};
    // Record type and document entity differ in name, so they are paired here. The index of a pair
    // is also the index of its counter in counts.
    const std::array<std::pair<QString, QString>, 2> kinds{{{QStringLiteral("Appointment"), QStringLiteral("events")},
                                                             {QStringLiteral("ToDo"), QStringLiteral("todos")}}};
    for (int kind = 0; kind < 2; ++kind) {
        const auto& [type, entity] = kinds[kind];
        const QVariantMap records = m_dataSource ? m_dataSource->recordsForType(type).value_or(QVariantMap()) : QVariantMap();
        for (auto it = records.constBegin(); it != records.constEnd(); ++it) {
            if (it.value().metaType() != QMetaType::fromType<QVariantMap>()) {
                dropped(it.key(), it.value());
                continue;
            }
            addElementFromDict(it.value().toMap(), it.key(), type, entity);
            ++counts[kind];
        }
    }
    platform::log(QStringLiteral("setup %1 events, %2 tasks").arg(counts[0]).arg(counts[1]));
}

void DySyncDocument::logCalendarsFromSession() const
{
    const auto describe = [](const QString& path, const QString& entity) {
        const auto document = context().documentFromPath(DyDocumentLocation::withDocumentPath(path), entity);
        return document ? document->description() : QString();
    };
    for (const DyCalendarRef& calendar : calendars()) {
        if (!calendar || !calendar->usedLocation().url().isValid())
            continue;
        const QString path = calendar->usedLocation().key();
        if (!hasDocumentsForPath(path))
            continue;
        // The four texts go into one arg call, which fills all places in a single pass; in chained
        // calls a "%2" inside a document's description would be taken for a place marker.
        platform::log(QStringLiteral("%1:\nevents: %2\ntodos:\n%3 notes: %4")
                          .arg(path, describe(path, QStringLiteral("events")), describe(path, QStringLiteral("todos")),
                               describe(path, QStringLiteral("notes"))));
    }
}

std::optional<DyCalendarList> DySyncDocument::calendarsInSession()
{
    const QVariantMap records = m_dataSource ? m_dataSource->recordsForType(QStringLiteral("Calendar")).value_or(QVariantMap()) : QVariantMap();
    // Unlike addCalendarFromDict, this works on the full records, makes no documents, registers
    // nothing and leaves the session list alone. Each call still makes new calendars and appends
    // their categories to the session's category, so it is not a plain read.
    DyCalendarList made;
    const DyCalendarRef session = calendar();
    for (auto it = records.constBegin(); it != records.constEnd(); ++it) {
        if (it.value().metaType() != QMetaType::fromType<QVariantMap>()) {
            dropped(it.key(), it.value());
            continue;
        }
        const DyCalendarRef calendar = calendarFromDict(it.value().toMap(), it.key());
        calendar->setStatus(DyCalendar::Loaded);
        if (session && session->category() && calendar->category())
            session->category()->appendChild(calendar->category());
        made.push_back(calendar);
    }
    // No calendars is reported as no value, not as an empty list, so callers must test the
    // optional before using it.
    if (made.empty())
        return std::nullopt;
    return made;
}

DyCalendarRef DySyncDocument::groupFromDict(const QVariantMap& record, const QString& identifier)
{
    auto node = DyXMLElement::elementWithTagName(CategoryExtensions::kCategoryTag);
    // The uid attribute gets only the uid part, while the place below is made from the whole
    // identifier.
    const QString uid = StringDyStringIDParsing::uidPart(identifier);
    if (!uid.isEmpty())
        node->setStringValueForAttributeWithName(uid, QStringLiteral("uid"));
    const QString title = pulledText(record, QStringLiteral("title"));
    if (!title.isEmpty())
        node->setStringValueForAttributeWithName(title, QStringLiteral("name"));
    const QString place = calendarPathForKey(identifier);
    // The place is percent-escaped before it is stored as href; without a place the attribute is
    // left out.
    if (!place.isEmpty())
        node->setStringValueForAttributeWithName(StringDyXMLURLStringExtensions::percentEscapeString(place), QStringLiteral("href"));
    node->setStringValueForAttributeWithName(QStringLiteral("group"), QStringLiteral("type"));
    node->setStringValueForAttributeWithName(QStringLiteral("1"), QStringLiteral("sync"));
    node->setStringValueForAttributeWithName(QStringLiteral("true"), QStringLiteral("display"));
    return DyCalendar::calendarWithCategory(node);
}

void DySyncDocument::addStringValue(const QString& text, const QString& key, DyXMLNode& element)
{
    DyXMLNodeRef found;
    // The search covers nested elements too, and Stop ends it at the first match, so only one
    // element is changed even when several carry the name.
    DyXMLNode::forEachDescendant(element, [&](const DyXMLNodeRef& node) {
        if (node && node->isElementNode() && node->name() == key) {
            found = node;
            return DyXMLNode::Walk::Stop;
        }
        return DyXMLNode::Walk::Descend;
    });
    if (found) {
        // The element's text is its first child's; an empty element gets one.
        if (const DyXMLNodeRef first = found->firstChild())
            first->setStringValue(text);
        else
            found->appendChild(DyXMLNode::nodeWithStringValue<DyXMLText>(text));
        return;
    }
    auto child = DyXMLElement::elementWithTagName(key);
    child->appendChild(DyXMLNode::nodeWithStringValue<DyXMLText>(text));
    element.appendChild(child);
}
