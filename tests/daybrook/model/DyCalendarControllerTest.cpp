/*
 * Checks the calendar tree stored in categories.xml: how it is created, read, searched and saved,
 * how the calendars of a finished sync session are merged into it, and how a calendar's registered
 * documents are replaced. The tests use real files in a temporary folder; the fixture points the
 * path defaults there, writeTree() puts the XML in place, and the controller reads it on first
 * use. Controller, document manager, defaults and notification center are shared by the whole
 * process, so forgetTree() has to run between trees, or the one already in memory is used.
 */
#include "DyDOMModel/DyXMLDocument.h"
#include "DyDOMModel/DyXMLElement.h"
#include "DyXMLControl/DyCalendarDocumentTypes.h"
#include "DyXMLControl/DyXMLDocumentConverter.h"
#include "DyXMLControl/DyXMLDocumentManager.h"
#include "support/QtPrinters.h"
#include "daybrook/model/CategoryExtensions.h"
#include "daybrook/model/DyCalendarController.h"
#include "daybrook/model/DyDocumentControllerSupport.h"
#include "platform/core/Assertion.h"
#include "platform/core/Exception.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/URLText.h"
#include "platform/core/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A file that cannot be opened reads as empty text. A check that something is absent therefore
// also passes for a missing file, so pair it with one that expects the file.
QByteArray fileText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A document named by its path that shows a list of calendars (a sync
// session's document, or a calendar document).
class SessionDocument : public DyCalendarDocument {
public:
    // The name is what the controller looks documents up by; the tests pass plain paths, file URLs
    // and an empty text. The calendars matter only for the end of a sync session.
    explicit SessionDocument(QString name, DyCalendarList calendars = {})
        : m_name(std::move(name)), m_calendars(std::move(calendars))
    {
    }
    QString documentRepositoryName() const override { return m_name; }
    // There is no single calendar here, and setting one is ignored, so code under test can work
    // only from the name and the list.
    DyCalendarRef calendar() const override { return nullptr; }
    void setCalendar(const DyCalendarRef&) override {}
    DyCalendarList calendars() const override { return m_calendars; }

private:
    QString m_name;
    DyCalendarList m_calendars;
};

// The application's document controller: records what it was asked.
class RecordingDocumentController : public DyDocumentControllerSupport {
public:
    DyCalendarDocumentRef openDocumentWithContentsOfURL(const QUrl& url, bool display) override
    {
        // The flag is written as a number, so a call that asks for display ends in " 1".
        calls.append(QStringLiteral("open %1 %2").arg(url.toString()).arg(display));
        // A non-null result stands for success, which lets the caller report that the document was
        // opened.
        return std::make_shared<SessionDocument>(url.toString());
    }
    DyCalendarDocumentRef makeDocumentWithContentsOfURL(const QUrl& url, const QString& type) override
    {
        // The type comes last, after a space, so a test can check it with endsWith() whatever the
        // URL is.
        calls.append(QStringLiteral("make %1 %2").arg(url.toString(), type));
        return std::make_shared<SessionDocument>(url.toString());
    }
    void updateModelsForDate(const std::optional<platform::CalendarDate>&) override {}
    QStringList calls;
};

// Records the notifications of the tree.
struct NotificationLog {
    // The callback keeps a pointer to this object, so a log must stay where it was constructed:
    // use it as a local variable and do not copy or move it.
    NotificationLog()
    {
        for (const char* name : {"CategoriesChanged", "CategoryToggled"})
            platform::NotificationCenter::defaultCenter().addObserver(
                token, QString::fromLatin1(name), QVariant(),
                [this](const platform::Notification& notification) { posted.push_back(notification); });
    }
    // Names in the order of posting, so that a test can check the sequence as well as the set.
    QStringList names() const
    {
        QStringList list;
        for (const auto& notification : posted)
            list.append(notification.name);
        return list;
    }
    // Identifies this log as the observer in both registrations.
    std::shared_ptr<int> token = std::make_shared<int>(0);
    std::vector<platform::Notification> posted;
};

class DyCalendarControllerTest : public ::testing::Test {
protected:
    // The folders and path defaults have to be in place before anything asks for the tree, since
    // its file is looked for under LibraryPath. Documents and calendars share the Docs folder. No
    // tree file is written here: a test that does not call writeTree() starts as a first launch
    // would.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QDir().mkpath(path(QStringLiteral("Library")));
        QDir().mkpath(path(QStringLiteral("Docs")));
        auto& defaults = platform::UserDefaults::standard();
        defaults.setVolatileObject(path(QStringLiteral("Library")), QStringLiteral("LibraryPath"));
        defaults.setVolatileObject(path(QStringLiteral("Docs")), QStringLiteral("DocumentPath"));
        defaults.setVolatileObject(path(QStringLiteral("Docs")), QStringLiteral("CalendarPath"));
        // Drops a tree that code run earlier in the same process may have left loaded.
        forgetTree();
    }
    // Runs before the temporary folder goes away with the fixture, so the shared objects do not
    // carry a tree or a recording controller over to the next test.
    void TearDown() override
    {
        forgetTree();
        DyDocumentControllerSupport::setSharedDocumentController(nullptr);
        // A handler set by a test captures that test's local list by reference, and must not
        // outlive it.
        platform::setAssertionHandler({});
    }

    // The tree is held in two places, by the controller and as a registered document of the
    // manager. Both have to let go; with the document still registered, the next read could be
    // answered from memory instead of from the file.
    void forgetTree()
    {
        DyCalendarController::forgetCategories();
        DyXMLDocumentManager::sharedDocumentManager().forgetDocumentAt(DyDocumentLocation::withString(treePath()));
    }

    QString path(const QString& relative) const
    {
        // The temporary folder may be reached through a symbolic link, while the tests compare
        // paths as text, so the canonical form is used throughout. Only the folder itself is
        // resolved, because canonicalFilePath() returns an empty text for a path that does not
        // exist yet.
        return QDir(QFileInfo(m_dir.path()).canonicalFilePath()).filePath(relative);
    }
    QString treePath() const { return path(QStringLiteral("Library/categories.xml")); }
    // Adds the scheme and nothing else: no character is escaped, so a test that needs "%20" in a
    // URL has to write it.
    QString fileURLText(const QString& relative) const { return QStringLiteral("file://") + path(relative); }

    // A tree of the given top-level nodes ("@DIR@" is the test's folder).
    void writeTree(const QString& nodes)
    {
        QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<categories>\n%1\n</categories>\n").arg(nodes);
        // Done after the nodes are inserted, so that the markers inside them are replaced too. The
        // same canonical folder as in path() is used, which makes the addresses in the tree
        // comparable with the expected ones.
        text.replace(QStringLiteral("@DIR@"), QFileInfo(m_dir.path()).canonicalFilePath());
        QFile file(treePath());
        // A failed ASSERT leaves only this helper; the calling test records the failure but goes
        // on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
    }

    // Finds nested nodes as well, such as a calendar inside a group. The result is the live node
    // of the loaded tree, not a copy, and asking for it loads the tree if that has not happened
    // yet.
    DyXMLNodeRef node(const QString& uid) const
    {
        const DyXMLNodeRef root = DyCalendarController::rootCategory();
        return root ? root->childMatchingAttribute(uid, QStringLiteral("uid"), true) : nullptr;
    }

    static DyCalendarController& controller() { return DyCalendarController::sharedController(); }

    QTemporaryDir m_dir;
};

