#include "support/EventLoop.h"
#include "support/LoopbackHTTPServer.h"
#include "support/TestDates.h"
#include "tests/platform/ui/UITestSupport.h"

#include "DyDOMModel/DyXMLElement.h"
#include "DyDOMModel/DyDocumentLocation.h"
#include "daybrook/model/CategoryExtensions.h"
#include "daybrook/model/DyCalendarDocument.h"
#include "daybrook/model/DyCalendarLoadList.h"
#include "daybrook/model/DyCalendarManager.h"
#include "daybrook/model/DyCalendarURLLoading.h"
#include "daybrook/model/DyDownloadSupport.h"
#include "daybrook/model/Event+EventItemExtensions.h"
#include "daybrook/window/DyCalendarWindow.h"
#include "daybrook/window/StatusViewBox.h"
#include "daybrook/window/StatusViewController.h"
#include "daybrookLogic/Appointment.h"
#include "platform/core/Clock.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Timer.h"
#include "platform/core/URLText.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Document.h"
#include "platform/ui/ProgressIndicator.h"
#include "platform/ui/StyledLabel.h"
#include "platform/ui/WindowController.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <deque>
#include <gtest/gtest.h>
#include <thread>

using platform::Rect;
using platform::URLText::fileURLWithPath;

namespace {

DyCalendarManager& manager() { return DyCalendarManager::sharedCalendarManager(); }

// A calendar document with windows, as the loader and the bar see one.
class BarDocument : public platform::Document, public DyCalendarDocument, public DyCalendarURLLoading {
public:
    explicit BarDocument(QString name) : m_name(std::move(name)) {}
    QString documentRepositoryName() const override { return m_name; }
    DyCalendarRef calendar() const override { return m_calendar; }
    void setCalendar(const DyCalendarRef& calendar) override
    {
        m_calendar = calendar;
        manager().registerCalendar(calendar, sharedAs<DyCalendarDocument>());
    }
    DyCalendarList calendars() const override { return m_calendar ? DyCalendarList{m_calendar} : DyCalendarList(); }
    void URLDidFinishLoadingData(const DyDocumentLocation&, const QByteArray&, const DyDocumentLocation&) override {}
    void URLResourceDidCancelLoading(const DyDocumentLocation&, const DyDocumentLocation&) override {}
    void URLResourceDidFailLoadingWithReason(const DyDocumentLocation&, const QString&, const DyDocumentLocation&) override {}

private:
    QString m_name;
    DyCalendarRef m_calendar;
};

class BarWindowController : public platform::WindowController {
protected:
    std::shared_ptr<platform::Window> makeWindow() override
    {
        return std::make_shared<DyCalendarWindow>(Rect(100, 100, 500, 300));
    }
};

// A window of a document with its status bar shown along the bottom.
struct BarWindow {
    std::shared_ptr<BarDocument> document;
    std::shared_ptr<BarWindowController> controller;
    std::shared_ptr<StatusViewController> bar;

    platform::Window& window() const { return *controller->window(); }
    QString text() const { return bar->textField()->stringValue(); }
    // "hidden", "spinning" or "still".
    QString wheel() const
    {
        if (!bar->progressView()->superview())
            return QStringLiteral("hidden");
        return bar->progressView()->isAnimating() ? QStringLiteral("spinning") : QStringLiteral("still");
    }
    QString state() const { return text() + QStringLiteral(" | ") + wheel(); }
    void show() const
    {
        StatusViewBox* box = bar->statusViewBox();
        box->setFrame(Rect(0, 0, window().contentSize().width, 22));
        window().contentView()->addSubview(bar->contentView());
    }
};

// What the bar shows as each loader notification arrives (heard after the bar).
class LineRecorder {
public:
    explicit LineRecorder(const BarWindow& shown) : m_shown(shown)
    {
        static const QStringList names = {DyURLWillStartLoading, DyURLResourceDidBecomeAvailable, DyURLDidFinishLoading,
                                          DyURLDidCancelLoading, DyURLDidFailedLoading, DyCalendarLoaded, DyCalendarLoadFailed,
                                          DyDocumentLoadedFinished};
        platform::NotificationCenter::defaultCenter().addObserver(m_token, QString(), QVariant(), [this](const platform::Notification& n) {
            if (names.contains(n.name))
                lines.append(n.name + QStringLiteral(": ") + m_shown.state());
            if (n.name == DyDocumentLoadedFinished)
                finished = true;
        });
    }
    ~LineRecorder() { platform::NotificationCenter::defaultCenter().removeObserver(m_token.get()); }

