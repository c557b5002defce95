/*
 * Checks what can be read from a category node: its kind, location, colour, publishing address and
 * flags, and how a dynamic group takes in the nodes of another tree. The fixture tests look up
 * nodes by uid in a prepared tree or add their own, while the CategoryNodeTest cases build bare
 * elements and need no files. Several checks go through a DyCalendar laid over the node, which
 * reads the node's attributes. Shared settings and the download manager outlive a test, so the
 * test that sets them also takes them back.
 */
#include "TreeFixture.h"

#include "daybrook/model/CategoryEditingExtensions.h"
#include "daybrook/model/CategoryExtensions.h"
#include "daybrook/model/DyCalendar.h"
#include "daybrook/model/DyDownloadSupport.h"
#include "daybrook/model/StringDyStringCompareExtensions.h"
#include "platform/core/Log.h"
#include "platform/core/UserDefaults.h"

#include <QFileInfo>

namespace Cat = CategoryExtensions;

namespace {

// Expected answers for one fixture node. The flags do not exclude each other: T-8 is a group,
// dynamic and located at a file all at once.
struct KindCase {
    const char* uid;
    // The table fills these by position, so a change of order here must be made in its rows too;
    // swapped flags would still compile.
    bool group, link, xmlCalendar, iCalendar, smartGroup, dynamic, fileURL, httpURL, synchronized;
};

// Stands in for the download plug-in: it refuses to start a download and reports whatever member
// name the test puts in m_member, which is empty until then.
class StubDownload : public DyDownloadSupport {
public:
    bool startDownloadURL(const QUrl&, const QString&, DyDownloadDelegate*) override { return false; }
    QString netSpaceUsername() const override { return m_member; }
    QString m_member;
};

// Keeps what it is asked to open in two lists, so a test can see which of the two ways a node
// took.
class RecordingOpener : public DyCategoryOpening {
public:
    void openDocumentForCategory(const DyXMLNodeRef& node, bool) override { documents.push_back(node); }
    void openURL(const QUrl& url) override { urls.push_back(url); }
    DyXMLNodeList documents;
    std::vector<QUrl> urls;
};

} // namespace

using CategoryTreeTest = TreeFixture;

TEST_F(CategoryTreeTest, KindsOfTheFixtureNodes)
{
    const std::vector<KindCase> cases = {
        // uid     group  link   xml    ical   smart  dyn    file   http   sync
        {"T-1", false, false, true, false, false, false, false, false, false}, // default calendar, no href
        {"T-2", true, false, false, false, true, false, false, false, false},  // group holding a subscription
        {"T-3", false, false, false, true, false, false, true, false, false},  // subscription read from its local copy
        {"T-4", false, true, false, false, false, false, false, true, false},
        {"T-5", true, false, false, false, true, false, false, false, false},
        {"T-6", false, false, true, false, false, false, true, false, false},
        {"T-8", true, false, false, false, false, true, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uid);
        const auto n = node(QString::fromLatin1(c.uid));
        // A missing uid ends the whole test here, because the checks below dereference the node.
        ASSERT_TRUE(n);
        EXPECT_EQ(Cat::isGroup(*n), c.group);
        EXPECT_EQ(Cat::isLink(*n), c.link);
        EXPECT_EQ(Cat::isXMLCalendar(*n), c.xmlCalendar);
        EXPECT_EQ(Cat::isICalendar(*n), c.iCalendar);
        // A calendar is either of the two calendar kinds, so the table needs no column for it.
        EXPECT_EQ(Cat::isCalendar(*n), c.xmlCalendar || c.iCalendar);
        EXPECT_EQ(Cat::isSmartGroup(*n), c.smartGroup);
        EXPECT_EQ(Cat::isDynamicCategory(*n), c.dynamic);
        EXPECT_EQ(Cat::isFileURL(*n), c.fileURL);
        EXPECT_EQ(Cat::isHTTPURL(*n), c.httpURL);
        EXPECT_EQ(Cat::isSynchronized(*n), c.synchronized);
    }
}

