#include "DocumentDoubles.h"
#include "DocumentFixture.h"
#include "tests/daybrook/model/ConverterDoubles.h"

#include "DyXMLControl/DyCalendarDocumentTypes.h"
#include "DyXMLControl/DyXMLGenericRecord.h"
#include "daybrook/model/DyCalendarLoadList.h"
#include "platform/core/Clock.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/URLText.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

namespace {

std::shared_ptr<Event> itemOf(const DyXMLNodeRef& element)
{
    const auto record = std::dynamic_pointer_cast<DyXMLGenericRecord>(element);
    return record ? std::dynamic_pointer_cast<Event>(record->boundUserObject()) : nullptr;
}

class CalendarDocumentControllerTest : public DocumentFixture {
protected:
    DocumentDoubles doubles;
};

} // namespace

TEST_F(CalendarDocumentControllerTest, OnePackageOpenedThreeWaysIsOneDocument)
{
    const QString every = copyCalendar(QStringLiteral("Every"));
    const auto document = open(every);
    ASSERT_TRUE(document);
    auto* window = static_cast<CalendarWindowControllerDouble*>(document->windowControllers()[0].get());
    window->window()->orderOut();
    EXPECT_FALSE(window->window()->isVisible());

    EXPECT_EQ(m_controller->openDocumentWithContentsOfFile(every + "/events.xml", true), document);
    EXPECT_TRUE(window->window()->isVisible()) << "brought forward";
    EXPECT_EQ(m_controller->openDocumentWithContentsOfFile(every + "/", false), document);
    EXPECT_EQ(m_controller->openDocumentWithContentsOfURL(platform::URLText::fileURLWithPath(every), false), document);
    ASSERT_TRUE(QFile::link(every, path("Link.calendar")));
    EXPECT_EQ(m_controller->openDocumentWithContentsOfFile(path("Link.calendar"), false), document);
    EXPECT_EQ(m_controller->documents().size(), 1u);
    EXPECT_EQ(document->windowControllers().size(), 1u);
    // Through the calendar model's service too.
    EXPECT_EQ(DyDocumentControllerSupport::sharedDocumentController()->openDocumentWithContentsOfURL(
                  platform::URLText::fileURLWithPath(every), false),
              std::static_pointer_cast<DyCalendarDocument>(document));
}

