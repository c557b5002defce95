#include "RegistryDoubles.h"
#include "TreeFixture.h"

#include "DyXMLControl/DyXMLEditingContext.h"
#include "daybrook/model/CategoryEditingExtensions.h"
#include "daybrook/model/DyCalendarManager.h"
#include "daybrook/model/DyTemplateDocument.h"

#include <QDir>

namespace {

// A null href or name leaves the attribute off the node, while an empty but non-null string is
// still written as an attribute. Keep the isNull tests: isEmpty would merge the two cases.
std::shared_ptr<DyXMLElement> categoryNode(const QString& uid, const QString& href, const QString& name = QString())
{
    auto element = DyXMLElement::elementWithTagName(CategoryExtensions::kCategoryTag);
    element->setStringValueForAttributeWithName(uid, QStringLiteral("uid"));
    if (!href.isNull())
        element->setStringValueForAttributeWithName(href, QStringLiteral("href"));
    if (!name.isNull())
        element->setStringValueForAttributeWithName(name, QStringLiteral("name"));
    return element;
}

// Each call starts from a new node, so two calls with the same uid and href give one calendar
// identity in two objects. Several tests depend on this to see which of the two objects the
// registry kept.
DyCalendarRef calendar(const QString& uid, const QString& href, const QString& name = QString())
{
    return DyCalendar::calendarWithCategory(categoryNode(uid, href, name));
}

// Takes any form a document may be known by: a plain name such as Tree, a slash path or a full
// URL.
DyDocumentLocation at(const char* name) { return DyDocumentLocation::withName(QString::fromUtf8(name)); }

} // namespace

// The manager outlives each test, so it is emptied both before and after. Without this, documents,
// use counts and cached paths left by one test would upset the exact sizes expected in the next.
class DyCalendarManagerTest : public ::testing::Test {
protected:
    void SetUp() override { manager().reset(); }
    void TearDown() override { manager().reset(); }
    static DyCalendarManager& manager() { return DyCalendarManager::sharedCalendarManager(); }
};

TEST(DyCalendarRecordsTest, DocumentsOfACalendar)
{
    auto one = std::make_shared<TestDocument>(QStringLiteral("one"));
    auto two = std::make_shared<TestDocument>(QStringLiteral("two"));
    auto record = DyCalendarDocuments::calendarWithDocument(calendar(QStringLiteral("A"), QStringLiteral("file:///c/A.calendar")), one);
    EXPECT_TRUE(record->isInUse());
    // A document counts once however often it is added, so the single removal further down is
    // enough to bring the count to 0.
    record->addDocument(one);
    EXPECT_EQ(record->useCount(), 1u);
    record->removeDocument(two);
    EXPECT_EQ(record->useCount(), 1u);
    record->removeDocument(one);
    EXPECT_EQ(record->useCount(), 0u);
    EXPECT_FALSE(record->isInUse());
}

TEST(DyCalendarRecordsTest, CalendarsOfADocument)
{
    auto document = std::make_shared<TestDocument>(QStringLiteral("doc"));
    const auto a = calendar(QStringLiteral("A"), QStringLiteral("file:///c/A.calendar"));
    const auto b = calendar(QStringLiteral("B"), QStringLiteral("webcal://example.org/feeds/b.ics"));
    auto record = DyDocumentCalendars::documentWithCalendar(document, a);
    record->addCalendar(b);
    // A new object with the uid of the first calendar. The match is by identifier, so it takes
    // over slot 0, the size stays 2 and b keeps index 1.
    const auto newerA = calendar(QStringLiteral("A"), QStringLiteral("file:///c/A.calendar"));
    record->addCalendar(newerA);
    ASSERT_EQ(record->calendars()->size(), 2u);
    EXPECT_EQ(record->calendars()->at(0), newerA); // replaced in place
    EXPECT_EQ(record->indexOfCalendar(b), 1u);

    // Calendars without nodes have no identifier: each is appended.
    const auto bare = DyCalendar::calendarWithURL(DyDocumentLocation::withURL(QUrl(QStringLiteral("file:///c/X.ics"))));
    EXPECT_EQ(record->indexOfCalendar(bare), DyDocumentCalendars::NotFound);
    record->addCalendar(bare);
    // Even the very same object is appended twice when it has no identifier: 2 + 1 + 1 = 4.
    record->addCalendar(bare);
    EXPECT_EQ(record->calendars()->size(), 4u);

    // A loaded remote calendar reads its local copy, and is still found by its address's path.
    b->setAlternateLocation(DyDocumentLocation::withURL(QUrl(QStringLiteral("file:///tmp/b.ics"))));
    b->setStatus(DyCalendar::Loaded);
    // b was created with a webcal address and is asked for with http, so the full strings differ
    // and the shared path /feeds/b.ics has to make the match.
    EXPECT_EQ(record->calendarForURL(DyDocumentLocation::withString(QStringLiteral("http://example.org/feeds/b.ics"))), b);
    EXPECT_EQ(record->calendarForURL(DyDocumentLocation::withString(QStringLiteral("file:///tmp/b.ics"))), b);
    // A file inside the calendar's folder leads to the calendar itself, and the answer is the
    // object that replaced a.
    EXPECT_EQ(record->calendarForURL(DyDocumentLocation::withCalendarPath(QStringLiteral("/c/A.calendar/events.xml"))), newerA);
    EXPECT_FALSE(record->calendarForURL(DyDocumentLocation()));
    EXPECT_EQ(record->calendarForID(QStringLiteral("B")), b);
    record->removeCalendar(b);
    EXPECT_FALSE(record->calendarForID(QStringLiteral("B")));
}

