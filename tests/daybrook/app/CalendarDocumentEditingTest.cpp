/*
 * Drives calendar documents through edits, undo, redo, saving and locking, and compares the
 * outcome as short strings. Each of the two fixtures writes calendar packages and a category tree
 * to disk, opens documents on them under a fixed clock, and clears the edited mark on the way out.
 * The first fixture opens two documents on one calendar and a third on another, records the posted
 * item notifications, and turns the filed days into text so that a whole week compares in one
 * check. Undo steps are grouped per event loop pass, so a test lets events run between edits that
 * must be undone one by one.
 */
#include "DocumentDoubles.h"
#include "DocumentFixture.h"

#include "DyXMLControl/DyCalendarDocumentTypes.h"
#include "DyXMLControl/DyXMLGenericRecord.h"
#include "daybrook/model/CalendarItemEditor.h"
#include "daybrook/model/DayModel.h"
#include "daybrookLogic/Appointment.h"
#include "daybrookLogic/Attachment.h"
#include "daybrookLogic/Attendee.h"
#include "daybrookLogic/Note.h"
#include "daybrookLogic/Recurrence.h"
#include "daybrookLogic/Reminder.h"
#include "daybrookLogic/ToDo.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/URLText.h"
#include "platform/core/UndoManager.h"
#include "platform/ui/Window.h"
#include "support/Alerts.h"

#include <QCoreApplication>
#include <QTimeZone>

#include <utility>

using platform::CalendarDate;

namespace {

// Builds a time with zero seconds in the system time zone. The stored times carry no zone and
// compare equal to these: T-1, written as 2006-05-01 09:00:00, equals at(2006, 5, 1, 9).
CalendarDate at(int year, int month, int day, int hour = 0, int minute = 0)
{
    return CalendarDate::dateWithYear(year, month, day, hour, minute, 0, QTimeZone::systemTimeZone());
}

// Work.calendar: an appointment with a reminder on Tuesday, a to-do on
// Monday, a note on Thursday, and a daily series from Monday whose
// Wednesday occurrence is replaced (moved to the afternoon).
const char* const kWorkEvents =
    "<Appointment startTime=\"2006-05-02 10:00:00\" endTime=\"2006-05-02 11:00:00\" uid=\"A-1\"><summary>Talk</summary>"
    "<reminders><Reminder unit=\"minutes\" value=\"15\" action=\"display\"/></reminders></Appointment>\n"
    "<Appointment startTime=\"2006-05-01 08:00:00\" endTime=\"2006-05-01 08:30:00\" uid=\"R-1\"><summary>Standup</summary>"
    "<recurrence frequence=\"daily\" interval=\"1\" until=\"2006-05-31\"/></Appointment>\n"
    "<Appointment startTime=\"2006-05-03 14:00:00\" endTime=\"2006-05-03 14:30:00\" recurid=\"2006-05-03 08:00:00\" "
    "uid=\"R-1\"><summary>Standup moved</summary></Appointment>\n";
// The completed status keeps this to-do on Monday although the clock stands on Wednesday and the
// rollover preference is on in some tests. Giving it status 1 is what makes it roll to Wednesday.
const char* const kWorkTodos = "<ToDo startTime=\"2006-05-01 09:00:00\" uid=\"T-1\" status=\"completed\"><summary>File</summary></ToDo>\n";
const char* const kWorkNotes = "<Note startTime=\"2006-05-04 12:00:00\" uid=\"N-1\"><summary>Idea</summary></Note>\n";

// m_first and m_second are both open on Work, so an edit through one has to show in the other;
// m_third is open on Other and receives the items moved between calendars.
class CalendarDocumentEditingTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        // The order matters here: the packages exist before the tree that points at them, the tree
        // before category() looks a uid up, and the category is set before the document that
        // belongs to it is opened.
        DocumentFixture::SetUp();
        m_work = writeCalendar(QStringLiteral("Work"), kWorkEvents, kWorkTodos, kWorkNotes);
        m_other = writeCalendar(QStringLiteral("Other"), QString());
        writeTree(QStringLiteral("<Category uid=\"W\" name=\"Work\" display=\"true\" href=\"file://@DIR@/Work.calendar\" "
                                 "publicURL=\"http://127.0.0.1:1/Work.ics\" publicType=\"WebDAV\"/>\n"
                                 "<Category uid=\"O\" name=\"Other\" display=\"true\" href=\"file://@DIR@/Other.calendar\"/>\n"));
        CalendarWindowControllerDouble::nextCategory = category("W");
        m_first = open(m_work);
        ASSERT_TRUE(m_first);
        m_second = openAnother(m_work);
        CalendarWindowControllerDouble::nextCategory = category("O");
        m_third = open(m_other);
        ASSERT_TRUE(m_third);
        // The week both windows show, built before any edit.
        for (const auto& document : {m_first, m_second})
            document->calendarModel()->dayModelsFromDate(at(2006, 5, 1), at(2006, 5, 7));
        // Added last, so nothing posted while the documents open ends up in m_posted. The empty
        // name and sender let all notifications in; record() does the filtering.
        platform::NotificationCenter::defaultCenter().addObserver(
            m_observer, QString(), QVariant(), [this](const platform::Notification& n) { record(n); });
    }
    void TearDown() override
    {
        // The callback captures this fixture, so it has to be gone before the fixture is
        // destroyed.
        platform::NotificationCenter::defaultCenter().removeObserver(m_observer.get());
        closeAlerts();
        // Cleared here rather than in the test bodies, so the preference does not leak into the
        // next test even when a failed assertion ends a body early.
        for (const char* key : {"MoveUncompletedTodos"})
            platform::UserDefaults::standard().removeVolatileObjectForKey(QString::fromLatin1(key));
        // A fatal failure in SetUp still leads here, possibly before the later documents were
        // opened, hence the null checks. Clearing the mark lets the base class close documents
        // that count as unchanged.
        for (const auto& document : {m_first, m_second, m_third})
            if (document && document->calendarModel())
                document->calendarModel()->setChanged(false);
        DocumentFixture::TearDown();
    }

    // The item notifications as text: name, then the entries in key order;
    // the "Sender" as "window" (the first document's last window
    // controller), "sender" (the test's own), else "?".
    void record(const platform::Notification& n)
    {
        // Notifications of other kinds pass through the same center and would make the expected
        // lists depend on them.
        if (!n.name.startsWith(QLatin1String("Event")))
            return;
        // A QVariantMap iterates in key order, which gives the entries a fixed order: Event,
        // Events, Inspector, Key, Sender. An insertion announced without a sender reads
        // "EventInserted Event=X-1 Inspector=Inspector Sender=window".
        const QVariantMap dictionary = n.objectDictionary();
        QStringList entries;
        for (auto it = dictionary.begin(); it != dictionary.end(); ++it) {
            QString value;
            if (it.key() == QLatin1String("Event")) {
                value = platform::fromVariant<std::shared_ptr<Event>>(it.value())->uid();
            } else if (it.key() == QLatin1String("Events")) {
                // The uids keep the order of the posted vector. A series and its replacement share
                // one uid, so deleting both gives "R-1,R-1".
                QStringList uids;
                for (const auto& event : platform::fromVariant<std::vector<std::shared_ptr<Event>>>(it.value()))
                    uids += event->uid();
                value = uids.join(u',');
            } else if (it.key() == QLatin1String("Sender")) {
                // Senders are told apart by identity, not by content, so the result shows whether
                // the caller's object was passed on or the window controller took its place.
                const platform::ObjectRef sender = platform::objectFromVariant(it.value());
                value = sender == m_sender ? QStringLiteral("sender")
                      : sender == m_first->lastWindowController() ? QStringLiteral("window") : QStringLiteral("?");
            } else {
                value = it.value().toString();
            }
            entries += it.key() + QStringLiteral("=") + value;
        }
        m_posted += n.name + QStringLiteral(" ") + entries.join(u' ');
    }

    // Finds a stored item by uid through the record each element is bound to, in m_first unless
    // another document is given. Elements without a bound event are skipped, and the result is
    // null when no item matches, which tests use to see that an item is gone.
    std::shared_ptr<Event> item(const QString& uid, CalendarDocument* document = nullptr) const
    {
        document = document ? document : m_first.get();
        for (const auto& list : {document->events(), document->todos(), document->notes()})
            for (const DyXMLNodeRef& element : list.value_or(DyXMLNodeList())) {
                const auto record = std::dynamic_pointer_cast<DyXMLGenericRecord>(element);
                const auto event = record ? std::dynamic_pointer_cast<Event>(record->boundUserObject()) : nullptr;
                // A replacement carries the uid of its series, so a valid recurid is passed over:
                // item("R-1") gives the series itself, not Wednesday's moved occurrence.
                if (event && event->uid() == uid && !event->recurid().isValid())
                    return event;
            }
        return nullptr;
    }

    // The week Monday to Sunday as the document's model files it: the uids
    // of each day ("-" for none), days apart by "|".
    static QString week(const CalendarDocument& document)
    {
        QStringList days;
        for (const auto& day : document.calendarModel()->dayModelsFromDate(at(2006, 5, 1), at(2006, 5, 7))) {
            QStringList uids;
            for (const auto& event : day->events())
                uids += event->uid() + (event->recurid().isValid() ? QStringLiteral("'") : QString());
            days += uids.isEmpty() ? QStringLiteral("-") : uids.join(u' ');
        }
        return days.join(QStringLiteral(" | "));
    }
    // Both windows agree; the first one's week.
    QString bothWeeks() const
    {
        const QString first = week(*m_first);
        EXPECT_EQ(first, week(*m_second)) << "the second window shows another week";
        return first;
    }
    static DyXMLNodeRef category(const char* uid)
    {
        return DyCalendarController::rootCategory()->childMatchingAttribute(QString::fromLatin1(uid), QStringLiteral("uid"), true);
    }
    // The manager of m_first. Steps made through m_second are not assumed to be on it, which the
    // uid test relies on.
    platform::UndoManager& undo() const { return *m_first->undoManager(); }
    // One pass of the event loop closes the open undo group. Without it, two edits in a row would
    // be undone together as a single step.
    static void processEventsOnce() { QCoreApplication::processEvents(); }
    // Returns what was posted and leaves the list empty, so the next check sees only what came
    // after.
    QStringList takePosted() { return std::exchange(m_posted, {}); }

    DocumentDoubles doubles;
    // Wednesday noon: A-1 on Tuesday lies in the past, Friday is still to come, and a to-do that
    // follows the current day lands on the third.
    platform::FixedClock m_clock{QDateTime(QDate(2006, 5, 3), QTime(12, 0))};
    QString m_work, m_other;
    CalendarDocumentRef m_first, m_second, m_third;
    // Serves as an identity only; record() writes "sender" when an announcement carries this very
    // object.
    platform::ObjectRef m_sender = std::make_shared<platform::Object>();
    // A token that names the observer at registration and again at removal; its value is not used.
    std::shared_ptr<int> m_observer = std::make_shared<int>();
    QStringList m_posted;
};

} // namespace

