/*
 * Sets up an alarm controller whose effects on the outside world land in vectors and counters that
 * a test can read. SetUp opens named connections to a private bus, builds the controller from
 * callbacks that capture the fixture, and gives the document double a weak pointer back to it. A
 * test then makes an appointment, registers it, moves the clock, and looks at the stored schedule,
 * the announcements or the recorded requests. Changing a reminder through the document sends the
 * event to the controller again. The bus is shared by a whole suite, while the clock, settings and
 * records are new for each test.
 */
#pragma once

// The alarm controller at a fixed clock (2026-03-10 08:00 UTC) with its
// schedule in private settings, announced on a private session bus where a
// listener (the agent's side) records every announcement; documents, sounds,
// mail and URLs are doubles that record what they are asked.
#include "daybrook/app/DyAlarmWindow.h"
#include "daybrook/app/DyAlarmWindowController.h"
#include "daybrook/model/DyCalendar.h"
#include "daybrookLogic/Appointment.h"
#include "daybrookLogic/Recurrence.h"
#include "daybrookLogic/Reminder.h"
#include "platform/core/Clock.h"
#include "platform/core/DesktopNotifications.h"
#include "platform/core/DistributedNotificationCenter.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/SessionBus.h"
#include "platform/core/Timer.h"
#include "platform/core/UserDefaults.h"

#include "support/EventLoop.h"
#include "support/PrivateSessionBus.h"
#include "support/RecordingNotificationServer.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <set>

using platform::CalendarDate;
using Controller = DyAlarmWindowController;

// The month is fixed, so at(10, 8) is 2026-03-10 08:00. No zone is passed here; the fixture sets
// the default zone to UTC while a test runs.
inline CalendarDate at(int day, int hour, int minute = 0, int second = 0)
{
    return CalendarDate::dateWithYear(2026, 3, day, hour, minute, second);
}

// A document that shows items: replacing a reminder edits the item, and
// registering its timers hands every item with reminders to the controller.
class AlarmTestDocument : public DyCalendarDocument, public DyAlarmDocument {
public:
    std::vector<std::shared_ptr<Event>> events;
    // Weak, so the document does not keep the controller alive. Once the fixture drops its
    // controller and no one else holds it, lock() gives null and the document makes no more calls
    // to it.
    std::weak_ptr<Controller> controller;
    int reminderUpdates = 0;
    int timerUpdates = 0;

    QString documentRepositoryName() const override { return QStringLiteral("/calendars/Home.calendar"); }
    DyCalendarRef calendar() const override { return nullptr; }
    void setCalendar(const DyCalendarRef&) override {}
    DyCalendarList calendars() const override { return {}; }

    // Finds the reminder by pointer, not by content: an equal Reminder in another object is not
    // replaced, though the count still rises and the list is still set again.
    void updateReminder(const std::shared_ptr<Reminder>& reminder, const std::shared_ptr<Reminder>& replacement,
                        const std::shared_ptr<Event>& event, const platform::ObjectRef&) override
    {
        ++reminderUpdates;
        Event::ReminderList list = event->reminders();
        std::replace(list.begin(), list.end(), reminder, replacement);
        event->setReminders(list);
        // Comes after setReminders, so the controller sees the event with its replacement already
        // in place.
        if (const auto c = controller.lock())
            c->updateTimerWithUserInfo({{"event", platform::toVariant(event)}, {"sender", platform::toVariant(sharedAs<platform::Object>())}});
    }
    // The count rises even when no controller is left, so it tells how often the document was
    // asked, not how many events were registered.
    void updateTimers() override
    {
        ++timerUpdates;
        const auto c = controller.lock();
        for (const auto& event : events)
            if (c && !event->reminders().empty())
                c->updateTimerWithUserInfo({{"event", platform::toVariant(event)}, {"sender", platform::toVariant(sharedAs<platform::Object>())}});
        // Runs once, after the whole list has been handed over, and also when no event had
        // reminders.
        if (c)
            c->update();
    }
};

class AlarmFixture : public ::testing::Test {
protected:
    // One bus serves all tests of the suite. They stay apart because TearDown closes the named
    // connections, which SetUp then opens afresh.
    static void SetUpTestSuite() { bus = new PrivateSessionBus; }
    static void TearDownTestSuite()
    {
        delete bus;
        bus = nullptr;
    }

