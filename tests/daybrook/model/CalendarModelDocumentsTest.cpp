/*
 * Drives the calendar model over real files in a temporary folder: opening, taking in loaded data,
 * exporting, saving, publishing and closing. The fixture copies a package there and registers its
 * calendar with one shared document; a typical test opens a model on it, changes an item through
 * the editing context and then looks at the disk, the log and the calendar's status. Editing
 * context, document registry, calendar manager and the two controllers are shared by the process,
 * so teardown closes the opened paths and resets the rest. A path opened without the package
 * helper has to be added to that list by hand. The iCalendar text is a simple form with one item a
 * line, as in EVENT:uid.
 */
#include "ConverterDoubles.h"
#include "RegistryDoubles.h"

#include "DyDOMModel/DyXMLDocument.h"
#include "DyDOMModel/DyXMLElement.h"
#include "DyXMLControl/DyXMLDocumentConverter.h"
#include "DyXMLControl/DyXMLDocumentManager.h"
#include "DyXMLControl/DyXMLEditingContext.h"
#include "DyDOMModel/DyDocumentLocation.h"
#include "daybrook/model/CalendarModel.h"
#include "daybrook/model/CalendarSaver.h"
#include "daybrook/model/CategoryExtensions.h"
#include "daybrook/model/DyAuthenticationController.h"
#include "daybrook/model/DyCalendarManager.h"
#include "daybrook/model/DyNetManagerSupport.h"
#include "daybrookLogic/Appointment.h"
#include "platform/core/FileWrapper.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::CalendarDate;

namespace {

// Each name is also a file name in a package, events giving events.xml, and the order is that of
// CalendarModel::entities().
const QStringList kEntities = {QStringLiteral("events"), QStringLiteral("todos"), QStringLiteral("notes")};
// Type names as the model and the saver use them; they are compared as text, so the spelling
// counts.
const QString kXMLType = QStringLiteral("daybrook Calendar Document");
const QString kICalType = QStringLiteral("iCalendar files");

// Short names for the shared objects the model works on too: what a test changes here, the model
// sees.
DyXMLEditingContext& context() { return DyXMLEditingContext::defaultEditingContext(); }
DyXMLDocumentManager& registry() { return DyXMLDocumentManager::sharedDocumentManager(); }
DyCalendarManager& manager() { return DyCalendarManager::sharedCalendarManager(); }

// Turns a file path into the key text under which documents are registered. Spaces become %20, so
// the result must not be used to open a file.
QString urlText(const QString& path)
{
    return DyDocumentLocation::withPath(path).key();
}

// A missing file and an empty one both give an empty array; tests that care about the difference
// ask QFile::exists().
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only if every byte was taken. An existing file is cut to nothing first, so no older content
// remains behind a shorter text.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The publishing controller's stand-in: answers with the code it is given
// and marks the calendar unlocked on success.
class PublishingDouble : public DyAuthenticationController {
public:
    bool getLastVersionOfCalendar(const DyCalendarRef&, bool, void*, int*) override { return false; }
    // The name is recorded before the answer, so a refused unlock counts as an attempt too.
    bool unlockCalendar(const DyCalendarRef& calendar, void*, int* result) override
    {
        unlocked.push_back(calendar->localizedName());
        return answer(calendar, result);
    }
    bool putCalendar(const DyCalendarRef& calendar, const QByteArray& data, void*, int* result) override
    {
        put.push_back(data);
        return answer(calendar, result);
    }
    // Reports the code and the success separately, as the model gets them. Only code 0 succeeds
    // and unlocks the calendar; with any other it stays locked.
    bool answer(const DyCalendarRef& calendar, int* result)
    {
        *result = code;
        if (code == 0)
            calendar->setLocked(false);
        return code == 0;
    }
    // 0 is success. Tests set 401 or 412 to play a server that refuses.
    int code = 0;
    QStringList unlocked;
    std::vector<QByteArray> put;
};

// Stands in for the link to other machines: keeps what would be sent, so that a test can count the
// messages and read them.
class PeersDouble : public DyNetManagerSupport {
public:
    void sendDictionary(const QVariantMap& dictionary) override { sent.push_back(dictionary); }
    void startService() override {}
    void stopService() override {}
    std::vector<QVariantMap> sent;
};


} // namespace

// Calendar packages copied from tests/data/store/Home.calendar into a
// temporary folder; the calendars belong to one document named after the
// first package.
class CalendarModelDocumentsTest : public ::testing::Test {
protected:
    // folder is for file access, path for the model, the context and the registry. For "My
    // Work.calendar" the first holds a space and the second %20, so they cannot be exchanged.
    struct Package {
        QString folder;
        QString path; // the document path: the package's URL text
        DyCalendarRef calendar;
    };

    void SetUp() override
    {
        // A fatal failure in SetUp() keeps the test body from running, so no test works without
        // its folder.
        ASSERT_TRUE(m_dir.isValid());
        manager().reset();
    }

    // The documents are closed for every recorded path, whether or not the test got as far as
    // opening them. Without this and the resets, a later test would meet this one's documents,
    // calendars or controllers.
    void TearDown() override
    {
        for (const QString& path : m_opened)
            context().closeDocumentsForPath(DyDocumentLocation::withDocumentPath(path), kEntities);
        manager().reset();
        DyAuthenticationController::setSharedController(nullptr);
        DyNetManagerSupport::setSharedManager(nullptr);
    }

    // Links are resolved because the model resolves them as well. Where the temporary folder
    // itself is reached through a link, the plain path would not equal the model's.
    QString path(const QString& relative) const { return DyDocumentLocation::resolvedPath(m_dir.filePath(relative)); }

