/*
 * Checks which item class, images and link text belong to an event's class, status and times.
 * Three tests walk local tables of cases, where a null string means that nothing is expected. Bare
 * events made on the spot serve where the class alone matters, while eventNamed and itemNamed
 * supply events of the loaded calendar where status, times or links count. The last test replaces
 * a static format lookup for one call and puts it back before its final checks.
 */
#include "ItemFixture.h"

#include "daybrook/views/AppointmentItem.h"
#include "daybrook/views/EventImageExtensions.h"
#include "daybrook/views/NoteItem.h"
#include "daybrook/views/ToDoItem.h"
#include "daybrookLogic/Appointment.h"
#include "daybrookLogic/Attachment.h"
#include "daybrookLogic/Attendee.h"
#include "daybrookLogic/Note.h"
#include "daybrookLogic/ToDo.h"
#include "daybrookLogic/TravelTime.h"
#include "platform/ui/Image.h"

using platform::Size;

namespace {

using ItemKindsTest = ItemFixture;

TEST_F(ItemKindsTest, EachEventClassHasItsItemClassByName)
{
    struct Case {
        std::shared_ptr<Event> event;
        const char* itemClass;  // nullptr: none
        const char* eventType;
    };
    const Case cases[] = {
        {std::make_shared<Event>(), "EventItem", "Event"},
        {std::make_shared<Appointment>(), "AppointmentItem", "Appointment"},
        {std::make_shared<ToDo>(), "ToDoItem", "ToDo"},
        {std::make_shared<Note>(), "NoteItem", "Note"},
        {std::make_shared<TravelTime>(), nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // The table holds its events by base pointer, so the name has to come from the object's
        // actual class.
        const QString name = EventItem::itemClassNameForEvent(*c.event);
        const auto item = EventItem::newItemOfClass(name);
        // For a class without an item class the name itself is not pinned, only that
        // newItemOfClass gives null for it. The continue keeps the null item and the null event
        // type from being used below.
        if (!c.itemClass) {
            EXPECT_FALSE(item) << name.toStdString();
            continue;
        }
        ASSERT_TRUE(item) << name.toStdString();
        EXPECT_EQ(item->className(), QString::fromLatin1(c.itemClass));
        EXPECT_EQ(item->eventType(), QString::fromLatin1(c.eventType));
        // A new item of the class makes a new event of its kind.
        item->initWithStartDate(day(2005, 3, 10, 9), day(2005, 3, 10, 10));
        ASSERT_TRUE(item->event());
        EXPECT_EQ(item->event()->className(), QString::fromLatin1(c.eventType));
        EXPECT_EQ(item->event()->startTime(), day(2005, 3, 10, 9));
        EXPECT_EQ(item->event()->endTime(), day(2005, 3, 10, 10));
        EXPECT_TRUE(item->hasEndTime());
    }
    EXPECT_EQ(EventItem::eventClass(), "Event");
    EXPECT_EQ(AppointmentItem::eventClass(), "Appointment");
    EXPECT_EQ(ToDoItem::eventClass(), "ToDo");
    EXPECT_EQ(NoteItem::eventClass(), "Note");
    // None of the classes in the table maps to "TimebarItem", so it is made by its name. Both
    // answers come from a new item that has been given no event.
    EXPECT_FALSE(EventItem::newItemOfClass(QStringLiteral("TimebarItem"))->isFollowUp());
    EXPECT_TRUE(EventItem::newItemOfClass(QStringLiteral("TimebarItem"))->isResizeable());
}

TEST_F(ItemKindsTest, ClassImages)
{
    struct Case {
        const char* className;
        const char* imageName;
        // A name is answered even where no image can be had: TravelTime gives "TravelTime" as its
        // name but a null image.
        bool exists;
    };
    const Case cases[] = {
        {"Appointment", "AppointmentP", true},
        {"ToDo", "ToDoP", true},
        {"Note", "NoteP", true},
        {"Event", "Event", true},
        {"TravelTime", "TravelTime", false},
    };
    for (const Case& c : cases) {
        const QString className = QString::fromLatin1(c.className);
        EXPECT_EQ(EventImageExtensions::imageNameForClass(className), QString::fromLatin1(c.imageName));
        const auto image = EventImageExtensions::imageForClass(className);
        EXPECT_EQ(bool(image), c.exists) << c.className;
        if (image) {
            EXPECT_EQ(image->size(), Size(16, 16)) << c.className;
            // This compares pointers, so a second load of an equal picture would fail.
            EXPECT_EQ(image, EventImageExtensions::imageForClass(className)) << "loaded once and kept";
        }
    }
    // An item shows its event's class image.
    EXPECT_EQ(itemNamed(QStringLiteral("Ideas"))->image(), EventImageExtensions::imageForClass(QStringLiteral("Note")));
    EXPECT_FALSE(EventItem().image());
}

TEST_F(ItemKindsTest, StatusImagesByKindAndNumber)
{
    struct Case {
        std::shared_ptr<Event> event;
        // The number means something only together with the event's class: 3 is cancelled for an
        // appointment or a note but in process for a to-do, whose cancelled is 4.
        int type;
        const char* plain;  // nullptr: no image
    };
    const auto appointment = std::make_shared<Appointment>();
    const auto toDo = std::make_shared<ToDo>();
    const auto note = std::make_shared<Note>();
    const auto plain = std::make_shared<Event>();
    // Appointments and to-dos are tried from 0 to one past their last status, 4 and 5, and must
    // give nothing at both ends. A plain event has no image even for 1 and 2, which the other
    // kinds know.
    const Case cases[] = {
        {appointment, 0, nullptr},
        {appointment, 1, "event_tentativeP"},
        {appointment, 2, "event_doneP"},
        {appointment, 3, "event_canceledP"},
        {appointment, 4, nullptr},
        {toDo, 0, nullptr},
        {toDo, 1, "event_tentativeP"},
        {toDo, 2, "event_doneP"},
        {toDo, 3, "event_in_processP"},
        {toDo, 4, "event_canceledP"},
        {toDo, 5, nullptr},
        {note, 1, "event_tentativeP"},
        {note, 2, "event_doneP"},
        {note, 3, "event_canceledP"},
        {note, 4, nullptr},
        {plain, 1, nullptr},
        {plain, 2, nullptr},
    };
    for (const Case& c : cases) {
        const std::string name = c.event->className().toStdString() + " " + std::to_string(c.type);
        // A null QString equals an empty one, so either passes where no image is expected.
        const QString expected = c.plain ? QString::fromLatin1(c.plain) : QString();
        EXPECT_EQ(EventImageExtensions::imageNameForType(*c.event, c.type), expected) << name;
        const auto image = EventImageExtensions::statusImageForType(*c.event, c.type);
        // The third argument asks for the cell variant, a 16 by 16 image instead of the 12 by 12
        // one.
        const auto cell = EventImageExtensions::statusImageForType(*c.event, c.type, true);
        // The images are dereferenced below, so a mismatch here has to end the test.
        ASSERT_EQ(bool(image), bool(c.plain)) << name;
        ASSERT_EQ(bool(cell), bool(c.plain)) << name;
        if (c.plain) {
            // The two variants differ in the last letter of their names: "event_doneP" becomes
            // "event_doneC".
            QString cellName = expected;
            cellName.back() = QLatin1Char('C');
            EXPECT_EQ(image, platform::Image::imageNamed(expected)) << name;
            EXPECT_EQ(cell, platform::Image::imageNamed(cellName)) << name;
            EXPECT_EQ(image->size(), Size(12, 12)) << name;
            EXPECT_EQ(cell->size(), Size(16, 16)) << name;
        }
    }

    // The events of the calendar show the image of their own status.
    struct Shown {
        const char* summary;
        const char* image;
    };
    const Shown shown[] = {
        {"Team meeting", "event_doneP"},         // confirmed
        {"Design review", "event_tentativeP"},   // tentative
        {"Send the report", "event_doneP"},      // completed
        {"Buy tickets", "event_in_processP"},    // in process
        {"Plan the trip", "event_tentativeP"},   // needs action
        {"Ideas", "event_doneP"},                // final
        {"Lunch with Carla", nullptr},           // no status
    };
    for (const Shown& s : shown) {
        // eventNamed gives null for an unknown summary and the result is dereferenced at once, so
        // each summary in the table must exist in March 2005.
        const auto image = EventImageExtensions::statusImage(*eventNamed(QString::fromLatin1(s.summary)));
        EXPECT_EQ(image, s.image ? platform::Image::imageNamed(QString::fromLatin1(s.image)) : nullptr) << s.summary;
    }
}

TEST_F(ItemKindsTest, AFreshAppointmentOrToDoItemIsWhiteUntilItGetsItsEvent)
{
    const platform::Color white(1, 1, 1, 0.75);
    EXPECT_EQ(AppointmentItem().backgroundColor(), white);
    EXPECT_EQ(ToDoItem().backgroundColor(), white);
    EXPECT_FALSE(NoteItem().backgroundColor());
    EXPECT_FALSE(EventItem().backgroundColor());
    // itemFor has called initWithEvent on these two, and the starting white is gone. They answer
    // no background at all, not even the meeting, which has a colour in the calendar.
    EXPECT_FALSE(itemNamed(QStringLiteral("Team meeting"))->backgroundColor());
    EXPECT_FALSE(itemNamed(QStringLiteral("Buy tickets"))->backgroundColor());
}

TEST_F(ItemKindsTest, AnAppointmentInvitesByMailAndOpensOtherLinksAsTheyAre)
{
    const auto meeting = itemNamed(QStringLiteral("Team meeting"));
    const auto& event = *meeting->event();
    // front() needs a filled list, so the meeting must keep at least one attendee and one
    // attachment, with Anna and the agenda first.
    const Attendee& anna = *event.attendees().front();
    const Attachment& agenda = *event.attachments().front();
    EXPECT_EQ(meeting->actionStringForAttachment(agenda), "http://example.org/agenda");
    // Unescaped, the subject reads "Our appointment on 03/10/05 at 09:00AM-10:00AM"; spaces become
    // %20, slashes %2F and colons %3A.
    EXPECT_EQ(meeting->actionStringForAttachment(anna),
              "mailto:anna@example.org?subject=Our%20appointment%20on%2003%2F10%2F05%20at%2009%3A00AM-10%3A00AM");

    // Without end time the invitation names the start alone.
    const auto call = itemNamed(QStringLiteral("Call the bank"));
    // The address comes from the attachment passed in and the times from the item's own event, so
    // Anna need not attend the call.
    EXPECT_EQ(call->actionStringForAttachment(anna), "mailto:anna@example.org?subject=Our%20appointment%20on%2003%2F10%2F05%20at%2016%3A00PM");

    // Other kinds answer the link itself.
    const auto toDo = itemNamed(QStringLiteral("Buy tickets"));
    EXPECT_EQ(toDo->actionStringForAttachment(anna), "mailto:anna@example.org");

    // Characters of a query in the subject are escaped with the rest.
    UserDefaultTimeUtilities::setLocalizedStringLookup([](const QString& key) {
        return key == QLatin1String("ShortDateFormat") ? QStringLiteral("%d&%m#%y") : QString();
    });
    // Formats cached under the former lookup must be dropped, here and again after the lookup is
    // put back.
    UserDefaultTimeUtilities::resetCaches();
    const QString link = meeting->actionStringForAttachment(anna);
    UserDefaultTimeUtilities::setLocalizedStringLookup(nullptr);
    UserDefaultTimeUtilities::resetCaches();
    // The 10th of March in the format "%d&%m#%y" is "10&03#05". Left bare, the "&" would end the
    // subject and the "#" would start a fragment.
    EXPECT_TRUE(link.contains(QStringLiteral("10%2603%2305"))) << link.toStdString();
    // The one question mark is the one that opens the query.
    EXPECT_EQ(link.count(QLatin1Char('?')), 1);
}

} // namespace