    QStringList lines;
    bool finished = false;

private:
    const BarWindow& m_shown;
    std::shared_ptr<int> m_token = std::make_shared<int>(0);
};

class StatusViewControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_root = QFileInfo(m_dir.path()).canonicalFilePath();
        QDir().mkpath(path(QStringLiteral("Downloads")));
        platform::UserDefaults::standard().setVolatileObject(path(QStringLiteral("Downloads")), QStringLiteral("DownloadPath"));
        platform::UserDefaults::standard().setVolatileObject(path(QStringLiteral("Docs")), QStringLiteral("DocumentPath"));
        manager().reset();
        manager().loader().resetLoading();
        manager().loader().setRemoteLoadTimeouts(2, 5);
        DyDownloadSupport::setSharedDownloadManager(nullptr);
    }
    void TearDown() override
    {
        for (auto& shown : m_windows)
            shown.bar->hide(nullptr);
        manager().loader().resetLoading();
        manager().reset();
        manager().loader().setRemoteLoadTimeouts(15, 60);
    }

    QString path(const QString& relative) const { return QDir(m_root).filePath(relative); }
    void write(const QString& relative, const QByteArray& bytes) const
    {
        QDir().mkpath(QFileInfo(path(relative)).path());
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    static std::shared_ptr<DyXMLElement> node(const QString& uid, const QString& name, const QString& href,
                                              const QString& type = QStringLiteral("iCalendar"))
    {
        auto element = DyXMLElement::elementWithTagName(CategoryExtensions::kCategoryTag);
        element->setStringValueForAttributeWithName(uid, QStringLiteral("uid"));
        element->setStringValueForAttributeWithName(name, QStringLiteral("name"));
        element->setStringValueForAttributeWithName(QStringLiteral("true"), QStringLiteral("display"));
        element->setStringValueForAttributeWithName(href, QStringLiteral("href"));
        if (!type.isNull())
            element->setStringValueForAttributeWithName(type, QStringLiteral("type"));
        return element;
    }

    // A shown window of a document with the calendars of top and its children, its bar shown.
    BarWindow& openWindow(const QString& name, const std::shared_ptr<DyXMLElement>& top,
                          const std::vector<std::shared_ptr<DyXMLElement>>& children = {})
    {
        for (const auto& child : children)
            top->appendChild(child);
        BarWindow shown;
        shown.document = std::make_shared<BarDocument>(name);
        shown.document->setFileName(path(name));
        shown.document->setCalendar(DyCalendar::calendarWithCategory(top));
        shown.controller = std::make_shared<BarWindowController>();
        shown.document->addWindowController(shown.controller);
        shown.controller->window();
        shown.bar = StatusViewController::statusViewController();
        EXPECT_TRUE(shown.bar);
        shown.show();
        m_windows.push_back(shown);
        return m_windows.back();
    }

    bool load(const BarWindow& shown, LineRecorder& recorder)
    {
        manager().loader().loadCalendarsForDocument(shown.document, false);
        return runUntil([&] { return recorder.finished && manager().loader().isThreadLoadingDone(); });
    }

    platform::FixedClock m_clock{QDateTime::fromString(QStringLiteral("2005-03-10T12:00:00Z"), Qt::ISODate)};
    QTemporaryDir m_dir;
    QString m_root;
    // A deque: the windows handed out stay where they are as more are opened.
    std::deque<BarWindow> m_windows;
};

