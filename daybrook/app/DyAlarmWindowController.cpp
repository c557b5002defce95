/*
 * Turns the reminders of calendar items into timers, keeps the alarms in three lists (waiting,
 * fired and inactive) and serves them as rows to the alarm window. Registration offers a
 * reminder's next alarm to the schedule of the agent and files near alarms through addTimer(). A
 * timer that fires posts a notification, which eventReminder() receives: it moves the entry to the
 * fired list and performs the reminder's action or shows the window with a desktop notice.
 * Dismissing and snoozing hand a changed copy of the reminder to the documents. After a change of
 * the lists update() must run, since rows are read from a snapshot that it builds.
 */
#include "daybrook/app/DyAlarmWindowController.h"

#include "daybrook/app/DyAlarmWindow.h"
#include "daybrook/app/DyWakeUpHelper.h"
#include "daybrook/interchange/EventSendMail.h"
#include "daybrook/model/CalendarModel.h"
#include "daybrook/model/DyCalendarManager.h"
#include "daybrook/views/DyCalendarWindowControllerSupport.h"
#include "daybrook/model/Event+RecurrenceValidation.h"
#include "daybrook/views/DyEventTableController.h"
#include "daybrook/views/DyEventTableView.h"
#include "daybrook/views/DyEventTextFieldCell.h"
#include "daybrook/views/DyMouseOverButton.h"
#include "DyFoundation/DayUtilities.h"
#include "daybrookLogic/Event.h"
#include "daybrookLogic/Recurrence.h"
#include "daybrookLogic/Reminder.h"
#include "platform/core/Assertion.h"
#include "platform/core/Bundle.h"
#include "platform/core/DesktopNotifications.h"
#include "platform/core/SessionBus.h"
#include "platform/core/SharedInstances.h"
#include "platform/core/DistributedNotificationCenter.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/Log.h"
#include "platform/core/PathText.h"
#include "platform/core/StringsTable.h"
#include "platform/core/Timer.h"
#include "platform/core/URLText.h"
#include "platform/core/UserDefaults.h"
#include "platform/sound/Sound.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Application.h"
#include "platform/ui/Document.h"
#include "platform/ui/Menu.h"
#include "platform/ui/QtFont.h"
#include "platform/ui/TableColumn.h"
#include "platform/ui/TextFieldCell.h"
#include "platform/ui/WindowController.h"

#include <QDesktopServices>
#include <QFileInfo>

#include <algorithm>

using platform::CalendarDate;
using platform::StringsTable::localizedString;

namespace {

// The keys of an entry. "date" is when the alarm rings, snoozed or not; "occurrence" is the start
// of the repeated item's occurrence it belongs to and is absent for an alarm that rings once.
const QString kEvent = QStringLiteral("event");
const QString kReminder = QStringLiteral("reminder");
const QString kDate = QStringLiteral("date");
const QString kSender = QStringLiteral("sender");
const QString kStatus = QStringLiteral("status");
const QString kOccurrence = QStringLiteral("occurrence");

// Occurrences of a repeated item are looked for this far ahead for the
// agent's next alarm.
constexpr int kLookAheadDays = 400;

bool isRepeated(const Event& event) { return event.recurrence() != nullptr; }

// An alarm relative to a repeated item's occurrences (not a fixed time).
bool ringsPerOccurrence(const Event& event, const Reminder& reminder)
{
    // A reminder with a fixed time rings once even on a repeated item, so it is handled like that
    // of a single item.
    return isRepeated(event) && reminder.unitType() != Reminder::Time;
}

// Yesterday or today, by the calendar days of now.
bool isTodayOrYesterday(const CalendarDate& date)
{
    // The whole of today counts, so a time still to come this evening passes too.
    return date.isValid() && (DayUtilities::isToday(date) || DayUtilities::isYesterday(date));
}

// The seconds from the alarm to the occurrence's start, never below 0.
double alarmLead(const Event& event, const Reminder& reminder)
{
    // A start at 10:00 with its alarm at 9:45 gives 900. An alarm after the start gives 0, so the
    // lead never shortens a search range.
    const CalendarDate fire = reminder.fireDateForDate(event.startTime());
    return fire.isValid() ? std::max(0.0, event.startTime().timeIntervalSinceDate(fire)) : 0.0;
}

// The replacement items of the series in the sender's calendar model.
RecurrenceValidation::EventList replacementsOf(const std::shared_ptr<Event>& event, const QVariant& sender)
{
    // A sender that is no calendar document gives no model and so no replacements: the series is
    // then expanded by its rule and exclusions alone.
    const auto document = std::dynamic_pointer_cast<DyCalendarDocument>(platform::fromVariant<platform::ObjectRef>(sender));
    CalendarModel* model = document ? document->calendarModel() : nullptr;
    if (!model || !event)
        return {};
    RecurrenceValidation::EventList list = model->eventsForEvent(event);
    // When the series item itself heads the list it is taken out, as it does not replace one of
    // its own occurrences.
    if (!list.empty() && list.front() == event)
        list.erase(list.begin());
    return list;
}

// Starts of the series' occurrences that begin between from and to, earliest
// first, without excluded and replaced ones.
std::vector<CalendarDate> occurrenceStarts(const std::shared_ptr<Event>& event, const CalendarDate& from, const CalendarDate& to,
                                           const QVariant& sender)
{
    const RecurrenceValidation::EventList replaced = replacementsOf(event, sender);
    std::vector<CalendarDate> starts;
    for (const auto& occurrence : RecurrenceValidation::occurrencesTouchingDays(*event, from, to)) {
        // The exact comparison drops occurrences that touch the days asked for but start outside
        // from and to.
        if (occurrence.isExcluded || occurrence.start < from || occurrence.start > to
            || RecurrenceValidation::hasReplacements(&replaced, occurrence.start))
            continue;
        // The start is the key by which timers and entries of one reminder are told apart, so two
        // occurrences with the same start may count only once.
        if (std::find(starts.begin(), starts.end(), occurrence.start) == starts.end())
            starts.push_back(occurrence.start);
    }
    std::sort(starts.begin(), starts.end());
    return starts;
}

// The timer of an alarm: a repeated item's occurrence has its own.
platform::TimerRef timerOfAlarm(const Reminder& reminder, const CalendarDate& occurrence)
{
    return occurrence.isValid() ? reminder.timerForOccurrence(occurrence) : reminder.timer();
}

void releaseTimerOfAlarm(Reminder& reminder, const CalendarDate& occurrence)
{
    // Releases the very timer that timerOfAlarm() would give for the same occurrence.
    if (occurrence.isValid())
        reminder.releaseTimerForOccurrence(occurrence);
    else
        reminder.releaseTimer();
}

// Latest alarm first; reminders without an alarm time last.
bool reminderSort(const std::shared_ptr<Reminder>& a, const std::shared_ptr<Reminder>& b, const CalendarDate& start)
{
    const CalendarDate fa = a->fireDateForDate(start), fb = b->fireDateForDate(start);
    // Two reminders without a time, or with equal times, give false both ways round, which is the
    // strict ordering that std::stable_sort needs.
    if (fa.isValid() != fb.isValid())
        return fa.isValid();
    return fa.isValid() && fa > fb;
}

// "Reminder" of an alarm mail, and the other texts.
QString text(const char* key) { return localizedString(QString::fromLatin1(key)); }

// A file URL that would start a program (an executable, a desktop launcher).
bool startsAProgram(const QUrl& url)
{
    if (!url.isLocalFile())
        return false;
    const QFileInfo info(url.toLocalFile());
    // isFile() leaves folders out, whose executable bit only means that they may be entered.
    return (info.isFile() && info.isExecutable()) || info.suffix().compare(QStringLiteral("desktop"), Qt::CaseInsensitive) == 0;
}

// A reminder keeps the user info of its timer for as long as it lives, and
// the item (and its document) keep the reminder: the timer's entry holds the
// item and the sender weakly, the lists hold them.
using WeakEvent = std::weak_ptr<Event>;
using WeakObject = std::weak_ptr<platform::Object>;
using WeakReminder = std::weak_ptr<Reminder>;

QVariantMap weakEntry(QVariantMap entry)
{
    // With strong references the item, its reminder and the timer's user info would hold one
    // another in a ring and never be freed. entryOfTimer() turns the references back into strong
    // ones.
    entry.insert(kEvent, QVariant::fromValue(WeakEvent(platform::fromVariant<std::shared_ptr<Event>>(entry.value(kEvent)))));
    entry.insert(kReminder, QVariant::fromValue(WeakReminder(platform::fromVariant<std::shared_ptr<Reminder>>(entry.value(kReminder)))));
    if (const auto sender = platform::fromVariant<platform::ObjectRef>(entry.value(kSender)))
        entry.insert(kSender, QVariant::fromValue(WeakObject(sender)));
    return entry;
}

std::shared_ptr<DyAlarmWindowController>& sharedSlot()
{
    static std::shared_ptr<DyAlarmWindowController> shared;
    return shared;
}

} // namespace

