// The ways into the program that name no calendar of their own: a start
// without arguments, the bus's Activate, and the alarm agent's calendar
// identifier; each ends in a shown document of the calendar tree.
#include "DocumentDoubles.h"
#include "DocumentFixture.h"

#include "daybrook/app/ApplicationDelegate.h"
#include "daybrook/app/ApplicationInstance.h"
#include "platform/core/Log.h"
#include "platform/core/URLText.h"
#include "platform/ui/Window.h"

#include "support/Alerts.h"

#include <QDir>
#include <sys/stat.h>

namespace {

// Sets up a calendar tree of one group and two calendars, Home and Work, with a delegate that
// works on it. The tests call the delegate directly and then ask the document controller what is
// open and whether its window is shown.
class ApplicationLaunchTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        // A group first: the default calendar is the first top-level node
        // that is no group.
        writeCalendar(QStringLiteral("Home"), QStringLiteral("<Appointment uid=\"H-1\"/>\n"));
        // The one item with a reminder: "timer W-1" is expected from the alarm double after Work
        // has been opened.
        writeCalendar(QStringLiteral("Work"),
                      QStringLiteral("<Appointment uid=\"W-1\" startTime=\"2030-01-02 10:00:00\">"
                                     "<reminders><Reminder unit=\"minutes\" value=\"5\" action=\"display\"/></reminders>"
                                     "</Appointment>\n"));
        // The uid "W 1%" holds a space and a percent sign on purpose. An identifier that arrives
        // as "W%201%25" matches it only if it is decoded, and decoded once.
        writeTree(QStringLiteral("<Category type=\"group\" name=\"Subscribed%20Calendars\" display=\"true\"/>\n"
                                 "<Category uid=\"H\" name=\"Home\" display=\"true\" href=\"file://@DIR@/Home.calendar\"/>\n"
                                 "<Category uid=\"W 1%\" name=\"Work\" display=\"true\" href=\"file://@DIR@/Work.calendar\"/>\n"));
        ApplicationDelegate::Environment environment;
        environment.programPath = path(QStringLiteral("bin/daybrook"));
        // Reports success without starting a program.
        environment.launchApplication = [](const QString&, const QStringList&, QString*) { return true; };
        delegate = std::make_shared<ApplicationDelegate>(environment);
    }
    void TearDown() override
    {
        delegate.reset();
        DocumentFixture::TearDown();
    }

    // The one open document's file; null unless exactly one is open.
    QString openFile() const
    {
        // A second document opened by mistake gives null just as a missing one does, so either
        // fails the comparison with a path.
        return m_controller->documents().size() == 1 ? m_controller->documents().front()->fileName() : QString();
    }
    // Whether the one open document's window is shown.
    bool shown() const
    {
        const auto& documents = m_controller->documents();
        // The size and the list of window controllers are tested first, because front() on an
        // empty list is undefined.
        return documents.size() == 1 && !documents.front()->windowControllers().empty()
            && documents.front()->windowControllers().front()->window()->isVisible();
    }
    void closeAll()
    {
        // The loop walks a copy, since closing a document takes it out of the controller's own
        // list.
        for (const auto& document : std::vector<platform::DocumentRef>(m_controller->documents()))
            document->close();
    }

    DocumentDoubles doubles;
    std::shared_ptr<ApplicationDelegate> delegate;
};

} // namespace

