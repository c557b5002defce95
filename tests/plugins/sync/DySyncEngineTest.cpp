/*
 * Checks how calendar records are merged, how a sync session runs and whether calendars survive
 * the way through the engine's folder. A data source holds the records of one side and a file in
 * the SyncFolder those of the engine; a session merges or replaces them by mode and hands the
 * result back to the source. Sessions run in the event loop, so a test sets the source, starts the
 * sync and waits until RecordingDelegate has seen the end. The fixtures point the user defaults at
 * temporary folders, and the last test carries two calendars from one profile to a second one.
 */
#include "DyDOMModel/DyXMLDocument.h"
#include "DyDOMModel/DyXMLElement.h"
#include "DyXMLControl/DyXMLDocumentManager.h"
#include "daybrook/interchange/DySyncDelegate.h"
#include "daybrook/interchange/DySyncDocument.h"
#include "daybrook/interchange/VItemValues.h"
#include "daybrook/interchange/DyiCalendarConverter.h"
#include "daybrook/model/DyCalendarController.h"
#include "daybrook/model/DyCalendarLoadList.h"
#include "daybrook/model/DyCalendarManager.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/PropertyList.h"
#include "platform/core/UserDefaults.h"
#include "plugins/sync/DySyncEngine.h"
#include "support/EventLoop.h"
#include "support/PlugInLoading.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace {

using SyncPlugIn::DySyncEngine;

// The entity names are the top-level keys of a record map; below each, records are keyed by their
// identifier.
const QString kEvt = QString::fromLatin1(DySyncDataSource::kEventEntity);
const QString kCal = QString::fromLatin1(DySyncDataSource::kCalendarEntity);

// Builds a small record with the sequence number that the merge compares.
QVariantMap seq(const char* summary, int sequence)
{
    return {{"summary", summary}, {"com.norwent.daybrook.sequence", sequence}};
}

TEST(DySyncEngineTest, MergingByIdentifierTheHigherSequenceWinsATieKeepsThePushedRecord)
{
    const QVariantMap kept{{kEvt, QVariantMap{{"a", seq("kept a", 2)}, {"b", seq("kept b", 1)}, {"c", seq("kept c", 1)}}}};
    const QVariantMap pushed{{kEvt, QVariantMap{{"a", seq("pushed a", 1)}, {"b", seq("pushed b", 1)}, {"d", seq("pushed d", 0)}}},
                             {kCal, QVariantMap{{"k", QVariantMap{{"title", "K"}}}}}};
    // Traced by identifier: a has sequence 2 against 1, so the kept record stays; b is a tie at 1,
    // so the pushed one wins; c and d exist on one side and are taken over, d even with sequence
    // 0. The calendar entity is missing from the kept map and comes whole from the pushed one,
    // though its record has no sequence.
    const QVariantMap result = DySyncEngine::merged(kept, pushed);
    const QVariantMap events = result.value(kEvt).toMap();
    const std::map<QString, QString> expected{{"a", "kept a"}, {"b", "pushed b"}, {"c", "kept c"}, {"d", "pushed d"}};
    ASSERT_EQ(events.size(), 4);
    for (const auto& [identifier, summary] : expected)
        EXPECT_EQ(events.value(identifier).toMap().value("summary").toString(), summary) << identifier.toStdString();
    EXPECT_EQ(result.value(kCal).toMap().keys(), QStringList{"k"});
}