// A sync session's calendar over a node of its own.
DyCalendarRef sessionCalendar(std::initializer_list<std::pair<const char*, QString>> attributes)
{
    // A new node outside the tree, as a session would deliver it. Attributes not listed stay
    // absent rather than empty, so a test can also hand over a calendar without name or address.
    auto element = DyXMLElement::elementWithTagName(CategoryExtensions::kCategoryTag);
    for (const auto& [name, value] : attributes)
        element->setStringValueForAttributeWithName(value, QString::fromLatin1(name));
    return DyCalendar::calendarWithCategory(element);
}

} // namespace

TEST_F(DyCalendarControllerTest, FirstStartCopiesTheTemplateOnce)
{
    // Guards the premise: with a tree file already there, the copying would not be tested.
    ASSERT_FALSE(QFileInfo::exists(treePath()));
    // Asking for the list is what triggers the copy; no separate setup call is needed.
    const auto first = DyCalendarController::categories();
    ASSERT_TRUE(first);
    EXPECT_TRUE(QFileInfo::exists(treePath()));
    const DyXMLNodeRef home = controller().defaultCategory();
    ASSERT_TRUE(home);
    EXPECT_EQ(CategoryExtensions::categoryName(*home), QStringLiteral("Home"));
    // The template's group for subscriptions is there.
    EXPECT_TRUE(DyCalendarController::categoryMatchingKey(DyCalendarController::rootCategory(),
                                                          QStringLiteral("Subscribed Calendars"), QStringLiteral("name")));

    // A later start reads the user's file and never copies again.
    forgetTree();
    // Differs from the template in its only calendar, so the checks below can tell a read of this
    // file from a new copy.
    writeTree(QStringLiteral("<Category uid=\"U-1\" name=\"Mine\" display=\"true\"/>"));
    const auto second = DyCalendarController::categories();
    ASSERT_TRUE(second);
    EXPECT_EQ(CategoryExtensions::categoryName(*controller().defaultCategory()), QStringLiteral("Mine"));
    EXPECT_FALSE(fileText(treePath()).contains("Subscribed"));
}

TEST_F(DyCalendarControllerTest, TreeListIsLiveAndReadOnce)
{
    writeTree(QStringLiteral("<Category uid=\"A\" name=\"A\"/>"));
    // This first read loads the tree; everything after it works on the tree in memory.
    ASSERT_EQ(DyCalendarController::categories()->size(), 1u);
    DyCalendarController::rootCategory()->appendChild(DyXMLElement::elementWithTagName(QStringLiteral("Category")));
    // The file is not read again: the node added in memory is in the list.
    writeTree(QString());
    // The count tells the possible behaviours apart: reading the file again would give 0, a list
    // frozen at the first read 1, and the live tree gives 2.
    EXPECT_EQ(DyCalendarController::categories()->size(), 2u);
}

