/*
 * Exercises the editing context, the store that keeps one XML document per entity of a calendar
 * package and maps its items to domain objects. A test usually loads a calendar through the
 * fixture, changes objects or elements through the context, then checks the change marks, the
 * files written and what a fresh load answers. Plain queries need a loaded calendar, so tests load
 * first or check that nothing is answered. The document registry is shared, so documents put or
 * moved there by hand stay visible to the context under their location.
 */
#include "support/QtPrinters.h"
#include "StoreFixture.h"
#include "ValueDescription.h"

#include "DyXMLControl/DyXMLDocumentManager.h"
#include "DyXMLControl/DyXMLElementEnumerator.h"
#include "DyXMLControl/DyXMLKeyValueExtensions.h"
#include "platform/core/Exception.h"
#include "platform/core/Log.h"

#include <QFileInfo>

#include <sys/stat.h>

namespace {

using platform::CalendarDate;

class DyXMLEditingContextTest : public StoreTest {
protected:
    // Every item of the calendar bound and described in full, by entity.
    std::map<QString, QStringList> describeCalendar(const QString& package)
    {
        std::map<QString, QStringList> result;
        for (const QString& entity : kEntities)
            for (const DyXMLNodeRef& node : context().loadElementsForDocumentPath(DyDocumentLocation::withSearchPath(package), entity).value_or(DyXMLNodeList())) {
                // The cast result is used without a check, so this helper is for calendars whose
                // items are all generic records, not plain elements.
                const auto record = std::dynamic_pointer_cast<DyXMLGenericRecord>(node);
                // Reading a key binds the record to its domain object, which the full description
                // on the next line needs.
                record->valueForKey(QStringLiteral("uid"));
                result[entity].append(fullDescription(record->userObject()));
            }
        // An entity without items gets no key in the map, because keys are made only when an item
        // is appended. Callers that use at() therefore also check that the entity has items.
        return result;
    }

    // A QVariantList can't take an object reference directly, so list values such as reminders are
    // wrapped here first.
    static QVariant objectVariant(const platform::ObjectRef& object) { return QVariant::fromValue(object); }

    // The raw bytes on disk, read past the context. Comparing two of these maps shows whether a
    // save touched the package, whatever the loaded documents hold.
    std::map<QString, QByteArray> packageFiles(const QString& folder) const
    {
        std::map<QString, QByteArray> files;
        for (const QString& entity : kEntities)
            files[entity] = readTestFile(folder + QStringLiteral("/%1.xml").arg(entity));
        return files;
    }
};

// Records uids in the order of the visits, so a test can check the order of an enumeration and not
// just its members.
class Collector : public DyXMLElementEnumerator {
public:
    void enumerateElement(const DyXMLNodeRef& element) override
    {
        uids.append(element->valueForKey(QStringLiteral("uid")).toString());
    }
    QStringList uids;
};

} // namespace

TEST_F(DyXMLEditingContextTest, QueriesDoNotLoadCalendarsThatNobodyOpened)
{
    // The same question comes again after the query below. Both answers must be no, which shows
    // that asking for elements didn't open the calendar as a side effect.
    EXPECT_FALSE(context().hasDocumentsForPath(at(m_package)));
    EXPECT_FALSE(context().elementsForDocumentPath(DyDocumentLocation::withSearchPath(m_package), QStringLiteral("events")).has_value());
    EXPECT_FALSE(context().hasDocumentsForPath(at(m_package)));
    EXPECT_FALSE(context().objectsInDocumentPath(
                              at(m_package), DyXMLFetchSpecification::fetchSpecificationWithEntityName(QStringLiteral("events"), nullptr))
                     .has_value());

    // Only the load variant opens the package. After it, the plain query that answered nothing
    // above finds the same three events.
    EXPECT_EQ(context().loadElementsForDocumentPath(DyDocumentLocation::withSearchPath(m_package), QStringLiteral("events"))->size(), 3u);
    EXPECT_EQ(context().elementsForDocumentPath(DyDocumentLocation::withSearchPath(m_package), QStringLiteral("events"))->size(), 3u);
    EXPECT_FALSE(context().loadElementsForDocumentPath(DyDocumentLocation::withSearchPath(m_package), QStringLiteral("notes")).has_value())
        << "an entity element without items answers nothing";
    // An empty entity name answers nothing even though the calendar is loaded by now.
    EXPECT_FALSE(context().elementsForDocumentPath(DyDocumentLocation::withSearchPath(m_package), QString()).has_value());
}

