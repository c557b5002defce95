#pragma once

#include "daybrook/app/DyAlarmSchedule.h"
#include "daybrook/model/DyAlarmControllerSupport.h"
#include "daybrook/model/DyCalendar.h"
#include "daybrook/model/DyCalendarDocument.h"
#include "daybrook/views/DyEventViewDelegate.h"
#include "daybrookLogic/ReminderTimerDelegate.h"
#include "platform/core/CalendarDate.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Responder.h"

#include <QUrl>
#include <QVariantMap>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class DyAlarmWindow;
class Event;
class Reminder;
class QMenu;

namespace platform {
class ButtonCell;
class DesktopNotifications;
class Menu;
class Timer;
class View;
struct Point;
} // namespace platform

// What the alarm controller asks of a document that shows an item:
// replacing one of the item's reminders (an undoable edit, "Update
// Reminder", that registers the item's timers again) and registering the
// timers of all its items. The calendar document is one.
class DyAlarmDocument {
public:
    virtual ~DyAlarmDocument() = default;
    virtual void updateReminder(const std::shared_ptr<Reminder>& reminder, const std::shared_ptr<Reminder>& replacement,
                                const std::shared_ptr<Event>& event, const platform::ObjectRef& sender) = 0;
    virtual void updateTimers() = 0;
};