// ---- Making

DyAlarmWindowController::Environment DyAlarmWindowController::programEnvironment()
{
    Environment environment;
    environment.schedule.defaults = &platform::UserDefaults::standard();
    environment.schedule.notifications = &platform::DistributedNotificationCenter::defaultCenter();
    const QString bundleName = platform::Bundle::objectForInfoDictionaryKey(QStringLiteral("CFBundleName")).toString();
    environment.schedule.applicationName = bundleName.isEmpty() ? QStringLiteral("daybrook") : bundleName;
    // The manager wants a shared pointer, which sharedAs recovers from the plain reference, so the
    // item must be owned by one. An item that no calendar keeps brings its source along and does
    // not reach this function.
    environment.schedule.sourceForEvent = [](const Event& event) {
        return sourceOfCalendar(
            DyCalendarManager::sharedCalendarManager().calendarForEvent(std::const_pointer_cast<Event>(event.sharedAs<Event>())).get());
    };
    environment.schedule.registerWakeUp = [] { DyWakeUpHelper::sharedHelper()->registerWakeUp(); };
    // No documents come as an empty vector, so the callers can loop over the result without a
    // test.
    environment.documentsForEvent = [](const std::shared_ptr<Event>& event) {
        return DyCalendarManager::sharedCalendarManager().documentsForEvent(event).value_or(std::vector<DyCalendarDocumentRef>());
    };
    environment.calendarForEvent = [](const std::shared_ptr<Event>& event) {
        return DyCalendarManager::sharedCalendarManager().calendarForEvent(event);
    };
    environment.openURL = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    environment.desktopNotifications =
        std::make_shared<platform::DesktopNotifications>(platform::SessionBus::connection(), environment.schedule.applicationName);
    // The freedesktop theme's "bell" stands for the alarm sound "Ping".
    environment.playSound = [](const QString& name) {
        return platform::Sound::playSoundNamed(name == QLatin1String("Ping") ? QStringLiteral("bell") : name);
    };
    // The program's mailer, as the window's e-mail commands use it; without
    // one an e-mail reminder shows the window (with the alert that it could
    // not be sent).
    environment.sendMail = [](const std::shared_ptr<Event>& event, const QVariantMap& info, QString* error) {
        const auto mailer = EventSendMail::sharedMailer();
        QVariantMap errors;
        if (!mailer)
            return false;
        if (mailer->sendEmailWithUserInfo(event, info, &errors))
            return true;
        if (error)
            *error = errors.value(QStringLiteral("NSPlatformScriptErrorMessage")).toString();
        return false;
    };
    environment.moviePath = kMoviePath;
    return environment;
}

std::shared_ptr<DyAlarmWindowController> DyAlarmWindowController::sharedAlarmController()
{
    std::shared_ptr<DyAlarmWindowController>& shared = sharedSlot();
    // Also true after a release or after a test has put null into the slot: the next call makes a
    // new controller and registers its release again.
    if (!shared) {
        shared = create(programEnvironment());
        // Its window goes while the application object still lives.
        platform::SharedInstances::releaseAtEnd(&DyAlarmWindowController::releaseSharedAlarmController);
    }
    return shared;
}

void DyAlarmWindowController::releaseSharedAlarmController()
{
    sharedSlot().reset();
}

std::shared_ptr<DyAlarmWindowController> DyAlarmWindowController::sharedInstanceForTests(std::shared_ptr<DyAlarmWindowController> controller)
{
    // Gives back the controller that was in the slot, so that a test can restore it afterwards.
    return std::exchange(sharedSlot(), std::move(controller));
}

std::shared_ptr<DyAlarmWindowController> DyAlarmWindowController::create(Environment environment)
{
    // Observing needs a shared pointer to the controller, which does not exist yet inside the
    // constructor. One made without create() would never hear its own timers' notifications.
    auto controller = std::make_shared<DyAlarmWindowController>(std::move(environment));
    controller->observeReminders();
    return controller;
}

DyAlarmWindowController::DyAlarmWindowController(Environment environment)
    : m_environment(std::move(environment)), m_schedule(m_environment.schedule)
{
    registerAction(QStringLiteral("showWindow:"), [this](platform::Object*) { showWindow(); });
    registerAction(QStringLiteral("dismiss:"), [this](platform::Object*) { dismiss(selectedRows()); });
    registerAction(QStringLiteral("snooze:"), [this](platform::Object* sender) {
        // The minutes travel as the menu item's tag, set in snoozeMenu(); another kind of sender
        // does nothing.
        if (const auto* item = dynamic_cast<platform::MenuItem*>(sender))
            snooze(selectedRows(), item->tag());
    });
    registerAction(QStringLiteral("displayTypeAction:"), [this](platform::Object*) {
        if (m_window)
            displayTypeAction(m_window->selectedDisplayType());
    });
}

DyAlarmWindowController::~DyAlarmWindowController()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    // The timers were registered with this controller as their target, so those of reminders still
    // listed are released along with it.
    for (EntryList* list : {&m_waitingTimers, &m_activeTimers, &m_inactiveTimers})
        for (const Entry& entry : *list)
            if (const auto reminder = entryReminder(entry))
                reminder->releaseTimer();
}

void DyAlarmWindowController::observeReminders()
{
    // Both callbacks hold the controller weakly. The desktop notifications belong to its own
    // environment, so a strong reference there would keep it alive for good.
    const std::weak_ptr<DyAlarmWindowController> weak = sharedAs<DyAlarmWindowController>();
    // A click on a desktop notice brings the fired alarms forward.
    if (m_environment.desktopNotifications)
        m_environment.desktopNotifications->setActivated([weak](quint32) {
            if (const auto self = weak.lock())
                self->showWithDisplayType(DisplayCurrent);
        });
    platform::NotificationCenter::defaultCenter().addObserver(sharedAs<DyAlarmWindowController>(), kEventReminderNotification, QVariant(),
                                                              [weak](const platform::Notification& notification) {
                                                                  if (const auto self = weak.lock())
                                                                      self->eventReminder(notification);
                                                              });
}

// ---- Entries

DyAlarmWindowController::Entry::Entry(const QVariantMap& dictionary)
    : QVariantMap(dictionary), eventKey(entryEvent(dictionary).get()), reminderKey(entryReminder(dictionary).get())
{
}

std::shared_ptr<Event> DyAlarmWindowController::entryEvent(const QVariantMap& entry)
{
    // Reads both forms of an entry: the weak reference in a timer's user info and the strong one
    // in the lists. An item that is gone gives null.
    const QVariant value = entry.value(kEvent);
    if (value.metaType() == QMetaType::fromType<WeakEvent>())
        return value.value<WeakEvent>().lock();
    return platform::fromVariant<std::shared_ptr<Event>>(value);
}

DyAlarmWindowController::Entry DyAlarmWindowController::entryOfTimer(const platform::Timer& timer)
{
    Entry entry = timer.userInfo().toMap();
    entry.insert(kEvent, platform::toVariant(entryEvent(entry)));
    entry.insert(kReminder, platform::toVariant(entryReminder(entry)));
    const QVariant sender = entry.value(kSender);
    if (sender.metaType() == QMetaType::fromType<WeakObject>()) {
        // A sender that is gone is removed, so later readers find no sender rather than a dead
        // reference.
        if (const auto object = sender.value<WeakObject>().lock())
            entry.insert(kSender, platform::toVariant(object));
        else
            entry.remove(kSender);
    }
    return entry;
}