TEST_F(DyXMLEditingContextTest, QualifiedAndSpecifiedQueries)
{
    // Loads the calendar. Without this the queries below would answer nothing and the test would
    // stop at its first assertion.
    items(QStringLiteral("events"));
    const auto since = DyXMLQualifier::qualifierWithFormat(
        QStringLiteral("startTime >= %@"), QVariant::fromValue(*CalendarDate::fromDocumentText(QStringLiteral("2006-05-03"))));
    // Two of the three events start on or after 3 May 2006. They come last item first, so
    // 7800A1-0003 is at index 0.
    const auto selected = context().elementsForDocumentPath(DyDocumentLocation::withSearchPath(m_package), QStringLiteral("events"), since);
    ASSERT_TRUE(selected.has_value());
    ASSERT_EQ(selected->size(), 2u);
    EXPECT_EQ((*selected)[0]->valueForKey(QStringLiteral("uid")), QVariant(QStringLiteral("7800A1-0003"))) << "reverse order";

    const auto specification = DyXMLFetchSpecification::fetchSpecificationWithEntityName(QStringLiteral("events"), since);
    const auto objects = context().objectsInDocumentPath(at(m_package), specification);
    ASSERT_TRUE(objects.has_value());
    ASSERT_EQ(objects->size(), 2u);
    EXPECT_EQ((*objects)[0]->className(), QStringLiteral("Appointment"));
    // Going from the objects back to their elements keeps the order: the result equals the element
    // query with the same specification, item for item.
    EXPECT_EQ(context().elementsForUserObjects(*objects), *context().elementsForDocumentPath(DyDocumentLocation::withSearchPath(m_package), specification));
    // An object that was never put into a document has no element to go back to, and that is a
    // failure, not a shorter list.
    EXPECT_THROW(context().elementsForUserObjects({TestDomainObject::make(QStringLiteral("Note"))}), platform::Exception);

    // The specification is stored in the context, and fetchedObjectsInDocumentPath takes it from
    // there instead of from an argument. It is set back to null at the end so that it doesn't stay
    // in force.
    context().setFetchSpecification(specification);
    EXPECT_EQ(context().fetchedObjectsInDocumentPath(at(m_package)), objects);
    context().setFetchSpecification(nullptr);
}

TEST_F(DyXMLEditingContextTest, EnumerationGoesFromTheLastItemToTheFirstPerEntity)
{
    Collector collector;
    context().enumerateObjectsInDocumentPath(at(m_package), kEntities, collector);
    EXPECT_TRUE(collector.uids.isEmpty()) << "nothing before the calendar is loaded";
    items(QStringLiteral("todos"));
    items(QStringLiteral("events"));
    context().enumerateObjectsInDocumentPath(at(m_package), {QStringLiteral("events"), QStringLiteral("todos")}, collector);
    EXPECT_EQ(collector.uids, QStringList({QStringLiteral("7800A1-0003"), QStringLiteral("7800A1-0002"), QStringLiteral("7800A1-0001"),
                                           QStringLiteral("7800A1-0011"), QStringLiteral("7800A1-0010")}));
}