    void SetUp() override
    {
        // A failed assertion here leaves SetUp with the pointers below still null. TearDown runs
        // all the same, and resetting a null pointer does nothing.
        ASSERT_TRUE(bus->isRunning());
        // The settings live in the test's temporary folder, so one test cannot find the schedule
        // another has written.
        defaults = std::make_unique<platform::UserDefaults>(QStringLiteral("com.norwent.daybrook"), folder.path());
        // Poster and agent use different connection names, so they stand for two separate programs
        // on the bus. TearDown disconnects by these same names.
        poster = std::make_unique<platform::DistributedNotificationCenter>(platform::SessionBus::connectToBus(bus->address(), "alarms"));
        agent = std::make_unique<platform::DistributedNotificationCenter>(platform::SessionBus::connectToBus(bus->address(), "agent"));
        desktop = std::make_unique<RecordingNotificationServer>(platform::SessionBus::connectToBus(bus->address(), "desktop"));
        // The number is never read; the shared pointer merely serves as the observer handed to
        // addObserver.
        listener = std::make_shared<int>(0);
        agent->addObserver(listener, DyAlarmSchedule::kNotification,
                           DyAlarmSchedule::kDomain, [this](const platform::Notification& n) { announcements.push_back(n.userInfo); });
        document = std::make_shared<AlarmTestDocument>();

        Controller::Environment environment;
        // The schedule gets raw pointers here and in the next line, so both objects must live as
        // long as the controller uses them.
        environment.schedule.defaults = defaults.get();
        environment.schedule.notifications = poster.get();
        environment.schedule.applicationName = QStringLiteral("daybrook");
        // An event with uid "uid-1" gets the source "calendar-of-uid-1"; one without a uid gets an
        // empty source.
        environment.schedule.sourceForEvent = [](const Event& event) {
            return event.uid().isEmpty() ? QString() : QStringLiteral("calendar-of-") + event.uid();
        };
        environment.schedule.registerWakeUp = [this] { ++wakeUps; };
        // Asks documents() at each call, so a derived fixture's override and events added later
        // are both seen. Events are matched by pointer.
        environment.documentsForEvent = [this](const std::shared_ptr<Event>& event) {
            std::vector<DyCalendarDocumentRef> shown;
            for (const auto& candidate : documents())
                if (std::find(candidate->events.begin(), candidate->events.end(), event) != candidate->events.end())
                    shown.push_back(candidate);
            return shown;
        };
        // An event whose address is in subscribed belongs to a web calendar, any other to the
        // local file. Tests switch an event over by inserting event.get().
        environment.calendarForEvent = [this](const std::shared_ptr<Event>& event) {
            return DyCalendar::calendarWithURL(DyDocumentLocation::withURL(subscribed.count(event.get()) ? QUrl(QStringLiteral("http://example.org/team.ics"))
                                                                              : QUrl::fromLocalFile(QStringLiteral("/calendars/Home.calendar"))));
        };
        // The name is recorded before the lookup, so a request for a sound that is not installed
        // shows up too, with false as its result.
        environment.playSound = [this](const QString& name) {
            played.push_back(name);
            return installedSounds.count(name) > 0;
        };
        // Sending succeeds while mailError is empty. Otherwise its text goes out through error,
        // which must not be null then; the mail is recorded in both cases.
        environment.sendMail = [this](const std::shared_ptr<Event>&, const QVariantMap& info, QString* error) {
            mails.push_back(info);
            if (mailError.isEmpty())
                return true;
            *error = mailError;
            return false;
        };
        environment.openURL = [this](const QUrl& url) {
            opened.push_back(url);
            return true;
        };
        notifications =
            std::make_shared<platform::DesktopNotifications>(platform::SessionBus::connectToBus(bus->address(), "alarms"), QStringLiteral("daybrook"));
        environment.desktopNotifications = notifications;
        environment.moviePath = Controller::kMoviePath;
        controller = Controller::create(environment);
        // The controller exists only from here on, so the link back to it is set last.
        document->controller = controller;
    }

