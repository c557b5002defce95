/*
 * Exercises the shared dialog that asks how a change to one occurrence of a repeating event should
 * be applied: to this one, from here on as a new series, or to the whole series. A test builds an
 * ItemChange with change(), hands it to the dialog and clicks a button by its action name. The
 * outcome is read from three places: the events in the document, the calls noted by
 * ChangeViewDouble, and the "Event" notifications gathered in m_posted. The dialog outlives a
 * test, so TearDown closes it.
 */
#include "DocumentDoubles.h"
#include "DocumentFixture.h"

#include "DyXMLControl/DyXMLGenericRecord.h"
#include "daybrook/model/Event+RecurrenceValidation.h"
#include "daybrook/views/DyEventChangeTarget.h"
#include "daybrook/views/MoveRecurrenceWindowController.h"
#include "daybrookLogic/Event.h"
#include "daybrookLogic/Recurrence.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UndoManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Window.h"

#include <QTimeZone>

using platform::CalendarDate;

namespace {

CalendarDate at(int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return CalendarDate::dateWithYear(2006, month, day, hour, minute, second, QTimeZone::systemTimeZone());
}

// A daily series at 09:00 from Monday 1 May to the end of the month, red;
// a weekly series on Wednesdays at 10:00, ten times.
const char* const kEvents =
    "<Appointment startTime=\"2006-05-01 09:00:00\" endTime=\"2006-05-01 10:00:00\" uid=\"D-1\" color=\"#ff0000\">"
    "<summary>Daily</summary><recurrence frequence=\"daily\" interval=\"1\" until=\"2006-05-31\"/></Appointment>\n"
    "<Appointment startTime=\"2006-05-03 10:00:00\" endTime=\"2006-05-03 11:00:00\" uid=\"W-1\">"
    "<summary>Weekly</summary><recurrence frequence=\"weekly\" interval=\"1\" count=\"10\"/></Appointment>\n";

// The item view that hands a change to the dialog: it notes what the dialog
// asks of it and may refuse the change.
class ChangeViewDouble : public platform::View, public DyEventChangeTarget {
public:
    ChangeViewDouble() : View(platform::Rect(0, 0, 100, 100)) {}
    bool canUpdateEvent(const std::shared_ptr<Event>& event) override
    {
        calls << QStringLiteral("canUpdateEvent ") + event->uid();
        return allows;
    }
    void updateEventItemsFrames() override { calls << QStringLiteral("updateEventItemsFrames"); }
    void performChange(const ItemChange& change) override
    {
        // Day and time without the month, which is enough because the changes stay within May: 3
        // May 11:00 becomes "03 11:00". A whole call then reads "priority D-1 03 11:00-03 12:00
        // for 03 09:00".
        const auto hm = [](const CalendarDate& date) { return date.descriptionWithCalendarFormat(QStringLiteral("%d %H:%M")); };
        calls << QStringLiteral("%1 %2 %3-%4 for %5")
                     .arg(change.key(), change.event->uid(), hm(change.start), hm(change.end), hm(change.recurid));
    }
    bool allows = true;
    QStringList calls;
};

class MoveRecurrenceTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        writeTree(QStringLiteral("<Category uid=\"W\" name=\"Work\" display=\"true\" href=\"file://@DIR@/Work.calendar\"/>\n"));
        // The category tree has to be written before the category with uid W can be looked up, and
        // nextCategory has to be set before open() makes the window controller.
        CalendarWindowControllerDouble::nextCategory =
            DyCalendarController::rootCategory()->childMatchingAttribute(QStringLiteral("W"), QStringLiteral("uid"), true);
        m_document = open(writeCalendar(QStringLiteral("Work"), kEvents));
        ASSERT_TRUE(m_document);
        // Registered after the document is open, so that notifications of loading are not
        // gathered. The empty name lets every notification through and the prefix picks out those
        // about events.
        platform::NotificationCenter::defaultCenter().addObserver(m_observer, QString(), QVariant(),
                                                                  [this](const platform::Notification& n) {
                                                                      if (n.name.startsWith(QLatin1String("Event")))
                                                                          m_posted << n.name;
                                                                  });
    }
    void TearDown() override
    {
        platform::NotificationCenter::defaultCenter().removeObserver(m_observer.get());
        // The controller is shared between tests, so a dialog left open with its record would
        // reach the next one. Marking the model unchanged lets the base fixture take down a
        // document that has no unsaved edits.
        dialog().close();
        m_document->calendarModel()->setChanged(false);
        DocumentFixture::TearDown();
    }
    static MoveRecurrenceWindowController& dialog() { return *MoveRecurrenceWindowController::sharedController(); }

    // The series (recurid empty) or the replacement of the uid.
    std::vector<std::shared_ptr<Event>> items(const QString& uid, bool replacements = false) const
    {
        std::vector<std::shared_ptr<Event>> found;
        for (const DyXMLNodeRef& element : m_document->events().value_or(DyXMLNodeList())) {
            const auto record = std::dynamic_pointer_cast<DyXMLGenericRecord>(element);
            const auto event = record ? std::dynamic_pointer_cast<Event>(record->boundUserObject()) : nullptr;
            // A replacement has the uid of its series and differs by a valid recurid, the start of
            // the occurrence it stands for. Elements not bound to an Event are passed over.
            if (event && event->uid() == uid && event->recurid().isValid() == replacements)
                found.push_back(event);
        }
        return found;
    }
    std::shared_ptr<Event> series(const QString& uid) const
    {
        const auto found = items(uid);
        // Null for two matches as well as for none, so a duplicated series fails a test instead of
        // being read by chance.
        return found.size() == 1 ? found.front() : nullptr;
    }
    // The items whose uid is neither of the fixture's.
    std::vector<std::shared_ptr<Event>> newItems() const
    {
        // A new series gets a fresh uid that a test cannot know beforehand, so it is found by
        // exclusion. Replacements keep the uid of their series and do not turn up here.
        std::vector<std::shared_ptr<Event>> found;
        for (const DyXMLNodeRef& element : m_document->events().value_or(DyXMLNodeList())) {
            const auto record = std::dynamic_pointer_cast<DyXMLGenericRecord>(element);
            const auto event = record ? std::dynamic_pointer_cast<Event>(record->boundUserObject()) : nullptr;
            if (event && event->uid() != QLatin1String("D-1") && event->uid() != QLatin1String("W-1"))
                found.push_back(event);
        }
        return found;
    }
    // The starts of the series' occurrences through the year, as text.
    static QStringList starts(const Event& event)
    {
        QStringList result;
        // The span covers the year 2006, which leaves room for the weekly series: ten Wednesdays
        // from 3 May end on 5 July.
        for (const auto& o : RecurrenceValidation::occurrencesTouchingDays(event, at(1, 1), at(12, 31)))
            result << o.start.descriptionWithCalendarFormat(QStringLiteral("%m-%d %H:%M"));
        return result;
    }

    // The change a view makes of the occurrence of the series that started at recurid.
    ItemChange change(const QString& uid, const CalendarDate& recurid, const CalendarDate& start, const CalendarDate& end,
                      ItemChange::Field field = ItemChange::Time{})
    {
        ItemChange change{.event = series(uid), .field = std::move(field), .start = start, .end = end, .recurid = recurid};
        change.target = m_view;
        change.document = m_document;
        return change;
    }
    // Opens the dialog with the change and clicks the button of the action.
    void choose(const ItemChange& change, const QString& action)
    {
        dialog().updateEventWithChange(change);
        // An ASSERT in a helper leaves the helper alone, not the test that called it; the checks
        // after the call still run.
        ASSERT_TRUE(dialog().window()->isVisible());
        click(action);
    }
    static void click(const QString& action)
    {
        platform::Button* button = dialog().buttonForAction(action);
        ASSERT_TRUE(button) << action.toStdString();
        button->performClick();
    }

    DocumentDoubles doubles;
    CalendarDocumentRef m_document;
    std::shared_ptr<ChangeViewDouble> m_view = std::make_shared<ChangeViewDouble>();
    // The number means nothing; the pointer's identity is what the notification centre registers
    // and later removes.
    std::shared_ptr<int> m_observer = std::make_shared<int>();
    QStringList m_posted;
};