std::shared_ptr<Reminder> DyAlarmWindowController::entryReminder(const QVariantMap& entry)
{
    const QVariant value = entry.value(kReminder);
    if (value.metaType() == QMetaType::fromType<WeakReminder>())
        return value.value<WeakReminder>().lock();
    return platform::fromVariant<std::shared_ptr<Reminder>>(value);
}

CalendarDate DyAlarmWindowController::entryDate(const QVariantMap& entry) { return entry.value(kDate).value<CalendarDate>(); }

// Without the key the date is invalid, which marks an alarm that does not belong to a single
// occurrence.
CalendarDate DyAlarmWindowController::entryOccurrence(const QVariantMap& entry) { return entry.value(kOccurrence).value<CalendarDate>(); }

void DyAlarmWindowController::removeTimerForEvent(const Event* event, EntryList& list)
{
    std::erase_if(list, [event](const Entry& entry) {
        // Compared by the address taken when the entry was made, so entries need no locking or
        // conversion to be matched.
        if (entry.eventKey != event)
            return false;
        if (const auto reminder = entryReminder(entry))
            reminder->releaseTimer();
        return true;
    });
}

// Drops the entries of all the reminder's occurrences, whereas removeAlarm() drops those of one.
void DyAlarmWindowController::removeTimerForReminder(const Reminder* reminder, EntryList& list)
{
    std::erase_if(list, [reminder](const Entry& entry) {
        if (entry.reminderKey != reminder)
            return false;
        if (const auto own = entryReminder(entry))
            own->releaseTimer();
        return true;
    });
}

void DyAlarmWindowController::removeAlarm(const Entry& alarm, EntryList& list)
{
    // Reminder and occurrence together name an alarm: removing Monday's alarm of a daily item
    // leaves Tuesday's waiting. The alarm passed in must not be an element of the list itself,
    // because erasing moves elements while its key is still being compared.
    const CalendarDate occurrence = entryOccurrence(alarm);
    std::erase_if(list, [&](const Entry& entry) {
        if (entry.reminderKey != alarm.reminderKey || entryOccurrence(entry) != occurrence)
            return false;
        if (const auto own = entryReminder(entry))
            releaseTimerOfAlarm(*own, occurrence);
        return true;
    });
}

void DyAlarmWindowController::removeReminderEverywhere(const Reminder* reminder)
{
    removeTimerForReminder(reminder, m_waitingTimers);
    removeTimerForReminder(reminder, m_activeTimers);
    removeTimerForReminder(reminder, m_inactiveTimers);
}

bool DyAlarmWindowController::isInList(const Entry& entry, const EntryList& list) const
{
    // The same pair as in removeAlarm(), so an alarm is found in a list even through another copy
    // of its entry.
    const CalendarDate occurrence = entryOccurrence(entry);
    return std::any_of(list.begin(), list.end(), [&](const Entry& other) {
        return other.reminderKey == entry.reminderKey && entryOccurrence(other) == occurrence;
    });
}

// ---- Occurrences

std::vector<CalendarDate> DyAlarmWindowController::occurrencesForAlarms(const Event& event, const Reminder& reminder,
                                                                       const QVariant& sender) const
{
    // An alarm that rings once has the item's own start as its only occurrence, and none when the
    // item has no start.
    if (!ringsPerOccurrence(event, reminder))
        return event.startTime().isValid() ? std::vector<CalendarDate>{event.startTime()} : std::vector<CalendarDate>();
    const CalendarDate now = CalendarDate::now();
    // On a Wednesday with an alarm one day ahead, the range begins at Tuesday 0:00. It ends at
    // Thursday 0:00 plus one day of lead and three spare days, which is Monday 0:00.
    const CalendarDate from = DayUtilities::previousDay(DayUtilities::firstOfDay(now));
    // An alarm of today may belong to an occurrence that far ahead (a few
    // days more for months of different lengths).
    const CalendarDate to = DayUtilities::nextDay(DayUtilities::firstOfDay(now)).dateByAddingTimeInterval(alarmLead(event, reminder) + 3 * 86400.0);
    return occurrenceStarts(std::const_pointer_cast<Event>(event.sharedAs<Event>()), from, to, sender);
}

CalendarDate DyAlarmWindowController::nextPendingAlarm(const Event& event, const Reminder& reminder, const QVariant& sender) const
{
    const CalendarDate now = CalendarDate::now();
    // The time returned here may lie in the past. It is not tested, because the schedule turns
    // down past and invalid times when they are offered.
    if (!ringsPerOccurrence(event, reminder)) {
        const CalendarDate start = event.startTime();
        if (reminder.isDoneForOccurrence(start))
            return CalendarDate();
        const CalendarDate snoozed = reminder.snoozedAlarmForOccurrence(start);
        return snoozed.isValid() ? snoozed : reminder.fireDateForDate(start);
    }
    // A snoozed occurrence rings at its snooze; the others by their starts.
    CalendarDate snoozed = reminder.snoozed();
    // A snooze that has passed, or whose occurrence is already dealt with, is blanked so that the
    // comparisons below see none.
    if (!snoozed.isValid() || snoozed < now || reminder.isDoneForOccurrence(reminder.snoozedOccurrence()))
        snoozed = CalendarDate();
    // A near window first (most rules repeat within days), then a year.
    const double lead = alarmLead(event, reminder);
    // With no lead, a weekly item that next starts in five days is missed by the 3-day pass and
    // found by the 400-day pass. The second pass starts from now again.
    for (const int days : {3, kLookAheadDays}) {
        // The range is one of starts, not of alarms: to see the alarms of three days when they
        // ring a day ahead, starts up to four days ahead are needed.
        const CalendarDate to = now.dateByAddingTimeInterval(lead + days * 86400.0);
        for (const CalendarDate& start : occurrenceStarts(std::const_pointer_cast<Event>(event.sharedAs<Event>()), now, to, sender)) {
            const CalendarDate fire = reminder.fireDateForDate(start);
            // The starts are sorted, so the first match ends the search. A snoozed occurrence is
            // skipped, as its snooze already competes on its own: a snooze at 9:10 beats an alarm
            // at 9:45.
            if (fire.isValid() && fire >= now && !reminder.isDoneForOccurrence(start)
                && !reminder.snoozedAlarmForOccurrence(start).isValid())
                return snoozed.isValid() && snoozed < fire ? snoozed : fire;
        }
    }
    // No coming occurrence rings: the pending snooze is all that is left, or an invalid date.
    return snoozed;
}

// ---- Registration

void DyAlarmWindowController::updateTimerWithUserInfo(const QVariantMap& userInfo)
{
    const auto event = platform::fromVariant<std::shared_ptr<Event>>(userInfo.value(kEvent));
    DY_ASSERT(event, QStringLiteral("no event to register alarm timer"));
    // The old entries and timers go first, or the item's alarms would be listed twice. addTimer()
    // refreshes the rows but fileInactive() does not, so a caller that needs the rows current
    // calls update() afterwards, as snoozeReminder() does.
    removeTimerForEvent(event);
    addTimerWithUserInfo(userInfo);
}

