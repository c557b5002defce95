#include "support/EventLoop.h"
#include "support/LoopbackHTTPServer.h"

#include "DyDOMModel/DyXMLDocument.h"
#include "DyDOMModel/DyXMLElement.h"
#include "DyXMLControl/DyXMLEditingContext.h"
#include "DyDOMModel/DyDocumentLocation.h"
#include "DyXMLControl/DyXMLDocumentManager.h"
#include "daybrook/model/CalendarEntities.h"
#include "daybrook/model/CalendarModel.h"
#include "daybrook/model/CategoryExtensions.h"
#include "daybrook/model/DyAlertPresenter.h"
#include "daybrook/model/DyAuthenticationController.h"
#include "daybrook/model/DyCalendarManager.h"
#include "daybrook/model/DyCalendarURLLoading.h"
#include "daybrook/model/DyDownloadSupport.h"
#include "platform/core/Assertion.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Clock.h"
#include "platform/core/Exception.h"
#include "platform/core/FileReading.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/PathText.h"
#include "platform/core/Timer.h"
#include "platform/core/URLText.h"
#include "platform/core/UserDefaults.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <mutex>
#include <sys/stat.h>

using platform::URLText::fileURLWithPath;

namespace {

// Expected values and URLs taken from notifications both get their text here, so a comparison
// can't fail merely because the two sides were written out by different means.
QString absoluteString(const QUrl& url) { return DyDocumentLocation::absoluteString(url); }

// This is one registry for the whole process. Calendars registered by one test case would still be
// found by the next, which is why the looping tests reset it as well as its loader before building
// a new document.
DyCalendarManager& manager() { return DyCalendarManager::sharedCalendarManager(); }

// A document that records the loader's calls, and on which thread they came.
class LoadingDocument : public DyCalendarDocument, public DyCalendarURLLoading {
public:
    // One call of the loader, flattened to text. The URLs are location keys, a location that is
    // not set gives an empty string, and fields a callback does not have stay empty: a cancel has
    // neither data nor a reason, a failure has a reason but no data.
    struct Call {
        QString kind;
        QString url;
        QByteArray data;
        QString alternateURL;
        QString reason;
    };

    explicit LoadingDocument(QString name) : m_name(std::move(name)) {}
    QString documentRepositoryName() const override { return m_name; }
    DyCalendarRef calendar() const override { return m_calendar; }
    // Registration hands the manager a shared reference to this document, so the document must
    // already be owned by a shared_ptr. The tests therefore create it with make_shared first and
    // set the calendar afterwards, not in the constructor.
    void setCalendar(const DyCalendarRef& calendar) override
    {
        m_calendar = calendar;
        manager().registerCalendar(calendar, sharedAs<DyCalendarDocument>());
    }
    // Before a calendar is set this is an empty list, not a list holding a null reference, so a
    // caller can walk it without checking its elements.
    DyCalendarList calendars() const override { return m_calendar ? DyCalendarList{m_calendar} : DyCalendarList(); }

    void URLDidFinishLoadingData(const DyDocumentLocation& url, const QByteArray& data,
                                 const DyDocumentLocation& alternate) override
    {
        // The key comes from the location the loader passes, which is the one written in the tree.
        // For a webcal calendar this records the webcal text, while the notifications of the same
        // load carry the http URL that was fetched.
        record({QStringLiteral("finish"), url.key(), data, alternate.key(), QString()});
    }
    void URLResourceDidCancelLoading(const DyDocumentLocation& url, const DyDocumentLocation& alternate) override
    {
        record({QStringLiteral("cancel"), url.key(), {}, alternate.key(), QString()});
    }
    void URLResourceDidFailLoadingWithReason(const DyDocumentLocation& url, const QString& reason,
                                             const DyDocumentLocation& alternate) override
    {
        record({QStringLiteral("fail"), url.key(), {}, alternate.key(), reason});
    }

    std::vector<Call> calls;
    bool offMainThread = false;

private:
    void record(Call call)
    {
        // The flag stays set once a call has come from another thread, so a single check after the
        // load covers the whole sequence of calls.
        offMainThread = offMainThread || !platform::isMainThread();
        calls.push_back(std::move(call));
    }

    QString m_name;
    DyCalendarRef m_calendar;
};

// A document that hands what it is given to its calendar model, as a
// calendar document does.
class ModelDocument : public DyCalendarDocument, public DyCalendarURLLoading {
public:
    // Without a registry the shared manager is used. The pointer is kept without ownership and is
    // used by setCalendar alone, so a test that destroys its own registry must not set a calendar
    // on this document afterwards.
    explicit ModelDocument(QString name, DyCalendarManager* registry = nullptr)
        : m_name(std::move(name)), m_registry(registry ? registry : &manager())
    {
    }
    QString documentRepositoryName() const override { return m_name; }
    DyCalendarRef calendar() const override { return m_calendar; }
    void setCalendar(const DyCalendarRef& calendar) override
    {
        m_calendar = calendar;
        m_registry->registerCalendar(calendar, sharedAs<DyCalendarDocument>());
    }
    DyCalendarList calendars() const override { return m_calendar ? DyCalendarList{m_calendar} : DyCalendarList(); }
    void URLDidFinishLoadingData(const DyDocumentLocation& url, const QByteArray& data,
                                 const DyDocumentLocation& alternate) override
    {
        // Counted before the model sees the bytes, so a document that can't be parsed counts as
        // handed over too. A package with two readable entities and a malformed one gives 3.
        ++handedOver;
        model->setData(data, url, alternate);
    }
    // Cancels and failures count as well, so the number tells how many callbacks of the loader got
    // through, whatever their outcome.
    void URLResourceDidCancelLoading(const DyDocumentLocation&, const DyDocumentLocation&) override { ++handedOver; }
    void URLResourceDidFailLoadingWithReason(const DyDocumentLocation&, const QString&, const DyDocumentLocation&) override
    {
        ++handedOver;
    }

    std::shared_ptr<CalendarModel> model = std::make_shared<CalendarModel>();
    int handedOver = 0;

private:
    QString m_name;
    DyCalendarManager* m_registry;
    DyCalendarRef m_calendar;
};

// Every notification of the loader (and of the publishing controller), in order.
class NotificationLog {
public:
    // Held by value, so the user info shows the state at the moment of posting. A status of
    // loading can still be read here after the entry itself has finished or failed.
    struct Entry {
        QString name;
        QVariant object;
        QVariantMap userInfo;
    };

    NotificationLog()
    {
        // The observer below is registered with an empty name and an empty object and so receives
        // notifications of many kinds. This list picks those whose order the tests compare; a name
        // missing here would silently be absent from the expected sequences.
        static const QStringList names = {DyURLWillStartLoading, DyURLResourceDidBecomeAvailable, DyURLDidFinishLoading,
                                          DyURLDidCancelLoading, DyURLDidFailedLoading, DyCalendarLoaded, DyCalendarClosed,
                                          DyDocumentLoaded, DyDocumentLoadedFinished, DyCalendarLoadFailed,
                                          CalendarDataReplaced, QStringLiteral("DyStartProgress"),
                                          QStringLiteral("DyEndProgress")};
        // The closure holds a plain pointer to this log, so the registration must end before the
        // log does. The destructor removes it by the address of the token.
        platform::NotificationCenter::defaultCenter().addObserver(
            m_token, QString(), QVariant(), [this](const platform::Notification& n) {
                if (!names.contains(n.name))
                    return;
                offMainThread = offMainThread || !platform::isMainThread();
                entries.push_back({n.name, n.object, n.userInfo});
            });
    }
    ~NotificationLog() { platform::NotificationCenter::defaultCenter().removeObserver(m_token.get()); }

    // "name object" lines: URLs as their text, documents by name, calendars by uid.
    QStringList lines() const
    {
        // A notification without an object, or with one that describe does not know, gives an
        // empty second part. Trimming then leaves the bare name, which is how DyCalendarLoadFailed
        // appears in the expected lists.
        QStringList result;
        for (const auto& e : entries)
            result.append((e.name + QLatin1Char(' ') + describe(e.object)).trimmed());
        return result;
    }
    bool contains(const QString& name) const
    {
        return std::any_of(entries.begin(), entries.end(), [&](const Entry& e) { return e.name == name; });
    }
    // Searches from the newest entry backwards and gives null when the name was not posted. The
    // pointer goes into the vector, so it is valid only until another notification is logged or
    // the entries are cleared.
    const Entry* last(const QString& name) const
    {
        for (auto it = entries.rbegin(); it != entries.rend(); ++it)
            if (it->name == name)
                return &*it;
        return nullptr;
    }

    static QString describe(const QVariant& object)
    {
        // The type is compared exactly instead of asking whether the value converts, so a plain
        // string is not taken for a URL and comes out as an empty description.
        if (object.metaType() == QMetaType::fromType<QUrl>())
            return absoluteString(object.toUrl());
        if (object.metaType() == QMetaType::fromType<platform::ObjectRef>()) {
            const auto ref = object.value<platform::ObjectRef>();
            // Both kinds of object travel as the same ObjectRef type, so the dynamic type decides:
            // a document is shown by its repository name, a calendar by its uid. A null reference
            // matches neither cast and falls through to the empty string.
            if (const auto document = std::dynamic_pointer_cast<DyCalendarDocument>(ref))
                return document->documentRepositoryName();
            if (const auto calendar = std::dynamic_pointer_cast<DyCalendar>(ref))
                return calendar->uniqueID();
        }
        return QString();
    }