// A local package and a remote calendar whose address carries a login: each
// address shows while it loads (the package as its folder, the login left
// out) with the wheel spinning, and when it ends with the wheel standing
// still; 3 seconds after the last calendar loaded the line empties and the
// wheel goes. Another window's loads leave this bar alone.
TEST_F(StatusViewControllerTest, LoadingLinesOfTheWindowsOwnDocument)
{
    for (const char* entity : {"events", "todos", "notes"})
        write(QStringLiteral("Home.calendar/%1.xml").arg(QLatin1String(entity)), "<x/>");
    write(QStringLiteral("Other.ics"), "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
    LoopbackHTTPServer server([](const LoopbackHTTPServer::Request&) {
        LoopbackHTTPServer::Answer answer;
        answer.body = "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n";
        return answer;
    });
    const QString remote = QStringLiteral("http://anna:secret@127.0.0.1:%1/Work.ics").arg(server.port());
    const QString shownRemote = QStringLiteral("http://127.0.0.1:%1/Work.ics").arg(server.port());
    const QString package = path(QStringLiteral("Home.calendar"));
    BarWindow& own = openWindow(QStringLiteral("D"),
                                node(QStringLiteral("H"), QStringLiteral("Home"),
                                     DyDocumentLocation::absoluteString(fileURLWithPath(package)), QString()),
                                {node(QStringLiteral("W"), QStringLiteral("Work"), remote)});
    BarWindow& other = openWindow(QStringLiteral("E"), node(QStringLiteral("O"), QStringLiteral("Other"),
                                                            DyDocumentLocation::absoluteString(
                                                                fileURLWithPath(path(QStringLiteral("Other.ics"))))));
    EXPECT_EQ(own.state(), QStringLiteral(" | hidden"));

    {
        LineRecorder recorder(own);
        ASSERT_TRUE(load(own, recorder));
        const QString loadingPackage = QStringLiteral("loading... ") + package + QStringLiteral(" | spinning");
        const QString finishedPackage = QStringLiteral("finished... ") + package + QStringLiteral(" | still");
        const QString loadingRemote = QStringLiteral("loading... ") + shownRemote + QStringLiteral(" | spinning");
        const QString finishedRemote = QStringLiteral("finished... ") + shownRemote + QStringLiteral(" | still");
        EXPECT_EQ(recorder.lines, QStringList({
                                      DyURLWillStartLoading + ": " + loadingPackage,
                                      DyURLDidFinishLoading + ": " + finishedPackage,
                                      DyURLWillStartLoading + ": " + loadingPackage,
                                      DyURLDidFinishLoading + ": " + finishedPackage,
                                      DyURLWillStartLoading + ": " + loadingPackage,
                                      DyURLDidFinishLoading + ": " + finishedPackage,
                                      DyCalendarLoaded + ": " + finishedPackage,
                                      DyURLWillStartLoading + ": " + loadingRemote,
                                      DyURLResourceDidBecomeAvailable + ": " + loadingRemote,
                                      DyURLDidFinishLoading + ": " + finishedRemote,
                                      DyCalendarLoaded + ": " + finishedRemote,
                                      DyDocumentLoadedFinished + ": " + finishedRemote,
                                  }));
        EXPECT_FALSE(own.text().contains(QStringLiteral("secret")));
    }

    // The other window's load: its own bar follows it, this one stays.
    {
        LineRecorder recorder(own);
        ASSERT_TRUE(load(other, recorder));
        for (const QString& line : recorder.lines)
            EXPECT_TRUE(line.endsWith(QStringLiteral("finished... ") + shownRemote + QStringLiteral(" | still"))) << line.toStdString();
        EXPECT_TRUE(other.text().startsWith(QStringLiteral("finished... ")));
    }

    m_clock.advance(2999);
    platform::Timer::fireDueTimers();
    EXPECT_EQ(own.state(), QStringLiteral("finished... ") + shownRemote + QStringLiteral(" | still"));
    m_clock.advance(1);
    platform::Timer::fireDueTimers();
    EXPECT_EQ(own.state(), QStringLiteral(" | hidden"));
    EXPECT_FALSE(own.bar->timer());
}

// One failed calendar shows its own line; several show how many failed
// with their names, or "!" when none has one. A failure line drops a
// pending clear and hides the wheel.
TEST_F(StatusViewControllerTest, FailureLines)
{
    const QString missing = DyDocumentLocation::absoluteString(fileURLWithPath(path(QStringLiteral("Missing.ics"))));
    auto missingNode = [&](const char* uid, const char* name) {
        return node(QString::fromLatin1(uid), QString::fromLatin1(name),
                    DyDocumentLocation::absoluteString(fileURLWithPath(path(QString::fromLatin1(name) + QStringLiteral(".ics")))));
    };
    struct Case {
        const char* name;
        std::vector<const char*> calendars;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"one", {"Home"}, QStringLiteral("canceled... ") + path(QStringLiteral("Home.ics")) + QStringLiteral(" | hidden")},
        {"three", {"Home", "Work", "Trips"}, QStringLiteral("Failed to load 3 calendars Home, Work, Trips | hidden")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager().loader().resetLoading();
        manager().reset();
        std::vector<std::shared_ptr<DyXMLElement>> children;
        for (size_t i = 1; i < c.calendars.size(); ++i)
            children.push_back(missingNode(c.calendars[i], c.calendars[i]));
        BarWindow& shown = openWindow(QString::fromLatin1(c.name), missingNode(c.calendars[0], c.calendars[0]), children);
        shown.bar->clearStatusAfterSeconds(3);
        LineRecorder recorder(shown);
        ASSERT_TRUE(load(shown, recorder));
        ASSERT_TRUE(runUntil([&] { return recorder.lines.last().startsWith(DyCalendarLoadFailed); }));
        EXPECT_EQ(shown.state(), c.expected);
        EXPECT_FALSE(shown.bar->timer()) << "the failure line stays";
    }

    // Failed records without a calendar name, and one of another window that does not count.
    BarWindow& shown = m_windows.back();
    BarWindow& other = m_windows.front();
    auto record = [](const BarWindow& window, const QString& url) {
        DyLoadGroup group;
        group.document = window.document;
        DyLoadEntry entry;
        entry.location = DyDocumentLocation::withKey(url);
        entry.status = DyLoadStatus::Failed;
        group.urlArray.push_back(entry);
        return QVariant(group.dictionary());
    };
    const QString first = DyDocumentLocation::absoluteString(fileURLWithPath(path(QStringLiteral("A.ics"))));
    const QString second = DyDocumentLocation::absoluteString(fileURLWithPath(path(QStringLiteral("B.ics"))));
    platform::NotificationCenter::defaultCenter().postNotificationName(
        DyCalendarLoadFailed, QVariant(),
        {{DyFailedGroupsKey, QVariantList{record(shown, first), record(other, missing), record(shown, second)}}});
    EXPECT_EQ(shown.state(), QStringLiteral("Failed to load 2 calendars! | hidden"));
}

// The item selected in the window: its time span and summary (only the
// time without a summary); selections of other windows are not shown; a
// deselection empties the line unless a clear is pending.
TEST_F(StatusViewControllerTest, TheSelectedItemsLine)
{
    BarWindow& shown = openWindow(QStringLiteral("D"), node(QStringLiteral("H"), QStringLiteral("Home"), QStringLiteral("file:///none.ics")));
    BarWindow& other = openWindow(QStringLiteral("E"), node(QStringLiteral("O"), QStringLiteral("Other"), QStringLiteral("file:///other.ics")));
    auto inShown = std::make_shared<platform::View>(Rect(0, 30, 50, 50));
    shown.window().contentView()->addSubview(inShown);
    auto inOther = std::make_shared<platform::View>(Rect(0, 30, 50, 50));
    other.window().contentView()->addSubview(inOther);

    auto event = std::make_shared<Appointment>();
    const platform::CalendarDate start = momentIn("2005-03-10T09:00:00+00:00", "UTC");
    const platform::CalendarDate end = momentIn("2005-03-10T10:30:00+00:00", "UTC");
    event->setStartTime(start);
    event->setEndTime(end);
    const QString span = EventItemExtensions::eventLongDurationDescriptionForStart(*event, start, end);
    ASSERT_FALSE(span.isEmpty());
    auto select = [&](platform::View* sender, bool withEvent, const QString& key = QStringLiteral("Sender")) {
        QVariantMap info{{key, platform::objectVariant(sender)}};
        if (withEvent) {
            info.insert(QStringLiteral("Event"), platform::objectVariant(event.get()));
            info.insert(QStringLiteral("StartTime"), platform::toVariant(start));
            info.insert(QStringLiteral("EndTime"), platform::toVariant(end));
        }
        platform::NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("EventSelected"), info);
    };

    shown.bar->updateString(QStringLiteral("before"), true, true);
    select(inShown.get(), true);
    EXPECT_EQ(shown.state(), span + QStringLiteral(" | hidden")) << "no summary: the time alone";
    event->setSummary(platform::AttributedString(QStringLiteral("<b>Review</b> & plan")));
    platform::NotificationCenter::defaultCenter().postNotificationName(
        QStringLiteral("EventChanged"), QVariantMap{{QStringLiteral("Window"), platform::objectVariant(&shown.window())},
                                                    {QStringLiteral("Event"), platform::objectVariant(event.get())},
                                                    {QStringLiteral("StartTime"), platform::toVariant(start)},
                                                    {QStringLiteral("EndTime"), platform::toVariant(end)}});
    EXPECT_EQ(shown.text(), span + QStringLiteral(", <b>Review</b> & plan")) << "plain text, as typed";

    select(inOther.get(), false);
    EXPECT_EQ(shown.text(), span + QStringLiteral(", <b>Review</b> & plan")) << "another window's deselection";
    EXPECT_EQ(other.text(), QString());

    shown.bar->updateString(QStringLiteral("finished... /x"), true, false);
    shown.bar->clearStatusAfterSeconds(3);
    select(inShown.get(), false);
    EXPECT_EQ(shown.state(), QStringLiteral("finished... /x | still")) << "the pending clear keeps its line";
    m_clock.advance(3000);
    platform::Timer::fireDueTimers();
    EXPECT_EQ(shown.state(), QStringLiteral(" | hidden"));
    select(inShown.get(), true);
    select(inShown.get(), false);
    EXPECT_EQ(shown.text(), QString());
}