// The week before any edit: the series every day (Wednesday's occurrence
// replaced by the afternoon item), the to-do on Monday, the appointment on
// Tuesday, the note on Thursday.
const QString kWeek = QStringLiteral("R-1 T-1 | R-1 A-1 | R-1' | R-1 N-1 | R-1 | R-1 | R-1");

// Runs a table of operations from the same starting week. Each row gives the announcements, the
// undo name and the resulting week, and the loop undoes the row completely before the next one
// starts, so rows do not build on one another.
TEST_F(CalendarDocumentEditingTest, EveryOperationAnnouncesItselfAndUndoesAndRedoesTwice)
{
    ASSERT_EQ(bothWeeks(), kWeek);
    // On for the whole table, but T-1 is stored as completed, so of these rows just the one giving
    // it status 1 makes it roll.
    platform::UserDefaults::standard().setVolatileObject(true, QStringLiteral("MoveUncompletedTodos"));
    const auto attendee = std::make_shared<Attendee>();
    attendee->setName(QStringLiteral("Anna"));
    // Weekly from Monday 1 May leaves one plain occurrence in the week shown. The replaced
    // Wednesday stays, so the rule rows expect "R-1 T-1 | A-1 | R-1' | N-1 | - | - | -".
    const auto weekly = std::make_shared<Recurrence>();
    weekly->setFrequence(QStringLiteral("weekly"));
    weekly->setInterval(1);
    // The kind argument is there for its type alone; a fresh object of that type is made, starting
    // at 16:00 on the given day of May.
    const auto inserted = [](const char* uid, int day, auto kind) {
        auto event = std::make_shared<decltype(kind)>();
        event->setUid(QString::fromLatin1(uid));
        event->setStartTime(at(2006, 5, day, 16));
        return std::static_pointer_cast<Event>(event);
    };
    const auto x1 = inserted("X-1", 5, Appointment());
    const auto x2 = inserted("X-2", 6, Note());
    const auto x3 = inserted("X-3", 6, ToDo());

    // One table entry. The operations capture the test's locals by reference and look items up
    // when they run, so they meet the state the previous row's undo left behind.
    struct Row {
        const char* what;
        std::function<void()> operation;
        QStringList posted;
        // The undo name the operation must leave. A null string, as in the unknown calendar row,
        // means that nothing may have changed and no step may exist.
        QString action;
        QString week; // after the operation
    };
    // Expected senders follow the argument: in the row moving A-1 by a day, m_sender comes out as
    // "Sender=sender", and in the later-end row null comes out as "Sender=window" with an
    // Inspector entry. The to-do that rolls over is announced from the window although m_sender
    // was passed. An empty list means the operation must stay silent.
    const std::vector<Row> rows = {
        {"insert announced", [&] { m_first->insertEventSender(x1, nullptr); },
         {"EventInserted Event=X-1 Inspector=Inspector Sender=window"}, "Insert Appointment",
         "R-1 T-1 | R-1 A-1 | R-1' | R-1 N-1 | R-1 X-1 | R-1 | R-1"},
        {"insert two", [&] { m_first->insertEvents({x2, x3}); },
         {"EventInserted Events=X-2,X-3 Sender=window"}, "Insert 2 Items",
         "R-1 T-1 | R-1 A-1 | R-1' | R-1 N-1 | R-1 | R-1 X-2 X-3 | R-1"},
        {"delete one", [&] { m_first->deleteEvent(item("A-1")); }, {"EventSelected Sender=window"},
         "Delete Appointment", "R-1 T-1 | R-1 | R-1' | R-1 N-1 | R-1 | R-1 | R-1"},
        {"delete a series with its replacement", [&] { m_first->deleteEvent(item("R-1")); },
         {"EventDeleted Events=R-1,R-1 Key=recurrence Sender=window"}, "Delete 2 Items",
         "T-1 | A-1 | - | N-1 | - | - | -"},
        {"delete a replacement",
         [&] { m_first->deleteEvent(m_first->calendarModel()->items().replacementsForRecurrentEvent(*item("R-1"))->front()); },
         {"EventSelected Sender=window"}, "Delete Appointment",
         "R-1 T-1 | R-1 A-1 | R-1 | R-1 N-1 | R-1 | R-1 | R-1"},
        {"update a key that had no value",
         [&] {
             // The announcement of the coming change has to precede the setter, since undo needs
             // the value from before it. Here that is no location at all, and updateEvent() then
             // closes the change as one step without posting anything.
             const auto a = item("A-1");
             m_first->willUpdateEventKey(a, QStringLiteral("location"));
             a->setLocation(QStringLiteral("Room 4"));
             m_first->updateEvent(a);
         },
         {}, "Change Appointment", kWeek},
        {"move by a day", [&] { m_first->moveEventByInterval(item("A-1"), 86400, m_sender); },
         {"EventDeleted Event=A-1 Sender=sender", "EventInserted Event=A-1 Sender=sender",
          "EventChanged Event=A-1 Sender=sender"},
         "Move Appointment", "R-1 T-1 | R-1 | A-1 R-1' | R-1 N-1 | R-1 | R-1 | R-1"},
        {"a later end on the same day",
         [&] { m_first->updateEvent(item("A-1"), item("A-1")->startTime(), at(2006, 5, 2, 12), nullptr); },
         {"EventChanged Event=A-1 Inspector=Inspector Sender=window"}, "Move Appointment", kWeek},
        {"a status that rolls the to-do over",
         [&] {
             // Monday's to-do becomes one that follows the current day, so it moves to Wednesday
             // the third. The step is therefore named "Move To Do" and announces a deletion, an
             // insertion and a change.
             m_first->updateStatus(item("T-1"), ItemChange::Status{1}, m_sender);
         },
         {"EventDeleted Event=T-1 Inspector=Inspector Sender=window", "EventInserted Event=T-1 Inspector=Inspector Sender=window",
          "EventChanged Event=T-1 Inspector=Inspector Sender=window"},
         "Move To Do", "R-1 | R-1 A-1 | T-1 R-1' | R-1 N-1 | R-1 | R-1 | R-1"},
        {"a status that stays", [&] {
             // With this status T-1 stays on Monday, so a single change with the key "status" is
             // announced and the step is named after the status.
             m_first->updateStatus(item("T-1"), ItemChange::Status{4}, m_sender);
         },
         {"EventChanged Event=T-1 Key=status Sender=sender"}, "Change Status of To Do", kWeek},
        {"to another calendar", [&] { m_first->moveEventToCalendar(item("A-1"), QStringLiteral("Other"), m_sender); },
         {"EventSelected Sender=window", "EventDeleted Event=A-1 Sender=sender", "EventInserted Event=A-1 Sender=sender",
          "EventSelected Event=A-1 Sender=sender"},
         "Insert Appointment", "R-1 T-1 | R-1 | R-1' | R-1 N-1 | R-1 | R-1 | R-1"},
        {"a note becomes a to-do", [&] { m_first->convertEventToNewType(item("N-1"), QStringLiteral("ToDo"), nullptr); },
         {"EventSelected Sender=window", "EventDeleted Event=N-1 Inspector=Inspector Sender=window",
          "EventInserted Event=N-1 Inspector=Inspector Sender=window",
          "EventSelected Event=N-1 Inspector=Inspector Sender=window"},
         "Insert To Do", kWeek},
        {"an attendee added as attachment", [&] { m_first->addAttachments({attendee}, item("A-1"), m_sender); },
         {"EventChanged Event=A-1 Key=Attachment Sender=sender"}, "Add Attachments to Appointment", kWeek},
        {"a reminder replaced by its changed copy",
         [&] {
             // The change is made on a copy, because the reminder still held by the item is the
             // one to be replaced. Setting 30 on the live one would leave no old value of 15 for
             // undo.
             const auto a = item("A-1");
             const auto changed = a->reminders().front()->copy();
             changed->setValue(QStringLiteral("30"));
             m_first->updateReminder(a->reminders().front(), changed, a, m_sender);
         },
         {"EventChanged Event=A-1 Key=reminder Sender=sender"}, "Change Reminder of Appointment", kWeek},
        {"all reminders removed", [&] { m_first->deleteRemindersFromEvent(item("A-1"), nullptr); },
         {"EventChanged Event=A-1 Inspector=Inspector Key=reminder Sender=window"}, "Remove Reminder from Appointment", kWeek},
        {"a rule replaced", [&] { m_first->updateRecurrenceWith(weekly, item("R-1"), m_sender); },
         {"EventChanged Event=R-1 Key=recurrence Sender=sender"}, "Change Repetition of Appointment",
         "R-1 T-1 | A-1 | R-1' | N-1 | - | - | -"},
        {"a rule removed", [&] { m_first->deleteRecurrenceFromEvent(item("R-1"), m_sender); },
         {"EventChanged Event=R-1 Key=recurrence Sender=sender"}, "Stop Repeating Appointment",
         "R-1 T-1 | A-1 | R-1' | N-1 | - | - | -"},
        {"insert one quietly", [&] { m_first->insertEvent(x1); }, {}, "Insert Appointment",
         "R-1 T-1 | R-1 A-1 | R-1' | R-1 N-1 | R-1 X-1 | R-1 | R-1"},
        {"insert a replacement announced",
         [&] {
             // Starts as a copy of the series, then loses the rule and names the occurrence it
             // stands for: recurid is Friday 08:00, the series' own start time, while the item
             // itself runs from 18:00 to 19:00. Friday then reads "R-1'" in place of "R-1", and
             // the series is announced as changed too.
             const auto replacement = Event::withOtherObject<Appointment>(*item("R-1"));
             replacement->setRecurrence(nullptr);
             replacement->setRecurid(at(2006, 5, 5, 8));
             replacement->setStartTime(at(2006, 5, 5, 18));
             replacement->setEndTime(at(2006, 5, 5, 19));
             m_first->insertEventSender(replacement, nullptr);
         },
         {"EventInserted Event=R-1 Inspector=Inspector Sender=window",
          "EventChanged Event=R-1 Inspector=Inspector Key=recurrence Sender=window"},
         "Insert Appointment", "R-1 T-1 | R-1 A-1 | R-1' | R-1 N-1 | R-1' | R-1 | R-1"},
        {"delete several", [&] { m_first->deleteEvents({item("A-1"), item("N-1")}); },
         {"EventDeleted Events=A-1,N-1 Sender=window"}, "Delete 2 Items",
         "R-1 T-1 | R-1 | R-1' | R-1 | R-1 | R-1 | R-1"},
        {"update the whole item",
         [&] {
             // Announces a change to the item as a whole, with no key named. The result must match
             // that of the keyed form: silent, one step, same week.
             const auto a = item("A-1");
             m_first->willUpdateEvent(a);
             a->setLocation(QStringLiteral("Room 5"));
             m_first->updateEvent(a);
         },
         {}, "Change Appointment", kWeek},
        {"update keys of the rule",
         [&] {
             // Names a key inside the rule object rather than on the item. The interval goes from
             // 1 to 2, and the row expects the already built week to read as before after this
             // silent update.
             const auto r = item("R-1");
             m_first->willUpdateEventObjectKeys(r, QStringLiteral("recurrence"), {QStringLiteral("interval")});
             r->recurrence()->setInterval(2);
             m_first->updateEvent(r);
         },
         {}, "Change Appointment", kWeek},
        {"a series to another calendar",
         [&] { m_first->moveEventToCalendar(item("R-1"), QStringLiteral("Other"), m_sender); },
         {"EventDeleted Events=R-1,R-1 Key=recurrence Sender=window", "EventDeleted Event=R-1 Sender=sender",
          "EventInserted Event=R-1 Sender=sender", "EventSelected Event=R-1 Sender=sender"},
         "Insert Appointment", "T-1 | A-1 | - | N-1 | - | - | -"},
        {"a series becomes to-dos",
         [&] { m_first->convertEventToNewType(item("R-1"), QStringLiteral("ToDo"), m_sender); },
         {"EventDeleted Events=R-1,R-1 Key=recurrence Sender=window", "EventDeleted Event=R-1 Sender=sender",
          "EventInserted Event=R-1 Sender=sender", "EventSelected Event=R-1 Sender=sender"},
         "Insert To Do", kWeek},
        {"an unknown calendar", [&] { m_first->moveEventToCalendar(item("A-1"), QStringLiteral("Nowhere"), m_sender); },
         {}, QString(), kWeek},
        {"an attachment removed", [&] { m_first->deleteAttachments({attendee}, item("A-1"), m_sender); },
         {"EventChanged Event=A-1 Key=Attachment Sender=sender"}, "Remove Attachments from Appointment", kWeek},
        {"a reminder added", [&] { m_first->addReminder(std::make_shared<Reminder>(), item("N-1"), m_sender); },
         {"EventChanged Event=N-1 Key=reminder Sender=sender"}, "Add Reminder to Note", kWeek},
        {"a reminder removed",
         [&] { m_first->deleteReminder(item("A-1")->reminders().front(), item("A-1"), m_sender); },
         {"EventChanged Event=A-1 Key=reminder Sender=sender"}, "Remove Reminder from Appointment", kWeek},
        {"reminders set", [&] { m_first->setReminders({std::make_shared<Reminder>()}, item("N-1"), nullptr); },
         {"EventChanged Event=N-1 Inspector=Inspector Key=reminder Sender=window"}, "Add Reminder to Note", kWeek},
        {"a rule added", [&] { m_first->addRecurrence(weekly, item("N-1"), m_sender); },
         {"EventChanged Event=N-1 Key=recurrence Sender=sender"}, "Repeat Note", kWeek},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Drops what the previous row's undo and redo posted; otherwise it would count against
        // this operation.
        takePosted();
        row.operation();
        QCoreApplication::processEvents(); // the pass's undo group closes
        EXPECT_EQ(takePosted(), row.posted);
        EXPECT_EQ(bothWeeks(), row.week);
        // This check works because each earlier row ends fully undone, so the undo stack is empty
        // unless the operation added a step.
        if (row.action.isNull()) {
            EXPECT_FALSE(undo().canUndo()) << "nothing changed";
            continue;
        }
        EXPECT_EQ(undo().undoActionName(), row.action);
        // The edited mark has to reach the document that made the edit and the window of the other
        // document on the same calendar.
        EXPECT_TRUE(m_first->isDocumentEdited());
        EXPECT_TRUE(m_second->windowControllers()[0]->window()->isDocumentEdited());
        // The second round proves that redo registers a usable undo again; one round would pass
        // even if the step were lost after the first redo.
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            undo().undo();
            EXPECT_EQ(bothWeeks(), kWeek);
            EXPECT_EQ(undo().redoActionName(), row.action);
            undo().redo();
            EXPECT_EQ(bothWeeks(), row.week);
            EXPECT_EQ(undo().undoActionName(), row.action);
        }
        // Brings back the starting week for the next row. The check after it is fatal because
        // later rows would fail for the wrong reason from any other state.
        undo().undo();
        ASSERT_EQ(bothWeeks(), kWeek);
        EXPECT_FALSE(m_first->isDocumentEdited()) << "back at the saved state";
    }
}

