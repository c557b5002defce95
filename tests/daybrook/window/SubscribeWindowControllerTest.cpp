#include "SourceListFixture.h"

#include "daybrook/interchange/DyiCalendarConverter.h"
#include "daybrook/model/DyCalendar.h"
#include "daybrook/model/DyCalendarLoadList.h"
#include "daybrook/model/DyRemoteDocument.h"
#include "daybrook/views/DyEventTableController.h"
#include "daybrook/window/BookmarkControllerOwner.h"
#include "daybrook/window/SubscribeWindowController.h"
#include "platform/core/Clock.h"
#include "platform/core/PrivateTemporaryDirectory.h"
#include "platform/core/Timer.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "platform/ui/WindowController.h"
#include "support/LoopbackHTTPServer.h"

namespace {

QByteArray calendarText(const QByteArray& header, int items)
{
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n" + header;
    for (int i = 0; i < items; ++i) {
        const QByteArray day = QByteArray::number(10 + i);
        if (i % 2 == 0)
            text += "BEGIN:VEVENT\r\nUID:e" + day + "\r\nDTSTART:202612" + day + "T100000Z\r\nDTEND:202612" + day
                    + "T110000Z\r\nSUMMARY:Day " + day + "\r\nEND:VEVENT\r\n";
        else
            text += "BEGIN:VTODO\r\nUID:t" + day + "\r\nDTSTART:202612" + day + "T100000Z\r\nSUMMARY:Task " + day
                    + "\r\nEND:VTODO\r\n";
    }
    return text + "END:VCALENDAR\r\n";
}

// The source list's window controller, as the sheet finds it through the window.
class SheetOwner : public platform::WindowController, public BookmarkControllerOwner {
public:
    BookmarkController* bookmarkController() const override { return list; }
    BookmarkController* list = nullptr;
};

// Counts the load notices the panel handles.
class CountingPanel : public SubscribeWindowController {
public:
    void documentLoaded(const platform::Notification& n) override
    {
        ++loaded;
        SubscribeWindowController::documentLoaded(n);
    }
    void URLDidFailedLoading(const platform::Notification& n) override
    {
        ++failed;
        SubscribeWindowController::URLDidFailedLoading(n);
    }
    int loaded = 0;
    int failed = 0;
};

class SubscribeWindowControllerTest : public SourceListFixture {
protected:
    void SetUp() override
    {
        SourceListFixture::SetUp();
        DyiCalendarConverter::registerConverter();
        DyCalendarManager::sharedCalendarManager().loader().setRemoteLoadTimeouts(2, 5);
        sheetOwner.list = controller.get();
        window->setDelegate(&sheetOwner);
        window->orderFront();
        controller->selectCategory(node(QStringLiteral("S-subscribed")), true);
    }
    void TearDown() override
    {
        panel->close();
        panel.reset();
        window->setDelegate(nullptr);
        DyCalendarManager::sharedCalendarManager().loader().resetLoading();
        DyCalendarManager::sharedCalendarManager().loader().setRemoteLoadTimeouts(15, 60);
        SourceListFixture::TearDown();
    }

