#include "support/QtPrinters.h"
#include "StoreFixture.h"

#include "DyXMLControl/DyXMLDocumentConverter.h"
#include "DyXMLControl/DyXMLDocumentManager.h"
#include "platform/core/Exception.h"
#include "platform/core/Log.h"
#include "support/LoopbackHTTPServer.h"

namespace {

DyXMLDocumentManager& registry() { return DyXMLDocumentManager::sharedDocumentManager(); }

class ICalendarTestConverter : public DyXMLDocumentConverter {
public:
    bool canInitWithURL(const QUrl& url) const override
    {
        return url.path().endsWith(QStringLiteral(".ics")) || url.path().endsWith(QStringLiteral(".vcs"));
    }
    bool canConvertToType(const QString& type) const override { return type == u"iCalendar files"; }
};

class AnythingTestConverter : public DyXMLDocumentConverter {
public:
    bool canInitWithURL(const QUrl&) const override { return true; }
    bool canConvertToType(const QString& type) const override { return type == u"HTML" || type == u"iCalendar files"; }
};

} // namespace

// Documents are registered under their locations' keys, one text form per
// document whichever way its place was written.
TEST(DyXMLDocumentManagerTest, KeysAreURLTextsInOneForm)
{
    struct Case {
        QString made;
        QString expected;
    };
    using L = DyDocumentLocation;
    const std::vector<Case> cases = {
        {L::withURL(QUrl::fromLocalFile(QStringLiteral("/tmp/My Home.calendar/events.xml"))).key(),
         QStringLiteral("file:///tmp/My%20Home.calendar/events.xml")},
        {L::withURL(QUrl(QStringLiteral("file://localhost/tmp/x/events.xml"))).key(), QStringLiteral("file:///tmp/x/events.xml")},
        {L::withURL(QUrl(QStringLiteral("http://example.org:8080/cal/events.xml?v=1"))).key(),
         QStringLiteral("http://example.org:8080/cal/events.xml?v=1")},
        {L::withURL(QUrl(QStringLiteral("/tmp/x/events.xml"))).key(), QStringLiteral("file:///tmp/x/events.xml")},
        {L::withString(QStringLiteral("http://example.org/cal")).key(), QStringLiteral("http://example.org/cal")},
        {L::withString(QStringLiteral("file:///tmp/x/../y/events.xml")).key(), QStringLiteral("file:///tmp/y/events.xml")},
        {L::entityKey(QStringLiteral("file:///tmp/Home.calendar/"), QStringLiteral("events")),
         QStringLiteral("file:///tmp/Home.calendar/events.xml")},
        {L::withURL(QUrl(QStringLiteral("http://example.org/cal/todos.xml"))).calendar().entity(QStringLiteral("events")).key(),
         QStringLiteral("http://example.org/cal/events.xml")},
        // A path without a scheme matches no registered document.
        {L::entityKey(QStringLiteral("/tmp/Home.calendar"), QStringLiteral("notes")),
         QStringLiteral(":///tmp/Home.calendar/notes.xml")},
        {L::keyWithExtension(QStringLiteral("file:///tmp/Home"), QStringLiteral("calendar")),
         QStringLiteral("file:///tmp/Home.calendar")},
        {L::lookupKey(QStringLiteral("file:///tmp/Home.calendar")), QStringLiteral("/tmp/Home.calendar")},
        {L::lookupKey(QStringLiteral("/tmp/Home.calendar")), QStringLiteral("/tmp/Home.calendar")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.made, c.expected);
    EXPECT_TRUE(L::withURL(QUrl()).isNull());
}

TEST(DyXMLDocumentManagerTest, MarkingAnUnknownDocumentChangedIsLogged)
{
    const DyDocumentLocation unknown = DyDocumentLocation::withString(QStringLiteral("file:///nowhere/Home.calendar/events.xml"));
    platform::LogCapture log;
    registry().setChangedAt(false, unknown);
    EXPECT_TRUE(log.lines().isEmpty());
    registry().setChangedAt(true, unknown);
    EXPECT_EQ(log.lines(),
              QStringList(QStringLiteral("DyXMLDocumentManager: document not found: file:///nowhere/Home.calendar/events.xml")));
    EXPECT_FALSE(registry().hasChangesAt(unknown));

    log.clear();
    registry().setChangedAt(true, DyDocumentLocation::withString(QStringLiteral("http://anna:secret@example.org/cal/events.xml")));
    EXPECT_EQ(log.lines(), QStringList(QStringLiteral("DyXMLDocumentManager: document not found: http://example.org/cal/events.xml")));
}

TEST(DyXMLDocumentManagerTest, DocumentsThatCannotBeReadAreNotRegistered)
{
    struct Case {
        QString url;
        QString logged; // a fragment of the log line
    };
    const std::vector<Case> cases = {
        {QStringLiteral("file:///nowhere/Home.calendar/events.xml"), QStringLiteral("can't read /nowhere/Home.calendar/events.xml")},
        {QStringLiteral("http://anna:secret@127.0.0.1:1/cal/events.xml"),
         QStringLiteral("can't read http://127.0.0.1:1/cal/events.xml: ")},
        {QStringLiteral("afp://server/share/Home.calendar/events.xml"), QStringLiteral("afp URLs are not supported on Linux")},
    };
    for (const Case& c : cases) {
        platform::LogCapture log;
        const DyDocumentLocation location = DyDocumentLocation::withString(c.url);
        EXPECT_EQ(registry().documentAt(location), nullptr) << c.url.toStdString();
        EXPECT_FALSE(registry().entryAt(location).has_value());
        EXPECT_TRUE(log.contains(c.logged)) << log.lines().join(u'\n').toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("secret")));
    }

    // Any other scheme gives a new empty document named by its key.
    const DyDocumentLocation session = DyDocumentLocation::withString(QStringLiteral("sync://session/Home.calendar/events.xml"));
    const auto document = registry().documentAt(session);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->name(), QStringLiteral("sync://session/Home.calendar/events.xml"));
    EXPECT_EQ(document->location(), session) << "a document holds its location";
    EXPECT_EQ(registry().documentAt(session), document);
    registry().forgetDocumentAt(session);
    EXPECT_FALSE(registry().entryAt(session).has_value());
}

