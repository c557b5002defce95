/*
 * Drives the loaded-calendars window controller over the shared calendar manager and reads back
 * the outline it presents. A test registers calendars with documents, or loads a remote document
 * from a loopback server, then refreshes through update(), showWindow() or a posted notice and
 * compares the text that rows() builds. The manager, its loader and the category state are shared
 * across the process, so the fixture resets them both before and after each test.
 */
#include "DyXMLControl/DyXMLDocumentManager.h"
#include "daybrook/interchange/DyiCalendarConverter.h"
#include "daybrook/model/CategoryExtensions.h"
#include "daybrook/model/DyCalendarController.h"
#include "daybrook/model/DyCalendarManager.h"
#include "daybrook/model/DyRemoteDocument.h"
#include "daybrook/window/DyLoadedCalendarsWindowController.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/URLText.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/TableColumn.h"
#include "platform/ui/Window.h"

#include "support/EventLoop.h"
#include "support/LoopbackHTTPServer.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

namespace {

DyCalendarManager& manager() { return DyCalendarManager::sharedCalendarManager(); }

// A document that stands for an open calendar window.
class OpenDocument : public DyCalendarDocument {
public:
    explicit OpenDocument(QString name) : m_name(std::move(name)) {}
    QString documentRepositoryName() const override { return m_name; }
    // The calendar accessors give nothing back, so the link between a document and its calendars
    // comes from registerCalendar() alone.
    DyCalendarRef calendar() const override { return nullptr; }
    void setCalendar(const DyCalendarRef&) override {}
    DyCalendarList calendars() const override { return {}; }

private:
    QString m_name;
};

class DyLoadedCalendarsWindowControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The temporary path may run through a symbolic link; the canonical form gives one
        // spelling for all paths built from it.
        const QString root = QFileInfo(m_dir.path()).canonicalFilePath();
        QDir().mkpath(root + QStringLiteral("/Library"));
        auto& defaults = platform::UserDefaults::standard();
        for (const char* key : {"LibraryPath", "DocumentPath", "DownloadPath", "CalendarPath"})
            defaults.setVolatileObject(root + QStringLiteral("/Library"), QString::fromLatin1(key));
        DyiCalendarConverter::registerConverter();
        DyCalendarController::forgetCategories();
        manager().reset();
        manager().loader().resetLoading();
        // Small limits keep a load that gets no answer from holding up the run. The loader is
        // shared, so TearDown sets 15 and 60 again.
        manager().loader().setRemoteLoadTimeouts(2, 5);
    }
    void TearDown() override
    {
        // The window is hidden and the controller released before the shared state is reset, so
        // the resets do not act on rows this controller still shows.
        windowController->orderOut();
        windowController.reset();
        manager().loader().resetLoading();
        manager().reset();
        manager().loader().setRemoteLoadTimeouts(15, 60);
        DyCalendarController::forgetCategories();
    }

    // The shown rows as "<indent><name> | <status>".
    QStringList rows()
    {
        platform::OutlineView* outline = windowController->outlineView();
        QStringList shown;
        for (int row = 0; row < outline->numberOfRows(); ++row) {
            const platform::ObjectRef item = outline->itemAtRow(row);
            const auto text = [&](const char* column) {
                return windowController
                    ->outlineViewObjectValue(outline, outline->tableColumnWithIdentifier(QString::fromLatin1(column)), item)
                    .toString();
            };
            shown << QString(outline->levelForRow(row), QLatin1Char('-')) + text("name") + QStringLiteral(" | ") + text("status");
        }
        return shown;
    }
    // Each call makes a new identifier, so calendars stay distinct even when their names match.
    static DyCalendarRef calendarNamed(const QString& name, const QString& url)
    {
        return DyRemoteDocument::calendarFromDict({{QStringLiteral("title"), name}, {QStringLiteral("url"), QUrl(url)}},
                                                  CategoryExtensions::newUniqueID());
    }
    // The copy kept in m_documents makes the document live as long as the fixture, whatever the
    // manager holds. The first one made is m_documents.front(), which a test can register again.
    std::shared_ptr<OpenDocument> document(const QString& name)
    {
        auto made = std::make_shared<OpenDocument>(QStringLiteral("file:///calendars/") + name);
        m_documents.push_back(made);
        return made;
    }

    // A member initialiser runs before SetUp(), so the controller already exists when the defaults
    // are redirected and the manager is reset.
    std::shared_ptr<DyLoadedCalendarsWindowController> windowController = std::make_shared<DyLoadedCalendarsWindowController>();
    std::vector<std::shared_ptr<OpenDocument>> m_documents;
    QTemporaryDir m_dir;
};