TEST_F(MoveRecurrenceTest, OnlyThisOneInsertsAReplacementWithTheChangeAndLeavesTheSeries)
{
    const auto daily = series("D-1");
    ASSERT_TRUE(daily);
    const int seriesPriority = daily->priorityType();
    const int seriesStatus = daily->statusType();
    // The priority and status cases below set 2 and 1. Had the series those values already, the
    // replacement could not show whether the change was applied.
    ASSERT_NE(seriesPriority, 2);
    ASSERT_NE(seriesStatus, 1);
    struct Case {
        const char* name;
        ItemChange::Field field;
        CalendarDate start;
        QString summary;    // the replacement shows; without its own, the series' one
        QString color;
        std::optional<int> priority, status; // none: the series' own
    };
    // White and no colour both end as an empty colour string, whereas green is stored as
    // "#00ff00"; a case that leaves the colour alone expects the red of the series. Just the first
    // case moves the start, from 09:00 to 11:00.
    const Case cases[] = {
        {"moved by two hours", ItemChange::Time{}, at(5, 3, 11), QStringLiteral("Daily"), QStringLiteral("#ff0000"), {}, {}},
        {"summary", ItemChange::Summary{platform::AttributedString(QStringLiteral("Dentist"))}, at(5, 3, 9),
         QStringLiteral("Dentist"), QStringLiteral("#ff0000"), {}, {}},
        {"white", ItemChange::Color{platform::RGBColor{255, 255, 255, 255}}, at(5, 3, 9), QStringLiteral("Daily"), QString(),
         {}, {}},
        {"no colour", ItemChange::Color{}, at(5, 3, 9), QStringLiteral("Daily"), QString(), {}, {}},
        {"green", ItemChange::Color{platform::RGBColor{0, 255, 0, 255}}, at(5, 3, 9), QStringLiteral("Daily"),
         QStringLiteral("#00ff00"), {}, {}},
        {"priority", ItemChange::Priority{2}, at(5, 3, 9), QStringLiteral("Daily"), QStringLiteral("#ff0000"), 2, {}},
        {"status", ItemChange::Status{1}, at(5, 3, 9), QStringLiteral("Daily"), QStringLiteral("#ff0000"), {}, 1},
    };
    // Taken before any change: a replacement must not remove 3 May from the series' own
    // occurrences, as the link between the two is the recurid.
    const QStringList seriesStarts = starts(*daily);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_posted.clear();
        choose(change("D-1", at(5, 3, 9), c.start, c.start.dateByAddingTimeInterval(3600), c.field),
               QStringLiteral("changeThisEvent:"));

        EXPECT_FALSE(dialog().window()->isVisible());
        EXPECT_FALSE(dialog().hasRecord());
        const auto replacements = items("D-1", true);
        ASSERT_EQ(replacements.size(), 1u);
        const Event& replacement = *replacements.front();
        // The original start stays the key to the occurrence, even in the case where the
        // replacement itself begins at 11:00.
        EXPECT_EQ(replacement.recurid(), at(5, 3, 9));
        EXPECT_EQ(replacement.startTime(), c.start);
        EXPECT_EQ(replacement.endTime(), c.start.dateByAddingTimeInterval(3600));
        EXPECT_FALSE(replacement.recurrence());
        EXPECT_EQ(replacement.summary() ? replacement.summary()->string() : QString(), c.summary);
        EXPECT_EQ(replacement.color(), c.color);
        EXPECT_EQ(replacement.priorityType(), c.priority.value_or(seriesPriority));
        EXPECT_EQ(replacement.statusType(), c.status.value_or(seriesStatus));
        EXPECT_EQ(m_posted, (QStringList{"EventInserted", "EventChanged"}));
        // The series itself is as it was.
        ASSERT_EQ(series("D-1"), daily);
        EXPECT_EQ(starts(*daily), seriesStarts);
        EXPECT_EQ(daily->summary()->string(), QStringLiteral("Daily"));
        EXPECT_EQ(daily->color(), QStringLiteral("#ff0000"));
        EXPECT_EQ(daily->priorityType(), seriesPriority);
        EXPECT_EQ(daily->statusType(), seriesStatus);

        // One undo takes the replacement out again, which also gives the next case a series
        // without replacements; the size check of 1 relies on it.
        m_document->undoManager()->undo();
        EXPECT_TRUE(items("D-1", true).empty());
    }
}

