// The alarm scheduler at a fixed clock: registration, firing, the actions,
// dismissing, snoozing and emptying, and the repeated items' occurrences.
#include "AlarmFixture.h"

#include "support/Alerts.h"

#include "daybrook/interchange/EventSendMail.h"

#include "platform/ui/Menu.h"

#include <QAction>
#include <QMenu>

#include "platform/core/Exception.h"
#include "platform/core/Log.h"

namespace {

using SchedulerTest = AlarmFixture;

// Reduces a list of entries to their alarm times in list order, so that one comparison checks both
// the times and the order in which the scheduler keeps them.
std::vector<CalendarDate> dates(const Controller::EntryList& list)
{
    std::vector<CalendarDate> result;
    for (const auto& entry : list)
        result.push_back(Controller::entryDate(entry));
    return result;
}

TEST_F(SchedulerTest, ThreePendingRemindersGetThreeTimersAndFireInTurn)
{
    // With the clock at 8:00 the alarms fall at 10:00, 9:30 and 9:00, all still ahead today. The
    // waiting list keeps the order of the reminders and is not sorted by time, while the agent is
    // given the earliest, 9:00.
    const auto meeting = item(at(10, 10), {{0, {}}, {30, {}}, {60, {}}});
    registerItem(meeting);
    EXPECT_EQ(dates(controller->waitingTimers()), (std::vector{at(10, 10), at(10, 9, 30), at(10, 9)}));
    for (const auto& reminder : meeting->reminders())
        EXPECT_TRUE(reminder->timer());
    EXPECT_EQ(nextLaunch(), utc(10, 9));
    EXPECT_FALSE(controller->isWindowVisible());

    // 9:00: the first fires and shows the window with it.
    advance(3600);
    // Firing moves the entry from the waiting list to the active one, so the two sizes add up to
    // three at each step.
    EXPECT_EQ(dates(controller->activeTimers()), std::vector{at(10, 9)});
    EXPECT_EQ(controller->waitingTimers().size(), 2u);
    EXPECT_TRUE(controller->isWindowVisible());
    EXPECT_EQ(controller->displayType(), Controller::DisplayCurrent);
    EXPECT_EQ(controller->numberOfEvents(), 1);
    EXPECT_TRUE(controller->window()->isMovieShown());
    advance(1800);
    EXPECT_EQ(controller->activeTimers().size(), 2u);
    EXPECT_EQ(controller->waitingTimers().size(), 1u);
}

// A shown alarm goes to the desktop too; clicking it brings the fired
// alarms forward, and dismissing or snoozing closes it.
TEST_F(SchedulerTest, AShownAlarmIsANoticeOnTheDesktopUntilItIsDismissedOrSnoozed)
{
    // 60 minutes before 9:00 and 10 minutes before 8:10 both give 8:00, the moment the clock
    // stands at, so one second is enough to ring both.
    const auto first = item(at(10, 9), {{60, {}}});
    first->setSummary(platform::AttributedString(QStringLiteral("Dentist")));
    const auto second = item(at(10, 8, 10), {{10, {}}});
    registerItem(first);
    registerItem(second);
    advance(1);
    // The notices reach the desktop through calls that finish later, so the test has to wait for
    // them instead of looking at once.
    ASSERT_TRUE(runUntil([&] { return desktop->shown.size() == 2; }));
    EXPECT_EQ(desktop->shown[0].summary, "Dentist");
    // The body gives the time of the alarm, 8:00, and not the item's start at 9:00.
    EXPECT_EQ(desktop->shown[0].body, "at 08:00");
    EXPECT_EQ(desktop->shown[0].actions, (QStringList{"default", ""}));
    EXPECT_EQ(desktop->shown[1].summary, "Reminder");

    // The window is closed and the list switched to all alarms first, so the click has to do both
    // things: open the window again and return to the fired alarms.
    controller->window()->close();
    controller->displayTypeAction(Controller::DisplayAll);
    desktop->click(1);
    ASSERT_TRUE(runUntil([&] { return controller->isWindowVisible(); }));
    EXPECT_EQ(controller->displayType(), Controller::DisplayCurrent);

    // One notice is ended by dismissing and the other by snoozing, so both ways of closing are
    // covered. The clock is not moved afterwards, so nothing rings anew and the count of shown
    // notices stays at two.
    controller->dismissReminder(first->reminders()[0], first);
    controller->snoozeReminder(second->reminders()[0], 5, second);
    ASSERT_TRUE(runUntil([&] { return desktop->closed.size() == 2; }));
    EXPECT_EQ(desktop->closed, (std::vector<quint32>{1, 2}));
    EXPECT_EQ(desktop->shown.size(), 2u);
}

// An alarm that rings again while its notice is up replaces that notice;
// the program's end closes every notice still up, and the desktop has heard
// it before closeNotices returns.
TEST_F(SchedulerTest, AnAlarmRingingAgainReplacesItsNoticeAndTheEndClosesEveryNotice)
{
    // Both alarms are already past at 8:00, so they ring a second after they are registered.
    const auto first = item(at(10, 7, 30), {{0, {}}});
    const auto second = item(at(10, 7, 45), {{0, {}}});
    registerItem(first);
    registerItem(second);
    advance(1);
    // Waits until the calls already sent have been answered; after that the desktop's records can
    // be read without polling.
    notifications->waitForCalls();
    ASSERT_EQ(desktop->shown.size(), 2u);

    // Dismissing the first registers the document again: the second rings
    // again a second later, in its own notice.
    controller->dismissReminder(first->reminders()[0], first);
    advance(1);
    notifications->waitForCalls();
    ASSERT_EQ(desktop->shown.size(), 3u);
    // The third notice carries the id of the second one, so the desktop swaps it in place and the
    // user does not see two notices for one alarm. Only the dismissed alarm's notice has been
    // closed so far.
    EXPECT_EQ(desktop->shown[2].replaces, desktop->shown[1].id);
    EXPECT_EQ(desktop->closed, std::vector<quint32>{desktop->shown[0].id});

    // There is deliberately no wait before the next check: at the program's end no event loop
    // would be left to deliver the calls. The first notice, closed already, is not closed a second
    // time.
    controller->closeNotices();
    EXPECT_EQ(desktop->closed, (std::vector<quint32>{desktop->shown[0].id, desktop->shown[1].id}));
}

TEST_F(SchedulerTest, AnAlarmOfLastNightFiresASecondAfterRegistration)
{
    // Starts at 0:05 today, 15 minutes before: 23:50 yesterday.
    const auto early = item(at(10, 0, 5), {{15, {}}});
    registerItem(early);
    // The overdue alarm enters the active list and opens the window during registration itself;
    // the timer a second later only does the ringing.
    EXPECT_EQ(dates(controller->activeTimers()), std::vector{at(9, 23, 50)});
    EXPECT_TRUE(controller->isWindowVisible());
    // The result of advance is the number of timers that ran: none after half a second, one when
    // the full second is reached.
    EXPECT_EQ(advance(0.5), 0);
    EXPECT_EQ(advance(0.5), 1);
    // Ringing leaves the entry where it was. A second entry for the same alarm would show here as
    // a list of two.
    EXPECT_EQ(dates(controller->activeTimers()), std::vector{at(9, 23, 50)});
    EXPECT_EQ(controller->currentTimers().size(), 1u);
    EXPECT_EQ(controller->timeColorAtIndex(0), Controller::TimeColor::Fired);
}

TEST_F(SchedulerTest, DismissingOneOfTwoFiredAlarmsRegistersTheDocumentAgainAndTheOtherRingsAgain)
{
    const auto first = item(at(10, 7, 30), {{0, {}}});
    const auto second = item(at(10, 7, 45), {{0, {}}});
    registerItem(first);
    registerItem(second);
    // Both alarms are overdue, so each gets its own one-second timer and both run in this step.
    EXPECT_EQ(advance(1), 2);
    ASSERT_EQ(controller->activeTimers().size(), 2u);

    controller->dismissReminder(first->reminders()[0], first);
    // One dismissal makes the document save its reminders once and register its timers once;
    // further rounds would make the remaining alarm start over again and again.
    EXPECT_EQ(document->reminderUpdates, 1);
    EXPECT_EQ(document->timerUpdates, 1);
    EXPECT_EQ(first->reminders()[0]->statusType(), Reminder::Clean);
    EXPECT_EQ(second->reminders()[0]->statusType(), Reminder::NoStatus);
    // The done one is an inactive "done" entry; the other is fired again
    // and rings a second later.
    ASSERT_EQ(controller->inactiveTimers().size(), 1u);
    EXPECT_EQ(Controller::entryEvent(controller->inactiveTimers()[0]), first);
    EXPECT_EQ(controller->inactiveTimers()[0].value("status").toString(), "done");
    ASSERT_EQ(controller->activeTimers().size(), 1u);
    EXPECT_EQ(Controller::entryEvent(controller->activeTimers()[0]), second);
    // Between firing and ringing the reminder holds a timer, and once it has rung the timer is
    // gone. The entry stays active in both phases, so the list alone does not tell them apart.
    EXPECT_TRUE(second->reminders()[0]->timer());
    advance(1);
    EXPECT_EQ(controller->activeTimers().size(), 1u);
    EXPECT_FALSE(second->reminders()[0]->timer());
}

TEST_F(SchedulerTest, ADoneReminderOfTodayIsInactiveAndOneOfThreeDaysAgoIsNothing)
{
    // Done today at 9:00, though the clock is only at 8:00: the status decides, not the time, so
    // the reminder is listed as inactive and gets no timer.
    const auto done = item(at(10, 9), {{0, {}}});
    done->reminders()[0]->setStatusType(Reminder::Clean);
    // This reminder is still pending, but three days back is too old to be rung late, so it enters
    // none of the lists.
    const auto old = item(at(7, 9), {{0, {}}});
    registerItem(done);
    registerItem(old);
    ASSERT_EQ(controller->inactiveTimers().size(), 1u);
    EXPECT_EQ(controller->inactiveTimers()[0].value("status").toString(), "done");
    EXPECT_FALSE(done->reminders()[0]->timer());
    EXPECT_TRUE(controller->waitingTimers().empty());
    EXPECT_TRUE(controller->activeTimers().empty());
    // A whole day passes without a single timer running, which shows that neither item left one
    // behind.
    EXPECT_EQ(advance(86400), 0);
}

// Sounds by name: an installed one plays, another name plays "Ping"; either
// way the reminder is done and nothing is shown. With no sound at all the
// window shows the alarm.
TEST_F(SchedulerTest, SoundRemindersPlayTheirSoundOrPingAndShowOnlyWithoutAnySound)
{
    // The played list records each attempt in order, including names that are not installed:
    // Submarine is tried, fails, and Ping follows. A name with a path in it is not tried at all
    // and goes straight to Ping, as does a bare "sound".
    struct Case {
        const char* action;
        std::set<QString> installed;
        std::vector<QString> played;
        bool shown;
    };
    const Case cases[] = {
        {"sound:Glass", {"Glass", "Ping"}, {"Glass"}, false},
        {"sound:Submarine", {"Glass", "Ping"}, {"Submarine", "Ping"}, false},
        {"sound:../../bin/bell", {"Ping"}, {"Ping"}, false},
        {"sound", {"Ping"}, {"Ping"}, false},
        {"sound:Glass", {}, {"Glass", "Ping"}, true},
    };
    // The rows share one controller, so the attempts, the timers and the window of the row before
    // are cleared first; otherwise a window left open would pass for one shown by this row.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        installedSounds = c.installed;
        played.clear();
        controller->removeAllActiveTimers();
        if (controller->window())
            controller->window()->close();
        const auto chime = item(at(10, 8, 10), {{0, QString::fromLatin1(c.action)}});
        registerItem(chime);
        // Ten minutes take the clock from 8:00 to exactly 8:10, the alarm's time.
        advance(600);
        EXPECT_EQ(played, c.played);
        EXPECT_EQ(controller->isWindowVisible(), c.shown);
        // A reminder whose sound was heard needs no answer and is marked done. One that had to be
        // shown stays pending until the user dismisses it.
        EXPECT_EQ(chime->reminders()[0]->statusType(), c.shown ? Reminder::NoStatus : Reminder::Clean);
        // Back to 8:00, so that the next row's 8:10 lies ahead again and waits instead of counting
        // as overdue.
        clock.set(at(10, 8).toUTC());
    }
}