TEST_F(DyXMLEditingContextTest, InsertUpdateAndDeleteMarkTheDocumentChanged)
{
    struct Case {
        const char* name;
        std::function<void(const QString& entity)> change;
        qsizetype itemsAfter;
    };
    const std::vector<Case> cases = {
        {"insert", [this](const QString& entity) {
             context().insertObject(TestDomainObject::make(QStringLiteral("ToDo"), {{QStringLiteral("uid"), QStringLiteral("new")}}),
                                    at(m_package), entity);
         }, 3},
        {"update", [this](const QString& entity) { context().updateObject(item(entity, 0)->userObjectRef(), at(m_package), entity); }, 2},
        {"delete by domain object", [this](const QString& entity) {
             const auto first = item(entity, 0);
             // Binds the record to its domain object before that object is used to name the item
             // to delete. The last case passes the record itself and needs no such step.
             first->valueForKey(QStringLiteral("uid"));
             context().deleteObject(first->userObjectRef(), at(m_package), entity);
         }, 1},
        {"delete by record", [this](const QString& entity) { context().deleteObject(item(entity, 0), at(m_package), entity); }, 1},
    };
    const QString todos = QStringLiteral("todos");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        context().closeDocumentsForPath(at(m_package), kEntities);
        ASSERT_EQ(items(todos).size(), 2u);
        EXPECT_FALSE(context().hasChangesForPath(at(m_package), kEntities));
        c.change(todos);
        EXPECT_TRUE(context().hasChangesForPath(at(m_package), kEntities));
        // Marks are kept per entity. A question about several entities is answered yes if one of
        // them changed, while events alone stays unchanged.
        EXPECT_TRUE(context().hasChangesForPath(at(m_package), {todos}));
        EXPECT_FALSE(context().hasChangesForPath(at(m_package), {QStringLiteral("events")}));
        EXPECT_EQ(qsizetype(items(todos).size()), c.itemsAfter);
        // This commit clears the marks. Writing the package is the work of
        // commitDocumentsForPathToFile, used in the save tests further down.
        EXPECT_TRUE(context().commitDocumentsForPath(at(m_package), kEntities));
        EXPECT_FALSE(context().hasChangesForPath(at(m_package), kEntities));
    }

    // An empty entity name changes nothing; a calendar without documents is a failure.
    context().insertObject(TestDomainObject::make(QStringLiteral("ToDo")), at(m_package), QString());
    EXPECT_FALSE(context().hasChangesForPath(at(m_package), kEntities));
    const QString nowhere = packageURLText(m_folder.filePath(QStringLiteral("Missing.calendar")));
    try {
        context().insertObject(TestDomainObject::make(QStringLiteral("ToDo")), at(nowhere), todos);
        FAIL() << "expected a failure";
    } catch (const platform::Exception& e) {
        // The reason ends with the location of the entity document, the class of the object and
        // the entity, so the log tells which document was missing.
        EXPECT_TRUE(e.reason().endsWith(nowhere + QStringLiteral("/todos.xml: Can't insert <ToDo>. Entity <todos> not in editing content.")))
            << e.reason().toStdString();
    }
    // Deletion and update fail in the same way as insertion and don't pass silently over a missing
    // document.
    EXPECT_THROW(context().deleteObject(TestDomainObject::make(QStringLiteral("ToDo")), at(nowhere), todos), platform::Exception);
    EXPECT_THROW(context().updateObject(TestDomainObject::make(QStringLiteral("ToDo")), at(nowhere), todos), platform::Exception);
}