// Covers the number of items passed to an insertion: none leaves no step and no announcement, one
// takes the singular name and entry, and several are handled in the table test.
TEST_F(CalendarDocumentEditingTest, InsertingNoneOneAndSeveralAndDeletingASeries)
{
    // Closes any group still open from SetUp, so that a step found later must come from the
    // insertion.
    processEventsOnce();
    ASSERT_FALSE(undo().canUndo());
    m_first->insertEvents({});
    processEventsOnce();
    EXPECT_FALSE(undo().canUndo()) << "no items, no step";
    EXPECT_TRUE(takePosted().isEmpty());

    // No uid is set, so the one in the expected announcement has to be read back from the item
    // after the insertion.
    auto one = std::make_shared<Appointment>();
    one->setStartTime(at(2006, 5, 6, 9));
    m_first->insertEvents({one});
    processEventsOnce();
    EXPECT_EQ(undo().undoActionName(), "Insert Appointment");
    EXPECT_FALSE(one->uid().isEmpty()) << "the model gives it a uid";
    EXPECT_EQ(takePosted(), QStringList{"EventInserted Event=" + one->uid() + " Sender=window"});

    // A series goes with its replacement, and every timer goes first.
    doubles.alarms->calls.clear();
    m_first->deleteEvent(item("R-1"));
    // Two removals under one uid, one for the series and one for its replacement. Counted before
    // events run, so they must have happened within the call itself.
    EXPECT_EQ(doubles.alarms->calls.count("remove R-1"), 2);
    processEventsOnce();
    undo().undo();
    // The list still holds the announcement of the deletion, so the last entry is the one from the
    // undo. It names both items together, in one insertion.
    EXPECT_EQ(takePosted().last(), "EventInserted Events=R-1,R-1 Sender=window");
    EXPECT_EQ(m_first->calendarModel()->items().replacementsForRecurrentEvent(*item("R-1"))->size(), 1u);
}

