// A calendar window checks a calendar address against the subscriptions of
// its source list: a subscription's copy is written from the window's
// document, an unknown web address is offered for subscription, other
// addresses only refresh; File > Subscribe… opens the sheet over the window.

#include "tests/daybrook/app/DocumentFixture.h"

#include "daybrook/model/CategoryExtensions.h"
#include "daybrook/window/BookmarkController.h"
#include "daybrook/window/CalendarWindowController.h"
#include "daybrook/window/SubscribeWindowController.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/ApplicationActivation.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Window.h"

#include "support/Alerts.h"

#include <QTimeZone>

namespace {

// The real service's local copies; the sheets it would open are recorded.
class SubscriptionsDouble : public SubscribeWindowController {
public:
    // Records the offer instead of opening a sheet. The addresses pile up in offered, while
    // offeredBy keeps only the controller of the latest call, so an empty offered list proves that
    // nothing was offered since the double was made.
    void subscribeWithDictionary(const QVariantMap& dictionary) override
    {
        offered << DyDocumentLocation::absoluteString(dictionary.value(QStringLiteral("url")).toUrl());
        offeredBy = platform::objectFromVariant(dictionary.value(QStringLiteral("windowController")));
    }
    void subscribeForWindow(platform::Window* window) override { sheetWindows.push_back(window); }
    QStringList offered;
    platform::ObjectRef offeredBy;
    // Compared by identity only; the double never calls into these windows.
    std::vector<platform::Window*> sheetWindows;
};

// The uid is what the copies are recognised by: the tests' writer turns this item into
// "EVENT:W-1".
const char* const kEvent = "<Appointment startTime=\"2027-03-10 09:00:00\" endTime=\"2027-03-10 10:00:00\" uid=\"W-1\">"
                           "<summary>Standup</summary></Appointment>\n";

// Each test calls openWindow() itself, because the tree differs from test to test and some files
// must lie on the disk before the document opens. m_window is a plain pointer taken from the
// document's list of controllers, so it is of no use once m_document has been released in
// TearDown().
class WindowSubscriptionTest : public DocumentFixture {
protected:
    // The window of the calendar Work over a tree of Work and the entries given.
    void openWindow(const QString& entries)
    {
        CalendarWindowController::registerClass();
        platform::ApplicationActivation::setActive(true);
        m_subscriptions = std::make_shared<SubscriptionsDouble>();
        // The double takes the shared controller's place before the document and its window exist,
        // so whatever they ask of it, from the start, lands in the recorder.
        DySubscribeWindowSupport::setSharedController(m_subscriptions);
        const QString work = writeCalendar(QStringLiteral("Work"), QString::fromLatin1(kEvent));
        // The entries are copied before the replacement, since replace() changes its string in
        // place: kSubscriptions keeps its @DIR@ for the next test, which has a folder of its own.
        writeTree(QStringLiteral("<Category uid=\"W\" name=\"Work\" display=\"true\" href=\"file://@DIR@/Work.calendar\"/>\n")
                  + QString(entries).replace(QStringLiteral("@DIR@"), m_root));
        m_document = open(work);
        ASSERT_TRUE(m_document);
        m_window = dynamic_cast<CalendarWindowController*>(m_document->windowControllers().front().get());
        ASSERT_TRUE(m_window);
        m_window->window()->makeMainWindow();
    }
    // The alerts go first, while the window they may belong to is still there; the document goes
    // before the base fixture's own cleaning up.
    void TearDown() override
    {
        closeAlerts();
        DySubscribeWindowSupport::setSharedController(nullptr);
        m_document.reset();
        DocumentFixture::TearDown();
    }

    BookmarkController& list() { return *m_window->bookmarkController(); }
    // Takes the decoded name: the entry written as "Subscribed%20Calendars" is found as
    // "Subscribed Calendars".
    DyXMLNodeRef node(const QString& name) { return list().categoryWithName(name); }
    // A null string means that the node is there without the attribute. A missing node gives a
    // text instead, so an isNull() check can't pass just because the node was not found.
    QString attribute(const QString& name, const QString& key)
    {
        const DyXMLNodeRef found = node(name);
        return found ? found->attributeValueForName(key) : QStringLiteral("<no node>");
    }
    // Read from the disk at each call, so a check on it proves that a change was saved and not
    // only made in memory.
    QString treeFile() const { return QString::fromUtf8(readTestFile(path("Library/categories.xml"))); }