    // A copy of the fixture package at the relative path, and its calendar,
    // registered with the document.
    Package addPackage(const QString& relative, const QString& uid, const QString& name,
                       std::initializer_list<std::pair<const char*, QString>> attributes = {})
    {
        Package package;
        package.folder = path(relative);
        // Creates missing parent folders too, which a relative path such as "Box/Work.calendar"
        // needs.
        QDir().mkpath(package.folder);
        // QFile::copy() does not overwrite: in a folder that already holds these files, the files
        // there stay as they are.
        for (const QString& entity : kEntities)
            QFile::copy(QStringLiteral(DY_TEST_DATA_DIR "/store/Home.calendar/%1.xml").arg(entity),
                        package.folder + QStringLiteral("/%1.xml").arg(entity));
        package.path = urlText(package.folder);
        // Recorded before anything is opened, so teardown also covers a test that fails half-way.
        m_opened.append(package.path);
        // The calendar is described by a category element with uid, href and name. Extra
        // attributes such as shared or sync are added before the calendar is made from it.
        auto node = DyXMLElement::elementWithTagName(CategoryExtensions::kCategoryTag);
        node->setStringValueForAttributeWithName(uid, QStringLiteral("uid"));
        node->setStringValueForAttributeWithName(package.path, QStringLiteral("href"));
        node->setStringValueForAttributeWithName(name, QStringLiteral("name"));
        for (const auto& [key, value] : attributes)
            node->setStringValueForAttributeWithName(value, QString::fromLatin1(key));
        m_nodes.push_back(node);
        package.calendar = DyCalendar::calendarWithCategory(node);
        // The first package gives the document its name and later ones join it, so one save can
        // cover several calendars. Resetting m_document makes the next package start a new one.
        if (!m_document)
            m_document = std::make_shared<TestDocument>(package.path);
        manager().registerCalendar(package.calendar, m_document);
        return package;
    }

    // A change to the calendar's events document, not yet saved.
    void addItem(const Package& package, const QString& uid)
    {
        // The documents have to be loaded before an item can go into them. A failing ASSERT here
        // leaves only this helper, not the test that called it.
        ASSERT_TRUE(context().documentsFromPath(DyDocumentLocation::withURL(QUrl(package.path)), kEntities));
        auto item = std::make_shared<Appointment>();
        item->setUid(uid);
        item->setStartTime(CalendarDate::dateWithYear(2006, 5, 2, 12, 0, 0));
        context().insertObject(item, DyDocumentLocation::withDocumentPath(package.path), QStringLiteral("events"));
        // Makes sure the change has registered; otherwise the saves under test would have nothing
        // to write.
        ASSERT_TRUE(context().hasChangesForPath(DyDocumentLocation::withDocumentPath(package.path), kEntities));
    }

    // Asks the editing context, so unsaved items are included. Once the documents have been
    // closed, the same call reads the files again.
    QStringList storedUids(const Package& package)
    {
        const auto document = context().documentFromPath(DyDocumentLocation::withDocumentPath(package.path), QStringLiteral("events"));
        return document ? uidsOf(*document, QStringLiteral("events")) : QStringList();
    }

    // The uids in the package's events file on disk.
    static QStringList uidsOnDisk(const QString& folder)
    {
        // Parses the file directly and goes round the editing context, so only what was really
        // written is found.
        const auto document = DyXMLDocument::documentWithData(readFile(folder + QStringLiteral("/events.xml")));
        return document ? uidsOf(*document, QStringLiteral("events")) : QStringList();
    }

    // Removes the folder and its contents when the fixture is destroyed, which is after TearDown()
    // has closed the documents.
    QTemporaryDir m_dir;
    QStringList m_opened;
    std::vector<std::shared_ptr<DyXMLElement>> m_nodes;
    std::shared_ptr<TestDocument> m_document;
    // Holds the time zone at UTC for the length of a test, so that dates do not depend on the
    // machine.
    platform::DefaultTimeZoneScope m_utc{"UTC"};
};

TEST_F(CalendarModelDocumentsTest, NewModelIsEmptyWithTodaysRangeAndTheConverters)
{
    CalendarModel model;
    EXPECT_TRUE(model.monthDictionary().empty());
    EXPECT_TRUE(model.calendarRange().selected.isValid());
    EXPECT_EQ(CalendarModel::entities(), kEntities);
    const QStringList converters = DyXMLDocumentManager::documentConverters();
    EXPECT_TRUE(converters.contains("DyiCalendarConverter"));
    EXPECT_TRUE(converters.contains("DyHTMLCalendarConverter"));
    EXPECT_EQ(DyXMLDocumentManager::converterClassForType("HTML"), "DyHTMLCalendarConverter");
}

// Opened by the path of one of its entity documents: the package is the
// document, its three documents are read and its calendar is loaded.
TEST_F(CalendarModelDocumentsTest, PackageOpenedByAnEntityDocumentPath)
{
    const Package home = addPackage("Home.calendar", "home", "Home");
    // Given .../Home.calendar/events.xml, the model must take the folder as its document; both
    // paths checked below are the package's.
    const auto model = CalendarModel::modelWithDocumentPath(DyDocumentLocation::withCalendarPath(home.folder + "/events.xml"));
    EXPECT_EQ(model->documentPath().key(), home.path);
    EXPECT_EQ(model->selectedDocumentPath().key(), home.path);
    ASSERT_TRUE(model->calendar());
    EXPECT_EQ(model->calendar()->status(), DyCalendar::Loaded);
    EXPECT_TRUE(model->hasData());
    EXPECT_TRUE(model->hasDataForURL(DyDocumentLocation::withURL(QUrl(home.path))));
    // An empty URL names no document and must not count as one with data.
    EXPECT_FALSE(model->hasDataForURL(DyDocumentLocation::withURL(QUrl())));
    EXPECT_EQ(storedUids(home), (QStringList{"7800A1-0001", "7800A1-0002", "7800A1-0003"}));
    EXPECT_EQ(CalendarModel::unloadedDocumentsForPath(DyDocumentLocation::withKey(home.path)), std::nullopt)
        << "every document is there";
    ASSERT_EQ(model->calendars().size(), 1u);
    EXPECT_EQ(model->calendarForPath(DyDocumentLocation::withName(home.path)), model->calendars().front());
}