TEST_F(SchedulerTest, EMailWithoutAddressStaysFiredUnshownAndAFailedMailShowsTheAlertAndTheAlarm)
{
    // An action of "email" without an address has nobody to write to: no mail is tried and no
    // window opens, but the alarm still counts as fired.
    const auto nobody = item(at(10, 8, 10), {{0, QStringLiteral("email")}});
    registerItem(nobody);
    advance(600);
    EXPECT_TRUE(mails.empty());
    EXPECT_EQ(controller->activeTimers().size(), 1u);
    EXPECT_FALSE(controller->isWindowVisible());

    // The %s must reach the alert unchanged: the error is foreign text and has to be shown as it
    // is, not used as a format string.
    mailError = QStringLiteral("The mail program %s is not set up.");
    const auto failing = item(at(10, 8, 20), {{0, QStringLiteral("email:anna@example.org")}});
    registerItem(failing);
    advance(600);
    ASSERT_EQ(mails.size(), 1u);
    // The address comes from the part of the action after the colon. The clock is now at 8:20,
    // since each part of this test uses up ten minutes.
    EXPECT_EQ(mails[0].value("Recipients").toStringList(), QStringList{"anna@example.org"});
    EXPECT_EQ(mails[0].value("Title").toString(), "Reminder");
    EXPECT_TRUE(mails[0].value("SendInBackground").toBool());
    EXPECT_TRUE(mails[0].value("SendAttachments").toBool());
    const auto alerts = openAlerts();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0]->text(), "Error while sending mail");
    EXPECT_EQ(alerts[0]->informativeText(), "The mail program %s is not set up.");
    // The reminder did not reach anybody by mail, so besides the alert the alarm itself is shown
    // and the user still learns of it.
    EXPECT_TRUE(controller->isWindowVisible());
    closeAlerts();

    // A subscription's item only shows its alarm.
    mailError.clear();
    controller->window()->close();
    // The mailer would succeed again and the window is closed, so the open window and the
    // unchanged count of one mail can only come from the item belonging to a subscription.
    const auto subscribedItem = item(at(10, 8, 30), {{0, QStringLiteral("email:anna@example.org")}});
    subscribed.insert(subscribedItem.get());
    registerItem(subscribedItem);
    advance(600);
    EXPECT_EQ(mails.size(), 1u);
    EXPECT_TRUE(controller->isWindowVisible());
}