    std::vector<Entry> entries;
    bool offMainThread = false;

private:
    // The number in it has no meaning. The address of this int identifies the observer when it is
    // added and when it is removed, so two logs alive at once keep separate registrations.
    std::shared_ptr<int> m_token = std::make_shared<int>(0);
};

// The statuses of a group's entries, as observers read them from user info.
QStringList statusesOf(const QVariantMap& group)
{
    // A group without a urlArray gives an empty list, and a calendar stored in one file gives a
    // list of one. Comparing whole lists therefore checks the number of entries along with their
    // statuses.
    QStringList statuses;
    for (const QVariant& entry : group.value(QStringLiteral("urlArray")).toList())
        statuses.append(entry.toMap().value(QStringLiteral("status")).toString());
    return statuses;
}

// A download component that answers as a test tells it, on the main thread.
class ScriptedDownload : public DyDownloadSupport {
public:
    // Refuse answers at once by returning false, so no callback follows. Hold accepts the download
    // and stays silent, which leaves the entry pending until the test itself calls the loader or
    // lets a timer run out.
    enum class Outcome { Finish, RedirectAndFinish, Fail, Refuse, Hold };

    Outcome outcome = Outcome::Finish;
    QByteArray body = "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n";
    QString reason;
    QUrl redirectTo;
    std::vector<std::pair<QString, QString>> started; // url, local path

    bool startDownloadURL(const QUrl& url, const QString& localPath, DyDownloadDelegate* delegate) override
    {
        // Recorded before the outcome is looked at, so refused and held downloads are listed too.
        // Tests wait for this list to fill to know that the loader has reached the component.
        started.emplace_back(absoluteString(url), localPath);
        if (outcome == Outcome::Refuse)
            return false;
        if (outcome == Outcome::Hold)
            return true; // the test answers
        // The answer may run after this method has returned. Copying the script into locals keeps
        // a later change by the test out of an answer already under way, and the closure then
        // needs no access to this object. The delegate is copied as a bare pointer and has to live
        // until the answer has run.
        const Outcome now = outcome;
        const QByteArray bytes = body;
        const QString why = reason;
        const QUrl to = redirectTo;
        platform::performOnMainThread([=] {
            if (now == Outcome::Fail) {
                delegate->URLResourceDidFailLoadingWithReason(url, why);
                return;
            }
            // After a redirect the finish is reported under the new URL. The redirect must be
            // announced first, since the loader renames its entry on that call and finds it under
            // the new name on the next one.
            QUrl current = url;
            if (now == Outcome::RedirectAndFinish) {
                delegate->URLWillRedirectToURL(url, to);
                current = to;
            }
            // The finish callback carries the place of the file but not its bytes, so the copy has
            // to be on disk before the delegate is told.
            platform::AtomicFile::writeFileAtomically(localPath, bytes);
            delegate->URLResourceDidFinishLoading(current, fileURLWithPath(localPath));
        });
        return true;
    }
    QString netSpaceUsername() const override { return QString(); }
};

// The publishing controller: fetches the server copy of a shared calendar as
// told, with its own progress notifications.
class ScriptedPublishing : public DyAuthenticationController {
public:
    // Zero means that the server copy was obtained. Another value is handed back as the error
    // code, as with the 404 that the loader is expected to log.
    int result = 0;
    int fetched = 0;

    // Plays the whole fetch within the call: progress starts, the data replacement is posted on
    // success only, and progress ends in both cases. The code is written without a check, so the
    // caller has to pass a valid pointer.
    bool getLastVersionOfCalendar(const DyCalendarRef& calendar, bool, void*, int* code) override
    {
        ++fetched;
        auto& centre = platform::NotificationCenter::defaultCenter();
        centre.postNotificationName(QStringLiteral("DyStartProgress"));
        if (result == 0)
            centre.postNotificationName(CalendarDataReplaced, QVariant::fromValue(platform::ObjectRef(calendar)));
        centre.postNotificationName(QStringLiteral("DyEndProgress"));
        *code = result;
        return result == 0;
    }
    bool unlockCalendar(const DyCalendarRef&, void*, int*) override { return true; }
    bool putCalendar(const DyCalendarRef&, const QByteArray&, void*, int*) override { return true; }
};

// Keeps alerts as title, message and button joined by bars, so a test can check that none was
// shown or compare the complete text, line break included, in one string.
class RecordingAlerts : public DyAlertPresenter {
public:
    void showInformationalAlert(const QString& title, const QString& message, const QString& button) override
    {
        alerts.append(title + QLatin1Char('|') + message + QLatin1Char('|') + button);
    }
    QStringList alerts;
};

} // namespace

// Gives a test a temporary folder, redirected download and document paths, and a loader without
// entries. The optional components start out unset, so remote calendars go over plain HTTP unless
// the test installs a ScriptedDownload. The helpers build category nodes, files and documents from
// names relative to that folder.
class DyCalendarLoadingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The tests compare paths and file URLs as text. Resolving symbolic links once, before any
        // expected path is formed, keeps a linked temporary folder from giving two spellings of
        // the same place.
        m_root = QFileInfo(m_dir.path()).canonicalFilePath();
        QDir().mkpath(path(QStringLiteral("Downloads")));
        // Local copies of remote calendars are named and written below this path. Pointing it into
        // the temporary folder keeps the tests apart from real downloads and makes the expected
        // copy names predictable.
        platform::UserDefaults::standard().setVolatileObject(path(QStringLiteral("Downloads")), QStringLiteral("DownloadPath"));
        platform::UserDefaults::standard().setVolatileObject(path(QStringLiteral("Docs")), QStringLiteral("DocumentPath"));
        manager().reset();
        manager().loader().resetLoading();
        // Shorter limits than the 15 and 60 put back in TearDown, so a remote load that gets no
        // answer ends within the time a test is prepared to wait.
        manager().loader().setRemoteLoadTimeouts(2, 5);
        DyDownloadSupport::setSharedDownloadManager(nullptr);
        DyAuthenticationController::setSharedController(nullptr);
        DyAlertPresenter::setSharedPresenter(m_alerts);
    }

    void TearDown() override
    {
        manager().loader().resetLoading();
        manager().reset();
        // These are process-wide settings. A component left in place would answer the loads of the
        // next test, and that test would then miss the notifications of a plain HTTP fetch.
        DyDownloadSupport::setSharedDownloadManager(nullptr);
        DyAuthenticationController::setSharedController(nullptr);
        DyAlertPresenter::setSharedPresenter(nullptr);
        manager().loader().setRemoteLoadTimeouts(15, 60);
    }

    QString path(const QString& relative) const { return QDir(m_root).filePath(relative); }
    QString fileURL(const QString& relative) const { return absoluteString(fileURLWithPath(path(relative))); }

    void write(const QString& relative, const QByteArray& bytes) const
    {
        // Creates the folders in between, so writing Pack.calendar/events.xml also makes the
        // package folder. A failed open is recorded as a test failure but leaves only this helper;
        // the calling test carries on.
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
        // A null string leaves the attribute out, while an empty but non-null one would be
        // written. The tests use a null type for packages of entity documents and the default
        // iCalendar type for single files.
        if (!href.isNull())
            element->setStringValueForAttributeWithName(href, QStringLiteral("href"));
        if (!type.isNull())
            element->setStringValueForAttributeWithName(type, QStringLiteral("type"));
        return element;
    }

    // A document showing the calendar of top and those of its child nodes.
    std::shared_ptr<LoadingDocument> document(const QString& name, const std::shared_ptr<DyXMLElement>& top,
                                              const std::vector<std::shared_ptr<DyXMLElement>>& children = {})
    {
        // The children are attached first, so the calendar is made from the finished tree and a
        // load of the document covers top and children in this order.
        for (const auto& child : children)
            top->appendChild(child);
        auto doc = std::make_shared<LoadingDocument>(name);
        doc->setCalendar(DyCalendar::calendarWithCategory(top));
        return doc;
    }

    // Waits for two conditions, because the final notification and the end of the worker are
    // separate events. The log is searched from its start, so a log used for an earlier load has
    // to be cleared first or the old entry would satisfy the wait. A load that posts nothing would
    // not meet the condition.
    bool loadAndWait(const std::shared_ptr<LoadingDocument>& doc, NotificationLog& log, bool force = false)
    {
        manager().loader().loadCalendarsForDocument(doc, force);
        return runUntil([&] { return log.contains(DyDocumentLoadedFinished) && manager().loader().isThreadLoadingDone(); });
    }

    QTemporaryDir m_dir;
    QString m_root;
    std::shared_ptr<RecordingAlerts> m_alerts = std::make_shared<RecordingAlerts>();
};