    void TearDown() override
    {
        // The controller goes first because its environment holds a raw pointer to poster and
        // callbacks into this fixture. The bus users follow, and the connections are closed by
        // name after them, so the next SetUp can use the names again.
        controller.reset();
        notifications.reset();
        document.reset();
        agent.reset();
        poster.reset();
        desktop.reset();
        QDBusConnection::disconnectFromBus("desktop");
        QDBusConnection::disconnectFromBus("alarms");
        QDBusConnection::disconnectFromBus("agent");
    }

    // Override this to show an item in several documents; documentsForEvent searches whatever it
    // returns.
    virtual std::vector<std::shared_ptr<AlarmTestDocument>> documents() { return {document}; }

    // An appointment of the document at the start, with reminders of so
    // many minutes before it (display unless said).
    std::shared_ptr<Appointment> item(const CalendarDate& start, std::vector<std::pair<double, QString>> reminders,
                                      const QString& uid = QString())
    {
        auto event = std::make_shared<Appointment>();
        event->setStartTime(start);
        event->setEndTime(start.dateByAddingTimeInterval(3600));
        // The counter moves only when no uid is given, so unnamed items become "uid-1", "uid-2"
        // and so on within a test.
        event->setUid(uid.isEmpty() ? QStringLiteral("uid-%1").arg(++counter) : uid);
        Event::ReminderList list;
        // Minutes are passed on as text: 15 becomes "15" and 1.5 becomes "1.5". An empty action
        // means "display".
        for (const auto& [minutes, action] : reminders)
            list.push_back(std::make_shared<Reminder>(action.isEmpty() ? QStringLiteral("display") : action, Reminder::Minutes,
                                                      QString::number(minutes)));
        event->setReminders(list);
        // This puts the item in the document only. The controller learns of it through
        // registerItem or the document's updateTimers.
        document->events.push_back(event);
        return event;
    }

    // Sends the same two keys as the document double does, but leaves its timerUpdates count
    // alone.
    void registerItem(const std::shared_ptr<Event>& event)
    {
        controller->updateTimerWithUserInfo({{"event", platform::toVariant(event)}, {"sender", platform::toVariant(std::static_pointer_cast<platform::Object>(document))}});
    }

    // Moves the clock and fires what is due.
    int advance(double seconds)
    {
        // The clock takes whole milliseconds: 1.5 seconds becomes 1500, and anything finer is cut
        // off. It has to move before the timers are asked which of them are due.
        clock.advance(qint64(seconds * 1000));
        return platform::Timer::fireDueTimers();
    }

    QVariantMap schedule() const { return defaults->persistentDomainForName(DyAlarmSchedule::kDomain); }
    QDateTime nextLaunch() const { return schedule().value("NextLaunch").toDateTime(); }
    static QDateTime utc(int day, int hour, int minute = 0) { return at(day, hour, minute).toUTC(); }
    // The announcements the agent's side received, waiting for count of them.
    bool announced(size_t count) { return runUntil([&] { return announcements.size() >= count; }, 5000) && announcements.size() == count; }

    static PrivateSessionBus* bus;
    // Must stay above clock: members are initialised in order of declaration, and the clock's
    // start time is worked out while this zone is in force.
    platform::DefaultTimeZoneScope zone{"UTC"};
    platform::FixedClock clock{at(10, 8).toUTC()};
    QTemporaryDir folder;
    std::unique_ptr<platform::UserDefaults> defaults;
    std::unique_ptr<platform::DistributedNotificationCenter> poster;
    std::unique_ptr<platform::DistributedNotificationCenter> agent;
    std::shared_ptr<int> listener;
    std::unique_ptr<RecordingNotificationServer> desktop;
    std::shared_ptr<platform::DesktopNotifications> notifications;
    std::vector<QVariantMap> announcements;
    std::shared_ptr<AlarmTestDocument> document;
    std::shared_ptr<Controller> controller;
    // Plain addresses used for lookup, with no ownership; the document's events list keeps the
    // items alive.
    std::set<const Event*> subscribed;
    std::set<QString> installedSounds{QStringLiteral("Glass"), QStringLiteral("Ping")};
    std::vector<QString> played;
    std::vector<QVariantMap> mails;
    QString mailError;
    std::vector<QUrl> opened;
    int wakeUps = 0;
    int counter = 0;
};

// Being inline, this definition may be included by several test sources without clashing at link
// time.
inline PrivateSessionBus* AlarmFixture::bus = nullptr;