// True means that the alarms were offered to the schedule and nothing here holds the item. False
// means that nothing was offered and the item needs the ordinary registration.
bool DyAlarmWindowController::offerAlarmsOfUnkeptItem(const Event& event, const QString& source, const QVariant& sender)
{
    // A repeated item's occurrences depend on the other items of its series;
    // one without reminders clears the schedule in its calendar's name.
    Event::ReminderList reminders = event.reminders();
    if (isRepeated(event) || reminders.empty())
        return false;
    const CalendarDate start = event.startTime();
    // An alarm of today or yesterday (or snoozed to one) gets a timer or a
    // line in the list, which hold the item: the kept one, then.
    const auto nearNow = [&start](const Reminder& reminder) {
        return isTodayOrYesterday(reminder.fireDateForDate(start)) || isTodayOrYesterday(reminder.snoozedAlarmForOccurrence(start))
               || reminder.alarmDateForDate(start).isValid();
    };
    // One near alarm sends the whole item the ordinary way, so its reminders are not offered both
    // here and there.
    if (std::any_of(reminders.begin(), reminders.end(), [&](const auto& reminder) { return nearNow(*reminder); }))
        return false;
    // Latest first, as for a kept item.
    std::stable_sort(reminders.begin(), reminders.end(),
                     [&start](const auto& a, const auto& b) { return reminderSort(a, b, start); });
    // The source is handed over because the lookup in the environment works only for an item that
    // a calendar holds.
    for (const auto& reminder : reminders)
        m_schedule.registerReminder(*reminder, event, nextPendingAlarm(event, *reminder, sender), source);
    return true;
}

void DyAlarmWindowController::fileInactive(const Entry& base, bool done)
{
    // The translated status goes into a copy of the entry, which timeTextAtIndex() later passes to
    // the reminder as its dictionary.
    Entry entry = base;
    entry.insert(kStatus, text(done ? "done" : "expired"));
    m_inactiveTimers.push_back(entry);
}

void DyAlarmWindowController::addTimerWithUserInfo(const QVariantMap& userInfo)
{
    const auto event = platform::fromVariant<std::shared_ptr<Event>>(userInfo.value(kEvent));
    if (!event)
        return;
    const QVariant sender = userInfo.value(kSender);
    const CalendarDate start = event->startTime();
    Event::ReminderList reminders = event->reminders();
    // An item that lost its last reminder has to give up the stored alarm, or the schedule would
    // go on naming it.
    if (reminders.empty()) {
        m_schedule.unregisterRemindersForEvent(*event);
        return;
    }
    // Latest first: the earliest future alarm is the last offered to the agent.
    std::stable_sort(reminders.begin(), reminders.end(),
                     [&start](const auto& a, const auto& b) { return reminderSort(a, b, start); });
    const std::shared_ptr<DyAlarmWindowController> self = sharedAs<DyAlarmWindowController>();
    for (const auto& reminder : reminders) {
        // The order matters because the schedule lets an item move its own alarm: with 11:00
        // offered first, 10:00 replaces it as the earlier one. Offered the other way round, 11:00
        // would count as a change of the same item's alarm and push 10:00 out.
        m_schedule.registerReminder(*reminder, *event, nextPendingAlarm(*event, *reminder, sender));
        const bool perOccurrence = ringsPerOccurrence(*event, *reminder);
        // Every due occurrence rings at its own time, beside the others.
        for (const CalendarDate& occurrence : occurrencesForAlarms(*event, *reminder, sender)) {
            const CalendarDate fire = reminder->fireDateForDate(occurrence);
            if (!fire.isValid())
                continue;
            // "date" starts as the regular alarm time and is overwritten below when the alarm is
            // snoozed.
            QVariantMap entry{{kEvent, platform::toVariant(event)}, {kReminder, platform::toVariant(reminder)}, {kDate, QVariant::fromValue(fire)}};
            if (sender.isValid())
                entry.insert(kSender, sender);
            // Left out for an alarm that rings once: dismissing, the timer lookup and the state of
            // the buttons all choose their way by whether this key is there.
            if (perOccurrence)
                entry.insert(kOccurrence, QVariant::fromValue(occurrence));
            const bool done = reminder->isDoneForOccurrence(occurrence);
            if (!done) {
                // A snoozed alarm rings at its snooze, when that falls on
                // today or yesterday (a later one on its own day).
                const CalendarDate snoozed = reminder->snoozedAlarmForOccurrence(occurrence);
                if (snoozed.isValid())
                    entry.insert(kDate, QVariant::fromValue(snoozed));
                // A snooze until tomorrow gets neither a timer nor a line in the list now. The
                // schedule was already offered a time that takes the snooze into account.
                if (snoozed.isValid() && snoozed > CalendarDate::now() && !isTodayOrYesterday(snoozed))
                    continue;
                // Only near or past snoozes arrive here. One older than yesterday becomes an
                // invalid date, while an alarm without a snooze is left to the reminder to judge.
                const CalendarDate alarm = snoozed.isValid() ? (isTodayOrYesterday(snoozed) ? snoozed : CalendarDate())
                                                             : reminder->alarmDateForDate(occurrence);
                const platform::TimerRef timer = perOccurrence
                                                     ? reminder->registerTimerForOccurrence(occurrence, alarm, self, weakEntry(entry))
                                                     : reminder->registerTimerForAlarmDate(alarm, self, weakEntry(entry));
                // With a timer, addTimer() files the entry. Without one the alarm can still earn a
                // line below, as can one that is already done.
                if (timer) {
                    addTimer(*timer);
                    continue;
                }
            }
            // The regular time decides here, not the snooze. Older alarms leave no trace in the
            // window, so the inactive list stays limited to two days.
            if (isTodayOrYesterday(fire))
                fileInactive(entry, done);
        }
    }
}

void DyAlarmWindowController::addTimer(platform::Timer& timer)
{
    // The strong form of the entry: from here on the list keeps the item and the reminder alive.
    const Entry entry = entryOfTimer(timer);
    const auto reminder = entryReminder(entry);
    if (!reminder) {
        update();
        return;
    }
    // The entry's own date comes first, since it carries the snooze or the occurrence; the
    // reminder's date is only a fallback.
    CalendarDate alarm = entryDate(entry);
    if (!alarm.isValid())
        alarm = reminder->fireDate();
    // An alarm without any time cannot wait, so it is listed as fired at once.
    if (!alarm.isValid()) {
        m_activeTimers.push_back(entry);
        showWindow();
        return;
    }
    // Strictly later than now: an alarm due at this very moment is treated as overdue.
    if (alarm > CalendarDate::now()) {
        m_waitingTimers.push_back(entry);
        update();
        return;
    }
    // Overdue: its timer fires within a second.
    if (!reminder->isDoneForOccurrence(entryOccurrence(entry).isValid() ? entryOccurrence(entry) : CalendarDate())
        && reminder->statusType() == Reminder::NoStatus && reminder->actionType() == Reminder::Display) {
        // The window comes up before the timer fires, so an alarm missed while the program was not
        // running is seen immediately. What the reminder does beyond that is left to
        // eventReminder().
        showWindow();
        m_activeTimers.push_back(entry);
        update();
    } else {
        // Dealt-with alarms and those that play a sound, send mail or open a URL do not raise the
        // window here; performAction() decides about the latter when the timer fires.
        m_inactiveTimers.push_back(entry);
        update();
    }
}

void DyAlarmWindowController::timerFired(platform::Timer& timer)
{
    // Posted rather than calling eventReminder() directly, so other observers of the notification
    // hear of the alarm too. The entry is passed with strong references, which keep the item alive
    // while it is delivered.
    platform::NotificationCenter::defaultCenter().postNotificationName(kEventReminderNotification, entryOfTimer(timer));
}

// ---- Raising

bool DyAlarmWindowController::isOwnCalendar(const std::shared_ptr<Event>& event) const
{
    // An item without a calendar, or with one whose location is not a file, is refused the mail
    // and URL actions; its alarm then shows the window.
    const DyCalendarRef calendar = m_environment.calendarForEvent ? m_environment.calendarForEvent(event) : nullptr;
    return calendar && calendar->location().isFile();
}

