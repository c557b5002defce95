/*
 * Checks documents that show calendars from outside the user's own category tree. An identifier is
 * mapped to a place in the private folder, a calendar node is built from it and perhaps a
 * dictionary, and a document joins that calendar to a model. A call to setCalendars then either
 * registers a given list or, without one, loads the calendar's own address, and close takes the
 * registration back. The manager, its loader and the XML document manager are shared by the whole
 * process, so the fixture resets them around each test, and tests that make a document tree drop
 * it themselves.
 */
#include "DyDOMModel/DyXMLDocument.h"
#include "DyDOMModel/DyXMLElement.h"
#include "DyXMLControl/DyXMLDocumentManager.h"
#include "support/QtPrinters.h"
#include "DyDOMModel/DyDocumentLocation.h"
#include "support/EventLoop.h"
#include "support/LoopbackHTTPServer.h"
#include "daybrook/model/CalendarModel.h"
#include "daybrook/model/CategoryExtensions.h"
#include "daybrook/model/DyCalendarController.h"
#include "daybrook/model/DyCalendarManager.h"
#include "daybrook/model/DyRemoteDocument.h"
#include "daybrook/model/StringDyStringIDParsing.h"
#include "platform/core/Assertion.h"
#include "platform/core/Exception.h"
#include "platform/core/PrivateTemporaryDirectory.h"
#include "platform/core/URLText.h"
#include "platform/core/UserDefaults.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

DyCalendarManager& manager() { return DyCalendarManager::sharedCalendarManager(); }

// Reads the raw attribute of the node, which can differ from the accessor: a name is stored as
// "Team%20Feed" while name() answers "Team Feed". The calendar must have a node.
QString attribute(const DyCalendarRef& calendar, const char* name)
{
    return calendar->category()->attributeValueForName(QString::fromLatin1(name));
}

// The file URL text of a name in the process's private folder.
QString privatePlace(const QString& name)
{
    // The result is URL text, not a file path. With an empty name the path ends in a slash, which
    // serves below as the prefix of a place inside the folder.
    return DyDocumentLocation::absoluteString(
        platform::URLText::fileURLWithPath(platform::PrivateTemporaryDirectory::path() + QLatin1Char('/') + name));
}

// A remote document that records the data the loader hands it, then lets
// the base class pass it on to the model.
class RecordingRemoteDocument : public DyRemoteDocument {
public:
    void URLDidFinishLoadingData(const DyDocumentLocation& url, const QByteArray& data,
                                 const DyDocumentLocation& alternate) override
    {
        // Recorded before the base class runs. The last test waits on this list and then reads the
        // data, so both are filled within the same call.
        finished.append(url.url().toString());
        received = data;
        DyRemoteDocument::URLDidFinishLoadingData(url, data, alternate);
    }
    // The extension becomes part of the document's place: "SyncSession" ends up at
    // "SyncSession.calendar", where the base class would use ".ics".
    QString extension() const override { return QStringLiteral("calendar"); }
    void willResetDocument() override { ++resets; }

    QStringList finished;
    QByteArray received;
    int resets = 0;
};

class DyRemoteDocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Resolves symbolic links in the temporary path, so that paths built from it agree with
        // paths resolved elsewhere.
        const QString root = QFileInfo(m_dir.path()).canonicalFilePath();
        QDir().mkpath(root + QStringLiteral("/Library"));
        QDir().mkpath(root + QStringLiteral("/Downloads"));
        auto& defaults = platform::UserDefaults::standard();
        // All three folder settings point below the temporary directory, and the library and
        // document folders are the same one. Code that looks them up stays away from the user's
        // real folders.
        defaults.setVolatileObject(root + QStringLiteral("/Library"), QStringLiteral("LibraryPath"));
        defaults.setVolatileObject(root + QStringLiteral("/Library"), QStringLiteral("DocumentPath"));
        defaults.setVolatileObject(root + QStringLiteral("/Downloads"), QStringLiteral("DownloadPath"));
        DyCalendarController::forgetCategories();
        manager().reset();
        manager().loader().resetLoading();
        // Shorter limits than the 15 and 60 that TearDown puts back, so a load that gets no answer
        // does not hold up the run. The loader is shared, so the two calls belong together.
        manager().loader().setRemoteLoadTimeouts(2, 5);
    }
    void TearDown() override
    {
        manager().loader().resetLoading();
        manager().reset();
        manager().loader().setRemoteLoadTimeouts(15, 60);
        DyCalendarController::forgetCategories();
        DyXMLDocumentManager::sharedDocumentManager().forgetDocumentAt(DyDocumentLocation::withString(DyCalendarController::categoriesPath()));
        // A test may install a handler that captures its local variables by reference. Left in
        // place, it would write to dead objects on the next assertion failure.
        platform::setAssertionHandler({});
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST(StringDyStringIDParsingTest, UidPartIsTheTextAfterTheFirstColon)
{
    // Only the first colon splits, so "sync:a:b" keeps "a:b". Text without a colon is its own uid
    // part, and "x:" gives an empty one, a case that calendarFromDict has to handle.
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("sync:a:b"), QStringLiteral("a:b")},
        {QStringLiteral("SyncSession"), QStringLiteral("SyncSession")},
        {QStringLiteral("x:"), QString()},
        {QStringLiteral(":x"), QStringLiteral("x")},
    };
    for (const auto& [identifier, part] : cases)
        EXPECT_EQ(StringDyStringIDParsing::uidPart(identifier), part) << identifier.toStdString();
    EXPECT_TRUE(StringDyStringIDParsing::uidPart(QStringLiteral("x:")).isEmpty());
}

