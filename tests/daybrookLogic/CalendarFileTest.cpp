#include "LogicTestSupport.h"

#include "DyDOMModel/DyXMLDocument.h"
#include "DyXMLControl/DyXMLEditingContext.h"
#include "DyXMLControl/DyXMLGenericRecord.h"
#include "DyXMLControl/DyXMLKeyValueExtensions.h"
#include "DyDOMModel/DyDocumentLocation.h"
#include "daybrookLogic/Appointment.h"
#include "daybrookLogic/Attachment.h"
#include "daybrookLogic/Attendee.h"
#include "daybrookLogic/DayRule.h"
#include "daybrookLogic/Expense.h"
#include "daybrookLogic/Note.h"
#include "daybrookLogic/Recurrence.h"
#include "daybrookLogic/Reference.h"
#include "daybrookLogic/Reminder.h"
#include "daybrookLogic/ToDo.h"
#include "daybrookLogic/TravelTime.h"
#include "daybrookLogic/WorkTime.h"
#include "platform/core/Exception.h"
#include "platform/core/Log.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

const QByteArray kEventsHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<!DOCTYPE daybrookml PUBLIC \"-//NORWENT//DTD DAYBROOKML 1.0//EN\" "
                                 "\"http://www.norwent.com/DTD/daybrookml_1.0.xml\">\n";

const QStringList kEntities = {QStringLiteral("events"), QStringLiteral("todos"), QStringLiteral("notes")};

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A copy of a calendar package of tests/data/logic in a temporary folder,
// read through the object store, which forgets it after each test. Dates
// are read in UTC.
class CalendarFileTest : public ::testing::Test {
protected:
    void TearDown() override { context().closeDocumentsForPath(DyDocumentLocation::withDocumentPath(m_package), kEntities); }

    static DyXMLEditingContext& context() { return DyXMLEditingContext::defaultEditingContext(); }

    void open(const QString& name)
    {
        ASSERT_TRUE(m_folder.isValid());
        m_source = QStringLiteral(DY_TEST_DATA_DIR "/logic/") + name;
        const QString target = m_folder.filePath(name);
        QDir().mkpath(target);
        for (const QString& entity : kEntities)
            QFile::copy(QStringLiteral("%1/%2.xml").arg(m_source, entity), QStringLiteral("%1/%2.xml").arg(target, entity));
        m_package = DyDocumentLocation::withPath(target).key();
    }