TEST_F(CalendarDocumentControllerTest, RemoteCalendarsOutsideTheTreeAreSubscribedTo)
{
    platform::FixedClock clock(QDateTime(QDate(2026, 12, 14), QTime(12, 0), QTimeZone::utc()));
    writeTree(QStringLiteral("<Category uid=\"H\" name=\"Home\" display=\"true\"/>\n"
                             "<Category uid=\"S\" type=\"iCalendar\" name=\"Holidays\" display=\"true\" "
                             "href=\"webcal://example.org/cal/holidays.ics\"/>\n"));
    struct Case {
        QString url;
        QString subscribed; // null: none
    };
    const std::vector<Case> cases = {
        {"webcal://example.org/cal/team.ics", "webcal://example.org/cal/team.ics"},
        {"http://user:secret@example.org:8080/cal/team.ics?key=1#top", "http://example.org:8080/cal/team.ics?key=1"},
        {"ical://example.org/a%20b.ics", "ical://example.org/a%20b.ics"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        doubles.subscriptions->urls.clear();
        EXPECT_EQ(m_controller->openDocumentWithContentsOfURL(QUrl(c.url), true), nullptr);
        platform::Timer::fireDueTimers();
        EXPECT_TRUE(doubles.subscriptions->urls.isEmpty()) << "not before 0.1 s";
        clock.advance(100);
        platform::Timer::fireDueTimers();
        EXPECT_EQ(doubles.subscriptions->urls, QStringList{c.subscribed});
    }
    EXPECT_TRUE(m_controller->documents().empty());

    // The tree's own subscription opens, as "iCalendar files".
    const auto document = m_controller->openDocumentWithContentsOfURL(QUrl("webcal://example.org/cal/holidays.ics"), false);
    ASSERT_TRUE(document);
    EXPECT_EQ(document->fileType(), DyiCalendarDocumentType);
    EXPECT_EQ(m_controller->documents().size(), 1u);
    EXPECT_TRUE(document->windowControllers().empty()) << "not displayed";
    clock.advance(1000);
    platform::Timer::fireDueTimers();
    EXPECT_TRUE(doubles.subscriptions->urls.size() == 1);

    EXPECT_EQ(CalendarDocumentController::normalizedURL(QUrl("file:///tmp/x/../a b.ics")),
              platform::URLText::fileURLWithPath("/tmp/a b.ics"));
}

TEST_F(CalendarDocumentControllerTest, TypesByExtension)
{
    const QString every = copyCalendar(QStringLiteral("Every"));
    ASSERT_TRUE(writeTestFile(path("a.ics"), "EVENT:I-1\n"));
    ASSERT_TRUE(writeTestFile(path("b.VCS"), "EVENT:V-1\n"));
    QDir().mkpath(path("Other.folder"));
    struct Case {
        QString file;
        QString type;
    };
    const std::vector<Case> cases = {
        {path("a.ics"), DyiCalendarDocumentType},
        {path("b.VCS"), DyvCalDocumentType},
        {every, DyXMLCalendarDocumentType},
        {path("Other.folder"), DyXMLCalendarDocumentType},
    };
    for (const Case& c : cases) {
        const auto document = m_controller->openDocumentWithContentsOfFile(c.file, false);
        ASSERT_TRUE(document) << c.file.toStdString();
        EXPECT_EQ(document->fileType(), c.type) << c.file.toStdString();
    }
}

TEST_F(CalendarDocumentControllerTest, NewOpensTheDefaultCalendarThenAddsToTheFrontWindow)
{
    QDir().mkpath(path("Docs"));
    writeTree(QStringLiteral("<Category uid=\"G\" type=\"group\" name=\"Group\" display=\"true\"/>\n"
                             "<Category uid=\"H\" name=\"Home\" display=\"true\" href=\"file://@DIR@/Home.ics\"/>\n"));
    ASSERT_TRUE(writeTestFile(path("Home.ics"), "EVENT:H-1\n"));
    m_calendars += path("Home.ics");
    CalendarWindowControllerDouble::nextCategory =
        DyCalendarController::rootCategory()->childMatchingAttribute(QStringLiteral("H"), QStringLiteral("uid"), true);

    const auto first = m_controller->openUntitledDocumentOfType(DyXMLCalendarDocumentType, true);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->fileType(), DyiCalendarDocumentType) << "the default calendar's \"href\" is an iCalendar file";
    EXPECT_EQ(first->fileName(), path("Home.ics"));
    ASSERT_EQ(m_controller->documents().size(), 1u);

    // With a window open, New adds a calendar to its source list.
    platform::Window* window = first->windowControllers()[0]->window();
    window->makeKeyAndOrderFront();
    window->makeMainWindow();
    m_windowCalls.clear();
    EXPECT_EQ(m_controller->openUntitledDocumentOfType(DyXMLCalendarDocumentType, true), first);
    EXPECT_EQ(m_windowCalls, QStringList{"0 newBookmark"});
    EXPECT_EQ(m_controller->documents().size(), 1u);
    platform::Application::sendAction("newiCalendar:", m_controller.get(), nullptr);
    EXPECT_EQ(m_windowCalls.last(), "0 newCalendarOfType iCalendar files 1");

    EXPECT_EQ(m_controller->currentDocument(), first);
    EXPECT_EQ(m_controller->currentDirectory(), path("Docs")) << "\"CalendarPath\" for an iCalendar document";
    window->orderOut();
    platform::Application::setMainWindow(nullptr);
    EXPECT_EQ(m_controller->currentDocument(), first) << "no main window: the first document";
}