TEST_F(DyCalendarControllerTest, DefaultCalendarIsTheFirstCalendarAtTheTop)
{
    // Two nodes before "Diary" must be passed over: a group, whose inner calendar does not count
    // because it is not at the top, and a link to a page.
    writeTree(QStringLiteral("<Category uid=\"G\" type=\"group\" name=\"Group\"><Category uid=\"IN\" name=\"Inside\"/></Category>"
                             "<Category uid=\"L\" type=\"link\" name=\"Site\" href=\"http://example.org/page.html\"/>"
                             "<Category uid=\"D\" name=\"Diary\" display=\"true\"/>"
                             "<Category uid=\"E\" name=\"Later\"/>"));
    const DyXMLNodeRef found = controller().defaultCategory();
    ASSERT_TRUE(found);
    EXPECT_EQ(found->attributeValueForName(QStringLiteral("uid")), QStringLiteral("D"));
    // The node has no address, so its file is derived from the name: "Diary" becomes
    // Diary.calendar in the documents folder.
    EXPECT_EQ(controller().defaultCategoryFileName(), fileURLText(QStringLiteral("Docs/Diary.calendar")));

    // The document path of a node by its location.
    struct Case {
        const char* attributes;
        QString expected;
    };
    // Groups, nodes with an empty name and plain web pages have no document path. A webcal address
    // is returned as it is, a file URL loses its trailing slash, and a plain path stays a plain
    // path without gaining a scheme.
    const std::vector<Case> cases = {
        {"type=\"group\" name=\"G\"", QString()},
        {"name=\"\"", QString()},
        {"href=\"http://example.org/page.html\"", QString()},
        {"href=\"webcal://example.org/feeds/a.ics\"", QStringLiteral("webcal://example.org/feeds/a.ics")},
        {"href=\"file://@DIR@/Docs/Work.calendar/\"", fileURLText(QStringLiteral("Docs/Work.calendar"))},
        {"href=\"@DIR@/Docs/events.xml.calendar\"", path(QStringLiteral("Docs/events.xml.calendar"))},
    };
    for (const Case& c : cases) {
        QString attributes = QString::fromLatin1(c.attributes);
        attributes.replace(QStringLiteral("@DIR@"), QFileInfo(m_dir.path()).canonicalFilePath());
        // The tag is reached as the first child of rootElement(). The document itself is a
        // temporary that is gone after this statement, so the node is tested on its own, outside
        // the tree.
        auto element = DyXMLDocument::documentWithString(QStringLiteral("<Category %1/>").arg(attributes))->rootElement()->firstChild();
        ASSERT_TRUE(element) << c.attributes;
        EXPECT_EQ(DyCalendarController::fileNameForCategory(*element), c.expected) << c.attributes;
    }
}

TEST_F(DyCalendarControllerTest, AnEmptyTreeIsAnAssertionFailure)
{
    writeTree(QString());
    QStringList failures;
    // The handler only records and returns; the failed assertion still ends in an exception, which
    // is what the EXPECT_THROW lines below rely on.
    platform::setAssertionHandler([&](const platform::AssertionFailure& failure) { failures.append(failure.description); });
    EXPECT_THROW(controller().defaultCategory(), platform::Exception);
    EXPECT_THROW(controller().categorySimilar(DyXMLElement::elementWithTagName(QStringLiteral("Category"))),
                 platform::Exception);
    // One entry for each of the two calls: categorySimilar() also starts from the default calendar
    // and fails in the same way.
    EXPECT_EQ(failures, QStringList({QStringLiteral("No categories found"), QStringLiteral("No categories found")}));
    // The searches that do not start from the default calendar find nothing.
    EXPECT_FALSE(controller().categoryMatchingURLString(QStringLiteral("file:///x/A.calendar")));
    // A null start node means the search begins at the root; in an empty tree that too ends
    // without a result and without a failure.
    EXPECT_FALSE(controller().categoryMatchingID(nullptr, QStringLiteral("A")));
    EXPECT_FALSE(controller().calendarsToSync());
    EXPECT_FALSE(controller().calendarsToLoadForDocument(SessionDocument(QStringLiteral("/x/A.calendar"))));

    // A sync session ending then: the failure is reported, the poster goes on.
    failures.clear();
    // The session brings no calendars, yet the merge still needs the default calendar and fails.
    // The controller exists since the calls above, so it is already listening. If its exception
    // escaped through the notification center, the test would stop at the post.
    auto session = std::make_shared<SessionDocument>(QStringLiteral("SyncSession"));
    platform::NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("DySyncFinished"),
                                                                       QVariant::fromValue(platform::ObjectRef(session)));
    EXPECT_EQ(failures, QStringList({QStringLiteral("No categories found")}));
}