// Records the callbacks, and runs the pull into the session document the
// way the sync window does.
class RecordingDelegate : public DySyncDelegate {
public:
    void syncWillStartSession(const platform::ObjectRef&) override { calls.append("willStart"); }
    void syncWillPushDataForSession(const platform::ObjectRef&) override { calls.append("willPushData"); }
    void syncWillPushChangesForSession(const platform::ObjectRef&) override { calls.append("willPushChanges"); }
    void syncDidPushDataForSession(const platform::ObjectRef&) override { calls.append("didPush"); }
    void syncWillPullDataForSession(const platform::ObjectRef&) override { calls.append("willPull"); }
    // The document takes over the pulled records here, between the pull and the end of the
    // session. Without a document, as in the tests that use a bare data source, the call is just
    // recorded.
    void syncDidPullDataForSession(const platform::ObjectRef&) override
    {
        calls.append("didPull");
        if (document)
            document->finalizePullData();
    }
    void syncDidCleanup(const platform::ObjectRef&) override { calls.append("cleanup"); }
    void logMessage(const QString& message) override { lines.append(message); }
    // The "error: " in front is what the test of damaged files looks for in the last line.
    void logMessageError(const QString& message, bool error) override { lines.append((error ? "error: " : "") + message); }
    // Records the outcome first and then tells the document's observers that the sync is over,
    // with the document as the notification's object.
    void syncDidFinishSyncingWithSuccess(const platform::ObjectRef&, bool success, const QString&) override
    {
        calls.append(success ? "finished" : "failed");
        if (document)
            platform::NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("DySyncFinished"),
                                                                               platform::toVariant(document));
    }
    void syncAbortedSessionWithError(const QString&) override { calls.append("aborted"); }
    // An aborted session does not count as done, so one that ends with that callback alone makes
    // the waiting assertion in sync fail.
    bool done() const { return calls.contains("finished") || calls.contains("failed"); }

    QStringList calls;
    QStringList lines;
    std::shared_ptr<DySyncDocument> document;
};

class DySyncEngineSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The canonical path has symbolic links resolved, which a system's temporary folder may
        // contain, so the paths and file URLs built on it name the real place.
        root = QFileInfo(m_dir.path()).canonicalFilePath();
        // Set before the engine is made. The folder itself is not created here, so tests that put
        // a records file in place beforehand make it with mkpath.
        platform::UserDefaults::standard().setVolatileObject(root + "/Engine", QStringLiteral("SyncFolder"));
        // The round trip reads its calendars from .ics files, and the converter is registered for
        // that.
        DyiCalendarConverter::registerConverter();
        engine = std::make_shared<DySyncEngine>();
    }
    void TearDown() override
    {
        // The defaults and the categories belong to the process and not to the fixture, so without
        // this a later test would find a folder that is gone.
        platform::UserDefaults::standard().setVolatileObject(QVariant(), QStringLiteral("SyncFolder"));
        DyCalendarController::forgetCategories();
    }
    // The engine gets a plain pointer to the delegate, so this returns after the session has
    // reported its end. If it does not end, the ASSERT leaves just this helper and the calling
    // test goes on to its own checks.
    void sync(RecordingDelegate& delegate, int mode = DySyncEngine::Merge)
    {
        engine->setPreferredSyncMode(mode);
        engine->syncNow(&delegate);
        ASSERT_TRUE(runUntil([&] { return delegate.done(); }));
    }

    QTemporaryDir m_dir;
    QString root;
    std::shared_ptr<DySyncEngine> engine;
};