TEST_F(CalendarDocumentControllerTest, NewWithAnEmptyTreeMakesAPlainUntitledDocument)
{
    writeTree(QString());
    platform::LogCapture log;
    const auto document = m_controller->makeUntitledDocumentOfType(DyXMLCalendarDocumentType);
    ASSERT_TRUE(document);
    EXPECT_TRUE(log.contains("No calender to open from file categories.xml"));
    EXPECT_EQ(document->displayName(), "Untitled");
}

TEST_F(CalendarDocumentControllerTest, ModelsAcrossDocuments)
{
    const QString every = copyCalendar(QStringLiteral("Every"));
    const QString other = writeCalendar(QStringLiteral("Other"), QStringLiteral("<Appointment uid=\"O-1\"/>\n"));
    writeTree(QStringLiteral("<Category uid=\"E\" name=\"Every\" display=\"true\" href=\"file://@DIR@/Every.calendar\"/>\n"
                             "<Category uid=\"O\" name=\"Other\" display=\"true\" href=\"file://@DIR@/Other.calendar\"/>\n"));
    const auto node = [](const char* uid) {
        return DyCalendarController::rootCategory()->childMatchingAttribute(QString::fromLatin1(uid), QStringLiteral("uid"), true);
    };
    CalendarWindowControllerDouble::nextCategory = node("E");
    const auto a = open(every);
    CalendarWindowControllerDouble::nextCategory = node("O");
    const auto b = open(other);
    // A second document of Every, as a group's window shows it.
    CalendarWindowControllerDouble::nextCategory = node("E");
    auto c = std::make_shared<CalendarDocument>();
    ASSERT_TRUE(c->initWithContentsOfURL(platform::URLText::fileURLWithPath(every), DyXMLCalendarDocumentType));
    m_controller->addDocument(c);
    c->makeWindowControllers();
    c->showWindows();
    ASSERT_TRUE(runUntil([&] { return manager().loader().isThreadLoadingDone(); }));
    const auto everyItem = itemOf(a->events()->front());
    const auto otherItem = itemOf(b->events()->front());
    const auto models = [](const std::optional<CalendarDocumentController::ModelList>& list) {
        QStringList names;
        for (const auto& model : list.value_or(CalendarDocumentController::ModelList()))
            names += QFileInfo(model->documentPath().key()).baseName();
        return list ? names : QStringList{"nothing"};
    };
    EXPECT_EQ(models(m_controller->calendarModels()), (QStringList{"Every", "Other", "Every"}));
    EXPECT_EQ(models(m_controller->calendarModelsForEvent(everyItem)), (QStringList{"Every", "Every"}));
    EXPECT_EQ(models(m_controller->calendarModelsForEvent(everyItem, a.get())), QStringList{"Every"});
    EXPECT_EQ(models(m_controller->calendarModelsForEvent(otherItem, b.get())), QStringList{"nothing"})
        << "the only document that shows it excluded";
    EXPECT_EQ(models(m_controller->calendarModelsExcludeDocument(b.get())), (QStringList{"Every", "Every"}));
    EXPECT_EQ(models(m_controller->calendarModelsForEvents({everyItem, otherItem, everyItem}, nullptr)),
              (QStringList{"Every", "Every", "Other", "Every", "Every"}))
        << "once for each item a document shows";
    EXPECT_EQ(models(m_controller->calendarModelsForEvents({}, a.get())), (QStringList{"Other", "Every"}));
    c->close();
}