TEST_F(CategoryTreeTest, LocationsLabelsDatesAndLoadStatuses)
{
    const auto home = node(QStringLiteral("T-1"));
    // A node without "href" has no location of its own, though the table above still counts T-1 as
    // an XML calendar.
    EXPECT_FALSE(Cat::categoryURL(*home).isValid());
    EXPECT_EQ(Cat::localizedName(*home), QStringLiteral("Home"));

    const auto holidays = node(QStringLiteral("T-3"));
    // The subscription is read from its downloaded copy, while originalURL still gives the remote
    // address it came from.
    EXPECT_EQ(Cat::categoryURL(*holidays), platform::URLText::fileURLWithPath(path(QStringLiteral("Downloads/holidays.ics"))));
    EXPECT_EQ(Cat::originalURL(*holidays).toString(), QStringLiteral("webcal://example.org/cal/holidays.ics"));
    const auto loaded = Cat::lastLoaded(*holidays);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->toUTC(), QDateTime(QDate(2006, 5, 2), QTime(10, 0), Qt::UTC));

    // A calendar over a node with a local copy reads that copy at every status.
    const auto calendar = DyCalendar::calendarWithCategory(holidays);
    // calendarStatus is asked after the loop and so answers for the last value, 3. Keep that one
    // last when adding others.
    for (unsigned status : {0u, 2u, 3u}) {
        calendar->setStatus(status);
        EXPECT_EQ(calendar->usedLocation().url(), Cat::categoryURL(*holidays));
    }
    EXPECT_EQ(calendar->calendarStatus(), QStringLiteral("loaded"));

    // A bare vCard name lives in the VCard folder of the documents, never elsewhere.
    for (const char* href : {"Anna.vcf", "../../Anna.vcf"}) {
        const auto card = newNode({{"href", href}});
        EXPECT_TRUE(Cat::isVCard(*card));
        EXPECT_EQ(Cat::categoryURL(*card).toLocalFile(), path(QStringLiteral("Docs/VCard/Anna.vcf"))) << href;
    }

    EXPECT_EQ(Cat::localizedName(*node(QStringLiteral("T-4"))), QStringLiteral("Project Site"));
    // A "%" must be followed by two hex digits, so the whole label fails to decode. The comparison
    // would also accept an empty string, since Qt treats null and empty as equal.
    EXPECT_EQ(Cat::categoryName(*newNode({{"name", "100%"}})), QString()); // malformed escapes

    platform::CalendarDate now = platform::CalendarDate::dateWithYear(2026, 1, 2, 3, 4, 5, QTimeZone::utc());
    Cat::setLastLoaded(*holidays, now);
    EXPECT_EQ(holidays->attributeValueForName(QStringLiteral("lastLoad")), QStringLiteral("2026-01-02 03:04:05 UTC"));
    // Text that is no date gives no value instead of some default date.
    EXPECT_FALSE(Cat::lastLoaded(*newNode({{"lastLoad", "yesterday"}})));
}

TEST_F(CategoryTreeTest, ColoursComeFromTheNodeOrItsSmartGroup)
{
    struct ColourCase {
        const char* uid;
        std::optional<platform::RGBColor> colour;
    };
    const std::vector<ColourCase> cases = {
        {"T-1", platform::RGBColor{0x33, 0x66, 0xcc, 255}},
        {"T-6", platform::RGBColor{255, 0, 0, 255}}, // none of its own: the smart group's
        {"T-7", platform::RGBColor{0, 255, 0, 255}},
        {"T-9", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.uid);
        EXPECT_EQ(DyCalendar::calendarWithCategory(node(QString::fromLatin1(c.uid)))->color(), c.colour);
    }
    // In a plain group, and with a colour text that is no colour: nothing.
    auto group = newNode({{"type", "group"}, {"color", "#ff0000"}});
    // A link is no calendar, so the group around it stays a plain one and its red is not handed
    // down.
    auto inside = newNode({{"href", "http://example.org/page"}, {"type", "link"}});
    group->appendChild(inside);
    EXPECT_FALSE(DyCalendar::calendarWithCategory(inside)->color());
    // "#ff00" has four digits where the form used above has six.
    EXPECT_FALSE(DyCalendar::calendarWithCategory(newNode({{"color", "#ff00"}}))->color());
}