TEST_F(DyRemoteDocumentTest, PlacesAreSafeNamesInThePrivateFolder)
{
    EXPECT_EQ(DyRemoteDocument::pathForKey(QStringLiteral("SyncSession")), privatePlace(QStringLiteral("SyncSession")));
    // The part before the colon plays no role in the place, so "peer:SyncSession" and
    // "SyncSession" share one.
    EXPECT_EQ(DyRemoteDocument::pathForKey(QStringLiteral("peer:SyncSession")), privatePlace(QStringLiteral("SyncSession")));
    // An identifier from outside never leaves the folder.
    const QString escaped = DyRemoteDocument::pathForKey(QStringLiteral("peer:../../etc/passwd"));
    EXPECT_TRUE(escaped.startsWith(privatePlace(QString())));
    // The prefix alone would also match a path that climbs out again through "..". One slash more
    // than the folder's own path means that the whole identifier became a single name directly
    // inside it.
    EXPECT_EQ(platform::URLText::urlWithString(escaped).toLocalFile().count(QLatin1Char('/')),
              platform::PrivateTemporaryDirectory::path().count(QLatin1Char('/')) + 1);
    // With a second argument the identifier names a folder, and the argument names an XML file in
    // it.
    EXPECT_EQ(DyRemoteDocument::pathForKey(QStringLiteral("SyncSession"), QStringLiteral("events")),
              privatePlace(QStringLiteral("SyncSession/events.xml")));
}

TEST_F(DyRemoteDocumentTest, CalendarNodesFromADictionary)
{
    // Without a dictionary the identifier supplies both name and uid, and the address is a place
    // in the private folder.
    const DyCalendarRef own = DyRemoteDocument::calendarWithIdentifier(QStringLiteral("SubscribeSession"));
    EXPECT_EQ(attribute(own, "name"), QStringLiteral("SubscribeSession"));
    EXPECT_EQ(attribute(own, "uid"), QStringLiteral("SubscribeSession"));
    EXPECT_EQ(attribute(own, "display"), QStringLiteral("true"));
    EXPECT_EQ(attribute(own, "type"), QStringLiteral("calendar"));
    EXPECT_EQ(attribute(own, "href"), privatePlace(QStringLiteral("SubscribeSession.calendar")));

    // An identifier whose uid part is empty: a new identifier of the node's own.
    const DyCalendarRef fresh = DyRemoteDocument::calendarFromDict({}, QStringLiteral("x:"));
    EXPECT_FALSE(attribute(fresh, "uid").isEmpty());
    EXPECT_NE(attribute(fresh, "uid"), QStringLiteral("x:"));
    // With no title the attribute is absent, not merely empty.
    EXPECT_TRUE(attribute(fresh, "name").isNull());

    const DyCalendarRef subscribed = DyRemoteDocument::calendarFromDict(
        {{QStringLiteral("url"), QUrl(QStringLiteral("webcal://example.org/feeds/team.ics"))},
         {QStringLiteral("local"), platform::URLText::fileURLWithPath(QStringLiteral("/downloads/team.ics"))},
         {QStringLiteral("title"), QStringLiteral("Team Feed")}},
        QStringLiteral("N-42"));
    // The address keeps its webcal scheme in the node, so turning it into something that can be
    // fetched is left to the loading step.
    EXPECT_EQ(attribute(subscribed, "href"), QStringLiteral("webcal://example.org/feeds/team.ics"));
    EXPECT_EQ(attribute(subscribed, "local"), QStringLiteral("file:///downloads/team.ics"));
    EXPECT_EQ(attribute(subscribed, "name"), QStringLiteral("Team%20Feed"));
    EXPECT_EQ(subscribed->name(), QStringLiteral("Team Feed"));
}