// One local calendar, one served over http (as webcal, with a port and a
// query) and one the server does not have: the local one is read on the
// worker, the remote ones one after the other on the main thread, and every
// call and notification arrives on the main thread in this order.
TEST_F(DyCalendarLoadingTest, LocalRemoteAndFailingCalendarsOfOneDocument)
{
    const QByteArray work = "BEGIN:VCALENDAR\r\nX-WR-CALNAME:Work\r\nEND:VCALENDAR\r\n";
    std::mutex mutex;
    QList<QByteArray> requested;
    LoopbackHTTPServer server([&](const LoopbackHTTPServer::Request& request) {
        std::lock_guard lock(mutex);
        requested.append(request.path);
        LoopbackHTTPServer::Answer answer;
        // The path is compared with its query and its escape still in place. If the loader dropped
        // the query or sent the blank unescaped, the server would answer 404 and the Work calendar
        // would fail to load.
        if (request.path == "/Work.ics?team=a%20b")
            answer.body = work;
        else
            answer.status = 404;
        return answer;
    });
    write(QStringLiteral("Home.ics"), "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
    // The same place in two spellings: the tree names it as webcal, the request goes to http.
    // Notifications are expected with the second spelling, calls on the document with the first.
    const QString webcal = QStringLiteral("webcal://127.0.0.1:%1/Work.ics?team=a%20b").arg(server.port());
    const QString http = QStringLiteral("http://127.0.0.1:%1/Work.ics?team=a%20b").arg(server.port());
    const QString missing = QString::fromUtf8(server.url("/missing.ics"));
    auto doc = document(QStringLiteral("D"), node(QStringLiteral("H"), QStringLiteral("Home"), fileURL(QStringLiteral("Home.ics"))),
                        {node(QStringLiteral("W"), QStringLiteral("Work"), webcal),
                         node(QStringLiteral("M"), QStringLiteral("Missing"), missing)});

    NotificationLog log;
    ASSERT_TRUE(loadAndWait(doc, log));

    const QString home = fileURL(QStringLiteral("Home.ics"));
    EXPECT_EQ(log.lines(), QStringList({
                               DyURLWillStartLoading + u' ' + home,
                               DyURLDidFinishLoading + u' ' + home,
                               DyCalendarLoaded + u' ' + home,
                               DyURLWillStartLoading + u' ' + http,
                               DyURLResourceDidBecomeAvailable + u' ' + http,
                               DyURLDidFinishLoading + u' ' + http,
                               DyCalendarLoaded + u' ' + http,
                               DyURLWillStartLoading + u' ' + missing,
                               DyURLDidFailedLoading + u' ' + missing,
                               DyDocumentLoadedFinished + QStringLiteral(" D"),
                               DyCalendarLoadFailed,
                           }));
    EXPECT_FALSE(log.offMainThread);
    EXPECT_FALSE(doc->offMainThread);
    EXPECT_EQ(requested, QList<QByteArray>({"/Work.ics?team=a%20b", "/missing.ics"}));

    // What observers read from the user info.
    EXPECT_EQ(log.entries[4].userInfo.value(QStringLiteral("length")).toInt(), work.size());
    // The indexes count along the sequence above: 3 is the start of the http entry, 8 the failure
    // of the missing one and 10 the closing DyCalendarLoadFailed. Entry 4 announced the length of
    // the body, 51 bytes here.
    EXPECT_EQ(statusesOf(log.entries[3].userInfo), QStringList{DyLoadStatus::Loading});
    const QString reason = QStringLiteral("The server answered with the status 404.");
    // On a failure the reason text itself takes the place of the status, so an observer can show
    // it without looking anywhere else.
    EXPECT_EQ(statusesOf(log.entries[8].userInfo), QStringList{reason});
    const QVariantList failed = log.entries[10].userInfo.value(DyFailedGroupsKey).toList();
    ASSERT_EQ(failed.size(), 1);
    EXPECT_EQ(DyURLDictionarySupport::loadInfoForURL(failed[0].toMap(), QUrl(missing)).value(QStringLiteral("status")), reason);

    ASSERT_EQ(doc->calls.size(), 3u);
    EXPECT_EQ(doc->calls[0].kind + u' ' + doc->calls[0].url, QStringLiteral("finish ") + home);
    EXPECT_EQ(doc->calls[1].kind + u' ' + doc->calls[1].url, QStringLiteral("finish ") + webcal);
    EXPECT_EQ(doc->calls[1].data, work);
    EXPECT_EQ(doc->calls[1].alternateURL, QString()); // no local copy without a download component
    EXPECT_EQ(doc->calls[2].kind + u' ' + doc->calls[2].url, QStringLiteral("fail ") + missing);
    EXPECT_EQ(doc->calls[2].reason, reason);
    // The failure passes the place where a local copy would lie. That place is derived from the
    // last part of the URL and is given even though nothing in this test has written a file there.
    EXPECT_EQ(doc->calls[2].alternateURL, fileURL(QStringLiteral("Downloads/missing.ics")));
    EXPECT_TRUE(m_alerts->alerts.isEmpty()); // there was a local copy to fall back on

    // The failing calendar's group stays listed for the missing-calendars window.
    ASSERT_TRUE(manager().loader().missingURLs());
    EXPECT_EQ(manager().loader().missingURLs()->size(), 1u);
    // Of the three calendars only the failed one still counts; the groups of the two that loaded
    // have left the list.
    EXPECT_EQ(manager().loader().currentLoadCount(), 1);
    EXPECT_TRUE(manager().calendarForIdentifier(QStringLiteral("W"))->isLoaded());
    EXPECT_FALSE(manager().calendarForIdentifier(QStringLiteral("M")));
}

// Remote failures over real HTTP each end their entry and the load: none waits.
TEST_F(DyCalendarLoadingTest, RemoteAnswersOverHTTP)
{
    const QByteArray body = "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n";
    LoopbackHTTPServer server([&](const LoopbackHTTPServer::Request& request) {
        LoopbackHTTPServer::Answer answer;
        if (request.path == "/moved.ics") {
            // The target is given as a path without a host, so the client has to resolve it
            // against the address of the request before it can follow it.
            answer.status = 302;
            answer.headers.append(qMakePair(QByteArray("Location"), QByteArray("/cal.ics")));
        } else if (request.path == "/cal.ics") {
            answer.body = body;
        } else if (request.path == "/slow.ics") {
            // Three seconds against limits set to 1 and 1 below, so the load gives up well before
            // this answer is sent.
            answer.delayMilliseconds = 3000;
            answer.body = body;
        } else {
            answer.status = 404;
        }
        return answer;
    });
    // The port number is taken from a server that is destroyed at the end of the block. The number
    // is then known to be usable, yet this test no longer listens on it, so connecting to it
    // fails.
    int closedPort = 0;
    {
        LoopbackHTTPServer gone([](const LoopbackHTTPServer::Request&) { return LoopbackHTTPServer::Answer(); });
        closedPort = gone.port();
    }
    manager().loader().setRemoteLoadTimeouts(1, 1);

    struct Case {
        const char* name;
        QString url;
        bool loads;
    };
    const std::vector<Case> cases = {
        {"redirect", QString::fromUtf8(server.url("/moved.ics")), true},
        {"not found", QString::fromUtf8(server.url("/gone.ics")), false},
        {"slow answer", QString::fromUtf8(server.url("/slow.ics")), false},
        {"closed port", QStringLiteral("http://127.0.0.1:%1/cal.ics").arg(closedPort), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share the uid R. Without both resets the calendar loaded by the redirect case
        // would be found in memory, and the later cases would not ask the server at all.
        manager().loader().resetLoading();
        manager().reset();
        auto doc = document(QStringLiteral("D"), node(QStringLiteral("R"), QStringLiteral("Remote"), c.url));
        NotificationLog log;
        ASSERT_TRUE(loadAndWait(doc, log));
        ASSERT_EQ(doc->calls.size(), 1u);
        if (c.loads) {
            // A redirect followed by the HTTP client stays invisible: the notifications keep the
            // URL first asked for, moved.ics, although the bytes come from cal.ics. With a
            // download component the entry is renamed instead.
            EXPECT_EQ(log.lines(), QStringList({DyURLWillStartLoading + u' ' + c.url, DyURLResourceDidBecomeAvailable + u' ' + c.url,
                                                DyURLDidFinishLoading + u' ' + c.url, DyCalendarLoaded + u' ' + c.url,
                                                DyDocumentLoadedFinished + QStringLiteral(" D")}));
            EXPECT_EQ(doc->calls[0].data, body);
        } else {
            // The order is the same for the three kinds of failure: the entry fails, the document
            // is finished, and after that the failed groups are announced.
            EXPECT_EQ(log.lines(), QStringList({DyURLWillStartLoading + u' ' + c.url, DyURLDidFailedLoading + u' ' + c.url,
                                                DyDocumentLoadedFinished + QStringLiteral(" D"), DyCalendarLoadFailed}));
            EXPECT_EQ(doc->calls[0].kind, QStringLiteral("fail"));
            // The wording differs with the kind of failure, so only the presence of a reason is
            // checked.
            EXPECT_FALSE(doc->calls[0].reason.isEmpty());
        }
    }
}

// Local calendars: a file, a package of three entity documents, a package
// that lacks two of them (they read as empty ones), an empty and a missing
// file.
TEST_F(DyCalendarLoadingTest, LocalCalendarSequences)
{
    write(QStringLiteral("One.ics"), "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
    write(QStringLiteral("Empty.ics"), "");
    for (const char* entity : {"events", "todos", "notes"})
        write(QStringLiteral("Pack.calendar/%1.xml").arg(QLatin1String(entity)), "<x/>");
    const QString pack = fileURL(QStringLiteral("Pack.calendar"));
    auto entity = [&](const char* name) { return pack + QStringLiteral("/%1.xml").arg(QLatin1String(name)); };
    // Only the events are written. The to-dos and notes of this package have no file, and they are
    // expected to finish like existing ones.
    write(QStringLiteral("Part.calendar/events.xml"), "<x/>");
    const QString part = fileURL(QStringLiteral("Part.calendar"));
    auto partEntity = [&](const char* name) { return part + QStringLiteral("/%1.xml").arg(QLatin1String(name)); };

    struct Case {
        const char* name;
        QString href;
        QString type;
        QStringList expected;
    };
    const QString one = fileURL(QStringLiteral("One.ics"));
    const QString empty = fileURL(QStringLiteral("Empty.ics"));
    const QString none = fileURL(QStringLiteral("None.ics"));
    // A package is one group of three entries read in the order events, to-dos, notes. The
    // calendar is announced once, after the last entry and under the URL of that entry. A single
    // file that is empty or missing ends with a cancel, not a failure, yet the calendar still
    // counts as failed at the end. Within a package a missing entity does not spoil the load.
    const std::vector<Case> cases = {
        {"file", one, QStringLiteral("iCalendar"),
         {DyURLWillStartLoading + u' ' + one, DyURLDidFinishLoading + u' ' + one, DyCalendarLoaded + u' ' + one,
          DyDocumentLoadedFinished + QStringLiteral(" D")}},
        {"package", pack, QString(),
         {DyURLWillStartLoading + u' ' + entity("events"), DyURLDidFinishLoading + u' ' + entity("events"),
          DyURLWillStartLoading + u' ' + entity("todos"), DyURLDidFinishLoading + u' ' + entity("todos"),
          DyURLWillStartLoading + u' ' + entity("notes"), DyURLDidFinishLoading + u' ' + entity("notes"),
          DyCalendarLoaded + u' ' + entity("notes"), DyDocumentLoadedFinished + QStringLiteral(" D")}},
        {"package without to-dos and notes", part, QString(),
         {DyURLWillStartLoading + u' ' + partEntity("events"), DyURLDidFinishLoading + u' ' + partEntity("events"),
          DyURLWillStartLoading + u' ' + partEntity("todos"), DyURLDidFinishLoading + u' ' + partEntity("todos"),
          DyURLWillStartLoading + u' ' + partEntity("notes"), DyURLDidFinishLoading + u' ' + partEntity("notes"),
          DyCalendarLoaded + u' ' + partEntity("notes"), DyDocumentLoadedFinished + QStringLiteral(" D")}},
        {"empty file", empty, QStringLiteral("iCalendar"),
         {DyURLWillStartLoading + u' ' + empty, DyURLDidCancelLoading + u' ' + empty, DyDocumentLoadedFinished + QStringLiteral(" D"),
          DyCalendarLoadFailed}},
        {"missing file", none, QStringLiteral("iCalendar"),
         {DyURLWillStartLoading + u' ' + none, DyURLDidCancelLoading + u' ' + none, DyDocumentLoadedFinished + QStringLiteral(" D"),
          DyCalendarLoadFailed}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        manager().loader().resetLoading();
        manager().reset();
        // The two package cases pass a null type, which leaves the attribute off the node, while
        // the single files are marked as iCalendar.
        auto doc = document(QStringLiteral("D"), node(QStringLiteral("L"), QStringLiteral("Local"), c.href, c.type));
        NotificationLog log;
        ASSERT_TRUE(loadAndWait(doc, log));
        EXPECT_EQ(log.lines(), c.expected);
        EXPECT_FALSE(log.offMainThread);
        EXPECT_FALSE(doc->offMainThread);
    }
}

// With a download component: the copy goes into the download folder under the
// URL's last part, a redirect renames the entry, and the copy becomes the
// calendar's alternate URL.
TEST_F(DyCalendarLoadingTest, DownloadComponentKeepsALocalCopy)
{
    auto download = std::make_shared<ScriptedDownload>();
    download->outcome = ScriptedDownload::Outcome::RedirectAndFinish;
    download->redirectTo = QUrl(QStringLiteral("http://example.org/moved/Work.ics"));
    DyDownloadSupport::setSharedDownloadManager(download);
    auto doc = document(QStringLiteral("D"), node(QStringLiteral("W"), QStringLiteral("Work"),
                                                  QStringLiteral("webcal://example.org/cal/Work.ics")));
    NotificationLog log;
    ASSERT_TRUE(loadAndWait(doc, log));

    const QString moved = QStringLiteral("http://example.org/moved/Work.ics");
    // The start carries the old URL, and everything after the redirect carries the new one.
    // DyURLResourceDidBecomeAvailable does not appear: the scripted component reports a redirect
    // and an end, nothing in between.
    EXPECT_EQ(log.lines(), QStringList({DyURLWillStartLoading + QStringLiteral(" http://example.org/cal/Work.ics"),
                                        DyURLDidFinishLoading + u' ' + moved, DyCalendarLoaded + u' ' + moved,
                                        DyDocumentLoadedFinished + QStringLiteral(" D")}));
    const QString copy = path(QStringLiteral("Downloads/Work.ics"));
    ASSERT_EQ(download->started.size(), 1u);
    EXPECT_EQ(download->started[0].second, copy);
    ASSERT_EQ(doc->calls.size(), 1u);
    // The document still gets the URL from its tree, webcal scheme and old path included. It can
    // match the data to its calendar without knowing about the redirect or the change of scheme.
    EXPECT_EQ(doc->calls[0].url, QStringLiteral("webcal://example.org/cal/Work.ics"));
    EXPECT_EQ(doc->calls[0].data, download->body);
    EXPECT_EQ(doc->calls[0].alternateURL, absoluteString(fileURLWithPath(copy)));
    // The calendar is fetched again through the registry to show that the copy is remembered on
    // the calendar itself, not just passed along in the callback.
    EXPECT_EQ(absoluteString(manager().calendarForIdentifier(QStringLiteral("W"))->alternateLocation().url()),
              absoluteString(fileURLWithPath(copy)));
}

// Failures reported by the download component, and one that cannot start.
TEST_F(DyCalendarLoadingTest, DownloadFailures)
{
    struct Case {
        const char* name;
        ScriptedDownload::Outcome outcome;
        QString reason;
        bool copyExists;
        QStringList tail; // after "DyURLWillStartLoading" and "DyURLDidFailedLoading"
        QString status;   // of the entry when the failure was announced
    };
    const QString url = QStringLiteral("http://example.org/cal/Team.ics");
    // The four cases differ in two ways. A reason given by the component becomes the status of the
    // entry, and without one, or when the download is refused, the general Failed status is used.
    // An earlier copy on disk changes the end of the sequence: the calendar is then announced as
    // loaded and DyCalendarLoadFailed is not posted.
    const std::vector<Case> cases = {
        {"reason, no copy", ScriptedDownload::Outcome::Fail, QStringLiteral("timed out"), false,
         {DyDocumentLoadedFinished + QStringLiteral(" D"), DyCalendarLoadFailed}, QStringLiteral("timed out")},
        {"reason, earlier copy", ScriptedDownload::Outcome::Fail, QStringLiteral("timed out"), true,
         {DyCalendarLoaded + u' ' + url, DyDocumentLoadedFinished + QStringLiteral(" D")}, QStringLiteral("timed out")},
        {"no reason, no copy", ScriptedDownload::Outcome::Fail, QString(), false,
         {DyDocumentLoadedFinished + QStringLiteral(" D"), DyCalendarLoadFailed}, DyLoadStatus::Failed},
        {"cannot start", ScriptedDownload::Outcome::Refuse, QString(), false,
         {DyDocumentLoadedFinished + QStringLiteral(" D"), DyCalendarLoadFailed}, DyLoadStatus::Failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        manager().loader().resetLoading();
        manager().reset();
        // The download folder lives as long as the whole test, so the file written for the second
        // case has to go before the third, which expects no copy.
        QFile::remove(path(QStringLiteral("Downloads/Team.ics")));
        if (c.copyExists)
            write(QStringLiteral("Downloads/Team.ics"), "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
        auto download = std::make_shared<ScriptedDownload>();
        download->outcome = c.outcome;
        download->reason = c.reason;
        DyDownloadSupport::setSharedDownloadManager(download);
        auto doc = document(QStringLiteral("D"), node(QStringLiteral("T"), QStringLiteral("Team"), url));
        NotificationLog log;
        ASSERT_TRUE(loadAndWait(doc, log));
        EXPECT_EQ(log.lines(), QStringList({DyURLWillStartLoading + u' ' + url, DyURLDidFailedLoading + u' ' + url}) + c.tail);
        // Read from the logged notification, not from the loader, because the group may have been
        // dropped from the loader's list by the time the load has ended.
        EXPECT_EQ(statusesOf(log.last(DyURLDidFailedLoading)->userInfo), QStringList{c.status});
        ASSERT_EQ(doc->calls.size(), 1u);
        EXPECT_EQ(doc->calls[0].kind, QStringLiteral("fail"));
        // The place of the copy is passed whether or not the file exists, so a document can't
        // conclude from this URL alone that there is something to read.
        EXPECT_EQ(doc->calls[0].alternateURL, fileURL(QStringLiteral("Downloads/Team.ics")));
        EXPECT_TRUE(m_alerts->alerts.isEmpty());
    }
}

// A callback for an entry that is no longer listed changes nothing and calls
// no document; the failure alert shows while no entry has failed.
TEST_F(DyCalendarLoadingTest, CallbacksForForgottenEntries)
{
    auto download = std::make_shared<ScriptedDownload>();
    DyDownloadSupport::setSharedDownloadManager(download);
    // With Hold the component has the request but does not answer, which leaves time to clear the
    // list between start and callback.
    download->outcome = ScriptedDownload::Outcome::Hold;
    const QUrl url(QStringLiteral("http://example.org/Team.ics"));
    auto doc = document(QStringLiteral("D"), node(QStringLiteral("T"), QStringLiteral("Team"), url.toString()));
    NotificationLog log;
    manager().loader().loadCalendarsForDocument(doc, false);
    ASSERT_TRUE(runUntil([&] { return !download->started.empty(); }));
    manager().loader().clearCache(); // before the component answers
    // Called directly, just as the component would do it. The loader finds no entry for the URL
    // and therefore has neither a group nor a document to report to.
    manager().loader().URLResourceDidFailLoadingWithReason(url, QStringLiteral("refused"));

    // The failure is still posted, so observers hear of it, but the user info is empty because
    // there is no group left to describe.
    const auto* failure = log.last(DyURLDidFailedLoading);
    EXPECT_TRUE(failure->userInfo.isEmpty());
    EXPECT_TRUE(doc->calls.empty());
    ASSERT_EQ(m_alerts->alerts.size(), 1);
    EXPECT_EQ(m_alerts->alerts[0],
              QStringLiteral("Loading URL failed|Can't load data from URL: http://example.org/Team.ics\nReason: refused|Ok"));
    // After clearCache there is no list at all. This differs from removing a document, which
    // leaves a list that is present but empty.
    EXPECT_FALSE(manager().loader().loadingURLs());
}

// Local copies live in the download folder under one safe name each.
TEST_F(DyCalendarLoadingTest, LocalCopyNames)
{
    const QString downloads = path(QStringLiteral("Downloads"));
    auto remotePackage = DyCalendar::calendarWithCategory(
        node(QStringLiteral("P"), QStringLiteral("Home"), QStringLiteral("http://example.org/Home.calendar"), QString()));
    const QUrl packageURL(QStringLiteral("http://example.org/Home.calendar"));
    // The name is worked out again on each call and depends on what exists in the download folder
    // at that moment, so the same calendar gives a different answer after each folder made below.
    auto localName = [&] { return manager().loader().localURLForCalendar(DyDocumentLocation::withURL(packageURL), remotePackage).filePath(); };

    EXPECT_EQ(localName(), downloads + QStringLiteral("/Home.calendar"));
    QDir().mkpath(downloads + QStringLiteral("/Home.calendar"));
    EXPECT_EQ(localName(), downloads + QStringLiteral("/Home-1.calendar"));
    // Makes Home-1 to Home-99. With the plain name taken as well, the next free name is Home-100,
    // the last one tried: once that exists too, the search falls back to the plain name.
    for (int i = 1; i < 100; ++i)
        QDir().mkpath(downloads + QStringLiteral("/Home-%1.calendar").arg(i));
    EXPECT_EQ(localName(), downloads + QStringLiteral("/Home-100.calendar"));
    QDir().mkpath(downloads + QStringLiteral("/Home-100.calendar"));
    EXPECT_EQ(localName(), downloads + QStringLiteral("/Home.calendar")); // all taken: reused

    struct Case {
        const char* name;
        QString calendarName;
        QString url;
        QString expected;
    };
    // A package is named after its calendar, so a/b at x.calendar gives a_b.calendar with the
    // slash replaced. A single file is named after the last part of its URL: ..%2F..%2Fx is
    // unescaped to ../../x and only the x is kept, an escaped pair of dots becomes an underscore,
    // and the query of Work.ics?x=1 is left out.
    const std::vector<Case> cases = {
        {"calendar named a/b", QStringLiteral("a/b"), QStringLiteral("http://example.org/x.calendar"), QStringLiteral("a_b.calendar")},
        {"escaped slashes in the last part", QStringLiteral("Feed"), QStringLiteral("http://example.org/cal/..%2F..%2Fx"),
         QStringLiteral("x")},
        {"dot-dot as the last part", QStringLiteral("Feed"), QStringLiteral("http://example.org/cal/%2E%2E"), QStringLiteral("_")},
        {"plain file", QStringLiteral("Feed"), QStringLiteral("webcal://example.org/cal/Work.ics?x=1"), QStringLiteral("Work.ics")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Strict parsing takes the text as it is written and does not try to repair it, so the
        // escapes under test are those of the case.
        const QUrl url(c.url, QUrl::StrictMode);
        auto calendar = DyCalendar::calendarWithCategory(node(QStringLiteral("C"), c.calendarName, c.url, QString()));
        const QString local = manager().loader().localURLForCalendar(DyDocumentLocation::withURL(url), calendar).filePath();
        // The folder is compared exactly, not by its beginning. Whatever slashes or dots a
        // calendar name or a URL contains, the copy must lie directly in the download folder.
        EXPECT_EQ(QFileInfo(local).path(), downloads);
        EXPECT_EQ(QFileInfo(local).fileName(), c.expected);
    }

    // Local calendars have no copy; a calendar with a copy keeps it.
    auto local = DyCalendar::calendarWithCategory(node(QStringLiteral("F"), QStringLiteral("F"), fileURL(QStringLiteral("F.ics"))));
    EXPECT_TRUE(manager().loader().localURLForCalendar(local->location(), local).isNull());
    // A place already stored on the calendar wins over a derived name. Otherwise a later load
    // would look for the copy under a different name from the one it was saved as.
    remotePackage->setAlternateLocation(DyDocumentLocation::withURL(fileURLWithPath(downloads + QStringLiteral("/Kept.calendar"))));
    EXPECT_EQ(localName(), downloads + QStringLiteral("/Kept.calendar"));
}

// A second load while the worker runs stops the worker after its current
// step and starts again at the first 0.2 s retry after its end was handled.
TEST_F(DyCalendarLoadingTest, NewLoadRetriesWhileTheWorkerRuns)
{
    // Time stands still unless the test advances it, so the retry timer fires exactly when
    // fireDueTimers is called after a step, not by the real clock.
    platform::FixedClock clock(QDateTime(QDate(2026, 12, 14), QTime(9, 0), QTimeZone::utc()));
    // The first calendar is a pipe, read here as a plain file would be (the
    // program reads regular files only): the worker's read waits until the
    // test writes, as on a slow volume.
    const platform::FileReading::Reader previous = platform::FileReading::setReader([](const QString& file, QString*) {
        // A file that can't be opened gives no value, which is distinct from an empty file. On the
        // pipe the open and readAll hold the worker until a writer has opened it, written and
        // closed it again.
        QFile plain(file);
        return plain.open(QIODevice::ReadOnly) ? std::optional<QByteArray>(plain.readAll()) : std::nullopt;
    });
    // Serves as a scope guard: a shared_ptr built from null with a deleter still runs that
    // deleter. The reader set before comes back even when an ASSERT leaves the test early.
    const std::shared_ptr<void> restore(nullptr, [&](void*) { platform::FileReading::setReader(previous); });
    const QString pipe = path(QStringLiteral("Slow.ics"));
    ASSERT_EQ(::mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
    write(QStringLiteral("Two.ics"), "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
    // The remote child is there to show that the rest of this document's list is abandoned: the
    // worker is still in the first, local calendar when the second load arrives.
    auto first = document(QStringLiteral("D1"), node(QStringLiteral("S"), QStringLiteral("Slow"), fileURL(QStringLiteral("Slow.ics"))),
                          {node(QStringLiteral("R"), QStringLiteral("Remote"), QStringLiteral("http://example.org/R.ics"))});
    auto second = document(QStringLiteral("D2"), node(QStringLiteral("T"), QStringLiteral("Two"), fileURL(QStringLiteral("Two.ics"))));
    auto download = std::make_shared<ScriptedDownload>();
    DyDownloadSupport::setSharedDownloadManager(download);

    NotificationLog log;
    manager().loader().loadCalendarsForDocument(first, false);
    ASSERT_TRUE(runUntil([&] { return log.contains(DyURLWillStartLoading); })); // the worker reads the pipe
    manager().loader().loadCalendarsForDocument(second, false);
    EXPECT_FALSE(manager().loader().isThreadLoadingDone());

    clock.advance(200);
    // The number returned is the number of timers fired. Exactly one means that a single retry is
    // pending, and since the worker is still held by the pipe, that retry has to schedule the next
    // one.
    EXPECT_EQ(platform::Timer::fireDueTimers(), 1); // the worker still runs: another retry
    EXPECT_FALSE(manager().loader().isThreadLoadingDone());

    {
        // Leaving this block closes the pipe. The worker's readAll returns only then, because a
        // pipe ends when its writer goes away.
        QFile writer(pipe);
        ASSERT_TRUE(writer.open(QIODevice::WriteOnly));
        writer.write("BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
    }
    ASSERT_TRUE(runUntil([&] { return log.contains(DyDocumentLoadedFinished); }));
    // The retry set up by the previous firing is due after another 200 ms. This time the first
    // worker has ended, so the load for D2 can start.
    clock.advance(200);
    EXPECT_EQ(platform::Timer::fireDueTimers(), 1);
    // The worker alone may count as done while notifications are still on their way to the main
    // thread, so the wait also asks for the seven entries expected below.
    ASSERT_TRUE(runUntil([&] { return manager().loader().isThreadLoadingDone() && log.entries.size() >= 7; }));

    const QString slow = fileURL(QStringLiteral("Slow.ics"));
    const QString two = fileURL(QStringLiteral("Two.ics"));
    // The first worker's read lands after the list was rebuilt for D2: its
    // entry is gone. Its end runs the chain over D2's entries, and D2's own
    // worker then finds nothing left.
    EXPECT_EQ(log.lines(), QStringList({DyURLWillStartLoading + u' ' + slow, DyURLDidFinishLoading + u' ' + slow,
                                        DyURLWillStartLoading + u' ' + two, DyURLDidFinishLoading + u' ' + two,
                                        DyCalendarLoaded + u' ' + two, DyDocumentLoadedFinished + QStringLiteral(" D1"),
                                        DyDocumentLoadedFinished + QStringLiteral(" D2")}));
    // The finish for the slow file found no entry in the rebuilt list, so it was posted without a
    // group and D1 was not called.
    EXPECT_TRUE(log.entries[1].userInfo.isEmpty());
    EXPECT_TRUE(first->calls.empty());
    ASSERT_EQ(second->calls.size(), 1u);
    EXPECT_TRUE(download->started.empty()); // the remote entry of D1 was dropped with its list
}

// Nothing to load: cached calendars are attached and announced as a
// redisplay; a loaded calendar with nothing new posts nothing unless forced.
TEST_F(DyCalendarLoadingTest, NothingToLoad)
{
    write(QStringLiteral("One.ics"), "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
    auto top = node(QStringLiteral("O"), QStringLiteral("One"), fileURL(QStringLiteral("One.ics")));
    auto first = document(QStringLiteral("D1"), top);
    NotificationLog log;
    ASSERT_TRUE(loadAndWait(first, log));

    // A second document of the same calendar finds it in memory.
    auto second = std::make_shared<LoadingDocument>(QStringLiteral("D2"));
    // A different calendar object made from the same node, so the two share the uid O. The loader
    // has to recognise it by that uid and attach the calendar it already holds.
    second->setCalendar(DyCalendar::calendarWithCategory(top));
    log.entries.clear();
    manager().loader().loadCalendarsForDocument(second, false);
    // Checked without turning the event loop: when everything is in memory the notification is
    // posted before loadCalendarsForDocument returns, and no worker is involved.
    ASSERT_EQ(log.lines(), QStringList{DyDocumentLoadedFinished + QStringLiteral(" D2")});
    EXPECT_EQ(log.entries[0].userInfo, QVariantMap({{QStringLiteral("Redisplay"), true}}));
    EXPECT_TRUE(manager().isCalendarChildOfDocument(manager().calendarForIdentifier(QStringLiteral("O")), second));
    EXPECT_TRUE(second->calls.empty());

    // The same for the first document, whose calendar is in memory now.
    log.entries.clear();
    manager().loader().loadCalendarsForDocument(first, false);
    EXPECT_EQ(log.lines(), QStringList{DyDocumentLoadedFinished + QStringLiteral(" D1")});

    // A loaded calendar that is not cached (it has no node): nothing to do,
    // unless forced; then the worker runs over the unchanged, empty list.
    auto loose = DyCalendar::calendarWithURL(DyDocumentLocation::withURL(fileURLWithPath(path(QStringLiteral("One.ics")))));
    // The status is set by hand, so the calendar counts as loaded while the registry has no entry
    // for it under a uid. This separates the case from the cached ones above, which do post a
    // redisplay.
    loose->setStatus(DyCalendar::Loaded);
    auto third = std::make_shared<LoadingDocument>(QStringLiteral("D3"));
    third->setCalendar(loose);
    log.entries.clear();
    manager().loader().loadCalendarsForDocument(third, false);
    // Gives anything queued for the main thread a chance to run, so that the empty log is not just
    // the result of looking too early.
    QCoreApplication::processEvents();
    EXPECT_TRUE(log.entries.empty());
    ASSERT_TRUE(loadAndWait(third, log, true));
    EXPECT_EQ(log.lines(), QStringList{DyDocumentLoadedFinished + QStringLiteral(" D3")});
    // A forced load goes through the worker and ends like a normal one, so the Redisplay flag is
    // missing even though nothing was read.
    EXPECT_TRUE(log.entries[0].userInfo.isEmpty());
}

// A calendar without any URL is a programming error; https is fetched as
// https; a calendar whose URL failed before is tried again in its old entry.
TEST_F(DyCalendarLoadingTest, BuildingTheLoadList)
{
    auto doc = std::make_shared<LoadingDocument>(QStringLiteral("D"));
    auto nowhere = DyCalendar::calendarWithURL(DyDocumentLocation::withURL(QUrl()));
    QString asserted;
    // Replaces the handler to catch the text of the assertion. It is put back before the result is
    // compared, so later failures are reported in the usual way.
    const auto previous = platform::setAssertionHandler([&](const platform::AssertionFailure& f) { asserted = f.description; });
    EXPECT_THROW(manager().loader().addCalendarsToLoad({nowhere}, doc), platform::Exception);
    platform::setAssertionHandler(previous);
    EXPECT_TRUE(asserted.startsWith(QStringLiteral("no url to load for calendar: ")));

    auto secure = DyCalendar::calendarWithCategory(node(QStringLiteral("S"), QStringLiteral("S"), QStringLiteral("https://example.org/s.ics")));
    auto other = DyCalendar::calendarWithCategory(node(QStringLiteral("X"), QStringLiteral("X"), QStringLiteral("ftp://example.org/x.ics")));
    manager().loader().addCalendarsToLoad({secure, other}, doc);
    ASSERT_TRUE(manager().loader().loadingURLs());
    // Two calendars were passed but one group results: the ftp address gets no entry and causes no
    // error either.
    ASSERT_EQ(manager().loader().loadingURLs()->size(), 1u);
    EXPECT_EQ(manager().loader().loadingURLs()->at(0).urlArray.at(0).location.key(), QStringLiteral("https://example.org/s.ics"));

    // Same URL again: a second entry while the first is pending, the old one
    // reset after it failed.
    manager().loader().addCalendarsToLoad({secure}, doc);
    EXPECT_EQ(manager().loader().loadingURLs()->size(), 2u);
    // Both groups now hold this URL and the update reaches the first of them, as the check on
    // list[0] below shows. Its canceled state is what allows the next call to reuse it.
    manager().loader().updateLoadDictForURL(DyDocumentLocation::withString(QStringLiteral("https://example.org/s.ics")),
                                            DyLoadStatus::Canceled);
    manager().loader().addCalendarsToLoad({secure}, doc);
    const auto list = *manager().loader().loadingURLs();
    ASSERT_EQ(list.size(), 2u);
    // The third call reset the old entry to Unloaded instead of adding a group, so the size stays
    // at 2. Pending entries are not reused in this way; that is why the second call had added one.
    EXPECT_EQ(list[0].urlArray[0].status, DyLoadStatus::Unloaded);

    manager().loader().removeLoadedDocument(doc);
    EXPECT_TRUE(manager().loader().loadingURLs()->empty());
}

// Entries are made from the places a stored tree names, however they are
// written; the URL an entry hands out (to a request, to observers) finds the
// same entry when it comes back in a callback.
TEST_F(DyCalendarLoadingTest, LoadEntriesKeepTheirPlaces)
{
    // Builds the expected keys of a package in the order given by CalendarEntities::all, one XML
    // document per entity. The loader's entries are compared as a list, so they must follow the
    // same order.
    const auto entities = [](const QString& package) {
        QStringList keys;
        for (const QString& entity : CalendarEntities::all())
            keys << package + u'/' + entity + QStringLiteral(".xml");
        return keys;
    };
    QDir().mkpath(path(QStringLiteral("Home.calendar")));
    const QString odd = absoluteString(fileURLWithPath(path(QStringLiteral("Odd Name.ics"))));
    const struct {
        const char* what;
        QString href;
        QString type;
        // The URLs that are fetched. For the first case the scheme turns into http and the login
        // and the fragment are dropped, while the port 8443 and the escaped query remain.
        QStringList reads;
        // The places as the tree names them, kept beside the fetched URLs so that a document is
        // called back with what it knows. For local calendars the two lists are equal, with
        // localhost and plain paths already brought to the usual file URL form.
        QStringList originals;
        bool remote;
    } cases[] = {
        {"webcal with port, query, login and fragment",
         QStringLiteral("webcal://me:pw@example.org:8443/feeds/team.ics?key=a%20b#top"), QStringLiteral("iCalendar"),
         {QStringLiteral("http://example.org:8443/feeds/team.ics?key=a%20b")},
         {QStringLiteral("webcal://me:pw@example.org:8443/feeds/team.ics?key=a%20b#top")}, true},
        {"escaped https path", QStringLiteral("https://example.org/a%20b/c%2Bd.ics"), QStringLiteral("iCalendar"),
         {QStringLiteral("https://example.org/a%20b/c%2Bd.ics")}, {QStringLiteral("https://example.org/a%20b/c%2Bd.ics")}, true},
        {"remote package", QStringLiteral("ical://example.org/Team.calendar"), QString(),
         entities(QStringLiteral("http://example.org/Team.calendar")), entities(QStringLiteral("ical://example.org/Team.calendar")),
         true},
        {"file URL written with localhost", QString(odd).replace(QStringLiteral("file://"), QStringLiteral("file://localhost")),
         QStringLiteral("iCalendar"), {odd}, {odd}, false},
        {"plain path", path(QStringLiteral("Plain.ics")), QStringLiteral("iCalendar"), {fileURL(QStringLiteral("Plain.ics"))},
         {fileURL(QStringLiteral("Plain.ics"))}, false},
        {"local package", path(QStringLiteral("Home.calendar")), QString(), entities(fileURL(QStringLiteral("Home.calendar"))),
         entities(fileURL(QStringLiteral("Home.calendar"))), false},
    };
    auto doc = std::make_shared<LoadingDocument>(QStringLiteral("D"));
    auto& loader = manager().loader();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto calendar = DyCalendar::calendarWithCategory(node(QStringLiteral("C"), QStringLiteral("Cal"), c.href, c.type));
        loader.addCalendarsToLoad({calendar}, doc);
        ASSERT_TRUE(loader.loadingURLs());
        ASSERT_EQ(loader.loadingURLs()->size(), 1u);
        // A copy, since the list belongs to the loader and the group is removed at the end of this
        // pass.
        const std::vector<DyLoadEntry> entries = loader.loadingURLs()->front().urlArray;
        QStringList reads, originals;
        for (const DyLoadEntry& entry : entries) {
            reads << entry.location.key();
            originals << entry.originalLocation.key();
            const QVariantMap handedOut = entry.dictionary();
            // This is the value a request or an observer would receive. Turning it back into a
            // location must lead to the same entry; if an escape or the port were lost on the way,
            // callbacks would find nothing.
            const QUrl url = handedOut.value(QStringLiteral("url")).toUrl();
            const auto found = loader.urlDictForURL(DyDocumentLocation::withURL(url));
            ASSERT_TRUE(found) << url.toString().toStdString();
            EXPECT_EQ(found->originalLocation, entry.originalLocation);
            EXPECT_EQ(DyDocumentLocation::withURL(handedOut.value(QStringLiteral("originalURL")).toUrl()).key(),
                      entry.originalLocation.key());
            // A local copy is planned for remote entries only. The entry and the dictionary made
            // from it have to agree on that, and the copy has to lie below the download folder.
            EXPECT_EQ(entry.localLocation.isFile(), c.remote);
            EXPECT_EQ(handedOut.contains(QStringLiteral("localURL")), c.remote);
            if (c.remote)
                EXPECT_TRUE(entry.localLocation.filePath().startsWith(path(QStringLiteral("Downloads")) + u'/'));
        }
        EXPECT_EQ(reads, c.reads);
        EXPECT_EQ(originals, c.originals);
        // Empties the list for the next case, which relies on finding exactly one group.
        loader.removeLoadedDocument(doc);
    }
}

// A shared calendar is taken from its server through the publishing
// controller; when that fails it is downloaded like any remote calendar.
TEST_F(DyCalendarLoadingTest, SharedCalendarTakesTheServerCopy)
{
    auto download = std::make_shared<ScriptedDownload>();
    DyDownloadSupport::setSharedDownloadManager(download);
    auto publishing = std::make_shared<ScriptedPublishing>();
    DyAuthenticationController::setSharedController(publishing);
    // Makes a new node on each call, because the second half of the test loads the same calendar
    // from the beginning with a new document.
    auto sharedNode = [&] {
        auto shared = node(QStringLiteral("S"), QStringLiteral("Team"), fileURL(QStringLiteral("Team.calendar")), QString());
        for (const auto& [key, value] : {std::pair{"shared", "yes"}, {"publicType", "WebDAV"}, {"publicName", "Team"},
                                         {"publicURL", "http://dav.example.org/dav/"}})
            shared->setStringValueForAttributeWithName(QString::fromUtf8(value), QString::fromUtf8(key));
        return shared;
    };
    // The address is put together from the public URL, the public name and the ics ending. The
    // node's own href is a local package, but for a shared calendar the load goes to this address.
    const QString server = QStringLiteral("http://dav.example.org/dav/Team.ics");

    auto doc = document(QStringLiteral("D"), sharedNode());
    NotificationLog log;
    ASSERT_TRUE(loadAndWait(doc, log));
    // The first CalendarDataReplaced is posted by the scripted controller between its progress
    // notifications, the second follows once the calendar is loaded. No DyURLDidFinishLoading
    // appears, since the loader did not read any bytes itself.
    EXPECT_EQ(log.lines(), QStringList({DyURLWillStartLoading + u' ' + server, QStringLiteral("DyStartProgress"),
                                        CalendarDataReplaced + QStringLiteral(" S"), QStringLiteral("DyEndProgress"),
                                        DyCalendarLoaded + u' ' + server, CalendarDataReplaced + QStringLiteral(" S"),
                                        DyDocumentLoadedFinished + QStringLiteral(" D")}));
    EXPECT_TRUE(doc->calls.empty()); // the controller installed the copy itself
    EXPECT_TRUE(download->started.empty());

    manager().loader().resetLoading();
    manager().reset();
    // The controller stays installed across the resets, so the same object now reports a failure.
    // The loader logs the code and moves on to the download component with the same server
    // address.
    publishing->result = 404;
    platform::LogCapture lines;
    auto again = document(QStringLiteral("D"), sharedNode());
    NotificationLog second;
    ASSERT_TRUE(loadAndWait(again, second));
    EXPECT_TRUE(lines.contains(QStringLiteral("can't get last version: 404")));
    ASSERT_EQ(download->started.size(), 1u);
    EXPECT_EQ(download->started[0].first, server);
    EXPECT_EQ(second.lines().last(), DyDocumentLoadedFinished + QStringLiteral(" D"));
}

// A download component that never answers does not hold the load for ever.
TEST_F(DyCalendarLoadingTest, SilentDownloadComponentEndsTheEntry)
{
    platform::FixedClock clock(QDateTime(QDate(2026, 12, 14), QTime(9, 0), QTimeZone::utc()));
    auto download = std::make_shared<ScriptedDownload>();
    download->outcome = ScriptedDownload::Outcome::Hold;
    DyDownloadSupport::setSharedDownloadManager(download);
    const QString url = QStringLiteral("http://example.org/Quiet.ics");
    auto doc = document(QStringLiteral("D"), node(QStringLiteral("Q"), QStringLiteral("Quiet"), url));
    NotificationLog log;
    manager().loader().loadCalendarsForDocument(doc, false);
    ASSERT_TRUE(runUntil([&] { return !download->started.empty(); }));
    // No timer is due at the moment the download starts. The one that fires later can therefore
    // only be the limit on waiting for the answer.
    EXPECT_EQ(platform::Timer::fireDueTimers(), 0);

    // Moves the clock one hour ahead in a single step. The limit lies somewhere within that hour;
    // the test does not fix its exact length.
    clock.advance(qint64(3600) * 1000);
    EXPECT_EQ(platform::Timer::fireDueTimers(), 1);
    // Compared right after the timer has fired, without turning the event loop: the timeout fails
    // the entry and carries the load through to its end in one go.
    EXPECT_EQ(log.lines(), QStringList({DyURLWillStartLoading + u' ' + url, DyURLDidFailedLoading + u' ' + url,
                                        DyDocumentLoadedFinished + QStringLiteral(" D"), DyCalendarLoadFailed}));
    ASSERT_EQ(doc->calls.size(), 1u);
    EXPECT_EQ(doc->calls[0].reason, QStringLiteral("The download did not answer in time."));
}

// Entity documents read on the worker are parsed there; what a model then
// answers is what it answered when the main thread parsed the same bytes.
// A malformed document still fails as before, with the same log line.
TEST_F(DyCalendarLoadingTest, APackageParsedOnTheWorkerAnswersAsBefore)
{
    const QByteArray header = DyXMLEditingContext::documentHeader().toUtf8();
    const QByteArray events = header + "<events>\n"
                              "    <Appointment startTime=\"2026-12-14 09:00:00\" endTime=\"2026-12-14 10:00:00\" uid=\"a\">"
                              "<summary>Nine &amp; ten</summary></Appointment>\n"
                              "    <Appointment startTime=\"2026-12-15\" endTime=\"2026-12-16\" uid=\"b\"/>\n"
                              "    <Appointment startTime=\"2026-12-07 08:00:00\" endTime=\"2026-12-07 08:30:00\" uid=\"c\">"
                              "<recurrence frequence=\"weekly\" interval=\"1\"/></Appointment>\n</events>\n";
    // Read without its declarations (logged), and not read at all.
    const QByteArray todos = "<?xml version=\"1.0\"?>\n<!DOCTYPE todos SYSTEM \"nowhere.dtd\">\n<todos>\n"
                             "    <ToDo startTime=\"2026-12-16 12:00:00\" uid=\"t\"/>\n</todos>\n";
    // The two bytes before the closing tag are not valid UTF-8, so this document can't be parsed
    // at all, unlike the to-dos, which are read but lack their declarations.
    const QByteArray broken = "<?xml version=\"1.0\"?>\n<notes>\xff\xfe</notes>\n";
    write(QStringLiteral("Home.calendar/events.xml"), events);
    write(QStringLiteral("Home.calendar/todos.xml"), todos);
    write(QStringLiteral("Home.calendar/notes.xml"), broken);
    const QString home = fileURL(QStringLiteral("Home.calendar"));

    // What the main thread makes of the same bytes.
    const auto week = [](const DyCalendarRef& calendar) {
        // Uses a fresh model on both occasions, so what is compared comes from the stored entity
        // documents and not from a model that still holds earlier results.
        auto model = std::make_shared<CalendarModel>();
        model->setCalendar(calendar);
        model->setCalendarsToDisplay(DyCalendarList{calendar});
        model->buildWeekModelForDate(platform::CalendarDate::dateWithYear(2026, 12, 14, 12, 0, 0));
        QStringList days;
        for (const auto& day : model->days()) {
            // Writes a day as uid and summary pairs in the order the model gives. For Monday the
            // 14th this is "c/ a/Nine & ten": the weekly item from the 7th, which has no summary,
            // followed by the ten o'clock end of item a with its ampersand decoded.
            QStringList uids;
            for (const auto& item : day->events())
                uids.append(item->uid() + u'/' + item->summary().value_or(platform::AttributedString()).string());
            days.append(uids.join(u' '));
        }
        return days;
    };
    const auto entity = [&](const QString& name) {
        return DyDocumentLocation::withURL(QUrl(home)).entity(name);
    };
    QStringList before;
    QString eventsBefore;
    {
        // Limited to this block, so the lines of this first pass do not count in the capture for
        // the loader's pass, where exact numbers are checked.
        platform::LogCapture log;
        for (const auto& [name, bytes] : {std::pair{QStringLiteral("events"), events}, {QStringLiteral("todos"), todos},
                                          {QStringLiteral("notes"), broken}}) {
            auto model = std::make_shared<CalendarModel>();
            model->setData(bytes, DyDocumentLocation::withURL(QUrl(home + u'/' + name + QStringLiteral(".xml"))));
        }
        EXPECT_TRUE(log.contains(QStringLiteral("cannot create document with data")));
        EXPECT_TRUE(log.contains(QStringLiteral("No element declaration for element <ToDo>")));
        before = week(DyCalendar::calendarWithURL(DyDocumentLocation::withURL(QUrl(home))));
        eventsBefore = DyXMLDocumentManager::sharedDocumentManager().documentAt(entity(QStringLiteral("events")))->description();
        // Closes the documents of the first pass. Left open, they would be found again under the
        // same path, and the comparison would show the same trees twice instead of what the worker
        // parsed.
        DyXMLEditingContext::defaultEditingContext().closeDocumentsForPath(DyDocumentLocation::withDocumentPath(home), CalendarModel::entities());
    }
    ASSERT_EQ(before.size(), 7);
    // From Sunday: the series and the morning item, the all-day item; the
    // to-do's element is not declared without its document type.
    EXPECT_EQ(before.join(u'|'), QStringLiteral("|c/ a/Nine & ten|b/||||"));

    // The same package through the loader, into a model as a calendar
    // document hands it over.
    auto doc = std::make_shared<ModelDocument>(QStringLiteral("D"));
    doc->setCalendar(DyCalendar::calendarWithCategory(node(QStringLiteral("H"), QStringLiteral("Home"), home, QString())));
    NotificationLog notes;
    platform::LogCapture log;
    manager().loader().loadCalendarsForDocument(doc, false);
    ASSERT_TRUE(runUntil([&] { return notes.contains(DyDocumentLoadedFinished) && manager().loader().isThreadLoadingDone(); }));
    // What the worker's parses logged is logged as the main thread's was.
    EXPECT_EQ(log.lines().filter(QStringLiteral("cannot create document with data")).size(), 1);
    // Exactly one line per problem: a message of the worker's parse must be neither lost on its
    // way nor repeated when the model takes the document over.
    EXPECT_EQ(log.lines().filter(QStringLiteral("not valid UTF-8")).size(), 1);
    EXPECT_EQ(log.lines().filter(QStringLiteral("No element declaration for element <ToDo>")).size(), 1);
    // The malformed notes are handed over as well. It is the parsing that fails, not the loading,
    // so the document is called for all three entities.
    EXPECT_EQ(doc->handedOver, 3);
    EXPECT_EQ(week(doc->calendar()), before);
    EXPECT_EQ(DyXMLDocumentManager::sharedDocumentManager().documentAt(entity(QStringLiteral("events")))->description(),
              eventsBefore);
    // The document manager is shared by the whole process, so the trees are closed here to keep
    // them from turning up in a later test.
    DyXMLEditingContext::defaultEditingContext().closeDocumentsForPath(DyDocumentLocation::withDocumentPath(home), CalendarModel::entities());
}

// Quitting while the worker parses: the registry and its loader go, the
// worker stops after its document, and what it had handed over but the main
// thread had not taken yet is dropped, its trees freed (the leak check of
// the test run sees any that is not), without waiting for the rest.
TEST_F(DyCalendarLoadingTest, QuittingMidLoadNeitherHangsNorLeaks)
{
    QByteArray events = "<?xml version=\"1.0\"?>\n<events>\n";
    // Enough appointments to make parsing take noticeable time. The days run from 01 to 28 and
    // start again: item 27 falls on the 28th, item 28 on the 1st and item 30 on the 3rd.
    for (int i = 0; i < 400; ++i)
        events += QStringLiteral("    <Appointment startTime=\"2026-12-%1 09:00:00\" uid=\"u%2\"><summary>Item %2</summary></Appointment>\n")
                      .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                      .arg(i)
                      .toUtf8();
    events += "</events>\n";
    // Merely a start value; the first pass of the loop replaces it with the node of the first
    // package.
    auto top = node(QStringLiteral("C0"), QStringLiteral("C0"), QString(), QString());
    std::vector<std::shared_ptr<DyXMLElement>> children;
    for (int i = 0; i < 12; ++i) {
        const QString package = QStringLiteral("C%1.calendar").arg(i);
        write(package + QStringLiteral("/events.xml"), events);
        auto element = node(QStringLiteral("C%1").arg(i), package, fileURL(package), QString());
        if (i == 0)
            top = element;
        else
            children.push_back(element);
    }
    for (const auto& child : children)
        top->appendChild(child);

    // A registry of its own, so that destroying it tests the shutdown without touching the shared
    // manager that the fixture resets afterwards.
    auto registry = std::make_unique<DyCalendarManager>();
    auto doc = std::make_shared<ModelDocument>(QStringLiteral("Q"), registry.get());
    doc->setCalendar(DyCalendar::calendarWithCategory(top));
    NotificationLog notes;
    registry->loader().loadCalendarsForDocument(doc, false);
    // The first finished entry proves that the worker is under way, with most of the twelve
    // packages still ahead of it.
    ASSERT_TRUE(runUntil([&] { return notes.contains(DyURLDidFinishLoading); }));
    registry.reset(); // joins the worker
    // The loop runs what was queued for the loader: nothing of it may act now.
    const std::size_t seen = notes.entries.size();
    // Both counts are taken after the registry is gone. Whatever the loop delivers from here on
    // would come from work queued before, and it must not change either of them.
    const int handedOver = doc->handedOver;
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(notes.entries.size(), seen);
    EXPECT_EQ(doc->handedOver, handedOver);
    // Twelve packages with at least one document each would bring a complete load to 12 or more,
    // so a smaller number shows that the load was cut short.
    EXPECT_LT(handedOver, 12);
    // Documents the model had already taken stay open in the shared editing context and are not
    // freed with the registry. They are closed here by path; for packages that were not reached
    // there is nothing to close.
    for (int i = 0; i < 12; ++i)
        DyXMLEditingContext::defaultEditingContext().closeDocumentsForPath(DyDocumentLocation::withDocumentPath(fileURL(QStringLiteral("C%1.calendar").arg(i))),
                                                                           CalendarModel::entities());
}
