/*
 * Exercises CalendarDocument through the document controller, the loader, window controller
 * doubles and files written to the fixture's directory. Tests that need the whole path open a
 * calendar through the fixture, let it create its windows, wait for the loader and then read the
 * names, types and items the document reports; others build a bare CalendarDocument on the stack
 * and check a single rule. Items are compared as short "class uid" strings, so an expected list
 * shows both what was found and in which order. The window double's static nextCategory, the
 * default notification center, the user defaults and the default editing context outlive a single
 * document, so state put there has to be set before a document opens and cleared before the next
 * check that depends on it.
 */
#include "DocumentFixture.h"
#include "tests/daybrook/model/ConverterDoubles.h"

#include "DyXMLControl/DyCalendarDocumentTypes.h"
#include "DyDOMModel/DyXMLDocument.h"
#include "DyDOMModel/DyXMLElement.h"
#include "DyXMLControl/DyXMLGenericRecord.h"
#include "daybrook/model/DyCalendarLoadList.h"
#include "daybrookLogic/Event.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/URLText.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

#include <QFile>

namespace {

QString uidOf(const DyXMLNodeRef& element)
{
    const auto record = std::dynamic_pointer_cast<DyXMLGenericRecord>(element);
    const auto event = record ? std::dynamic_pointer_cast<Event>(record->boundUserObject()) : nullptr;
    return event ? event->className() + QLatin1Char(' ') + event->uid() : QStringLiteral("?");
}

// An absent list and an empty one both give an empty QStringList. A test that must tell them apart
// has to check has_value() itself, as the search test does.
QStringList uids(const std::optional<DyXMLNodeList>& elements)
{
    QStringList list;
    for (const DyXMLNodeRef& element : elements.value_or(DyXMLNodeList()))
        list += uidOf(element);
    return list;
}

// Takes the same two casts as uidOf but hands back the item itself, or null when either cast
// fails. Callers assert the result before using it.
std::shared_ptr<Event> itemOf(const DyXMLNodeRef& element)
{
    const auto record = std::dynamic_pointer_cast<DyXMLGenericRecord>(element);
    return record ? std::dynamic_pointer_cast<Event>(record->boundUserObject()) : nullptr;
}

// A calendar document that records the loads the loader hands it.
class RecordingCalendarDocument : public CalendarDocument {
public:
    // The URL is noted before the base class handles the data, so the list keeps the order of the
    // callbacks whatever the base class does with them.
    void URLDidFinishLoadingData(const DyDocumentLocation& url, const QByteArray& data,
                                 const DyDocumentLocation& alternate) override
    {
        finished += url.url().toString();
        CalendarDocument::URLDidFinishLoadingData(url, data, alternate);
    }
    QStringList finished;
};
// Registration under this name is what lets a document type entry name the class by string; the
// first test puts it into the controller's type table.
const platform::ClassRegistration<platform::Document, RecordingCalendarDocument> recording("RecordingCalendarDocument");

// Adds a document that shows two calendars and an observer that collects the calendars announced
// as loaded.
class CalendarDocumentTest : public DocumentFixture {
protected:
    // The document goes first, while the fixture it was opened with still stands. The observer's
    // lambda captures this, so it has to leave the notification center before the test object is
    // destroyed.
    void TearDown() override
    {
        m_document.reset();
        platform::NotificationCenter::defaultCenter().removeObserver(m_observer.get());
        DocumentFixture::TearDown();
    }

    // Every.calendar, whose node holds the calendar Second.calendar: the
    // document of Every shows both.
    void openEveryWithSecond()
    {
        // The order matters: both calendars and the tree must exist before the category is looked
        // up, and the category and the observer must be in place before the document opens,
        // because opening shows the window and sends the announcement.
        m_every = copyCalendar(QStringLiteral("Every"));
        m_second = writeCalendar(
            QStringLiteral("Second"),
            QStringLiteral("<Appointment startTime=\"2006-05-03 09:00:00\" endTime=\"2006-05-03 10:00:00\" uid=\"S-1\">"
                           "<summary>Second's</summary></Appointment>\n"));
        writeTree(QStringLiteral("<Category uid=\"E\" name=\"Every\" display=\"true\" href=\"file://@DIR@/Every.calendar\">\n"
                                 "  <Category uid=\"S\" name=\"Second\" display=\"true\" href=\"file://@DIR@/Second.calendar\"/>\n"
                                 "</Category>\n"));
        // The lookup relies on the tree just written: the node with uid "E" is the outer one, so
        // the category found brings its child "S" with it.
        CalendarWindowControllerDouble::nextCategory = DyCalendarController::rootCategory()->childMatchingAttribute(
            QStringLiteral("E"), QStringLiteral("uid"), true);
        ASSERT_TRUE(CalendarWindowControllerDouble::nextCategory);
        platform::NotificationCenter::defaultCenter().addObserver(
            m_observer, DyCalendarLoaded, QVariant(), [this](const platform::Notification& n) { m_loaded += n.object; });
        m_document = std::dynamic_pointer_cast<CalendarDocument>(m_controller->openDocumentWithContentsOfFile(m_every, true));
        ASSERT_TRUE(m_document);
        // Second is looked up by its file URL, the form in which the model is asked for it both
        // before and after the wait.
        const QUrl second = platform::URLText::fileURLWithPath(m_second);
        EXPECT_FALSE(m_document->calendarModel()->hasDataForURL(DyDocumentLocation::withURL(second))) << "the loader brings it later";
        // Waits for two things at once: the model has Second's data, and the loader's thread has
        // finished. Data alone could be there while further entity files are still under way, and
        // the callback list would then be incomplete.
        ASSERT_TRUE(runUntil([&] {
            return m_document->calendarModel()->hasDataForURL(DyDocumentLocation::withURL(second)) && manager().loader().isThreadLoadingDone();
        }));
    }