TEST_F(DyCalendarManagerTest, OneCalendarSharedByTwoDocumentsIsDroppedWhenNeitherUsesIt)
{
    auto first = std::make_shared<TestDocument>(QStringLiteral("file:///c/A.calendar"));
    auto second = std::make_shared<TestDocument>(QStringLiteral("file:///c/Group.calendar"));
    const auto a1 = calendar(QStringLiteral("A"), QStringLiteral("file:///c/A.calendar"), QStringLiteral("Home"));
    const auto a2 = calendar(QStringLiteral("A"), QStringLiteral("file:///c/A.calendar"), QStringLiteral("Home"));
    manager().registerCalendar(a1, first);
    manager().registerCalendar(a1, first); // again: nothing changes
    // a2 equals a1 in uid and href, so no second record is made: the existing one gains a user,
    // and the second document lists a1. Callers can't assume that the object they registered is
    // the one kept.
    manager().registerCalendar(a2, second);
    ASSERT_EQ(manager().calendars().size(), 1u);
    EXPECT_EQ(manager().calendars()[0]->useCount(), 2u);
    ASSERT_EQ(manager().documents().size(), 2u);
    EXPECT_EQ(manager().documentCalendarsForDocument(second)->calendars()->front(), a1); // the first object
    EXPECT_EQ(manager().cachedCalendarForCalendar(a2), a1);
    // The uid alone is not enough for a cached match; the same uid at another href finds nothing.
    EXPECT_FALSE(manager().cachedCalendarForCalendar(calendar(QStringLiteral("A"), QStringLiteral("file:///c/Moved.calendar"))));
    EXPECT_TRUE(manager().isCalendarChildOfDocument(a2, second));

    // Releasing a document takes one use off its calendar, here from 2 to 1. The second release
    // brings it to 0, and the calendar leaves the registry along with the last document.
    manager().releaseCalendarsForDocument(first);
    ASSERT_EQ(manager().calendars().size(), 1u);
    EXPECT_EQ(manager().calendars()[0]->useCount(), 1u);
    manager().releaseCalendarsForDocument(second);
    EXPECT_TRUE(manager().calendars().empty());
    EXPECT_TRUE(manager().documents().empty());
    manager().releaseCalendarsForDocument(second); // not registered: nothing happens
}

TEST_F(DyCalendarManagerTest, CleanupKeepsTheTemplateCalendarAndClosesTheOthers)
{
    QTemporaryDir dir;
    // The temporary folder may be reached through a symbolic link. Resolving it first gives one
    // spelling of the path for all the locations built below.
    const QString folder = QFileInfo(dir.path()).canonicalFilePath();
    platform::UserDefaults::standard().setVolatileObject(folder, QStringLiteral("DocumentPath"));
    const QString otherPath = folder + QStringLiteral("/O.calendar");
    ASSERT_TRUE(CategoryEditingExtensions::copyTemplateToPath(QStringLiteral("calendar"), otherPath));
    ASSERT_TRUE(CategoryEditingExtensions::copyTemplateToPath(QStringLiteral("calendar"), DyTemplateDocument::path()));
    const QStringList entities = {QStringLiteral("events"), QStringLiteral("todos"), QStringLiteral("notes")};
    auto& context = DyXMLEditingContext::defaultEditingContext();
    const QUrl otherURL = platform::URLText::fileURLWithPath(otherPath);
    // Both sets of XML documents are opened before anything is registered. Otherwise the closing
    // check at the end could not tell closed documents from ones never opened.
    ASSERT_TRUE(context.documentsFromPath(DyDocumentLocation::withURL(otherURL), entities));
    ASSERT_TRUE(context.documentsFromPath(DyDocumentLocation::withURL(DyTemplateDocument::url()), entities));

    auto document = std::make_shared<TestDocument>(QStringLiteral("doc"));
    const auto templ = calendar(QStringLiteral("TPL"), DyTemplateDocument::url().toString());
    const auto other = calendar(QStringLiteral("O"), otherURL.toString());
    manager().registerCalendar(templ, document);
    manager().registerCalendar(other, document);
    // Both calendars lose their only user here. The ordinary one is dropped and its XML documents
    // are closed, while the template calendar stays registered with its documents open, although
    // no document uses it.
    manager().releaseCalendarsForDocument(document);
    ASSERT_EQ(manager().calendars().size(), 1u);
    EXPECT_EQ(manager().calendars()[0]->calendar(), templ);
    EXPECT_FALSE(context.hasDocumentsForPath(DyDocumentLocation::withDocumentPath(otherURL.toString())));
    EXPECT_TRUE(context.hasDocumentsForPath(DyDocumentLocation::withDocumentPath(DyTemplateDocument::url().toString())));
    // The template's documents are still open in the shared editing context, as just checked, so
    // they are closed by hand before the temporary folder is deleted.
    context.closeDocumentsForPath(DyDocumentLocation::withDocumentPath(DyTemplateDocument::url().toString()), entities);
}

