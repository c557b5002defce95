#include "RegistryDoubles.h"

#include "DyDOMModel/DyXMLElement.h"
#include "DyXMLControl/DyXMLEditingContext.h"
#include "DyXMLControl/DyXMLFetchSpecification.h"
#include "DyXMLControl/DyXMLQualifier.h"
#include "DyDOMModel/DyDocumentLocation.h"
#include "daybrook/model/CalendarItemEditor.h"
#include "daybrook/model/CalendarModel.h"
#include "daybrook/model/CategoryExtensions.h"
#include "daybrook/model/DyCalendarManager.h"
#include "daybrookLogic/Appointment.h"
#include "daybrookLogic/Note.h"
#include "daybrookLogic/Recurrence.h"
#include "daybrookLogic/ToDo.h"
#include "platform/core/Clock.h"
#include "platform/core/Exception.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::CalendarDate;
using EventRef = CalendarModel::EventRef;

namespace {

const QStringList kEntities = {QStringLiteral("events"), QStringLiteral("todos"), QStringLiteral("notes")};

DyXMLEditingContext& context() { return DyXMLEditingContext::defaultEditingContext(); }
DyCalendarManager& manager() { return DyCalendarManager::sharedCalendarManager(); }

CalendarDate at(int year, int month, int day, int hour = 0, int minute = 0, const char* zone = "UTC")
{
    return CalendarDate::dateWithYear(year, month, day, hour, minute, 0, QTimeZone(zone));
}

QString urlText(const QString& path)
{
    return DyDocumentLocation::withPath(path).key();
}

void writeDocument(const QString& path, const QString& entity, const QString& items)
{
    QFile file(path + QStringLiteral("/%1.xml").arg(entity));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("%1<%2>\n%3</%2>\n").arg(DyXMLEditingContext::documentHeader(), entity, items).toUtf8());
}

QStringList uids(const CalendarModel::EventList& events)
{
    QStringList list;
    for (const EventRef& event : events)
        list.append(event->uid());
    return list;
}

std::shared_ptr<Appointment> appointment(const QString& uid, const CalendarDate& start, const CalendarDate& end)
{
    auto item = std::make_shared<Appointment>();
    item->setUid(uid);
    item->setStartTime(start);
    item->setEndTime(end);
    return item;
}

} // namespace