// The program's e-mail reminders go through the mailer that the window's
// e-mail commands use; its error text is what the alert shows.
TEST_F(SchedulerTest, TheProgramsEMailRemindersSendThroughTheInstalledMailer)
{
    // Records each call, the failing ones included. With a text in failure it refuses to send and
    // hands that text back under the key from which the program's sendMail takes its error.
    class MailerDouble : public EventSendMail {
    public:
        bool sendEmailWithUserInfo(const std::shared_ptr<Event>& event, const QVariantMap& info, QVariantMap* errors) override
        {
            sent.push_back({event, info});
            if (!failure.isEmpty())
                errors->insert(QStringLiteral("NSPlatformScriptErrorMessage"), failure);
            return failure.isEmpty();
        }
        std::vector<std::pair<std::shared_ptr<Event>, QVariantMap>> sent;
        QString failure;
    };
    // The other tests run on the fixture's replacements; this one takes the functions the program
    // itself uses, to check that they are connected to the installed mailer.
    const Controller::Environment program = Controller::programEnvironment();
    ASSERT_TRUE(program.sendMail);
    const auto reminded = item(at(10, 8, 10), {{0, QStringLiteral("email:anna@example.org")}});
    const QVariantMap info{{QStringLiteral("Title"), QStringLiteral("Reminder")}, {QStringLiteral("SendInBackground"), true}};
    QString error = QStringLiteral("unchanged");
    EXPECT_FALSE(program.sendMail(reminded, info, &error)) << "no mailer installed";

    const auto mailer = std::make_shared<MailerDouble>();
    // The mailer is installed for the whole process and looked up at each call, so the function
    // obtained before the installation works now. It must be taken out again at the end, or later
    // tests would find it.
    EventSendMail::install(mailer);
    EXPECT_TRUE(program.sendMail(reminded, info, &error));
    mailer->failure = QStringLiteral("no mail program here");
    EXPECT_FALSE(program.sendMail(reminded, info, &error));
    EXPECT_EQ(error, "no mail program here");
    EventSendMail::install(nullptr);
    // The call made before the installation never reached the double; the successful and the
    // refused one did.
    ASSERT_EQ(mailer->sent.size(), 2u);
    EXPECT_EQ(mailer->sent[0].first, reminded);
    EXPECT_EQ(mailer->sent[0].second, info);
}

