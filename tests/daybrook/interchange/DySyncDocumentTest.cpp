/*
 * Checks how calendar data crosses between XML item elements and sync records, and how a pulled
 * session ends up in calendar documents. The mapping tests call static conversions on single
 * elements or records. The fixture tests put records into the data source of a session document,
 * let it build calendars first and items second, and read the result back through the shared
 * editing context. Calendar documents live in a shared document manager, so the fixture keeps a
 * list of the paths to forget. The final steps of a pull, writing to disk and dropping a calendar
 * that cannot be written, are checked on real files.
 */
#include "DyDOMModel/DyXMLDocument.h"
#include "DyDOMModel/DyXMLElement.h"
#include "DyDOMModel/DyXMLText.h"
#include "DyDOMModel/DyDocumentLocation.h"
#include "DyXMLControl/DyXMLDocumentManager.h"
#include "DyXMLControl/DyXMLEditingContext.h"
#include "daybrook/interchange/DyCalendarSyncSupport.h"
#include "daybrook/interchange/DySyncDocument.h"
#include "daybrook/interchange/VItemValues.h"
#include "daybrook/model/CalendarModel.h"
#include "daybrook/model/DyCalendarController.h"
#include "daybrook/model/DyCalendarManager.h"
#include "platform/core/Log.h"
#include "platform/core/PrivateTemporaryDirectory.h"
#include "platform/core/URLText.h"
#include "platform/core/UserDefaults.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QRegularExpression>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <tuple>
#include <vector>