    // A package holding only an events.xml of the given bytes.
    void openWithEvents(const QByteArray& events)
    {
        ASSERT_TRUE(m_folder.isValid());
        const QString target = m_folder.filePath(QStringLiteral("Small.calendar"));
        QDir().mkpath(target);
        QFile file(target + QStringLiteral("/events.xml"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(events);
        file.close();
        m_package = DyDocumentLocation::withPath(target).key();
    }

    // Saves the events document as the application does and reads the
    // package again from its files.
    void saveAndReload()
    {
        context().setChanged(true, DyDocumentLocation::withDocumentPath(m_package), {QStringLiteral("events")});
        ASSERT_TRUE(context().commitDocumentsForPathToFile(DyDocumentLocation::withDocumentPath(m_package), {QStringLiteral("events")}));
        context().closeDocumentsForPath(DyDocumentLocation::withDocumentPath(m_package), kEntities);
    }

    // The domain objects of an entity's items, in document order.
    template <class T = Event> std::vector<std::shared_ptr<T>> objects(const QString& entity)
    {
        std::vector<std::shared_ptr<T>> result;
        for (const DyXMLNodeRef& node : context().loadElementsForDocumentPath(DyDocumentLocation::withSearchPath(m_package), entity).value_or(DyXMLNodeList())) {
            auto record = std::dynamic_pointer_cast<DyXMLGenericRecord>(node);
            if (!record)
                continue;
            record->valueForKey(QStringLiteral("uid")); // binds the object
            result.push_back(std::dynamic_pointer_cast<T>(record->userObjectRef()));
        }
        return result;
    }

    // The entity document as the store writes it after rebuilding every
    // item from its object.
    QByteArray written(const QString& entity)
    {
        context().setChanged(true, DyDocumentLocation::withDocumentPath(m_package), {entity});
        context().commitDocumentsForPath(DyDocumentLocation::withDocumentPath(m_package), {entity});
        return context().dataForDocumentPath(DyDocumentLocation::withDocumentPath(m_package), entity).value_or(QByteArray());
    }

    QByteArray original(const QString& entity) { return fileBytes(QStringLiteral("%1/%2.xml").arg(m_source, entity)); }

    platform::DefaultTimeZoneScope m_utc{"UTC"};
    QTemporaryDir m_folder;
    QString m_source;
    QString m_package;
};

} // namespace

TEST_F(CalendarFileTest, EveryElementAndAttributeLoadsIntoTypedValuesAndIsWrittenBackEqual)
{
    open(QStringLiteral("Every.calendar"));
    const auto events = objects("events");
    ASSERT_EQ(events.size(), 6u);
    const QStringList kinds = {"Appointment", "Appointment", "Appointment", "TravelTime", "WorkTime", "Expense"};
    for (size_t i = 0; i < events.size(); ++i) {
        ASSERT_TRUE(events[i]) << i;
        EXPECT_EQ(events[i]->className(), kinds[qsizetype(i)]);
        EXPECT_EQ(events[i]->XMLElement()->name(), kinds[qsizetype(i)]);
    }

    const auto lunch = std::dynamic_pointer_cast<Appointment>(events[0]);
    EXPECT_EQ(textOf(lunch->startTime()), QStringLiteral("2006-05-02 10:00:00 +0000"));
    EXPECT_EQ(lunch->duration(), 5400);
    EXPECT_EQ(lunch->created().calendarFormat(), platform::CalendarDate::ZonedDateTimeFormat);
    EXPECT_EQ(lunch->sequence(), 2);
    EXPECT_EQ(lunch->priorityType(), 2);
    EXPECT_TRUE(lunch->isUnlocked());
    EXPECT_EQ(lunch->statusType(), 2);
    EXPECT_EQ(lunch->summary()->string(), QStringLiteral("Lunch with Anna & Ben"));
    EXPECT_EQ(lunch->note()->string(), QStringLiteral("Bring the <slides>"));
    EXPECT_EQ(lunch->location(), QStringLiteral("Café &amp; Bar, Hauptstraße 5"));
    ASSERT_TRUE(lunch->organizer());
    EXPECT_EQ(lunch->organizer()->className(), QStringLiteral("Attendee"));
    EXPECT_EQ(lunch->organizer()->name(), QStringLiteral("Carla Díaz"));
    EXPECT_EQ(lunch->organizer()->href(), QStringLiteral("mailto:carla@example.org"));
    EXPECT_EQ(std::dynamic_pointer_cast<Attendee>(lunch->organizer())->src(), QStringLiteral("addressbook://42-C"));
    ASSERT_TRUE(lunch->person());
    EXPECT_EQ(lunch->person()->name(), QStringLiteral("Dana Lee"));

    const auto rule = lunch->recurrence();
    ASSERT_TRUE(rule);
    EXPECT_EQ(rule->frequenceType(), Recurrence::Weekly);
    EXPECT_EQ(rule->interval(), 2);
    EXPECT_EQ(textOf(rule->until()), QStringLiteral("2006-06-30 00:00:00 +0000"));
    EXPECT_EQ(rule->byDayArray(), QList<int>({2, 4, 5}));
    EXPECT_EQ(rule->rangeType(), Recurrence::ByMonth);
    EXPECT_EQ(rule->rangeValueArray(), QList<int>({5, 6}));
    ASSERT_EQ(rule->dayrules().size(), 2u);
    EXPECT_TRUE(rule->isExcludedForDate(dateOf("2006-05-16 18:00:00")));
    EXPECT_FALSE(rule->isExcludedForDate(dateOf("2006-05-23 10:00:00")));

    ASSERT_EQ(lunch->attachments().size(), 2u);
    EXPECT_EQ(lunch->attachments()[0]->summary()->string(), QStringLiteral("Agenda"));
    EXPECT_FALSE(lunch->attachments()[1]->summary());
    EXPECT_EQ(lunch->attachments()[1]->url().scheme(), QStringLiteral("file"));
    ASSERT_EQ(lunch->attendees().size(), 2u);
    EXPECT_EQ(lunch->attendees()[0]->name(), QStringLiteral("Anna &amp; Ben"));
    EXPECT_EQ(lunch->attendees()[1]->src(), QString());
    ASSERT_EQ(lunch->references().size(), 2u);
    EXPECT_EQ(lunch->references()[0]->refID(), QStringLiteral("780001-0002"));
    EXPECT_TRUE(lunch->references()[1]->source().isNull());

    struct ReminderCase {
        int unit;
        int action;
        QString argument;
        int status;
    };
    const std::vector<ReminderCase> reminders = {
        {Reminder::Minutes, Reminder::Display, QString(), 0},
        {Reminder::Hours, Reminder::Email, "anna@example.org", 1},
        {Reminder::Days, Reminder::Sound, "Glass", 0},
        {Reminder::Weeks, Reminder::URL, "http://example.org/agenda", 0},
        {Reminder::Months, Reminder::URL, QString(), 0},
        {Reminder::Time, Reminder::Email, QString(), 0},
    };
    ASSERT_EQ(lunch->reminders().size(), reminders.size());
    for (size_t i = 0; i < reminders.size(); ++i) {
        const auto& r = lunch->reminders()[i];
        EXPECT_EQ(r->unitType(), reminders[i].unit) << i;
        EXPECT_EQ(r->actionType(), reminders[i].action) << i;
        EXPECT_EQ(r->actionString(), reminders[i].argument) << i;
        EXPECT_EQ(r->statusType(), reminders[i].status) << i;
    }
    EXPECT_EQ(lunch->reminders()[1]->note()->string(), QStringLiteral("Leave now"));
    // An alarm time of another offset is shown on the user's clock (UTC here).
    EXPECT_EQ(textOf(lunch->reminders()[5]->fireDateForDate(lunch->startTime())),
              QStringLiteral("2006-05-01 16:00:00 +0000"));
    EXPECT_EQ(textOf(lunch->reminders()[4]->fireDateForDate(lunch->startTime())),
              QStringLiteral("2006-04-02 10:00:00 +0000"));

    const auto moved = events[1];
    EXPECT_EQ(moved->uid(), lunch->uid());
    EXPECT_EQ(textOf(moved->recurid()), QStringLiteral("2006-05-11 10:00:00 +0000"));
    const auto holiday = events[2];
    EXPECT_TRUE(holiday->isLocked());
    EXPECT_TRUE(holiday->isBannerEvent());
    EXPECT_EQ(holiday->priorityType(), 3);
    EXPECT_EQ(holiday->recurrence()->count(), 5);
    EXPECT_EQ(holiday->recurrence()->rangeType(), 0);
    EXPECT_EQ(holiday->recurrence()->rangeValueArray(), QList<int>({7}));
    EXPECT_EQ(holiday->statusType(), 3);

    const auto journey = std::dynamic_pointer_cast<TravelTime>(events[3]);
    EXPECT_EQ(journey->distance(), 42.5);
    EXPECT_EQ(events[4]->duration(), 8 * 3600);
    const auto lunchBill = std::dynamic_pointer_cast<Expense>(events[5]);
    EXPECT_EQ(lunchBill->expense(), 23.8);
    EXPECT_EQ(lunchBill->storedEndTime(), lunchBill->startTime());

    const auto toDos = objects<ToDo>("todos");
    ASSERT_EQ(toDos.size(), 2u);
    EXPECT_EQ(toDos[0]->statusType(), 3);
    EXPECT_EQ(toDos[0]->priorityType(), 1);
    EXPECT_EQ(textOf(toDos[0]->storedExpirationTime()), QStringLiteral("2006-05-08 17:00:00 +0200"));
    EXPECT_FALSE(toDos[1]->startTime().isValid());
    const auto notes = objects<Note>("notes");
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0]->statusType(), 1);
    EXPECT_EQ(notes[0]->color(), QStringLiteral("#ffcc00"));
    EXPECT_EQ(notes[0]->note()->string(), QStringLiteral("One\nTwo"));

    for (const QString& entity : kEntities)
        EXPECT_EQ(written(entity).toStdString(), original(entity).toStdString()) << entity.toStdString();

    // What is written comes from the objects: changes show, escaped.
    lunch->reminders()[0]->setValue(QStringLiteral("20"));
    lunch->setSummary(platform::AttributedString(QStringLiteral("Lunch & talk")));
    const QByteArray changed = written("events");
    EXPECT_TRUE(changed.contains("<Reminder unit=\"minutes\" value=\"20\" action=\"display\"/>"));
    EXPECT_TRUE(changed.contains("<summary>Lunch &amp; talk</summary>"));
}