TEST_F(DyCalendarControllerTest, OpensTheDocumentOfANodeWithTheTypeOfItsFile)
{
    writeTree(QStringLiteral("<Category uid=\"A\" name=\"A\"/>"));
    auto documents = std::make_shared<RecordingDocumentController>();
    // Everything the controller opens from here on goes to the recorder, so no real document is
    // created by these calls.
    DyDocumentControllerSupport::setSharedDocumentController(documents);
    struct Case {
        QString href;
        QString type;
    };
    // The type follows the file extension, and case matters: ".ICS" is not taken for iCalendar and
    // falls back to the XML calendar type, as does a node without any address.
    const std::vector<Case> cases = {
        {fileURLText(QStringLiteral("Docs/Old.vcs")), DyvCalDocumentType},
        {fileURLText(QStringLiteral("Docs/Feed.ics")), DyiCalendarDocumentType},
        {fileURLText(QStringLiteral("Docs/Loud.ICS")), DyXMLCalendarDocumentType},
        {QString(), DyXMLCalendarDocumentType},
    };
    for (const Case& c : cases) {
        auto element = DyXMLElement::elementWithTagName(QStringLiteral("Category"));
        element->setStringValueForAttributeWithName(QStringLiteral("Fresh"), QStringLiteral("name"));
        // A null text means no "href" attribute at all, which sends the controller to the name
        // "Fresh" for the file; an empty attribute would be a different case.
        if (!c.href.isNull())
            element->setStringValueForAttributeWithName(c.href, QStringLiteral("href"));
        // Cleared for each case, so that the count of 1 proves that exactly one document was asked
        // for.
        documents->calls.clear();
        // Without display the controller makes a document of a given type; with display, as
        // further down, it opens the URL and passes no type.
        EXPECT_TRUE(controller().openDocumentForCategory(element, false)) << c.href.toStdString();
        ASSERT_EQ(documents->calls.size(), 1) << c.href.toStdString();
        EXPECT_TRUE(documents->calls.front().startsWith(QStringLiteral("make file://"))) << documents->calls.front().toStdString();
        EXPECT_TRUE(documents->calls.front().endsWith(QLatin1Char(' ') + c.type)) << documents->calls.front().toStdString();
    }
    // A node without file gets its package made from the template first.
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("Docs/Fresh.calendar/events.xml"))).isFile());

    documents->calls.clear();
    auto shown = DyXMLElement::elementWithTagName(QStringLiteral("Category"));
    shown->setStringValueForAttributeWithName(QStringLiteral("webcal://example.org/a.ics"), QStringLiteral("href"));
    EXPECT_TRUE(controller().openDocumentForCategory(shown, true));
    EXPECT_EQ(documents->calls, QStringList({QStringLiteral("open webcal://example.org/a.ics 1")}));

    // No document controller: nothing is opened.
    DyDocumentControllerSupport::setSharedDocumentController(nullptr);
    EXPECT_FALSE(controller().openDocumentForCategory(shown, true));
}

TEST_F(DyCalendarControllerTest, FindsNodesByURLNameAndIdentifier)
{
    // The tree holds the awkward cases together: two nodes with the same uid, names with escapes,
    // a calendar with no address, a link, and a subscription that has both a web address and a
    // local file.
    writeTree(QStringLiteral(
        "<Category uid=\"DUP\" name=\"Early\" href=\"webcal://other.org/early.ics\"/>"
        "<Category uid=\"H\" name=\"My%20Home\" display=\"true\"/>"
        "<Category uid=\"W\" name=\"Work\" href=\"file://@DIR@/Docs/Work.calendar\"/>"
        "<Category uid=\"P\" type=\"link\" name=\"Page\" href=\"http://example.org/page.html\"/>"
        "<Category uid=\"S\" type=\"group\" name=\"Subscribed%20Calendars\">"
        "  <Category uid=\"DUP\" name=\"Feed\" href=\"webcal://example.org/feed.ics\" local=\"file://@DIR@/Docs/feed.ics\"/>"
        "</Category>"));
    auto& tree = controller();
    struct Case {
        QString url;
        const char* uid; // nullptr: nothing found
    };
    // A file inside a package leads to its calendar, and a subscription is found by its address or
    // by its local file. "My Home" has no address, so it is matched by the path derived from its
    // name, escaped in a URL and unescaped in a plain path. The last entry shares only the file
    // name with "Work", which is not enough.
    const std::vector<Case> cases = {
        {fileURLText(QStringLiteral("Docs/Work.calendar")), "W"},
        {fileURLText(QStringLiteral("Docs/Work.calendar/events.xml")), "W"},
        {path(QStringLiteral("Docs/Work.calendar")), "W"},
        {fileURLText(QStringLiteral("Docs/My%20Home.calendar")), "H"},
        {path(QStringLiteral("Docs/My Home.calendar")), "H"},
        {QStringLiteral("webcal://example.org/feed.ics"), "DUP"},
        {fileURLText(QStringLiteral("Docs/feed.ics")), "DUP"},
        {QStringLiteral("http://example.org/page.html"), nullptr},
        {QStringLiteral("file:///nowhere/Work.calendar"), nullptr},
    };
    for (const Case& c : cases) {
        const DyXMLNodeRef found = tree.categoryMatchingURLString(c.url);
        // A null uid marks a case where finding anything is the error.
        if (!c.uid) {
            EXPECT_FALSE(found) << c.url.toStdString();
            continue;
        }
        ASSERT_TRUE(found) << c.url.toStdString();
        EXPECT_EQ(found->attributeValueForName(QStringLiteral("uid")), QString::fromLatin1(c.uid)) << c.url.toStdString();
    }

    // By identifier: the subscription wins over an earlier node with the same uid.
    const DyXMLNodeRef subscription = tree.categoryMatchingID(nullptr, QStringLiteral("DUP"));
    ASSERT_TRUE(subscription);
    EXPECT_EQ(subscription->attributeValueForName(QStringLiteral("name")), QStringLiteral("Feed"));
    // From a start node that holds none, the whole tree is searched.
    EXPECT_EQ(tree.categoryMatchingID(node(QStringLiteral("W")), QStringLiteral("H")), node(QStringLiteral("H")));

    // The name test: identifier, name without escapes; never the escaped name.
    EXPECT_TRUE(DyCalendarController::isCategoryName(*node(QStringLiteral("H")), QStringLiteral("My Home")));
    EXPECT_TRUE(DyCalendarController::isCategoryName(*node(QStringLiteral("H")), QStringLiteral("H")));
    EXPECT_FALSE(DyCalendarController::isCategoryName(*node(QStringLiteral("H")), QStringLiteral("My%20Home")));
    // The key names the attribute to compare, here the name instead of the uid.
    EXPECT_EQ(DyCalendarController::categoryMatchingKey(DyCalendarController::rootCategory(), QStringLiteral("Work"),
                                                        QStringLiteral("name")),
              node(QStringLiteral("W")));

    // Similar: a node of another tree with the same address.
    auto outside = DyXMLElement::elementWithTagName(QStringLiteral("Category"));
    // The tree has this address with the webcal scheme and the test asks with http: the two count
    // as the same place. The node carries no uid or name, so only the address can lead to the
    // match.
    outside->setStringValueForAttributeWithName(QStringLiteral("http://example.org/feed.ics"), QStringLiteral("href"));
    const DyXMLNodeRef similar = tree.categorySimilar(outside);
    ASSERT_TRUE(similar);
    EXPECT_EQ(similar->attributeValueForName(QStringLiteral("name")), QStringLiteral("Feed"));
}