// Looking items up by uid answers what a fetch of every item with "uid = %@"
// answers, after each kind of change: the store's own insertions and
// deletions, a change of the item list made past the store, an item whose
// uid changes in place, a plain element, closing and loading again.
TEST_F(DyXMLEditingContextTest, LookingUpByValueAnswersAsAFetchOfEveryItem)
{
    const QString todos = QStringLiteral("todos");
    const QString uid = QStringLiteral("uid");
    // Holds the uids that the steps bring in and one, "none", that no step uses, so a lookup that
    // answers too much is noticed too.
    const QStringList probes = {QStringLiteral("7800A1-0010"), QStringLiteral("7800A1-0011"), QStringLiteral("new"),
                                QStringLiteral("side"), QStringLiteral("renamed"), QStringLiteral("plain"), QStringLiteral("none")};
    const DyDocumentLocation calendar = at(m_package);
    // Each probe's items, by description, from the lookup and from a fetch.
    auto found = [&](const QString& text, bool lookup) {
        // Both ways must give the same objects: the lookup takes key and value directly, while the
        // fetch tests a qualifier on the items.
        const auto objects = lookup ? context().objectsWithValueInDocumentPath(calendar, todos, uid, text)
                                    : context().objectsInDocumentPath(
                                          calendar, DyXMLFetchSpecification::fetchSpecificationWithEntityName(
                                                        todos, DyXMLQualifier::qualifierWithFormat(QStringLiteral("uid = %@"), text)));
        QStringList descriptions;
        // The address stands for the object, so two different objects with equal contents don't
        // pass as the same answer.
        for (const platform::ObjectRef& object : objects.value_or(platform::ObjectList()))
            descriptions.append(QString::number(quintptr(object.get())));
        // Sorted because only the set of objects is compared here; the lookup isn't held to the
        // order of the fetch.
        descriptions.sort();
        return descriptions;
    };
    // Asks for the document on each call instead of keeping the element, since the last step
    // closes the calendar and loads a new document.
    auto section = [&] { return context().documentFromPath(calendar, todos)->elementWithName(todos); };
    // Shared by several steps: the second one fills it, and later ones delete, insert, rename and
    // remove this same object.
    std::shared_ptr<TestDomainObject> added;

    struct Step {
        const char* name;
        std::function<void()> change;
        QStringList present; // the probes with an item
    };
    // The steps build on each other and must run in this order. For example, "uid changed in
    // place" turns the item "new" into "renamed", so from then on "new" has to be found no longer.
    const std::vector<Step> steps = {
        {"loaded", [&] { items(todos); }, {"7800A1-0010", "7800A1-0011"}},
        {"inserted by the store", [&] {
             added = TestDomainObject::make(QStringLiteral("ToDo"), {{uid, QStringLiteral("new")}});
             context().insertObject(added, calendar, todos);
         }, {"7800A1-0010", "7800A1-0011", "new"}},
        {"deleted by the store", [&] { context().deleteObject(added, calendar, todos); }, {"7800A1-0010", "7800A1-0011"}},
        {"inserted again", [&] { context().insertObject(added, calendar, todos); }, {"7800A1-0010", "7800A1-0011", "new"}},
        {"appended past the store", [&] {
             // Appends straight to the entity element, so the context's insertObject is never
             // called and the lookup has to notice the new item by itself.
             section()->appendChild(DyXMLGenericRecord::recordWithUserObject(
                 TestDomainObject::make(QStringLiteral("ToDo"), {{uid, QStringLiteral("side")}})));
         }, {"7800A1-0010", "7800A1-0011", "new", "side"}},
        {"uid changed in place", [&] {
             added->takeValue(QStringLiteral("renamed"), uid);
             // The value was set on the object, not through the context, so this call announces
             // it. It is static and names neither object nor document.
             DyXMLEditingContext::storedValueChanged();
         }, {"7800A1-0010", "7800A1-0011", "side", "renamed"}},
        {"a plain element", [&] {
             // This element is no generic record and has no domain object set here; its uid is
             // just an attribute. Lookup and fetch still have to find it.
             auto plain = DyXMLElement::elementWithTagName(QStringLiteral("Mystery"));
             plain->setStringValueForAttributeWithName(QStringLiteral("plain"), uid);
             section()->appendChild(plain);
         }, {"7800A1-0010", "7800A1-0011", "side", "renamed", "plain"}},
        {"the plain element's uid changed", [&] {
             // Relies on the plain element being the last child, as the step before appended it.
             // The new uid "other" isn't among the probes, so "plain" simply drops out of the
             // expected list.
             section()->childNodes().back()->setStringValueForAttributeWithName(QStringLiteral("other"), uid);
         }, {"7800A1-0010", "7800A1-0011", "side", "renamed"}},
        {"removed past the store", [&] { section()->removeChild(added->XMLElement()); },
         {"7800A1-0010", "7800A1-0011", "side"}},
        {"closed and loaded again", [&] {
             context().closeDocumentsForPath(calendar, kEntities);
             items(todos);
         }, {"7800A1-0010", "7800A1-0011"}},
    };
    // Must stand before the first step, which loads the calendar. The answer is an empty optional,
    // as with the other queries.
    EXPECT_FALSE(context().objectsWithValueInDocumentPath(calendar, todos, uid, probes[0]))
        << "nothing before the calendar is loaded";
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        for (const QString& probe : probes) {
            SCOPED_TRACE(probe.toStdString());
            const QStringList fetched = found(probe, false);
            EXPECT_EQ(found(probe, true), fetched);
            // Agreement alone would also hold if both ways were wrong, so the count is checked as
            // well: exactly one object for a listed probe, none for the others.
            EXPECT_EQ(fetched.size(), step.present.contains(probe) ? 1 : 0);
        }
    }
}