// A save killed half-way leaves its build folder beside the package (often a
// whole copy of the calendar): opening the package removes it, whether the
// model opens it or the loader hands over its documents.
TEST_F(CalendarModelDocumentsTest, OpeningAPackageRemovesWhatAKilledSaveLeftBesideIt)
{
    const Package home = addPackage("Home.calendar", "home", "Home");
    // The name is a dot, the package's name, a hyphen and a varying end; opening Home.calendar has
    // to recognise this form.
    const QString leftover = path(".Home.calendar-Ab12Cd");
    ASSERT_TRUE(QDir().mkpath(leftover));
    ASSERT_TRUE(QFile::copy(home.folder + "/events.xml", leftover + "/events.xml"));
    const auto model = CalendarModel::modelWithDocumentPath(DyDocumentLocation::withCalendarPath(home.path));
    EXPECT_TRUE(model->hasData());
    EXPECT_FALSE(QFileInfo::exists(leftover));

    // Put back so that the second way in, data handed over for one entity document, is tried on
    // its own.
    ASSERT_TRUE(QDir().mkpath(leftover));
    model->setData(readFile(home.folder + "/todos.xml"), DyDocumentLocation::withURL(QUrl::fromLocalFile(home.folder + "/todos.xml")));
    EXPECT_FALSE(QFileInfo::exists(leftover));
    // Only the folder beside the package may go, never the package itself.
    EXPECT_TRUE(QFileInfo(home.folder).isDir());
}

TEST_F(CalendarModelDocumentsTest, ICalendarFileIsConverted)
{
    const QString file = path("Work.ics");
    ASSERT_TRUE(writeFile(file, "BEGIN:VCALENDAR\nEVENT:ics-1\nEVENT:ics-2\nTODO:ics-3\nNONOTES\n"));
    const QString fileText = urlText(file);
    // This file does not come from addPackage(), so it is recorded for teardown by hand.
    m_opened.append(fileText);
    // Has to exist before the model is made, since the message about the notes is logged while the
    // file is opened.
    platform::LogCapture log;
    const auto model = CalendarModel::modelWithDocumentPath(DyDocumentLocation::withCalendarPath(file));
    EXPECT_EQ(model->documentPath().key(), fileText);
    EXPECT_EQ(model->configurationDictionary().value("X-WR-CALNAME"), "Converted");
    const auto events = registry().registeredDocumentAt(DyDocumentLocation::withKey(DyDocumentLocation::entityKey(fileText, "events")));
    ASSERT_TRUE(events);
    EXPECT_EQ(uidsOf(*events, "events"), (QStringList{"ics-1", "ics-2"}));
    ASSERT_TRUE(registry().registeredDocumentAt(DyDocumentLocation::withKey(DyDocumentLocation::entityKey(fileText, "todos"))));
    // One entity that cannot be converted does not undo the others; it is simply not registered,
    // and is listed as unloaded below.
    EXPECT_FALSE(registry().registeredDocumentAt(DyDocumentLocation::withKey(DyDocumentLocation::entityKey(fileText, "notes"))));
    EXPECT_TRUE(log.contains(DyDocumentLocation::entityKey(fileText, "notes") + ": cannot create converted document"));
    EXPECT_EQ(CalendarModel::unloadedDocumentsForPath(DyDocumentLocation::withKey(fileText)),
              QStringList{DyDocumentLocation::entityKey(fileText, "notes")});
    // With no documents at all for a calendar file, the file itself is named as unloaded. The .txt
    // path is no calendar, so it gives no list.
    EXPECT_EQ(CalendarModel::unloadedDocumentsForPath(DyDocumentLocation::withPath("/nowhere/x.vcs")),
              QStringList{"file:///nowhere/x.vcs"});
    EXPECT_EQ(CalendarModel::unloadedDocumentsForPath(DyDocumentLocation::withPath("/nowhere/x.txt")), std::nullopt);
}

TEST_F(CalendarModelDocumentsTest, RemoteCalendarNotDownloadedLoadsNothing)
{
    auto remote = DyCalendar::calendarWithURL(DyDocumentLocation::withURL(QUrl("http://example.org/feeds/Team.ics")));
    // The calendar still waits to be fetched. Making a model for it must neither load anything nor
    // move it on from this status.
    remote->setStatus(DyCalendar::Refresh);
    const auto model = CalendarModel::makeWithCalendar(remote, {});
    EXPECT_EQ(model->documentPath().key(), "http://example.org/feeds/Team.ics");
    EXPECT_EQ(model->calendar(), remote);
    EXPECT_EQ(remote->status(), DyCalendar::Refresh);
    EXPECT_FALSE(model->hasData());
    EXPECT_FALSE(model->calendarRange().start.isValid()) << "the next build sets the range";
}