// Progress of other parts: the text when given, the wheel as asked; a post
// from a fetch thread changes the bar only on the main thread.
TEST_F(StatusViewControllerTest, ProgressNotifications)
{
    BarWindow& shown = openWindow(QStringLiteral("D"), node(QStringLiteral("H"), QStringLiteral("Home"), QStringLiteral("file:///none.ics")));
    auto& center = platform::NotificationCenter::defaultCenter();
    auto post = [&](const char* name, const QVariantMap& info) { center.postNotificationName(QString::fromLatin1(name), QVariant(), info); };
    struct Step {
        const char* name;
        QVariantMap info;
        QString expected;
    };
    const std::vector<Step> steps = {
        {"DyStartProgress", {{QStringLiteral("string"), QStringLiteral("Fetching 2005")}, {QStringLiteral("showWheel"), true}},
         QStringLiteral("Fetching 2005 | spinning")},
        {"DyEndProgress", {{QStringLiteral("showWheel"), true}}, QStringLiteral("Fetching 2005 | still")},
        {"DyStartProgress", {{QStringLiteral("showWheel"), true}}, QStringLiteral("Fetching 2005 | spinning")},
        {"DyEndProgress", {{QStringLiteral("showWheel"), false}}, QStringLiteral("Fetching 2005 | hidden")},
        {"DyStartProgress", {{QStringLiteral("string"), QStringLiteral("Publishing")}}, QStringLiteral("Publishing | hidden")},
    };
    for (const Step& s : steps) {
        post(s.name, s.info);
        EXPECT_EQ(shown.state(), s.expected) << s.name;
    }

    std::thread fetch([&] {
        post("DyStartProgress", {{QStringLiteral("string"), QStringLiteral("Fetching 2006")}, {QStringLiteral("showWheel"), true}});
    });
    fetch.join();
    EXPECT_EQ(shown.state(), QStringLiteral("Publishing | hidden")) << "not yet: handed to the main thread";
    ASSERT_TRUE(runUntil([&] { return shown.text() == QStringLiteral("Fetching 2006"); }));
    EXPECT_EQ(shown.wheel(), QStringLiteral("spinning"));
}