// Performs the reminder's action; true when it replaced showing the window.
bool DyAlarmWindowController::performAction(const Entry& entry)
{
    // Both must exist, which eventReminder() tests before the call: the reminder is used below
    // without another test.
    const auto event = entryEvent(entry);
    const auto reminder = entryReminder(entry);
    const QString argument = reminder->actionString();
    switch (reminder->actionType()) {
    case Reminder::Sound: {
        // The name comes from a calendar file: one safe path component only.
        const QString name = platform::PathText::isSafePathComponent(argument) ? argument : QString();
        // A refused or unplayable name falls back to "Ping". Only when that cannot be played
        // either does the alarm show the window.
        const bool played = m_environment.playSound
                            && ((!name.isEmpty() && m_environment.playSound(name)) || m_environment.playSound(QStringLiteral("Ping")));
        if (!played)
            return false;
        // The sound was the whole reminder, so it is dismissed at once and the user has nothing
        // left to confirm.
        dismissReminder(reminder, event, entryOccurrence(entry));
        return true;
    }
    case Reminder::Email: {
        if (argument.isEmpty())
            return true; // stays among the fired alarms, unshown
        if (!isOwnCalendar(event))
            return false;
        const QVariantMap info{{QStringLiteral("Title"), text("Reminder")},
                               {QStringLiteral("SendInBackground"), true},
                               {QStringLiteral("SendAttachments"), !platform::UserDefaults::standard().boolForKey(QStringLiteral("NeverSendAttachments"))},
                               {QStringLiteral("Recipients"), QStringList{argument}}};
        // This text stands when there is no mailer, since sendMail then returns false without
        // touching it. A failed send puts its own message here.
        QString error = text("E-mail can't be sent: no mail program is set up.");
        if (m_environment.sendMail && m_environment.sendMail(event, info, &error)) {
            dismissReminder(reminder, event, entryOccurrence(entry));
            return true;
        }
        // The reminder is not dismissed after a failure: false makes the caller show the alarm as
        // well, so it is not lost with the mail.
        platform::Alert::beginSheetModalForWindow(
            {platform::Alert::Style::Informational, text("Error while sending mail"), error, {text("Ok")}}, nullptr);
        return false;
    }
    case Reminder::URL: {
        // The conditions are tested from left to right, so opening comes last and happens only for
        // a complete URL from a calendar file that would not start a program. Any failed test, or
        // a failed opening, shows the window instead.
        const QUrl url = platform::URLText::urlWithString(argument);
        if (argument.isEmpty() || !url.isValid() || url.scheme().isEmpty() || !isOwnCalendar(event) || startsAProgram(url)
            || !m_environment.openURL || !m_environment.openURL(url))
            return false;
        dismissReminder(reminder, event, entryOccurrence(entry));
        return true;
    }
    default:
        // A display reminder has no action of its own: showing the window is its action.
        return false;
    }
}

void DyAlarmWindowController::eventReminder(const platform::Notification& notification)
{
    const Entry entry = notification.objectDictionary();
    const auto event = entryEvent(entry);
    const auto reminder = entryReminder(entry);
    // The item or the reminder may have gone since the timer was set, as the timer held them
    // weakly.
    if (!event || !reminder)
        return;
    // The other occurrences' alarms of the reminder stay as they are.
    removeAlarm(entry, m_waitingTimers);
    // addTimer() may already have listed an overdue alarm as fired; taking it out before adding it
    // keeps it from showing twice.
    removeAlarm(entry, m_activeTimers);
    m_activeTimers.push_back(entry);
    update();
    // The entry is a local copy, so it remains usable although a performed action may have removed
    // it from the lists by dismissing the reminder.
    if (performAction(entry))
        update();
    else
        show(entry);
}

void DyAlarmWindowController::show(const Entry& entry)
{
    // Comes first because it makes the window when there is none yet; playMovie() does nothing
    // without one.
    showWithDisplayType(DisplayCurrent);
    playMovie();
    if (m_window)
        m_window->orderFront();
    // Window managers do not raise a program over the others: the desktop
    // notice stands in for that.
    noticeAlarm(entry);
}

QString DyAlarmWindowController::noticeKey(const QVariantMap& entry)
{
    // Built from the item's uid, the start in UTC and the reminder's own settings rather than from
    // addresses. A reminder replaced by a copy with the same settings therefore still finds its
    // notice, and a snooze does not change the key.
    const auto event = entryEvent(entry);
    const auto reminder = entryReminder(entry);
    if (!event || !reminder)
        return QString();
    const CalendarDate occurrence = entryOccurrence(entry);
    const CalendarDate start = occurrence.isValid() ? occurrence : event->startTime();
    return QStringList{event->uid(), start.isValid() ? start.toUTC().toString(Qt::ISODate) : QString(), reminder->unit(), reminder->value(),
                       reminder->action()}
        .join(QLatin1Char('|'));
}

void DyAlarmWindowController::noticeAlarm(const Entry& entry)
{
    const auto reminder = entryReminder(entry);
    const auto event = entryEvent(entry);
    if (!m_environment.desktopNotifications || !reminder || !event)
        return;
    // An alarm that has a notice gets it replaced, never a second one.
    const QString key = noticeKey(entry);
    const auto found = std::find_if(m_notices.begin(), m_notices.end(), [&key](const auto& notice) { return notice->key == key; });
    // Shared between the list and the callback below, because the desktop's id arrives later,
    // perhaps after closeNoticeFor() has dropped the notice from the list.
    const std::shared_ptr<Notice> notice = found != m_notices.end() ? *found : std::make_shared<Notice>(Notice{key});
    if (found == m_notices.end())
        m_notices.push_back(notice);
    QVariantMap dictionary = entry;
    dictionary.insert(QStringLiteral("lineBreaks"), false);
    dictionary.insert(QStringLiteral("showAction"), false);
    if (const CalendarDate occurrence = entryOccurrence(entry); occurrence.isValid())
        dictionary.insert(QStringLiteral("start"), QVariant::fromValue(occurrence));
    const QString summary = event->summary() ? event->summary()->string() : QString();
    const std::weak_ptr<platform::DesktopNotifications> notifications = m_environment.desktopNotifications;
    // The last argument is the id of the notice already on screen, so the desktop replaces that
    // one. An answer of 0 keeps the id known so far.
    m_environment.desktopNotifications->notify(summary.isEmpty() ? text("Reminder") : summary,
                                               reminder->statusDescriptionWithDictionary(dictionary),
                                               [notice, notifications](quint32 id) {
                                                   if (id)
                                                       notice->id = id;
                                                   // Dismissed before the desktop answered.
                                                   if (const auto n = notifications.lock(); n && notice->closed)
                                                       n->closeNotification(id);
                                               },
                                               notice->id);
}

void DyAlarmWindowController::closeNoticeFor(const QString& key)
{
    std::erase_if(m_notices, [&](const std::shared_ptr<Notice>& notice) {
        if (notice->key != key)
            return false;
        // Marked even when no id has come yet: the callback in noticeAlarm() reads the mark when
        // the desktop answers and closes the notice then.
        notice->closed = true;
        if (notice->id && m_environment.desktopNotifications)
            m_environment.desktopNotifications->closeNotification(notice->id);
        return true;
    });
}

void DyAlarmWindowController::closeNotices()
{
    // The list is taken and emptied in one step, so a second call finds nothing to close.
    for (const auto& notice : std::exchange(m_notices, {})) {
        notice->closed = true;
        if (notice->id && m_environment.desktopNotifications)
            m_environment.desktopNotifications->closeNotification(notice->id);
    }
    // The program ends next: the desktop hears every close first.
    if (m_environment.desktopNotifications)
        m_environment.desktopNotifications->waitForCalls();
}

// ---- Dismissing and snoozing

void DyAlarmWindowController::closeWhenFiredListEmpty()
{
    // Looks at the displayed rows, so update() must have run after the last removal. In the other
    // views the window stays open even when it is empty.
    if (m_displayType == DisplayCurrent && m_currentTimers.empty() && m_window)
        m_window->performClose();
}