TEST_F(CalendarFileTest, OddTextsAndWrongElementsGiveTheDocumentedAnswersWithALogLine)
{
    open(QStringLiteral("Odd.calendar"));
    platform::LogCapture log;
    const auto events = objects<Appointment>("events");
    ASSERT_EQ(events.size(), 1u);
    const auto odd = events[0];

    // Texts that are no dates or numbers: nothing, or 0.
    EXPECT_FALSE(odd->startTime().isValid());
    EXPECT_FALSE(odd->storedEndTime().isValid());
    EXPECT_EQ(odd->sequence(), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("soon")));
    EXPECT_TRUE(log.contains(QStringLiteral("2006-13-45 25:00:00")));
    EXPECT_TRUE(log.contains(QStringLiteral("two")));
    // Unknown keywords: 0.
    EXPECT_EQ(odd->priorityType(), 0);
    EXPECT_EQ(odd->statusType(), 0);
    EXPECT_FALSE(odd->isLocked());
    EXPECT_FALSE(odd->isUnlocked());

    const auto rule = odd->recurrence();
    ASSERT_TRUE(rule);
    EXPECT_EQ(rule->frequenceType(), Recurrence::Daily);
    EXPECT_EQ(rule->interval(), 0);
    // "MO,10tu,xx": only the code with a two-digit ordinal is a weekday.
    EXPECT_EQ(rule->byDayArray(), QList<int>({2}));
    EXPECT_EQ(rule->rangeType(), 0);
    EXPECT_TRUE(rule->byRangeValue().isNull());
    ASSERT_EQ(rule->dayrules().size(), 1u);
    EXPECT_FALSE(rule->dayrules()[0]->date().isValid());
    EXPECT_FALSE(rule->isExcludedForDate(dateOf("2006-05-02")));

    // Elements of another class in a list are not read (the document type
    // does not allow them there).
    ASSERT_EQ(odd->reminders().size(), 1u);
    EXPECT_EQ(odd->reminders()[0]->unitType(), 0);
    EXPECT_EQ(odd->reminders()[0]->actionType(), Reminder::Display);
    EXPECT_FALSE(odd->reminders()[0]->fireDateForDate(dateOf("2006-05-02 10:00:00")).isValid());
    EXPECT_TRUE(odd->attendees().empty());

    // An attribute the class has no key for (another program's) is read as
    // text beside the typed ones, said once for the document, and written
    // back unchanged; the item reads and saves as before.
    log.clear();
    const auto todos = objects<ToDo>("todos");
    ASSERT_EQ(todos.size(), 1u);
    EXPECT_EQ(todos[0]->status(), QStringLiteral("completed"));
    const auto record = std::dynamic_pointer_cast<DyXMLGenericRecord>(todos[0]->XMLElement());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->valueForKey(QStringLiteral("mood")), QVariant(QStringLiteral("sunny")));
    objects<ToDo>("todos");
    EXPECT_EQ(log.lines().filter(QStringLiteral("no type for key \"mood\"")).size(), 1) << log.lines().join('\n').toStdString();
    todos[0]->setStatus(QStringLiteral("in-process"));
    const QByteArray saved = written(QStringLiteral("todos"));
    EXPECT_TRUE(saved.contains("mood=\"sunny\"")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("status=\"in-process\"")) << saved.toStdString();
    // A second save keeps it too.
    EXPECT_TRUE(written(QStringLiteral("todos")).contains("mood=\"sunny\""));
}