    QString m_every;
    QString m_second;
    CalendarDocumentRef m_document;
    QVariantList m_loaded;
    // Only the address counts: it is the key under which the observer is added and later removed.
    // The value 0 is never read.
    std::shared_ptr<int> m_observer = std::make_shared<int>(0);
};

} // namespace

TEST_F(CalendarDocumentTest, OpeningEveryCalendarGivesOneDocumentThatTheLoaderFills)
{
    // Must come before the document opens, since the controller picks the class from this table
    // when it creates the document.
    m_controller->setDocumentTypes({{DyXMLCalendarDocumentType, {"calendar"}, "RecordingCalendarDocument", true}});
    openEveryWithSecond();
    // A failed ASSERT inside the helper returns from the helper only, not from the test, so the
    // pointer is checked again before it is used.
    ASSERT_TRUE(m_document);
    auto* recording = dynamic_cast<RecordingCalendarDocument*>(m_document.get());
    ASSERT_TRUE(recording);

    EXPECT_EQ(m_controller->documents().size(), 1u);
    EXPECT_EQ(m_document->fileType(), DyXMLCalendarDocumentType);
    EXPECT_EQ(m_document->documentRepositoryName(), DyDocumentLocation::withPath(m_every).documentPath());
    // The document's own calendar is read with its model; the calendar it
    // shows besides arrives through the loader's callbacks, one per entity
    // document, and names the document after it.
    const QString secondURL = platform::URLText::fileURLWithPath(m_second).toString();
    EXPECT_EQ(recording->finished,
              (QStringList{secondURL + "/events.xml", secondURL + "/todos.xml", secondURL + "/notes.xml"}));
    EXPECT_EQ(m_document->fileName(), m_second);
    EXPECT_EQ(m_document->displayName(), "Second");
    ASSERT_EQ(m_document->calendars().size(), 2u);
    // The list is sorted because the check is about which events are there, not about the order in
    // which the two calendars contribute them.
    QStringList events = uids(m_document->events());
    events.sort();
    // Every supplies six events, two of them with the uid 780001-0001, and Second supplies S-1,
    // which makes seven. The repeated uid must stay in the list twice, so merging by uid would
    // fail here.
    EXPECT_EQ(events, (QStringList{"Appointment 780001-0001", "Appointment 780001-0001", "Appointment 780001-0002",
                                   "Appointment S-1", "Expense 780001-0005", "TravelTime 780001-0003",
                                   "WorkTime 780001-0004"}));
    // Second was written with an appointment only, so the to-dos and notes come from Every alone,
    // in file order.
    EXPECT_EQ(uids(m_document->todos()), (QStringList{"ToDo 780001-0010", "ToDo 780001-0011"}));
    EXPECT_EQ(uids(m_document->notes()), (QStringList{"Note 780001-0020"}));
    EXPECT_EQ(uids(m_document->itemsForEntity(QStringLiteral("todos"))), uids(m_document->todos()));
    EXPECT_EQ(uids(m_document->itemsForEntity(QStringLiteral("events"))).size(), 6) << "its own calendar only";
    // Found in the list filled by the observer that openEveryWithSecond installs before opening.
    EXPECT_TRUE(m_loaded.contains(QVariant(platform::URLText::fileURLWithPath(m_every))))
        << "the document announces its calendar when its windows show";

    // One window, the first, and the calendar registered for the document.
    ASSERT_EQ(m_document->windowControllers().size(), 1u);
    // The double reports its window's ordinal through sheetCount(), so 0 means the first window
    // and not an absence of sheets.
    EXPECT_EQ(m_document->firstWindowController()->sheetCount(), 0u);
    const auto record = manager().calendarDocumentsForCalendar(m_document->calendar());
    ASSERT_TRUE(record && record->documents());
    EXPECT_EQ(record->documents()->size(), 1u);
    // The record holds documents by their DyCalendarDocument base. The cast converts to that same
    // base so that the two addresses can be compared.
    EXPECT_EQ(record->documents()->front().get(), static_cast<DyCalendarDocument*>(m_document.get()));
}