void DyAlarmWindowController::dismissReminder(const std::shared_ptr<Reminder>& reminder, const std::shared_ptr<Event>& event,
                                             const CalendarDate& occurrence)
{
    if (!reminder || !event)
        return;
    // The change is made in a copy, so the documents can be handed the old and the new reminder
    // side by side.
    const std::shared_ptr<Reminder> done = reminder->copy();
    const bool perOccurrence = ringsPerOccurrence(*event, *reminder) && occurrence.isValid();
    // The mark only moves forward: with Friday's occurrence acknowledged, dismissing Wednesday's
    // leaves it at Friday.
    if (perOccurrence) {
        // This occurrence and the earlier ones are dealt with; later ones ring.
        if (!done->acknowledged().isValid() || done->acknowledged() < occurrence)
            done->setAcknowledged(occurrence);
    } else {
        // This ends the reminder as a whole, since the schedule refuses any status but NoStatus.
        // On a daily item it would silence tomorrow's alarm too, hence the separate way for
        // occurrences above.
        done->setStatusType(Reminder::Clean);
    }
    // A snooze of what is now dealt with is over.
    if (!perOccurrence || (done->snoozedOccurrence().isValid() && done->isDoneForOccurrence(done->snoozedOccurrence()))) {
        // Dismissing Wednesday's occurrence leaves a snooze of Friday's alone. Time and occurrence
        // are cleared together, as each is read with the other.
        done->setSnoozed(CalendarDate());
        done->setSnoozedOccurrence(CalendarDate());
    }
    // Built the same way as the entry that raised the notice: without the right occurrence the key
    // would name another start and the notice would stay on screen.
    QVariantMap alarm{{kEvent, platform::toVariant(event)}, {kReminder, platform::toVariant(reminder)}};
    if (perOccurrence)
        alarm.insert(kOccurrence, QVariant::fromValue(occurrence));
    closeNoticeFor(noticeKey(alarm));
    reminder->releaseTimer();
    // The entries of all occurrences go, not just the dismissed one, because they refer to the
    // reminder for which the documents are about to get a copy.
    removeReminderEverywhere(reminder.get());
    update();
    // A stored launch whose time has passed is cleared. One still ahead, perhaps of another item,
    // stays.
    const CalendarDate next = m_schedule.nextLaunch();
    if (next.isValid() && next < CalendarDate::now())
        m_schedule.writeScheduleWithDate(CalendarDate(), event.get(), true);
    if (m_environment.documentsForEvent)
        for (const DyCalendarDocumentRef& document : m_environment.documentsForEvent(event))
            if (auto* editing = dynamic_cast<DyAlarmDocument*>(document.get())) {
                // The reminder is exchanged first, so that the timers are renewed from the changed
                // copy.
                editing->updateReminder(reminder, done, event, nullptr);
                editing->updateTimers();
            }
    closeWhenFiredListEmpty();
}

void DyAlarmWindowController::snoozeReminder(const std::shared_ptr<Reminder>& reminder, int minutes, const std::shared_ptr<Event>& event,
                                            const CalendarDate& occurrence)
{
    if (!reminder || !event)
        return;
    // Exactly the chosen time from now.
    const CalendarDate target = CalendarDate::now().dateByAddingTimeInterval(minutes * 60.0);
    const bool perOccurrence = ringsPerOccurrence(*event, *reminder) && occurrence.isValid();
    // The entry's sender registers the item again when no document does.
    QVariant sender;
    // Has to be read before removeReminderEverywhere() drops the entries that carry it. The first
    // valid sender wins, with the fired alarms searched first.
    for (const EntryList* list : {&m_activeTimers, &m_waitingTimers, &m_inactiveTimers})
        for (const Entry& entry : *list)
            if (entryReminder(entry) == reminder && !sender.isValid())
                sender = entry.value(kSender);
    QVariantMap alarm{{kEvent, platform::toVariant(event)}, {kReminder, platform::toVariant(reminder)}};
    if (perOccurrence)
        alarm.insert(kOccurrence, QVariant::fromValue(occurrence));
    closeNoticeFor(noticeKey(alarm));
    reminder->releaseTimer();
    removeReminderEverywhere(reminder.get());
    update();
    // The snooze goes beside the reminder the user set, which stays as it
    // is; a repeated item's other occurrences keep their alarm times (one
    // snooze a reminder: it covers the latest occurrence snoozed so far).
    const std::shared_ptr<Reminder> later = reminder->copy();
    CalendarDate covered = perOccurrence ? occurrence : event->startTime();
    // Snoozing Wednesday's occurrence while a snooze of Friday's is pending keeps Friday as the
    // covered one, with the new time. A snooze already dealt with does not count.
    if (perOccurrence && reminder->snoozedOccurrence().isValid() && reminder->snoozedOccurrence() > covered
        && !reminder->isDoneForOccurrence(reminder->snoozedOccurrence()))
        covered = reminder->snoozedOccurrence();
    later->setSnoozed(target);
    later->setSnoozedOccurrence(covered);
    bool edited = false;
    if (m_environment.documentsForEvent)
        for (const DyCalendarDocumentRef& document : m_environment.documentsForEvent(event))
            if (auto* editing = dynamic_cast<DyAlarmDocument*>(document.get())) {
                editing->updateReminder(reminder, later, event, nullptr);
                edited = true;
            }
    if (!edited) {
        // No document edits the item: the snooze lives as long as this reminder.
        reminder->setSnoozed(later->snoozed());
        reminder->setSnoozedOccurrence(later->snoozedOccurrence());
        // The item and the sender are all that registration reads; the remaining keys of an entry
        // are made anew.
        QVariantMap info{{kEvent, platform::toVariant(event)}};
        if (sender.isValid())
            info.insert(kSender, sender);
        // Registers all the item's reminders again, this time with the snooze in place, so that it
        // gets its timer or its place in the schedule.
        updateTimerWithUserInfo(info);
        update();
    }
    closeWhenFiredListEmpty();
}

void DyAlarmWindowController::removeTimerForEvent(const std::shared_ptr<Event>& event)
{
    removeTimerForEvent(event.get(), m_activeTimers);
    removeTimerForEvent(event.get(), m_inactiveTimers);
    removeTimerForEvent(event.get(), m_waitingTimers);
}

void DyAlarmWindowController::updateAndRemoveTimerForEvent(const platform::ObjectRef& event)
{
    removeTimerForEvent(std::dynamic_pointer_cast<Event>(event));
    update();
}

void DyAlarmWindowController::removeAllActiveTimers()
{
    // Empties all three lists, not only the fired alarms. The timers are released while the
    // entries still lead to their reminders.
    for (EntryList* list : {&m_waitingTimers, &m_activeTimers, &m_inactiveTimers}) {
        for (const Entry& entry : *list)
            if (const auto reminder = entryReminder(entry))
                reminder->releaseTimer();
        list->clear();
    }
    update();
    m_schedule.removeGarbage();
}

// ---- The window's list

void DyAlarmWindowController::setDisplayType(int type)
{
    // Changes only the filter and the pop-up: the rows stay those of the old type until the caller
    // runs update().
    m_displayType = type;
    if (m_window)
        m_window->selectDisplayType(type);
}

void DyAlarmWindowController::showWindow()
{
    // The window is made on first showing. It is stored before windowDidLoad(), which reads the
    // member.
    if (!m_window) {
        m_window = std::make_shared<DyAlarmWindow>(*this, m_environment.moviePath);
        windowDidLoad();
        m_window->selectDisplayType(m_displayType);
    }
    m_window->makeKeyAndOrderFront();
    update();
}

void DyAlarmWindowController::showWithDisplayType(int type)
{
    // Refreshes the rows for the old type; the update() at the end does so for the new one.
    showWindow();
    setDisplayType(type);
    update();
}

bool DyAlarmWindowController::isWindowVisible() const { return m_window && m_window->isVisible(); }

platform::Window* DyAlarmWindowController::alarmWindow() const { return m_window.get(); }

void DyAlarmWindowController::displayTypeAction(int type)
{
    setDisplayType(type);
    update();
    // The movie belongs to fired alarms, so it plays only in the views that list them and only
    // while there are some.
    if ((type == DisplayCurrent || type == DisplayAll) && !m_activeTimers.empty())
        playMovie();
    else
        stopMovie();
}