TEST_F(DyCalendarControllerTest, CalendarsLoadedWithADocument)
{
    // "Main" has a displayed group holding one shown and one hidden calendar, and a displayed feed
    // beside it. "Lonely" has only a hidden calendar below it. "Deep" is written without a uid on
    // purpose.
    writeTree(QStringLiteral(
        "<Category uid=\"M\" name=\"Main\" href=\"file://@DIR@/Docs/Main.calendar\">"
        "  <Category uid=\"G\" type=\"group\" name=\"Inner\" display=\"true\">"
        "    <Category name=\"Deep\" display=\"true\" href=\"file://@DIR@/Docs/Deep.calendar\"/>"
        "    <Category uid=\"HID\" name=\"Hidden\" display=\"false\" href=\"file://@DIR@/Docs/Hidden.calendar\"/>"
        "  </Category>"
        "  <Category uid=\"F\" name=\"Feed\" display=\"true\" href=\"webcal://example.org/feed.ics\"/>"
        "</Category>"
        "<Category uid=\"L\" name=\"Lonely\" href=\"file://@DIR@/Docs/Lonely.calendar\">"
        "  <Category uid=\"LH\" name=\"Off\" display=\"false\" href=\"file://@DIR@/Docs/Off.calendar\"/>"
        "</Category>"));
    auto& tree = controller();
    // The document is named by a plain path although the tree holds a file URL; both must lead to
    // the same node.
    const auto list = tree.calendarsToLoadForDocument(SessionDocument(path(QStringLiteral("Docs/Main.calendar"))));
    ASSERT_TRUE(list);
    // The result goes through the group in tree order, lists neither the group nor "Main" itself,
    // and leaves the hidden calendar out.
    EXPECT_EQ(*list, QStringList({fileURLText(QStringLiteral("Docs/Deep.calendar")), QStringLiteral("webcal://example.org/feed.ics")}));
    // Every displayed node visited was given an identifier.
    const DyXMLNodeRef deep = DyCalendarController::categoryMatchingKey(DyCalendarController::rootCategory(),
                                                                        QStringLiteral("Deep"), QStringLiteral("name"));
    EXPECT_FALSE(deep->attributeValueForName(QStringLiteral("uid")).isEmpty());

    // When nothing is to be loaded the result is no list at all, not an empty one. That covers a
    // calendar whose children are all hidden, a document the tree does not know, and a document
    // without a name.
    EXPECT_FALSE(tree.calendarsToLoadForDocument(SessionDocument(fileURLText(QStringLiteral("Docs/Lonely.calendar")))));
    EXPECT_FALSE(tree.calendarsToLoadForDocument(SessionDocument(path(QStringLiteral("Docs/Unknown.calendar")))));
    EXPECT_FALSE(tree.calendarsToLoadForDocument(SessionDocument(QString())));
}

