/*
 * Verifies that changing a domain object announces the change through willChange, both for single
 * values set by key and for one-to-many lists. A counting subclass stands in for each class, and
 * every check compares its counter before and after one call. The first test walks each class's
 * own key table, so a key added to a listed class is covered without touching the test. The second
 * runs tables of steps against one object, where each step starts from the list the previous one
 * left.
 */
#include "LogicTestSupport.h"

#include "daybrookLogic/Appointment.h"
#include "daybrookLogic/Attachment.h"
#include "daybrookLogic/Attendee.h"
#include "daybrookLogic/Customer.h"
#include "daybrookLogic/DayRule.h"
#include "daybrookLogic/Employee.h"
#include "daybrookLogic/Enterprise.h"
#include "daybrookLogic/Expense.h"
#include "daybrookLogic/Note.h"
#include "daybrookLogic/Person.h"
#include "daybrookLogic/Project.h"
#include "daybrookLogic/Recurrence.h"
#include "daybrookLogic/Reference.h"
#include "daybrookLogic/Reminder.h"
#include "daybrookLogic/Task.h"
#include "daybrookLogic/ToDo.h"
#include "daybrookLogic/TravelTime.h"
#include "daybrookLogic/User.h"
#include "daybrookLogic/WorkTime.h"

#include <gtest/gtest.h>

namespace {

// A domain class that counts the change calls its setters make.
template <class T> class Counting : public T {
public:
    // Replaces the inherited willChange without forwarding to it, so a call leaves no trace here
    // but the count.
    void willChange() override { ++changes; }
    int changes = 0;
};

// Every key with a setter, stored through its setter (no value: the
// setter's "nothing"), makes the change call first; the keys that by design
// store nothing for the class (listed) make none.
template <class T> void expectEverySetterToCallWillChange(const char* className, const QStringList& storingNothing = {})
{
    auto object = std::make_shared<Counting<T>>();
    const platform::KeyTableBase& table = object->keyTable();
    int setters = 0;
    for (const QString& key : table.keys()) {
        // The key comes from the table itself, so the entry is used without a null check; keys
        // that can only be read have no setter and are skipped.
        const auto* accessors = table.find(key);
        if (!accessors->set)
            continue;
        ++setters;
        // The counter runs on over the whole loop, so each key is judged by its own difference.
        const int before = object->changes;
        object->takeValue(QVariant(), key);
        // Listed keys must leave the counter untouched, so an exemption that no longer holds fails
        // too. For the others one call or more will do, not exactly one.
        if (storingNothing.contains(key))
            EXPECT_EQ(object->changes, before) << className << "." << key.toStdString();
        else
            EXPECT_GT(object->changes, before) << className << "." << key.toStdString();
    }
    // Without this, a class whose table offers no setters would pass with nothing checked.
    EXPECT_GT(setters, 0) << className;
}

} // namespace

// The classes are listed by hand: a new domain class is covered only once it has a line here.
TEST(ChangeTracking, EverySetterOfEveryDomainClassCallsWillChange)
{
    // Kinds without a status have no status to set; an expense ends when it starts.
    const QStringList noStatus{QStringLiteral("statusType")};
    expectEverySetterToCallWillChange<Event>("Event", noStatus);
    expectEverySetterToCallWillChange<Appointment>("Appointment");
    expectEverySetterToCallWillChange<ToDo>("ToDo");
    expectEverySetterToCallWillChange<Note>("Note");
    expectEverySetterToCallWillChange<TravelTime>("TravelTime", noStatus);
    expectEverySetterToCallWillChange<WorkTime>("WorkTime", noStatus);
    expectEverySetterToCallWillChange<Expense>(
        "Expense", noStatus + QStringList{QStringLiteral("endTime"), QStringLiteral("duration")});
    expectEverySetterToCallWillChange<Reminder>("Reminder");
    expectEverySetterToCallWillChange<Recurrence>("Recurrence");
    expectEverySetterToCallWillChange<DayRule>("DayRule");
    expectEverySetterToCallWillChange<Attachment>("Attachment");
    expectEverySetterToCallWillChange<Attendee>("Attendee");
    expectEverySetterToCallWillChange<Reference>("Reference");
    expectEverySetterToCallWillChange<Person>("Person");
    expectEverySetterToCallWillChange<Customer>("Customer");
    expectEverySetterToCallWillChange<Enterprise>("Enterprise");
    expectEverySetterToCallWillChange<Employee>("Employee");
    expectEverySetterToCallWillChange<Project>("Project");
    expectEverySetterToCallWillChange<Task>("Task");
    expectEverySetterToCallWillChange<User>("User");
}