void DyAlarmWindowController::update()
{
    // Collected anew from the three lists, so the rows hold copies and the lists keep their own
    // order.
    EntryList shown;
    if (m_displayType == DisplayCurrent || m_displayType == DisplayAll)
        shown.insert(shown.end(), m_activeTimers.begin(), m_activeTimers.end());
    if (m_displayType == DisplayWaiting || m_displayType == DisplayAll)
        shown.insert(shown.end(), m_waitingTimers.begin(), m_waitingTimers.end());
    if (m_displayType == DisplayInactive || m_displayType == DisplayAll)
        shown.insert(shown.end(), m_inactiveTimers.begin(), m_inactiveTimers.end());
    // Earliest alarm first.
    std::stable_sort(shown.begin(), shown.end(), [](const Entry& a, const Entry& b) { return entryDate(a) < entryDate(b); });
    // Row numbers are indexes into this snapshot, so it must be in place before the table reloads.
    m_currentTimers = std::move(shown);
    // Covers the case in which the last fired alarm goes without the user touching the pop-up.
    if (m_displayType == DisplayCurrent && m_activeTimers.empty())
        stopMovie();
    if (m_window)
        m_window->reloadData();
}

void DyAlarmWindowController::playMovie()
{
    if (m_window)
        m_window->playMovie();
}

void DyAlarmWindowController::stopMovie()
{
    if (m_window)
        m_window->stopMovie();
}

// ---- Rows

const DyAlarmWindowController::Entry* DyAlarmWindowController::entryAtIndex(int row) const
{
    // The pointer leads into the displayed snapshot and is good only until the next update(). A
    // row of -1 or past the end gives null, which the row methods rely on instead of testing the
    // range themselves.
    return row >= 0 && row < numberOfEvents() ? &m_currentTimers[size_t(row)] : nullptr;
}

platform::ObjectRef DyAlarmWindowController::eventAtIndex(int row)
{
    const Entry* entry = entryAtIndex(row);
    return entry ? entryEvent(*entry) : nullptr;
}

QVariant DyAlarmWindowController::objectAtIndex(int row)
{
    const Entry* entry = entryAtIndex(row);
    // Passed on as a plain map: the address keys of the entry are used for matching inside the
    // controller only.
    return entry ? QVariant(QVariantMap(*entry)) : QVariant();
}

CalendarDate DyAlarmWindowController::occurrenceAtIndex(int row)
{
    const Entry* entry = entryAtIndex(row);
    return entry ? entryOccurrence(*entry) : CalendarDate();
}

bool DyAlarmWindowController::canDismissAtIndex(int row) const
{
    const Entry* entry = entryAtIndex(row);
    const auto reminder = entry ? entryReminder(*entry) : nullptr;
    if (!reminder)
        return false;
    const CalendarDate occurrence = entryOccurrence(*entry);
    // An occurrence is judged by what has been acknowledged, an alarm that rings once by its
    // status. The button states, dismissing by button and the snooze menu all depend on this
    // answer.
    return occurrence.isValid() ? !reminder->isDoneForOccurrence(occurrence) : reminder->statusType() == Reminder::NoStatus;
}

DyAlarmWindowController::TimeColor DyAlarmWindowController::timeColorAtIndex(int row) const
{
    const Entry* entry = entryAtIndex(row);
    const auto reminder = entry ? entryReminder(*entry) : nullptr;
    if (!reminder)
        return TimeColor::Other;
    // Being listed as waiting is not enough: an entry whose timer has been released is coloured
    // like a past one, unless it is also among the fired.
    if (isInList(*entry, m_waitingTimers) && timerOfAlarm(*reminder, entryOccurrence(*entry)))
        return TimeColor::Waiting;
    if (isInList(*entry, m_activeTimers))
        return TimeColor::Fired;
    return TimeColor::Other;
}

QString DyAlarmWindowController::timeTextAtIndex(int row) const
{
    const Entry* entry = entryAtIndex(row);
    const auto reminder = entry ? entryReminder(*entry) : nullptr;
    if (!reminder)
        return QString();
    QVariantMap dictionary = *entry;
    // A repeated item's entry speaks of its occurrence.
    if (const CalendarDate occurrence = entryOccurrence(*entry); occurrence.isValid())
        dictionary.insert(QStringLiteral("start"), QVariant::fromValue(occurrence));
    const QString description = reminder->statusDescriptionWithDictionary(dictionary);
    // Keeps the time cell of a fired alarm from being blank when the reminder has nothing to say.
    if (description.isEmpty() && isInList(*entry, m_activeTimers))
        return text("Reminder") + QLatin1Char('\n');
    return description;
}

void DyAlarmWindowController::dismissAtIndex(int row)
{
    if (!canDismissAtIndex(row))
        return;
    // A copy, not the pointer: dismissReminder() runs update(), which replaces the snapshot the
    // pointer leads into.
    const Entry entry = *entryAtIndex(row);
    dismissReminder(entryReminder(entry), entryEvent(entry), entryOccurrence(entry));
}

void DyAlarmWindowController::dismiss(const std::vector<int>& rows)
{
    // All entries are copied before the first is dismissed, because each dismissal rebuilds the
    // rows. With rows 0 and 1 chosen, the former row 1 may be row 0 once the first is gone, and
    // looking it up by number would miss it.
    std::vector<Entry> selection;
    for (const int row : rows)
        if (const Entry* entry = entryAtIndex(row))
            selection.push_back(*entry);
    for (const Entry& entry : selection)
        dismissReminder(entryReminder(entry), entryEvent(entry), entryOccurrence(entry));
}

void DyAlarmWindowController::snooze(const std::vector<int>& rows, int minutes)
{
    // Copied first for the same reason as in dismiss().
    std::vector<Entry> selection;
    for (const int row : rows)
        if (const Entry* entry = entryAtIndex(row))
            selection.push_back(*entry);
    for (const Entry& entry : selection)
        snoozeReminder(entryReminder(entry), minutes, entryEvent(entry), entryOccurrence(entry));
}

std::vector<int> DyAlarmWindowController::selectedRows() const
{
    return m_window ? m_window->tableView().selectedRows() : std::vector<int>();
}

void DyAlarmWindowController::setSelectedRows(std::vector<int> rows)
{
    if (!m_window)
        return;
    platform::TableView& table = m_window->tableView();
    // The rows are added to the selection one by one below, so the old one is cleared first.
    table.deselectAll();
    for (const int row : rows)
        table.selectRow(row, true);
}

DyAlarmWindowController::EntryList DyAlarmWindowController::selection() const
{
    EntryList entries;
    for (const int row : selectedRows())
        if (const Entry* entry = entryAtIndex(row))
            entries.push_back(*entry);
    return entries;
}

const std::shared_ptr<platform::Menu>& DyAlarmWindowController::snoozeMenu()
{
    // Made once and shared by the column's cell and the pop-up under the button.
    if (!m_snoozeMenu) {
        m_snoozeMenu = std::make_shared<platform::Menu>(text("Snooze"));
        const std::pair<const char*, int> choices[] = {{"5 minutes", 5}, {"10 minutes", 10}, {"15 minutes", 15},
                                                       {"30 minutes", 30}, {"1 hour", 60}, {"1 day", 1440}};
        // The minutes become the item's tag, which the "snooze:" action reads back; "1 day" is 24
        // * 60 = 1440.
        for (const auto& [title, minutes] : choices)
            m_snoozeMenu->addItemWithTitle(text(title), QStringLiteral("snooze:"), minutes)->setTarget(this);
    }
    return m_snoozeMenu;
}

QMenu* DyAlarmWindowController::snoozeClickAtIndex(int row, const platform::Point& point, platform::View* view)
{
    if (!canDismissAtIndex(row))
        return nullptr;
    // The menu's action snoozes the selected rows, so the clicked row has to become the only
    // selected one before the menu opens.
    setSelectedRows({row});
    return platform::Menu::popUpContextMenu(snoozeMenu(), point, view);
}

// ---- The list's columns

namespace {

const QString kTimeColumn = QStringLiteral("time");
const QString kDismissColumn = QStringLiteral("dismiss");
const QString kSnoozeColumn = QStringLiteral("snooze");
const QString kRevealColumn = QStringLiteral("reveal");

// The label size of the platform's label font.
constexpr float kLabelFontSize = 10;

} // namespace