TEST_F(MoveRecurrenceTest, ANewSeriesFromTheFourthOfTenKeepsEveryDateAndOneUndoRevertsBoth)
{
    const QStringList before = starts(*series("W-1"));
    ASSERT_EQ(before.size(), 10);
    choose(change("W-1", at(5, 24, 10), at(5, 24, 10), at(5, 24, 11)), QStringLiteral("insertNewSerie:"));

    const auto old = series("W-1");
    ASSERT_TRUE(old);
    EXPECT_FALSE(old->recurrence()->count().has_value());
    // The count gives way to an end date one second before the new series starts: 10:00:00 less
    // one second is 09:59:59. The three dates before it stay here, and the new series counts the
    // other 10 - 3 = 7.
    EXPECT_EQ(old->recurrence()->until(), at(5, 24, 9, 59, 59));
    const auto created = newItems();
    ASSERT_EQ(created.size(), 1u);
    const Event& fresh = *created.front();
    EXPECT_EQ(fresh.startTime(), at(5, 24, 10));
    EXPECT_EQ(fresh.recurrence()->count(), 7);
    EXPECT_FALSE(fresh.recurid().isValid());
    EXPECT_EQ(fresh.summary()->string(), QStringLiteral("Weekly"));
    EXPECT_EQ(starts(*old), before.mid(0, 3));
    EXPECT_EQ(starts(fresh), before.mid(3));

    m_document->undoManager()->undo();
    EXPECT_EQ(series("W-1")->recurrence()->count(), 10);
    EXPECT_FALSE(series("W-1")->recurrence()->until().isValid());
    EXPECT_TRUE(newItems().empty());
    EXPECT_EQ(starts(*series("W-1")), before);
    // Nothing left to undo shows that shortening the old series and inserting the new one were one
    // undo group.
    EXPECT_FALSE(m_document->undoManager()->canUndo());
}