// A package with two appointments on 2006-05-10 ("a" 9 to 10, "b" 14 to 15,
// tentative), a to-do on the 12th and a note without times; a child
// calendar "Work" shown in the same document. The model shows the week
// 2006-05-08 to 14; today is 2006-05-11.
class CalendarItemEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        manager().reset();
        m_folder = DyDocumentLocation::resolvedPath(m_dir.filePath("Home.calendar"));
        QDir().mkpath(m_folder);
        writeDocument(m_folder, "events",
                      "<Appointment uid=\"a\" startTime=\"2006-05-10 09:00:00\" endTime=\"2006-05-10 10:00:00\" "
                      "status=\"confirmed\" sequence=\"3\"/>\n"
                      "<Appointment uid=\"b\" startTime=\"2006-05-10 14:00:00\" endTime=\"2006-05-10 15:00:00\" "
                      "status=\"tentative\"/>\n");
        writeDocument(m_folder, "todos", "<ToDo uid=\"t\" startTime=\"2006-05-12 08:00:00\"/>\n");
        writeDocument(m_folder, "notes", "<Note uid=\"n\"/>\n");
        m_path = urlText(m_folder);
        m_work = DyDocumentLocation::resolvedPath(m_dir.filePath("Work.calendar"));
        QDir().mkpath(m_work);
        for (const QString& entity : kEntities)
            writeDocument(m_work, entity, QString());
        m_workPath = urlText(m_work);

        m_document = std::make_shared<TestDocument>(m_path);
        m_home = addCalendar("home", m_path);
        m_child = addCalendar("work", m_workPath);
        m_model = CalendarModel::modelWithDocumentPath(DyDocumentLocation::withCalendarPath(m_folder));
        m_model->buildDayModelsFromDate(at(2006, 5, 8), at(2006, 5, 14));
    }

    void TearDown() override
    {
        platform::UserDefaults::standard().removeObjectForKey("MoveTentativeAppointments");
        m_model.reset();
        m_other.reset();
        context().closeDocumentsForPath(DyDocumentLocation::withDocumentPath(m_path), kEntities);
        context().closeDocumentsForPath(DyDocumentLocation::withDocumentPath(m_workPath), kEntities);
        manager().reset();
    }

    DyCalendarRef addCalendar(const QString& uid, const QString& href)
    {
        auto node = DyXMLElement::elementWithTagName(CategoryExtensions::kCategoryTag);
        node->setStringValueForAttributeWithName(uid, "uid");
        node->setStringValueForAttributeWithName(href, "href");
        m_nodes.push_back(node);
        auto calendar = DyCalendar::calendarWithCategory(node);
        manager().registerCalendar(calendar, m_document);
        return calendar;
    }

    QStringList day(int dayOfMonth, const std::shared_ptr<CalendarModel>& model = nullptr)
    {
        const auto day = (model ? model : m_model)->dayModelForDate(at(2006, 5, dayOfMonth));
        return day ? uids(day->events()) : QStringList{"no day"};
    }

    // The stored item with the uid (the domain object the days share).
    EventRef stored(const QString& uid, const QString& entity = "events")
    {
        const auto found = context().objectsInDocumentPath(
            DyDocumentLocation::withDocumentPath(m_path), DyXMLFetchSpecification::fetchSpecificationWithEntityName(
                        entity, DyXMLQualifier::qualifierWithFormat("uid = %@", uid)));
        if (!found || found->size() != 1)
            return nullptr;
        return std::dynamic_pointer_cast<Event>(found->front());
    }

    platform::DefaultTimeZoneScope m_utc{"UTC"};
    platform::FixedClock m_clock{QDateTime(QDate(2006, 5, 11), QTime(12, 0), QTimeZone::utc())};
    QTemporaryDir m_dir;
    QString m_folder, m_path, m_work, m_workPath;
    std::vector<std::shared_ptr<DyXMLElement>> m_nodes;
    std::shared_ptr<TestDocument> m_document;
    DyCalendarRef m_home, m_child;
    std::shared_ptr<CalendarModel> m_model, m_other;
};

TEST_F(CalendarItemEditorTest, TheFixtureIsFiled)
{
    EXPECT_EQ(day(10), (QStringList{"a", "b"}));
    EXPECT_EQ(day(12), QStringList{"t"});
    ASSERT_TRUE(m_model->items().timelessEvents());
    EXPECT_EQ(uids(*m_model->items().timelessEvents()), QStringList{"n"});
    EXPECT_EQ(m_model->documentPath().key(), m_path);
    EXPECT_EQ(m_model->selectedDocumentPath().key(), m_path);
}