// Hiding empties and detaches the bar and ends its observations; showing it
// again hears every notification again, as often as it is hidden and shown.
TEST_F(StatusViewControllerTest, HidingAndShowingKeepsOneRegistration)
{
    BarWindow& shown = openWindow(QStringLiteral("D"), node(QStringLiteral("H"), QStringLiteral("Home"), QStringLiteral("file:///none.ics")));
    const std::weak_ptr<platform::ProgressIndicator> wheel = shown.bar->progressView();
    const std::weak_ptr<StatusViewBox> box = shown.bar->contentView();
    auto& center = platform::NotificationCenter::defaultCenter();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        shown.bar->updateString(QStringLiteral("busy"), true, true);
        shown.bar->clearStatusAfterSeconds(3);
        shown.bar->hide(nullptr);
        EXPECT_FALSE(shown.bar->isVisible());
        EXPECT_EQ(shown.state(), QStringLiteral(" | hidden"));
        EXPECT_FALSE(shown.bar->timer()) << "hiding drops the pending clear";
        center.postNotificationName(QStringLiteral("DyStartProgress"), QVariant(), {{QStringLiteral("string"), QStringLiteral("unseen")}});
        EXPECT_EQ(shown.text(), QString()) << "a hidden bar hears nothing";
        shown.show();
        EXPECT_TRUE(shown.bar->isVisible());
        center.postNotificationName(QStringLiteral("DyStartProgress"), QVariant(), {{QStringLiteral("string"), QStringLiteral("seen")}});
        EXPECT_EQ(shown.text(), QStringLiteral("seen"));
    }
    // After three rounds one hide still ends every observation.
    shown.bar->hide(nullptr);
    center.postNotificationName(QStringLiteral("DyStartProgress"), QVariant(), {{QStringLiteral("string"), QStringLiteral("after")}});
    EXPECT_EQ(shown.text(), QString());
    EXPECT_FALSE(wheel.expired());
    EXPECT_FALSE(box.expired());
}