TEST_F(SchedulerTest, URLRemindersOpenOnlyALinkWithASchemeOfTheUsersOwnCalendarsAndNeverAProgram)
{
    QTemporaryDir programs;
    // A real file with the execute bit set, so that the file link below points to something that
    // could truly be started if links were opened without regard to their scheme.
    const QString program = programs.filePath("tool");
    {
        QFile file(program);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    struct Case {
        QString action;
        bool subscription;
        bool opens;
    };
    // Only the first row may open: it has a web scheme and belongs to the user's own calendar. The
    // others lack a scheme, lack a link, name a local file, or carry the same good link in a
    // subscription.
    const Case cases[] = {
        {"url:http://example.org/agenda", false, true},
        {"url:example.org/agenda", false, false},
        {"url", false, false},
        {"url:" + QUrl::fromLocalFile(program).toString(), false, false},
        {"url:file:///usr/share/applications/x.desktop", false, false},
        {"url:http://example.org/agenda", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action.toStdString());
        opened.clear();
        if (controller->window())
            controller->window()->close();
        const auto link = item(at(10, 8, 10), {{0, c.action}});
        if (c.subscription)
            subscribed.insert(link.get());
        registerItem(link);
        advance(600);
        // The three results go together: an opened link marks the reminder done and shows no
        // window, while a refused one leaves it pending and shows the alarm, so a refusal does not
        // lose the reminder.
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u);
        EXPECT_EQ(controller->isWindowVisible(), !c.opens);
        EXPECT_EQ(link->reminders()[0]->statusType(), c.opens ? Reminder::Clean : Reminder::NoStatus);
        // Removes the refused reminder's active entry before the clock goes back, so that it
        // cannot ring again during the next row.
        controller->removeAllActiveTimers();
        clock.set(at(10, 8).toUTC());
    }
}

// Snoozing by 10 minutes an alarm 25 minutes before an item at 9:30, at
// 9:05:00 and at 9:05:30: the reminder the user set stays as it was, the
// snooze is kept beside it, and the alarm rings exactly 10 minutes later.
TEST_F(SchedulerTest, SnoozingKeepsTheReminderAndRingsExactlyAfterTheChosenTime)
{
    // 25 minutes before 9:30 is 9:05:00, so the second round snoozes an alarm that is 30 seconds
    // overdue. The ten minutes count from the moment of snoozing, giving 9:15:30 and not 9:15:00.
    for (const int second : {0, 30}) {
        SCOPED_TRACE(second);
        clock.set(at(10, 9, 5, second).toUTC());
        // The same item each time: the agent's next launch follows its snooze.
        const auto call = item(at(10, 9, 30), {{25, {}}}, QStringLiteral("call"));
        registerItem(call);
        const auto reminder = call->reminders()[0];
        controller->snoozeReminder(reminder, 10, call);
        // Still one reminder: the snooze is stored in the reminder itself, as a time and the
        // occurrence it belongs to, while unit and value keep what the user set.
        ASSERT_EQ(call->reminders().size(), 1u);
        const auto snoozed = call->reminders()[0];
        EXPECT_EQ(snoozed->unit(), "minutes");
        EXPECT_EQ(snoozed->value(), "25");
        EXPECT_EQ(snoozed->statusType(), Reminder::NoStatus);
        EXPECT_EQ(snoozed->snoozed(), at(10, 9, 15, second));
        EXPECT_EQ(snoozed->snoozedOccurrence(), at(10, 9, 30));
        EXPECT_EQ(nextLaunch(), utc(10, 9, 15).addSecs(second));
        // A thousandth of a second before the time nothing has fired, and the next step reaches it
        // exactly. Rounding to whole minutes or seconds would fail one of the two checks.
        advance(599.999);
        EXPECT_TRUE(controller->activeTimers().empty());
        advance(0.001);
        EXPECT_EQ(controller->activeTimers().size(), 1u);
        // Dismissed, the snooze is over with the alarm.
        controller->dismissReminder(call->reminders()[0], call);
        EXPECT_FALSE(call->reminders()[0]->snoozed().isValid());
        // The original 25 minutes are still there after the snooze is cleared, so nothing has to
        // be restored on dismissal.
        EXPECT_EQ(call->reminders()[0]->value(), "25");
        controller->removeAllActiveTimers();
    }
}