TEST_F(MoveRecurrenceTest, ANewSeriesFromADraggedWednesdayKeepsMondayAndTuesday)
{
    // Wednesday's occurrence dragged to the afternoon and turned white.
    choose(change("D-1", at(5, 3, 9), at(5, 3, 14), at(5, 3, 15), ItemChange::Color{platform::RGBColor{255, 255, 255, 255}}),
           QStringLiteral("insertNewSerie:"));

    EXPECT_EQ(starts(*series("D-1")), (QStringList{"05-01 09:00", "05-02 09:00"}));
    const auto created = newItems();
    ASSERT_EQ(created.size(), 1u);
    const QStringList rest = starts(*created.front());
    // 3 to 31 May is 31 - 3 + 1 = 29 days. The new series takes the dragged time, and the last day
    // still counts although its item starts at 14:00 and not at 09:00.
    ASSERT_EQ(rest.size(), 29);
    EXPECT_EQ(rest.front(), QStringLiteral("05-03 14:00"));
    EXPECT_EQ(rest.back(), QStringLiteral("05-31 14:00"));
    EXPECT_TRUE(created.front()->color().isEmpty());
    EXPECT_NE(created.front()->uid(), QStringLiteral("D-1"));
}

TEST_F(MoveRecurrenceTest, CancelPutsTheItemBackAndARefusalKeepsTheDialogOpen)
{
    m_view->allows = false;
    dialog().updateEventWithChange(change("D-1", at(5, 3, 9), at(5, 3, 11), at(5, 3, 12)));
    for (const QString action : {QStringLiteral("changeAllEvents:"), QStringLiteral("changeThisEvent:"),
                                 QStringLiteral("insertNewSerie:")}) {
        // The record has to survive each refusal, or the next button would have nothing to act on.
        // One question to the view per button makes the three counted below.
        click(action);
        EXPECT_TRUE(dialog().window()->isVisible()) << action.toStdString();
        EXPECT_TRUE(dialog().hasRecord());
    }
    EXPECT_EQ(m_view->calls.count(QStringLiteral("canUpdateEvent D-1")), 3);
    EXPECT_TRUE(m_posted.isEmpty());
    EXPECT_FALSE(m_document->undoManager()->canUndo());

    m_view->calls.clear();
    click(QStringLiteral("cancel:"));
    EXPECT_EQ(m_view->calls, QStringList{"updateEventItemsFrames"});
    EXPECT_FALSE(dialog().window()->isVisible());
    EXPECT_FALSE(dialog().hasRecord());
    EXPECT_TRUE(items("D-1", true).empty());
    EXPECT_TRUE(m_posted.isEmpty());

    // Allowed this time, the same change goes through.
    m_view->allows = true;
    choose(change("D-1", at(5, 3, 9), at(5, 3, 11), at(5, 3, 12)), QStringLiteral("changeThisEvent:"));
    EXPECT_EQ(items("D-1", true).size(), 1u);
}