std::shared_ptr<platform::ButtonCell> DyAlarmWindowController::buttonWithImageNamed(const QString& theme)
{
    auto button = std::make_shared<DyMouseOverButton>(theme);
    button->setEditable(true);
    // A click gives the next state: mixed, a true value for the column.
    button->setButtonType(platform::ButtonType::PushOnPushOff);
    button->setAllowsMixedState(true);
    button->setBezeled(false);
    button->setImagePosition(platform::CellImagePosition::ImageOnly);
    button->setShowsBorderOnlyWhileMouseInside(true);
    button->setBordered(false);
    button->setHighlighted(true);
    return button;
}

void DyAlarmWindowController::windowDidLoad()
{
    DyEventTableView& table = m_window->tableView();
    if (platform::TableColumn* column = table.tableColumnWithIdentifier(kTimeColumn)) {
        auto cell = std::make_shared<DyEventTextFieldCell>(QString());
        cell->setFont(platform::QtFont::systemFontOfSize(kLabelFontSize));
        cell->setWraps(true);
        column->setDataCell(cell);
        column->setEditable(false);
    }
    for (const auto& [identifier, theme] : {std::pair{kDismissColumn, "Alarm_Dismiss"}, {kSnoozeColumn, "Alarm_Snooze"},
                                           {kRevealColumn, "Alarm_Reveal"}})
        if (platform::TableColumn* column = table.tableColumnWithIdentifier(identifier)) {
            column->setDataCell(buttonWithImageNamed(QString::fromLatin1(theme)));
            // Editing is how a click gets through: the table reports it as a new value to
            // tableViewSetObjectValue().
            column->setEditable(true);
        }
    // A click on the snooze button opens nothing unless the column's cell has a menu.
    if (platform::TableColumn* column = table.tableColumnWithIdentifier(kSnoozeColumn))
        column->dataCell()->setMenu(snoozeMenu());
    table.setDrawSelection(true);
    // Narrow at first: the movie comes with the first shown alarm.
    m_window->stopMovie();
    // Leaves the calendar window as the main one while the user works in the alarm list, and
    // documentForEvent() looks there first.
    m_window->setCanBecomeMain(false);
    m_window->setLevel(platform::ModalPanelWindowLevel);
}

std::optional<QVariant> DyAlarmWindowController::tableViewObjectValueForTableColumn(platform::TableView*, platform::TableColumn* column,
                                                                                    int row)
{
    if (column->identifier() == kTimeColumn)
        return QVariant(timeTextAtIndex(row));
    // The button columns carry no value; their cells are set up in tableViewWillDisplayCell().
    return QVariant();
}

void DyAlarmWindowController::tableViewWillDisplayCell(platform::TableView*, platform::Cell* cell, platform::TableColumn* column,
                                                       int row)
{
    const QString& identifier = column->identifier();
    if (identifier == kTimeColumn) {
        if (auto* text = dynamic_cast<platform::TextFieldCell*>(cell)) {
            // One cell draws all the rows of its column, so the colour is set in every case, or
            // that of the row drawn before would carry over.
            switch (timeColorAtIndex(row)) {
            case TimeColor::Waiting:
                text->setTextColor(platform::Color::darkGrayColor());
                break;
            case TimeColor::Fired:
                text->setTextColor(platform::Color::blackColor());
                break;
            case TimeColor::Other:
                text->setTextColor(platform::Color::lightGrayColor());
                break;
            }
        }
    } else if (identifier == kDismissColumn || identifier == kSnoozeColumn) {
        // Set for each row for the same reason as the colour: the cell still has the state of the
        // last row drawn.
        cell->setEnabled(canDismissAtIndex(row));
    } else if (identifier == kRevealColumn) {
        cell->setEnabled(true);
    }
    // Turns off the highlight that buttonWithImageNamed() gives its buttons at the start.
    cell->setHighlighted(false);
}

std::optional<bool> DyAlarmWindowController::tableViewShouldEditTableColumn(platform::TableView*, platform::TableColumn* column, int row)
{
    const QString& identifier = column->identifier();
    // The same test that enables the button, so a greyed button does not take a click. Revealing
    // stays possible for alarms already dealt with.
    if (identifier == kDismissColumn || identifier == kSnoozeColumn)
        return canDismissAtIndex(row);
    return identifier == kRevealColumn;
}

void DyAlarmWindowController::tableViewSetObjectValue(platform::TableView* table, const QVariant& value, platform::TableColumn* column,
                                                      int row)
{
    const QString& identifier = column->identifier();
    if (identifier == kDismissColumn) {
        // The value does not matter here, as the click itself is the command. The row is tested
        // again inside.
        dismissAtIndex(row);
    } else if (identifier == kSnoozeColumn) {
        // 0 is the button's off state, so only a click that leaves it on or mixed opens the menu.
        if (value.toInt() == 0 || !column->dataCell()->menu())
            return;
        // Below the row's button.
        const platform::Rect frame = table->frameOfCellAtColumn(table->columnWithIdentifier(kSnoozeColumn), row);
        snoozeClickAtIndex(row, platform::Point(frame.x(), frame.maxY()), table);
    } else if (identifier == kRevealColumn) {
        revealAtIndex(row);
    }
}

// ---- Revealing

DyCalendarDocumentRef DyAlarmWindowController::documentForEvent(const std::shared_ptr<Event>& event) const
{
    // The main window counts only when its controller is a calendar window's and has a document.
    // Otherwise the documents that know the item are asked.
    platform::Window* main = platform::Application::mainWindow();
    auto* owner = main ? dynamic_cast<platform::WindowController*>(main->delegate()) : nullptr;
    if (owner && dynamic_cast<DyCalendarWindowControllerSupport*>(owner) && owner->document())
        if (auto document = std::dynamic_pointer_cast<DyCalendarDocument>(owner->document()->weak_from_this().lock()))
            return document;
    if (event && m_environment.documentsForEvent) {
        const std::vector<DyCalendarDocumentRef> documents = m_environment.documentsForEvent(event);
        if (documents.size() > 1)
            return documents.front();
    }
    return nullptr;
}

void DyAlarmWindowController::revealAtIndex(int row)
{
    const Entry* entry = entryAtIndex(row);
    const auto event = entry ? entryEvent(*entry) : nullptr;
    if (!event)
        return;
    platform::NotificationCenter& center = platform::NotificationCenter::defaultCenter();
    if (const DyCalendarDocumentRef document = documentForEvent(event)) {
        const auto* shown = dynamic_cast<const platform::Document*>(document.get());
        platform::WindowController* first =
            shown && !shown->windowControllers().empty() ? shown->windowControllers().front().get() : nullptr;
        // Only a loaded window is named; without one the notifications carry an empty "Window".
        platform::Window* window = first && first->isWindowLoaded() ? first->window() : nullptr;
        const platform::ObjectRef windowRef = window ? window->weak_from_this().lock() : nullptr;
        const QVariant windowValue = windowRef ? platform::toVariant(windowRef) : QVariant();
        // The item is selected before the date is sent, and both notifications name the same
        // window.
        center.postNotificationName(QStringLiteral("EventSelected"),
                                    QVariantMap{{QStringLiteral("Sender"), platform::toVariant(sharedAs<DyAlarmWindowController>())},
                                                {QStringLiteral("Window"), windowValue},
                                                {QStringLiteral("Event"), platform::toVariant(event)}});
        // The cast also fails when the document has no window controller, since first is null
        // then; no date is sent in that case.
        if (event->startTime().isValid() && dynamic_cast<DyCalendarWindowControllerSupport*>(first))
            center.postNotificationName(QStringLiteral("DateSelected"),
                                        QVariantMap{{QStringLiteral("Window"), windowValue},
                                                    {QStringLiteral("Date"), QVariant::fromValue(event->startTime())}});
        return;
    }
    // Newest first: the windows opened last are usually the front ones.
    std::vector<platform::Window*> windows = platform::Application::windows();
    std::reverse(windows.begin(), windows.end());
    // Every calendar window is asked to show the item. Windows without a delegate, or with one of
    // another kind, are passed over because the cast gives null.
    for (platform::Window* window : windows)
        if (auto* calendarWindow = dynamic_cast<DyCalendarWindowControllerSupport*>(window->delegate()))
            calendarWindow->showEvent(event);
}