// iCalendar data of a remote calendar with a local copy: the documents are
// the local copy's, the model follows it, the message is shown once.
TEST_F(CalendarModelDocumentsTest, ICalendarDataWithAMessage)
{
    const QUrl remote("http://example.org/feeds/Team.ics");
    const QUrl local = DyDocumentLocation::withPath(path("Downloads/Team.ics")).url();
    // The local copy's key. The data comes from the remote address, but the documents are
    // registered under this one.
    const QString localText = urlText(path("Downloads/Team.ics"));
    m_opened.append(localText);
    const auto model = CalendarModel::modelWithDocumentPath(DyDocumentLocation::withURL(remote));

    // The number is never read: the object only gives the observer an identity, by which it is
    // removed at the end.
    auto observer = std::make_shared<int>(0);
    std::vector<QVariantMap> shown;
    // The callback writes into a local vector by reference, so the observer must be removed before
    // the test returns.
    platform::NotificationCenter::defaultCenter().addObserver(
        observer, "DisplayLoadMessage", QVariant(),
        [&](const platform::Notification& note) { shown.push_back(note.object.toMap()); });

    // The text holds an item and a message. The item has to arrive in the local copy's events, the
    // message in one notification that carries the local URL.
    model->setData("EVENT:team-1\nMESSAGE:Some items were skipped\n", DyDocumentLocation::withURL(remote), DyDocumentLocation::withURL(local), QStringLiteral("ics"));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].value("url").toUrl(), local);
    EXPECT_EQ(shown[0].value("message"), "Some items were skipped");
    EXPECT_EQ(model->documentPath().key(), localText);
    const auto events = registry().registeredDocumentAt(DyDocumentLocation::withKey(DyDocumentLocation::entityKey(localText, "events")));
    ASSERT_TRUE(events);
    EXPECT_EQ(uidsOf(*events, "events"), QStringList{"team-1"});

    // Without a message nothing is shown; a failed load brings nothing.
    model->setData("EVENT:team-2\n", DyDocumentLocation::withURL(remote), DyDocumentLocation::withURL(local), QStringLiteral("ICS"));
    EXPECT_EQ(shown.size(), 1u);
    platform::LogCapture log;
    // Empty data stands for a failed load. It is logged under the remote address, and the events
    // from the load before stay as they were.
    model->setData(QByteArray(), DyDocumentLocation::withURL(remote), DyDocumentLocation::withURL(local), QStringLiteral("ics"));
    EXPECT_TRUE(log.contains("no data for URL http://example.org/feeds/Team.ics"));
    EXPECT_EQ(uidsOf(*registry().registeredDocumentAt(DyDocumentLocation::withKey(DyDocumentLocation::entityKey(localText, "events"))), "events"),
              QStringList{"team-2"});
    platform::NotificationCenter::defaultCenter().removeObserver(observer.get());
}

// XML of one entity document of a remote calendar whose local copy is a
// package: registered under the package's key for that entity.
TEST_F(CalendarModelDocumentsTest, RemoteEntityDocumentWithALocalPackage)
{
    const QUrl remote("http://example.org/cals/Work.calendar/todos.xml");
    const QString packageText = urlText(path("Downloads/Work.calendar"));
    m_opened.append(packageText);
    const auto model = CalendarModel::modelWithDocumentPath(DyDocumentLocation::withURL(QUrl("http://example.org/cals/Work.calendar")));
    const QByteArray todos = readFile(DY_TEST_DATA_DIR "/store/Home.calendar/todos.xml");

    platform::LogCapture log;
    model->setData(todos, DyDocumentLocation::withURL(remote), DyDocumentLocation::withURL(QUrl(packageText)));
    const QString key = DyDocumentLocation::entityKey(packageText, "todos");
    const auto document = registry().registeredDocumentAt(DyDocumentLocation::withKey(key));
    ASSERT_TRUE(document);
    EXPECT_EQ(uidsOf(*document, "todos"), (QStringList{"7800A1-0010", "7800A1-0011"}));
    EXPECT_TRUE(log.contains("alternateURL is calendar create document with URL: " + key + " key=" + key + " data " +
                             QString::number(todos.size()) + " bytes"));

    // Data that is no document is a failed load, logged.
    const QUrl broken("http://example.org/cals/Other/notes.xml");
    // The two bytes are not valid UTF-8, so no document can be made. The failure is logged and
    // nothing is registered under that address.
    model->setData("<notes>\xff\xfe</notes>", DyDocumentLocation::withURL(broken));
    EXPECT_TRUE(log.contains("http://example.org/cals/Other/notes.xml: cannot create document with data"));
    EXPECT_FALSE(registry().registeredDocumentAt(DyDocumentLocation::withKey(DyDocumentLocation::withURL(broken).key())));
}

TEST_F(CalendarModelDocumentsTest, FileWrappersOfOneCalendar)
{
    // The space is on purpose: the URL text must hold %20, while the file name offered for saving
    // must have the space back.
    const Package work = addPackage("My Work.calendar", "work", "Work");
    const auto model = CalendarModel::modelWithDocumentPath(DyDocumentLocation::withCalendarPath(work.folder));
    ASSERT_TRUE(work.path.endsWith("My%20Work.calendar"));

    const auto package = model->fileWrapperOfType(kXMLType, DyDocumentLocation::withDocumentPath(work.path));
    ASSERT_TRUE(package && package->isDirectory());
    EXPECT_EQ(package->preferredFilename(), "My Work.calendar");
    ASSERT_EQ(package->fileWrappers().size(), 3u);
    // The wrapper has to hold what the editing context holds now, so the comparison is with the
    // context's data and not with the file.
    EXPECT_EQ(package->fileWrappers().at("events.xml")->regularFileContents(),
              *context().dataForDocumentPath(DyDocumentLocation::withDocumentPath(work.path), "events"));

    struct Case {
        QString type;
        bool file;
    };
    // The two calendar file types give a plain file through this call, HTML and text give none.
    // HTML is reached through the call for several calendars.
    for (const Case& c : {Case{"iCalendar files", true}, Case{"vCal files", true}, Case{"HTML", false}, Case{"text", false}}) {
        const auto wrapper = model->fileWrapperOfType(c.type, DyDocumentLocation::withDocumentPath(work.path));
        EXPECT_EQ(wrapper != nullptr, c.file) << c.type.toStdString();
        if (wrapper) {
            EXPECT_TRUE(wrapper->isRegularFile());
            EXPECT_TRUE(wrapper->regularFileContents().startsWith("BEGIN:VCALENDAR\nEVENT:7800A1-0001\n"));
        }
    }
}