    // Stands still at 15:45 UTC, which is why the stamps can be compared as the whole text
    // "2027-03-10 15:45:00 UTC".
    platform::FixedClock m_clock{QDateTime(QDate(2027, 3, 10), QTime(15, 45), QTimeZone::utc())};
    std::shared_ptr<SubscriptionsDouble> m_subscriptions;
    CalendarDocumentRef m_document;
    CalendarWindowController* m_window = nullptr;
};

// Three ways to come by a copy's place: Team names its own file in local, Plans has a name only,
// and the third has a name that decodes to "../x", which would lead out of the folder if it were
// used as a path.
const QString kSubscriptions = QStringLiteral(
    "<Category uid=\"G\" name=\"Subscribed%20Calendars\" type=\"group\">\n"
    "  <Category uid=\"T\" name=\"Team\" type=\"iCalendar\" href=\"webcal://127.0.0.1:1/team.ics\" local=\"file://@DIR@/Docs/Team.ics\"/>\n"
    "  <Category uid=\"P\" name=\"Plans\" type=\"iCalendar\" href=\"http://127.0.0.1:1/shared/Plans.calendar\"/>\n"
    "  <Category uid=\"X\" name=\"..%2Fx\" type=\"iCalendar\" href=\"http://127.0.0.1:1/escape.ics\"/>\n"
    "</Category>\n");

} // namespace

TEST_F(WindowSubscriptionTest, ASubscriptionsCopyIsWrittenFromTheDocumentAndStamped)
{
    openWindow(kSubscriptions);
    struct Case {
        const char* url;
        const char* select; // the node selected first, if any
        const char* name;   // the node matched
        // Empty where the table doesn't fix the file's name; then only its folder is checked.
        QString copy;       // where its copy is written
    };
    const Case cases[] = {
        {"webcal://127.0.0.1:1/team.ics", "Team", "Team", path("Docs/Team.ics")},
        // Matched in the group, the folder of a calendar's events file.
        {"http://127.0.0.1:1/shared/Plans.calendar/events.xml", nullptr, "Plans", path("Docs/Plans.ics")},
        // A name from outside stays one file in the calendars folder.
        {"http://127.0.0.1:1/escape.ics", nullptr, "../x", QString()},
    };
    // The cases share one window and one document, so their effects add up: the same event W-1 is
    // written three times, to three files.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        if (c.select)
            list().selectCategory(node(QString::fromLatin1(c.select)), true);
        m_window->subscriptions().checkSubscriptionURL(QUrl(QString::fromLatin1(c.url)));
        EXPECT_TRUE(m_subscriptions->offered.isEmpty());

        // Asked after the check. Plans has no local attribute in the tree text above, yet must
        // answer with Docs/Plans.ics.
        const QUrl local = CategoryExtensions::localURL(*node(QString::fromLatin1(c.name)));
        ASSERT_TRUE(local.isLocalFile()) << local.toString().toStdString();
        const QString copy = local.toLocalFile();
        if (!c.copy.isEmpty())
            EXPECT_EQ(copy, c.copy);
        // For "../x" this is the real check: a slash taken literally would give the folder above
        // Docs.
        EXPECT_EQ(QFileInfo(copy).absolutePath(), path("Docs"));
        const QByteArray written = readTestFile(copy);
        EXPECT_TRUE(written.startsWith("BEGIN:VCALENDAR")) << written.toStdString();
        // (The tests' iCalendar writer names each item by its uid.)
        EXPECT_TRUE(written.contains("EVENT:W-1")) << written.toStdString();
        // The document moves with the copy, so after the loop it stands at the last case's file.
        EXPECT_EQ(m_document->fileName(), copy);
        EXPECT_EQ(attribute(QString::fromLatin1(c.name), QStringLiteral("lastLoad")), "2027-03-10 15:45:00 UTC");
        EXPECT_TRUE(treeFile().contains("lastLoad=\"2027-03-10 15:45:00 UTC\"")) << treeFile().toStdString();
    }
    // Hidden files count too: three copies and no temporary file left beside them.
    EXPECT_EQ(QDir(path("Docs")).entryList(QDir::Files | QDir::Hidden).size(), 3);
    EXPECT_FALSE(QFile::exists(path("x.ics")));
}

TEST_F(WindowSubscriptionTest, AnUnknownWebAddressIsOfferedUnderANewGroupAndOthersOnlyRefresh)
{
    openWindow(QString());
    // Taken after the window has opened, so that anything saved while opening is not mistaken for
    // an effect of the checks.
    const QString before = treeFile();
    // Neither web nor subscription addresses: nothing but a refresh.
    for (const char* url : {"ical://127.0.0.1:1/team.ics", "https://127.0.0.1:1/team.ics"}) {
        m_window->subscriptions().checkSubscriptionURL(QUrl(QString::fromLatin1(url)));
    }
    m_window->subscriptions().checkSubscriptionURL(QUrl::fromLocalFile(path("Work.calendar")));
    EXPECT_TRUE(m_subscriptions->offered.isEmpty());
    EXPECT_FALSE(node(QStringLiteral("Subscribed Calendars")));
    EXPECT_EQ(treeFile(), before);

    m_window->subscriptions().checkSubscriptionURL(QUrl(QStringLiteral("http://127.0.0.1:1/other/Shared.calendar/events.xml")));
    EXPECT_EQ(m_subscriptions->offered, QStringList{"http://127.0.0.1:1/other/Shared.calendar"});
    EXPECT_EQ(m_subscriptions->offeredBy.get(), m_window);
    const DyXMLNodeRef group = node(QStringLiteral("Subscribed Calendars"));
    ASSERT_TRUE(group);
    EXPECT_EQ(group->attributeValueForName(QStringLiteral("type")), "group");
    // The new group is also selected, not merely added to the tree.
    EXPECT_EQ(list().selectedBookmark(), group);
    EXPECT_TRUE(treeFile().contains("Subscribed%20Calendars")) << treeFile().toStdString();
    // An offer alone writes no copy; the address is not yet a subscription.
    EXPECT_TRUE(QDir(path("Docs")).entryList(QDir::Files).isEmpty());
}