// The one-to-many lists change through one template: a change calls
// willChange first, a call that changes nothing does not.
TEST(ChangeTracking, ListChangesCallWillChangeOnlyWhenTheyChangeTheList)
{
    // An item's list: always there, each object once.
    auto item = std::make_shared<Counting<Appointment>>();
    // Two attendees with equal contents but separate identities: the list takes both, yet refuses
    // the same one twice.
    const auto ann = std::make_shared<Attendee>();
    const auto bob = std::make_shared<Attendee>();
    // The expected changes are those of this step alone, while the size is the list's total after
    // it.
    struct Step {
        const char* what;
        std::function<void()> change;
        int changes;
        std::size_t size;
    };
    // The order matters. A call on an array counts as one change however many entries it affects:
    // removing {ann, bob} when only ann is left gives 1 change and size 0. Null entries are
    // dropped, so setting {ann, nullptr, bob} gives size 2.
    const std::vector<Step> itemSteps = {
        {"add", [&] { item->addToAttendees(ann); }, 1, 1},
        {"add again", [&] { item->addToAttendees(ann); }, 0, 1},
        {"add nothing", [&] { item->addToAttendees(nullptr); }, 0, 1},
        {"add from an array", [&] { item->addToAttendeesFromArray({bob, nullptr}); }, 1, 2},
        {"add an empty array", [&] { item->addToAttendeesFromArray({}); }, 0, 2},
        {"remove", [&] { item->removeFromAttendees(bob); }, 1, 1},
        {"remove again", [&] { item->removeFromAttendees(bob); }, 0, 1},
        {"remove in an array of absent ones", [&] { item->removeAttendeesInArray({bob}); }, 0, 1},
        {"remove in an array", [&] { item->removeAttendeesInArray({ann, bob}); }, 1, 0},
        {"set", [&] { item->setAttendees({ann, nullptr, bob}); }, 1, 2},
    };
    for (const Step& step : itemSteps) {
        const int before = item->changes;
        step.change();
        EXPECT_EQ(item->changes - before, step.changes) << step.what;
        EXPECT_EQ(item->attendees().size(), step.size) << step.what;
    }

    // A record's list: nothing until given, then it takes any object.
    auto task = std::make_shared<Counting<Task>>();
    const auto event = std::make_shared<Event>();
    // Setting an empty vector is what creates the list: the add before it is ignored, the add
    // after it counts. The same event then goes in twice, and a single removal takes out both,
    // from size 2 to 0 in one change.
    const std::vector<Step> recordSteps = {
        {"add before the list exists", [&] { task->addToEvents(event); }, 0, 0},
        {"remove before the list exists", [&] { task->removeFromEvents(event); }, 0, 0},
        {"set", [&] { task->setEvents(std::vector<std::shared_ptr<Event>>{}); }, 1, 0},
        {"add", [&] { task->addToEvents(event); }, 1, 1},
        {"add again", [&] { task->addToEvents(event); }, 1, 2},
        {"remove every occurrence", [&] { task->removeFromEvents(event); }, 1, 0},
        {"remove again", [&] { task->removeFromEvents(event); }, 0, 0},
    };
    for (const Step& step : recordSteps) {
        const int before = task->changes;
        step.change();
        EXPECT_EQ(task->changes - before, step.changes) << step.what;
        // A list not yet given is counted as size 0, the same as an empty one; only the change
        // counts of the steps tell the two apart.
        EXPECT_EQ(task->events() ? task->events()->size() : 0u, step.size) << step.what;
    }
}