TEST_F(CalendarModelDocumentsTest, SeveralCalendarsInOneFile)
{
    const Package home = addPackage("Home.calendar", "home", "Home");
    const Package work = addPackage("Work.calendar", "work", "Work");
    const auto model = CalendarModel::modelWithDocumentPath(DyDocumentLocation::withCalendarPath(home.folder));
    // The model was opened on Home only. Work's documents are loaded here, because a calendar
    // without documents would add nothing to the file.
    ASSERT_TRUE(context().documentsFromPath(DyDocumentLocation::withURL(QUrl(work.path)), kEntities));
    const QByteArray one = model->dataOfType(kICalType, DyDocumentLocation::withString(home.path), {});
    ASSERT_FALSE(one.isEmpty());

    const auto both = model->fileWrapperOfTypeForCalendars(kICalType, {home.calendar, work.calendar});
    ASSERT_TRUE(both);
    // The file is simply one calendar's text after the other, in the order asked for, which gives
    // two BEGIN:VCALENDAR blocks.
    EXPECT_EQ(both->regularFileContents(), one + model->dataOfType(kICalType, DyDocumentLocation::withString(work.path), {}));
    EXPECT_EQ(both->regularFileContents().count("BEGIN:VCALENDAR"), 2);

    // Calendars without documents convert to nothing.
    auto missing = DyCalendar::calendarWithURL(DyDocumentLocation::withPath(path("Gone.calendar")));
    EXPECT_FALSE(model->fileWrapperOfTypeForCalendars(kICalType, {missing}));

    // HTML: the rows, finished into a page, in the context's encoding.
    const auto page = model->fileWrapperOfTypeForCalendars("HTML", {home.calendar},
                                                           {{"Title", "Home"}, {"Encoding", 5}});
    ASSERT_TRUE(page);
    EXPECT_EQ(page->regularFileContents(),
              QByteArray("<h1>Home</h1><tr>7800A1-0001 \xe9</tr><tr>7800A1-0002 \xe9</tr><tr>7800A1-0003 \xe9</tr>"));
    // Windows Latin 1 is not ISO Latin 1: its euro sign stays one.
    const auto windows = model->fileWrapperOfTypeForCalendars("HTML", {home.calendar}, {{"Title", "Home \u20ac"}, {"Encoding", 12}});
    ASSERT_TRUE(windows);
    EXPECT_TRUE(windows->regularFileContents().startsWith("<h1>Home \x80</h1><tr>7800A1-0001 \xe9</tr>"));
    // A page the encoding cannot hold is no page.
    EXPECT_FALSE(model->fileWrapperOfTypeForCalendars("HTML", {home.calendar}, {{"Title", "Home \u20ac"}, {"Encoding", 5}}));
}

TEST_F(CalendarModelDocumentsTest, TypesAndPaths)
{
    struct TypeCase {
        const char* path;
        const char* type;
    };
    // The type follows the ending, whatever its case. A path without a known ending counts as a
    // calendar package.
    for (const TypeCase& c : {TypeCase{"/a/Work.ics", "iCalendar files"}, TypeCase{"/a/Work.ICS", "iCalendar files"},
                              TypeCase{"/a/Old.Vcs", "vCal files"}, TypeCase{"/a/Home.calendar", "daybrook Calendar Document"},
                              TypeCase{"http://example.org/x", "daybrook Calendar Document"}})
        EXPECT_EQ(CalendarSaver::typeForDocumentPath(DyDocumentLocation::withString(QString::fromLatin1(c.path))), c.type) << c.path;

    // A path or URL text names its calendar: symbolic links are resolved and
    // an entity document names its package; a text that names no place stays.
    ASSERT_TRUE(QDir().mkpath(path("real/Home.calendar")));
    // The link is named through m_dir.filePath() because path() would resolve it, and the cases
    // below need the unresolved name.
    ASSERT_TRUE(QFile::link(path("real"), m_dir.filePath("link")));
    const QString real = path("real/Home.calendar");
    struct PathCase {
        QString path;
        QString urlPath;
        QString filePath;
    };
    // link/Home.calendar/events.xml loses its last part and has its link followed, giving
    // real/Home.calendar. It comes back as URL text in one form and as a file path in the other;
    // for a remote address both forms are the same.
    for (const PathCase& c : {PathCase{"", "", ""},
                              PathCase{m_dir.filePath("link/Home.calendar/events.xml"), urlText(real), real},
                              PathCase{"file://" + m_dir.filePath("link/Home.calendar"), urlText(real), real},
                              PathCase{"http://example.org/cal/Work.calendar/todos.xml",
                                       "http://example.org/cal/Work.calendar", "http://example.org/cal/Work.calendar"}}) {
        const DyDocumentLocation location = DyDocumentLocation::withString(c.path);
        // An empty text gives a null location, which has no paths to ask for, so the text itself
        // is compared.
        EXPECT_EQ(location.isNull() ? c.path : location.documentPath(), c.urlPath) << c.path.toStdString();
        EXPECT_EQ(location.isNull() ? c.path : location.calendarPath(), c.filePath) << c.path.toStdString();
    }
}

TEST_F(CalendarModelDocumentsTest, ChangesMarkTheirCalendars)
{
    const Package home = addPackage("Home.calendar", "home", "Home", {{"shared", "yes"}});
    const Package work = addPackage("Work.calendar", "work", "Work");
    const auto model = CalendarModel::modelWithDocumentPath(DyDocumentLocation::withCalendarPath(home.folder));
    EXPECT_FALSE(model->hasChanges());
    EXPECT_FALSE(model->hasLocks());
    // The change goes to Work although the model was opened on Home, so hasChanges() has to look
    // at every calendar of the document.
    addItem(work, "new-1");
    EXPECT_TRUE(model->hasChanges());
    EXPECT_EQ(work.calendar->status(), DyCalendar::Changed) << "asking marks it";
    EXPECT_NE(home.calendar->status(), DyCalendar::Changed);
    // Home is registered as shared, and its lock is what hasLocks() reports; no lock was found
    // before this line.
    home.calendar->setLocked(true);
    EXPECT_TRUE(model->hasLocks());
}