TEST_F(MoveRecurrenceTest, ChangeAllHandsTheWholeChangeToTheView)
{
    choose(change("D-1", at(5, 3, 9), at(5, 3, 11), at(5, 3, 12), ItemChange::Priority{3}), QStringLiteral("changeAllEvents:"));
    // The dialog asks first and then passes on the new time together with the field: 11:00 to
    // 12:00 for the occurrence of 09:00. As the double merely notes the call, no event
    // notification follows.
    EXPECT_EQ(m_view->calls, (QStringList{"canUpdateEvent D-1", "priority D-1 03 11:00-03 12:00 for 03 09:00"}));
    EXPECT_FALSE(dialog().window()->isVisible());
    EXPECT_FALSE(dialog().hasRecord());
    EXPECT_TRUE(m_posted.isEmpty()) << "the view applies it";
}

TEST_F(MoveRecurrenceTest, ARecordWhoseViewHasGoneChangesNothingAndANewRecordPutsTheOldViewBack)
{
    auto other = std::make_shared<ChangeViewDouble>();
    ItemChange first = change("D-1", at(5, 3, 9), at(5, 3, 11), at(5, 3, 12));
    first.target = other;
    dialog().updateEventWithChange(first);
    // A second change before the first was answered: the first view shows its event again.
    dialog().updateEventWithChange(change("W-1", at(5, 10, 10), at(5, 10, 12), at(5, 10, 13)));
    // The first view is told to restore its items because its change is dropped unanswered.
    // Nothing is asked of it about the event, so the list holds this one call.
    EXPECT_EQ(other->calls, QStringList{"updateEventItemsFrames"});

    // This works because a change does not keep its view alive: with the fixture's pointer gone
    // the dialog finds no target, and closes without inserting anything.
    m_view.reset(); // its window closed
    click(QStringLiteral("changeThisEvent:"));
    EXPECT_FALSE(dialog().window()->isVisible());
    EXPECT_FALSE(dialog().hasRecord());
    EXPECT_TRUE(items("W-1", true).empty());
    EXPECT_TRUE(m_posted.isEmpty());
}

} // namespace