TEST_F(DyRemoteDocumentTest, MadeWithAnIdentifierAndAModelButNoWindow)
{
    QStringList failures;
    platform::setAssertionHandler([&](const platform::AssertionFailure& failure) { failures.append(failure.description); });
    // The handler only listens: the failure is noted once, and the exception still reaches the
    // caller.
    EXPECT_THROW(DyRemoteDocument::documentWithIdentifier(QString()), platform::Exception);
    EXPECT_EQ(failures, QStringList({QStringLiteral("identifier required")}));

    const auto document = DyRemoteDocument::documentWithIdentifier(QStringLiteral("peer:Preview"));
    ASSERT_TRUE(document->calendar());
    ASSERT_TRUE(document->calendarModel());
    EXPECT_EQ(document->calendarModel()->calendar(), document->calendar());
    EXPECT_EQ(document->documentRepositoryName(), privatePlace(QStringLiteral("Preview.ics")));
    // The key of the document's tree is formed as if the document's own place were a folder, so
    // each document has a tree key of its own.
    EXPECT_EQ(document->treeKey(), privatePlace(QStringLiteral("Preview.ics/categories.xml")));
    EXPECT_FALSE(document->firstWindowController());

    // A subclass answers its own extension from the start.
    const auto session = DyRemoteDocument::documentWithIdentifier<RecordingRemoteDocument>(QStringLiteral("SyncSession"));
    EXPECT_EQ(session->documentRepositoryName(), privatePlace(QStringLiteral("SyncSession.calendar")));
}

TEST_F(DyRemoteDocumentTest, ANewCalendarObjectOfTheSameAddressGoesOnWhereTheOldOneWas)
{
    const auto document = DyRemoteDocument::documentWithIdentifier(QStringLiteral("Preview"));
    const DyCalendarRef old = document->calendar();
    old->setStatus(DyCalendar::Loaded);
    old->setDataFromLoad(QByteArrayLiteral("BEGIN:VCALENDAR"));
    // Held only to compare addresses. It must not be dereferenced once the document has changed
    // its calendar.
    const CalendarModel* model = document->calendarModel();

    // Setting the calendar that is already there keeps the model, so whatever holds that model is
    // not disturbed.
    document->setCalendar(old);
    EXPECT_EQ(document->calendarModel(), model);

    // Made from the address alone, without setting a node, status or data. All three are expected
    // to come over from the old calendar when the document takes this one, while the model is
    // replaced.
    const DyCalendarRef successor = DyCalendar::calendarWithURL(old->location());
    document->setCalendar(successor);
    EXPECT_EQ(document->calendar(), successor);
    EXPECT_NE(document->calendarModel(), model);
    EXPECT_EQ(successor->category(), old->category());
    EXPECT_EQ(successor->status(), unsigned(DyCalendar::Loaded));
    EXPECT_EQ(successor->dataFromLoad(), QByteArrayLiteral("BEGIN:VCALENDAR"));

    // Another address starts afresh.
    const DyCalendarRef other = DyCalendar::calendarWithURL(DyDocumentLocation::withURL(QUrl(QStringLiteral("webcal://example.org/other.ics"))));
    document->setCalendar(other);
    EXPECT_NE(other->category(), old->category());
    EXPECT_EQ(other->status(), unsigned(DyCalendar::Unloaded));
}

