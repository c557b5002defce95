#include "InspectorPanesFixture.h"

#include "Datefold/DyDateField.h"
#include "DyFoundation/UserDefaultTimeUtilities.h"
#include "daybrook/inspector/InspectorCreatedController.h"
#include "daybrook/inspector/InspectorToDoController.h"
#include "daybrookLogic/ToDo.h"
#include "platform/core/LocaleInfo.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"

#include <QTimeZone>

using platform::CalendarDate;

namespace {

class InspectorCreatedAndDueDateTest : public InspectorPanesFixture {
public:
    // The current locale and the time caches are static state that outlives a test, so both are
    // put back before the window is taken down.
    void TearDown() override
    {
        platform::LocaleInfo::resetCurrent();
        UserDefaultTimeUtilities::resetCaches();
        InspectorPanesFixture::TearDown();
    }
    // details() is null unless the detail page is showing, so call this after inspect() with its
    // default page.
    InspectorCreatedController* created() const
    {
        return dynamic_cast<InspectorCreatedController*>(details()->createdController());
    }
    InspectorToDoController* toDo() const { return dynamic_cast<InspectorToDoController*>(details()->todoController()); }
    // The hour is read in the given zone: day(10, 23, Asia/Tokyo) is 23:00 there, nine hours ahead
    // of UTC, so 14:00 UTC on the same day.
    static CalendarDate day(int d, int hour = 0, const QTimeZone& zone = QTimeZone::systemTimeZone())
    {
        return CalendarDate::dateWithYear(2027, 3, d, hour, 0, 0, zone);
    }
    void setNow(int d, int hour) { m_clock.set(QDateTime(QDate(2027, 3, d), QTime(hour, 0), QTimeZone::systemTimeZone())); }
    // Label and date are joined by a bar so that one comparison covers both; with both empty the
    // result is just "|".
    QString line() const
    {
        return created()->createdLabelField()->stringValue() + u'|' + created()->createdDateField()->stringValue();
    }
};

TEST_F(InspectorCreatedAndDueDateTest, TheCreatedLineShowsTheLocalTimeInTheUsersFormat)
{
    inspect("A-1");
    const auto event = m_inspector->event();
    struct Case {
        const char* name;
        const char* timeFormat;
        CalendarDate created;
        const char* line;
    };
    // The third case stores 23:00 in Tokyo and expects 14:00, which holds when the system zone
    // stands at UTC on that day. "Today" needs the clock to stand on 10 March.
    const Case cases[] = {
        {"24 hours", "%H:%M:%S", day(10, 14), "created on|Today, 14:00"},
        {"12 hours with the day half", "%I:%M:%S %p", day(10, 14), "created on|Today, 02:00 PM"},
        {"stored in another zone", "%H:%M:%S", day(10, 23, QTimeZone("Asia/Tokyo")), "created on|Today, 14:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::LocaleInfo locale = platform::LocaleInfo::english();
        locale.timeFormat = QString::fromLatin1(c.timeFormat);
        platform::LocaleInfo::setCurrent(locale);
        // Has to follow the change of locale in each round, or a format kept from the round before
        // could still be used.
        UserDefaultTimeUtilities::resetCaches();
        event->setCreated(c.created);
        created()->updateEvent(event);
        EXPECT_EQ(line(), QString::fromUtf8(c.line));
    }
    // Without a date the label goes as well, not just the time; a null event gives the same empty
    // line.
    event->setCreated(CalendarDate());
    created()->updateEvent(event);
    EXPECT_EQ(line(), "|") << "no date";
    created()->updateEvent(nullptr);
    EXPECT_EQ(line(), "|") << "no item";
}

// The time left shown for a to-do due at the start of a day, seen at a
// fixed moment; on the start's own day it counts to the start.
TEST_F(InspectorCreatedAndDueDateTest, TheTimeLeftIsDescribedDownToItsScale)
{
    struct Case {
        const char* name;
        const char* uid;
        int dueDay;
        int nowDay;
        int nowHour;
        const char* shown;
    };
    // From 10 March 12:00 to 12 March 00:00 is 36 hours, shown as 1 day 12 hours. A due date in
    // the past changes the wording and counts the days since. The expected texts end in a space,
    // which is part of the comparison.
    const Case cases[] = {
        {"due today, starting at 15:00, seen at 09:00", "T-1", 10, 10, 9, "up to the due date: 6 hours "},
        {"36 hours to go: down to hours", "T-3", 12, 10, 12, "up to the due date: 1 day 12 hours "},
        {"10 days to go: down to days", "T-3", 20, 10, 0, "up to the due date: 10 days "},
        {"3 days overdue", "T-3", 7, 10, 0, "after the due date: 3 days "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The clock is moved before the item is shown, so the first display and the later update
        // count from the same moment.
        setNow(c.nowDay, c.nowHour);
        inspect(c.uid);
        auto* item = dynamic_cast<ToDo*>(m_inspector->event().get());
        ASSERT_TRUE(item);
        // Set on the item directly, bypassing check box and field; updateEvent() then brings the
        // controls in line.
        item->setExpirationTime(day(c.dueDay));
        toDo()->updateEvent(m_inspector->event());
        EXPECT_EQ(toDo()->expirationDurationField()->stringValue(), QString::fromUtf8(c.shown));
        EXPECT_EQ(toDo()->expirationButton()->state(), 1);
        EXPECT_TRUE(toDo()->expirationField()->isEnabled());
    }
}

TEST_F(InspectorCreatedAndDueDateTest, TheCheckBoxSetsTheDefaultDueDate)
{
    struct Case {
        const char* uid;
        const char* due;
    };
    // Without times the start of today; else the start of the start's day.
    const Case cases[] = {{"T-3", "2027-03-10 00:00"}, {"T-1", "2027-03-10 00:00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uid);
        inspect(c.uid);
        const auto toDoItem = [this] { return dynamic_cast<ToDo*>(m_inspector->event().get()); };
        EXPECT_EQ(toDo()->expirationButton()->state(), 0);
        EXPECT_FALSE(toDo()->expirationField()->isEnabled());
        toDo()->expirationButton()->performClick();
        EXPECT_EQ(text(toDoItem()->expirationTime()), c.due);
        // inspect() emptied the list, so this one entry comes from the click.
        EXPECT_EQ(m_changes, QStringList{"expirationTime"});
        // Another day in the field, then off and on again: the default, not that day.
        toDo()->expirationField()->setObjectValue(QVariant::fromValue(day(20, 13)));
        // The action is called by hand once the field holds the value. The hour is dropped: 20
        // March 13:00 is stored as 20 March 00:00.
        toDo()->expirationAction(toDo()->expirationField());
        EXPECT_EQ(text(toDoItem()->expirationTime()), "2027-03-20 00:00");
        // Switching off leaves an invalid date in the item, which is how "no due date" is told.
        toDo()->expirationButton()->performClick();
        EXPECT_FALSE(toDoItem()->expirationTime().isValid());
        toDo()->expirationButton()->performClick();
        EXPECT_EQ(text(toDoItem()->expirationTime()), c.due);
    }
}

TEST_F(InspectorCreatedAndDueDateTest, AppointmentsAndNotesHaveNoDueDate)
{
    for (const char* uid : {"A-1", "N-1"}) {
        SCOPED_TRACE(uid);
        inspect(uid);
        EXPECT_FALSE(toDo()->shouldDisplay());
        // A null superview means the controls are taken out of the page, not merely disabled.
        EXPECT_FALSE(toDo()->expirationButton()->superview());
        EXPECT_FALSE(toDo()->expirationField()->superview());
        EXPECT_FALSE(toDo()->expirationHelpButton()->superview());
    }
    // The same inspector goes on to a to-do, which shows that controls taken out for the other
    // kinds are put back.
    inspect("T-1");
    EXPECT_TRUE(toDo()->shouldDisplay());
    EXPECT_TRUE(toDo()->expirationButton()->superview());
}

} // namespace