TEST_F(DyXMLEditingContextTest, ACommittedPackageReadsBackEqualWithItsDateForms)
{
    // Change the calendar: an update, a new reminder, an insertion and a deletion.
    const auto appointment = item(QStringLiteral("events"), 0);
    // Binds the record, so that the object edited below is the one the store writes.
    appointment->valueForKey(QStringLiteral("uid"));
    auto* object = platform::keyValueCoding(appointment->userObjectRef().get());
    // The text already holds the escaped ampersand. The file is later expected to contain exactly
    // these characters, so the value must not be escaped a second time.
    object->takeValue(QStringLiteral("Room 4 &amp; 5"), QStringLiteral("location"));
    // This is a copy of the list. Appending to it changes nothing in the object until takeValue
    // puts the longer list back.
    QVariantList reminders = object->valueForKey(QStringLiteral("reminders")).toList();
    reminders.append(objectVariant(TestDomainObject::make(
        QStringLiteral("Reminder"), {{QStringLiteral("unit"), QStringLiteral("days")},
                                     {QStringLiteral("value"), QStringLiteral("2")},
                                     {QStringLiteral("note"), styledText(QStringLiteral("Pack"))}})));
    object->takeValue(reminders, QStringLiteral("reminders"));
    // Reports the edits made directly on the object, which marks the events document as changed
    // and so gets it written.
    context().updateObject(appointment->userObjectRef(), at(m_package), QStringLiteral("events"));

    // A time with a zone here and a bare date for startTime below: the two forms must stay
    // distinct through saving and loading.
    const auto created = *CalendarDate::fromDocumentText(QStringLiteral("2006-05-01 08:30:00 UTC"));
    context().insertObject(TestDomainObject::make(QStringLiteral("Note"),
                                                  {{QStringLiteral("uid"), QStringLiteral("7800A1-0020")},
                                                   {QStringLiteral("created"), QVariant::fromValue(created)},
                                                   {QStringLiteral("startTime"), QVariant::fromValue(*CalendarDate::fromDocumentText(QStringLiteral("2006-05-01")))},
                                                   {QStringLiteral("summary"), styledText(QStringLiteral("A <new> note"))}}),
                           at(m_package), QStringLiteral("notes"));
    context().deleteObject(item(QStringLiteral("todos"), 1), at(m_package), QStringLiteral("todos"));

    // Taken from memory before the commit, with the edits in it, as the measure for what is read
    // back.
    const std::map<QString, QStringList> before = describeCalendar(m_package);
    // The fixture has no notes, so the one described here is the insertion above. This also guards
    // the at() call, which throws if the entity has no key.
    ASSERT_EQ(before.at(QStringLiteral("notes")).size(), 1);
    QString error;
    ASSERT_TRUE(context().commitDocumentsForPathToFile(at(m_package), kEntities, &error)) << error.toStdString();
    EXPECT_FALSE(context().hasChangesForPath(at(m_package), kEntities));

    // Without closing, the comparison below would look at the documents still in memory and prove
    // nothing about the files.
    context().closeDocumentsForPath(at(m_package), kEntities);
    EXPECT_EQ(describeCalendar(m_package), before);

    const QByteArray events = readTestFile(entityFile(QStringLiteral("events")));
    EXPECT_TRUE(events.contains("<location>Room 4 &amp; 5</location>"));
    // Each date keeps its own form in the file: bare dates get no time added, and the creation
    // time keeps its UTC mark. The next line checks the same for a numeric offset, +0200.
    EXPECT_TRUE(events.contains("startTime=\"2006-05-03\" endTime=\"2006-05-04\" created=\"2006-04-28 09:20:00 UTC\""));
    EXPECT_TRUE(readTestFile(entityFile(QStringLiteral("todos"))).contains("expirationTime=\"2006-05-08 17:00:00 +0200\""));
    // The attribute startTime comes before created, although the object was given created first.
    EXPECT_TRUE(readTestFile(entityFile(QStringLiteral("notes"))).contains("<Note startTime=\"2006-05-01\" created=\"2006-05-01 08:30:00 UTC\""));
}