    QString address(const char* path, const char* scheme = "webcal") const
    {
        return QString::fromLatin1(server.url(path)).replace(QStringLiteral("http:"), QString::fromLatin1(scheme) + u':');
    }
    // Opens the sheet on the address and waits until the load has ended.
    void load(const QString& text)
    {
        panel->subscribeForWindow(window.get());
        panel->urlField().setStringValue(text);
        panel->subscribe();
        ASSERT_TRUE(panel->currentDocument());
        ASSERT_TRUE(runUntil([&] { return panel->subscribeButton().isEnabled(); }));
    }
    QString button() { return panel->subscribeButton().title(); }
    QString help() { return panel->helpField().stringValue(); }
    QByteArray fileIn(const QString& name) const
    {
        QFile file(path(QStringLiteral("Docs/") + name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    }
    // Accepts and lets the 0.1 s until the sheet ends pass on the fixed clock.
    void passDismissDelay()
    {
        EXPECT_TRUE(window->attachedSheet()) << "the sheet stays until the delay has passed";
        clock->advance(100);
        platform::Timer::fireDueTimers();
    }
    int nodesFor(const QString& url) const
    {
        int count = 0;
        std::function<void(const DyXMLNodeRef&)> walk = [&](const DyXMLNodeRef& n) {
            if (n->attributeValueForName(QStringLiteral("href")) == url)
                ++count;
            for (const DyXMLNodeRef& child : n->childNodes())
                walk(child);
        };
        walk(root);
        return count;
    }

    LoopbackHTTPServer server{[](const LoopbackHTTPServer::Request& request) {
        LoopbackHTTPServer::Answer answer;
        if (request.path == "/Holidays.ics" || request.path == "/b/Holidays.ics")
            answer.body = calendarText({}, 2);
        else if (request.path == "/named.ics")
            answer.body = calendarText("X-WR-CALNAME:Team Days\r\n", 3);
        else if (request.path == "/dotted.ics")
            answer.body = calendarText("X-WR-CALNAME:../../.bashrc\r\n", 1);
        else if (request.path == "/empty.ics")
            answer.body = calendarText({}, 0);
        else
            answer.status = 404;
        return answer;
    }};
    SheetOwner sheetOwner;
    std::shared_ptr<CountingPanel> panel = std::make_shared<CountingPanel>();
    std::unique_ptr<platform::FixedClock> clock;
};

TEST_F(SubscribeWindowControllerTest, TheSheetGoesFromIdleThroughLoadingToPreviewingOrEmpty)
{
    struct Case {
        QString typed;
        QString help;    // the help line after the load (a prefix for failures)
        QString button;
        bool preview;
        QString name;
    };
    const std::vector<Case> cases = {
        {address("/Holidays.ics"), QStringLiteral("2 Events"), QStringLiteral("Accept"), true, QStringLiteral("Holidays")},
        {address("/named.ics", "ical"), QStringLiteral("3 Events"), QStringLiteral("Accept"), true, QStringLiteral("Team Days")},
        {address("/Holidays.ics", "http"), QStringLiteral("2 Events"), QStringLiteral("Accept"), true, QStringLiteral("Holidays")},
        {address("/empty.ics"), QStringLiteral("Calendar is empty"), QStringLiteral("Subscribe"), false, QStringLiteral("empty")},
        {address("/gone.ics"), QString(), QStringLiteral("Subscribe"), false, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        load(c.typed);
        if (c.help.isNull())
            EXPECT_TRUE(help().contains(QStringLiteral("... ")) && help().endsWith(QStringLiteral("/gone.ics")))
                << "status and location: " << help().toStdString();
        else
            EXPECT_EQ(help(), c.help);
        EXPECT_EQ(button(), c.button);
        EXPECT_EQ(panel->isPreviewShown(), c.preview);
        EXPECT_EQ(panel->nameField().stringValue(), c.name);
        EXPECT_TRUE(panel->documentProgress().isHidden());
        EXPECT_EQ(panel->window()->sheetParent(), window.get());
        if (c.preview) {
            const auto all = panel->eventController().selection();
            ASSERT_TRUE(all);
            EXPECT_EQ(all->size(), panel->events()->size()) << "every row starts ticked";
        }
        // The download lies in the process's private folder.
        const QUrl local = panel->currentDocument()->calendar()->alternateLocation().url();
        EXPECT_TRUE(local.toLocalFile().startsWith(platform::PrivateTemporaryDirectory::path())) << local.toString().toStdString();
    }

    // An address handed over with the sheet (a link) is loaded at once.
    panel->subscribeForWindowWithURL(window.get(), QUrl(address("/named.ics")));
    EXPECT_EQ(panel->urlField().stringValue(), address("/named.ics"));
    EXPECT_TRUE(runUntil([&] { return button() == QStringLiteral("Accept"); }));
    EXPECT_EQ(panel->nameField().stringValue(), QStringLiteral("Team Days"));

    // Addresses that are none: a line of help, nothing loaded.
    for (const auto& [typed, said] : std::vector<std::pair<QString, QString>>{
             {QString(), QStringLiteral("Please enter a valid URL!")}, {QStringLiteral("::no"), QStringLiteral("Please check URL!")}}) {
        panel->subscribeForWindow(window.get());
        panel->urlField().setStringValue(typed);
        panel->subscribe();
        EXPECT_EQ(help(), said);
        EXPECT_FALSE(panel->currentDocument());
        EXPECT_EQ(button(), QStringLiteral("Subscribe"));
    }
}

// A link handed over with its login: the sheet shows it nowhere (field,
// loading line, failure line), yet the download keeps it.
TEST_F(SubscribeWindowControllerTest, ALinksLoginIsNeverShownYetKeptForItsServer)
{
    for (const char* file : {"/named.ics", "/gone.ics"}) {
        SCOPED_TRACE(file);
        QUrl link(address(file));
        link.setUserInfo(QStringLiteral("me:secret"));
        panel->subscribeForWindowWithURL(window.get(), link);
        QStringList shown{panel->urlField().stringValue(), help()};
        EXPECT_EQ(shown[0], address(file));
        ASSERT_TRUE(panel->currentDocument());
        EXPECT_TRUE(panel->currentDocument()->calendar()->category()->attributeValueForName(QStringLiteral("href")).contains(
            QStringLiteral("//me:secret@")))
            << "the download goes with the login";
        ASSERT_TRUE(runUntil([&] {
            shown << help();
            return panel->subscribeButton().isEnabled();
        }));
        EXPECT_TRUE(help().endsWith(QStringLiteral("/gone.ics")) || help() == QStringLiteral("3 Events")) << help().toStdString();
        for (const QString& text : shown)
            EXPECT_FALSE(text.contains(QStringLiteral("secret"))) << text.toStdString();
    }
}

TEST_F(SubscribeWindowControllerTest, NoticesOfOtherDocumentsChangeNothingAndEachNoticeIsHandledOnce)
{
    // Opened several ways, several times: one observation.
    panel->subscribeForWindow(window.get());
    panel->subscribeWithDictionary({{QStringLiteral("url"), QUrl(address("/x/Feed.ics"))}});
    EXPECT_EQ(panel->nameField().stringValue(), QStringLiteral("Feed"));
    EXPECT_EQ(panel->urlField().stringValue(), address("/x/Feed.ics"));
    panel->subscribeWithDictionary({});
    EXPECT_EQ(panel->urlField().stringValue(), QStringLiteral("no url specified"));
    panel->close();
    load(address("/Holidays.ics"));
    EXPECT_EQ(panel->loaded, 1);

    const auto other = DyRemoteDocument::documentWithIdentifier(QStringLiteral("Other"));
    auto& center = platform::NotificationCenter::defaultCenter();
    const QString before = help();
    center.postNotificationName(DyDocumentLoadedFinished, platform::toVariant(std::static_pointer_cast<DyCalendarDocument>(other)));
    center.postNotificationName(DyURLDidFailedLoading, QUrl(address("/Holidays.ics")),
                                {{QStringLiteral("document"), platform::toVariant(std::static_pointer_cast<DyCalendarDocument>(other))}});
    EXPECT_EQ(panel->loaded, 2);
    EXPECT_EQ(panel->failed, 1);
    EXPECT_EQ(help(), before);
    EXPECT_EQ(button(), QStringLiteral("Accept"));
    EXPECT_EQ(panel->events()->size(), 2u);
}

TEST_F(SubscribeWindowControllerTest, TheKindFilterReplacesThePreviewWithEveryRowTicked)
{
    load(address("/named.ics"));
    ASSERT_EQ(panel->events()->size(), 3u);
    panel->eventController().setSelection(platform::ObjectList{});
    panel->filterController().setFilters(QList<int>{EventFilterController::AppointmentsTag});
    panel->filterController().filterAction(nullptr);
    ASSERT_TRUE(panel->events());
    EXPECT_EQ(panel->events()->size(), 2u);
    const auto ticked = panel->eventController().selection();
    ASSERT_TRUE(ticked);
    EXPECT_EQ(ticked->size(), 2u);
    EXPECT_EQ(button(), QStringLiteral("Accept"));
}

TEST_F(SubscribeWindowControllerTest, AcceptingMovesTheDownloadIntoTheCalendarsFolderAndAddsANode)
{
    const auto reloads = Posted::observing(QStringLiteral("DyReloadDocument"));
    load(address("/Holidays.ics"));
    const QString download = panel->currentDocument()->calendar()->alternateLocation().url().toLocalFile();
    clock = std::make_unique<platform::FixedClock>(platform::Clock::now());
    // Return in the name field accepts.
    panel->nameField().sendAction();

    EXPECT_EQ(fileIn(QStringLiteral("Holidays.ics")), calendarText({}, 2));
    EXPECT_FALSE(QFileInfo::exists(download)) << "the download left the private folder";
    const DyXMLNodeRef added = node(panel->firstCalendar()->category()->attributeValueForName(QStringLiteral("uid")));
    ASSERT_TRUE(added);
    EXPECT_EQ(added->parentNode(), node(QStringLiteral("S-subscribed")).get());
    EXPECT_EQ(added->attributeValueForName(QStringLiteral("name")), QStringLiteral("Holidays"));
    EXPECT_EQ(QUrl(added->attributeValueForName(QStringLiteral("local"))).toLocalFile(), path(QStringLiteral("Docs/Holidays.ics")));
    EXPECT_TRUE(treeOnDisk().contains(address("/Holidays.ics"))) << "saved";
    EXPECT_EQ(selectedUids(), QStringList{added->attributeValueForName(QStringLiteral("uid"))});
    ASSERT_EQ(reloads->seen.size(), 1u);
    EXPECT_EQ(platform::objectFromVariant(reloads->seen[0].value(QStringLiteral("Document"))).get(),
              dynamic_cast<platform::Object*>(owner.doc.get()));
    EXPECT_TRUE(DyCalendarManager::sharedCalendarManager().isCalendarChildOfDocument(panel->firstCalendar(), owner.doc));

    passDismissDelay();
    EXPECT_FALSE(window->attachedSheet());
    EXPECT_FALSE(panel->currentDocument());
}

// A calendar's window shows the calendars below it: a subscription taken while
// a collapsed calendar is selected goes below that calendar, so that the
// calendar's document loads it.
TEST_F(SubscribeWindowControllerTest, ASelectedCalendarTakesTheSubscriptionBelowIt)
{
    controller->selectCategory(node(QStringLiteral("S-office")), false);
    ASSERT_FALSE(outline->isItemExpanded(node(QStringLiteral("S-office")).get()));
    load(address("/Holidays.ics"));
    panel->nameField().sendAction();

    const DyXMLNodeRef added = node(panel->firstCalendar()->category()->attributeValueForName(QStringLiteral("uid")));
    ASSERT_TRUE(added);
    EXPECT_EQ(added->parentNode(), node(QStringLiteral("S-office")).get());
    const DyCalendarList shown = DyCalendar::calendarWithCategory(node(QStringLiteral("S-office")))->calendarsToLoad();
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const DyCalendarRef& calendar) {
        return calendar->category() == added;
    })) << "the calendar's document loads the subscription";
    EXPECT_EQ(selectedUids(), QStringList{added->attributeValueForName(QStringLiteral("uid"))});
}

TEST_F(SubscribeWindowControllerTest, ATakenNameAsksAndAChangeKeepsTheOldFileAsTheBackup)
{
    QFile old(path(QStringLiteral("Docs/Holidays.ics")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();

    load(address("/Holidays.ics"));
    for (int attempt = 0; attempt < 2; ++attempt) {
        panel->subscribeToName();
        ASSERT_TRUE(theAlert());
        EXPECT_EQ(theAlert()->informativeText(), QStringLiteral("Calendar Holidays already exists."));
        answer(QStringLiteral("Cancel"));
        EXPECT_EQ(fileIn(QStringLiteral("Holidays.ics")), "old");
        EXPECT_EQ(nodesFor(address("/Holidays.ics")), 0);
        EXPECT_EQ(window->attachedSheet(), panel->window()) << "the sheet stays for another name";
    }
    clock = std::make_unique<platform::FixedClock>(platform::Clock::now());
    panel->subscribeToName();
    answer(QStringLiteral("Change"));
    EXPECT_EQ(fileIn(QStringLiteral("Holidays~.ics")), "old");
    EXPECT_EQ(fileIn(QStringLiteral("Holidays.ics")), calendarText({}, 2));
    EXPECT_EQ(nodesFor(address("/Holidays.ics")), 1);
    passDismissDelay();
    EXPECT_FALSE(window->attachedSheet());

    // Another address of the same name: the first replacement's backup goes.
    load(address("/b/Holidays.ics"));
    panel->subscribeToName();
    answer(QStringLiteral("Change"));
    EXPECT_EQ(fileIn(QStringLiteral("Holidays~.ics")), calendarText({}, 2));
}

TEST_F(SubscribeWindowControllerTest, AnAddressSubscribedBeforeKeepsItsNodeAndGetsTheNewFile)
{
    load(address("/named.ics"));
    panel->subscribeToName();
    const DyXMLNodeRef first = node(panel->firstCalendar()->category()->attributeValueForName(QStringLiteral("uid")));
    ASSERT_TRUE(first);
    const QString uid = first->attributeValueForName(QStringLiteral("uid"));
    ASSERT_TRUE(runUntil([&] { return !window->attachedSheet(); }));

    const auto replaced = Posted::observing(CalendarDataReplaced);
    load(address("/named.ics"));
    panel->nameField().setStringValue(QStringLiteral("Other Name"));
    panel->subscribeToName();
    answer(QStringLiteral("Change"));
    EXPECT_EQ(panel->firstCalendar()->category()->attributeValueForName(QStringLiteral("uid")), uid);
    EXPECT_EQ(panel->firstCalendar()->category()->attributeValueForName(QStringLiteral("name")), QStringLiteral("Team%20Days"));
    EXPECT_EQ(fileIn(QStringLiteral("Team Days.ics")), calendarText("X-WR-CALNAME:Team Days\r\n", 3));
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("Docs/Team Days~.ics"))));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("Docs/Other Name.ics"))));
    EXPECT_EQ(nodesFor(address("/named.ics")), 1);
    EXPECT_FALSE(replaced->seen.empty());
    EXPECT_EQ(panel->calendarConflict(), 2);
}

TEST_F(SubscribeWindowControllerTest, NamesFromOutsideStayOneFileInTheCalendarsFolder)
{
    struct Case {
        const char* path;
        QString typed;
        QString file;
    };
    const std::vector<Case> cases = {
        {"/dotted.ics", QString(), QStringLiteral(".._.._.bashrc.ics")},
        {"/Holidays.ics", QStringLiteral("a/b"), QStringLiteral("a_b.ics")},
        {"/named.ics", QString(), QStringLiteral("Team Days.ics")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        load(address(c.path));
        panel->nameField().setStringValue(c.typed);
        panel->subscribeToName();
        EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("Docs/") + c.file)));
        ASSERT_TRUE(runUntil([&] { return !window->attachedSheet(); }));
    }
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral(".bashrc.ics"))));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("../.bashrc.ics"))));
}

} // namespace