// A uid that a stored item of the same kind has is replaced (sequence and
// creation go with it); another kind, or a replacement, keeps it.
TEST_F(CalendarItemEditorTest, InsertGivesANewUidOnAClash)
{
    struct Case {
        const char* name;
        std::function<EventRef()> make;
        bool keepsUid;
    };
    const CalendarDate recurid = at(2006, 5, 10, 9);
    const std::vector<Case> cases = {
        {"same uid, same kind",
         [] {
             auto item = appointment("a", at(2006, 5, 13, 9), at(2006, 5, 13, 10));
             item->setSequence(7);
             item->setCreated(at(2001, 1, 1));
             return item;
         },
         false},
        {"same uid, a note",
         [] {
             auto note = std::make_shared<Note>();
             note->setUid("a");
             return note;
         },
         true},
        {"a replacement",
         [&] {
             auto item = appointment("a", at(2006, 5, 10, 11), at(2006, 5, 10, 12));
             item->setRecurid(recurid);
             return item;
         },
         true},
        {"a new uid", [] { return appointment("fresh", at(2006, 5, 13, 9), at(2006, 5, 13, 10)); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EventRef item = c.make();
        const QString before = item->uid();
        CalendarItemEditor(*m_model).insertEvent(item);
        EXPECT_EQ(item->uid() == before, c.keepsUid) << item->uid().toStdString();
        EXPECT_FALSE(item->uid().isEmpty());
        if (!c.keepsUid) {
            EXPECT_FALSE(item->storedSequence().has_value());
            EXPECT_EQ(item->created(), at(2006, 5, 11, 12)) << "created anew: now";
            EXPECT_EQ(item->created().calendarFormat(), CalendarDate::ZonedDateTimeFormat);
            EXPECT_EQ(item->created().timeZone(), QTimeZone("UTC"));
        }
        // Stored in its kind's document; a replacement beside its series.
        const auto sameUid = context().objectsInDocumentPath(
            DyDocumentLocation::withDocumentPath(m_path), DyXMLFetchSpecification::fetchSpecificationWithEntityName(
                        CalendarEntities::entityNameForEvent(*item), DyXMLQualifier::qualifierWithFormat("uid = %@", item->uid())));
        ASSERT_TRUE(sameUid);
        EXPECT_EQ(sameUid->size(), item->recurid().isValid() ? 2u : 1u);
        EXPECT_NE(std::find(sameUid->begin(), sameUid->end(), item), sameUid->end());
    }
    EXPECT_EQ(m_home->status(), DyCalendar::Changed);
    EXPECT_TRUE(m_model->hasChangesForDocumentPath(DyDocumentLocation::withDocumentPath(m_path)));

    auto anonymous = std::make_shared<ToDo>();
    CalendarItemEditor(*m_model).insertEvent(anonymous);
    EXPECT_FALSE(anonymous->uid().isEmpty());
    EXPECT_EQ(stored(anonymous->uid(), "todos"), anonymous);
}

// An item after the day's last one is appended as it is; one before it puts
// the day in order.
TEST_F(CalendarItemEditorTest, InsertAppendsOrSorts)
{
    const auto wednesday = m_model->dayModelForDate(at(2006, 5, 10));
    ASSERT_TRUE(wednesday);
    const auto a = wednesday->events()[0];
    const auto b = wednesday->events()[1];
    wednesday->setEvents(CalendarModel::EventList{b, a}); // out of order on purpose

    CalendarItemEditor(*m_model).insertEvent(appointment("late", at(2006, 5, 10, 16), at(2006, 5, 10, 17)));
    EXPECT_EQ(day(10), (QStringList{"b", "a", "late"})) << "appended, nothing sorted";
    CalendarItemEditor(*m_model).insertEvent(appointment("early", at(2006, 5, 10, 7), at(2006, 5, 10, 8)));
    EXPECT_EQ(day(10), (QStringList{"early", "a", "b", "late"}));

    // An item over several days enters every one of them.
    CalendarItemEditor(*m_model).insertEvent(appointment("trip", at(2006, 5, 12, 18), at(2006, 5, 14, 10)));
    EXPECT_TRUE(day(12).contains("trip"));
    EXPECT_TRUE(day(13).contains("trip"));
    EXPECT_TRUE(day(14).contains("trip"));
}

// A day's last item may be a series that began days before: a new item is
// placed by the series' time on that day, not by the series' first start.
TEST_F(CalendarItemEditorTest, InsertSortsAgainstASeriesByItsTimeOnTheDay)
{
    auto series = appointment("r", at(2006, 5, 8, 15), at(2006, 5, 8, 16));
    auto daily = std::make_shared<Recurrence>();
    daily->setFrequence("daily");
    series->setRecurrence(daily);
    CalendarItemEditor(*m_model).insertEvent(series);
    ASSERT_EQ(day(10), (QStringList{"a", "b", "r"}));

    CalendarItemEditor(*m_model).insertEvent(appointment("noon", at(2006, 5, 10, 12), at(2006, 5, 10, 13)));
    EXPECT_EQ(day(10), (QStringList{"a", "noon", "b", "r"}));
    CalendarItemEditor(*m_model).insertEvent(appointment("late", at(2006, 5, 10, 20), at(2006, 5, 10, 21)));
    EXPECT_EQ(day(10), (QStringList{"a", "noon", "b", "r", "late"}));
}

TEST_F(CalendarItemEditorTest, DeleteTakesTheItemOutAndClearsTheSelection)
{
    const EventRef a = stored("a");
    ASSERT_TRUE(a);
    m_model->setSelectedEvent(a);
    EXPECT_EQ(m_model->selectedEvent(), a);
    EXPECT_EQ(m_model->pathForObject(a).key(), m_path);
    EXPECT_EQ(m_model->currentDocumentPath().key(), m_path);

    CalendarItemEditor(*m_model).deleteEvent(a);
    EXPECT_EQ(m_model->selectedEvent(), nullptr);
    EXPECT_EQ(day(10), QStringList{"b"});
    EXPECT_FALSE(stored("a"));
    EXPECT_EQ(m_home->status(), DyCalendar::Changed);

    // A timeless item leaves the timeless list.
    CalendarItemEditor(*m_model).deleteEvent(stored("n", "notes"));
    EXPECT_FALSE(m_model->items().timelessEvents() && !m_model->items().timelessEvents()->empty());
}

TEST_F(CalendarItemEditorTest, UpdateCountsTheSequenceAndSorts)
{
    const EventRef b = stored("b");
    ASSERT_TRUE(b);
    CalendarItemEditor(*m_model).updateEvent(b, at(2006, 5, 10, 7), at(2006, 5, 10, 8));
    EXPECT_EQ(b->sequence(), 0) << "no stored sequence counts up to 0";
    EXPECT_EQ(day(10), (QStringList{"b", "a"}));
    EXPECT_EQ(m_home->status(), DyCalendar::Changed);
    EXPECT_TRUE(m_model->hasChangesForDocumentPath(DyDocumentLocation::withDocumentPath(m_path)));

    const EventRef a = stored("a");
    CalendarItemEditor(*m_model).updateEvent(a);
    EXPECT_EQ(a->sequence(), 4);

    // The same times again: nothing to do.
    CalendarItemEditor(*m_model).updateEvent(a, a->startTime(), a->endTime());
    EXPECT_EQ(a->sequence(), 4);
}

TEST_F(CalendarItemEditorTest, WhichTimesChange)
{
    auto timed = appointment("x", at(2006, 5, 10, 9), at(2006, 5, 10, 23, 30));
    auto startOnly = appointment("y", at(2006, 5, 10, 9), CalendarDate());
    auto timeless = std::make_shared<Note>();
    struct Case {
        const char* name;
        const Event* item;
        CalendarDate start, end;
        QStringList keys; // empty: no change
    };
    const CalendarDate nine = at(2006, 5, 10, 9);
    const std::vector<Case> cases = {
        {"same times", timed.get(), nine, at(2006, 5, 10, 23, 30), {}},
        {"end only", timed.get(), nine, at(2006, 5, 10, 23), {"endTime"}},
        {"start only", timed.get(), at(2006, 5, 10, 8), at(2006, 5, 10, 23, 30), {"startTime"}},
        {"both", timed.get(), at(2006, 5, 11, 9), at(2006, 5, 11, 10), {"startTime", "endTime"}},
        {"end removed", timed.get(), nine, CalendarDate(), {"endTime"}},
        {"same end, a zone where it is the next day", timed.get(), nine,
         at(2006, 5, 10, 23, 30).withTimeZone(QTimeZone("Asia/Tokyo")), {"endTime"}},
        {"same end, a zone of the same day", timed.get(), nine,
         at(2006, 5, 10, 23, 30).withTimeZone(QTimeZone("America/New_York")), {}},
        {"no end, end equal to the start", startOnly.get(), nine, nine, {}},
        {"no end, a real end", startOnly.get(), nine, at(2006, 5, 10, 10), {"endTime"}},
        {"no times, none given", timeless.get(), CalendarDate(), CalendarDate(), {}},
        {"no times, an end", timeless.get(), CalendarDate(), at(2006, 5, 10, 10), {"endTime"}},
        {"no times, a start", timeless.get(), nine, CalendarDate(), {"startTime"}},
        {"no item", nullptr, nine, nine, {}},
    };
    for (const Case& c : cases) {
        QStringList keys{"untouched"};
        EXPECT_EQ(CalendarItemEditor::modelsNeedsUpdateEvent(c.item, c.start, c.end, &keys), !c.keys.isEmpty()) << c.name;
        EXPECT_EQ(keys, c.keys.isEmpty() ? QStringList{"untouched"} : c.keys) << c.name;
    }
}

TEST_F(CalendarItemEditorTest, MovingAStartBeforeTodayAgainstTheMoveSetting)
{
    const EventRef b = stored("b"); // tentative
    const CalendarDate yesterday = at(2006, 5, 10, 8);
    QString message;
    EXPECT_TRUE(CalendarItemEditor::validateEvent(*b, yesterday, b->endTime(), &message)) << "setting off";

    platform::UserDefaults::standard().setObject(true, "MoveTentativeAppointments");
    EXPECT_FALSE(CalendarItemEditor::validateEvent(*b, yesterday, b->endTime(), &message));
    EXPECT_EQ(message, "The event status is tentative. You have set your Preferences to move such events to the "
                       "current date.");
    EXPECT_TRUE(CalendarItemEditor::validateEvent(*b, b->startTime(), at(2006, 5, 10, 16), nullptr)) << "end only";
    EXPECT_TRUE(CalendarItemEditor::validateEvent(*b, at(2006, 5, 12, 8), at(2006, 5, 12, 9), nullptr)) << "not before today";
    EXPECT_TRUE(CalendarItemEditor::validateEvent(*stored("a"), yesterday, at(2006, 5, 10, 9), nullptr)) << "confirmed";
}

TEST_F(CalendarItemEditorTest, DaysAnItemLeavesAndEnters)
{
    const EventRef a = stored("a");
    EXPECT_FALSE(CalendarItemEditor(*m_model).modelsToDeleteEvent(*a, a->startTime(), a->endTime()));
    EXPECT_FALSE(CalendarItemEditor(*m_model).modelsToInsertEvent(*a, a->startTime(), a->endTime()));

    const auto leaves = CalendarItemEditor(*m_model).modelsToDeleteEvent(*a, at(2006, 5, 11, 22), at(2006, 5, 13));
    const auto enters = CalendarItemEditor(*m_model).modelsToInsertEvent(*a, at(2006, 5, 11, 22), at(2006, 5, 13));
    ASSERT_TRUE(leaves && enters);
    ASSERT_EQ(leaves->size(), 1u);
    EXPECT_EQ(leaves->front(), m_model->dayModelForDate(at(2006, 5, 10)));
    ASSERT_EQ(enters->size(), 2u) << "an end at midnight ends the day before";
    EXPECT_EQ(enters->at(0), m_model->dayModelForDate(at(2006, 5, 11)));
    EXPECT_EQ(enters->at(1), m_model->dayModelForDate(at(2006, 5, 12)));

    // Still meeting its day: nothing to leave.
    const auto stays = CalendarItemEditor(*m_model).modelsToDeleteEvent(*a, at(2006, 5, 10, 11), at(2006, 5, 10, 12));
    ASSERT_TRUE(stays);
    EXPECT_TRUE(stays->empty());

    // Without times the item leaves every day and becomes timeless.
    const auto all = CalendarItemEditor(*m_model).modelsToDeleteEvent(*a, CalendarDate(), CalendarDate());
    ASSERT_TRUE(all);
    EXPECT_EQ(all->size(), 1u);
    EXPECT_TRUE(CalendarItemEditor(*m_model).modelsToInsertEvent(*a, CalendarDate(), CalendarDate())->empty());
    m_model->deleteEventModels(a, *all);
    CalendarItemEditor(*m_model).setEvent(a, CalendarDate(), CalendarDate(), {"startTime", "endTime", "colour"});
    EXPECT_FALSE(a->hasStartTime());
    EXPECT_TRUE(uids(*m_model->items().timelessEvents()).contains("a"));
    EXPECT_EQ(day(10), QStringList{"b"});

    // Given times again, it leaves the timeless list.
    platform::LogCapture log;
    CalendarItemEditor(*m_model).setEvent(a, at(2006, 5, 13, 9), at(2006, 5, 13, 10), {"startTime", "endTime", "colour"});
    EXPECT_TRUE(log.contains("can't change unknown attribute: colour"));
    EXPECT_FALSE(uids(m_model->items().timelessEvents().value_or(CalendarModel::EventList())).contains("a"));
}

// The editing layer's order for a change of times, over two open documents
// that show the item: every day that shows it follows, in both models.
TEST_F(CalendarItemEditorTest, ChangesReachEveryDayThatShowsTheItem)
{
    m_other = CalendarModel::modelWithDocumentPath(DyDocumentLocation::withCalendarPath(m_folder));
    m_other->buildDayModelsFromDate(at(2006, 5, 1), at(2006, 5, 31));
    const std::vector<std::shared_ptr<CalendarModel>> models{m_model, m_other};

    // Insert and delete reach both when each model is told.
    const auto meeting = appointment("meeting", at(2006, 5, 9, 9), at(2006, 5, 9, 10));
    CalendarItemEditor(*m_model).insertEvent(meeting);
    m_other->insertEventToDayModels(meeting);
    for (const auto& model : models)
        EXPECT_EQ(day(9, model), QStringList{"meeting"});

    // Times: computed before the change, applied after it.
    const EventRef a = stored("a");
    const CalendarDate start = at(2006, 5, 12, 9), end = at(2006, 5, 12, 10);
    ASSERT_TRUE(CalendarItemEditor::validateEvent(*a, start, end, nullptr));
    QStringList keys;
    ASSERT_TRUE(CalendarItemEditor::modelsNeedsUpdateEvent(a.get(), start, end, &keys));
    std::vector<std::optional<CalendarModel::DayModelList>> inserts;
    for (const auto& model : models) {
        inserts.push_back(CalendarItemEditor(*model).modelsToInsertEvent(*a, start, end));
        if (const auto leaving = CalendarItemEditor(*model).modelsToDeleteEvent(*a, start, end); leaving && !leaving->empty())
            model->deleteEventModels(a, *leaving);
    }
    CalendarItemEditor(*m_model).setEvent(a, start, end, keys);
    for (std::size_t i = 0; i < models.size(); ++i)
        if (inserts[i] && !inserts[i]->empty())
            models[i]->insertEventModels(a, *inserts[i]);
    CalendarItemEditor(*m_model).updateEvent(a);
    m_model->updateAllModelsForRepeatedEvent(a);
    for (const auto& model : models) {
        EXPECT_EQ(day(10, model), QStringList{"b"});
        EXPECT_EQ(day(12, model), (QStringList{"t", "a"})) << "in day order";
    }
    EXPECT_EQ(a->sequence(), 4);

    // A new repetition rule: every shown day it falls on, in each model.
    auto daily = std::make_shared<Recurrence>();
    daily->setFrequence("daily");
    daily->setCount(3);
    CalendarItemEditor(*m_model).updateRecurrenceWith(daily, a);
    m_other->updateAllModelsForRepeatedEvent(a);
    for (const auto& model : models)
        for (int d : {12, 13, 14})
            EXPECT_TRUE(day(d, model).contains("a")) << d;
    EXPECT_FALSE(day(15, m_other).contains("a"));
    EXPECT_EQ(a->sequence(), 5);

    // And taking it away (the other model first, while the rule still says
    // where the occurrences are) leaves the item's own day alone.
    m_other->deleteRecurrenceForEvent(a);
    CalendarItemEditor(*m_model).deleteRecurrenceFromEvent(a);
    for (const auto& model : models) {
        EXPECT_TRUE(day(12, model).contains("a"));
        EXPECT_FALSE(day(13, model).contains("a"));
    }
    EXPECT_FALSE(a->recurrence());

    CalendarItemEditor(*m_model).deleteEvent(meeting);
    m_other->deleteEventFromDayModels(meeting);
    for (const auto& model : models)
        EXPECT_TRUE(day(9, model).isEmpty());
}

// Which calendar new items go to.
TEST_F(CalendarItemEditorTest, SelectionFollowsTheDocumentPath)
{
    struct Step {
        const char* name;
        std::function<void(CalendarModel&)> act;
        QString selected; // null: the model's document path
    };
    const QString other = urlText(m_dir.filePath("Other.calendar"));
    const std::vector<Step> steps = {
        {"the child calendar", [&](CalendarModel& m) { m.setSelectedDocumentPath(DyDocumentLocation::withName(m_workPath + "/events.xml")); }, m_workPath},
        {"an unrelated calendar is ignored", [&](CalendarModel& m) { m.setSelectedDocumentPath(DyDocumentLocation::withName("file:///elsewhere/X.calendar")); },
         m_workPath},
        {"the same document path keeps the child", [&](CalendarModel& m) { m.setDocumentPath(DyDocumentLocation::withName(m_path)); }, m_workPath},
        {"a new document path takes the selection", [&](CalendarModel& m) { m.setDocumentPath(DyDocumentLocation::withName(other)); }, other},
    };
    for (const Step& step : steps) {
        step.act(*m_model);
        EXPECT_EQ(m_model->selectedDocumentPath().key(), step.selected) << step.name;
    }
    EXPECT_EQ(m_model->selectedCalendar(), nullptr) << "no calendar is known for the new path";

    m_model->setDocumentPath(DyDocumentLocation::withName(m_path));
    m_model->setSelectedDocumentPath(DyDocumentLocation::withName(m_workPath));
    EXPECT_EQ(m_model->selectedCalendar(), m_child);
    auto item = appointment("for-work", at(2006, 5, 11, 9), at(2006, 5, 11, 10));
    CalendarItemEditor(*m_model).insertEvent(item);
    EXPECT_EQ(m_model->pathForObject(item).key(), m_workPath);
    EXPECT_EQ(m_child->status(), DyCalendar::Changed);

    // A model never takes an empty path.
    CalendarModel empty;
    EXPECT_THROW(empty.registerDocumentPath(DyDocumentLocation()), platform::Exception);
    EXPECT_TRUE(empty.documentPath().isNull());
}

TEST_F(CalendarItemEditorTest, ClearCacheForgetsTheDaysButNotTheCalendar)
{
    m_model->setSelectedEvent(stored("a"));
    m_model->clearCache();
    EXPECT_TRUE(m_model->days().empty());
    EXPECT_TRUE(m_model->monthDictionary().empty());
    EXPECT_EQ(m_model->selectedEvent(), nullptr);
    EXPECT_FALSE(m_model->items().timelessEvents());
    EXPECT_EQ(m_model->selectedDocumentPath().key(), m_path);
    EXPECT_EQ(CalendarEntities::entityNameForEvent(ToDo()), "todos");
    EXPECT_EQ(CalendarEntities::entityNameForEvent(Note()), "notes");
    EXPECT_EQ(CalendarEntities::entityNameForEvent(Appointment()), "events");
}

// A series' new start moves its replacements' occurrence times with it.
TEST_F(CalendarItemEditorTest, ReplacementsFollowTheSeriesTime)
{
    auto series = appointment("r", at(2006, 5, 8, 9), at(2006, 5, 8, 10));
    auto daily = std::make_shared<Recurrence>();
    daily->setFrequence("daily");
    daily->setCount(7);
    series->setRecurrence(daily);
    CalendarItemEditor(*m_model).insertEvent(series);
    auto moved = appointment("r", at(2006, 5, 11, 15), at(2006, 5, 11, 16));
    moved->setRecurid(at(2006, 5, 11, 9));
    CalendarItemEditor(*m_model).insertEvent(moved);
    EXPECT_EQ(m_model->eventsForEvent(series), (CalendarModel::EventList{series, moved}));
    EXPECT_EQ(day(11), (QStringList{"r"}));
    EXPECT_EQ(m_model->dayModelForDate(at(2006, 5, 11))->events().front(), moved);

    const CalendarDate start = at(2006, 5, 8, 10, 30), end = at(2006, 5, 8, 11, 30);
    CalendarItemEditor(*m_model).setEvent(series, start, end, {"startTime", "endTime"});
    CalendarItemEditor(*m_model).updateEvent(series);
    m_model->updateAllModelsForRepeatedEvent(series);
    EXPECT_EQ(moved->recurid(), at(2006, 5, 11, 10, 30));
    EXPECT_EQ(m_model->eventsForEvent(series), (CalendarModel::EventList{series, moved}));
    EXPECT_EQ(m_model->dayModelForDate(at(2006, 5, 11))->events(), CalendarModel::EventList{moved})
        << "the replaced occurrence stays replaced";
    EXPECT_TRUE(day(12).contains("r"));
}

// The document's file name: its own path selects it again; a new name
// becomes the model's document path, its documents moved along.
TEST_F(CalendarItemEditorTest, FollowsTheDocumentsFileName)
{
    m_model->setSelectedDocumentPath(DyDocumentLocation::withName(m_workPath));
    m_model->setFileName(DyDocumentLocation::withName(m_path));
    EXPECT_EQ(m_model->selectedDocumentPath().key(), m_path);

    const QString renamed = m_dir.filePath("Renamed.calendar");
    const QString renamedPath = urlText(renamed);
    m_model->setFileName(DyDocumentLocation::withName(renamed));
    EXPECT_EQ(m_model->documentPath().key(), renamedPath);
    EXPECT_TRUE(context().hasDocumentsForPath(DyDocumentLocation::withDocumentPath(renamedPath)));
    EXPECT_FALSE(context().hasDocumentsForPath(DyDocumentLocation::withDocumentPath(m_path)));
    EXPECT_EQ(m_home->location().url(), QUrl(renamedPath)) << "the calendar follows";
    context().closeDocumentsForPath(DyDocumentLocation::withDocumentPath(renamedPath), kEntities);
}

// A calendar whose file could not be read takes no new item: the user is
// told, and neither the days nor the stored items change.
TEST_F(CalendarItemEditorTest, InsertIntoACalendarThatCouldNotBeReadIsRefused)
{
    const QString broken = DyDocumentLocation::resolvedPath(m_dir.filePath("Broken.calendar"));
    QDir().mkpath(broken);
    for (const QString& entity : kEntities) {
        QFile file(broken + QStringLiteral("/%1.xml").arg(entity));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("\x00\xff<not a calendar");
    }
    const QString brokenPath = urlText(broken);
    context().elementsForDocumentPath(DyDocumentLocation::withSearchPath(brokenPath), "events", nullptr, true);
    ASSERT_FALSE(context().hasDocumentForEntity(DyDocumentLocation::withKey(brokenPath), "events"));

    QStringList messages;
    const auto observer = std::make_shared<int>(0);
    platform::NotificationCenter::defaultCenter().addObserver(
        observer, "DisplayLoadMessage", QVariant(),
        [&](const platform::Notification& n) { messages << n.objectDictionary().value("message").toString(); });
    platform::LogCapture log;
    EXPECT_NO_THROW(CalendarItemEditor(*m_model).insertEvent(appointment("new", at(2006, 5, 13, 9), at(2006, 5, 13, 10)), DyDocumentLocation::withName(brokenPath)));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.front().startsWith("The item could not be added: the calendar")) << messages.front().toStdString();
    EXPECT_TRUE(log.contains("could not be read"));
    EXPECT_EQ(day(13), QStringList()) << "nothing shown";
    EXPECT_FALSE(m_model->hasChanges()) << "nothing to save";
    platform::NotificationCenter::defaultCenter().removeObserver(observer.get());
    context().closeDocumentsForPath(DyDocumentLocation::withDocumentPath(brokenPath), kEntities);
}