TEST_F(DyCalendarControllerTest, CalendarsToSyncAreCopiesOfTheNodesThatTakePart)
{
    // The values "1", "true" and "yes" appear in lower case, "YES" in capitals, and the capitals
    // do not count. "NoRef" wants to take part but has no address, and a link is left out even
    // with "sync" set.
    writeTree(QStringLiteral(
        "<Category uid=\"ONE\" name=\"One\" sync=\"1\" href=\"file://@DIR@/Docs/One.calendar\"/>"
        "<Category uid=\"CAPS\" name=\"Caps\" sync=\"YES\" href=\"file://@DIR@/Docs/Caps.calendar\"/>"
        "<Category uid=\"NOREF\" name=\"NoRef\" sync=\"yes\"/>"
        "<Category type=\"group\" name=\"Set\"><Category name=\"Inner\" sync=\"true\" href=\"webcal://example.org/in.ics\"/></Category>"
        "<Category uid=\"LINK\" type=\"link\" sync=\"yes\" href=\"http://example.org/page.html\"/>"));
    const auto list = controller().calendarsToSync();
    ASSERT_TRUE(list);
    // Only "One" and "Inner" remain, in tree order; the second shows that groups are searched too.
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ(list->at(0)->uniqueID(), QStringLiteral("ONE"));
    EXPECT_EQ(list->at(1)->name(), QStringLiteral("Inner"));

    // A copy: the session's calendar never changes the tree.
    list->at(0)->category()->setStringValueForAttributeWithName(QStringLiteral("Changed"), QStringLiteral("name"));
    EXPECT_EQ(CategoryExtensions::categoryName(*node(QStringLiteral("ONE"))), QStringLiteral("One"));
    EXPECT_FALSE(list->at(0)->category()->parentNode());

    // The node without identifier got the one its copy carries, and the tree
    // was written with it, so that the session's answer finds it again.
    const QString innerUid = list->at(1)->uniqueID();
    ASSERT_FALSE(innerUid.isEmpty());
    ASSERT_TRUE(node(innerUid));
    EXPECT_TRUE(fileText(treePath()).contains(innerUid.toUtf8()));
}