// A rule's own week start is one more attribute, written only when set: a
// file with it reads and writes back unchanged, and so does a rule without.
TEST_F(CalendarFileTest, WeekStartOfARuleRoundTrips)
{
    open(QStringLiteral("WeekStart.calendar"));
    const auto events = objects("events");
    ASSERT_EQ(events.size(), 3u);
    const auto fortnightly = events[0]->recurrence();
    const auto lastWorkday = events[1]->recurrence();
    const auto weekly = events[2]->recurrence();
    ASSERT_TRUE(fortnightly && lastWorkday && weekly);
    EXPECT_EQ(fortnightly->weekStartDay(), 0);
    EXPECT_EQ(lastWorkday->weekStartDay(), 1);
    EXPECT_EQ(lastWorkday->rangeType(), Recurrence::BySetPos);
    EXPECT_EQ(textOf(lastWorkday->until()), QStringLiteral("1997-12-24 00:00:00 +0000"));
    EXPECT_EQ(lastWorkday->until().calendarFormat(), platform::CalendarDate::ZonedDateTimeFormat);
    EXPECT_EQ(events[1]->storedStartTime().timeZone(), QTimeZone("America/New_York"));
    EXPECT_TRUE(weekly->weekStart().isNull());
    EXPECT_EQ(written("events").toStdString(), original("events").toStdString());

    // Set on the rule without one, then taken away again.
    weekly->setWeekStart(QStringLiteral("mo"));
    EXPECT_TRUE(written("events").contains("<recurrence frequence=\"weekly\" interval=\"1\" byDay=\"tu\" weekStart=\"mo\"/>"));
    weekly->setWeekStart(QString());
    lastWorkday->setWeekStart(QString());
    const QByteArray without = written("events");
    EXPECT_FALSE(without.contains("weekStart=\"mo\""));
    EXPECT_TRUE(without.contains("byRange=\"bySetPos:-1\">"));
}