// The bar as drawn: the window's background a shade darker, the corner
// image at the bottom right, the wheel at the right end while shown.
TEST_F(StatusViewControllerTest, TheBarAsDrawn)
{
    BarWindow& shown = openWindow(QStringLiteral("D"), node(QStringLiteral("H"), QStringLiteral("Home"), QStringLiteral("file:///none.ics")));
    shown.bar->updateString(QStringLiteral("loading... /Users/anna/Home.calendar"), true, true);
    shown.window().display();
    StatusViewBox& box = *shown.bar->statusViewBox();
    const QImage bar = shown.window().pixelsInRect(box.frame());
    uitest::savePNG(bar, QStringLiteral("status-bar"));
    const platform::Color window = shown.window().backgroundColor();
    const platform::Color darker(window.redComponent() * 0.9, window.greenComponent() * 0.9, window.blueComponent() * 0.9);
    // Pixel rows from the top of the 22-point bar.
    EXPECT_TRUE(uitest::pixelIs(bar, 250, 1, darker, 3)) << "background";
    const Rect corner = box.cornerRect();
    bool cornerDrawn = false;
    for (int x = int(corner.minX()); x < int(corner.maxX()); ++x)
        for (int y = 22 - int(corner.maxY()); y < 22 - int(corner.minY()); ++y)
            cornerDrawn = cornerDrawn || !uitest::pixelIs(bar, x, y, darker, 3);
    EXPECT_TRUE(cornerDrawn) << "corner image";
    const Rect wheel = shown.bar->progressView()->frame();
    EXPECT_EQ(wheel.maxX(), box.frame().width() - 20);
    EXPECT_EQ(wheel.size, platform::Size(16, 16));
    bool wheelDrawn = false;
    for (int x = int(wheel.minX()); x < int(wheel.maxX()); ++x)
        wheelDrawn = wheelDrawn || !uitest::pixelIs(bar, x, 22 - int(wheel.midY()), darker, 20);
    EXPECT_TRUE(wheelDrawn) << "wheel";
    bool textDrawn = false;
    for (int x = 10; x < 60; ++x)
        for (int y = 4; y < 18; ++y)
            textDrawn = textDrawn || !uitest::pixelIs(bar, x, y, darker, 20);
    EXPECT_TRUE(textDrawn) << "text";
}

} // namespace