TEST(DyXMLDocumentManagerTest, ConvertersAreFoundInRegistrationOrder)
{
    DyXMLDocumentManager::registerDocumentConverter<ICalendarTestConverter>(QStringLiteral("ICalendarTestConverter"));
    DyXMLDocumentManager::registerDocumentConverter<AnythingTestConverter>(QStringLiteral("AnythingTestConverter"));
    DyXMLDocumentManager::registerDocumentConverter<ICalendarTestConverter>(QStringLiteral("ICalendarTestConverter"));
    EXPECT_EQ(DyXMLDocumentManager::documentConverters().count(QStringLiteral("ICalendarTestConverter")), 1);

    EXPECT_EQ(DyXMLDocumentManager::converterClassForURL(QUrl(QStringLiteral("webcal://example.org/holidays.ics"))),
              QStringLiteral("ICalendarTestConverter"));
    EXPECT_EQ(DyXMLDocumentManager::converterClassForURL(QUrl(QStringLiteral("file:///tmp/list.txt"))),
              QStringLiteral("AnythingTestConverter"));
    EXPECT_EQ(DyXMLDocumentManager::converterClassForType(QStringLiteral("iCalendar files")),
              QStringLiteral("ICalendarTestConverter"));
    EXPECT_EQ(DyXMLDocumentManager::converterClassForType(QStringLiteral("HTML")), QStringLiteral("AnythingTestConverter"));
    EXPECT_TRUE(DyXMLDocumentManager::converterClassForType(QStringLiteral("vCard")).isNull());
}