// The snooze button pops up the snooze menu; its choice snoozes the row.
TEST_F(SchedulerTest, TheSnoozeMenuPopsUpAtTheRowAndItsChoiceSnoozesIt)
{
    // The alarm of 7:55 is overdue at 8:00 and rings at 8:00:01; that odd second comes back in the
    // snoozed time below.
    const auto call = item(at(10, 7, 55), {{0, {}}});
    registerItem(call);
    advance(1);
    ASSERT_EQ(controller->numberOfEvents(), 1);
    // Returns the menu it popped up, or null when the row cannot be snoozed. The row is also
    // selected, so the choice has a row to act on.
    QMenu* menu = controller->snoozeClickAtIndex(0, platform::Point(10, 10), &controller->window()->tableContainer());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(controller->selectedRows(), std::vector<int>{0});
    const QList<QAction*> choices = menu->actions();
    ASSERT_EQ(choices.size(), 6);
    EXPECT_EQ(choices[1]->text(), "10 minutes");
    choices[1]->trigger();
    menu->close();
    ASSERT_EQ(call->reminders().size(), 1u);
    // Snoozed at 8:00:01 to 8:10:01; the reminder at the start stays.
    EXPECT_EQ(call->reminders()[0]->value(), "0");
    EXPECT_EQ(call->reminders()[0]->snoozed(), at(10, 8, 10, 1));
    // The snoozed alarm was the only fired one, so the window closes, and the entry waits for its
    // new time.
    EXPECT_FALSE(controller->isWindowVisible());
    EXPECT_EQ(controller->waitingTimers().size(), 1u);
    // No snooze for a done reminder.
    call->reminders()[0]->setStatusType(Reminder::Clean);
    // The snoozed alarm is no longer among the fired ones, so all alarms are listed to have it at
    // row 0 when the refusal is checked.
    controller->showWithDisplayType(Controller::DisplayAll);
    EXPECT_EQ(controller->snoozeClickAtIndex(0, platform::Point(10, 10), &controller->window()->tableContainer()), nullptr);
}

TEST_F(SchedulerTest, DismissingTheLastFiredAlarmClosesTheWindowOnlyWhileTheFiredListIsShown)
{
    const auto first = item(at(10, 7, 30), {{0, {}}});
    registerItem(first);
    advance(1);
    ASSERT_TRUE(controller->isWindowVisible());
    // With all alarms listed the user is looking through them, so dismissing the last fired one
    // must not take the window away.
    controller->displayTypeAction(Controller::DisplayAll);
    controller->dismissAtIndex(0);
    EXPECT_TRUE(controller->isWindowVisible());

    const auto second = item(at(10, 7, 45), {{0, {}}});
    registerItem(second);
    // The same dismissal again, now with the fired alarms listed. The first alarm, dismissed
    // above, no longer counts, so one row is left, and with it goes the last reason to keep the
    // window open.
    controller->displayTypeAction(Controller::DisplayCurrent);
    advance(1);
    ASSERT_EQ(controller->numberOfEvents(), 1);
    controller->dismiss({0});
    EXPECT_FALSE(controller->isWindowVisible());
    EXPECT_FALSE(controller->window()->isMovieShown());
}

TEST_F(SchedulerTest, EmptyingStopsEveryTimerOfEveryDocumentInEveryList)
{
    // A second document on the same controller: the emptying asked for later has to reach its
    // timers too, not just those of the fixture's document.
    auto other = std::make_shared<AlarmTestDocument>();
    other->controller = controller;
    const auto fired = item(at(10, 7, 50), {{0, {}}});
    const auto waiting = item(at(10, 12), {{0, {}}});
    const auto done = item(at(10, 9), {{0, {}}});
    done->reminders()[0]->setStatusType(Reminder::Clean);
    const auto elsewhere = item(at(10, 14), {{0, {}}});
    other->events.push_back(elsewhere);
    registerItem(fired);
    registerItem(waiting);
    registerItem(done);
    // Registered by hand, since the sender has to be the other document. The sender in the map is
    // what ties an entry to its document.
    controller->updateTimerWithUserInfo({{"event", platform::toVariant(std::shared_ptr<Event>(elsewhere))},
                                         {"sender", platform::toVariant(std::static_pointer_cast<platform::Object>(other))}});
    advance(1);
    EXPECT_EQ(controller->activeTimers().size(), 1u);
    // One waiting entry comes from each document, 12:00 and 14:00, so the lists hold entries of
    // both before they are emptied.
    EXPECT_EQ(controller->waitingTimers().size(), 2u);
    EXPECT_EQ(controller->inactiveTimers().size(), 1u);

    controller->removeAllActiveTimers();
    EXPECT_TRUE(controller->activeTimers().empty());
    EXPECT_TRUE(controller->waitingTimers().empty());
    EXPECT_TRUE(controller->inactiveTimers().empty());
    for (const auto& event : {fired, waiting, done, elsewhere})
        EXPECT_FALSE(event->reminders()[0]->timer());
    // Running on past 12:00 and 14:00 shows that the timers were stopped and not merely dropped
    // from the lists: one still running would put its entry back among the active ones.
    advance(86400);
    EXPECT_TRUE(controller->activeTimers().empty());
}