// A calendar counts as shared while it is published (somewhere to put it)
// with shared editing, wherever it sits in the tree.
TEST_F(DyCalendarControllerTest, ASharedCalendarIsOnePublishedWithSharedEditing)
{
    // The three attributes that together say where a calendar is published. The case that keeps
    // only the type is therefore not published, and so not shared either.
    const QString published = QStringLiteral("publicType=\"WebDAV\" publicName=\"Home\" publicURL=\"https://dav.test/cal/\"");
    const struct {
        const char* what;
        QString attributes;
        bool inGroup;
        bool shared;
    } cases[] = {
        {"published with shared editing", "shared=\"yes\" " + published, false, true},
        {"the same inside a group", "shared=\"yes\" " + published, true, true},
        {"published alone", "shared=\"no\" " + published, false, false},
        {"shared editing without a place to publish", "shared=\"yes\" publicType=\"WebDAV\"", false, false},
        {"neither", QString(), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case writes a new tree, and without this the controller would keep answering from
        // the tree of the previous case.
        forgetTree();
        const QString calendar = QStringLiteral("<Category uid=\"ONE\" name=\"One\" href=\"file://@DIR@/Docs/One.calendar\" %1/>")
                                     .arg(c.attributes);
        // An ordinary calendar always comes first, so the search has to look beyond the first
        // node, and in one case into a group.
        writeTree(QStringLiteral("<Category uid=\"PLAIN\" name=\"Plain\" href=\"file://@DIR@/Docs/Plain.calendar\"/>")
                  + (c.inGroup ? QStringLiteral("<Category type=\"group\" name=\"Set\">%1</Category>").arg(calendar) : calendar));
        EXPECT_EQ(DyCalendarController::hasSharedCalendar(), c.shared);
    }
}

class DyCalendarSyncMergeTest : public DyCalendarControllerTest {
protected:
    void SetUp() override
    {
        // The base setup must come first: it creates the folder the tree is written to and forgets
        // the previous tree.
        DyCalendarControllerTest::SetUp();
        // Each node has a role: the group stands before "Home", which makes "Home" the default
        // calendar although it is not the first node; "Home" does not sync yet; "Work" syncs and
        // is shown; "Trips" syncs but is hidden.
        writeTree(QStringLiteral(
            "<Category uid=\"G\" type=\"group\" name=\"Top\"/>"
            "<Category uid=\"HOME\" name=\"Home\" display=\"true\" href=\"file://@DIR@/Docs/Home.calendar\"/>"
            "<Category uid=\"WORK\" name=\"Work\" display=\"true\" sync=\"yes\" href=\"file://@DIR@/Docs/Work.calendar\"/>"
            "<Category uid=\"TRIP\" name=\"Trips\" display=\"false\" sync=\"yes\" href=\"file://@DIR@/Docs/Trips.calendar\"/>"));
        controller(); // observes the end of sync sessions
        // The file as written, before any merge; the tests compare against it byte by byte to show
        // that nothing was saved.
        m_before = fileText(treePath());
    }

    // Posts the end of a session with the calendars.
    void finishSession(DyCalendarList calendars)
    {
        // The session is handed over as the object of the notification, and the tests check the
        // tree right after the post, so they count on the merge being finished when the post
        // returns.
        auto session = std::make_shared<SessionDocument>(QStringLiteral("SyncSession"), std::move(calendars));
        platform::NotificationCenter::defaultCenter().postNotificationName(
            QStringLiteral("DySyncFinished"), QVariant::fromValue(platform::ObjectRef(session)));
    }

    // A calendar package of the session's own, outside the documents folder.
    QString sessionPackage(const QString& name)
    {
        // The package gets a name unlike the calendar's own, so that a test can see whether the
        // final file is named after the calendar or after the session's package.
        const QString package = path(QStringLiteral("Session/%1.calendar").arg(name));
        QDir().mkpath(package);
        QFile file(package + QStringLiteral("/events.xml"));
        // Opening for writing is enough to create the file, which stays empty. EXPECT is used
        // because ASSERT cannot stand in a function that returns a value.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return QStringLiteral("file://") + package;
    }

    QByteArray m_before;
};

TEST_F(DyCalendarSyncMergeTest, KnownCalendarsChangeNothingOnDisk)
{
    NotificationLog log;
    // Same uid and the same values as in the tree, so the merge finds the calendar and has nothing
    // to add, although the session sends no address.
    finishSession({sessionCalendar({{"uid", QStringLiteral("WORK")}, {"name", QStringLiteral("Work")},
                                    {"sync", QStringLiteral("yes")}, {"display", QStringLiteral("true")}})});
    EXPECT_TRUE(log.posted.empty());
    EXPECT_EQ(fileText(treePath()), m_before);

    // Only a hidden calendar shown: changed in memory, not saved, not posted.
    finishSession({sessionCalendar({{"uid", QStringLiteral("TRIP")}, {"name", QStringLiteral("Trips")},
                                    {"sync", QStringLiteral("yes")}, {"display", QStringLiteral("true")}})});
    EXPECT_TRUE(log.posted.empty());
    EXPECT_EQ(fileText(treePath()), m_before);
    EXPECT_EQ(node(QStringLiteral("TRIP"))->attributeValueForName(QStringLiteral("display")), QStringLiteral("true"));

    // A tree node that did not take part yet takes the session's "sync": saved and posted.
    finishSession({sessionCalendar({{"uid", QStringLiteral("HOME")}, {"sync", QStringLiteral("yes")},
                                    {"display", QStringLiteral("true")}})});
    // The log was empty up to here, so the single entry belongs to this session. No toggle is
    // announced, unlike when a new calendar arrives.
    EXPECT_EQ(log.names(), QStringList({QStringLiteral("CategoriesChanged")}));
    EXPECT_TRUE(fileText(treePath()).contains("uid=\"HOME\" name=\"Home\" display=\"true\" href="));
    EXPECT_EQ(node(QStringLiteral("HOME"))->attributeValueForName(QStringLiteral("sync")), QStringLiteral("yes"));
}

TEST_F(DyCalendarSyncMergeTest, NewCalendarsBecomeTheFirstChildrenOfTheDefaultCalendar)
{
    NotificationLog log;
    // "Work" is also the name of a calendar of the tree, but another
    // identifier makes it another calendar: it gets a file of its own.
    const QString newHref = sessionPackage(QStringLiteral("new"));
    const QString sameNameHref = sessionPackage(QStringLiteral("other"));
    // Occupies the name Work.calendar on disk, so the session's "Work" has to move to another
    // name.
    QDir().mkpath(path(QStringLiteral("Docs/Work.calendar")));
    // Both calendars arrive in one session, and neither uid is known to the tree.
    finishSession({sessionCalendar({{"uid", QStringLiteral("NEW")}, {"name", QStringLiteral("Fresh")},
                                    {"href", newHref}, {"sync", QStringLiteral("yes")}, {"display", QStringLiteral("true")}}),
                   sessionCalendar({{"uid", QStringLiteral("OTHER")}, {"name", QStringLiteral("Work")},
                                    {"href", sameNameHref}, {"sync", QStringLiteral("yes")}, {"display", QStringLiteral("true")}})});

    const DyXMLNodeRef home = node(QStringLiteral("HOME"));
    // Each new calendar is put in front of the existing children, so the order is reversed: "NEW"
    // goes in first, then "OTHER" is placed before it.
    ASSERT_EQ(home->numberOfChildren(), 2);
    EXPECT_EQ(home->firstChild()->attributeValueForName(QStringLiteral("uid")), QStringLiteral("OTHER"));
    EXPECT_EQ(home->lastChild()->attributeValueForName(QStringLiteral("uid")), QStringLiteral("NEW"));
    // Their packages moved into the documents folder, named after them.
    EXPECT_EQ(node(QStringLiteral("NEW"))->attributeValueForName(QStringLiteral("href")), fileURLText(QStringLiteral("Docs/Fresh.calendar")));
    // The package really moved with its content; changing the address in the tree alone would not
    // pass.
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("Docs/Fresh.calendar/events.xml"))).isFile());
    // With Work.calendar taken, the next name gets a number: Work-1.calendar. The existing folder
    // is not overwritten, and the tree's own "Work" keeps its address.
    EXPECT_EQ(node(QStringLiteral("OTHER"))->attributeValueForName(QStringLiteral("href")), fileURLText(QStringLiteral("Docs/Work-1.calendar")));
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("Docs/Work.calendar"))).isDir());
    EXPECT_EQ(node(QStringLiteral("WORK"))->attributeValueForName(QStringLiteral("href")), fileURLText(QStringLiteral("Docs/Work.calendar")));

    // Saved, then announced: the tree changed, then the default calendar toggled.
    EXPECT_TRUE(fileText(treePath()).contains("uid=\"NEW\""));
    // The order matters to a listener: when the toggle arrives, the changed tree has already been
    // announced.
    ASSERT_EQ(log.names(), QStringList({QStringLiteral("CategoriesChanged"), QStringLiteral("CategoryToggled")}));
    // The second notification carries the default calendar's node, not the nodes that were added,
    // and the controller as its sender. Both are compared by object identity.
    const QVariantMap toggled = log.posted[1].objectDictionary();
    EXPECT_EQ(toggled.value(QStringLiteral("Category")).value<platform::ObjectRef>(), platform::ObjectRef(home));
    EXPECT_EQ(toggled.value(QStringLiteral("Sender")).value<platform::ObjectRef>().get(), &controller());
}