// The changed documents go into the package in one step: it is built beside
// the old one and swapped in whole (a new folder; what the store does not
// write is carried over), so a kill leaves one save's documents, never
// events.xml of one save beside todos.xml of another. What an earlier killed
// save left beside the package goes.
TEST_F(DyXMLEditingContextTest, ACommitSwapsInThePackageWhole)
{
    // No entity has this name, so the store neither reads nor writes the file. It has to be in the
    // new folder all the same.
    ASSERT_TRUE(writeTestFile(m_packageFolder + QStringLiteral("/Info.txt"), "kept"));
    // Imitates a save that was killed: a hidden folder beside the package, named after it with a
    // suffix.
    const QString leftover = m_folder.filePath(QStringLiteral(".Home.calendar-k1LLed"));
    ASSERT_TRUE(QDir().mkpath(leftover));
    ASSERT_TRUE(writeTestFile(leftover + QStringLiteral("/events.xml"), "<events/>"));
    // The inode number tells folders apart even if they have the same path. The new folder is
    // built while the old one still exists, so the two numbers can't be equal after a swap.
    const auto inode = [](const QString& path) {
        struct stat status {};
        ::stat(QFile::encodeName(path).constData(), &status);
        return status.st_ino;
    };
    const auto before = inode(m_packageFolder);
    const QByteArray notes = readTestFile(entityFile(QStringLiteral("notes")));

    // Two documents change in one save, while notes stays as it was. Both must carry the new
    // sequence number afterwards.
    for (const QString& entity : {QStringLiteral("events"), QStringLiteral("todos")}) {
        const auto record = item(entity, 0);
        record->valueForKey(QStringLiteral("uid"));
        platform::keyValueCoding(record->userObjectRef().get())->takeValue(7, QStringLiteral("sequence"));
        context().updateObject(record->userObjectRef(), at(m_package), entity);
    }
    platform::LogCapture log;
    QString error;
    ASSERT_TRUE(context().commitDocumentsForPathToFile(at(m_package), kEntities, &error)) << error.toStdString();
    EXPECT_NE(inode(m_packageFolder), before);
    EXPECT_TRUE(readTestFile(entityFile(QStringLiteral("events"))).contains("sequence=\"7\""));
    EXPECT_TRUE(readTestFile(entityFile(QStringLiteral("todos"))).contains("sequence=\"7\""));
    // An unchanged document is carried over byte for byte into the new folder.
    EXPECT_EQ(readTestFile(entityFile(QStringLiteral("notes"))), notes);
    EXPECT_EQ(readTestFile(m_packageFolder + QStringLiteral("/Info.txt")), "kept");
    // Hidden entries are listed because the leftover's name starts with a dot. Neither it nor a
    // working folder of this save may remain beside the package.
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Home.calendar")});
    EXPECT_TRUE(log.contains(QStringLiteral("removed ") + leftover));
}

TEST_F(DyXMLEditingContextTest, AFailedSaveKeepsTheFilesAndTheChangesForTheNextSave)
{
    const auto appointment = item(QStringLiteral("events"), 0);
    appointment->valueForKey(QStringLiteral("uid"));
    platform::keyValueCoding(appointment->userObjectRef().get())->takeValue(QStringLiteral("Room 4"), QStringLiteral("location"));
    context().updateObject(appointment->userObjectRef(), at(m_package), QStringLiteral("events"));
    // The update so far is only in memory, so these are still the bytes from before the change.
    const auto original = packageFiles(m_packageFolder);

    // A place inside a file: no folder can be made or written there, whoever runs the test.
    const QString blocker = m_folder.filePath(QStringLiteral("blocker"));
    ASSERT_TRUE(writeTestFile(blocker, "not a folder"));
    const QString unwritable = packageURLText(blocker + QStringLiteral("/Home.calendar"));
    // Moves the open documents to another location in the registry, change marks included, and
    // touches no file. The save below then aims at the place that can't be written.
    DyXMLDocumentManager::sharedDocumentManager().moveDocumentsAt(at(m_package), DyDocumentLocation::withString(unwritable));

    platform::LogCapture log;
    QString error;
    EXPECT_FALSE(context().commitDocumentsForPathToFile(at(unwritable), kEntities, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("events.xml"))) << error.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("DyXMLEditingContext: not saved: ")));
    // The marks must survive the failure. If they were cleared, the next save would take events
    // for unchanged and skip it.
    EXPECT_TRUE(context().hasChangesForPath(at(unwritable), {QStringLiteral("events")}));
    EXPECT_EQ(packageFiles(m_packageFolder), original);
    // The text "not a folder" is 12 bytes long, so the blocking file was neither cut nor
    // overwritten.
    EXPECT_EQ(QFileInfo(blocker).size(), 12);

    // The next save, to a place that can be written, writes the changes.
    const QString writable = m_folder.filePath(QStringLiteral("Saved.calendar"));
    ASSERT_TRUE(QDir().mkpath(writable));
    const QString saved = packageURLText(writable);
    // Moves on from the unwritable location, under which the documents are now registered, not
    // from the package they were read from.
    DyXMLDocumentManager::sharedDocumentManager().moveDocumentsAt(at(unwritable), DyDocumentLocation::withString(saved));
    ASSERT_TRUE(context().commitDocumentsForPathToFile(at(saved), kEntities, &error)) << error.toStdString();
    EXPECT_FALSE(context().hasChangesForPath(at(saved), kEntities));
    EXPECT_TRUE(readTestFile(writable + QStringLiteral("/events.xml")).contains("<location>Room 4</location>"));
    EXPECT_FALSE(QFileInfo::exists(writable + QStringLiteral("/todos.xml"))) << "unchanged documents are not written";
    // The original package is unchanged after both saves, since neither was aimed at it.
    EXPECT_EQ(packageFiles(m_packageFolder), original);
}