// Only changed calendars are written; a locked shared calendar that did not
// change is unlocked all the same; the package reads back the same items.
TEST_F(CalendarModelDocumentsTest, SaveWritesOnlyChangedCalendars)
{
    const Package home = addPackage("Home.calendar", "home", "Home", {{"shared", "yes"}});
    const Package work = addPackage("Work.calendar", "work", "Work");
    // Records what the save asks of the publishing place: for this document one unlock and no
    // upload.
    const auto publishing = std::make_shared<PublishingDouble>();
    DyAuthenticationController::setSharedController(publishing);
    home.calendar->setLocked(true);
    const auto model = CalendarModel::modelWithDocumentPath(DyDocumentLocation::withCalendarPath(home.folder));
    addItem(work, "new-1");
    // Taken before the save and with the new item in it, so the result on disk is held against
    // what was in memory.
    const QStringList expected = storedUids(work);
    const QByteArray homeBefore = readFile(home.folder + "/events.xml");

    QString error;
    // The address is Home's, yet Work is the calendar that gets written, at its own path: in an
    // ordinary save each calendar goes to its own place.
    ASSERT_TRUE(model->commitChangesToURL(DyDocumentLocation::withPath(home.folder), kXMLType, {}, &error)) << error.toStdString();
    EXPECT_EQ(readFile(home.folder + "/events.xml"), homeBefore);
    EXPECT_EQ(publishing->unlocked, QStringList{"Home"});
    // Home had no change to publish and Work is not shared, so nothing is uploaded.
    EXPECT_TRUE(publishing->put.empty());
    EXPECT_FALSE(home.calendar->isLocked());
    EXPECT_EQ(work.calendar->status(), DyCalendar::Saved);
    EXPECT_NE(home.calendar->status(), DyCalendar::Saved);
    EXPECT_FALSE(model->hasChangesForDocumentPath(DyDocumentLocation::withDocumentPath(work.path)));

    EXPECT_EQ(uidsOnDisk(work.folder), expected);
    // Drops the documents from memory. Without this the next check would only compare the context
    // with itself.
    context().closeDocumentsForPath(DyDocumentLocation::withDocumentPath(work.path), kEntities);
    EXPECT_EQ(storedUids(work), expected) << "the written package reads back the same items";
    // The entities without a change must come out byte for byte as in the fixture.
    for (const QString& entity : {QString("todos"), QString("notes")})
        EXPECT_EQ(readFile(work.folder + "/" + entity + ".xml"),
                  readFile(QStringLiteral(DY_TEST_DATA_DIR "/store/Home.calendar/") + entity + ".xml"));
}

TEST_F(CalendarModelDocumentsTest, SaveAs)
{
    const Package home = addPackage("Home.calendar", "home", "Home");
    const auto model = CalendarModel::modelWithDocumentPath(DyDocumentLocation::withCalendarPath(home.folder));
    // Handed to the save as its context; it turns an ordinary save into one to a new place.
    const QVariantMap saveAs{{"NSSaveOperationType", 1}};

    // One calendar: written where asked, in the format of the new name.
    QString error;
    // The type passed says package, but the name ends in .ics, and the name decides. The next save
    // shows the reverse: type iCalendar, name .calendar, and a package is written.
    ASSERT_TRUE(model->commitChangesToURL(DyDocumentLocation::withPath(path("Copy.ics")), kXMLType, saveAs, &error)) << error.toStdString();
    EXPECT_EQ(readFile(path("Copy.ics")),
              "BEGIN:VCALENDAR\nX-CALENDAR:Home\nEVENT:7800A1-0001\nEVENT:7800A1-0002\nEVENT:7800A1-0003\n"
              "TODO:7800A1-0010\nTODO:7800A1-0011\nEND:VCALENDAR\n");
    ASSERT_TRUE(model->commitChangesToURL(DyDocumentLocation::withPath(path("Copy.calendar")), kICalType, saveAs, &error)) << error.toStdString();
    EXPECT_EQ(uidsOnDisk(path("Copy.calendar")), (QStringList{"7800A1-0001", "7800A1-0002", "7800A1-0003"}));

    // Two calendars: each is saved in its own place.
    const Package work = addPackage("Work.calendar", "work", "Work");
    addItem(work, "new-1");
    ASSERT_TRUE(model->commitChangesToURL(DyDocumentLocation::withPath(path("Both.ics")), kICalType, saveAs, &error)) << error.toStdString();
    EXPECT_FALSE(QFile::exists(path("Both.ics")));
    EXPECT_TRUE(uidsOnDisk(work.folder).contains("new-1"));
}