namespace {
// Converts any bytes to an events document holding one appointment whose
// uid is the text, and an empty to-do document; nothing for no bytes.
class TestICalendarConverter : public DyXMLDocumentConverter {
public:
    bool canConvertToType(const QString& type) const override { return type == DyiCalendarDocumentType; }
    // The list carries no entity names; the test below expects the two documents under the keys
    // for events and to-dos.
    std::optional<DocumentList> convertedDocuments() override
    {
        // No bytes stand for a failed conversion, which is reported as no result rather than as an
        // empty list.
        if (data().isEmpty())
            return std::nullopt;
        // Putting the bytes into the uid lets a test tell from a registered document which data it
        // was made from.
        return DocumentList{DyXMLDocument::documentWithString(
                                QStringLiteral("<events><Appointment uid=\"%1\"/></events>").arg(QString::fromUtf8(data()))),
                            DyXMLDocument::documentWithString(QStringLiteral("<todos/>"))};
    }
};
} // namespace

TEST_F(DyCalendarControllerTest, ReplacesTheRegisteredDocumentsOfACalendar)
{
    DyXMLDocumentManager::registerDocumentConverter<TestICalendarConverter>(QStringLiteral("TestICalendarConverter"));
    const QString uri = QStringLiteral("http://dav.example.org/cal/shared.ics");
    const auto calendar = DyCalendar::calendarWithURL(DyDocumentLocation::withURL(platform::URLText::urlWithString(uri)));
    auto& registry = DyXMLDocumentManager::sharedDocumentManager();
    // A calendar at one address is registered as several documents, each under a key built from
    // the address and the name of its entity.
    const QString eventsKey = DyDocumentLocation::entityKey(uri, QStringLiteral("events"));
    const QString todosKey = DyDocumentLocation::entityKey(uri, QStringLiteral("todos"));

    // Nothing is registered for this address beforehand, so the first call also shows that
    // replacing works when there is nothing to replace.
    ASSERT_TRUE(DyCalendarController::replaceCalendarWithData(calendar, QByteArrayLiteral("NEW-1")));
    const auto events = registry.registeredDocumentAt(DyDocumentLocation::withKey(eventsKey));
    ASSERT_TRUE(events);
    EXPECT_EQ(events->name(), eventsKey);
    EXPECT_TRUE(events->description().contains(QStringLiteral("NEW-1")));
    EXPECT_TRUE(registry.registeredDocumentAt(DyDocumentLocation::withKey(todosKey)));

    // A second replacement keeps what the program knew its files held, so
    // that a later save sees no change made on disk by someone else.
    const DyDocumentLocation eventsLocation = DyDocumentLocation::withKey(eventsKey);
    // Plays the part of the file content remembered from the last write. The text differs from
    // anything the converter produces, so finding it afterwards proves that it was kept and not
    // computed anew.
    registry.setSourceDataAt(eventsLocation, QByteArrayLiteral("<events>as written</events>"));
    ASSERT_TRUE(DyCalendarController::replaceCalendarWithData(calendar, QByteArrayLiteral("NEWER-2")));
    EXPECT_TRUE(registry.registeredDocumentAt(eventsLocation)->description().contains(QStringLiteral("NEWER-2")));
    EXPECT_EQ(registry.sourceDataAt(eventsLocation), QByteArrayLiteral("<events>as written</events>"));
    // Kept as an object, not as text, so that the check after the refused calls can show that the
    // very same document is still registered.
    const auto newer = registry.registeredDocumentAt(eventsLocation);

    // Nothing converted, a single entry, or no place: the registered documents stay.
    EXPECT_FALSE(DyCalendarController::replaceCalendarWithData(calendar, QByteArray()));
    // Has the events but no to-dos. A calendar is replaced as a whole or not at all, so a single
    // entry is refused even though its document is valid.
    DyCalendarController::ConvertedCalendar single;
    single.documents.insert(QStringLiteral("events"), DyXMLDocument::documentWithString(QStringLiteral("<events/>")));
    EXPECT_FALSE(DyCalendarController::replaceCalendar(calendar, single));
    // The bytes would convert well; what is missing is an address on the calendar, without which
    // there are no keys to register under.
    EXPECT_FALSE(DyCalendarController::replaceCalendarWithData(std::make_shared<DyCalendar>(), QByteArrayLiteral("OTHER")));
    EXPECT_EQ(registry.registeredDocumentAt(DyDocumentLocation::withKey(eventsKey)), newer);

    // The manager outlives the test, and forgetTree() removes only the tree's own document, so
    // these two have to be removed here.
    registry.forgetDocumentAt(DyDocumentLocation::withURL(platform::URLText::urlWithString(eventsKey)));
    registry.forgetDocumentAt(DyDocumentLocation::withURL(platform::URLText::urlWithString(todosKey)));
}