TEST_F(DyXMLEditingContextTest, DocumentsThatAreNotFilesAreNotWrittenAndStayChanged)
{
    const QString remote = QStringLiteral("http://example.org/cal/Home.calendar");
    const QUrl events = at(remote).entity(QStringLiteral("events")).url();
    EXPECT_EQ(events, QUrl(QStringLiteral("http://example.org/cal/Home.calendar/events.xml")));
    auto& registry = DyXMLDocumentManager::sharedDocumentManager();
    // Registers an empty events document by hand, so the context has something open under a web
    // address without fetching anything.
    registry.setDocumentAt(DyXMLEditingContext::documentWithElements(std::nullopt, QStringLiteral("events")),
                           DyDocumentLocation::withURL(events));
    // Nothing was edited, so the mark is set directly to give the commit a document it would have
    // to write.
    context().setChanged(true, at(remote), {QStringLiteral("events")});
    QString error;
    // Saving to file answers false here and keeps the mark, while the variant that takes a URL,
    // below, throws.
    EXPECT_FALSE(context().commitDocumentsForPathToFile(at(remote), kEntities, &error));
    EXPECT_TRUE(context().hasChangesForPath(at(remote), kEntities));
    EXPECT_THROW(context().commitDocumentsForPathToURL(at(remote), events, kEntities), platform::Exception);
    // Closing discards the document even though it is marked changed. The registry is shared, so
    // it would otherwise stay there after this test.
    context().closeDocumentsForPath(at(remote), kEntities);
    EXPECT_FALSE(context().hasDocumentsForPath(at(remote)));
}