TEST_F(SchedulerTest, RegisteringWithoutAnItemIsAnAssertion)
{
    platform::LogCapture log;
    // The map has a sender but no event. The call logs its message and throws before it registers
    // anything.
    EXPECT_THROW(controller->updateTimerWithUserInfo({{"sender", 1}}), platform::Exception);
    EXPECT_TRUE(log.contains("no event to register alarm timer"));
}

// A daily 9:00 item with an alarm 15 minutes before rings for each day: the
// missed alarm of yesterday at once, and today's at 8:45 beside it while
// yesterday's is still among the fired alarms; each dismissal records its
// occurrence, and the agent is given the next one.
TEST_F(SchedulerTest, EachDueOccurrenceOfARepeatedItemRingsAtItsTimeBesideAMissedOne)
{
    const auto daily = item(at(1, 9), {{15, {}}}, QStringLiteral("standup"));
    auto rule = std::make_shared<Recurrence>();
    rule->setFrequenceType(Recurrence::Daily);
    daily->setRecurrence(rule);
    registerItem(daily);
    // The item has run since the 1st without a dismissal, yet only the latest missed occurrence,
    // that of the 9th, is fired. A user who was away for a week gets one late alarm and not eight.
    ASSERT_EQ(controller->activeTimers().size(), 1u);
    EXPECT_EQ(Controller::entryDate(controller->activeTimers()[0]), at(9, 8, 45));
    EXPECT_EQ(Controller::entryOccurrence(controller->activeTimers()[0]), at(9, 9));
    ASSERT_EQ(controller->waitingTimers().size(), 1u);
    EXPECT_EQ(Controller::entryOccurrence(controller->waitingTimers()[0]), at(10, 9));
    EXPECT_EQ(nextLaunch(), utc(10, 8, 45));

    // Yesterday's is left alone; today's rings at 8:45 all the same (the
    // window's animation has timers of its own: the lists tell what rang).
    advance(1);
    // Together with the second before, this stops at 8:44:59 (1 + 2698 seconds after 8:00).
    // Yesterday's alarm is active and today's still waits; the next second brings today's.
    advance(45 * 60 - 2);
    ASSERT_EQ(controller->activeTimers().size(), 1u);
    ASSERT_EQ(controller->waitingTimers().size(), 1u);
    advance(1);
    ASSERT_EQ(controller->activeTimers().size(), 2u);
    controller->displayTypeAction(Controller::DisplayCurrent);
    ASSERT_EQ(controller->numberOfEvents(), 2);
    // The two rows belong to the same item and reminder, so the occurrence is what tells them
    // apart when one of them is dismissed.
    EXPECT_EQ(controller->occurrenceAtIndex(0), at(9, 9));
    EXPECT_EQ(controller->occurrenceAtIndex(1), at(10, 9));

    // Dismissing yesterday's leaves today's ringing.
    controller->dismissAtIndex(0);
    const auto reminder = daily->reminders()[0];
    // What is recorded is the start of the occurrence, 9:00, and not the alarm's 8:45. The status
    // stays open, because marking the whole reminder done would silence the days to come as well.
    EXPECT_EQ(reminder->acknowledged(), at(9, 9));
    EXPECT_EQ(reminder->statusType(), Reminder::NoStatus);
    ASSERT_EQ(controller->activeTimers().size(), 1u);
    EXPECT_EQ(Controller::entryOccurrence(controller->activeTimers()[0]), at(10, 9));
    ASSERT_EQ(controller->inactiveTimers().size(), 1u);
    EXPECT_EQ(Controller::entryDate(controller->inactiveTimers()[0]), at(9, 8, 45));

    // Row 0 is now today's alarm, since yesterday's has left the fired list.
    controller->dismissAtIndex(0);
    EXPECT_EQ(daily->reminders()[0]->acknowledged(), at(10, 9));
    EXPECT_EQ(nextLaunch(), utc(11, 8, 45));
    // Tomorrow's alarm is known to the agent but gets no timer here: timers are made for the
    // current day only.
    EXPECT_TRUE(controller->waitingTimers().empty());
    EXPECT_TRUE(controller->activeTimers().empty());

    // The next day rings again.
    clock.set(at(11, 7).toUTC());
    // Moving the clock makes no timer by itself. Registering the item on the new day does, and the
    // recorded dismissal of the 10th lets the 11th through.
    registerItem(daily);
    ASSERT_EQ(controller->waitingTimers().size(), 1u);
    EXPECT_EQ(Controller::entryDate(controller->waitingTimers()[0]), at(11, 8, 45));
}