TEST_F(DySyncEngineSessionTest, CallbacksComeOnePerPassInTheWindowsOrder)
{
    auto store = DySyncDataSource::dataSourceWithIdentifier("SyncSession");
    store->setRecord(seq("one", 1), "e1", kEvt);
    engine->setSyncSource(store);
    RecordingDelegate delegate;
    engine->syncNow(&delegate);
    // syncNow only schedules the session; no callback comes before the event loop runs. The one
    // processEvents call below then brings exactly the first callback, so a window can redraw
    // between the steps.
    EXPECT_TRUE(delegate.calls.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(delegate.calls, QStringList{"willStart"});
    ASSERT_TRUE(runUntil([&] { return delegate.done(); }));
    EXPECT_EQ(delegate.calls, (QStringList{"willStart", "willPushData", "didPush", "willPull", "didPull", "cleanup", "finished"}));
    // The engine's file holds the record, and the store holds it back.
    const QVariantMap file = platform::PropertyList::readFile(DySyncEngine::recordsPath()).toMap();
    EXPECT_EQ(file.value(kEvt).toMap().keys(), QStringList{"e1"});
    EXPECT_EQ(store->recordsForEntityName(kEvt)->keys(), QStringList{"e1"});
}

TEST_F(DySyncEngineSessionTest, ModesDecideWhoseRecordsAreKept)
{
    struct Case {
        const char* name;
        int mode;
        QStringList engineAfter;
    };
    // The engine starts with the record "kept" and the store with "pushed", so the keys left at
    // the end tell whose records won. The keys of a QVariantMap come sorted, which is why "kept"
    // stands before "pushed" in the merge row.
    const std::vector<Case> cases = {
        {"merge keeps both", DySyncEngine::Merge, {"kept", "pushed"}},
        {"this computer's replace the engine's", DySyncEngine::ReplaceEngine, {"pushed"}},
        {"the engine's replace this computer's", DySyncEngine::ReplaceComputer, {"kept"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QDir().mkpath(root + "/Engine"));
        // Written anew for each case, because the session before has changed the file.
        ASSERT_TRUE(platform::PropertyList::writeFile(QVariantMap{{kEvt, QVariantMap{{"kept", seq("k", 0)}}}}, DySyncEngine::recordsPath()));
        auto store = DySyncDataSource::dataSourceWithIdentifier("SyncSession");
        store->setRecord(seq("p", 0), "pushed", kEvt);
        engine->setSyncSource(store);
        RecordingDelegate delegate;
        sync(delegate, c.mode);
        EXPECT_EQ(platform::PropertyList::readFile(DySyncEngine::recordsPath()).toMap().value(kEvt).toMap().keys(), c.engineAfter);
        // Whatever the mode, the store ends with the engine's records.
        EXPECT_EQ(store->recordsForEntityName(kEvt).value_or(QVariantMap()).keys(), c.engineAfter);
    }
}

TEST_F(DySyncEngineSessionTest, ADamagedRecordsFileEndsTheSessionWithAnErrorAndNeverACrash)
{
    ASSERT_TRUE(QDir().mkpath(root + "/Engine"));
    // The event "f" refers to the calendar "c", so the damage can also hit the link between two
    // records and not only plain values.
    const QByteArray good = platform::PropertyList::dataFromPropertyList(
        QVariantMap{{kEvt, QVariantMap{{"e", seq("x", 1)}, {"f", QVariantMap{{"calendar", QVariantList{"c"}}}}}},
                    {kCal, QVariantMap{{"c", QVariantMap{{"title", "T"}}}}}});
    // A fixed seed gives the same damage in each run, so a failing round can be repeated.
    QRandomGenerator random(87);
    int failures = 0;
    for (int round = 0; round < 60; ++round) {
        QByteArray bytes = good;
        // Overwrites one to six bytes at random places. A random value may equal the old byte or
        // fall where it does no harm, so a round need not leave the file unreadable.
        for (int flips = 1 + random.bounded(6); flips > 0; --flips)
            bytes[random.bounded(int(bytes.size()))] = char(random.bounded(256));
        // Rounds 0, 7, 14 and so on up to 56 are also cut to a random length, which can be zero.
        if (round % 7 == 0)
            bytes.truncate(random.bounded(int(bytes.size())));
        QFile file(DySyncEngine::recordsPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        auto store = DySyncDataSource::dataSourceWithIdentifier("SyncPullSession");
        engine->setSyncSource(store);
        RecordingDelegate delegate;
        sync(delegate);
        // A file that can still be read may finish normally, so the checks apply to the rounds
        // that failed. The count after the loop makes sure that there were some.
        if (delegate.calls.contains("failed")) {
            ++failures;
            ASSERT_TRUE(!delegate.lines.isEmpty() && delegate.lines.last().startsWith("error: ")) << delegate.lines.join('\n').toStdString();
            EXPECT_EQ(delegate.calls.last(), "failed");
            // A failed session also cleans up, once, and before it reports the failure.
            EXPECT_EQ(delegate.calls.count("cleanup"), 1);
        }
    }
    EXPECT_GT(failures, 0);
    // Not a dictionary at all.
    ASSERT_TRUE(platform::PropertyList::writeFile(QVariantList{1, 2}, DySyncEngine::recordsPath()));
    // The file is a sound property list with an array at its top, so reading succeeds and the
    // session has to fail on the type. The source of the last round is still set.
    RecordingDelegate delegate;
    sync(delegate);
    EXPECT_EQ(delegate.calls.last(), "failed");
}

TEST_F(DySyncEngineSessionTest, TheModuleHandsOutTheEngine)
{
    const LoadedPlugIn loaded = loadPlugIn(QStringLiteral("SyncPlugIn"));
    EXPECT_EQ(loaded.principalClass, "DySyncEngine");
    EXPECT_TRUE(std::dynamic_pointer_cast<DySync>(loaded.instance));
}

// Two profiles, one engine folder: the first pushes its marked calendars,
// the second, fresh, pulls them and writes them into its calendars folder.
class DySyncRoundTripTest : public DySyncEngineSessionTest {
protected:
    // Switches the process to a profile's own folders. The cached categories and the calendar
    // manager are dropped after the paths have changed, so what is read next comes from the new
    // profile and not from memory.
    void useProfile(const QString& name)
    {
        const QString profile = root + u'/' + name;
        for (const char* folder : {"/Library", "/Calendars"})
            ASSERT_TRUE(QDir().mkpath(profile + folder));
        auto& defaults = platform::UserDefaults::standard();
        defaults.setVolatileObject(profile + "/Library", QStringLiteral("LibraryPath"));
        defaults.setVolatileObject(profile + "/Calendars", QStringLiteral("DocumentPath"));
        defaults.setVolatileObject(profile + "/Calendars", QStringLiteral("CalendarPath"));
        DyCalendarController::forgetCategories();
        DyCalendarManager::sharedCalendarManager().reset();
    }
    // Needs useProfile for the same name first, as that makes the Library folder. The file is
    // written before the test asks for the calendars, so they are read from this tree.
    void writeTree(const QString& name, const QString& nodes)
    {
        QFile file(root + u'/' + name + "/Library/categories.xml");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<categories>\n" + nodes + "\n</categories>\n").toUtf8());
    }
    // uid -> start|end|recurrence frequence|summary of each item of the documents.
    static std::map<QString, QString> itemsOf(const std::vector<std::shared_ptr<DyXMLDocument>>& documents)
    {
        std::map<QString, QString> items;
        for (const auto& document : documents)
            for (const char* entity : {"events", "todos"}) {
                // A missing document or section is passed over and gives no items, so lost data
                // shows up as a difference between the maps.
                const auto section = document ? document->elementWithName(QString::fromLatin1(entity)) : nullptr;
                if (!section)
                    continue;
                // Child nodes can also be text, such as the white space between elements, which
                // has no uid.
                for (const DyXMLNodeRef& e : section->childNodes()) {
                    if (!e->isElementNode())
                        continue;
                    QString frequence, summary;
                    for (const DyXMLNodeRef& child : e->childNodes()) {
                        if (child->name() == QLatin1String("recurrence"))
                            frequence = child->attributeValueForName("frequence");
                        if (child->name() == QLatin1String("summary"))
                            summary = VItemValues::plainText(child);
                    }
                    // Besides the times this holds the expirationTime and the status, both from
                    // attributes; the recurrence and the summary come from child elements and stay
                    // empty where there is none. Items are keyed by uid, so a second item with the
                    // same uid would replace the first and lower the count.
                    items[e->attributeValueForName("uid")] = QStringList{e->attributeValueForName("startTime"), e->attributeValueForName("endTime"),
                                                                         e->attributeValueForName("expirationTime"), e->attributeValueForName("status"),
                                                                         frequence, summary}.join('|');
                }
            }
        return items;
    }
};

TEST_F(DySyncRoundTripTest, PushSyncAndPullIntoAFreshProfileKeepItemsDaysAndZones)
{
    // The first profile: two calendars marked for syncing, one not.
    useProfile("A");
    for (const char* name : {"Work.ics", "Home.ics"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(DY_SYNC_DATA_DIR "/") + name, root + "/A/Calendars/" + name));
    // Both "yes" and "1" in the sync attribute count as marked, so two calendars are expected
    // below.
    writeTree("A", QStringLiteral("<Category uid=\"W1\" name=\"Work\" sync=\"yes\" display=\"true\" href=\"file://%1/A/Calendars/Work.ics\"/>"
                                  "<Category uid=\"H1\" name=\"Home\" sync=\"1\" display=\"true\" href=\"file://%1/A/Calendars/Home.ics\"/>")
                       .arg(root));
    const auto toSync = DyCalendarController::sharedController().calendarsToSync();
    ASSERT_TRUE(toSync);
    ASSERT_EQ(toSync->size(), 2u);
    auto push = DyRemoteDocument::documentWithIdentifier<DySyncDocument>("SyncSession");
    bool loaded = false;
    const auto token = std::make_shared<int>(0);
    platform::NotificationCenter::defaultCenter().addObserver(token, DyDocumentLoadedFinished, QVariant(), [&](const platform::Notification& n) {
        // The observer was added for notifications of any object, so this picks out the one for
        // the document being loaded.
        if (platform::objectFromVariant(n.object) == push)
            loaded = true;
    });
    // Called after the observer is in place, so the notification of the finished load cannot be
    // missed.
    push->setCalendars(toSync);
    ASSERT_TRUE(runUntil([&] { return loaded; }));
    std::vector<std::shared_ptr<DyXMLDocument>> pushedDocuments;
    for (const DyCalendarRef& calendar : push->calendars())
        for (const char* entity : {"events", "todos"})
            pushedDocuments.push_back(push->documentForCalendar(*calendar, entity));
    const auto original = itemsOf(pushedDocuments);
    ASSERT_EQ(original.size(), 6u);
    // Turns the loaded calendars into records of the document's data source. It has to come after
    // loading and before the engine gets that source, or the session would have nothing to push.
    push->finalizePushData();
    EXPECT_EQ(push->dataSource()->recordsForEntityName(kCal)->size(), 2);
    EXPECT_EQ(push->dataSource()->recordsForEntityName(kEvt)->size(), 4);

    engine->setSyncSource(push->dataSource());
    RecordingDelegate first;
    // With the document set, the delegate also passes the pull back into the first profile, and
    // the check of its folder below shows that this adds no file.
    first.document = push;
    push->prepareToSync(&first);
    sync(first);
    ASSERT_EQ(first.calls.last(), "finished");
    // The first profile's calendars are the tree's own: nothing is written.
    EXPECT_EQ(QDir(root + "/A/Calendars").entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size(), 2);
    push->close();
    // Removes the first profile's documents from the shared manager, by calendar and entity, so
    // that the second profile's items have to come from the engine's file and not from documents
    // still in memory.
    for (const DyCalendarRef& calendar : *toSync)
        for (const char* entity : {"events", "todos", "notes"})
            DyXMLDocumentManager::sharedDocumentManager().forgetDocumentAt(
                DyDocumentLocation::withURL(QUrl(DyDocumentLocation::entityKey(calendar->location().key(), QString::fromLatin1(entity)))));

    // The second profile: nothing of its own.
    useProfile("B");
    writeTree("B", QStringLiteral("<Category uid=\"B0\" name=\"Mine\" display=\"true\"/>"));
    // A profile with no marked calendar gives no list, not an empty one.
    ASSERT_FALSE(DyCalendarController::sharedController().calendarsToSync());
    // This document gets no calendars, so it brings no records of its own, and what it holds after
    // the sync came from the engine.
    auto second = DyRemoteDocument::documentWithIdentifier<DySyncDocument>("SyncPullSession");
    engine->setSyncSource(second->dataSource());
    RecordingDelegate pull;
    pull.document = second;
    sync(pull);
    ASSERT_EQ(pull.calls.last(), "finished");
    ASSERT_EQ(second->calendars().size(), 2u);

    // The tree took them in, each in a file of the calendars folder.
    const QStringList written = QDir(root + "/B/Calendars").entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
    ASSERT_EQ(written.size(), 2) << written.join(',').toStdString();
    std::vector<std::shared_ptr<DyXMLDocument>> readBack;
    for (const QString& calendar : written)
        for (const char* entity : {"events", "todos"}) {
            // A written calendar is a folder with one XML file for each entity, not an .ics file
            // like those the first profile started from.
            QFile file(root + "/B/Calendars/" + calendar + u'/' + entity + ".xml");
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
            readBack.push_back(DyXMLDocument::documentWithData(file.readAll()));
        }
    // Equal maps mean the same uids with the same times, status, recurrence and summary, so
    // neither the conversion to records nor the way back has shifted a day or lost an item.
    EXPECT_EQ(itemsOf(readBack), original);
    const DyXMLNodeRef tree = DyCalendarController::rootCategory();
    int synced = 0;
    // Counts one level below the tree's top nodes, where the pulled calendars are expected. The
    // profile's own "Mine" has no sync attribute and does not add to the two.
    for (const DyXMLNodeRef& node : tree->childEnumerator())
        for (const DyXMLNodeRef& child : node->childEnumerator())
            synced += child->attributeValueForName("sync") == QLatin1String("yes");
    EXPECT_EQ(synced, 2);
    second->close();
}

} // namespace