TEST_F(ApplicationLaunchTest, EveryWayInWithoutACalendarEndsInAShownCalendarOfTheTree)
{
    const QString calendarURI = ApplicationInstance::kCalendarScheme + QStringLiteral(":");
    struct Case {
        const char* what;
        std::function<void(ApplicationDelegate&)> way;
        const char* calendar;
        const char* logged; // empty: nothing expected
    };
    // The agent's identifier "W%201%25" decodes to the uid "W 1%" and opens Work. "Gone" matches
    // no uid, so the default calendar Home opens instead and the log names the identifier that was
    // not found.
    const std::vector<Case> cases = {
        {"a start without arguments", [](ApplicationDelegate& d) { d.applicationOpenUntitledFile(); }, "Home", ""},
        {"Activate with no calendar open", [](ApplicationDelegate& d) { d.activate(); }, "Home", ""},
        // The identifier as the agent writes it: percent-encoded.
        {"the agent's identifier of a calendar",
         [&](ApplicationDelegate& d) { d.applicationOpenURLs({calendarURI + QStringLiteral("W%201%25")}); }, "Work", ""},
        {"an identifier the tree no longer has",
         [&](ApplicationDelegate& d) { d.applicationOpenURLs({calendarURI + QStringLiteral("Gone")}); }, "Home",
         "can't open the calendar Gone: the calendar tree has no such calendar"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture for each case, begun before the call, so a line logged by an earlier case
        // cannot satisfy a later one.
        platform::LogCapture log;
        c.way(*delegate);
        EXPECT_EQ(openFile(), path(QString::fromLatin1(c.calendar) + QStringLiteral(".calendar")));
        EXPECT_TRUE(shown());
        if (*c.logged)
            EXPECT_TRUE(log.contains(QString::fromLatin1(c.logged))) << log.lines().join('\n').toStdString();
        // The next case has to start with no document open: openFile() wants exactly one, and
        // activate() would bring an open calendar forward instead of opening Home.
        closeAll();
    }

    // The calendar opened for an alarm registers its reminders once its
    // items have arrived.
    delegate->applicationOpenURLs({calendarURI + QStringLiteral("W%201%25")});
    EXPECT_TRUE(runUntil([&] { return doubles.alarms->calls.contains(QStringLiteral("timer W-1")); }))
        << doubles.alarms->calls.join(' ').toStdString();
}

TEST_F(ApplicationLaunchTest, ActivateWithACalendarOpenBringsItForwardAndOpensNoOther)
{
    delegate->applicationOpenURLs({ApplicationInstance::kCalendarScheme + QStringLiteral(":W%201%25")});
    ASSERT_EQ(openFile(), path(QStringLiteral("Work.calendar")));
    // The plain pointer stays good because the document, and with it its window, remains open to
    // the end of the test.
    platform::Window* window = m_controller->documents().front()->windowControllers().front()->window();
    window->makeKeyAndOrderFront();
    // Hides the window first, so that being visible afterwards can only come from activate().
    window->orderOut();
    delegate->activate();
    EXPECT_EQ(openFile(), path(QStringLiteral("Work.calendar")));
    EXPECT_TRUE(window->isVisible());
}

TEST_F(ApplicationLaunchTest, FilesThatAreMissingOrNoFilesAreRefusedInOneAlertWithNoDocument)
{
    const QString fifo = path(QStringLiteral("pipe.ics"));
    // A pipe exists and has a file name like any other, but opening one for reading can block
    // until something writes to it. It has to be refused for its kind, not for being absent.
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("folder.ics"))));
    QStringList given{platform::URLText::fileURLWithPath(fifo).toString(),
                      platform::URLText::fileURLWithPath(path(QStringLiteral("folder.ics"))).toString(),
                      QStringLiteral("file:///tmp/") + QString(20000, u'a') + QStringLiteral(".ics")};
    // With the pipe and the folder these make 302 refused files. The link of 20000 letters is not
    // among that number; it is checked through the log alone.
    for (int i = 0; i < 300; ++i)
        given += platform::URLText::fileURLWithPath(path(QStringLiteral("missing-%1.ics").arg(i))).toString();
    // A file that is there still opens beside them.
    given += platform::URLText::fileURLWithPath(path(QStringLiteral("Home.calendar"))).toString();

    platform::LogCapture log;
    delegate->applicationOpenURLs(given);
    EXPECT_EQ(openFile(), path(QStringLiteral("Home.calendar"))) << "the one file that is there, and no document for the others";
    const QStringList alert = openAlertContents();
    ASSERT_EQ(alert.size(), 3) << alert.join('|').toStdString();
    EXPECT_EQ(alert[0], "302 files could not be opened");
    const QStringList lines = alert[1].split('\n');
    // Ten files are named and one line counts the rest: 302 less 10 gives "and 292 more".
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines[0], "pipe.ics: It is not a regular file.");
    EXPECT_EQ(lines[1], "folder.ics: The folder is not a document.");
    EXPECT_EQ(lines[2], "missing-0.ics: The file does not exist.");
    EXPECT_EQ(lines[10], "and 292 more");
    EXPECT_TRUE(log.contains(QStringLiteral("can't open a link of 20016 characters starting file:///tmp/aaa")));
    // The last file is far beyond the ten lines of the alert, yet the log still names it.
    EXPECT_TRUE(log.contains(QStringLiteral("missing-299.ics: The file does not exist.")));
    closeAlerts();
}