TEST_F(CategoryTreeTest, PublishingAddresses)
{
    const auto shared = node(QStringLiteral("T-9"));
    const QUrl url = Cat::publishingURL(*shared);
    EXPECT_EQ(url.scheme(), QStringLiteral("http"));
    EXPECT_EQ(url.host(), QStringLiteral("dav.example.org"));
    // QUrl::path decodes escapes, so the published name shows up here with a plain space.
    EXPECT_EQ(url.path(), QStringLiteral("/dav/cal/My Work.ics"));

    // A published name never adds folders on the server.
    Cat::setPublicName(*shared, QStringLiteral("..%2Fx"));
    EXPECT_EQ(Cat::publishingURL(*shared).path(), QStringLiteral("/dav/cal/.._x.ics"));
    shared->removeAttributeValueWithName(QStringLiteral("publicName"));
    EXPECT_FALSE(Cat::publishingURL(*shared).isValid());

    // NetSpace: the member's calendar on the host the setting names.
    auto netSpace = newNode({{"publicType", "NetSpace"}, {"publicName", "Home"}});
    // The address needs the plug-in's member name and the host setting. The checks supply them one
    // after the other, so each missing piece is seen to give no URL.
    EXPECT_FALSE(Cat::publishingURL(*netSpace).isValid()); // no download plug-in
    auto download = std::make_shared<StubDownload>();
    download->m_member = QStringLiteral("anna");
    // The manager is shared by the whole process. The checks after this are EXPECTs, which do not
    // leave the test when they fail, so the clean-up at the end is still reached.
    DyDownloadSupport::setSharedDownloadManager(download);
    {
        // No host is built in: without the setting nothing is published,
        // and that is said once.
        platform::LogCapture log;
        EXPECT_TRUE(Cat::netSpaceCalendarHost().isEmpty());
        EXPECT_FALSE(Cat::publishingURL(*netSpace).isValid());
        EXPECT_FALSE(Cat::publishingURL(*netSpace).isValid());
        // Three calls ran without the setting, yet only one line may name it.
        EXPECT_EQ(log.lines().filter(QStringLiteral("NetSpaceCalendarHost")).size(), 1) << log.lines().join('\n').toStdString();
    }
    auto& defaults = platform::UserDefaults::standard();
    defaults.setVolatileObject(QStringLiteral("calendars.example.net"), QStringLiteral("NetSpaceCalendarHost"));
    // Host from the setting, then the member "anna", then the public name with ".ics" added.
    EXPECT_EQ(Cat::publishingURL(*netSpace).toString(), QStringLiteral("webcal://calendars.example.net/anna/Home.ics"));

    // A type the program does not know (a service of an older file) is kept and
    // publishes nothing.
    auto unknown = newNode({{"publicType", "Gopher"}, {"publicName", "Home"}});
    EXPECT_FALSE(Cat::publishingURL(*unknown).isValid());
    EXPECT_EQ(Cat::publicType(*unknown), QStringLiteral("Gopher"));
    defaults.removeVolatileObjectForKey(QStringLiteral("NetSpaceCalendarHost"));
    DyDownloadSupport::setSharedDownloadManager(nullptr);
}

TEST_F(CategoryTreeTest, DynamicGroupShowsTheOtherTreeButItsDataNeverDecidesWhereWeWrite)
{
    const auto team = node(QStringLiteral("T-8"));
    EXPECT_TRUE(Cat::needsReload(*team));
    // This call reads the other tree and hangs its nodes below the group. It has to come before
    // the lookup of F-1, which is not in the tree until then.
    const auto& children = Cat::dynamicNodes(*team);
    ASSERT_EQ(children.size(), 2u);
    EXPECT_TRUE(Cat::isLoaded(*team));
    const auto plan = node(QStringLiteral("F-1"));
    ASSERT_TRUE(plan);
    // The mark set on insertion; it tells these nodes from the group's own children.
    EXPECT_EQ(plan->attributeValueForName(QStringLiteral("dynamic")), QStringLiteral("inserted"));
    EXPECT_EQ(Cat::localizedName(*plan), QStringLiteral("Team Plan"));
    EXPECT_TRUE(Cat::isForeignNode(*plan));

    // Its mirror file and its location stay data.
    EXPECT_TRUE(Cat::syncPath(*plan).isNull());
    const QString href = plan->attributeValueForName(QStringLiteral("href"));
    // For a foreign node the stored location is handed back as it is, and no package is created
    // there.
    EXPECT_EQ(CategoryEditingExtensions::verifyPathAndSave(*plan, true), href);
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/nonexistent/elsewhere/Plan.calendar")));
    // The target is free and lies in our own documents folder; it is refused because of the node,
    // not the place.
    EXPECT_FALSE(CategoryEditingExtensions::canRenamedToURI(*plan, fileURLText(QStringLiteral("Docs/Moved.calendar"))));

    // Its link opens through the URL opener only.
    RecordingOpener opener;
    Cat::openURL(node(QStringLiteral("F-2")), opener);
    // One of our own calendars for contrast: it goes to the opener as a document, so each list
    // ends up with one entry.
    Cat::openURL(node(QStringLiteral("T-6")), opener);
    ASSERT_EQ(opener.urls.size(), 1u);
    EXPECT_EQ(opener.urls[0].toString(), QStringLiteral("http://wiki.example.org/"));
    ASSERT_EQ(opener.documents.size(), 1u);

    // Written with our tree and read back, they are still foreign.
    ASSERT_TRUE(DyCalendar::calendarWithCategory(team)->saveChanges(QVariant()));
    // Read again from disk, so the checks below see what was really written and not the nodes
    // still in memory.
    const auto reread = DyXMLDocumentManager::sharedDocumentManager().reloadDocumentAt(DyDocumentLocation::withURL(treeURL()));
    ASSERT_TRUE(reread);
    const auto rereadPlan = reread->elementWithName(QStringLiteral("categories"))
                                ->childMatchingAttribute(QStringLiteral("F-1"), QStringLiteral("uid"), true);
    ASSERT_TRUE(rereadPlan);
    EXPECT_TRUE(Cat::isForeignNode(*rereadPlan));
    EXPECT_TRUE(Cat::syncPath(*rereadPlan).isNull());

    // Already loaded: nothing is read again.
    EXPECT_EQ(Cat::dynamicNodes(*team).size(), 2u);

    // Own children stay when the inserted ones go.
    team->appendChild(newNode({{"uid", "T-own"}, {"name", "Own"}}));
    Cat::removeDynamicNodes(*team);
    ASSERT_EQ(team->childNodes().size(), 1u);
    EXPECT_EQ(team->firstChild()->attributeValueForName(QStringLiteral("uid")), QStringLiteral("T-own"));
    // With the inserted nodes gone the group counts as not loaded, and the next request reads the
    // file again.
    EXPECT_TRUE(Cat::needsReload(*team));

    // The mirror of one of our own calendars is honoured, "~" expanded.
    auto own = newNode({{"sync", "yes"}, {"syncURL", "~/Mirror%20File.ics"}});
    // Both steps matter: "~" becomes the home folder and "%20" a space, giving a path the file
    // system can use.
    EXPECT_EQ(Cat::syncPath(*own), QDir::homePath() + QStringLiteral("/Mirror File.ics"));
}