TEST_F(DyXMLEditingContextTest, EntityDocumentURLs)
{
    // A symbolic link to the package must give the same document URL as the package, or one
    // calendar could be open twice under two names.
    const QString link = m_folder.filePath(QStringLiteral("Link.calendar"));
    ASSERT_TRUE(QFile::link(m_packageFolder, link));
    const QUrl events = QUrl::fromLocalFile(entityFile(QStringLiteral("events")));
    struct Case {
        QUrl made;
        QUrl expected;
    };
    // The path, the file URL text and the link all lead to one events file. For web locations user
    // and port are kept, the query ?x=1 is dropped, and an empty path still gets its slash before
    // notes.xml. A localhost in a file location is removed.
    const std::vector<Case> cases = {
        {at(m_packageFolder).entity(QStringLiteral("events")).url(), events},
        {at(m_package).entity(QStringLiteral("events")).url(), events},
        {at(link).entity(QStringLiteral("events")).url(), events},
        {DyDocumentLocation::withURL(QUrl(QStringLiteral("http://anna@example.org:8080/cal?x=1"))).entity(QStringLiteral("todos")).url(),
         QUrl(QStringLiteral("http://anna@example.org:8080/cal/todos.xml"))},
        {DyDocumentLocation::withURL(QUrl(QStringLiteral("http://example.org"))).entity(QStringLiteral("notes")).url(),
         QUrl(QStringLiteral("http://example.org/notes.xml"))},
        {at(QStringLiteral("file:/localhost") + m_packageFolder).url(), QUrl::fromLocalFile(m_packageFolder)},
        {DyDocumentLocation::withURL(QUrl(QStringLiteral("file://localhost") + m_packageFolder)).url(), QUrl::fromLocalFile(m_packageFolder)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.made, c.expected) << c.made.toString().toStdString();
}

TEST_F(DyXMLEditingContextTest, SearchPathFindsBundledCalendars)
{
    using L = DyDocumentLocation;
    // An existing folder is taken as it stands, and so is a web address in the line below.
    EXPECT_EQ(L::withSearchPath(m_packageFolder), at(m_packageFolder));
    EXPECT_EQ(L::withSearchPath(QStringLiteral("http://example.org/cal")).key(), QStringLiteral("http://example.org/cal"));
    // Neither the folder nor a bundled calendar has this name, so the path comes back as given
    // instead of failing.
    const QString missing = m_folder.filePath(QStringLiteral("Nowhere.calendar"));
    EXPECT_EQ(L::withSearchPath(missing).filePath(), missing);

    // The test bundles the fixture package as the resource "Bundled.calendar".
    platform::LogCapture log;
    // No such folder exists in the test's directory. The resource is found by the last part of the
    // path alone.
    const QString bundled = L::withSearchPath(m_folder.filePath(QStringLiteral("Bundled.calendar"))).key();
    EXPECT_EQ(bundled, QStringLiteral("qrc:///daybrook/Bundled.calendar"));
    // Compares the whole log, so the find has to be reported exactly once.
    EXPECT_EQ(log.lines(), QStringList(QStringLiteral("found: qrc:///daybrook/Bundled.calendar")));
    // The load below opens the calendar under its resource key and not under the path asked for,
    // so that key is what gets recorded.
    m_opened.append(bundled);
    const auto found = context().loadElementsForDocumentPath(L::withSearchPath(m_folder.filePath(QStringLiteral("Bundled.calendar"))),
                                                         QStringLiteral("todos"));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->size(), 2u);
    EXPECT_TRUE(context().hasDocumentsForPath(at(bundled)));
}

TEST_F(DyXMLEditingContextTest, StandAloneDocumentsHoldTheGivenElements)
{
    const DyXMLNodeList chosen = {item(QStringLiteral("events"), 1)};
    // Wraps the chosen items in a new root named after the entity. The first item must follow it
    // directly, indented by four spaces.
    const QString text = DyXMLEditingContext::descriptionForElements(chosen, QStringLiteral("events"));
    EXPECT_TRUE(text.startsWith(DyXMLEditingContext::documentHeader() + QStringLiteral("<events>\n    <Appointment startTime=\"2006-05-03\"")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("\n    </Appointment>\n</events>\n")));
    EXPECT_EQ(chosen[0]->parentNode()->name(), QStringLiteral("events")) << "elements are shared, not moved";
    // Without elements the root is still written, as a single empty tag after the usual header,
    // and the data is UTF-8.
    EXPECT_EQ(DyXMLEditingContext::dataForElements(std::nullopt, QStringLiteral("notes")),
              (DyXMLEditingContext::documentHeader() + QStringLiteral("<notes/>\n")).toUtf8());
    // The entity gives the root element its name, so a document can't be made without one.
    EXPECT_THROW(DyXMLEditingContext::documentWithElements(chosen, QString()), platform::Exception);
    // A document that wasn't changed has to come out with the very bytes of its file, including
    // layout and date forms.
    EXPECT_EQ(context().dataForDocumentPath(at(m_package), QStringLiteral("todos")), readTestFile(entityFile(QStringLiteral("todos"))));
}

TEST_F(DyXMLEditingContextTest, UnsupportedOperationsFailOrLog)
{
    platform::LogCapture log;
    // Coding only leaves a line in the log. Null arguments are accepted and printed as "(null)",
    // and initObject answers null.
    DyXMLEditingContext::encodeObject(nullptr, nullptr);
    EXPECT_EQ(DyXMLEditingContext::initObject(nullptr, nullptr), nullptr);
    EXPECT_EQ(log.lines(), QStringList({QStringLiteral("DyXMLEditingContext encodeObject:(null) withCoder:(null)"),
                                        QStringLiteral("DyXMLEditingContext initObject:(null) withCoder:(null)")}));
    // Unlike the two coding calls, asking for a global ID throws, so a caller can't go on with a
    // missing ID.
    EXPECT_THROW(context().globalIDForObject(nullptr), platform::Exception);
}