// Every document hands out the application's one recorder of named actions,
// and undoing an edit leaves what it recorded alone: history is not undo.
TEST_F(CalendarDocumentEditingTest, DocumentsShareOneHistoryThatUndoLeavesAlone)
{
    DyHistoryManager& history = m_first->historyManager();
    EXPECT_EQ(&history, &m_third->historyManager());
    EXPECT_EQ(&history, &DyHistoryManager::historyManager());
    // The recorder is shared by the whole application, so entries left by others would spoil the
    // count. It is cleared again at the end for the same reason.
    history.clearHistory();
    // A target that knows the action but does nothing, so the history gains an entry without any
    // effect on the documents.
    struct ColourView : platform::Responder {
        ColourView() { registerAction(QStringLiteral("colorMenuAction:"), [](platform::Object*) {}); }
    };
    auto view = std::make_shared<ColourView>();
    history.registerWithTarget(view, QStringLiteral("Colour"), nullptr).recordAction(QStringLiteral("colorMenuAction:"), nullptr);

    auto one = std::make_shared<Appointment>();
    one->setStartTime(at(2006, 5, 6, 9));
    m_first->insertEvents({one});
    processEventsOnce();
    undo().undo();
    // Still one: the insertion added no entry of its own, and undoing it removed none.
    EXPECT_EQ(history.historyCount(), 1);
    EXPECT_EQ(history.nameAtIndex(0), "Colour");
    history.clearHistory();
}