// A repeated item of another zone rings on the clock of its own zone: 09:00
// in New York is 13:00 UTC once New York's clocks have changed (8 March).
TEST_F(SchedulerTest, ARepeatedItemOfAnotherZoneRingsOnItsOwnClock)
{
    // The first occurrence lies before the change, when 09:00 in New York is 14:00 UTC. Carrying
    // that offset forward would ring at 13:45; the right time for the 10th is 13:00 less 15
    // minutes, 12:45.
    const auto daily = item(CalendarDate::dateWithYear(2026, 3, 1, 9, 0, 0, QTimeZone("America/New_York")), {{15, {}}},
                            QStringLiteral("call"));
    auto rule = std::make_shared<Recurrence>();
    rule->setFrequenceType(Recurrence::Daily);
    daily->setRecurrence(rule);
    registerItem(daily);
    EXPECT_EQ(nextLaunch(), utc(10, 12, 45));
}

// Snoozing one occurrence moves only that occurrence's alarm.
TEST_F(SchedulerTest, SnoozingAnOccurrenceKeepsTheOtherOccurrencesAlarmTimes)
{
    const auto daily = item(at(1, 9), {{15, {}}});
    auto rule = std::make_shared<Recurrence>();
    rule->setFrequenceType(Recurrence::Daily);
    daily->setRecurrence(rule);
    // Half past eight leaves today's 8:45 alarm waiting, while yesterday's is fired at once and
    // has to be dismissed before today's can be looked at alone.
    clock.set(at(10, 8, 30).toUTC());
    registerItem(daily);
    controller->dismissAtIndex(0); // yesterday's
    advance(15 * 60);
    ASSERT_EQ(controller->activeTimers().size(), 1u);
    controller->snooze({0}, 10);
    // The reminder keeps its 15 minutes. The snooze counts from 8:45 and moves this occurrence
    // alone to 8:55, so tomorrow's alarm comes out at 8:45 again below.
    EXPECT_EQ(daily->reminders()[0]->value(), "15");
    ASSERT_EQ(controller->waitingTimers().size(), 1u);
    EXPECT_EQ(Controller::entryDate(controller->waitingTimers()[0]), at(10, 8, 55));
    advance(599);
    EXPECT_TRUE(controller->activeTimers().empty());
    advance(1);
    ASSERT_EQ(controller->activeTimers().size(), 1u);
    controller->dismissAtIndex(0);
    EXPECT_EQ(nextLaunch(), utc(11, 8, 45));
}

} // namespace

// One alarm done at 7:00, one fired at 7:30, two waiting at 9:00 and 11:00:
// each display type lists its own, earliest first, with the time coloured by
// state; a done alarm can be neither dismissed nor snoozed.
// An item read from its element and not kept: its alarms go to the agent's
// schedule exactly as the kept item's would, as long as the kept item would
// get no timer and no line in the list; otherwise the kept item is asked for
// (and its alarm, already due at the start, rings as ever).
TEST_F(SchedulerTest, AnUnkeptItemsAlarmsGoToTheScheduleAsTheKeptItemsWhenNoneIsNearNow)
{
    // The unkept flag is the expected answer of offerAlarmsOfUnkeptItem: true when the schedule
    // was served without the item, false when the item has to be kept and registered. An empty
    // change leaves the item as built.
    struct Case {
        const char* name;
        CalendarDate start;
        std::vector<std::pair<double, QString>> reminders;
        std::function<void(Event&)> change;
        bool unkept;
    };
    // Captures by copy, because the returned function runs long after the two dates passed in are
    // gone.
    const auto snooze = [](const CalendarDate& until, const CalendarDate& occurrence) {
        return [=](Event& event) {
            event.reminders()[0]->setSnoozed(until);
            event.reminders()[0]->setSnoozedOccurrence(occurrence);
        };
    };
    // One near alarm is enough to refuse the item. In "one of two alarms today" 5760 minutes are
    // four days, so the second alarm falls at 9:00 today although the item starts on the 14th.
    // "Two alarms" stays unkept, as 1440 minutes only bring it to the 12th. A repeated item is
    // refused even with nothing due today.
    const std::vector<Case> cases{
        {"in two days", at(12, 10), {{15, {}}}, {}, true},
        {"two alarms, the earlier one goes", at(13, 10), {{15, {}}, {1440, {}}}, {}, true},
        {"long past", at(1, 10), {{15, {}}}, {}, true},
        {"done", at(12, 10), {{15, {}}}, [](Event& event) { event.reminders()[0]->setStatusType(Reminder::Clean); }, true},
        {"snoozed to a later day", at(20, 10), {{15, {}}}, snooze(at(15, 9), at(20, 10)), true},
        {"no reminders", at(12, 10), {}, {}, false},
        {"later today", at(10, 10), {{15, {}}}, {}, false},
        {"due at the start", at(10, 7, 30), {{0, {}}}, {}, false},
        {"yesterday's, listed", at(9, 10), {{15, {}}}, {}, false},
        {"one of two alarms today", at(14, 9), {{15, {}}, {5760, {}}}, {}, false},
        {"snoozed to today", at(20, 10), {{15, {}}}, snooze(at(10, 9), at(20, 10)), false},
        {"repeated", at(12, 10), {{15, {}}},
         [](Event& event) {
             auto rule = std::make_shared<Recurrence>();
             rule->setFrequenceType(Recurrence::Weekly);
             event.setRecurrence(rule);
         },
         false},
    };
    const auto entries = [&] {
        return controller->waitingTimers().size() + controller->activeTimers().size() + controller->inactiveTimers().size();
    };
    // Writing an invalid date without an item clears the schedule. Both ways of offering an item
    // must start from the same empty state, or an alarm left from the last one could decide which
    // is stored.
    const auto reset = [&] {
        controller->removeAllActiveTimers();
        controller->schedule().writeScheduleWithDate(CalendarDate(), nullptr, false);
    };
    const QVariant sender = platform::toVariant(std::static_pointer_cast<platform::Object>(document));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto event = item(c.start, c.reminders, QStringLiteral("item-%1").arg(counter));
        if (c.change)
            c.change(*event);
        reset();
        const QVariantMap before = schedule();
        // First the item is offered without being kept. Whatever the answer, this must leave no
        // entry and no timer, since no kept item would own them.
        EXPECT_EQ(controller->offerAlarmsOfUnkeptItem(*event, "calendar-of-" + event->uid(), sender), c.unkept);
        const QVariantMap unkept = schedule();
        EXPECT_EQ(entries(), 0u);
        for (const auto& reminder : event->reminders())
            EXPECT_FALSE(reminder->timer());

        reset();
        // Then the same item is registered as a kept one from the same empty start. When the offer
        // was accepted, both ways must store the same map, Event and Source included.
        registerItem(event);
        if (c.unkept) {
            EXPECT_EQ(entries(), 0u);
            EXPECT_EQ(unkept, schedule());
        } else {
            // A refusal must not touch the schedule, even if another alarm of the item would have
            // qualified, such as the one on the 14th beside the one due today. The kept item will
            // bring all of them itself.
            EXPECT_EQ(unkept, before);
        }
    }
    // The schedules compared above were not all empty.
    reset();
    // 1440 minutes before 10:00 on the 13th is 10:00 on the 12th, ahead of the other alarm at 9:45
    // on the 13th. Source is the text handed in, because an item that is not kept has no calendar
    // to ask.
    controller->offerAlarmsOfUnkeptItem(*item(at(13, 10), {{15, {}}, {1440, {}}}, QStringLiteral("later")), QStringLiteral("Home"), sender);
    EXPECT_EQ(nextLaunch(), utc(12, 10));
    EXPECT_EQ(schedule().value("Event"), "later");
    EXPECT_EQ(schedule().value("Source"), "Home");
    reset();
}