namespace {

const QString kCal = QString::fromLatin1(DySyncDataSource::kCalendarEntity);
const QString kEvt = QString::fromLatin1(DySyncDataSource::kEventEntity);
const QString kTask = QString::fromLatin1(DySyncDataSource::kTaskEntity);

// An item element of the attributes, with summary and note children when given.
DyXMLNodeRef item(const QString& tag, std::initializer_list<std::pair<const char*, QString>> attributes,
                  const QString& summary = QString(), const QString& note = QString())
{
    // Builds the element directly through the DOM classes, so the mapping tests need neither a
    // parser nor a document.
    auto element = DyXMLElement::elementWithTagName(tag);
    for (const auto& [name, value] : attributes)
        element->setStringValueForAttributeWithName(value, QString::fromLatin1(name));
    for (const auto& [child, text] : {std::pair{"summary", summary}, std::pair{"note", note}}) {
        // Null and empty differ here: a null text makes no child, while "" makes a child with an
        // empty text. The push case about empty texts relies on the second form.
        if (text.isNull())
            continue;
        auto node = DyXMLElement::elementWithTagName(QString::fromLatin1(child));
        node->appendChild(DyXMLNode::nodeWithStringValue<DyXMLText>(text));
        element->appendChild(node);
    }
    return element;
}

QString attr(const DyXMLNodeRef& node, const char* name) { return node->attributeValueForName(QString::fromLatin1(name)); }

// Looks at direct children only and takes the first of the name. A missing child gives a null
// string, which compares equal to an empty one, so an expectation of QString() holds for both.
QString childText(const DyXMLNodeRef& node, const char* name)
{
    for (const DyXMLNodeRef& child : node->childNodes())
        if (child->isElementNode() && child->name() == QLatin1String(name))
            return VItemValues::plainText(child);
    return QString();
}

// An element as it stands in a calendar file and the complete record it has to become.
struct PushCase {
    const char* name;
    DyXMLNodeRef element;
    QVariantMap record;
};

TEST(DySyncDocumentMappingTest, PushedItemRecordsCarryTheFileTexts)
{
    // The status loses its hyphen only for in-process, which travels as inprocess; needs-action
    // keeps its own. The sequence changes from the text "3" to the number 3, while dates and the
    // creation time stay text exactly as written, without any conversion of zones.
    const std::vector<PushCase> cases = {
        {"a to-do in process, its dates as written, its uid whole",
         item("ToDo", {{"startTime", "2026-12-17"}, {"expirationTime", "2026-12-20"}, {"uid", "urn:uuid:a-1"},
                       {"sequence", "3"}, {"status", "in-process"}, {"created", "2026-01-02 10:00:00"}},
              "Taxes", "Receipts"),
         {{"start date", "2026-12-17"}, {"due date", "2026-12-20"}, {"com.norwent.daybrook.uid", "urn:uuid:a-1"},
          {"com.norwent.daybrook.sequence", 3LL}, {"status", "inprocess"}, {"com.norwent.daybrook.creationdate", "2026-01-02 10:00:00"},
          {"summary", "Taxes"}, {"description", "Receipts"}}},
        {"other status words pass, empty texts are left out",
         item("ToDo", {{"status", "completed"}}, "", ""), {{"status", "completed"}}},
        {"a zoned appointment keeps its zone text",
         item("Appointment", {{"startTime", "2026-12-17 09:00:00 +0100"}, {"endTime", "2026-12-17 10:00:00 +0100"},
                              {"status", "needs-action"}}),
         {{"start date", "2026-12-17 09:00:00 +0100"}, {"end date", "2026-12-17 10:00:00 +0100"}, {"status", "needs-action"}}},
    };
    for (const PushCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole map is compared, so a key that the element gives no reason for, such as an
        // empty summary, fails the case as much as a wrong value does.
        EXPECT_EQ(DySyncDocument::userDictFromEvent(*c.element), c.record);
    }
}

// A record as it comes from the sync side and what the element made from it must show. An empty
// expected value means that the attribute must be missing or empty.
struct PullCase {
    const char* name;
    QString type;
    QVariantMap record;
    // Attributes and child texts expected, and nothing else of these names.
    std::vector<std::pair<const char*, QString>> attributes;
    QString summary;
    QString logged;
};

TEST(DySyncDocumentMappingTest, PulledItemRecordsBecomeItemsAndDamagedValuesAreDropped)
{
    // The way back from the push mapping: inprocess regains its hyphen and the number 4 becomes
    // the text "4". In the last case a status of 7, a list as start date and the sequence "high"
    // are each dropped alone, and the summary beside them still arrives.
    const std::vector<PullCase> cases = {
        {"inprocess is read back, a uid with colons is taken whole", "ToDo",
         {{"status", "inprocess"}, {"com.norwent.daybrook.uid", "urn:uuid:a-1"}, {"due date", "2026-12-20"}},
         {{"status", "in-process"}, {"uid", "urn:uuid:a-1"}, {"expirationTime", "2026-12-20"}}, QString(), ""},
        {"a due date of an appointment is ignored; an empty summary sets none", "Appointment",
         {{"due date", "2026-12-20"}, {"summary", ""}, {"start date", "2026-12-17"}, {"status", "completed"}},
         {{"startTime", "2026-12-17"}, {"expirationTime", ""}, {"status", "completed"}}, QString(), ""},
        {"a uid without colon, a sequence and a summary", "Appointment",
         {{"com.norwent.daybrook.uid", "plain"}, {"com.norwent.daybrook.sequence", 4}, {"summary", "Lunch"}},
         {{"uid", "plain"}, {"sequence", "4"}}, "Lunch", ""},
        {"values of the wrong kind are dropped with a line", "Appointment",
         {{"status", 7}, {"start date", QVariantList{1}}, {"com.norwent.daybrook.sequence", "high"}, {"summary", "Kept"}},
         {{"status", ""}, {"startTime", ""}, {"sequence", ""}}, "Kept",
         "DySyncDocument: pulled value of status dropped, wrong kind: int"},
    };
    for (const PullCase& c : cases) {
        SCOPED_TRACE(c.name);
        platform::LogCapture log;
        const DyXMLNodeRef element = DySyncDocument::userRecord(c.record, c.type);
        ASSERT_TRUE(element);
        EXPECT_EQ(element->name(), c.type);
        // Attributes that a case does not list go unchecked here, so a value that must not appear
        // has to be listed with an empty text.
        for (const auto& [name, value] : c.attributes)
            EXPECT_EQ(attr(element, name), value) << name;
        EXPECT_EQ(childText(element, "summary"), c.summary);
        if (!QString(c.logged).isEmpty()) {
            EXPECT_TRUE(log.lines().contains(c.logged)) << log.lines().join('\n').toStdString();
        }
    }
    // A type without an item class gives a null element, so callers have to check the result
    // before using it.
    EXPECT_EQ(DySyncDocument::userRecord({}, QStringLiteral("Note")), nullptr);
}

TEST(DySyncDocumentMappingTest, CalendarRecordsCarryTheUidPartAndTheTitle)
{
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, QString>> attributes;
        QVariantMap record;
    };
    // The uid is cut at its colon: "x:ABC" gives the uid ABC and the node
    // "com.norwent.syncservices:ABC", while "U1" has no colon and is used whole. The name is
    // percent-decoded, so "Work%20Days" becomes the title "Work Days". A missing name or address
    // leaves its key out of the record.
    const std::vector<Case> cases = {
        {"a uid with a colon: node and uid carry the part after it",
         {{"uid", "x:ABC"}, {"name", "Work%20Days"}, {"href", "file:///tmp/w.ics"}},
         {{"com.norwent.syncservices.RecordEntityName", kCal}, {"com.norwent.daybrook.node", QVariantList{"com.norwent.syncservices:ABC"}},
          {"com.norwent.daybrook.Calendar.uid", "ABC"}, {"title", "Work Days"}, {"url", "file:///tmp/w.ics"}}},
        {"no name, no address",
         {{"uid", "U1"}},
         {{"com.norwent.syncservices.RecordEntityName", kCal}, {"com.norwent.daybrook.node", QVariantList{"com.norwent.syncservices:U1"}},
          {"com.norwent.daybrook.Calendar.uid", "U1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto node = DyXMLElement::elementWithTagName(QStringLiteral("Category"));
        for (const auto& [name, value] : c.attributes)
            node->setStringValueForAttributeWithName(value, QString::fromLatin1(name));
        EXPECT_EQ(DyCalendarSyncSupport::dictFromCalendar(*DyCalendar::calendarWithCategory(node)), c.record);
    }
}

// A session document over a private tree, with documents registered where a
// test puts them.
class DySyncDocumentTest : public ::testing::Test {
protected:
    // The three path settings point into the temporary tree before the session document is made,
    // and categories remembered from an earlier test are forgotten first. The canonical path
    // resolves symbolic links, so that addresses built from root do not differ from resolved ones.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        root = QFileInfo(m_dir.path()).canonicalFilePath();
        QDir().mkpath(root + QStringLiteral("/Library"));
        auto& defaults = platform::UserDefaults::standard();
        defaults.setVolatileObject(root + QStringLiteral("/Library"), QStringLiteral("LibraryPath"));
        defaults.setVolatileObject(root + QStringLiteral("/Library"), QStringLiteral("DocumentPath"));
        defaults.setVolatileObject(root + QStringLiteral("/Library"), QStringLiteral("CalendarPath"));
        DyCalendarController::forgetCategories();
        document = DyRemoteDocument::documentWithIdentifier<DySyncDocument>(QStringLiteral("SyncPullSession"));
    }
    // The document manager outlives the test, so documents left in it would be found by the next
    // one. Forgetting goes by the paths in registered, which is why a test that lets the session
    // create a calendar has to append that path itself.
    void TearDown() override
    {
        document->close();
        for (const QString& path : registered)
            for (const char* entity : {"events", "todos", "notes"})
                DyXMLDocumentManager::sharedDocumentManager().forgetDocumentAt(
                    DyDocumentLocation::withURL(platform::URLText::urlWithString(DyDocumentLocation::entityKey(path, entity))));
        DyCalendarController::forgetCategories();
    }
    // Registers empty documents of a calendar at the path and answers it.
    QString registerCalendarAt(const QString& path)
    {
        // A calendar consists of one document for each of these entities, each under its own key.
        // The list has to agree with the one in TearDown, or an entity would stay registered after
        // the test.
        for (const char* entity : {"events", "todos", "notes"})
            DyXMLDocumentManager::sharedDocumentManager().setDocumentAt(DyXMLEditingContext::documentWithElements(std::nullopt, entity),
                                                                      DyDocumentLocation::withKey(DyDocumentLocation::entityKey(path, entity)));
        registered.append(path);
        return path;
    }
    // Gives each item as uid@startTime, so that occurrences sharing a uid can be told apart. An
    // item without a start ends in a bare "@", and a path without documents gives an empty list.
    QStringList uidsAt(const QString& path, const QString& entity = QStringLiteral("events")) const
    {
        QStringList uids;
        for (const DyXMLNodeRef& e : DyXMLEditingContext::defaultEditingContext().elementsForDocumentPath(DyDocumentLocation::withSearchPath(path), entity).value_or(DyXMLNodeList()))
            uids.append(attr(e, "uid") + u'@' + attr(e, "startTime"));
        return uids;
    }

    QTemporaryDir m_dir;
    QString root;
    std::shared_ptr<DySyncDocument> document;
    // Calendar paths whose documents TearDown removes from the shared manager, whether
    // registerCalendarAt put them there or the session did.
    QStringList registered;
};

TEST_F(DySyncDocumentTest, PulledRecordsLandInTheirCalendars)
{
    auto& store = *document->dataSource();
    const QString known = registerCalendarAt(QStringLiteral("file://") + root + QStringLiteral("/Library/Known.ics"));
    store.setRecord({{"title", "Known"}, {"url", known}}, "sync:K", kCal);
    // Neither address of this calendar has documents registered, which is what sets it apart from
    // Known.
    store.setRecord({{"title", "Far"}, {"url", "file:///elsewhere/Far.ics"}, {"local", "file:///elsewhere/copy.ics"}}, "sync:F", kCal);
    // Builds an event record that names its calendar by the identifier of the calendar record. A
    // null end leaves the end date out altogether.
    const auto event = [](const char* uid, const char* start, const char* end, const char* calendar) {
        QVariantMap record{{"com.norwent.daybrook.uid", uid}, {"start date", start}, {"calendar", QVariantList{calendar}}};
        if (end)
            record.insert("end date", end);
        return record;
    };
    store.setRecord(event("a", "2026-12-01", "2026-12-02", "sync:K"), "sync:a", kEvt);
    store.setRecord(event("b", "2026-12-03", nullptr, "sync:F"), "sync:b", kEvt);
    // No calendar record has this identifier, so the event can only be placed by the fallback
    // checked further down.
    store.setRecord(event("c", "2026-12-04", nullptr, "sync:nowhere"), "sync:c", kEvt);
    store.setRecord({{"com.norwent.daybrook.uid", "t"}, {"calendar", QVariantList{"sync:F"}}, {"status", "inprocess"}}, "sync:t", kTask);

    platform::LogCapture log;
    document->prepareToSync(nullptr);
    // Calendars have to be set up before events: items are put into the documents of a calendar,
    // and those must exist by then.
    document->setupCalendarsFromSession();
    document->setupEventsFromSession();
    EXPECT_TRUE(log.lines().contains("setup 2 calendars"));
    EXPECT_TRUE(log.lines().contains("setup 3 events, 1 tasks"));

    // Stops the test here if a calendar is missing, because the next lines index both entries.
    ASSERT_EQ(document->calendars().size(), 2u);
    // The registered address is the calendar's own; the far one is not
    // taken, the calendar lives in this session's private place.
    const DyCalendarRef far = document->calendars()[0]->localizedName() == "Far" ? document->calendars()[0] : document->calendars()[1];
    // The place is derived from the record's identifier, so the test can work out the path where
    // the session put the calendar. It goes into registered because the session, not
    // registerCalendarAt, made these documents.
    const QString farPath = DySyncDocument::calendarPathForKey("sync:F");
    registered.append(farPath);
    EXPECT_EQ(document->documentPathForCalendar(*far), farPath);
    EXPECT_TRUE(farPath.startsWith(QStringLiteral("file://") + platform::PrivateTemporaryDirectory::path()));
    // The local address that came with the record must not survive either, since it points to the
    // same foreign place as the url.
    EXPECT_EQ(attr(far->category(), "local"), QString());
    EXPECT_EQ(attr(far->category(), "sync"), "yes");
    // An exact list, so event c must not be here. Together with the check on the first calendar
    // below, that requires Far to be the first one.
    EXPECT_EQ(uidsAt(known), QStringList{"a@2026-12-01"});
    // An item of an unknown calendar goes to the first calendar with documents.
    const QString first = document->documentPathForCalendar(*document->calendars()[0]);
    EXPECT_TRUE(uidsAt(first).contains("c@2026-12-04")) << uidsAt(first).join(',').toStdString();
    EXPECT_TRUE(uidsAt(farPath).contains("b@2026-12-03"));
    EXPECT_EQ(uidsAt(farPath, "todos"), QStringList{"t@"});
}

TEST_F(DySyncDocumentTest, PullingTheSameItemAgainReplacesOnlyItsLikeness)
{
    const QString path = registerCalendarAt(QStringLiteral("file://") + root + QStringLiteral("/Library/Home.ics"));
    auto& store = *document->dataSource();
    store.setRecord({{"title", "Home"}, {"url", path}}, "sync:H", kCal);
    // Without this the identifier sync:H would have no calendar in the session, and the items
    // pulled below would have no calendar of the session to go to.
    document->setupCalendarsFromSession();
    auto& context = DyXMLEditingContext::defaultEditingContext();
    // Both items are put into the documents directly and without an end, as if they had been there
    // before the sync.
    context.insertObject(item("Appointment", {{"uid", "same"}, {"startTime", "2026-12-01 09:00:00"}}), DyDocumentLocation::withDocumentPath(path), "events");
    context.insertObject(item("Appointment", {{"uid", "moved"}, {"startTime", "2026-12-02 09:00:00"}}), DyDocumentLocation::withDocumentPath(path), "events");
    // Each pull uses the same record identifier, sync:x, so whether a stored item is replaced is
    // decided by uid and start and not by that identifier.
    const auto pull = [&](const char* uid, const char* start, const char* end) {
        return document->addElementFromDict({{"com.norwent.daybrook.uid", uid}, {"start date", start}, {"end date", end},
                                             {"calendar", QVariantList{"sync:H"}}},
                                            "sync:x", "Appointment", "events");
    };
    // A stored item without end is like one with the same uid and start.
    EXPECT_TRUE(pull("same", "2026-12-01 09:00:00", "2026-12-01 10:00:00"));
    // By now the stored item has the same end as well. Pulling it once more must again replace it
    // and not add a second copy.
    EXPECT_TRUE(pull("same", "2026-12-01 09:00:00", "2026-12-01 10:00:00"));
    // Another start is another occurrence: both stay.
    EXPECT_TRUE(pull("moved", "2026-12-05 09:00:00", "2026-12-05 10:00:00"));
    // Sorted because the order inside the document is not what is being checked. Two items were
    // stored, both pulls of "same" leave one copy of it, and the other start of "moved" adds one,
    // which makes three.
    QStringList uids = uidsAt(path);
    uids.sort();
    EXPECT_EQ(uids, (QStringList{"moved@2026-12-02 09:00:00", "moved@2026-12-05 09:00:00", "same@2026-12-01 09:00:00"}));
    // A type that names no item class makes nothing.
    platform::LogCapture log;
    EXPECT_FALSE(document->addElementFromDict({{"calendar", QVariantList{"sync:H"}}}, "sync:n", "Note", "notes"));
    EXPECT_TRUE(log.contains("Can't create event for document:"));
}

TEST_F(DySyncDocumentTest, NewCalendarsAreWrittenWholeAndOneThatCannotBeIsLeftOut)
{
    // One calendar of its own place, one whose registered address lies
    // where nothing can be written.
    const QString blocked = registerCalendarAt(QStringLiteral("file:///dev/null/Blocked.calendar"));
    auto& store = *document->dataSource();
    // A record without an address gets the place derived from its identifier, as the path computed
    // below shows.
    store.setRecord({{"title", "Fresh"}}, "sync:FRESH", kCal);
    store.setRecord({{"title", "Blocked"}, {"url", blocked}}, "sync:B", kCal);
    store.setRecord({{"com.norwent.daybrook.uid", "f1"}, {"start date", "2026-12-18"}, {"calendar", QVariantList{"sync:FRESH"}}},
                    "sync:f1", kEvt);
    const QString fresh = DySyncDocument::calendarPathForKey("sync:FRESH");
    registered.append(fresh);
    platform::LogCapture log;
    // None of the setup calls is made here, so this one call has to create the calendars, place
    // event f1 and write the files.
    document->finalizePullData();
    // Blocked is missing from the list: /dev/null is a device and not a folder, so nothing can be
    // created below it. The failure costs only that calendar, and Fresh is still written.
    ASSERT_EQ(document->calendars().size(), 1u);
    EXPECT_EQ(document->calendars()[0]->localizedName(), "Fresh");
    EXPECT_TRUE(log.lines().contains("synced calendar written to: " + fresh)) << log.lines().join('\n').toStdString();
    EXPECT_TRUE(log.contains("synced calendar can't writeToFile: " + blocked));
    // Turns the file address into a plain path. What lies there is a folder with one XML file for
    // an entity, here events.xml.
    const QString file = DyDocumentLocation::withString(fresh).calendarPath();
    QFile events(file + "/events.xml");
    ASSERT_TRUE(events.open(QIODevice::ReadOnly)) << file.toStdString();
    EXPECT_TRUE(events.readAll().contains("uid=\"f1\""));
    // No half-written calendar beside it.
    EXPECT_EQ(QDir(QFileInfo(file).path()).entryList({"." + QFileInfo(file).fileName() + "*"}, QDir::AllEntries | QDir::Hidden),
              QStringList());
    // The calendar was written outside the fixture's temporary directory, so it does not go away
    // with m_dir.
    QDir(file).removeRecursively();
}

TEST_F(DySyncDocumentTest, AnItemWithoutAnyCalendarIsNotAdded)
{
    platform::LogCapture log;
    // The session has no calendar at all, so even the fallback to the first one finds nothing. The
    // path is empty, and the expected log line therefore ends right after the colon and space.
    EXPECT_FALSE(document->addElementFromDict({{"com.norwent.daybrook.uid", "lost"}}, "sync:lost", "Appointment", "events"));
    EXPECT_TRUE(log.lines().contains("no documents for path: ")) << log.lines().join('\n').toStdString();
}

TEST_F(DySyncDocumentTest, RecordsFindTheirDocumentsWithoutAnIdentifier)
{
    auto& store = *document->dataSource();
    const QString known = registerCalendarAt(QStringLiteral("file://") + root + QStringLiteral("/Library/Known.ics"));
    // Only documents are registered here, with no calendar record. The uid U1 alone has to lead to
    // the same place as the key sync:U1.
    const QString byUid = registerCalendarAt(DySyncDocument::calendarPathForKey("sync:U1"));
    store.setRecord({{"title", "Known"}, {"url", known}}, "sync:K", kCal);
    // A calendar record finds the documents at its address, or of its uid.
    const std::vector<std::tuple<const char*, QVariantMap, QString>> cases = {
        {"a registered address", {{"url", known}}, known},
        {"the uid of a calendar with documents", {{"com.norwent.daybrook.Calendar.uid", "U1"}}, byUid},
        {"a node without documents", {{"com.norwent.daybrook.node", QVariantList{"sync:N"}}}, QString()},
        {"nothing to go by", {}, QString()},
    };
    for (const auto& [name, record, path] : cases) {
        SCOPED_TRACE(name);
        const auto found = document->documentForCalendarRecord(record, "events");
        // An empty expected path stands for no document. Presence is checked first, and the
        // comparison then asks for the very document that is registered and not for an equal copy.
        EXPECT_EQ(found != nullptr, !path.isEmpty());
        if (found)
            EXPECT_EQ(found, DyXMLEditingContext::defaultEditingContext().documentFromPath(DyDocumentLocation::withDocumentPath(path), "events"));
    }
    // An item record finds its calendar record's documents, or the first
    // calendar of the session with documents, or none.
    EXPECT_EQ(document->documentForEventRecord({{"calendar", QVariantList{"sync:K"}}}, "todos"),
              DyXMLEditingContext::defaultEditingContext().documentFromPath(DyDocumentLocation::withDocumentPath(known), "todos"));
    // Sync:K was found a moment ago through its record in the store alone, but the fallback needs
    // calendars set up in the session, and there are none yet.
    EXPECT_EQ(document->documentForEventRecord({{"calendar", QVariantList{"sync:none"}}}, "events"), nullptr);
    // The only change between the two lookups: the same record that found nothing now falls back
    // to Known, the first calendar with documents.
    document->setupCalendarsFromSession();
    EXPECT_EQ(document->documentForEventRecord({{"calendar", QVariantList{"sync:none"}}}, "events"),
              DyXMLEditingContext::defaultEditingContext().documentFromPath(DyDocumentLocation::withDocumentPath(known), "events"));

    // The diagnostics name every calendar with documents and its entities.
    platform::LogCapture log;
    // Gives the events document some content, so that the output shows both an entity with an item
    // and one without.
    DyXMLEditingContext::defaultEditingContext().insertObject(item("Appointment", {{"uid", "seen"}}), DyDocumentLocation::withDocumentPath(known), "events");
    document->logCalendarsFromSession();
    const QString lines = log.lines().join('\n');
    EXPECT_TRUE(lines.contains(known + ":\nevents: ")) << lines.toStdString();
    EXPECT_TRUE(lines.contains("uid=\"seen\"")) << lines.toStdString();
    EXPECT_TRUE(lines.contains("\ntodos:\n")) << lines.toStdString();
}

TEST_F(DySyncDocumentTest, CalendarsInTheSessionAreMadeWithoutDocuments)
{
    // Without calendar records the answer is no list, which a caller has to tell apart from an
    // empty one before reading it.
    EXPECT_FALSE(document->calendarsInSession()) << "no calendar records, no list";
    auto& store = *document->dataSource();
    store.setRecord({{"title", "One"}}, "sync:ONE", kCal);
    store.setRecord({{"title", "Two"}}, "sync:TWO", kCal);
    // An event record in the store must not add an entry, so the list still has two.
    store.setRecord({{"com.norwent.daybrook.uid", "e"}}, "sync:e", kEvt);
    const auto made = document->calendarsInSession();
    ASSERT_TRUE(made);
    ASSERT_EQ(made->size(), 2u);
    for (const DyCalendarRef& calendar : *made) {
        SCOPED_TRACE(calendar->localizedName().toStdString());
        EXPECT_EQ(calendar->status(), DyCalendar::Loaded);
        // The new calendars hang below the category of the session document, although the document
        // does not count them among its own calendars.
        EXPECT_EQ(calendar->category()->parentNode(), document->calendar()->category().get());
        // The uid attribute holds the identifier without its prefix, so the prefix is put back to
        // rebuild the key of the place.
        EXPECT_FALSE(DySyncDocument::hasDocumentsForPath(DySyncDocument::calendarPathForKey("sync:" + attr(calendar->category(), "uid"))));
        EXPECT_EQ(attr(calendar->category(), "sync"), "yes");
    }
    EXPECT_TRUE(document->calendars().empty()) << "nothing registered for the document";
}

// The key is cut at its first colon only, so "com.norwent.syncservices:G:1" leaves the uid G:1. A
// group carries sync as "1", whereas calendars made from the session carry "yes".
TEST(DySyncDocumentMappingTest, AGroupNodeOverACalendarRecord)
{
    const DyCalendarRef group = DySyncDocument::groupFromDict({{"title", "Trips 50%"}}, "com.norwent.syncservices:G:1");
    const DyXMLNodeRef node = group->category();
    ASSERT_TRUE(node);
    EXPECT_EQ(attr(node, "uid"), "G:1");
    EXPECT_EQ(attr(node, "name"), "Trips 50%") << "the title unchanged";
    EXPECT_EQ(attr(node, "type"), "group");
    EXPECT_EQ(attr(node, "sync"), "1");
    EXPECT_EQ(attr(node, "display"), "true");
    const QString place = DySyncDocument::calendarPathForKey("com.norwent.syncservices:G:1");
    EXPECT_FALSE(place.isEmpty());
    // Both sides are parsed before comparing, so a mere difference in how the address is escaped
    // does not count.
    EXPECT_EQ(platform::URLText::urlWithString(attr(node, "href")), platform::URLText::urlWithString(place));
    EXPECT_TRUE(attr(node, "href").endsWith(".calendar")) << attr(node, "href").toStdString();
    // A title of the wrong kind is no name.
    EXPECT_EQ(attr(DySyncDocument::groupFromDict({{"title", 3}}, "sync:G2")->category(), "name"), QString());
}

TEST(DySyncDocumentMappingTest, AStringValueGoesIntoTheFirstElementOfItsNameOrANewChild)
{
    struct Case {
        const char* name;
        QString before; // the element's children, as XML text
        QString after;
    };
    // Not a real parser: it recognises just the child texts used in the cases below and builds
    // them by hand. Anything else gives an item without children, so a new case needs its own
    // branch here.
    const auto parse = [](const QString& children) {
        auto element = DyXMLElement::elementWithTagName("item");
        if (children.contains("<summary>deep</summary>")) {
            auto wrap = DyXMLElement::elementWithTagName("wrap");
            auto summary = DyXMLElement::elementWithTagName("summary");
            summary->appendChild(DyXMLNode::nodeWithStringValue<DyXMLText>("deep"));
            wrap->appendChild(summary);
            element->appendChild(wrap);
            auto second = DyXMLElement::elementWithTagName("summary");
            second->appendChild(DyXMLNode::nodeWithStringValue<DyXMLText>("second"));
            element->appendChild(second);
        } else if (children == "<summary/>") {
            element->appendChild(DyXMLElement::elementWithTagName("summary"));
        } else if (children == "<note>n</note>") {
            auto note = DyXMLElement::elementWithTagName("note");
            note->appendChild(DyXMLNode::nodeWithStringValue<DyXMLText>("n"));
            element->appendChild(note);
        }
        return element;
    };
    // The search goes in document order and not level by level: the nested summary comes before
    // the direct child, so "deep" becomes "new" and "second" stays. An existing text is replaced,
    // not appended to, and a new child goes after those already there.
    const std::vector<Case> cases = {
        {"the first descendant of the name, however deep", "<wrap><summary>deep</summary></wrap><summary>second</summary>",
         "<item><wrap><summary>new</summary></wrap><summary>second</summary></item>"},
        {"an empty element gets the text", "<summary/>", "<item><summary>new</summary></item>"},
        {"none of the name: a new child", "<note>n</note>", "<item><note>n</note><summary>new</summary></item>"},
        {"no children at all", "", "<item><summary>new</summary></item>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto element = parse(c.before);
        DySyncDocument::addStringValue("new", "summary", *element);
        // Compared without the writer's line breaks and indentation.
        EXPECT_EQ(element->description().remove(QRegularExpression(QStringLiteral("\\s*\n\\s*"))), c.after);
    }
}

} // namespace