TEST_F(DyCalendarManagerTest, PathCacheKeepsTwoServersWithTheSamePathApart)
{
    auto viewer = std::make_shared<TestDocument>(QStringLiteral("viewer"));
    const auto east = calendar(QStringLiteral("E"), QStringLiteral("http://east.example.org/cal/team.ics"));
    const auto west = calendar(QStringLiteral("W"), QStringLiteral("http://west.example.org/cal/team.ics"));
    // West goes in first on purpose. A match on /cal/team.ics alone would return west for both
    // hosts, so the query for east is the one that proves the host counts.
    manager().registerCalendar(west, viewer);
    manager().registerCalendar(east, viewer);
    // Same path, other host: another calendar, in the lookup and in the cache.
    const auto first = manager().calendarForDocumentPath(at("http://west.example.org/cal/team.ics"));
    EXPECT_EQ(first, west);
    EXPECT_EQ(manager().pathCache().size(), 1u);
    // The cache key is the whole address. With the path as key, this lookup would hit the entry
    // for west and the size would stay 1.
    const auto eastAnswer = manager().calendarForDocumentPath(at("http://east.example.org/cal/team.ics"));
    EXPECT_EQ(manager().pathCache().size(), 2u);
    EXPECT_EQ(manager().pathCache().value(QStringLiteral("http://west.example.org/cal/team.ics")), west);
    EXPECT_EQ(eastAnswer, east);
    EXPECT_EQ(manager().calendarForDocumentPath(at("http://west.example.org/cal/team.ics")), west);
}