// The occurrence a repeated item's reminder was last dealt with is one more
// attribute, written only when set; files without it read as before.
TEST_F(CalendarFileTest, AcknowledgedOccurrenceOfAReminderRoundTrips)
{
    open(QStringLiteral("Every.calendar"));
    auto reminders = objects("events").front()->reminders();
    ASSERT_EQ(reminders.size(), 6u);
    EXPECT_FALSE(reminders[0]->acknowledged().isValid());
    reminders[0]->setAcknowledged(*platform::CalendarDate::fromDocumentText(QStringLiteral("2006-05-02 09:00:00 +0000")));
    const QByteArray bytes = written("events");
    EXPECT_TRUE(bytes.contains("<Reminder unit=\"minutes\" value=\"15\" action=\"display\" acknowledged=\"2006-05-02 09:00:00 +0000\"/>"));

    // Read back from the written file.
    context().closeDocumentsForPath(DyDocumentLocation::withDocumentPath(m_package), kEntities);
    QFile file(m_folder.filePath(QStringLiteral("Every.calendar/events.xml")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    reminders = objects("events").front()->reminders();
    EXPECT_EQ(textOf(reminders[0]->acknowledged()), QStringLiteral("2006-05-02 09:00:00 +0000"));
    EXPECT_FALSE(reminders[1]->acknowledged().isValid());
}

// A snooze is kept beside the reminder the user set: two attributes more,
// written only when set, and the reminder's own unit and value stay.
TEST_F(CalendarFileTest, ASnoozeIsKeptBesideTheReminderAndRoundTrips)
{
    open(QStringLiteral("Every.calendar"));
    auto reminders = objects("events").front()->reminders();
    ASSERT_EQ(reminders.size(), 6u);
    EXPECT_FALSE(reminders[0]->snoozed().isValid());
    reminders[0]->setSnoozed(*platform::CalendarDate::fromDocumentText(QStringLiteral("2006-05-02 08:52:30 +0000")));
    reminders[0]->setSnoozedOccurrence(*platform::CalendarDate::fromDocumentText(QStringLiteral("2006-05-02 09:00:00 +0000")));
    const QByteArray bytes = written("events");
    EXPECT_TRUE(bytes.contains("<Reminder unit=\"minutes\" value=\"15\" action=\"display\" snoozed=\"2006-05-02 08:52:30 +0000\" "
                               "snoozedOccurrence=\"2006-05-02 09:00:00 +0000\"/>"));

    saveAndReload();
    reminders = objects("events").front()->reminders();
    EXPECT_EQ(textOf(reminders[0]->snoozed()), QStringLiteral("2006-05-02 08:52:30 +0000"));
    EXPECT_EQ(textOf(reminders[0]->snoozedOccurrence()), QStringLiteral("2006-05-02 09:00:00 +0000"));
    EXPECT_EQ(reminders[0]->value(), QStringLiteral("15"));
    EXPECT_FALSE(reminders[1]->snoozed().isValid());
}

// Small files another program or a damaged disk may leave: each reads, is
// saved and reads back without hanging or losing what it holds.

// A document type inside an item's note is passed over: reading the note
// once walked the document type's content models until memory ran out.
TEST_F(CalendarFileTest, DocumentTypeInsideANoteIsPassedOver)
{
    openWithEvents("<events><Note><note><!DOCTYPE daybrookml SYSTEM \"daybrookml_1.0.xml\">");
    platform::LogCapture log;
    const auto notes = objects<Note>("events");
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_FALSE(notes[0]->note().has_value() && !notes[0]->note()->string().isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("document type not before the root element")));
    saveAndReload();
    EXPECT_EQ(objects<Note>("events").size(), 1u);
}

// A tag that is no XML name ("< !--" in a file without document type) was
// read as an element, written back as a comment and swallowed every item
// after it at the next read: 3 items, one save, 0 items.
TEST_F(CalendarFileTest, ItemsAfterATagWithoutXMLNameSurviveASave)
{
    for (const QByteArray& odd : {QByteArray("< !-- uid=\"x\"/>"), QByteArray("< ?>")}) {
        SCOPED_TRACE(odd.toStdString());
        openWithEvents("<events>" + odd
                       + "<Appointment uid=\"1\"/><Appointment uid=\"2\"/><Appointment uid=\"3\"/></events>");
        platform::LogCapture log;
        const auto read = objects<Appointment>("events");
        ASSERT_EQ(read.size(), 3u);
        EXPECT_EQ(read[2]->uid(), QStringLiteral("3"));
        saveAndReload();
        const auto items = objects<Appointment>("events");
        ASSERT_EQ(items.size(), 3u);
        EXPECT_EQ(items[2]->uid(), QStringLiteral("3"));
        context().closeDocumentsForPath(DyDocumentLocation::withDocumentPath(m_package), kEntities);
    }
}

// A year outside 1-9999 is refused when read (documents hold four-digit
// years), with a log line naming the text: it was read, written in a form
// that did not read back, and the date was lost at the next load.
TEST_F(CalendarFileTest, DatesWithYearsOutside1To9999AreRefused)
{
    openWithEvents(kEventsHeader + "<events>\n    <Appointment uid=\"1\" startTime=\"-1-01-01\"/>\n"
                                   "    <Appointment uid=\"2\" startTime=\"9999-12-31 10:00:00\"/>\n</events>\n");
    platform::LogCapture log;
    auto items = objects<Appointment>("events");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_FALSE(items[0]->startTime().isValid());
    EXPECT_TRUE(log.contains(QStringLiteral("\"-1-01-01\" has a year outside 1-9999")));
    saveAndReload();
    items = objects<Appointment>("events");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_FALSE(items[0]->startTime().isValid());
    EXPECT_EQ(textOf(items[1]->startTime()), QStringLiteral("9999-12-31 10:00:00 +0000"));
}

// Lists hold the store's records or the items themselves: asked by key for
// "userObject", a record answers its item and an item answers itself, so
// that a list of either reaches the same items; asking writes nothing.
TEST_F(CalendarFileTest, RecordsAndItemsAnswerTheSameItemAsTheirUserObject)
{
    open(QStringLiteral("Every.calendar"));
    const DyXMLNodeList nodes = context().loadElementsForDocumentPath(DyDocumentLocation::withSearchPath(m_package), QStringLiteral("events")).value_or(DyXMLNodeList());
    ASSERT_EQ(nodes.size(), 6u);
    const auto userObject = [](const platform::Object* entry) {
        return platform::fromVariant<std::shared_ptr<Event>>(DyXMLKeyValueExtensions::valueForKey(entry, QStringLiteral("userObject")));
    };
    for (const DyXMLNodeRef& node : nodes) {
        const auto record = std::dynamic_pointer_cast<DyXMLGenericRecord>(node);
        ASSERT_TRUE(record);
        const std::shared_ptr<Event> item = userObject(record.get());
        ASSERT_TRUE(item) << "the record binds its item when asked";
        EXPECT_EQ(item, record->userObjectRef());
        EXPECT_EQ(userObject(item.get()), item);
    }
    EXPECT_EQ(written(QStringLiteral("events")).toStdString(), original(QStringLiteral("events")).toStdString());

    // An item no shared pointer holds has nothing to hand out.
    Appointment loose;
    EXPECT_EQ(userObject(&loose), nullptr);
}