TEST_F(DyRemoteDocumentTest, ShownCalendarsAreRegisteredUnderTheDocumentsOwnTree)
{
    const auto document = DyRemoteDocument::documentWithIdentifier<RecordingRemoteDocument>(QStringLiteral("SyncSession"));
    const DyCalendarRef own = document->calendar();
    // An empty list is a real answer with nothing in it and leaves the document's calendar at
    // Refresh. It differs from passing no list, which starts a load in the last test.
    document->setCalendars(DyCalendarList());
    EXPECT_EQ(own->status(), unsigned(DyCalendar::Refresh));

    const DyCalendarRef pulled = DyRemoteDocument::calendarFromDict({{QStringLiteral("title"), QStringLiteral("Pulled")}},
                                                                    QStringLiteral("P-1"));
    // Hidden on purpose, so that the check for "true" below proves that setCalendars itself marks
    // the calendar as shown.
    pulled->category()->setStringValueForAttributeWithName(QStringLiteral("false"), QStringLiteral("display"));
    document->setCalendars(DyCalendarList{pulled});
    EXPECT_EQ(own->status(), unsigned(DyCalendar::Loaded));
    EXPECT_EQ(attribute(pulled, "display"), QStringLiteral("true"));
    ASSERT_EQ(own->category()->numberOfChildren(), 1);
    // The node itself hangs below the document's calendar, not a copy, so later changes to the
    // pulled calendar show in the tree.
    EXPECT_EQ(own->category()->firstChild(), pulled->category());
    // Two calls of setCalendars have brought the count to two, and close below brings it to three.
    EXPECT_EQ(document->resets, 2);

    // The document's tree: the group alone under "categories".
    const auto tree = DyXMLDocumentManager::sharedDocumentManager().registeredDocumentAt(DyDocumentLocation::withKey(document->treeKey()));
    ASSERT_TRUE(tree);
    const auto root = tree->elementWithName(QStringLiteral("categories"));
    ASSERT_TRUE(root);
    ASSERT_EQ(root->numberOfChildren(), 1);
    EXPECT_EQ(root->firstChild(), own->category());

    // Registered with the calendar manager, for this document only.
    const auto record = manager().documentCalendarsForDocument(document);
    ASSERT_TRUE(record && record->calendars());
    // The document's own calendar and the pulled one.
    EXPECT_EQ(record->calendars()->size(), 2u);
    EXPECT_EQ(document->calendarModel()->selectedDocumentPath(), document->documentLocation());

    document->close();
    EXPECT_FALSE(manager().documentCalendarsForDocument(document));
    EXPECT_EQ(document->resets, 3);
    // The tree is registered for the whole process under its key, and TearDown forgets only the
    // one at the categories path, so it is dropped here.
    DyXMLDocumentManager::sharedDocumentManager().forgetDocumentAt(DyDocumentLocation::withURL(platform::URLText::urlWithString(document->treeKey())));
}

TEST_F(DyRemoteDocumentTest, ASubscriptionPreviewLoadsLikeACalendarDocument)
{
    const QByteArray feed = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nEND:VCALENDAR\r\n";
    // Any path but the feed's gets a 404, so receiving the feed's bytes also proves that the right
    // address was asked for.
    LoopbackHTTPServer server([&](const LoopbackHTTPServer::Request& request) {
        LoopbackHTTPServer::Answer answer;
        if (request.path != "/feeds/team.ics")
            answer.status = 404;
        else
            answer.body = feed;
        return answer;
    });
    const QString identifier = CategoryExtensions::newUniqueID();
    // The loopback server speaks plain HTTP. The webcal scheme is put in so that the load has to
    // go through the translation a subscription address needs.
    const QUrl address = platform::URLText::urlWithString(
        QString::fromLatin1(server.url("/feeds/team.ics")).replace(QStringLiteral("http://"), QStringLiteral("webcal://")));
    ASSERT_TRUE(address.isValid());
    // The local copy is placed in the private folder under the new identifier, so a copy from an
    // earlier run is not picked up.
    const DyCalendarRef calendar = DyRemoteDocument::calendarFromDict(
        {{QStringLiteral("url"), address},
         {QStringLiteral("local"), platform::URLText::urlWithString(DyDocumentLocation::keyWithExtension(
                                       DyRemoteDocument::pathForKey(identifier), QStringLiteral("ics")))},
         {QStringLiteral("title"), QStringLiteral("SubscribeSession")}},
        identifier);
    auto preview = std::make_shared<RecordingRemoteDocument>();
    // The two-step form takes a ready calendar along with the identifier, where
    // documentWithIdentifier is given the identifier alone.
    preview->initWithIdentifier(identifier, calendar);
    // No list at all: the document fetches the address of its own calendar, and nothing is hung
    // below that calendar's node.
    preview->setCalendars(std::nullopt);

    EXPECT_EQ(preview->calendar(), calendar);
    EXPECT_EQ(calendar->category()->numberOfChildren(), 0);
    // The answer arrives through the event loop, so the loop has to run until the recorder has
    // seen it. Without that there is no data to compare, hence the assertion.
    ASSERT_TRUE(runUntil([&] { return !preview->finished.isEmpty(); }));
    EXPECT_EQ(preview->received, feed);
    EXPECT_GE(server.requestCount(), 1);
    preview->close();
    DyXMLDocumentManager::sharedDocumentManager().forgetDocumentAt(DyDocumentLocation::withURL(platform::URLText::urlWithString(preview->treeKey())));
}
