#include "LogicTestSupport.h"

#include "daybrookLogic/Appointment.h"
#include "daybrookLogic/Employee.h"
#include "daybrookLogic/Project.h"
#include "daybrookLogic/Task.h"

#include <gtest/gtest.h>

// Records linked both ways (a project and its task, a task and its item, an
// employee and the item booked for them) go once nothing outside holds them:
// the back references are weak, so the links never keep each other alive.
TEST(BackReference, LinkedRecordsAreFreedWithTheLastOutsideReference)
{
    std::weak_ptr<Project> project;
    std::weak_ptr<Task> task;
    std::weak_ptr<Employee> employee;
    std::weak_ptr<Event> event;
    {
        auto garden = std::make_shared<Project>();
        auto weeding = std::make_shared<Task>();
        auto ann = std::make_shared<Employee>();
        auto morning = std::make_shared<Appointment>();

        garden->setTasks(std::vector<std::shared_ptr<Task>>{weeding});
        weeding->setProject(garden);
        weeding->setEvents(std::vector<std::shared_ptr<Event>>{morning});
        morning->setTask(weeding);
        ann->setEvents(std::vector<std::shared_ptr<Event>>{morning});
        morning->setEmployee(ann);

        // While held, each side answers the other, also by key.
        EXPECT_EQ(weeding->project(), garden);
        EXPECT_EQ(morning->task(), weeding);
        EXPECT_EQ(morning->employee(), ann);
        EXPECT_EQ(morning->project(), garden);
        EXPECT_EQ(platform::objectFromVariant(morning->valueForKey(QStringLiteral("task"))), weeding);
        EXPECT_EQ(platform::objectFromVariant(weeding->valueForKey(QStringLiteral("project"))), garden);

        project = garden;
        task = weeding;
        employee = ann;
        event = morning;
    }
    EXPECT_TRUE(project.expired());
    EXPECT_TRUE(task.expired());
    EXPECT_TRUE(employee.expired());
    EXPECT_TRUE(event.expired());
}

// A back reference answers nothing once its target is gone, while the
// record itself lives on.
TEST(BackReference, AnswersNothingOnceTheTargetIsGone)
{
    const auto weeding = std::make_shared<Task>();
    const auto morning = std::make_shared<Appointment>();
    {
        const auto garden = std::make_shared<Project>();
        weeding->setProject(garden);
        morning->setTask(weeding);
        morning->setEmployee(std::make_shared<Employee>());
        EXPECT_EQ(morning->project(), garden);
    }
    EXPECT_EQ(weeding->project(), nullptr);
    EXPECT_EQ(morning->project(), nullptr);
    EXPECT_EQ(morning->employee(), nullptr);
    EXPECT_FALSE(morning->valueForKey(QStringLiteral("employee")).isValid());
    EXPECT_EQ(morning->task(), weeding);
}