// A uid belongs to one item of a kind: an insertion with a stored item's uid
// gets a new one, from either window; once the item is deleted its uid is
// free, taken again when the deletion is undone and free again when redone.
TEST_F(CalendarDocumentEditingTest, AUidBelongsToOneItemThroughDeletionUndoAndRedo)
{
    // Makes a new appointment on each call, all claiming the uid A-1, so each insertion tests the
    // claim with an object not stored before.
    auto withUid = [] {
        auto item = std::make_shared<Appointment>();
        item->setUid(QStringLiteral("A-1"));
        item->setStartTime(at(2006, 5, 5, 9));
        item->setEndTime(at(2006, 5, 5, 10));
        return item;
    };
    // Held from here on, so the deleted item can later be compared by identity with the one that
    // undo brings back.
    const auto owner = item("A-1");
    ASSERT_TRUE(owner);
    processEventsOnce();
    // The refusal has to hold through either document, since both work on the same stored
    // calendar.
    for (const auto& document : {m_first, m_second}) {
        const auto copy = withUid();
        document->insertEvent(copy);
        processEventsOnce();
        EXPECT_NE(copy->uid(), "A-1") << "refused while the owner is stored";
    }

    m_first->deleteEvent(owner);
    processEventsOnce();
    const auto successor = withUid();
    m_first->insertEvent(successor);
    processEventsOnce();
    EXPECT_EQ(successor->uid(), "A-1") << "free once the owner is deleted";

    // Order matters: the successor has to leave first to release A-1, and the owner then returns
    // under it. The event pass between the deletion and the insertion is what makes these two
    // steps.
    undo().undo(); // the successor's insertion
    undo().undo(); // the owner's deletion
    EXPECT_EQ(owner->uid(), "A-1") << "the owner comes back with its uid";
    // Looked up through the second document and compared as a pointer: the same object must come
    // back, not an equal copy.
    EXPECT_EQ(item("A-1", m_second.get()), owner);
    const auto late = withUid();
    // Inserted through m_second on purpose, as a new step on m_first's own manager would discard
    // the redo used next.
    m_second->insertEvent(late);
    processEventsOnce();
    EXPECT_NE(late->uid(), "A-1") << "refused again";

    undo().redo(); // the owner's deletion
    EXPECT_FALSE(item("A-1", m_second.get()));
    const auto again = withUid();
    m_second->insertEvent(again);
    EXPECT_EQ(again->uid(), "A-1") << "free again";
}