TEST_F(CalendarDocumentTest, SelectionNamesTheDocumentAfterTheSelectedItemsCalendar)
{
    openEveryWithSecond();
    ASSERT_TRUE(m_document);
    // Index 1 is the nested calendar Second, which holds the single event S-1.
    const auto items =
        m_document->calendarModel()->elementsForEntityInCalendar(QStringLiteral("events"), m_document->calendars()[1]);
    ASSERT_TRUE(items && items->size() == 1);
    const auto secondItem = itemOf(items->front());
    ASSERT_TRUE(secondItem);
    EXPECT_TRUE(m_document->documentContainsEvent(secondItem)) << "a calendar the document shows";
    const auto everyItem = itemOf(m_document->events()->front());
    EXPECT_TRUE(m_document->documentContainsEvent(everyItem));

    // Selecting an item moves the file name, the display name and the selected path to the
    // calendar the item belongs to, though the document was opened for Every.
    m_document->setSelectedEvent(secondItem);
    EXPECT_EQ(m_document->fileName(), m_second);
    EXPECT_EQ(m_document->displayName(), "Second");
    EXPECT_EQ(m_document->selectedEventID(), "S-1");
    EXPECT_EQ(m_document->selectedFileName(), DyDocumentLocation::withPath(m_second).documentPath());

    m_document->setSelectedEvent(everyItem);
    EXPECT_EQ(m_document->fileName(), m_every);
    EXPECT_EQ(m_document->displayName(), "Every");
    // A path alone moves the name as well, with no item involved. The event selected just before
    // belongs to Every, so the change to Second can only come from this call.
    m_document->setSelectedDocumentPath(DyDocumentLocation::withPath(m_second));
    EXPECT_EQ(m_document->fileName(), m_second);
    // With no event selected, the display name is taken from the text the window gives for its
    // calendar. The text used here matches no file name, which shows where it comes from.
    m_document->setSelectedEvent(nullptr);
    auto* window = static_cast<CalendarWindowControllerDouble*>(m_document->windowControllers()[0].get());
    window->calendarNameText = QStringLiteral("Every as the window names it");
    EXPECT_EQ(m_document->displayName(), "Every as the window names it");

    // An item of a calendar the document does not show.
    CalendarWindowControllerDouble::nextCategory = nullptr;
    // The static category, left on Every by openEveryWithSecond, is cleared first so that the
    // window of Other does not start out on that node.
    const QString other = writeCalendar(QStringLiteral("Other"), QStringLiteral("<Appointment uid=\"O-1\"/>\n"));
    const auto foreign = open(other);
    ASSERT_TRUE(foreign);
    const auto otherItem = itemOf(foreign->events()->front());
    // The same item is refused by one document and accepted by the other, so the answer depends on
    // the calendars shown and not on the item. A null item belongs to no document.
    EXPECT_FALSE(m_document->documentContainsEvent(otherItem));
    EXPECT_TRUE(foreign->documentContainsEvent(otherItem));
    EXPECT_FALSE(m_document->documentContainsEvent(nullptr));
}

// Revert reads the document's file again; a group selected in the source
// list (no place of its own) leaves the file's own calendar in place.
TEST_F(CalendarDocumentTest, RevertWithAGroupSelectedReadsTheFilesOwnCalendar)
{
    // The tree gets two nodes: Work with an href to its file, and a group that has no href. The
    // document opens on Work, and the window is then switched to the group by hand.
    const QString work = writeCalendar(QStringLiteral("Work"), QStringLiteral("<Appointment uid=\"W-1\"/>\n"));
    writeTree(QStringLiteral("<Category uid=\"W\" name=\"Work\" display=\"true\" href=\"file://@DIR@/Work.calendar\"/>\n"
                             "<Category uid=\"G\" type=\"group\" name=\"Set\" display=\"true\"/>\n"));
    const auto document = open(work);
    ASSERT_TRUE(document);
    auto* window = static_cast<CalendarWindowControllerDouble*>(document->windowControllers()[0].get());
    window->category = DyCalendarController::rootCategory()->childMatchingAttribute(QStringLiteral("G"), QStringLiteral("uid"), true);
    ASSERT_TRUE(window->category);

    // The URL is copied before the revert because the calendar object may be a different one
    // afterwards; only the location has to match.
    const QUrl before = document->calendar()->location().url();
    EXPECT_TRUE(document->revertToSavedFromFile(document->fileName(), document->fileType()));
    ASSERT_TRUE(document->calendar());
    EXPECT_EQ(document->calendar()->location().url(), before);
    EXPECT_EQ(document->fileName(), work);
}