TEST(DyXMLDocumentManagerTest, ConvertersKeepTheirURLAndReadTheCalendarSchemesAsHTTP)
{
    QByteArray asked;
    LoopbackHTTPServer server([&](const LoopbackHTTPServer::Request& r) {
        asked = r.path;
        return LoopbackHTTPServer::Answer{r.path.startsWith("/cal/") ? 200 : 404, {}, "BEGIN:VCALENDAR"};
    });
    DyXMLDocumentConverter converter;
    const QUrl webcal(QStringLiteral("webcal://127.0.0.1:%1/cal/holidays.ics?key=1").arg(server.port()));
    converter.initWithURL(webcal, true);
    EXPECT_EQ(converter.url(), webcal);
    EXPECT_EQ(converter.data(), QByteArray("BEGIN:VCALENDAR"));
    EXPECT_EQ(asked, QByteArray("/cal/holidays.ics?key=1"));

    // A failed read gives no data and one log line with the status.
    platform::LogCapture log;
    converter.initWithURL(QUrl(QStringLiteral("ical://127.0.0.1:%1/gone.ics").arg(server.port())), true);
    EXPECT_TRUE(converter.data().isNull());
    EXPECT_TRUE(log.contains(QStringLiteral("gone.ics: HTTP status 404"))) << log.lines().join(u'\n').toStdString();

    const QString file = testDataPath(QStringLiteral("store/categories.xml"));
    converter.initWithURL(QUrl::fromLocalFile(file), false);
    EXPECT_EQ(converter.data(), readTestFile(file));
    EXPECT_FALSE(converter.convertedDocuments().has_value());
    EXPECT_FALSE(converter.dataForDocumentsOfType({}, QStringLiteral("HTML")).has_value());
}

class DyXMLDocumentManagerCalendarTest : public StoreTest {};

TEST_F(DyXMLDocumentManagerCalendarTest, EntityKeysAreTheKeysOfTheLoadedDocuments)
{
    const DyDocumentLocation package = at(m_package);
    ASSERT_FALSE(registry().hasDocumentsAt(package));
    EXPECT_EQ(registry().entityKeysAt(package, kEntities, false)->size(), 3);
    ASSERT_NE(context().documentFromPath(package, QStringLiteral("events")), nullptr);

    const DyDocumentLocation events = package.entity(QStringLiteral("events"));
    const QString key = events.key();
    EXPECT_EQ(key, m_package + QStringLiteral("/events.xml"));
    ASSERT_NE(registry().registeredDocumentAt(events), nullptr);
    EXPECT_EQ(registry().registeredDocumentAt(events)->name(), key);
    EXPECT_EQ(registry().registeredDocumentAt(events)->location().key(), key);
    EXPECT_EQ(events, DyDocumentLocation::withPath(entityFile(QStringLiteral("events"))));
    EXPECT_TRUE(registry().hasDocumentsAt(package));
    EXPECT_TRUE(registry().hasDocumentsAt(events)) << "an entity document's location names its calendar";
    EXPECT_EQ(registry().entityKeysAt(package, kEntities, true), QStringList(key));
    EXPECT_EQ(registry().entityKeysAt(package, kEntities, false),
              QStringList({m_package + QStringLiteral("/todos.xml"), m_package + QStringLiteral("/notes.xml")}));
    EXPECT_EQ(registry().documentsAt(package)->size(), 1u);
    EXPECT_FALSE(registry().documentsAt(DyDocumentLocation()).has_value());
}

// An item's calendar is found from the item itself: the record, its
// document, the document's location.
TEST_F(DyXMLDocumentManagerCalendarTest, AnItemsDocumentGivesItsCalendarsLocation)
{
    const DyDocumentLocation package = at(m_package);
    const auto items = context().loadElementsForDocumentPath(package, QStringLiteral("events"));
    ASSERT_TRUE(items && !items->empty());
    const DyDocumentLocation owner = DyXMLDocumentManager::locationOfObject(items->front().get());
    EXPECT_EQ(owner.key(), m_package + QStringLiteral("/events.xml"));
    EXPECT_EQ(owner.calendar().key(), m_package);
    EXPECT_TRUE(DyXMLDocumentManager::locationOfObject(nullptr).isNull());
    const auto loose = DyXMLDocument::documentWithString(QStringLiteral("<events><event/></events>"));
    EXPECT_TRUE(DyXMLDocumentManager::locationOfObject(loose->rootElement().get()).isNull());
}