TEST_F(DyLoadedCalendarsWindowControllerTest, DocumentsListTheirCalendarsWithUsersAndBytesRead)
{
    windowController->showWindow(nullptr);
    EXPECT_EQ(rows(), QStringList()) << "nothing loaded, no documents";

    const DyCalendarRef shared = calendarNamed(QStringLiteral("Team"), QStringLiteral("file:///calendars/Team.ics"));
    const DyCalendarRef own = calendarNamed(QStringLiteral("Home"), QStringLiteral("file:///calendars/Home.ics"));
    const DyCalendarRef empty = calendarNamed(QStringLiteral("Empty"), QStringLiteral("file:///calendars/Empty.ics"));
    // Registering Team once for each of three documents is what gives its row the "(3)". Home and
    // Empty go to the first document alone, and their rows carry no count.
    for (const QString& name : {QStringLiteral("One.calendar"), QStringLiteral("Two.calendar"), QStringLiteral("Three.calendar")})
        manager().registerCalendar(shared, document(name));
    manager().registerCalendar(own, m_documents.front());
    manager().registerCalendar(empty, m_documents.front());
    shared->setStatus(DyCalendar::Loaded);
    // Team's 2048 bytes come back as "2048 bytes" in its status column. Home and Empty are marked
    // loaded without any data, and their rows show calendarStatus() instead.
    shared->setDataFromLoad(QByteArray(2048, 'x'));
    own->setStatus(DyCalendar::Loaded);
    empty->setStatus(DyCalendar::Loaded);

    windowController->update();
    platform::OutlineView* outline = windowController->outlineView();
    // Just the first document is expanded, so the list has 1 + 3 + 2 = 6 rows: that document, its
    // three calendars and the two collapsed documents.
    outline->expandItem(outline->itemAtRow(0));
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("One.calendar | "), QStringLiteral("-Team (3) | 2048 bytes"),
                                   QStringLiteral("-Home | ") + own->calendarStatus(),
                                   QStringLiteral("-Empty | ") + empty->calendarStatus(), QStringLiteral("Two.calendar | "),
                                   QStringLiteral("Three.calendar | ")}));

    // Rows stay the same objects across refreshes: the expanded one stays so.
    windowController->update();
    // Had the refresh replaced the items, the outline would have lost the expansion and shown 3
    // rows.
    EXPECT_EQ(rows().size(), 6);
}

TEST_F(DyLoadedCalendarsWindowControllerTest, NoticesRefreshOnlyAVisibleWindowAndOnTheMainThread)
{
    // Asks for the outline up front, so it exists but is still hidden when the notice goes out.
    windowController->outlineView();
    manager().registerCalendar(calendarNamed(QStringLiteral("Home"), QStringLiteral("file:///calendars/Home.ics")),
                               document(QStringLiteral("Home.calendar")));
    platform::NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("CategoriesChanged"));
    EXPECT_EQ(windowController->outlineView()->numberOfRows(), 0) << "hidden: the notice changed nothing";

    windowController->showWindow(nullptr);
    EXPECT_EQ(rows(), QStringList{QStringLiteral("Home.calendar | ")});

    manager().registerCalendar(calendarNamed(QStringLiteral("Work"), QStringLiteral("file:///calendars/Work.ics")),
                               document(QStringLiteral("Work.calendar")));
    // The thread is joined at once, so the posting is over before the wait starts. The refresh
    // itself happens on this thread while runUntil() turns the event loop.
    std::thread poster([] { platform::NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("EventChanged")); });
    poster.join();
    ASSERT_TRUE(runUntil([&] { return windowController->outlineView()->numberOfRows() == 2; }));

    // Closing by the close button records the window as not shown.
    platform::UserDefaults::standard().setObject(true, QStringLiteral("ShowLoadedCalendars"));
    // The setting was made true just before, so the false read afterwards has to come from
    // windowShouldClose().
    EXPECT_TRUE(windowController->windowShouldClose(windowController->window()));
    EXPECT_FALSE(platform::UserDefaults::standard().boolForKey(QStringLiteral("ShowLoadedCalendars")));
}