// Whatever form a name arrives in, setFileName stores one canonical path: the package instead of a
// file inside it, the target instead of a link, a plain path instead of a file URL. The extension
// of the name then sets the type.
TEST_F(CalendarDocumentTest, FileNamesAreTheCalendarsDocumentPath)
{
    const QString every = copyCalendar(QStringLiteral("Every"));
    // The link must be resolvable on disk for its case to lead back to the package.
    ASSERT_TRUE(QFile::link(every, path("Link.calendar")));
    // The percent sign is part of this file's real name. As a plain path it must stay untouched,
    // while the same name inside a file URL has its percent sign escaped as %25.
    const QString ics = path("a%2541.ics");
    ASSERT_TRUE(writeTestFile(ics, "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n"));
    struct Case {
        const char* what;
        QString name;
        QString stored;
        QString type; // after the name; null: unchanged ("start")
    };
    // For the escaped URL, one pass turns "a%252541.ics" into "a%2541.ics", the name on disk. A
    // second pass would give "a%41.ics", another file. The remote name follows the same rule, with
    // %20 becoming a space.
    const std::vector<Case> cases = {
        {"the package", every, every, DyXMLCalendarDocumentType},
        {"an entity file inside it", every + "/events.xml", every, DyXMLCalendarDocumentType},
        {"a trailing slash", every + "/", every, DyXMLCalendarDocumentType},
        {"its file URL", "file://" + every + "/todos.xml", every, DyXMLCalendarDocumentType},
        {"a link to it", path("Link.calendar"), every, DyXMLCalendarDocumentType},
        {"a file URL escaped once is decoded once", "file://" + path("a%252541.ics"), path("a%2541.ics"),
         DyiCalendarDocumentType},
        {"a path keeps its percent signs", ics, ics, DyiCalendarDocumentType},
        {"a vCal file in capitals", path("x.VCS"), path("x.VCS"), DyvCalDocumentType},
        {"a remote URL is decoded once", "http://example.org/cal/My%20Cal.ics", "http://example.org/cal/My Cal.ics",
         DyiCalendarDocumentType},
        {"another extension keeps the type", path("notes.txt"), path("notes.txt"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh document for each case, with the type set to "start" before the name, so that an
        // unchanged type can be told from one derived from the extension.
        CalendarDocument document;
        document.setFileType(QStringLiteral("start"));
        document.setFileName(c.name);
        EXPECT_EQ(document.fileName(), c.stored);
        // The qualified call reads the type recorded in the base class, bypassing
        // CalendarDocument's own fileType().
        EXPECT_EQ(document.Document::fileType(), c.type.isNull() ? QStringLiteral("start") : c.type);
    }

    // The current name again changes neither name nor type.
    CalendarDocument document;
    // The first call sets the type from the extension, and the test then overwrites it. If the
    // second call with the same name were processed again, "changed" would be replaced by the
    // calendar type.
    document.setFileName(every);
    document.setFileType(QStringLiteral("changed"));
    document.setFileName(every);
    EXPECT_EQ(document.Document::fileType(), "changed");
}

TEST_F(CalendarDocumentTest, TypesByTheSelectedCalendarAndByName)
{
    const QString every = copyCalendar(QStringLiteral("Every"));
    const auto document = open(every);
    ASSERT_TRUE(document);
    // The selected path of a package has the extension "calendar": the recorded type.
    document->setFileType(QStringLiteral("recorded"));
    EXPECT_EQ(document->fileType(), "recorded");
    document->setFileTypeForFileName(every);
    EXPECT_EQ(document->fileType(), DyXMLCalendarDocumentType);
    EXPECT_TRUE(document->keepBackupFile());

    // The href given to the selected category, and the type the document must report for that
    // selection.
    struct Case {
        QString href;
        QString type;
    };
    auto* window = static_cast<CalendarWindowControllerDouble*>(document->windowControllers()[0].get());
    // The extension of the href decides, in either case of letters and for any scheme: "a.VCS"
    // behind webcal is a vCal file. A feed without an extension falls back on the document's own
    // type.
    const std::vector<Case> cases = {
        {"file:///x/Holidays.ics", DyiCalendarDocumentType},
        {"webcal://example.org/a.VCS", DyvCalDocumentType},
        {"file:///x/Work.calendar", DyXMLCalendarDocumentType},
        {"", DyXMLCalendarDocumentType}, // no href: fileType
        {"http://example.org/feed", QStringLiteral("other")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.href.toStdString());
        auto node = DyXMLElement::elementWithTagName(QStringLiteral("Category"));
        if (!c.href.isEmpty())
            node->setStringValueForAttributeWithName(c.href, QStringLiteral("href"));
        window->category = node;
        // The recorded type is "other" only for the feed, whose answer must come from the
        // fallback. For the .ics and .VCS cases it differs from the expected type, so a fallback
        // there would be noticed.
        document->setFileType(c.type == QStringLiteral("other") ? QStringLiteral("other") : DyXMLCalendarDocumentType);
        EXPECT_EQ(document->selectedFileType(), c.type);
    }
    window->category = nullptr;

    // Only the package keeps a backup; the two single-file formats do not. The type follows from
    // setFileName, and neither a.ics nor a.vcs has to exist.
    for (const auto& [name, backup] : std::vector<std::pair<QString, bool>>{
             {path("a.ics"), false}, {path("a.vcs"), false}, {every, true}}) {
        CalendarDocument typed;
        typed.setFileName(name);
        EXPECT_EQ(typed.keepBackupFile(), backup) << name.toStdString();
    }
}

// Hands a remote calendar its result directly, as success or failure and with or without a local
// copy, without going through the loader. The uid tells the source: R-1 can only come from the
// copy on disk, R-2 only from the downloaded data.
TEST_F(CalendarDocumentTest, DownloadsWithAndWithoutALocalCopy)
{
    const QString copy = path("Downloads/Remote.ics");
    const QUrl remote(QStringLiteral("http://example.org/cal/Remote.ics"));
    const QUrl local = platform::URLText::fileURLWithPath(copy);
    // Empty data stands for a failed download and selects the failure callback in the loop.
    struct Case {
        const char* what;
        QByteArray data;
        bool localCopy;
        QString fileName;       // after the hand-over
        bool documentPathMoves; // the model's document path becomes the copy's
        QStringList items;
    };
    // With a local copy, both outcomes move the file name and the model's document path to the
    // copy. Without one, both stay remote, and a failure leaves the document with no items.
    const std::vector<Case> cases = {
        {"a failed download falls back on the local copy", QByteArray(), true, copy, true, {"Appointment R-1"}},
        {"a finished download with a local copy", "EVENT:R-2\n", true, copy, true, {"Appointment R-2"}},
        {"a finished download without a copy", "EVENT:R-2\n", false, remote.toString(), false, {"Appointment R-2"}},
        {"a failed download without a copy", QByteArray(), false, remote.toString(), false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The copy is written anew for each case, so that every one starts with R-1 on disk
        // whatever the case before it did.
        ASSERT_TRUE(writeTestFile(copy, "EVENT:R-1\n"));
        const auto document = std::make_shared<CalendarDocument>();
        ASSERT_TRUE(document->initWithContentsOfURL(remote, DyiCalendarDocumentType));
        EXPECT_EQ(document->fileName(), remote.toString());
        if (c.localCopy) { // as the loader keeps it
            document->calendar()->setAlternateLocation(DyDocumentLocation::withURL(local));
            document->calendar()->setStatus(DyCalendar::Loaded);
        }
        EXPECT_EQ(document->fileType(), DyiCalendarDocumentType);
        if (c.data.isEmpty())
            document->URLResourceDidFailLoadingWithReason(DyDocumentLocation::withURL(remote), QStringLiteral("gone"),
                                                          c.localCopy ? DyDocumentLocation::withURL(local)
                                                                      : DyDocumentLocation());
        else
            document->URLDidFinishLoadingData(DyDocumentLocation::withURL(remote), c.data,
                                              c.localCopy ? DyDocumentLocation::withURL(local) : DyDocumentLocation());
        EXPECT_EQ(document->fileName(), c.fileName);
        // Compares two booleans: whether the model's path now equals the copy's, and whether the
        // case expects that.
        EXPECT_EQ(document->calendarModel()->documentPath() == DyDocumentLocation::withURL(local),
                  c.documentPathMoves);
        EXPECT_EQ(uids(document->events()), c.items);
        // The editing context is shared by all documents. Anything left open under either address
        // could answer the next case with the items of this one.
        for (const QUrl& calendar : {local, remote})
            DyXMLEditingContext::defaultEditingContext().closeDocumentsForPath(
                DyDocumentLocation::withURL(calendar), CalendarModel::entities());
    }

    // Data for a document whose model has data and whose name is the copy's
    // already: the name stays, the data goes to the model.
    const auto document = std::make_shared<CalendarDocument>();
    ASSERT_TRUE(document->initWithContentsOfURL(remote, DyiCalendarDocumentType));
    document->calendar()->setAlternateLocation(DyDocumentLocation::withURL(local));
    document->calendar()->setStatus(DyCalendar::Loaded);
    // The first hand-over fills the model and moves the name to the copy, the state in which the
    // second one has to be tried. The two assertions after it make sure that this state is
    // reached.
    document->URLDidFinishLoadingData(DyDocumentLocation::withURL(remote), "EVENT:R-2\n", DyDocumentLocation::withURL(local));
    ASSERT_TRUE(document->calendarModel()->hasData());
    ASSERT_EQ(document->fileName(), copy);
    document->URLDidFinishLoadingData(DyDocumentLocation::withURL(remote), "EVENT:R-3\n", DyDocumentLocation::withURL(local));
    EXPECT_EQ(document->fileName(), copy);
    // R-3 alone is expected: the second delivery replaces the items of the first instead of adding
    // to them.
    EXPECT_EQ(uids(document->events()), QStringList{"Appointment R-3"});
    for (const QUrl& calendar : {local, remote})
        DyXMLEditingContext::defaultEditingContext().closeDocumentsForPath(DyDocumentLocation::withURL(calendar),
                                                                           CalendarModel::entities());
}

TEST_F(CalendarDocumentTest, TheFirstWindowIsTheOneWithOrdinalZero)
{
    const QString every = copyCalendar(QStringLiteral("Every"));
    const auto document = open(every);
    ASSERT_TRUE(document);
    const auto first = document->windowControllers()[0];
    // The document now has windows with the ordinals 0 and 1.
    document->newCalendarWindow(nullptr);
    ASSERT_EQ(document->windowControllers().size(), 2u);
    const auto second = document->windowControllers()[1];
    // The second window listed first still is not the first window.
    document->platform::Document::removeWindowController(first.get());
    // Adding the controller back puts it behind the second one, so position in the list and
    // ordinal now disagree. Code that simply took the first entry would return the wrong window.
    document->addWindowController(first);
    EXPECT_EQ(document->firstWindowController(), dynamic_cast<DyCalendarWindowControllerSupport*>(first.get()));
    EXPECT_EQ(document->calendarLayoutKey(), "Layout 0");

    // Cleared so that the list holds only what closing the window causes. The order is part of the
    // check: the removal is announced first, then the layout is saved.
    m_windowCalls.clear();
    first->close();
    EXPECT_EQ(m_windowCalls, (QStringList{"0 willRemove", "0 saveLayout"}));
    // With ordinal 0 gone, the remaining window with ordinal 1 takes over as the first.
    EXPECT_EQ(document->firstWindowController(), dynamic_cast<DyCalendarWindowControllerSupport*>(second.get()));
    document->newCalendarWindow(nullptr);
    // One window was left when this one was made. An ordinal taken from the window count would
    // have been 1, the same as that of the window still open; the expected 2 rules this out.
    EXPECT_EQ(static_cast<CalendarWindowControllerDouble*>(document->windowControllers()[1].get())->sheetCount(), 2u)
        << "ordinals never go down";
    m_windowCalls.clear();
    document->saveLayout();
    EXPECT_EQ(m_windowCalls, (QStringList{"1 saveLayout", "2 saveLayout"}));

    // Without a calendar window, no category, key or first window.
    CalendarDocument bare;
    // All three answers come from the first calendar window, so a document without one has to
    // return null for each instead of following a missing pointer.
    EXPECT_EQ(bare.firstWindowController(), nullptr);
    EXPECT_EQ(bare.category(), nullptr);
    EXPECT_TRUE(bare.calendarLayoutKey().isNull());
}

TEST_F(CalendarDocumentTest, ASecondDocumentBindsTheCalendarObjectOfTheFirst)
{
    const QString every = copyCalendar(QStringLiteral("Every"));
    writeTree(QStringLiteral("<Category uid=\"E\" name=\"Every\" display=\"true\" href=\"file://@DIR@/Every.calendar\" "
                             "shared=\"yes\" publicURL=\"http://dav.example.org/Every.ics\" publicType=\"WebDAV\"/>\n"
                             "<Category uid=\"G\" type=\"group\" name=\"Group\" display=\"true\">\n"
                             "  <Category uid=\"E2\" name=\"Every\" display=\"true\" href=\"file://@DIR@/Every.calendar\"/>\n"
                             "</Category>\n"));
    // Picks the top-level node; the group's entry has a uid of its own, "E2", but points to the
    // same file. Two nodes for one href must still lead to one calendar object.
    CalendarWindowControllerDouble::nextCategory =
        DyCalendarController::rootCategory()->childMatchingAttribute(QStringLiteral("E"), QStringLiteral("uid"), true);
    const auto first = open(every);
    ASSERT_TRUE(first);
    const DyCalendarRef calendar = first->calendar();
    ASSERT_TRUE(calendar && calendar->isLoaded());

    // A second document of the same calendar: not through the controller's
    // list (which would answer the first), as a group's window does.
    auto second = std::make_shared<CalendarDocument>();
    // Runs by hand the steps the controller otherwise takes: read, make the windows, show them.
    // The binding to the existing calendar object is checked only after the last step.
    ASSERT_TRUE(second->initWithContentsOfURL(platform::URLText::fileURLWithPath(every), DyXMLCalendarDocumentType));
    second->makeWindowControllers();
    second->showWindows();
    EXPECT_EQ(second->calendar(), calendar) << "the very object";
    EXPECT_EQ(calendar->status(), DyCalendar::Loaded) << "no refresh for a calendar held already";
    const auto record = manager().calendarDocumentsForCalendar(calendar);
    ASSERT_TRUE(record && record->documents());
    EXPECT_EQ(record->documents()->size(), 2u);
    // The loader is left to finish before the items of both documents are compared and the second
    // one is closed.
    ASSERT_TRUE(runUntil([&] { return manager().loader().isThreadLoadingDone(); }));
    EXPECT_EQ(uids(second->todos()), uids(first->todos()));
    // This document was made here and not opened through the controller, so the test closes it
    // itself.
    second->close();
}

TEST_F(CalendarDocumentTest, PrintSettingsOfEachDocument)
{
    // Margins of custom papers by the paper's name.
    auto& defaults = platform::UserDefaults::standard();
    // The entry for A4 leaves out two margins on purpose. The second key is a longer name that the
    // paper "Letter" must still find.
    const QVariantMap papers{{QStringLiteral("A4"), QVariantMap{{"left", 10.0}, {"top", 20.5}}},
                             {QStringLiteral("Letter / ANSI A"),
                              QVariantMap{{"left", 1}, {"right", 2}, {"top", 3}, {"bottom", 4}}}};
    defaults.setPersistentDomain(papers, QStringLiteral("com.norwent.print.custompapers"));
    struct Case {
        QString paper;
        double left, right, top, bottom;
    };
    // Margins missing from an entry stay at the default of 72: A4 takes 10 and 20.5 from its entry
    // and 72 for right and bottom. A5 has no entry and gets 72 on all sides.
    const std::vector<Case> cases = {
        {"A4", 10, 72, 20.5, 72},
        {"Letter", 1, 2, 3, 4},
        {"A5", 72, 72, 72, 72},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paper.toStdString());
        CalendarDocument document;
        platform::PrintInfo info;
        ASSERT_TRUE(info.setPaperName(c.paper));
        // The margins are looked up when the settings are handed over; the info set here carries
        // only a paper name.
        document.setPrintInfo(info);
        EXPECT_EQ(document.printInfo().leftMargin(), c.left);
        EXPECT_EQ(document.printInfo().rightMargin(), c.right);
        EXPECT_EQ(document.printInfo().topMargin(), c.top);
        EXPECT_EQ(document.printInfo().bottomMargin(), c.bottom);
    }
    // Emptied before the next part, which expects margins of 72 and would otherwise pick up the
    // entries if its default paper were one of those above.
    defaults.setPersistentDomain(QVariantMap(), QStringLiteral("com.norwent.print.custompapers"));

    // The first settings lie as the main window does; each document keeps its own.
    const std::vector<std::pair<platform::Size, platform::PrintInfo::Orientation>> windows = {
        {{800, 600}, platform::PrintInfo::LandscapeOrientation},
        {{600, 800}, platform::PrintInfo::PortraitOrientation},
    };
    for (const auto& [size, orientation] : windows) {
        // The window has to be main before the document is asked for its settings, because the
        // orientation follows the main window's shape: 800 by 600 is wider than high and gives
        // landscape, 600 by 800 portrait.
        auto window = std::make_shared<platform::Window>(platform::Rect(0, 0, size.width, size.height));
        window->makeKeyAndOrderFront();
        window->makeMainWindow();
        ASSERT_EQ(platform::Application::mainWindow(), window.get());
        CalendarDocument document;
        EXPECT_EQ(document.printInfo().orientation(), orientation);
        EXPECT_EQ(document.printInfo().horizontalPagination(), platform::PrintInfo::ClipPagination);
        EXPECT_EQ(document.printInfo().verticalPagination(), platform::PrintInfo::ClipPagination);
        EXPECT_EQ(document.printInfo().leftMargin(), 72);
        EXPECT_EQ(document.printInfo().topMargin(), 72);
        window->close();
    }
    CalendarDocument a;
    CalendarDocument b;
    // Changing one document's paper must not reach the other, which would happen if both used one
    // shared settings object.
    a.setPaperSize(platform::Size(100, 200));
    EXPECT_EQ(a.paperSize(), platform::Size(100, 200));
    EXPECT_NE(b.paperSize(), platform::Size(100, 200));
    EXPECT_EQ(a.documentSize(), platform::Size()) << "no calendar window is main";
}

TEST_F(CalendarDocumentTest, SearchFindsEachItemOnceEventsFirst)
{
    // Each item is built for a rule: A-1 matches in both summary and note, with markup inside the
    // summary; A-3 matches only through its attachments, two of them; N-1 matches only in its
    // note.
    const QString calendar = writeCalendar(
        QStringLiteral("Search"),
        QStringLiteral(
            "<Appointment startTime=\"2006-05-02 10:00:00\" uid=\"A-1\"><summary>Team <b>MeeTing</b></summary>"
            "<note>another meeting</note></Appointment>\n"
            "<Appointment startTime=\"2006-05-03 10:00:00\" uid=\"A-2\"><summary>Lunch</summary></Appointment>\n"
            "<Appointment startTime=\"2006-05-04 10:00:00\" uid=\"A-3\"><summary>Call</summary>"
            "<attachments><Attachment href=\"http://example.org/a\"><summary>agenda</summary></Attachment>"
            "<Attachment href=\"http://example.org/b\"><summary>Meeting room</summary></Attachment>"
            "<Attachment href=\"http://example.org/c\"><summary>meeting minutes</summary></Attachment>"
            "</attachments></Appointment>\n"
            // Case folding beyond ASCII: a Kelvin sign reads as "k", and a
            // Deseret capital (a surrogate pair) as its small letter.
            "<Appointment startTime=\"2006-05-05 10:00:00\" uid=\"A-4\"><summary>ÉTÉ \u212Aelvin</summary>"
            "<note>\U00010400 big</note></Appointment>\n"),
        QStringLiteral("<ToDo startTime=\"2006-05-02 10:00:00\" uid=\"T-1\"><summary>Book room</summary></ToDo>\n"),
        QStringLiteral("<Note startTime=\"2006-05-01 10:00:00\" uid=\"N-1\"><summary>Plans</summary>"
                       "<note>notes of the meeting</note></Note>\n"));
    const auto document = open(calendar);
    ASSERT_TRUE(document);
    // The optional separates "nothing found", which is an absent list, from a list with entries;
    // uids() alone would hide the difference.
    struct Case {
        QString text;
        std::optional<QStringList> found;
    };
    // "MEETING" hits A-1 and A-3 twice each, yet they appear once, before the note. "kelvins" is
    // longer than the text and "ete" lacks the accents, so neither matches: case is folded,
    // accents are not. An empty or null text finds nothing, not everything.
    const std::vector<Case> cases = {
        {"MEETING", QStringList{"Appointment A-1", "Appointment A-3", "Note N-1"}},
        {"room", QStringList{"Appointment A-3", "ToDo T-1"}},
        {"lunch", QStringList{"Appointment A-2"}},
        {"été kelvin", QStringList{"Appointment A-4"}},
        {"KELVIN", QStringList{"Appointment A-4"}},
        {QString::fromUcs4(U"\U00010428 BIG"), QStringList{"Appointment A-4"}},
        {"kelvins", std::nullopt},
        {"ete", std::nullopt},
        {"holiday", std::nullopt},
        {"", std::nullopt},
        {QString(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const auto found = document->itemsWithSearchString(c.text);
        // Asserted before the value is read, so a case that wrongly finds nothing ends here and
        // the expected list is not read from an empty optional.
        ASSERT_EQ(found.has_value(), c.found.has_value());
        if (found)
            EXPECT_EQ(uids(found), *c.found);
    }
}

TEST_F(CalendarDocumentTest, PasteboardTextIsOneEventsDocumentThatReadsBack)
{
    const QString every = copyCalendar(QStringLiteral("Every"));
    const auto document = open(every);
    ASSERT_TRUE(document);
    // A to-do and an event are chosen so that items of two entities share one document. The to-do
    // is passed first, which lets the later comparison show that the order given is kept.
    const auto todo = itemOf(document->todos()->at(1));
    const auto appointment = itemOf(document->events()->at(0));
    ASSERT_TRUE(todo && appointment);
    // A change not written to its element yet travels with the item.
    appointment->setLocation(QStringLiteral("Moved to the hall"));

    const QString text = CalendarDocument::calendarDocumentStringForEvents({todo, appointment});
    EXPECT_TRUE(text.startsWith(QStringLiteral("<?xml")));
    // The data form is exactly the UTF-8 encoding of the string form, so either can be put on the
    // pasteboard for the other.
    EXPECT_EQ(CalendarDocument::calendarDocumentDataForEvents({todo, appointment}), text.toUtf8());

    // Read back: the elements bind to items again.
    const auto read = DyXMLDocument::documentWithString(text);
    ASSERT_TRUE(read);
    // Both items sit under one "events" root, the to-do included.
    const auto root = read->elementWithName(QStringLiteral("events"));
    ASSERT_TRUE(root);
    DyXMLNodeList elements;
    // Child nodes that are not elements, such as white space between the items, are skipped so
    // that the count and the indexes refer to items only.
    for (const DyXMLNodeRef& child : root->childEnumerator())
        if (child && child->isElementNode())
            elements.push_back(child);
    ASSERT_EQ(elements.size(), 2u);
    // Listed in the order in which they were passed, since the loop pairs them with the elements
    // by index.
    const std::vector<std::shared_ptr<Event>> originals{todo, appointment};
    for (std::size_t i = 0; i < originals.size(); ++i) {
        const auto read = itemOf(elements.at(i));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->className(), originals[i]->className());
        EXPECT_EQ(read->uid(), originals[i]->uid());
        EXPECT_EQ(read->startTime(), originals[i]->startTime());
        // A summary may be null on either side; both are reduced to an empty string so that the
        // comparison never follows a null pointer.
        EXPECT_EQ(read->summary() ? read->summary()->string() : QString(),
                  originals[i]->summary() ? originals[i]->summary()->string() : QString());
        EXPECT_EQ(read->location(), originals[i]->location());
        EXPECT_EQ(read->reminders().size(), originals[i]->reminders().size());
    }
}