TEST_F(CalendarDocumentEditingTest, MovingByAnIntervalAndReArmingReminders)
{
    // The cases below build on each other, since the same item is moved on each time from its
    // stored 2 May 10:00 to 11:00.
    const auto a = item("A-1");
    struct Case {
        qint32 seconds;
        CalendarDate start, end;
    };
    // Seconds below a full minute are dropped. 90061 is one day, one hour, one minute and one
    // second, so the start goes to 3 May 11:01:00; -3600 takes it back to 10:01, and 59 moves
    // nothing.
    for (const Case& c : {Case{90061, at(2006, 5, 3, 11, 1), at(2006, 5, 3, 12, 1)},
                          Case{-3600, at(2006, 5, 3, 10, 1), at(2006, 5, 3, 11, 1)},
                          Case{59, at(2006, 5, 3, 10, 1), at(2006, 5, 3, 11, 1)}}) {
        SCOPED_TRACE(c.seconds);
        m_first->moveEventByInterval(a, c.seconds, nullptr);
        EXPECT_EQ(a->startTime(), c.start);
        EXPECT_EQ(a->endTime(), c.end);
    }

    // Spent reminders ring again only for a start still to come.
    for (const bool future : {false, true}) {
        SCOPED_TRACE(future);
        // Set again in each pass, so the result depends on the new start alone and not on the pass
        // before.
        a->reminders().front()->setStatus(QStringLiteral("clean"));
        doubles.alarms->calls.clear();
        const int day = future ? 5 : 1;
        ASSERT_TRUE(m_first->updateEvent(a, at(2006, 5, day, 10), at(2006, 5, day, 11), nullptr));
        EXPECT_EQ(a->hasUncleanReminders(), future);
        // The timer is set up again in both passes; the new start decides just whether the
        // reminder counts as unspent.
        EXPECT_TRUE(doubles.alarms->calls.contains("timer A-1"));
    }
    // The item already has these times from the last pass, so the update answers false instead of
    // making an empty step.
    EXPECT_FALSE(m_first->updateEvent(a, a->startTime(), a->endTime(), nullptr)) << "nothing to change";

    // A to-do that follows the current day cannot go back before it.
    platform::UserDefaults::standard().setVolatileObject(true, QStringLiteral("MoveUncompletedTodos"));
    const auto todo = item("T-1");
    // Set on the item directly, not through the document, so the to-do now follows the current day
    // but still stands on Monday with no move made.
    todo->setStatusType(1);
    processEventsOnce();
    const QString before = undo().undoActionName();
    takePosted();
    // 2 May is later than the to-do's own start but earlier than the clock's 3 May, and the
    // current day is what counts. The refusal shows an alert and leaves start, announcements and
    // undo name alone.
    EXPECT_FALSE(m_first->updateEvent(todo, at(2006, 5, 2, 9), todo->endTime(), nullptr));
    ASSERT_EQ(openAlerts().size(), 1);
    EXPECT_EQ(openAlerts()[0]->text(), "Updating Event");
    EXPECT_EQ(todo->startTime(), at(2006, 5, 1, 9));
    EXPECT_TRUE(takePosted().isEmpty());
    EXPECT_EQ(undo().undoActionName(), before);
}

// Checks the values themselves after undo and redo, for the three ways of changing an item: one
// key, an added object, and the item as a whole.
TEST_F(CalendarDocumentEditingTest, UpdatesRestoreWhatWasThere)
{
    // A key without a value is cleared again; redo sets it.
    const auto a = item("A-1");
    m_first->willUpdateEventKey(a, QStringLiteral("location"));
    a->setLocation(QStringLiteral("Room 4"));
    m_first->updateEvent(a);
    processEventsOnce();
    takePosted();
    undo().undo();
    EXPECT_TRUE(a->location().isEmpty());
    // The edit itself posts nothing, but its undo does, naming the changed key so that views can
    // follow.
    EXPECT_EQ(takePosted(), QStringList{"EventChanged Event=A-1 Key=location Sender=window"});
    undo().redo();
    EXPECT_EQ(a->location(), "Room 4");

    // An attendee given as attachment joins the attendees.
    auto attendee = std::make_shared<Attendee>();
    takePosted();
    // The list is sorted by kind: an Attendee goes to the attendees and leaves the attachments
    // empty, yet the announced key stays "Attachment".
    m_first->addAttachments({attendee}, a, nullptr);
    EXPECT_EQ(a->attendees().size(), 1u);
    EXPECT_TRUE(a->attachments().empty());
    EXPECT_EQ(takePosted(), QStringList{"EventChanged Event=A-1 Inspector=Inspector Key=Attachment Sender=window"});
    processEventsOnce();
    undo().undo();
    EXPECT_TRUE(a->attendees().empty());
    EXPECT_EQ(takePosted(), QStringList{"EventChanged Event=A-1 Inspector=Inspector Key=Attachment Sender=window"})
        << "its undo passes no sender";

    // The whole item: a removed attachment and a changed reminder come back.
    auto attachment = std::make_shared<Attachment>();
    attachment->setHref(QStringLiteral("file:///tmp/plan.txt"));
    // Added directly and before willUpdateEvent(), so the attachment belongs to the state undo
    // returns to and is no step of its own.
    a->addToAttachments(attachment);
    m_first->willUpdateEvent(a);
    a->removeFromAttachments(attachment);
    a->reminders().front()->setValue(QStringLiteral("45"));
    m_first->updateEvent(a);
    processEventsOnce();
    undo().undo();
    ASSERT_EQ(a->attachments().size(), 1u);
    EXPECT_EQ(a->attachments().front()->href(), "file:///tmp/plan.txt");
    // The reminder was changed in place, so undo has to restore its inner value of 15, not merely
    // keep it in the list.
    EXPECT_EQ(a->reminders().front()->value(), "15");
    undo().redo();
    EXPECT_TRUE(a->attachments().empty());
    EXPECT_EQ(a->reminders().front()->value(), "45");
}