TEST_F(WindowSubscriptionTest, ACopyThatCannotBeWrittenIsReportedAndLeftAsItWas)
{
    // A folder stands where the copy would go: no write can replace it.
    ASSERT_TRUE(QDir().mkpath(path("Docs/Team.ics")));
    // With a file inside, the folder can't be replaced as an empty one might be, and the file's
    // text shows afterwards that nothing was touched.
    ASSERT_TRUE(writeTestFile(path("Docs/Team.ics/old"), "old copy"));
    openWindow(kSubscriptions);
    // Remembered before the check: a failed write must not move the document to the copy's path,
    // as a successful one does.
    const QString name = m_document->fileName();
    platform::LogCapture log;
    list().selectCategory(node(QStringLiteral("Team")), true);
    m_window->subscriptions().checkSubscriptionURL(QUrl(QStringLiteral("webcal://127.0.0.1:1/team.ics")));
    EXPECT_TRUE(log.contains("the subscription's copy " + path("Docs/Team.ics") + " can't be written")) << log.lines().join('\n').toStdString();
    EXPECT_EQ(openAlerts().size(), 1);
    EXPECT_EQ(readTestFile(path("Docs/Team.ics/old")), "old copy");
    EXPECT_EQ(m_document->fileName(), name);
    // Null, and not "<no node>": Team is still in the tree but bears no stamp for a load that
    // failed.
    EXPECT_TRUE(attribute(QStringLiteral("Team"), QStringLiteral("lastLoad")).isNull());
    EXPECT_TRUE(m_subscriptions->offered.isEmpty());
}

TEST_F(WindowSubscriptionTest, SubscribeOpensTheSheetOverTheMainWindow)
{
    openWindow(QString());
    // Sent by the action's name, as a menu would send it, so the test fails if the window
    // controller doesn't answer to "subscribeAction:".
    platform::MenuItem item(QStringLiteral("Subscribe…"), QStringLiteral("subscribeAction:"));
    ASSERT_TRUE(m_window->tryToPerform(item.action(), &item));
    ASSERT_EQ(m_subscriptions->sheetWindows.size(), 1u);
    EXPECT_EQ(m_subscriptions->sheetWindows.front(), m_window->window());
    EXPECT_EQ(m_window->objectSpecifier(), QString());
}

TEST_F(WindowSubscriptionTest, ADocumentOpenedFromASubscriptionsAddressKeepsItsCopyOnceLoaded)
{
    // The subscription's copy, read in place of an address that does not answer.
    // (In the tests' iCalendar format: an item by its uid.)
    ASSERT_TRUE(writeTestFile(path("Docs/Team.ics"), "BEGIN:VCALENDAR\nEVENT:T-1\nEND:VCALENDAR\n"));
    openWindow(kSubscriptions);
    // The cast gives null both when nothing was opened and when the document is of another kind;
    // the assertion below covers the two.
    const auto team = std::dynamic_pointer_cast<CalendarDocument>(
        m_controller->openDocumentWithContentsOfURL(QUrl(QStringLiteral("webcal://127.0.0.1:1/team.ics")), true));
    ASSERT_TRUE(team);
    // The file name and the stamp may come only after the opening call has returned, so each is
    // waited for on its own.
    EXPECT_TRUE(runUntil([&] { return team->fileName() == path("Docs/Team.ics"); })) << team->fileName().toStdString();
    EXPECT_TRUE(runUntil([&] { return !attribute(QStringLiteral("Team"), QStringLiteral("lastLoad")).isNull(); }));
    // Written once the copy was read: its item is still there.
    EXPECT_TRUE(readTestFile(path("Docs/Team.ics")).contains("EVENT:T-1")) << readTestFile(path("Docs/Team.ics")).toStdString();
    EXPECT_TRUE(m_subscriptions->offered.isEmpty());
    // TearDown() releases only m_document, so this second document is closed here.
    team->close();
}