TEST_F(DyXMLDocumentManagerCalendarTest, SymbolicLinksLeadToTheSameKey)
{
    const QString link = m_folder.filePath(QStringLiteral("Link.calendar"));
    ASSERT_TRUE(QFile::link(m_packageFolder, link));
    EXPECT_EQ(DyDocumentLocation::withString(link + QStringLiteral("/events.xml")).key(),
              DyDocumentLocation::withString(entityFile(QStringLiteral("events"))).key());
}

TEST_F(DyXMLDocumentManagerCalendarTest, RenamingMovesEveryDocumentWithItsChangeFlag)
{
    const DyDocumentLocation package = at(m_package);
    for (const QString& entity : {QStringLiteral("events"), QStringLiteral("todos")})
        ASSERT_NE(context().documentFromPath(package, entity), nullptr);
    context().setChanged(true, package, {QStringLiteral("events")});

    const QString moved = packageURLText(m_folder.filePath(QStringLiteral("Moved.calendar")));
    registry().moveDocumentsAt(package, DyDocumentLocation::withPath(m_folder.filePath(QStringLiteral("Moved.calendar"))));

    EXPECT_FALSE(registry().hasDocumentsAt(package));
    EXPECT_TRUE(registry().hasDocumentsAt(at(moved)));
    for (const QString& entity : {QStringLiteral("events"), QStringLiteral("todos")}) {
        const DyDocumentLocation location = DyDocumentLocation::withKey(moved + QStringLiteral("/%1.xml").arg(entity));
        const auto entry = registry().entryAt(location);
        ASSERT_TRUE(entry.has_value()) << location.key().toStdString();
        EXPECT_EQ(entry->document->name(), location.key());
        EXPECT_EQ(entry->document->location().key(), location.key());
        EXPECT_EQ(entry->changed, entity == u"events");
    }
}

// A document a loading worker parsed is registered as it is, once, and only
// for the very bytes it was parsed from; other bytes are parsed as always.
TEST(DyXMLDocumentManagerTest, ADocumentParsedAheadIsRegisteredForItsOwnBytesOnce)
{
    const QByteArray bytes = "<?xml version=\"1.0\"?>\n<events>\n    <Appointment uid=\"a\"/>\n</events>\n";
    const auto first = DyDocumentLocation::withKey(QStringLiteral("file:///ahead/One.calendar/events.xml"));
    const auto second = DyDocumentLocation::withKey(QStringLiteral("file:///ahead/Two.calendar/events.xml"));
    const auto third = DyDocumentLocation::withKey(QStringLiteral("file:///ahead/Three.calendar/events.xml"));
    const auto parsed = DyXMLDocument::documentWithData(bytes);
    ASSERT_TRUE(parsed);
    {
        const DyXMLDocumentManager::ParsedAhead ahead(bytes, parsed);
        // Equal text in another buffer is no proof of the same bytes.
        const QByteArray copy(bytes.constData(), bytes.size());
        const auto fromCopy = registry().createDocumentAt(first, copy);
        ASSERT_TRUE(fromCopy);
        EXPECT_NE(fromCopy, parsed);
        EXPECT_EQ(registry().createDocumentAt(second, bytes), parsed);
        // A tree is registered once: the same bytes again are parsed anew.
        const auto again = registry().createDocumentAt(third, bytes);
        ASSERT_TRUE(again);
        EXPECT_NE(again, parsed);
        EXPECT_EQ(again->description(), parsed->description());
    }
    EXPECT_EQ(registry().documentAt(second), parsed);
    for (const auto& location : {first, second, third})
        registry().forgetDocumentAt(location);
}