TEST_F(CategoryTreeTest, DynamicGroupWithoutItsFileFails)
{
    // A failed load is remembered. The group gives no children and does not ask for a reload, so
    // the missing file is not tried over and over; tryAgain clears that state.
    auto group = newNode({{"type", "group"}, {"href", "file:///nonexistent/team/categories.xml"}});
    EXPECT_TRUE(Cat::dynamicNodes(*group).empty());
    EXPECT_TRUE(Cat::loadFailed(*group));
    EXPECT_FALSE(Cat::needsReload(*group));
    Cat::tryAgain(*group);
    EXPECT_TRUE(Cat::needsReload(*group));
}

TEST(CategoryNodeTest, EdgeCasesOfSingleNodes)
{
    auto bare = DyXMLElement::elementWithTagName(Cat::kCategoryTag);
    // An element without attributes counts as an XML calendar, so a missing type is not an error.
    EXPECT_TRUE(Cat::isXMLCalendar(*bare));
    EXPECT_TRUE(Cat::isCalendar(*bare));
    EXPECT_FALSE(Cat::isGroup(*bare) || Cat::isLink(*bare));
    // The first request makes an id and stores it in the node; later ones must return the same, or
    // references by uid would break.
    const QString uid = Cat::uniqueID(*bare);
    EXPECT_FALSE(uid.isEmpty());
    EXPECT_EQ(Cat::uniqueID(*bare), uid);
    EXPECT_EQ(bare->attributeValueForName(QStringLiteral("uid")), uid);

    // "local" present but empty wins over "href".
    auto local = DyXMLElement::elementWithTagName(Cat::kCategoryTag);
    local->setStringValueForAttributeWithName(QStringLiteral("http://example.org/a.ics"), QStringLiteral("href"));
    // The choice between the two depends on whether "local" is there, not on what it holds.
    local->setStringValueForAttributeWithName(QString(), QStringLiteral("local"));
    EXPECT_TRUE(Cat::categoryURLString(*local).isEmpty());

    // A group located at a package is a calendar too, and smart with a calendar below.
    auto group = DyXMLElement::elementWithTagName(Cat::kCategoryTag);
    group->setStringValueForAttributeWithName(QStringLiteral("group"), QStringLiteral("type"));
    group->setStringValueForAttributeWithName(QStringLiteral("file:///x/A.calendar"), QStringLiteral("href"));
    EXPECT_TRUE(Cat::isGroup(*group) && Cat::isXMLCalendar(*group));
    EXPECT_FALSE(Cat::isSmartGroup(*group));
    // Neither child has a type, so both are calendars by default. They differ in "display" alone.
    auto hidden = DyXMLElement::elementWithTagName(Cat::kCategoryTag);
    hidden->setStringValueForAttributeWithName(QStringLiteral("false"), QStringLiteral("display"));
    auto shown = DyXMLElement::elementWithTagName(Cat::kCategoryTag);
    shown->setStringValueForAttributeWithName(QStringLiteral("true"), QStringLiteral("display"));
    hidden->appendChild(shown);
    group->appendChild(hidden);
    EXPECT_TRUE(Cat::isSmartGroup(*group));
    // The search has to go on below a node that is itself not displayed, or "shown" would be
    // missed.
    EXPECT_TRUE(Cat::hasItemsToDisplay(*group)); // found below a hidden calendar

    // Flags: "useLocking" absent is true, "shared" absent is false, TRUE counts for neither.
    auto calendar = DyCalendar::calendarWithCategory(bare);
    EXPECT_TRUE(calendar->useLocking());
    EXPECT_FALSE(calendar->isSharedEditingEnabled());
    // The comparison is exact, so "TRUE" is not true. For locking this turns the answer round: the
    // default of true holds only while the attribute is absent, and now it is present.
    Cat::setUseLocking(*bare, QStringLiteral("TRUE"));
    Cat::setShared(*bare, QStringLiteral("TRUE"));
    // The calendar was made before the flags changed and still gives the new answers, so it reads
    // them from the node when asked.
    EXPECT_FALSE(calendar->useLocking());
    EXPECT_FALSE(calendar->isSharedEditingEnabled());

    for (const char* text : {"true", "yes", "1"})
        EXPECT_TRUE(StringDyStringCompareExtensions::isTrue(QString::fromLatin1(text)));
    for (const QString& text : {QStringLiteral("false"), QString(), QStringLiteral("")})
        EXPECT_FALSE(StringDyStringCompareExtensions::isTrue(text));
}