// The alarm scheduler and the controller of the alarm window: one shared
// object. It keeps one timer per pending reminder whose alarm falls on today
// or yesterday, and files every such reminder as waiting (timer scheduled),
// fired (raised, not yet dismissed) or inactive (done, expired, or past and
// not shown). A fired reminder shows the alarm window, opens its URL, plays
// its sound or sends its e-mail; dismissing marks it done and snoozing moves
// it later, through the documents' editing operations. Every registration
// offers its alarms to the agent's schedule (DyAlarmSchedule).
//
// An alarm entry is the dictionary {"event", "reminder", "date" (the alarm
// time), "sender", "status" (inactive entries: "done" or "expired")}, and
// for an occurrence of a repeated item "occurrence" (its start): a repeated
// item's reminder rings for each occurrence by its own start, each due
// occurrence beside the others; dismissing records the occurrence as
// acknowledged. Snoozing keeps the reminder the user set and stores the
// snooze beside it (Reminder's "snoozed"), through the documents' edit, so
// a repeated item's other occurrences keep their alarm times and a snooze
// outlives the program.
//
// A shown alarm is also a desktop notice: one notice an alarm (shown again,
// it is replaced), closed when the alarm is dismissed or snoozed and when
// the program ends (closeNotices).
//
// Items of subscriptions alarm by the window only: e-mail and URL reminders
// act only for the user's own calendars (local files). A URL reminder never
// starts a program.
//
// The window's list asks its rows of this controller (DyEventViewDelegate)
// and every column but the item's (DyEventTableDelegate): the alarm time,
// coloured by state, and the dismiss, snooze and reveal buttons of each row,
// which act on a pending reminder only. Main thread.
class DyAlarmWindowController : public platform::Responder,
                                public ReminderTimerDelegate,
                                public DyAlarmControllerSupport,
                                public DyEventViewDelegate,
                                public DyEventTableDelegate {
public:
    enum DisplayType { DisplayCurrent = 0, DisplayWaiting = 1, DisplayInactive = 2, DisplayAll = 10 };
    // An alarm entry with its item and reminder remembered for quick lookups.
    struct Entry : QVariantMap {
        Entry() = default;
        Entry(const QVariantMap& dictionary);
        const Event* eventKey = nullptr;
        const Reminder* reminderKey = nullptr;
    };
    using EntryList = std::vector<Entry>;

    static inline const QString kEventReminderNotification = QStringLiteral("EventReminder");
    // The program's alarm movie (a resource of the application library).
    static inline const QString kMoviePath = QStringLiteral(":/daybrook/alarmMovie.gif");

    struct Environment {
        DyAlarmSchedule::Environment schedule;
        // The documents that show the item (none: no document is edited).
        std::function<std::vector<DyCalendarDocumentRef>(const std::shared_ptr<Event>&)> documentsForEvent;
        // The item's calendar (none: not the user's own calendar).
        std::function<DyCalendarRef(const std::shared_ptr<Event>&)> calendarForEvent;
        // Plays the named sound once; false when no such sound exists.
        std::function<bool(const QString& name)> playSound;
        // Sends the item by e-mail ({"Title", "SendInBackground",
        // "SendAttachments", "Recipients"}); false and the reason in *error.
        std::function<bool(const std::shared_ptr<Event>& event, const QVariantMap& info, QString* error)> sendMail;
        // Opens the URL with the user's default application.
        std::function<bool(const QUrl& url)> openURL;
        // The alarm movie; empty: none.
        QString moviePath;
        // Shown alarms also go to the desktop (none: only the window).
        std::shared_ptr<platform::DesktopNotifications> desktopNotifications;
    };
    static Environment programEnvironment();

    // The program's controller, made on first use.
    static std::shared_ptr<DyAlarmWindowController> sharedAlarmController();
    // Lets the program's controller and its window go (at the end of the
    // program, while the application object still lives).
    static void releaseSharedAlarmController();
    // A controller that observes "EventReminder" from now on.
    static std::shared_ptr<DyAlarmWindowController> create(Environment environment);

    explicit DyAlarmWindowController(Environment environment);
    ~DyAlarmWindowController() override;
    QString className() const override { return QStringLiteral("DyAlarmWindowController"); }

    // ---- Scheduling
    // {"event" (required: an assertion without it), "sender"}: the item's
    // entries go, its reminders are registered again.
    void updateTimerWithUserInfo(const QVariantMap& userInfo) override;
    // Offers an unkept item's alarms to the schedule alone when it has
    // reminders, none near now, and is not repeated (see
    // DyAlarmControllerSupport).
    bool offerAlarmsOfUnkeptItem(const Event& item, const QString& source, const QVariant& sender) override;
    void addTimerWithUserInfo(const QVariantMap& userInfo);
    void addTimer(platform::Timer& timer);
    void timerFired(platform::Timer& timer) override;
    void eventReminder(const platform::Notification& notification);
    // Marks the reminder done (for a repeated item: the occurrence
    // acknowledged) in every document that shows the item.
    void dismissReminder(const std::shared_ptr<Reminder>& reminder, const std::shared_ptr<Event>& event,
                         const platform::CalendarDate& occurrence = platform::CalendarDate());
    void snoozeReminder(const std::shared_ptr<Reminder>& reminder, int minutes, const std::shared_ptr<Event>& event,
                        const platform::CalendarDate& occurrence = platform::CalendarDate());
    void removeTimerForEvent(const std::shared_ptr<Event>& event);
    void updateAndRemoveTimerForEvent(const platform::ObjectRef& event) override;
    void removeAllActiveTimers() override;
    // Closes every desktop notice this controller showed and waits (within
    // the session bus's time limit) until the desktop has heard it.
    void closeNotices() override;
    static void removeTimerForEvent(const Event* event, EntryList& list);
    static void removeTimerForReminder(const Reminder* reminder, EntryList& list);

    const EntryList& waitingTimers() const { return m_waitingTimers; }
    const EntryList& activeTimers() const { return m_activeTimers; }
    const EntryList& inactiveTimers() const { return m_inactiveTimers; }
    DyAlarmSchedule& schedule() { return m_schedule; }

    // Entry fields.
    static std::shared_ptr<Event> entryEvent(const QVariantMap& entry);
    static std::shared_ptr<Reminder> entryReminder(const QVariantMap& entry);
    static platform::CalendarDate entryDate(const QVariantMap& entry);
    static platform::CalendarDate entryOccurrence(const QVariantMap& entry);
    // The entry a reminder's timer carries.
    static Entry entryOfTimer(const platform::Timer& timer);

    // The start of each occurrence of the item whose alarm for the reminder
    // may fall on today or yesterday, earliest first: the item's own start
    // for an item without a rule or a reminder at a fixed time.
    std::vector<platform::CalendarDate> occurrencesForAlarms(const Event& event, const Reminder& reminder,
                                                            const QVariant& sender) const;
    // The alarm time of the first occurrence still pending from now on;
    // nothing when there is none within a year.
    platform::CalendarDate nextPendingAlarm(const Event& event, const Reminder& reminder, const QVariant& sender) const;

    // ---- The window
    void showWindow() override;
    void showWithDisplayType(int type);
    // Rebuilds the shown list from the lists the display type names.
    void update() override;
    int displayType() const { return m_displayType; }
    void setDisplayType(int type);
    void displayTypeAction(int type);
    const EntryList& currentTimers() const { return m_currentTimers; }
    void playMovie();
    void stopMovie();
    bool isWindowVisible() const;
    DyAlarmWindow* window() const { return m_window.get(); }
    platform::Window* alarmWindow() const override;

    // The rows of the shown list (none outside it).
    int numberOfEvents() const { return int(m_currentTimers.size()); }
    const Entry* entryAtIndex(int row) const;
    platform::ObjectRef eventAtIndex(int row) override;
    // The row's entry.
    QVariant objectAtIndex(int row) override;
    int numberOfEventsInView(platform::View*) override { return numberOfEvents(); }
    // A repeated item's row is its occurrence.
    platform::CalendarDate occurrenceAtIndex(int row) override;
    // Selecting rows announces nothing.
    bool postNotification() override { return false; }
    // The alarm-time text of a row (the "time" column).
    QString timeTextAtIndex(int row) const;
    enum class TimeColor { Waiting, Fired, Other };
    TimeColor timeColorAtIndex(int row) const;
    // Dismiss and snooze act only on a pending reminder.
    bool canDismissAtIndex(int row) const;
    // A click in the "dismiss" column.
    void dismissAtIndex(int row);
    // Every selected row's reminder.
    void dismiss(const std::vector<int>& rows);
    void snooze(const std::vector<int>& rows, int minutes);
    // The selected rows, ascending (the list's selection).
    std::vector<int> selectedRows() const;
    void setSelectedRows(std::vector<int> rows);
    // The entries of the selected rows in row order.
    EntryList selection() const;
    // The snooze choices: items titled by their time, tagged with the
    // minutes, sending "snooze:" to this controller for the selected rows.
    const std::shared_ptr<platform::Menu>& snoozeMenu();
    // A click on a row's snooze button: the row is selected and the snooze
    // menu pops up at the point of the view (answers the shown menu).
    QMenu* snoozeClickAtIndex(int row, const platform::Point& point, platform::View* view);
    // A click on a row's reveal button: the item is shown in a calendar
    // window. With the document that shows it (documentForEvent) its first
    // window is told to select the item ("EventSelected" {"Sender",
    // "Window", "Event"}) and, for an item with a start in a calendar
    // window, to show that day ("DateSelected" {"Window", "Date"});
    // without one every calendar window, newest first, shows the item.
    void revealAtIndex(int row);
    // The document of the main window when it is a calendar window;
    // otherwise the first document showing the item when more than one
    // does; otherwise none.
    DyCalendarDocumentRef documentForEvent(const std::shared_ptr<Event>& event) const;

    // ---- The list's columns.
    // A roll-over image button of the theme as the list's button columns use it.
    static std::shared_ptr<platform::ButtonCell> buttonWithImageNamed(const QString& theme);
    // Gives the list's columns their cells, lets the list draw its own
    // selection, starts narrow without the movie, never main, above
    // document windows and floating panels.
    void windowDidLoad();
    std::optional<QVariant> tableViewObjectValueForTableColumn(platform::TableView* table, platform::TableColumn* column,
                                                               int row) override;
    void tableViewWillDisplayCell(platform::TableView* table, platform::Cell* cell, platform::TableColumn* column, int row) override;
    std::optional<bool> tableViewShouldEditTableColumn(platform::TableView* table, platform::TableColumn* column, int row) override;
    std::optional<bool> tableViewShouldSelectRow(platform::TableView*, int) override { return true; }
    void tableViewSetObjectValue(platform::TableView* table, const QVariant& value, platform::TableColumn* column, int row) override;

    static std::shared_ptr<DyAlarmWindowController> sharedInstanceForTests(std::shared_ptr<DyAlarmWindowController> controller);

private:
    void observeReminders();
    void show(const Entry& entry);
    bool isOwnCalendar(const std::shared_ptr<Event>& event) const;
    bool performAction(const Entry& entry);
    bool isInList(const Entry& entry, const EntryList& list) const;
    void closeWhenFiredListEmpty();
    void removeReminderEverywhere(const Reminder* reminder);
    // Removes the entries of the alarm's reminder and occurrence, stopping
    // that occurrence's timer.
    static void removeAlarm(const Entry& alarm, EntryList& list);
    void fileInactive(const Entry& base, bool done);

    Environment m_environment;
    DyAlarmSchedule m_schedule;
    EntryList m_waitingTimers;
    EntryList m_activeTimers;
    EntryList m_inactiveTimers;
    EntryList m_currentTimers;
    int m_displayType = DisplayCurrent;
    std::shared_ptr<DyAlarmWindow> m_window;
    // The desktop notice of each shown alarm, by the alarm's key (the item's
    // uid, the occurrence and the reminder's own alarm, which copies of the
    // reminder share); its number is 0 until the desktop answers.
    struct Notice {
        QString key;
        quint32 id = 0;
        bool closed = false;
    };
    std::vector<std::shared_ptr<Notice>> m_notices;
    static QString noticeKey(const QVariantMap& entry);
    void noticeAlarm(const Entry& entry);
    void closeNoticeFor(const QString& key);
    std::shared_ptr<platform::Menu> m_snoozeMenu;
};
