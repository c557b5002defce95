/*
 * Checks the person classes through their setters and through access by key name, which have to
 * agree on the same stored values. The tests cover derived values such as the name, lists that may
 * be absent as opposed to empty, copies, and the plain map form. Several subclasses are used
 * because they override or add to what Person answers: an attendee has its own url(), an employee
 * has events, a user has a password that is kept away from the keys.
 */
#include "LogicTestSupport.h"

#include "daybrookLogic/Attendee.h"
#include "daybrookLogic/Customer.h"
#include "daybrookLogic/Employee.h"
#include "daybrookLogic/Enterprise.h"
#include "daybrookLogic/Event.h"
#include "daybrookLogic/Project.h"
#include "daybrookLogic/Task.h"
#include "daybrookLogic/User.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

// A null or empty stored name makes name() join first and last name with one blank. The blank
// stays when a part is missing, so "Ann" alone gives "Ann " and no names at all give " ".
TEST(Person, NameFallsBackToTheFullName)
{
    struct Case {
        QString first;
        QString last;
        QString stored;
        QString name;
    };
    const std::vector<Case> cases = {
        {"Ann", QString(), QString(), "Ann "},
        {QString(), "Lee", QString(), " Lee"},
        {"Ann", "Lee", QString(), "Ann Lee"},
        {"Ann", "Lee", "", "Ann Lee"},
        {"Ann", "Lee", "Dr. A. Lee", "Dr. A. Lee"},
        {QString(), QString(), QString(), " "},
    };
    for (const Case& c : cases) {
        Person person;
        person.setFirstName(c.first);
        person.setLastName(c.last);
        person.setName(c.stored);
        EXPECT_EQ(person.name(), c.name);
        EXPECT_EQ(person.valueForKey(QStringLiteral("name")), QVariant(c.name));
    }
}

// href and eMail are two names for one value: setting either one, directly or by key, changes what
// the other answers. The text is kept as given, with or without "mailto:".
TEST(Person, HrefIsTheEmailText)
{
    Person person;
    person.setHref(QStringLiteral("mailto:ann@example.com"));
    EXPECT_EQ(person.eMail(), QStringLiteral("mailto:ann@example.com"));
    person.setEMail(QStringLiteral("ann@example.org"));
    EXPECT_EQ(person.href(), QStringLiteral("ann@example.org"));
    person.takeValue(QStringLiteral("mailto:bob@example.com"), QStringLiteral("href"));
    EXPECT_EQ(person.valueForKey(QStringLiteral("eMail")), QVariant(QStringLiteral("mailto:bob@example.com")));

    // An attendee's URL is its source's, not the person's web address.
    Attendee attendee;
    attendee.setUrl(QStringLiteral("http://example.com/ann"));
    EXPECT_FALSE(attendee.url().isValid());
    attendee.setSrc(QStringLiteral("addressbook://ABCD-1234"));
    // The URL type puts the host part in lower case, so ABCD-1234 comes back as abcd-1234.
    EXPECT_EQ(attendee.url().toString(), QStringLiteral("addressbook://abcd-1234"));
    // The qualified call reaches the web address that Attendee's own url() hides.
    EXPECT_EQ(attendee.Person::url(), QStringLiteral("http://example.com/ann"));
}

TEST(Person, ProjectsAndTasksChangeOnlyOnceTheyExist)
{
    Person person;
    const auto project = std::make_shared<Project>();
    project->setName(QStringLiteral("Garden"));
    person.addToProjects(project);
    EXPECT_FALSE(person.projects());
    // Setting an empty project list leaves the list absent, so a later add would still do nothing;
    // it takes a list with an entry to make it exist.
    person.setProjects(Person::ProjectList{});
    EXPECT_FALSE(person.projects());

    person.setProjects(Person::ProjectList{project});
    const auto other = std::make_shared<Project>();
    person.addToProjects(other);
    EXPECT_EQ(person.projects()->size(), 2u);
    person.removeFromProjects(other);
    EXPECT_EQ(person.projects()->size(), 1u);

    // The project is found, but it has no task list yet, so there is no result rather than an
    // empty one.
    EXPECT_FALSE(person.tasksForProject(QStringLiteral("Garden")));
    const auto weeding = std::make_shared<Task>();
    weeding->setName(QStringLiteral("Weeding"));
    project->addToTasks(weeding);
    EXPECT_FALSE(project->tasks());
    // Unlike the person's projects, an empty task list does exist once set, and the next add takes
    // effect.
    project->setTasks(std::vector<std::shared_ptr<Task>>());
    project->addToTasks(weeding);
    EXPECT_EQ(person.tasksForProject(QStringLiteral("Garden"))->size(), 1u);
    EXPECT_EQ(person.taskMatching(QStringLiteral("Weeding"), QStringLiteral("Garden")), weeding);
    EXPECT_EQ(person.taskMatching(QStringLiteral("Mowing"), QStringLiteral("Garden")), nullptr);
    EXPECT_EQ(person.taskMatching(QStringLiteral("Weeding"), QStringLiteral("House")), nullptr);

    Employee employee;
    const auto event = std::make_shared<Event>();
    employee.addToEvents(event);
    EXPECT_FALSE(employee.events());
    // An empty list given by key makes the events exist, and removing the last event later leaves
    // an empty list, not an absent one.
    employee.takeValue(QVariantList{}, QStringLiteral("events"));
    employee.addToEvents(event);
    EXPECT_EQ(employee.events()->size(), 1u);
    employee.removeFromEvents(event);
    EXPECT_TRUE(employee.events()->empty());
}

TEST(Person, CopiesAndPlainRepresentation)
{
    Attendee attendee;
    attendee.setFirstName(QStringLiteral("Ann"));
    attendee.setLastName(QStringLiteral("Lee"));
    attendee.setSrc(QStringLiteral("addressbook://1234"));
    attendee.setEnterprise(std::make_shared<Enterprise>());
    const QVariantMap plain = attendee.propertyListRepresentation();
    // Source and enterprise are set above but do not appear in the map; names that are not set are
    // left out too, as the bare customer shows.
    EXPECT_EQ(plain, (QVariantMap{{"Class", "Attendee"}, {"FirstName", "Ann"}, {"LastName", "Lee"}}));
    EXPECT_EQ(Customer().propertyListRepresentation(), (QVariantMap{{"Class", "Customer"}}));

    // copy() is declared on a more general type, so the cast proves that the copy is an Attendee
    // again.
    const auto copy = std::dynamic_pointer_cast<Attendee>(attendee.copy());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->src(), attendee.src());
    EXPECT_EQ(copy->enterprise(), attendee.enterprise());
    // The copy stores the name as name() answers it.
    attendee.setFirstName(QStringLiteral("Anna"));
    EXPECT_EQ(copy->name(), QStringLiteral("Ann Lee"));
    EXPECT_EQ(Employee().copy()->className(), QStringLiteral("Employee"));
}

TEST(Person, AUsersPasswordIsNoKey)
{
    platform::LogCapture log;
    User user;
    user.setPassword(QStringLiteral("s3cret"));
    // By key the password can be neither written nor read, and its text must not reach the log.
    // The access level below shows that other keys of a user do work.
    user.takeValue(QStringLiteral("changed"), QStringLiteral("password"));
    EXPECT_EQ(user.password(), QStringLiteral("s3cret"));
    EXPECT_FALSE(user.valueForKey(QStringLiteral("password")).isValid());
    EXPECT_FALSE(log.contains(QStringLiteral("s3cret")));
    user.takeValue(3, QStringLiteral("accessLevel"));
    EXPECT_EQ(user.accessLevel(), 3);
}