// Edits of several sorts go through a save, and the files on disk are then read as text.
// Appointments, notes and to-dos each have a file of their own in the package.
TEST_F(CalendarDocumentEditingTest, TheSavedPackageHoldsTheEdits)
{
    auto x = std::make_shared<Appointment>();
    x->setUid(QStringLiteral("X-1"));
    x->setStartTime(at(2006, 5, 5, 16));
    m_first->insertEventSender(x, m_sender);
    processEventsOnce();
    // One day on: the stored start of 2 May 10:00 has to reach the file as 2006-05-03 10:00:00.
    m_first->moveEventByInterval(item("A-1"), 86400, m_sender);
    processEventsOnce();
    m_first->deleteEvent(item("N-1"));
    processEventsOnce();
    undo().undo(); // the note comes back
    m_first->moveEventToCalendar(item("T-1"), QStringLiteral("Other"), nullptr);
    processEventsOnce();
    // Moving T-1 between calendars changes two packages, so both documents are saved, here and
    // again after the undo.
    m_first->saveDocument(nullptr);
    m_third->saveDocument(nullptr);
    EXPECT_FALSE(m_first->isDocumentEdited());

    const QString events = QString::fromUtf8(readTestFile(m_work + "/events.xml"));
    EXPECT_TRUE(events.contains("uid=\"X-1\""));
    EXPECT_TRUE(events.contains("startTime=\"2006-05-03 10:00:00\"")) << events.toStdString();
    EXPECT_TRUE(readTestFile(m_work + "/notes.xml").contains("uid=\"N-1\""));
    EXPECT_FALSE(readTestFile(m_work + "/todos.xml").contains("uid=\"T-1\""));
    EXPECT_TRUE(readTestFile(m_other + "/todos.xml").contains("uid=\"T-1\""));

    // Undo after the save: edited again, and saved back.
    undo().undo();
    EXPECT_TRUE(m_first->isDocumentEdited());
    m_first->saveDocument(nullptr);
    m_third->saveDocument(nullptr);
    EXPECT_TRUE(readTestFile(m_work + "/todos.xml").contains("uid=\"T-1\""));
}

// Follows the questions a document asks before an edit of a shared calendar. prepareUpdateEvent()
// returns the item when the change may go ahead and null when it may not; the publishing double
// logs each request and answers with the set code.
TEST_F(CalendarDocumentEditingTest, SharedCalendarsAreFetchedAndLocked)
{
    const DyCalendarRef calendar = m_first->calendar();
    calendar->setSharedEditing(true);
    const auto a = item("A-1");

    // A server that cannot be reached: a refusal, nothing changed.
    doubles.publishing->code = 7;
    EXPECT_EQ(m_first->prepareUpdateEvent(a), nullptr);
    EXPECT_FALSE(calendar->isLocked());
    EXPECT_FALSE(m_first->canDeleteEvent(a));
    EXPECT_FALSE(m_first->canInsert());

    // Insertions and deletions fetch without locking.
    doubles.publishing->code = 0;
    doubles.publishing->calls.clear();
    EXPECT_TRUE(m_first->canDeleteEvent(a));
    EXPECT_TRUE(m_first->canInsertEvent(a));
    // One fetch for each of the two questions: without a lock the answer may be out of date, so it
    // is asked for anew.
    EXPECT_EQ(doubles.publishing->calls, (QStringList{"fetch Work", "fetch Work"}));
    EXPECT_FALSE(calendar->isLocked());

    // Two changes lock once.
    doubles.publishing->calls.clear();
    EXPECT_EQ(m_first->prepareUpdateEvent(a), a);
    EXPECT_EQ(m_first->prepareUpdateEvent(a), a);
    // The second call finds the calendar locked already and sends nothing.
    EXPECT_EQ(doubles.publishing->calls, QStringList{"lock Work"});
    EXPECT_TRUE(calendar->isLocked());
    EXPECT_TRUE(m_first->canDeleteEvent(a)) << "a locked calendar answers at once";
    EXPECT_EQ(doubles.publishing->calls.size(), 1);

    // An item another user deleted is refused.
    CalendarItemEditor(*m_first->calendarModel()).deleteEvent(a);
    EXPECT_EQ(m_first->prepareUpdateEvent(a), nullptr);
    CalendarItemEditor(*m_first->calendarModel()).insertEvent(a);

    // A calendar not shared asks nobody.
    calendar->setSharedEditing(false);
    // The lock is released as well, so that the silence below comes from the calendar not being
    // shared and not from a lock still held.
    calendar->setLocked(false);
    doubles.publishing->calls.clear();
    EXPECT_EQ(m_first->prepareUpdateEvent(a), a);
    EXPECT_TRUE(doubles.publishing->calls.isEmpty());
}

// Moves a series and then converts one, checking that the replaced Wednesday goes with it both
// times and comes back with a single undo.
TEST_F(CalendarDocumentEditingTest, ASeriesTakesItsReplacementsAlong)
{
    // Builds Other's week before the move, so the arriving series has to be filed into days that
    // already exist.
    m_third->calendarModel()->dayModelsFromDate(at(2006, 5, 1), at(2006, 5, 7));
    m_first->moveEventToCalendar(item("R-1"), QStringLiteral("Other"), nullptr);
    processEventsOnce();
    EXPECT_EQ(week(*m_third), "R-1 | R-1 | R-1' | R-1 | R-1 | R-1 | R-1");
    EXPECT_EQ(bothWeeks(), "T-1 | A-1 | - | N-1 | - | - | -");
    undo().undo();
    EXPECT_EQ(week(*m_third), "- | - | - | - | - | - | -");
    EXPECT_EQ(bothWeeks(), kWeek);

    // The week text cannot show the kind, so the type is checked on the converted series and on
    // its replacement, which has to be converted as well.
    const auto converted = m_first->convertEventToNewType(item("R-1"), QStringLiteral("ToDo"), nullptr);
    ASSERT_TRUE(std::dynamic_pointer_cast<ToDo>(converted));
    const auto replacements = m_first->calendarModel()->items().replacementsForRecurrentEvent(*converted);
    ASSERT_TRUE(replacements && replacements->size() == 1);
    EXPECT_TRUE(std::dynamic_pointer_cast<ToDo>(replacements->front()));
    // Two items: the series and its one replacement.
    EXPECT_TRUE(m_first->calendarModel()->eventsForEvent(converted).size() == 2);
    // An unknown kind gives null.
    EXPECT_TRUE(m_first->convertEventToNewType(item("A-1"), QStringLiteral("Task"), nullptr) == nullptr)
        << "no such kind: nothing changes";
}