TEST_F(CalendarDocumentControllerTest, AutosaveSavesEditedLocalDocumentsOnly)
{
    platform::FixedClock clock(QDateTime(QDate(2026, 12, 14), QTime(12, 0), QTimeZone::utc()));
    auto& defaults = platform::UserDefaults::standard();
    struct Case {
        QVariant minutes;
        double interval; // 0: no timer
    };
    for (const Case& c : std::vector<Case>{{QVariant(), 0}, {0, 0}, {-5, 0}, {5, 300}}) {
        defaults.setVolatileObject(c.minutes, QStringLiteral("AutosaveValue"));
        m_controller->updateDisplay(true);
        if (c.interval == 0) {
            EXPECT_FALSE(m_controller->autosaveTimer()) << c.minutes.toString().toStdString();
        } else {
            ASSERT_TRUE(m_controller->autosaveTimer());
            EXPECT_EQ(m_controller->autosaveTimer()->timeInterval(), c.interval);
            EXPECT_TRUE(m_controller->autosaveTimer()->repeats());
        }
    }

    const QString every = copyCalendar(QStringLiteral("Every"));
    const auto local = open(every);
    ASSERT_TRUE(local);
    const QUrl remote(QStringLiteral("http://127.0.0.1:1/Remote.calendar"));
    const auto distant = std::dynamic_pointer_cast<CalendarDocument>(
        m_controller->makeDocumentWithContentsOfURL(remote, DyXMLCalendarDocumentType));
    ASSERT_TRUE(distant);
    m_controller->addDocument(distant);
    distant->setCalendar(distant->calendar()); // registered, as showing its windows does
    distant->setData(readTestFile(every + "/events.xml"), DyDocumentLocation::withURL(QUrl(remote.toString() + "/events.xml")), {});
    EXPECT_TRUE(local->canSaveDocument());
    EXPECT_FALSE(distant->canSaveDocument());
    local->calendarModel()->setChanged(true);
    distant->calendarModel()->setChanged(true);
    ASSERT_TRUE(local->isDocumentEdited() && distant->isDocumentEdited());

    QVariantList saved;
    const auto observer = std::make_shared<int>();
    platform::NotificationCenter::defaultCenter().addObserver(observer, CalendarDocument::kDocumentSaved, QVariant(),
                                                              [&](const platform::Notification& n) { saved += n.object; });
    clock.advance(299 * 1000);
    platform::Timer::fireDueTimers();
    EXPECT_TRUE(saved.isEmpty());
    clock.advance(1000);
    platform::Timer::fireDueTimers();
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(platform::objectFromVariant(saved[0]).get(), static_cast<platform::Object*>(local.get()));
    EXPECT_FALSE(local->isDocumentEdited());
    EXPECT_TRUE(distant->isDocumentEdited()) << "a remote calendar is never autosaved";
    platform::NotificationCenter::defaultCenter().removeObserver(observer.get());
    defaults.removeVolatileObjectForKey(QStringLiteral("AutosaveValue"));
    distant->calendarModel()->setChanged(false);
}

TEST_F(CalendarDocumentControllerTest, AClosedCalendarIsAnnouncedWhileItsDocumentIsListed)
{
    const QString every = copyCalendar(QStringLiteral("Every"));
    const auto document = open(every);
    ASSERT_TRUE(document);
    const auto observer = std::make_shared<int>();
    std::optional<bool> listed;
    QVariant object;
    platform::NotificationCenter::defaultCenter().addObserver(observer, DyCalendarClosed, QVariant(),
                                                              [&](const platform::Notification& n) {
                                                                  object = n.object;
                                                                  listed = !m_controller->documents().empty();
                                                              });
    document->close();
    EXPECT_EQ(listed, true);
    EXPECT_EQ(object.toUrl(), platform::URLText::fileURLWithPath(every));
    EXPECT_TRUE(m_controller->documents().empty());
    platform::NotificationCenter::defaultCenter().removeObserver(observer.get());
}

TEST_F(CalendarDocumentControllerTest, AChangeOfDayRefreshesEveryDocument)
{
    const QString every = copyCalendar(QStringLiteral("Every"));
    const auto document = open(every);
    ASSERT_TRUE(document);
    m_windowCalls.clear();
    doubles.alarms->calls.clear();
    DyDocumentControllerSupport::sharedDocumentController()->updateModelsForDate(
        platform::CalendarDate::dateWithYear(2006, 5, 2, 12, 0, 0));
    EXPECT_EQ(m_windowCalls, QStringList{"0 updateViews 1"});
    EXPECT_EQ(doubles.alarms->calls.count("update"), 1);
    m_windowCalls.clear();
    m_controller->updateDisplay(false);
    EXPECT_EQ(m_windowCalls, QStringList{"0 updateViews 0"});
}
