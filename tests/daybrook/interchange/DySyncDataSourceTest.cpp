/*
 * Exercises a record store that keeps property maps by entity name and then by identifier, and
 * checks the answers, contents and log lines its calls leave. One test walks the fixed pairing of
 * entity names and item types in both directions. A table-driven test seeds a fresh store for each
 * row, runs one call on it and compares the identifiers left in the calendar, event and task
 * entities. The last test runs two session identifiers through the same calls, because the answers
 * about changes and saving depend on the identifier.
 */
#include "daybrook/interchange/DySyncDataSource.h"
#include "platform/core/Log.h"
#include "support/QtPrinters.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The entity names are Latin-1 constants of the store; they are converted once here so that they
// compare directly with the QString keys and answers.
const QString kCal = QString::fromLatin1(DySyncDataSource::kCalendarEntity);
const QString kEvt = QString::fromLatin1(DySyncDataSource::kEventEntity);
const QString kTask = QString::fromLatin1(DySyncDataSource::kTaskEntity);

// A record with a title alone is enough here, and it keeps the logged form short: rec("x") appears
// in a log line as {title = x; }.
QVariantMap rec(const QString& title) { return {{QStringLiteral("title"), title}}; }

TEST(DySyncDataSourceTest, EntitiesAndTypesFollowTheFixedTable)
{
    DySyncDataSource store(QStringLiteral("SyncSession"));
    EXPECT_EQ(store.entityNames(), (QStringList{kCal, kEvt, kTask}));
    const std::vector<std::pair<QString, QString>> table = {
        {kCal, "Calendar"}, {kEvt, "Appointment"}, {kTask, "ToDo"}};
    for (const auto& [entity, type] : table) {
        EXPECT_EQ(store.typeForEntity(entity), type);
        EXPECT_EQ(store.entityNameForType(type), entity);
    }
    // An entity or type outside the table answers a null string, not merely an empty one, so
    // isNull is the check that counts.
    EXPECT_TRUE(store.typeForEntity(QStringLiteral("com.example.Other")).isNull());
    EXPECT_TRUE(store.entityNameForType(QStringLiteral("Note")).isNull());
}

// One row of the table: a single call on the seeded store and everything expected of it
// afterwards. Rows are brace-initialised by position, so the order of the fields matters.
struct StoreCase {
    const char* name;
    std::function<bool(DySyncDataSource&)> step; // the answer of the call
    // For the deleting calls this tells whether something was removed, so deleting an unknown
    // identifier or emptying an empty entity expects false.
    bool answer;
    // Identifiers of each entity afterwards, calendars, events, tasks.
    QStringList calendars, events, tasks;
    QString logged; // a line the step logs ("" for none)
};