TEST_F(SchedulerTest, EachDisplayTypeListsItsAlarmsByTimeWithTheirStateColours)
{
    // The clock is at 8:00, so these four items give one done, one overdue and two waiting alarms,
    // and each list has something to show.
    const auto done = item(at(10, 7), {{0, {}}});
    done->reminders()[0]->setStatusType(Reminder::Clean);
    const auto fired = item(at(10, 7, 30), {{0, {}}});
    const auto nine = item(at(10, 9), {{0, {}}});
    const auto eleven = item(at(10, 11), {{0, {}}});
    // Registered latest first, so a list in order of arrival would come out reversed; the rows are
    // right only if they are sorted by time.
    for (const auto& event : {eleven, nine, fired, done})
        registerItem(event);
    advance(1);
    ASSERT_TRUE(controller->isWindowVisible());

    using Color = Controller::TimeColor;
    struct Row {
        std::shared_ptr<Appointment> event;
        Color color;
        bool dismissable;
    };
    // The expected rows of each display type. The list of all alarms comes last because its rows
    // are still on show after the loop, and the checks below use them.
    const std::pair<int, std::vector<Row>> types[] = {
        {Controller::DisplayCurrent, {{fired, Color::Fired, true}}},
        {Controller::DisplayWaiting, {{nine, Color::Waiting, true}, {eleven, Color::Waiting, true}}},
        {Controller::DisplayInactive, {{done, Color::Other, false}}},
        {Controller::DisplayAll,
         {{done, Color::Other, false}, {fired, Color::Fired, true}, {nine, Color::Waiting, true}, {eleven, Color::Waiting, true}}},
    };
    for (const auto& [type, rows] : types) {
        SCOPED_TRACE(type);
        controller->displayTypeAction(type);
        EXPECT_EQ(controller->window()->selectedDisplayType(), type);
        ASSERT_EQ(controller->numberOfEvents(), int(rows.size()));
        for (int row = 0; row < int(rows.size()); ++row) {
            EXPECT_EQ(controller->eventAtIndex(row), rows[size_t(row)].event) << row;
            EXPECT_EQ(controller->timeColorAtIndex(row), rows[size_t(row)].color) << row;
            // A waiting alarm can be dismissed before it rings; of the three states only the done
            // one refuses.
            EXPECT_EQ(controller->canDismissAtIndex(row), rows[size_t(row)].dismissable) << row;
        }
    }
    // The done row's buttons do nothing.
    EXPECT_EQ(controller->snoozeClickAtIndex(0, platform::Point(10, 10), &controller->window()->tableContainer()), nullptr);
    // Row 0 of all alarms is the one done at 7:00. Dismissing it must change nothing: four rows
    // remain, and the fired alarm is still active.
    controller->dismissAtIndex(0);
    EXPECT_EQ(controller->numberOfEvents(), 4);
    EXPECT_EQ(controller->activeTimers().size(), 1u);
}