TEST_F(CalendarModelDocumentsTest, SynchronisationCopy)
{
    QDir().mkpath(path("Sync"));
    struct Case {
        const char* sync;
        bool copied;
    };
    // Only the exact word "yes" turns the copy on; "true" does not.
    for (const Case& c : {Case{"yes", true}, Case{"true", false}, Case{"no", false}}) {
        SCOPED_TRACE(c.sync);
        // Each round needs a manager and a document that know nothing of the round before, or the
        // earlier calendar would be part of this save too.
        manager().reset();
        m_document.reset();
        // Left in place, the copy from the "yes" round would make the later rounds look as if they
        // had copied.
        QFile::remove(path("Sync/Work.ics"));
        const QString name = QStringLiteral("Work-%1.calendar").arg(c.sync);
        const Package work = addPackage(name, "work", "Work", {{"sync", c.sync}, {"syncURL", path("Sync/Work.ics")}});
        const auto model = CalendarModel::modelWithDocumentPath(DyDocumentLocation::withCalendarPath(work.folder));
        addItem(work, "new-1");
        ASSERT_TRUE(model->commitChangesToURL(DyDocumentLocation::withPath(work.folder), kXMLType));
        EXPECT_EQ(QFile::exists(path("Sync/Work.ics")), c.copied);
        if (c.copied)
            EXPECT_TRUE(readFile(path("Sync/Work.ics")).contains("EVENT:new-1\n")) << readFile(path("Sync/Work.ics")).toStdString();
    }
}