TEST_F(DyCalendarManagerTest, LookupsByPathNameAndDocument)
{
    auto own = std::make_shared<TestDocument>(QStringLiteral("file:///c/Own.calendar"));
    auto empty = std::make_shared<TestDocument>(QStringLiteral("file:///c/Empty.calendar"));
    const auto ownCalendar = calendar(QStringLiteral("OWN"), QStringLiteral("file:///c/Own.calendar"), QStringLiteral("Own"));
    const auto named = calendar(QStringLiteral("Work"), QStringLiteral("file:///c/Named.calendar"), QStringLiteral("Other"));
    const auto work = calendar(QStringLiteral("W2"), QStringLiteral("file:///c/Work.calendar"), QStringLiteral("Work"));
    manager().registerCalendar(ownCalendar, own);
    // Work is the name of this calendar and the uid of the next one. This one is registered first,
    // so order alone would pick it, and the lookup below shows that the identifier really takes
    // precedence.
    manager().registerCalendar(work, own);
    manager().registerCalendar(named, own);

    // The identifier wins over the name, the name over the label.
    EXPECT_EQ(manager().calendarWithName(QStringLiteral("Work")), named);
    EXPECT_EQ(manager().calendarWithName(QStringLiteral("Own")), ownCalendar);
    EXPECT_EQ(manager().pathForCalendarWithName(QStringLiteral("OWN")).key(), QStringLiteral("file:///c/Own.calendar"));

    // By document path: the document named so answers its first calendar.
    EXPECT_EQ(manager().calendarForDocument(own), ownCalendar);
    // Asking by document object leaves the path cache untouched; the lookup by path that follows
    // adds the first entry. It also starts from a file inside the calendar's folder, and no
    // document has that name.
    EXPECT_TRUE(manager().pathCache().isEmpty());
    EXPECT_EQ(manager().calendarForDocumentPath(at("/c/Work.calendar/todos.xml")), work);
    EXPECT_EQ(manager().pathCache().size(), 1u);

    // Own lists three calendars, and the one living at the document's own path is left out, giving
    // 2. A null result means that no such document is registered.
    const auto others = manager().calendarsExcludingDocumentPath(at("file:///c/Own.calendar"));
    ASSERT_TRUE(others);
    EXPECT_EQ(others->size(), 2u);
    EXPECT_FALSE(manager().calendarsExcludingDocumentPath(at("file:///c/None.calendar")));

    const DyDocumentLocation ownPath = at("file:///c/Own.calendar");
    // Child means listed by the document at that path, not nested in its folder: Work.calendar
    // lies beside Own.calendar and still counts.
    EXPECT_TRUE(manager().isURLChildOfDocumentPath(DyDocumentLocation::withString(QStringLiteral("file:///c/Work.calendar")), ownPath));
    EXPECT_FALSE(manager().isURLChildOfDocumentPath(DyDocumentLocation::withString(QStringLiteral("file:///c/Nowhere.calendar")), ownPath));
    EXPECT_FALSE(manager().isURLChildOfDocumentPath(DyDocumentLocation(), ownPath));
    EXPECT_TRUE(manager().isURLChildOfDocument(DyDocumentLocation::withCalendarPath(QStringLiteral("/c/Work.calendar/")), own));

    manager().detachCalendar(work, own);
    EXPECT_FALSE(manager().isCalendarChildOfDocument(work, own));
    manager().registerCalendar(calendar(QStringLiteral("E1"), QStringLiteral("file:///c/E.calendar")), empty);
    // Detaching works with a different object of the same identity. The document stays registered
    // with an empty list, so the next line gets a list of size 0 and not null.
    manager().detachCalendar(calendar(QStringLiteral("E1"), QStringLiteral("file:///c/E.calendar")), empty);
    EXPECT_FALSE(manager().calendarsForDocumentPath(at("file:///c/Empty.calendar"))->size());

    // The first argument is the new place, the second the path where the calendar is found now.
    // The registered object itself is changed, so ownCalendar shows the new URL.
    manager().setName(DyDocumentLocation::withCalendarPath(QStringLiteral("/c/Renamed.calendar")), ownPath);
    EXPECT_EQ(ownCalendar->location().url(), QUrl(QStringLiteral("file:///c/Renamed.calendar")));
}

// A document never saved has a plain name; its name finds its calendars and
// nothing in a file of the current folder of that name.
TEST_F(DyCalendarManagerTest, PlainDocumentNamesFindTheirCalendars)
{
    auto tree = std::make_shared<TestDocument>(QStringLiteral("Tree"));
    auto other = std::make_shared<TestDocument>(QStringLiteral("Other"));
    const auto home = calendar(QStringLiteral("H"), QStringLiteral("file:///c/Home.calendar"));
    const auto work = calendar(QStringLiteral("W"), QStringLiteral("file:///c/Work.calendar"));
    manager().registerCalendar(home, tree);
    manager().registerCalendar(work, tree);
    // Work belongs to both documents but is second in Tree and first in Other, so the same kind of
    // lookup gives home for one and work for the other.
    manager().registerCalendar(work, other);

    EXPECT_EQ(manager().calendarForDocument(tree), home);
    EXPECT_EQ(manager().calendarForDocumentPath(at("Tree")), home);
    EXPECT_EQ(manager().calendarForDocumentPath(at("Other")), work);
    EXPECT_FALSE(manager().calendarForDocumentPath(at("Nothing")));
    // If plain names were turned into absolute paths against the current folder, this lookup would
    // wrongly find the document Tree.
    EXPECT_FALSE(manager().calendarForDocumentPath(DyDocumentLocation::withPath(QDir::currentPath() + QStringLiteral("/Tree"))));
    ASSERT_TRUE(manager().calendarsForDocumentPath(at("Tree")));
    EXPECT_EQ(manager().calendarsForDocumentPath(at("Tree"))->size(), 2u);
    // An unknown name and an empty location both give null, not an empty list, so callers must
    // test the result before using it.
    EXPECT_FALSE(manager().calendarsForDocumentPath(at("Nothing")));
    EXPECT_FALSE(manager().calendarsForDocumentPath({}));
    const auto others = manager().calendarsExcludingDocumentPath(at("Tree"));
    ASSERT_TRUE(others);
    EXPECT_EQ(others->size(), 2u) << "no calendar lives at a plain name";
    // A plain name is no calendar's place, so nothing is its child.
    EXPECT_FALSE(manager().isCalendarChildOfDocumentPath(home, at("Tree")));
    // No document is registered under this URL. The calendar's own location is enough to make it a
    // child of that path.
    EXPECT_TRUE(manager().isCalendarChildOfDocumentPath(home, at("file:///c/Home.calendar")));
}