TEST(DySyncDataSourceTest, StoringReplacingAndDeletingAnswerAsTheyShould)
{
    const std::vector<StoreCase> cases = {
        {"set replaces only the record under that identifier",
         [](DySyncDataSource& s) { return s.setRecord(rec("new"), "c1", kCal); }, true, {"c1", "c2"}, {"e1"}, {}, ""},
        {"add stores and logs",
         [](DySyncDataSource& s) { return s.addRecord(rec("x"), "t1", kTask); }, true, {"c1", "c2"}, {"e1"}, {"t1"},
         "SyncSession: addRecord: {title = x; } identifier: t1 entity: com.norwent.calendars.Task"},
        {"modify stores and logs",
         [](DySyncDataSource& s) { return s.modifyRecord(rec("y"), "e2", kEvt); }, true, {"c1", "c2"}, {"e1", "e2"}, {},
         "SyncSession: modifyRecord: {title = y; } identifier: e2 entity: com.norwent.calendars.Event"},
        {"delete of a stored record logs the removed record",
         [](DySyncDataSource& s) { return s.deleteRecord({}, "c2", kCal); }, true, {"c1"}, {"e1"}, {},
         "SyncSession: deleteRecord: {title = two; } identifier: c2 entity: com.norwent.calendars.Calendar"},
        {"delete of an unknown record answers no and changes nothing",
         [](DySyncDataSource& s) { return s.deleteRecord({}, "zz", kCal); }, false, {"c1", "c2"}, {"e1"}, {},
         "SyncSession: deleteRecord: not found identifier: zz entity: com.norwent.calendars.Calendar"},
        {"delete all answers yes when it removed records",
         [](DySyncDataSource& s) { return s.deleteAllObjectsForEnityName(kCal); }, true, {}, {"e1"}, {},
         "SyncSession: deleteAllObjectsForEnityName: com.norwent.calendars.Calendar "},
        {"delete all of an empty entity answers no",
         [](DySyncDataSource& s) { return s.deleteAllObjectsForEnityName(kTask); }, false, {"c1", "c2"}, {"e1"}, {}, ""},
        {"checked record with a known identifier replaces it",
         [](DySyncDataSource& s) { return s.setCheckedRecord(rec("renamed"), "c1", kCal); }, true, {"c1", "c2"}, {"e1"}, {},
         "SyncSession: setRecord: {title = renamed; } identifier: c1 entity: com.norwent.calendars.Calendar"},
        {"checked calendar of a known title is taken over by the stored one",
         [](DySyncDataSource& s) { return s.setCheckedRecord(rec("two"), "other", kCal); }, true, {"c1", "c2"}, {"e1"}, {},
         "SyncSession: setCalendarRecord: (update uid) {com.norwent.daybrook.Calendar.uid = c2; com.norwent.daybrook.node = "
         "(other); title = two; } identifier: c2 entity: com.norwent.calendars.Calendar"},
        {"a checked item never takes over another item",
         [](DySyncDataSource& s) { return s.setCheckedRecord(rec("one"), "e9", kEvt); }, true, {"c1", "c2"}, {"e1", "e9"}, {},
         "SyncSession: addRecord: {title = one; } identifier: e9 entity: com.norwent.calendars.Event"},
    };
    // No row sees the changes of another, since the store is built anew. The seed is calendars c1
    // "one" and c2 "two" and event e1 "one". The shared title "one" lets the e9 row show that an
    // equal title does not merge events, while calendar "two" arriving as "other" ends up under
    // c2.
    for (const StoreCase& c : cases) {
        SCOPED_TRACE(c.name);
        DySyncDataSource store(QStringLiteral("SyncSession"));
        store.setRecord(rec("one"), "c1", kCal);
        store.setRecord(rec("two"), "c2", kCal);
        store.setRecord(rec("one"), "e1", kEvt);
        const QVariantMap calendarsBefore = *store.recordsForEntityName(kCal);
        // The capture begins after the seeding, so a matching line stems from the step and not
        // from the setup.
        platform::LogCapture log;
        EXPECT_EQ(c.step(store), c.answer);
        // An entity without records may answer no map at all, and value_or turns that into an
        // empty key list. The keys of a QVariantMap come sorted, so the expected lists are written
        // in ascending order.
        EXPECT_EQ(store.recordsForType("Calendar").value_or(QVariantMap()).keys(), c.calendars);
        EXPECT_EQ(store.recordsForType("Appointment").value_or(QVariantMap()).keys(), c.events);
        EXPECT_EQ(store.recordsForType("ToDo").value_or(QVariantMap()).keys(), c.tasks);
        if (!QString(c.logged).isEmpty()) {
            EXPECT_TRUE(log.lines().contains(c.logged)) << log.lines().join('\n').toStdString();
        }
        // A dictionary handed out before stays as it was.
        EXPECT_EQ(calendarsBefore.keys(), (QStringList{"c1", "c2"}));
    }
}

TEST(DySyncDataSourceTest, SessionAnswersRevertAndSlowSync)
{
    platform::LogCapture log;
    // Only SyncPullSession is expected to report changes and a successful save, and it does so
    // before any record has been stored.
    for (const auto& [identifier, pull] : std::vector<std::pair<QString, bool>>{{"SyncSession", false}, {"SyncPullSession", true}}) {
        SCOPED_TRACE(identifier.toStdString());
        auto store = DySyncDataSource::dataSourceWithIdentifier(identifier);
        EXPECT_EQ(store->hasChanges(), pull);
        EXPECT_EQ(store->saveSource(), pull);
        store->setRecord(rec("a"), "e1", kEvt);
        // Never a changed or deleted record, also right after a change.
        EXPECT_EQ(store->changedRecordsForEntityName(kEvt), std::nullopt);
        EXPECT_EQ(store->deletedRecordsForEntityName(kEvt), std::nullopt);
        EXPECT_EQ(store->recordForIndentifier("e1", kEvt), std::optional<QVariantMap>(rec("a")));
        EXPECT_EQ(store->recordForIndentifier("e2", kEvt), std::nullopt);
        // Reverting drops the records of every entity, after which the lookups answer no value
        // instead of an empty map, and finalData has nothing to give either.
        store->revertSource();
        for (const QString type : {"Calendar", "Appointment", "ToDo"})
            EXPECT_EQ(store->recordsForType(type), std::nullopt);
        EXPECT_EQ(store->finalData(), std::nullopt);
        // The store accepts an entity outside the fixed table and returns its records by entity
        // name, though there is still no type for it.
        store->setRecord(rec("b"), "x", "com.example.Other");
        EXPECT_EQ(store->recordsForEntityName("com.example.Other")->keys(), QStringList{"x"});
        EXPECT_TRUE(store->typeForEntity("com.example.Other").isNull());
    }
    // One capture spans both passes of the loop. The identifier at the head of each line tells
    // which session wrote it.
    EXPECT_TRUE(log.lines().contains("SyncSession: hasChanges: NO"));
    EXPECT_TRUE(log.lines().contains("SyncPullSession: saveSource: YES"));
    EXPECT_TRUE(log.lines().contains("SyncSession: revertSource: clear data source"));
    EXPECT_TRUE(log.lines().contains(
        "SyncPullSession: changedRecordsForEntityName: com.norwent.calendars.Event (always return nil to force slow sync)"));
}

} // namespace