// A copy that cannot be written fails the save and keeps the changes, so
// that the next save writes again.
TEST_F(CalendarModelDocumentsTest, FailedSynchronisationCopyKeepsTheChanges)
{
    // The folder Missing does not exist yet, so the calendar itself can be written but its copy
    // cannot.
    const Package work = addPackage("Work.calendar", "work", "Work", {{"sync", "yes"}, {"syncURL", path("Missing/Work.ics")}});
    const auto model = CalendarModel::modelWithDocumentPath(DyDocumentLocation::withCalendarPath(work.folder));
    addItem(work, "new-1");
    platform::LogCapture log;
    QString error;
    EXPECT_FALSE(model->commitChangesToURL(DyDocumentLocation::withPath(work.folder), kXMLType, {}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(log.contains("syncFile: can't writeToFile: " + path("Missing/Work.ics")));
    EXPECT_TRUE(uidsOnDisk(work.folder).contains("new-1")) << "the calendar's own files are written";
    // The calendar still counts as changed although its own files are up to date; otherwise the
    // next save would skip it and the copy would stay behind.
    EXPECT_TRUE(model->hasChangesForDocumentPath(DyDocumentLocation::withDocumentPath(work.path)));
    EXPECT_EQ(work.calendar->status(), DyCalendar::Changed);

    // With the folder there, the save is repeated without a new change. That it writes the copy
    // shows that the earlier change was kept.
    QDir().mkpath(path("Missing"));
    EXPECT_TRUE(model->commitChangesToURL(DyDocumentLocation::withPath(work.folder), kXMLType, {}, &error)) << error.toStdString();
    EXPECT_TRUE(readFile(path("Missing/Work.ics")).contains("EVENT:new-1\n"));
    EXPECT_EQ(work.calendar->status(), DyCalendar::Saved);
}

// A changed, locked shared calendar is written, then put to its publishing
// place; the peers hear of it. A failed put fails the save.
TEST_F(CalendarModelDocumentsTest, LockedSharedCalendarIsPut)
{
    struct Case {
        const char* name;
        bool installed;
        int code;
        QString log;
    };
    // Three outcomes: accepted, refused by the server with 412, and no controller installed at
    // all, which is reported as -1. The name Family in the messages is the calendar's.
    for (const Case& c : {Case{"put", true, 0, QString()}, Case{"refused", true, 412, "put calendar: Family failed with error: 412"},
                          Case{"no controller", false, 0, "put calendar: Family failed with error: -1"}}) {
        SCOPED_TRACE(c.name);
        manager().reset();
        m_document.reset();
        const auto publishing = std::make_shared<PublishingDouble>();
        publishing->code = c.code;
        const auto peers = std::make_shared<PeersDouble>();
        DyAuthenticationController::setSharedController(c.installed ? publishing : nullptr);
        DyNetManagerSupport::setSharedManager(peers);
        const Package home =
            addPackage(QStringLiteral("Home-%1.calendar").arg(c.code), "home", "Family",
                       {{"shared", "yes"}, {"publicType", "WebDAV"}, {"publicName", "Family"},
                        {"publicURL", "http://dav.example.org/cals/"}});
        // The lock is needed as well as the shared attribute and the change: this test is about a
        // calendar that has all three.
        home.calendar->setLocked(true);
        const auto model = CalendarModel::modelWithDocumentPath(DyDocumentLocation::withCalendarPath(home.folder));
        addItem(home, "new-1");

        platform::LogCapture log;
        QString error;
        const bool saved = model->commitChangesToURL(DyDocumentLocation::withPath(home.folder), kXMLType, {}, &error);
        // Holds for all three outcomes, so a failed upload does not cost the user the local copy.
        EXPECT_TRUE(uidsOnDisk(home.folder).contains("new-1")) << "written locally first";
        // A null log text marks the row that is expected to succeed; the others carry the message
        // to look for.
        if (c.log.isNull()) {
            EXPECT_TRUE(saved) << error.toStdString();
            ASSERT_EQ(publishing->put.size(), 1u);
            EXPECT_TRUE(publishing->put[0].contains("EVENT:new-1\n"));
            EXPECT_FALSE(home.calendar->isLocked());
            ASSERT_EQ(peers->sent.size(), 1u);
            // The address is put together from publicURL, publicName and the ending .ics. The
            // peers get it once, and only after a successful upload.
            EXPECT_EQ(peers->sent[0], (QVariantMap{{"publishingURL", "http://dav.example.org/cals/Family.ics"},
                                                    {"publicName", "Family"}}));
            EXPECT_EQ(home.calendar->status(), DyCalendar::Saved);
            EXPECT_FALSE(model->hasChangesForDocumentPath(DyDocumentLocation::withDocumentPath(home.path)));
        } else {
            EXPECT_FALSE(saved);
            EXPECT_FALSE(error.isEmpty());
            EXPECT_TRUE(log.contains(c.log)) << log.lines().join("\n").toStdString();
            // Nothing was published, so the peers must not be told of a new version.
            EXPECT_TRUE(peers->sent.empty());
            EXPECT_EQ(home.calendar->status(), DyCalendar::Changed);
            EXPECT_TRUE(model->hasChangesForDocumentPath(DyDocumentLocation::withDocumentPath(home.path))) << "the next save puts again";
        }
    }
}

// The package's folder cannot take the new package (it became a file):
// the save fails, says why and keeps the changes for the next save.
TEST_F(CalendarModelDocumentsTest, SaveThatCannotWriteFailsAndKeepsTheChanges)
{
    const Package home = addPackage("Home.calendar", "home", "Home");
    // Placed one level down, so that the folder above it can be swapped for a file while the
    // package itself stays whole.
    const Package work = addPackage("Box/Work.calendar", "work", "Work");
    const auto model = CalendarModel::modelWithDocumentPath(DyDocumentLocation::withCalendarPath(home.folder));
    addItem(work, "new-1");
    // Box moves aside and a plain file takes its name, so no package can be written at Work's path
    // any more.
    ASSERT_TRUE(QDir().rename(path("Box"), path("Box.moved")));
    ASSERT_TRUE(writeFile(m_dir.filePath("Box"), "not a folder"));

    platform::LogCapture log;
    QString error;
    EXPECT_FALSE(model->commitChangesToURL(DyDocumentLocation::withPath(home.folder), kXMLType, {}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(log.contains("subURL: can't writeToFile: " + work.path));
    EXPECT_TRUE(model->hasChangesForDocumentPath(DyDocumentLocation::withDocumentPath(work.path)));
    EXPECT_EQ(work.calendar->status(), DyCalendar::Changed);
    // The failed save must not have replaced what stood in its way.
    EXPECT_EQ(readFile(m_dir.filePath("Box")), "not a folder");

    // With the folder back, the same save succeeds without a new change, so the first attempt had
    // kept it.
    QFile::remove(m_dir.filePath("Box"));
    ASSERT_TRUE(QDir().rename(m_dir.filePath("Box.moved"), m_dir.filePath("Box")));
    EXPECT_TRUE(model->commitChangesToURL(DyDocumentLocation::withPath(home.folder), kXMLType, {}, &error)) << error.toStdString();
    EXPECT_TRUE(uidsOnDisk(work.folder).contains("new-1"));
    EXPECT_EQ(work.calendar->status(), DyCalendar::Saved);
}

TEST_F(CalendarModelDocumentsTest, ClosingUnlocksSharedCalendars)
{
    const Package home = addPackage("Home.calendar", "home", "Home", {{"shared", "yes"}});
    const Package work = addPackage("Work.calendar", "work", "Work");
    home.calendar->setLocked(true);
    work.calendar->setLocked(true); // not shared: left alone
    const auto publishing = std::make_shared<PublishingDouble>();
    // Every unlock is refused. Closing has no way to report this to its caller, so the log is
    // where it has to show up.
    publishing->code = 401;
    DyAuthenticationController::setSharedController(publishing);
    const auto model = CalendarModel::modelWithDocumentPath(DyDocumentLocation::withCalendarPath(home.folder));
    platform::LogCapture log;
    model->closeModel();
    // Home is listed although it was refused, since the double records each attempt. Work is
    // locked as well but not shared, so it is missing here.
    EXPECT_EQ(publishing->unlocked, QStringList{"Home"});
    EXPECT_TRUE(log.contains("unlock calendar: Home failed with error: 401"));
}

// A calendar read from a server has no file of its own to save to: its
// address never becomes a path on this machine.
TEST_F(CalendarModelDocumentsTest, RemoteCalendarIsNeverWrittenAsAPath)
{
    const Package home = addPackage("Home.calendar", "home", "Home");
    const QString remote = "http://example.org/feeds/Team.ics";
    // Built by hand because addPackage() would give the calendar a folder on disk, and this one
    // must have a remote address only.
    auto node = DyXMLElement::elementWithTagName(CategoryExtensions::kCategoryTag);
    node->setStringValueForAttributeWithName("team", "uid");
    node->setStringValueForAttributeWithName(remote, "href");
    node->setStringValueForAttributeWithName("Team", "name");
    m_nodes.push_back(node);
    auto team = DyCalendar::calendarWithCategory(node);
    manager().registerCalendar(team, m_document);
    const auto model = CalendarModel::modelWithDocumentPath(DyDocumentLocation::withCalendarPath(home.folder));
    // Loads the events under the remote address itself, as no local copy is named. The insertion
    // below needs these documents.
    model->setData("EVENT:team-1\n", DyDocumentLocation::withURL(QUrl(remote)));
    m_opened.append(remote);
    auto item = std::make_shared<Appointment>();
    item->setUid("team-2");
    context().insertObject(item, DyDocumentLocation::withDocumentPath(remote), "events");
    ASSERT_TRUE(model->hasChangesForDocumentPath(DyDocumentLocation::withDocumentPath(remote)));

    // An address taken for a relative path would create a folder named "http:" in the current one.
    // Working from the temporary folder makes that visible and keeps it out of the real working
    // directory.
    const QString cwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    platform::LogCapture log;
    QString error;
    EXPECT_FALSE(model->commitChangesToURL(DyDocumentLocation::withPath(home.folder), kXMLType, {}, &error));
    // The working directory belongs to the whole process, so it is set back straight after the
    // save and before any check.
    QDir::setCurrent(cwd);
    EXPECT_TRUE(log.contains("subURL: can't writeToFile: " + remote));
    EXPECT_FALSE(QFile::exists(m_dir.filePath("http:"))) << "nothing written under the address";
    // The change stays pending: there was nowhere to write it, and it must not be taken for saved.
    EXPECT_TRUE(model->hasChangesForDocumentPath(DyDocumentLocation::withDocumentPath(remote)));
}