TEST(CategoryNodeTest, SimilarNodesAndLabels)
{
    // The pairs are written name first, but the setter takes the value first.
    auto make = [](std::initializer_list<std::pair<const char*, const char*>> attributes) {
        auto element = DyXMLElement::elementWithTagName(Cat::kCategoryTag);
        for (const auto& [name, value] : attributes)
            element->setStringValueForAttributeWithName(QString::fromUtf8(value), QString::fromUtf8(name));
        return element;
    };
    struct SimilarCase {
        const char* what;
        std::shared_ptr<DyXMLElement> mine, other;
        bool similar;
    };
    // One match is enough: a shared uid outweighs different names, and a shared name outweighs
    // different uids and addresses. For addresses, "webcal" and "ical" count as "http", and
    // "urlsubscribe.url" is compared like "href"; the host must still agree.
    const std::vector<SimilarCase> cases = {
        {"same uid", make({{"uid", "1"}, {"name", "A"}}), make({{"uid", "1"}, {"name", "B"}}), true},
        {"same name", make({{"uid", "1"}, {"name", "A"}, {"href", "http://a/x.ics"}}),
         make({{"uid", "2"}, {"name", "A"}, {"href", "http://b/y.ics"}}), true},
        {"webcal is http", make({{"href", "webcal://h/c.ics"}}), make({{"href", "http://h/c.ics"}}), true},
        {"subscription address", make({{"href", "http://h/c.ics"}}), make({{"urlsubscribe.url", "ical://h/c.ics"}}), true},
        {"other host", make({{"href", "http://h/c.ics"}}), make({{"href", "http://g/c.ics"}}), false},
        {"nothing alike", make({{"uid", "1"}}), make({{"uid", "2"}}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CategoryEditingExtensions::categorySimilar(*c.mine, c.other) != nullptr, c.similar);
    }

    auto node = make({{"name", "Work"}});
    // A null label is ignored, so the node keeps "Work" and cannot lose its name this way.
    CategoryEditingExtensions::setCategoryLabel(*node, QString());
    CategoryEditingExtensions::setCategoryLabel(*node, QStringLiteral("Work"));
    EXPECT_EQ(node->attributeValueForName(QStringLiteral("name")), QStringLiteral("Work"));
    // The setter takes the label in escaped form; categoryName decodes it when it is read.
    CategoryEditingExtensions::setCategoryLabel(*node, QStringLiteral("Work%20Plan"));
    EXPECT_EQ(Cat::categoryName(*node), QStringLiteral("Work Plan"));
}