// Documents read ahead on other threads are registered when their calendar
// or their location is first asked about, as the read at that moment would
// have made them; what cannot be read ahead is read (and logged) when asked
// for, and what nobody asked for is registered or forgotten as told.
TEST_F(DyXMLDocumentManagerCalendarTest, DocumentsReadAheadJoinTheRegistryWhenFirstAskedFor)
{
    const DyDocumentLocation package = at(m_package);
    const DyDocumentLocation events = package.entity(QStringLiteral("events"));
    const DyDocumentLocation gone = package.entity(QStringLiteral("gone"));
    const DyDocumentLocation remote = DyDocumentLocation::withString(QStringLiteral("http://127.0.0.1:1/Cal.calendar/events.xml"));
    std::vector<DyDocumentLocation> locations{DyDocumentLocation(), remote, gone};
    for (const QString& entity : kEntities)
        locations.push_back(package.entity(entity));
    platform::LogCapture log;
    registry().readAheadAt(locations);
    EXPECT_TRUE(registry().isReadingAheadAt(package));
    EXPECT_FALSE(registry().isReadingAheadAt(remote.calendar())) << "only local files are read ahead";

    // Asking about the calendar takes every read of it.
    EXPECT_TRUE(registry().hasDocumentsAt(package));
    EXPECT_FALSE(registry().isReadingAheadAt(package));
    EXPECT_TRUE(log.lines().isEmpty()) << log.lines().join(u'\n').toStdString();
    const auto entry = registry().entryAt(events);
    ASSERT_TRUE(entry.has_value());
    EXPECT_FALSE(entry->changed);
    const QByteArray bytes = readTestFile(entityFile(QStringLiteral("events")));
    EXPECT_EQ(entry->sourceData.bytes(), bytes);
    EXPECT_EQ(entry->document->location(), events);
    EXPECT_EQ(entry->document->description(), DyXMLDocument::documentWithData(bytes)->description());
    EXPECT_EQ(context().documentFromPath(package, QStringLiteral("events")), entry->document) << "not read again";
    EXPECT_EQ(registry().entityKeysAt(package, kEntities, true)->size(), 3);
    // The file that is not there is read when asked for, and says why then.
    EXPECT_FALSE(registry().entryAt(gone).has_value());
    EXPECT_EQ(registry().documentAt(gone), nullptr);
    EXPECT_EQ(log.lines().size(), 1) << log.lines().join(u'\n').toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("can't read"))) << log.lines().join(u'\n').toStdString();

    // A registered document is not read ahead again.
    registry().readAheadAt({events});
    EXPECT_FALSE(registry().isReadingAheadAt(package));

    // Reads nobody asked for: registered at the end of a start, or forgotten.
    for (const bool keep : {true, false}) {
        const QString copy = packageURLText(copyPackage(keep ? QStringLiteral("Kept.calendar") : QStringLiteral("Dropped.calendar")));
        registry().readAheadAt({at(copy).entity(QStringLiteral("events")), at(copy).entity(QStringLiteral("todos"))});
        EXPECT_TRUE(registry().isReadingAheadAt(at(copy)));
        if (keep)
            registry().settleReadsAhead();
        else
            registry().dropReadsAhead();
        EXPECT_FALSE(registry().isReadingAheadAt(at(copy)));
        EXPECT_EQ(registry().hasDocumentsAt(at(copy)), keep) << copy.toStdString();
        EXPECT_EQ(bool(registry().registeredDocumentAt(at(copy).entity(QStringLiteral("todos")))), keep);
    }
}

// A large file's bytes as read stay readable for the writers' check after
// they are held compressed; the parse's own copy of them is let go.
TEST(DyXMLDocumentManagerTest, TheBytesALargeDocumentWasReadFromStayReadableWhileHeldCompressed)
{
    QByteArray bytes = "<?xml version=\"1.0\"?>\n<events>\n";
    while (bytes.size() < 2 * platform::PackedBytes::kPackedFrom)
        bytes += "    <Appointment uid=\"a" + QByteArray::number(bytes.size()) + "\" startTime=\"2021-03-10 12:00:00\"/>\n";
    bytes += "</events>\n";
    const QByteArray expected(bytes.constData(), bytes.size());
    const auto location = DyDocumentLocation::withKey(QStringLiteral("file:///packed/Large.calendar/events.xml"));
    ASSERT_TRUE(registry().createDocumentAt(location, bytes));
    EXPECT_EQ(registry().sourceDataAt(location), expected);
    platform::PackedBytes::waitForPacking();
    EXPECT_TRUE(bytes.isDetached());
    EXPECT_EQ(registry().sourceDataAt(location), expected);
    // Bytes written later replace them.
    registry().setSourceDataAt(location, "<events/>\n");
    EXPECT_EQ(registry().sourceDataAt(location), "<events/>\n");
    registry().forgetDocumentAt(location);
}