TEST_F(DyLoadedCalendarsWindowControllerTest, AFailingURLIsExpandedAndListedAtTheTopInMissingMode)
{
    // Answering each request with 404 makes the load fail at once and for a known reason, without
    // waiting for a timeout.
    LoopbackHTTPServer server([](const LoopbackHTTPServer::Request&) {
        LoopbackHTTPServer::Answer answer;
        answer.status = 404;
        return answer;
    });
    // With a login, which no row shows.
    const QString address = QString::fromLatin1(server.url("/gone.ics")).replace(QStringLiteral("://"), QStringLiteral("://me:secret@"));
    // A second controller in missing mode looks at the same manager, so one failed load is checked
    // in both modes.
    auto missing = std::make_shared<DyLoadedCalendarsWindowController>();
    missing->setDisplayMissing(true);
    missing->showWindow(nullptr);
    windowController->showWindow(nullptr);

    const QString identifier = CategoryExtensions::newUniqueID();
    auto preview = DyRemoteDocument::documentWithIdentifier(identifier, calendarNamed(QStringLiteral("Gone"), address));
    preview->setCalendars(std::nullopt);
    // A remote load that failed keeps the server's reason as its status.
    const QString failed = QStringLiteral("The server answered with the status 404.");
    // Waits for the text of the child row, which is listed only once the failed load has its row
    // and the document above it is expanded. The checks of the order below therefore do not race
    // the load.
    ASSERT_TRUE(runUntil([&] { return rows().join(u'\n').contains(QStringLiteral("gone.ics | ") + failed); }))
        << rows().join(u'\n').toStdString();

    const QStringList shown = rows();
    ASSERT_GE(shown.size(), 2);
    EXPECT_EQ(shown[0], QStringLiteral("Gone | ") + failed) << shown.join(u'\n').toStdString();
    EXPECT_EQ(shown[1], QStringLiteral("-gone.ics | ") + failed) << "the load of the failed URL was expanded";
    // The password must be absent from every row's link, while a single row with the server's
    // address is enough. The port is read from the address because it is not fixed here.
    bool linkShown = false;
    for (int row = 0; row < windowController->outlineView()->numberOfRows(); ++row) {
        const QString uri = windowController->uriForItem(windowController->outlineView()->itemAtRow(row));
        EXPECT_FALSE(uri.contains(QStringLiteral("secret"))) << uri.toStdString();
        linkShown = linkShown || uri.endsWith(QStringLiteral("127.0.0.1:%1/gone.ics").arg(QUrl(address).port()));
    }
    EXPECT_TRUE(linkShown);

    // rows() reads the windowController member, so swapping the pointers makes it list the
    // missing-mode window. The second swap matters too: TearDown() hides and releases whatever
    // that member holds.
    std::swap(missing, windowController);
    // Without the load's row, the missing address names its calendar.
    EXPECT_EQ(rows(), QStringList{QStringLiteral("Gone | ") + failed});
    std::swap(missing, windowController);
    // TearDown() knows just the fixture's own controller, so this window has to be hidden here.
    missing->orderOut();
    preview->close();
    // The fixture does not reset the shared document manager, so the document is forgotten by its
    // key here and cannot turn up in a later test.
    DyXMLDocumentManager::sharedDocumentManager().forgetDocumentAt(DyDocumentLocation::withURL(platform::URLText::urlWithString(preview->treeKey())));
}

} // namespace