namespace {

// Team.calendar: a tentative review every Sunday at 10:00 from 29 November
// 2026; the clock on Monday 14 December, and tentative appointments follow
// the current day.
class OverdueSeriesDocumentTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        // Set before the document opens, so the model sees it when it first files the days.
        platform::UserDefaults::standard().setVolatileObject(true, QStringLiteral("MoveTentativeAppointments"));
        m_team = writeCalendar(QStringLiteral("Team"),
                               "<Appointment startTime=\"2026-11-29 10:00:00\" endTime=\"2026-11-29 11:00:00\" "
                               "uid=\"review\" status=\"tentative\"><summary>Review</summary>"
                               "<recurrence frequence=\"weekly\" interval=\"1\"/></Appointment>\n");
        writeTree(QStringLiteral("<Category uid=\"T\" name=\"Team\" display=\"true\" href=\"file://@DIR@/Team.calendar\"/>\n"));
        CalendarWindowControllerDouble::nextCategory =
            DyCalendarController::rootCategory()->childMatchingAttribute(QStringLiteral("T"), QStringLiteral("uid"), true);
        m_document = open(m_team);
        ASSERT_TRUE(m_document);
    }
    void TearDown() override
    {
        // Removed so that other tests do not have their tentative appointments moved.
        platform::UserDefaults::standard().removeVolatileObjectForKey(QStringLiteral("MoveTentativeAppointments"));
        if (m_document && m_document->calendarModel())
            m_document->calendarModel()->setChanged(false);
        DocumentFixture::TearDown();
    }

    // Sunday the 13th to Sunday the 20th as the model files the review: the
    // start time of each day's, "'" for a replacement, "-" for none.
    QString days() const
    {
        QStringList days;
        for (const auto& day : m_document->calendarModel()->dayModelsFromDate(at(2026, 12, 13), at(2026, 12, 20))) {
            QStringList items;
            for (const auto& event : day->events())
                items += event->startTime().descriptionWithCalendarFormat(QStringLiteral("%H:%M"))
                         + (event->recurid().isValid() ? QStringLiteral("'") : QString());
            days += items.isEmpty() ? QStringLiteral("-") : items.join(u' ');
        }
        return days.join(QStringLiteral(" | "));
    }
    // Searches the 14th to the 16th, which covers today and the day the test moves the item to.
    // The first item with a recurid is returned, or null if there is none.
    std::shared_ptr<Event> replacement() const
    {
        const auto today = m_document->calendarModel()->dayModelsFromDate(at(2026, 12, 14), at(2026, 12, 16));
        for (const auto& day : today)
            for (const auto& event : day->events())
                if (event->recurid().isValid())
                    return event;
        return nullptr;
    }
    // Reads the file anew on each call, so it shows the latest save.
    QString saved() const { return QString::fromUtf8(readTestFile(m_team + "/events.xml")); }

    // Monday noon, one day after the occurrence of Sunday the 13th went by.
    platform::FixedClock m_clock{QDateTime(QDate(2026, 12, 14), QTime(12, 0))};
    QString m_team;
    CalendarDocumentRef m_document;
};

} // namespace

TEST_F(OverdueSeriesDocumentTest, AMovedOccurrenceIsSavedEditedAgainAndUndoneAfterTheSave)
{
    // Sunday's occurrence stands today as a replacement, which makes the
    // document edited; the save writes it once, beside the unmoved series.
    EXPECT_EQ(days(), "- | 10:00' | - | - | - | - | - | 10:00");
    // Asked after days() has built the week. No user edit has been made; the moved occurrence
    // alone makes the document edited.
    EXPECT_TRUE(m_document->isDocumentEdited());
    m_document->saveDocument(nullptr);
    EXPECT_FALSE(m_document->isDocumentEdited());
    // The uid appears twice, once for the series and once for the replacement. Older occurrences,
    // such as 6 December, add no further items.
    EXPECT_EQ(saved().count("uid=\"review\""), 2) << saved().toStdString();
    // The recurid keeps the occurrence's original Sunday, so the moved item can still be matched
    // to its place in the series, whose own start stays at 29 November.
    EXPECT_TRUE(saved().contains("recurid=\"2026-12-13 10:00:00\""));
    EXPECT_TRUE(saved().contains("startTime=\"2026-11-29 10:00:00\""));

    // Moved on by the user, saved, and the move undone after the save.
    const auto moved = replacement();
    ASSERT_TRUE(moved);
    // Edits the replacement, not the series: it goes to Wednesday the 16th at 14:00, and the
    // occurrence of the 20th stays as it was.
    ASSERT_TRUE(m_document->updateEvent(moved, at(2026, 12, 16, 14), at(2026, 12, 16, 15), nullptr));
    EXPECT_EQ(days(), "- | - | - | 14:00' | - | - | - | 10:00");
    QCoreApplication::processEvents(); // ends the undo group
    m_document->saveDocument(nullptr);
    EXPECT_TRUE(saved().contains("startTime=\"2026-12-16 14:00:00"));
    m_document->undoManager()->undo();
    EXPECT_TRUE(m_document->isDocumentEdited());
    EXPECT_EQ(days(), "- | 10:00' | - | - | - | - | - | 10:00");
    // Undo must move the same object back. A new replacement made by filing the overdue occurrence
    // again would give the same text in days() but another pointer.
    EXPECT_EQ(replacement(), moved);
    m_document->saveDocument(nullptr);
    EXPECT_EQ(saved().count("uid=\"review\""), 2) << saved().toStdString();
    EXPECT_TRUE(saved().contains("startTime=\"2026-12-14 10:00:00"));

    // Built again from the store: still the one replacement, nothing to save.
    m_document->calendarModel()->refetchData();
    EXPECT_EQ(days(), "- | 10:00' | - | - | - | - | - | 10:00");
    EXPECT_FALSE(m_document->isDocumentEdited());
}
