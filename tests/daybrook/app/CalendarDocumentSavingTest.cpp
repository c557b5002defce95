/*
 * Checks how a calendar document's data leaves memory: by Save, Save As, Save To, export,
 * publishing and the handing over of reminders to the alarm scheduler. The fixture writes
 * calendars into a test folder and opens them as documents, while doubles stand in for the
 * encoding, export, publishing and alarm services and log their calls as text that the tests
 * compare. Successful saves are gathered through a notification observer that lives from SetUp to
 * TearDown. Order matters when a group is opened: the calendar files come first, then the category
 * tree, then the static members of the window controller double, then the document. Tests that
 * install a real manager in place of a double put the double back at their end.
 */
#include "DocumentDoubles.h"
#include "DocumentFixture.h"
#include "tests/daybrook/model/ConverterDoubles.h"

#include "DyXMLControl/DyCalendarDocumentTypes.h"
#include "DyXMLControl/DyXMLGenericRecord.h"
#include "daybrook/interchange/DyPublishingController.h"
#include "daybrook/views/EncodingManager.h"
#include "daybrook/views/EncodingPopUpButton.h"
#include "daybrook/views/ExportManager.h"
#include "platform/ui/PopUpButton.h"
#include "platform/ui/TableColumn.h"
#include "daybrook/model/DyCalendarManager.h"
#include "daybrookLogic/Reminder.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Timer.h"
#include "platform/core/URLText.h"
#include "platform/ui/Application.h"
#include "platform/ui/SavePanel.h"
#include "platform/ui/Window.h"
#include "support/Alerts.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {

// Gives null in two cases: the element is not a generic record, or its bound object is absent or
// no Event. Callers have to test the result before using it.
std::shared_ptr<Event> itemOf(const DyXMLNodeRef& element)
{
    const auto record = std::dynamic_pointer_cast<DyXMLGenericRecord>(element);
    return record ? std::dynamic_pointer_cast<Event>(record->boundUserObject()) : nullptr;
}

// A calendar document that records the contexts of its commits.
class RecordingSaves : public CalendarDocument {
public:
    // The context is stored before the base class writes, so a commit that fails leaves an entry
    // too. The size of the list therefore counts attempts, not successes.
    bool writeToFile(const QString& path, const QString& type, const QVariantMap& contextInfo) override
    {
        contexts.push_back(contextInfo);
        return CalendarDocument::writeToFile(path, type, contextInfo);
    }
    // Oldest first; the tests index it by position, so after Save and Save To the context of a
    // Save As is at [2].
    std::vector<QVariantMap> contexts;
};
// The string is the key under which the document type tables in the tests name this class, so it
// has to match the "RecordingSaves" written there.
const platform::ClassRegistration<platform::Document, RecordingSaves> recordingSaves("RecordingSaves");

// Adds to the base fixture the gathering of saves, helpers that open a group or two documents of
// one calendar, and an edit that goes through the document.
class CalendarDocumentSavingTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        // The observer is added before a test has opened a document, so it names no sender. The
        // callback captures this, which ties its life to that of the fixture.
        platform::NotificationCenter::defaultCenter().addObserver(
            m_observer, CalendarDocument::kDocumentSaved, QVariant(),
            [this](const platform::Notification& n) { m_saved.push_back(platform::objectFromVariant(n.object).get()); });
    }
    void TearDown() override
    {
        closeAlerts();
        // Has to happen before the fixture is destroyed, since the callback writes to m_saved
        // through this.
        platform::NotificationCenter::defaultCenter().removeObserver(m_observer.get());
        // The defaults are shared by the whole process. They are removed here and not at the end
        // of the tests that set them, because TearDown also runs after a failed assertion.
        platform::UserDefaults::standard().removeVolatileObjectForKey(QStringLiteral("AutosaveShared"));
        platform::UserDefaults::standard().removeVolatileObjectForKey(QStringLiteral("MoveTentativeAppointments"));
        DocumentFixture::TearDown();
    }

    // The document of "Every" showing its two child calendars, "Two" and
    // "Three", with an item each (TWO-1, THREE-1), all loaded.
    CalendarDocumentRef openGroupOfThree()
    {
        // The three calendars are written before the tree whose nodes refer to them, and the tree
        // before the lookup of node "E", which would otherwise find nothing.
        const QString every = copyCalendar(QStringLiteral("Every"));
        writeCalendar(QStringLiteral("Two"), QStringLiteral("<Appointment startTime=\"2006-05-02 10:00:00\" uid=\"TWO-1\"/>\n"));
        writeCalendar(QStringLiteral("Three"),
                      QStringLiteral("<Appointment startTime=\"2006-05-02 10:00:00\" uid=\"THREE-1\"/>\n"));
        writeTree(QStringLiteral("<Category uid=\"E\" name=\"Every\" display=\"true\" href=\"file://@DIR@/Every.calendar\">\n"
                                 "  <Category uid=\"T2\" name=\"Two\" display=\"true\" href=\"file://@DIR@/Two.calendar\"/>\n"
                                 "  <Category uid=\"T3\" name=\"Three\" display=\"true\" href=\"file://@DIR@/Three.calendar\"/>\n"
                                 "</Category>\n"));
        CalendarWindowControllerDouble::nextCategory =
            DyCalendarController::rootCategory()->childMatchingAttribute(QStringLiteral("E"), QStringLiteral("uid"), true);
        CalendarWindowControllerDouble::nextCalendarName = QStringLiteral("Every");
        auto group = open(every);
        // The three calendars are Every itself and its two children. Waiting for the loader as
        // well makes sure that the items are there; if the wait gives up, the caller gets null and
        // has to assert on it.
        if (!group || !runUntil([&] { return group->calendars().size() == 3 && manager().loader().isThreadLoadingDone(); }))
            return nullptr;
        return group;
    }

    // Needs a document with at least one window controller; a document that was made but not shown
    // may have none.
    static platform::Window* windowOf(const CalendarDocument& document)
    {
        return document.windowControllers()[0]->window();
    }

    // An edit through the document: the first reminder of the first item
    // that has one is replaced by a copy with another value.
    static void edit(CalendarDocument& document)
    {
        // Needs a document whose events are loaded, since the list is used without asking whether
        // there is one.
        const auto items = document.events();
        for (const DyXMLNodeRef& element : *items) {
            const auto event = itemOf(element);
            if (!event || event->reminders().empty())
                continue;
            const auto reminder = event->reminders().front();
            // The reminder in the item stays untouched and a copy is changed, so that the document
            // gets both the old and the new one. A value of 15 becomes 20, and a second call makes
            // it 25, so repeated edits are real changes.
            const auto changed = reminder->copy();
            changed->setValue(QString::number(reminder->value().toInt() + 5));
            document.updateReminder(reminder, changed, event, nullptr);
            return;
        }
        // Reached when no item qualified. FAIL returns from the function it stands in, which must
        // be void for that; the calling test itself goes on.
        FAIL() << "no item with a reminder";
    }

    // Two documents of Every.calendar (node "E", shared on a server): the
    // first opened, the second as a group's window shows it.
    void openTwo()
    {
        m_every = copyCalendar(QStringLiteral("Every"));
        writeTree(QStringLiteral("<Category uid=\"E\" name=\"Every\" display=\"true\" href=\"file://@DIR@/Every.calendar\" "
                                 "shared=\"yes\" publicURL=\"http://127.0.0.1:1/Every.ics\" publicType=\"WebDAV\"/>\n"));
        // Set before the documents are opened, so that their windows are given the shared node "E"
        // and not a category left from elsewhere.
        CalendarWindowControllerDouble::nextCategory =
            DyCalendarController::rootCategory()->childMatchingAttribute(QStringLiteral("E"), QStringLiteral("uid"), true);
        m_first = open(m_every);
        ASSERT_TRUE(m_first);
        m_second = openAnother(m_every);
        // Both documents must hold the very same calendar object, not two equal ones: the shared
        // edited state and the use count rest on it.
        ASSERT_EQ(m_first->calendar(), m_second->calendar());
    }

    // Tests that swap in a real manager use its members to put the doubles back.
    DocumentDoubles doubles;
    // Senders of the "saved" notifications in order. The pointers serve for counting and for
    // comparing identity and are never dereferenced, so a document may be gone while its entry
    // remains.
    std::vector<platform::Object*> m_saved;
    // Only the address matters, as the identity under which the observer is added and removed; the
    // number in it is not used.
    std::shared_ptr<int> m_observer = std::make_shared<int>();
    QString m_every;
    // Filled by openTwo() together with m_every and m_second; null in tests that do not call it.
    CalendarDocumentRef m_first;
    CalendarDocumentRef m_second;
};

} // namespace

TEST_F(CalendarDocumentSavingTest, EachSaveIsOneCommitWithItsContext)
{
    // Has to come before open(): the class is picked by this table when the document is made, and
    // the cast below would give null for a document made earlier.
    m_controller->setDocumentTypes({{DyXMLCalendarDocumentType, {"calendar"}, "RecordingSaves", true},
                                    {DyiCalendarDocumentType, {"ics"}, "RecordingSaves", false},
                                    {DyvCalDocumentType, {"vcs"}, "RecordingSaves", false}});
    const QString every = copyCalendar(QStringLiteral("Every"));
    const auto document = open(every);
    ASSERT_TRUE(document);
    auto* recording = dynamic_cast<RecordingSaves*>(document.get());
    ASSERT_TRUE(recording);
    // What the double reports as the chosen encoding. It must turn up in the context of the Save
    // As below and in none of the two saves before it.
    doubles.encodings->encoding = 12;

    // Save: no context; name and type stay.
    edit(*document);
    document->saveDocument(nullptr);
    // Save To: no context either.
    document->saveDocumentTo(nullptr);
    // The panel adds the extension, so this writes a copy beside the original. The document itself
    // goes on as Every.calendar, which the checks of name and type confirm.
    document->savePanel()->setNameFieldStringValue("Copy");
    document->savePanel()->ok();
    ASSERT_EQ(recording->contexts.size(), 2u);
    EXPECT_TRUE(recording->contexts[0].isEmpty());
    EXPECT_TRUE(recording->contexts[1].isEmpty());
    EXPECT_EQ(document->fileName(), every);
    EXPECT_EQ(document->fileType(), DyXMLCalendarDocumentType);

    // Save As to an iCalendar file with another encoding.
    document->saveDocumentAs(nullptr);
    const auto panel = document->savePanel();
    EXPECT_EQ(panel->requiredFileType(), "calendar");
    // The changed extension is what turns the save into another type: "Out" becomes Out.ics and
    // the document is an iCalendar one from then on.
    panel->setRequiredFileType("ics"); // as the accessory's file type pop-up does
    panel->setNameFieldStringValue("Out");
    panel->ok();
    ASSERT_EQ(recording->contexts.size(), 3u);
    // The operation and the encoding are compared as a whole map, so an additional key in the
    // context would fail the test as well.
    EXPECT_EQ(recording->contexts[2],
              (QVariantMap{{"NSSaveOperationType", 1}, {"Encoding", 12}}));
    EXPECT_EQ(document->fileName(), path("Out.ics"));
    // The qualified call goes past any override and reads the type as the base class holds it.
    EXPECT_EQ(document->Document::fileType(), DyiCalendarDocumentType);
    EXPECT_TRUE(readTestFile(path("Out.ics")).startsWith("BEGIN:VCALENDAR\nX-CALENDAR:Every\n"));
    // Save, Save To and Save As make three. Save To counts although the document keeps its name.
    EXPECT_EQ(m_saved.size(), 3u) << "every successful commit is announced";
}

TEST_F(CalendarDocumentSavingTest, TheSavePanelFollowsTheDocumentsTypeAndPlace)
{
    const QString every = copyCalendar(QStringLiteral("Every"));
    ASSERT_TRUE(writeTestFile(path("a.ics"), "EVENT:A-1\n"));
    ASSERT_TRUE(writeTestFile(path("b.vcs"), "EVENT:B-1\n"));
    // A place to open from, the extension the panel should then demand, and the folder it should
    // start in.
    struct Case {
        QString location;
        QString required;
        QString folder;
    };
    const QString types = "daybrook Calendar Document=calendar,iCalendar files=ics,vCal files=vcs";
    // Local documents start the panel in their own folder. Remote ones have no folder on disk, so
    // Docs is expected for them, while the extension still follows the type.
    const std::vector<Case> cases = {
        {path("a.ics"), "ics", m_root},
        {path("b.vcs"), "vcs", m_root},
        {"http://127.0.0.1:1/remote.ics", "ics", path("Docs")},
        {every, "calendar", m_root},
        {"http://127.0.0.1:1/Remote.calendar", "calendar", path("Docs")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location.toStdString());
        const QUrl url = c.location.startsWith("http") ? QUrl(c.location) : platform::URLText::fileURLWithPath(c.location);
        const auto document = m_controller->makeDocumentWithContentsOfURL(
            url, m_controller->typeForContentsOfURL(url));
        ASSERT_TRUE(document);
        // Tells three states apart: no answer yet, saved, and not saved. A completion that is
        // never called would leave it empty and fail the comparison with false.
        std::optional<bool> saved;
        document->runModalSavePanelForSaveOperation(platform::SaveAsOperation, [&](bool ok) { saved = ok; });
        const auto panel = document->savePanel();
        ASSERT_TRUE(panel && panel->isRunning());
        EXPECT_EQ(panel->requiredFileType(), c.required);
        // Both sides are resolved to canonical paths, so a test folder reached through a symbolic
        // link still compares equal.
        EXPECT_EQ(QDir(panel->directory()).canonicalPath(), QDir(c.folder).canonicalPath());
        ASSERT_FALSE(doubles.encodings->asked.isEmpty());
        // Both placeholders are filled in one call, so text put in for the first is not searched
        // again. For b.vcs the expected line ends with "vCal files=vcs vcs".
        EXPECT_EQ(doubles.encodings->asked.last(), QStringLiteral("4 0 %1 %2").arg(types, c.required));
        EXPECT_EQ(panel->accessoryView(), doubles.encodings->lastAccessory);
        // Cancelling must answer the completion too, with false; a caller that waits to close the
        // document would otherwise never go on.
        panel->cancel();
        EXPECT_EQ(saved, false);
    }
}

TEST_F(CalendarDocumentSavingTest, AFailedSaveAsKeepsTheDocumentAsItWas)
{
    const QString every = copyCalendar(QStringLiteral("Every"));
    const auto document = open(every);
    ASSERT_TRUE(document);
    edit(*document);
    // A plain file in the place of a folder makes the write fail on any system and for any user,
    // which taking away permissions would not do for an administrator.
    ASSERT_TRUE(writeTestFile(path("blocker"), "a file where a folder would be"));

    std::optional<bool> saved;
    document->saveToFile(path("blocker/Out.ics"), platform::SaveAsOperation, [&](bool ok) { saved = ok; });
    // Checked right after the call with no pass of the event loop between, so the completion has
    // to be called before saveToFile returns.
    EXPECT_EQ(saved, false);
    EXPECT_TRUE(m_saved.empty()) << "no \"DocumentSaved\" for a failed commit";
    EXPECT_EQ(document->fileName(), every);
    EXPECT_EQ(document->fileType(), DyXMLCalendarDocumentType);
    // A failed commit must not clear the mark, or the document could be closed without a question
    // and the edit would be lost.
    EXPECT_TRUE(document->isDocumentEdited()) << "the changes are still to be saved";
    EXPECT_EQ(openAlerts().size(), 1);
    closeAlerts();

    // Elsewhere it works.
    saved.reset();
    document->saveToFile(path("Out.ics"), platform::SaveAsOperation, [&](bool ok) { saved = ok; });
    EXPECT_EQ(saved, true);
    // Comparing the whole list checks the number and the sender at once: exactly one notification,
    // sent by this document.
    EXPECT_EQ(m_saved, std::vector<platform::Object*>{document.get()});
    EXPECT_EQ(document->fileName(), path("Out.ics"));
    EXPECT_EQ(document->fileType(), DyiCalendarDocumentType);

    // The URL form: announced on success only.
    m_saved.clear();
    // Writes back to the original place in the XML type although the document has become Out.ics
    // by now; type and place come from the arguments.
    EXPECT_TRUE(document->writeToURL(platform::URLText::fileURLWithPath(every), DyXMLCalendarDocumentType));
    EXPECT_EQ(m_saved.size(), 1u);
    const QUrl remote("http://127.0.0.1:1/Remote.calendar");
    const auto distant = std::dynamic_pointer_cast<CalendarDocument>(
        m_controller->makeDocumentWithContentsOfURL(remote, DyXMLCalendarDocumentType));
    ASSERT_TRUE(distant);
    distant->setCalendar(distant->calendar());
    // The local copy's events.xml is handed in under the remote address, so the document has data
    // although nothing was fetched.
    distant->setData(readTestFile(every + "/events.xml"), DyDocumentLocation::withURL(QUrl(remote.toString() + "/events.xml")), {});
    // With changes pending, the refusal below cannot be put down to there being nothing to write.
    distant->calendarModel()->setChanged(true);
    EXPECT_FALSE(distant->writeToURL(remote, DyXMLCalendarDocumentType)) << "a remote calendar is never written";
    // Still the one entry from the local write: the refused one was not announced.
    EXPECT_EQ(m_saved.size(), 1u);
    // The editing context is the shared default one, so the data handed in by hand is marked
    // unchanged and closed there and does not stay behind for later tests.
    distant->calendarModel()->setChanged(false);
    DyXMLEditingContext::defaultEditingContext().closeDocumentsForPath(DyDocumentLocation::withURL(remote),
                                                                       CalendarModel::entities());
}

TEST_F(CalendarDocumentSavingTest, TwoDocumentsOfOneCalendarShareTheEditedState)
{
    openTwo();
    edit(*m_first);
    EXPECT_TRUE(windowOf(*m_first)->isDocumentEdited());
    EXPECT_TRUE(windowOf(*m_second)->isDocumentEdited()) << "the other document's window too";
    // The count belongs to the calendar both documents use; it falls to 1 when the second is
    // closed further down.
    EXPECT_EQ(m_first->useCount(), 2u);

    // Undo of the only change clears both marks.
    QCoreApplication::processEvents();
    // Makes sure that the edit is what undo will take back; with another action on top the checks
    // after it would mean nothing.
    ASSERT_EQ(m_first->undoManager()->undoActionName(), "Change Reminder of Appointment");
    m_first->undoManager()->undo();
    EXPECT_FALSE(m_first->isDocumentEdited());
    EXPECT_FALSE(windowOf(*m_second)->isDocumentEdited());

    // Undo past a save leaves it edited.
    m_first->undoManager()->redo();
    EXPECT_TRUE(m_first->isDocumentEdited());
    m_first->saveDocument(nullptr);
    EXPECT_FALSE(m_first->isDocumentEdited());
    // Edited means away from the saved state in either direction. One undo after the save is a
    // step before it and sets the mark; the redo returns to the saved step and clears it.
    m_first->undoManager()->undo();
    EXPECT_TRUE(m_first->isDocumentEdited());
    EXPECT_TRUE(windowOf(*m_second)->isDocumentEdited());
    m_first->undoManager()->redo();
    EXPECT_FALSE(m_first->isDocumentEdited()) << "back where it was saved";

    // Closing one of the two never asks; closing the last one does.
    edit(*m_second);
    // The edit was made through this very document, yet closing it loses nothing, because the
    // first one still holds the same calendar with the change.
    windowOf(*m_second)->performClose();
    EXPECT_TRUE(openAlerts().isEmpty());
    EXPECT_TRUE(m_second->isClosed());
    EXPECT_EQ(m_first->useCount(), 1u);
    // The use count is 1 now, so closing would drop the change and the user has to be asked.
    windowOf(*m_first)->performClose();
    ASSERT_EQ(openAlerts().size(), 1);
    // The answer takes effect once the event loop has run. Cancel must leave both the document and
    // its unsaved change in place.
    alertButton(openAlerts()[0], "Cancel")->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(m_first->isClosed());
    EXPECT_TRUE(m_first->isDocumentEdited());
}

TEST_F(CalendarDocumentSavingTest, ALockedSharedCalendarSavesAtOnceWhenAskedTo)
{
    openTwo();
    // The round without autosave comes first and ends with a save, so the second round starts from
    // a document without changes.
    for (const bool autosave : {false, true}) {
        SCOPED_TRACE(autosave);
        platform::UserDefaults::standard().setVolatileObject(autosave, QStringLiteral("AutosaveShared"));
        m_first->calendar()->setLocked(true);
        // The save that ended the first round may have logged calls and did add to m_saved; both
        // are emptied so that the counts below belong to this round's edit.
        doubles.publishing->calls.clear();
        m_saved.clear();
        edit(*m_first);
        if (!autosave) {
            EXPECT_TRUE(m_first->isDocumentEdited());
            EXPECT_TRUE(m_second->isDocumentEdited());
            EXPECT_TRUE(m_saved.empty());
            m_first->saveDocument(nullptr);
            continue;
        }
        // No save was asked for after the edit, so the upload and the notification must both have
        // come from within it.
        EXPECT_EQ(doubles.publishing->calls, QStringList{"put Every"});
        EXPECT_EQ(m_saved.size(), 1u) << "one save for the calendar, not one from within its own completion";
        EXPECT_FALSE(m_first->isDocumentEdited());
        EXPECT_FALSE(windowOf(*m_second)->isDocumentEdited());
    }
}

TEST_F(CalendarDocumentSavingTest, SaveAsIsForOneCalendar)
{
    const QString every = copyCalendar(QStringLiteral("Every"));
    // Empty calendars are enough here, since the menu actions depend on how many calendars the
    // document shows and not on their items.
    writeCalendar(QStringLiteral("Two"), QString());
    writeCalendar(QStringLiteral("Three"), QString());
    writeTree(QStringLiteral("<Category uid=\"E\" name=\"Every\" display=\"true\" href=\"file://@DIR@/Every.calendar\">\n"
                             "  <Category uid=\"T2\" name=\"Two\" display=\"true\" href=\"file://@DIR@/Two.calendar\"/>\n"
                             "  <Category uid=\"T3\" name=\"Three\" display=\"true\" href=\"file://@DIR@/Three.calendar\"/>\n"
                             "</Category>\n"));
    const QString single = writeCalendar(QStringLiteral("Single"), QString());
    // Opened before node "E" is set for the window double, so it stays a document of one calendar.
    const auto alone = open(single);
    CalendarWindowControllerDouble::nextCategory =
        DyCalendarController::rootCategory()->childMatchingAttribute(QStringLiteral("E"), QStringLiteral("uid"), true);
    const auto group = open(every);
    ASSERT_TRUE(alone && group);
    ASSERT_EQ(group->calendars().size(), 3u);
    // Both write one file from one calendar, so the group of three refuses them while the single
    // document allows them.
    for (const char* action : {"saveDocumentAs:", "saveDocumentTo:"}) {
        platform::UserInterfaceItem item{action};
        EXPECT_EQ(alone->validateUserInterfaceItem(item), true) << action;
        EXPECT_EQ(group->validateUserInterfaceItem(item), false) << action;
    }
    // Saving in place and opening another window do not need a choice of one calendar and stay
    // available to the group.
    for (const char* action : {"saveDocument:", "newCalendarWindow:"}) {
        platform::UserInterfaceItem item{action};
        EXPECT_EQ(group->validateUserInterfaceItem(item), true) << action;
    }
}

TEST_F(CalendarDocumentSavingTest, RemindersGoToTheSchedulerOnceTheDataIsThere)
{
    QString events, todos, notes;
    // arg() replaces each occurrence of the placeholder, so i = 2 gives both the day 2006-05-02
    // and the uid E-2. The zero before the day is fixed, which limits this to i below 10.
    for (int i = 1; i <= 3; ++i)
        events += QStringLiteral("<Appointment startTime=\"2006-05-0%1 10:00:00\" uid=\"E-%1\"><reminders>"
                                 "<Reminder unit=\"minutes\" value=\"15\" action=\"display\"/></reminders></Appointment>\n").arg(i);
    // Has no reminder, so it must neither reach the scheduler nor be made into an object.
    events += QStringLiteral("<Appointment startTime=\"2006-05-04 10:00:00\" uid=\"E-4\"/>\n");
    todos = QStringLiteral("<ToDo startTime=\"2006-05-02 10:00:00\" uid=\"T-1\"><reminders>"
                           "<Reminder unit=\"hours\" value=\"1\" action=\"display\"/></reminders></ToDo>\n");
    for (int i = 1; i <= 5; ++i)
        notes += QStringLiteral("<Note startTime=\"2006-05-0%1 10:00:00\" uid=\"N-%1\"/>\n").arg(i);
    const QString calendar = writeCalendar(QStringLiteral("Reminders"), events, todos, notes);

    // No data yet: nothing is handed over.
    const auto empty = std::dynamic_pointer_cast<CalendarDocument>(
        m_controller->makeDocumentWithContentsOfURL(QUrl("http://127.0.0.1:1/R.calendar"), DyXMLCalendarDocumentType));
    ASSERT_TRUE(empty);
    empty->updateDisplay(true);
    EXPECT_TRUE(doubles.alarms->calls.isEmpty());

    const auto document = open(calendar);
    ASSERT_TRUE(document);
    // Opening may already have registered reminders; the log is emptied so that it shows the one
    // explicit call.
    doubles.alarms->calls.clear();
    doubles.alarms->senders.clear();
    document->updateTimers();
    // Appointments come first in their order, then the to-do, and the list is updated once after
    // the last of them. E-4 and the notes have no reminders and do not appear.
    EXPECT_EQ(doubles.alarms->calls, (QStringList{"timer E-1", "timer E-2", "timer E-3", "timer T-1", "update"}));
    // Items far from the shown days are made for their reminders only.
    for (const DyXMLNodeRef& element : document->calendarModel()->events().value_or(DyXMLNodeList())) {
        const auto record = std::dynamic_pointer_cast<DyXMLGenericRecord>(element);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->hasUserObject(), element->attributeValueForName(QStringLiteral("uid")) != "E-4");
    }
    // One sender for each of the four timers; the closing "update" adds none.
    ASSERT_EQ(doubles.alarms->senders.size(), 4);
    EXPECT_EQ(platform::objectFromVariant(doubles.alarms->senders[0]).get(), static_cast<platform::Object*>(document.get()));

    // Closing empties the scheduler; the documents still open arm theirs again.
    const QString every = copyCalendar(QStringLiteral("Every"));
    const auto other = open(every);
    ASSERT_TRUE(other);
    doubles.alarms->calls.clear();
    // The closed document is not the one with the reminders. Its close still clears the whole
    // scheduler, so the other document has to register its four again or they would be lost.
    other->close();
    ASSERT_FALSE(doubles.alarms->calls.isEmpty());
    EXPECT_EQ(doubles.alarms->calls.first(), "remove all");
    EXPECT_EQ(doubles.alarms->calls.mid(1),
              (QStringList{"timer E-1", "timer E-2", "timer E-3", "timer T-1", "update"}));
}

TEST_F(CalendarDocumentSavingTest, AnOpenedCalendarsRemindersGoToTheSchedulerOnTheLoopsPassesAfterItsWindow)
{
    QString events;
    for (int i = 1; i <= 3; ++i)
        events += QStringLiteral("<Appointment startTime=\"2006-05-0%1 10:00:00\" uid=\"E-%1\"><reminders>"
                                 "<Reminder unit=\"minutes\" value=\"15\" action=\"display\"/></reminders></Appointment>\n").arg(i);
    events += QStringLiteral("<Appointment startTime=\"2006-05-04 10:00:00\" uid=\"E-4\"><reminders/></Appointment>\n");
    const QString calendar = writeCalendar(QStringLiteral("Sliced"), events, QString(), QString());
    // Loops because a fired timer may set up the next one: a slice of the work can schedule its
    // successor, and a single call would stop halfway.
    const auto drain = [] {
        while (platform::Timer::fireDueTimers() > 0) {
        }
    };
    // Keeps the entries that begin with "timer" or "update" and so leaves out others, such as
    // "remove all".
    const auto registered = [&] {
        return doubles.alarms->calls.filter(QRegularExpression(QStringLiteral("^(timer|update)")));
    };

    // Opened and shown: nothing is registered before the loop runs again.
    doubles.alarms->calls.clear();
    const auto document = std::dynamic_pointer_cast<CalendarDocument>(m_controller->openDocumentWithContentsOfFile(calendar, true));
    ASSERT_TRUE(document && document->calendarModel()->hasData());
    EXPECT_TRUE(registered().isEmpty()) << doubles.alarms->calls.join(u',').toStdString();
    // An item deleted in the meantime is left out; the others follow in
    // their order, the alarm list once at the end.
    std::shared_ptr<Event> second;
    for (const DyXMLNodeRef& element : document->events().value_or(DyXMLNodeList()))
        if (const auto* record = dynamic_cast<const DyXMLGenericRecord*>(element.get()))
            if (const auto event = std::dynamic_pointer_cast<Event>(record->boundUserObject()); event && event->uid() == "E-2")
                second = event;
    ASSERT_TRUE(second);
    // Falls between the opening and the first slice, when E-2 may already be waiting in line. A
    // slice has to notice that the item is gone.
    document->deleteEvent(second);
    drain();
    EXPECT_EQ(registered(), (QStringList{"timer E-1", "timer E-3", "update"}));

    // Registering at once finishes what the slices began, without repeats.
    document->calendarModel()->setChanged(false);
    doubles.alarms->calls.clear();
    // The slices are set up but have not run when the direct call registers everything. What is
    // still pending must then do nothing, or drain() would add each timer a second time.
    document->updateTimersInSlices();
    document->updateTimers();
    drain();
    EXPECT_EQ(registered(), (QStringList{"timer E-1", "timer E-3", "update"}));

    // A document closed before its slices ran registers nothing more.
    document->updateTimersInSlices();
    document->close();
    // Emptied after the close, so that what the close itself logged is not taken for the work of a
    // leftover slice.
    doubles.alarms->calls.clear();
    drain();
    EXPECT_TRUE(registered().isEmpty()) << doubles.alarms->calls.join(u',').toStdString();
}

// A plain item's alarms days away are read from its element and the item
// is never made for them; the scheduler asks for the kept item when it
// needs one. A tentative one is plain while the user does not have such
// items moved along. Items that are not plain appointments are handed over
// as ever.
TEST_F(CalendarDocumentSavingTest, AnUnmadeItemsAlarmsAreOfferedFromItsElementAndTheItemIsMadeOnlyWhenAskedFor)
{
    const QString reminder = QStringLiteral("<reminders><Reminder unit=\"minutes\" value=\"15\" action=\"display\"/></reminders>");
    // Three items share the same reminder text through one placeholder; E-4 has none and is the
    // check that an item without alarms is left alone.
    const QString events = QStringLiteral("<Appointment startTime=\"2006-05-01 10:00:00\" uid=\"E-1\">%1</Appointment>\n"
                                          "<Appointment startTime=\"2006-05-02 10:00:00\" uid=\"E-2\">%1</Appointment>\n"
                                          "<Appointment startTime=\"2006-05-03 10:00:00\" uid=\"E-3\" status=\"tentative\">%1</Appointment>\n"
                                          "<Appointment startTime=\"2006-05-04 10:00:00\" uid=\"E-4\"/>\n")
                               .arg(reminder);
    const QString calendar = writeCalendar(QStringLiteral("Unmade"), events, QString(), QString());
    // The double turns down the offer for E-1, so this item never needs an object. E-2 and E-3 are
    // not listed and are therefore asked for.
    doubles.alarms->unkept = {QStringLiteral("E-1")};
    const auto document = std::dynamic_pointer_cast<CalendarDocument>(m_controller->openDocumentWithContentsOfFile(calendar, true));
    ASSERT_TRUE(document && document->calendarModel()->hasData());
    // Looks the element up anew at each call and returns a pointer that the document's elements
    // own; null if the uid is missing or the element is no generic record.
    const auto record = [&](const QString& uid) -> const DyXMLGenericRecord* {
        for (const DyXMLNodeRef& element : document->events().value_or(DyXMLNodeList()))
            if (element->attributeValueForName(QStringLiteral("uid")) == uid)
                return dynamic_cast<const DyXMLGenericRecord*>(element.get());
        return nullptr;
    };
    // The sliced round has to come first, as it runs the timers left pending by the opening. It
    // also makes E-2 and E-3, which the second round depends on.
    for (const bool sliced : {true, false}) {
        SCOPED_TRACE(sliced ? "in slices" : "at once");
        doubles.alarms->calls.clear();
        doubles.alarms->offers.clear();
        if (sliced) {
            while (platform::Timer::fireDueTimers() > 0) {
            }
        } else {
            document->updateTimers();
        }
        EXPECT_EQ(doubles.alarms->calls.filter(QRegularExpression(QStringLiteral("^timer"))), (QStringList{"timer E-2", "timer E-3"}));
        const auto* second = record(QStringLiteral("E-2"));
        ASSERT_TRUE(second && second->hasUserObject());
        // The source is worked out from the calendar of a made item and must equal the one offered
        // for unmade items, since both name the same calendar.
        const QString source = DyAlarmControllerSupport::sourceOfCalendar(
            DyCalendarManager::sharedCalendarManager().calendarForEvent(second->userObjectRef()).get());
        EXPECT_FALSE(source.isEmpty());
        // Once kept, an item is handed over without an offer.
        const QStringList offered =
            sliced ? QStringList{"E-1 " + source, "E-2 " + source, "E-3 " + source} : QStringList{"E-1 " + source};
        // In slices the three plain items are offered: E-1, E-2, E-3. In the second round E-2 and
        // E-3 already have their objects and go straight to a timer, which leaves the offer for
        // E-1.
        EXPECT_EQ(doubles.alarms->offers, offered);
        ASSERT_TRUE(record(QStringLiteral("E-1")));
        // Still without an object after two offers: reading the alarms from the element must not
        // make the item as a side effect.
        EXPECT_FALSE(record(QStringLiteral("E-1"))->hasUserObject());
        EXPECT_FALSE(record(QStringLiteral("E-4"))->hasUserObject());
    }
    // Deleted or changed marks would make the close ask about saving; clearing them lets it go
    // through.
    document->calendarModel()->setChanged(false);
    document->close();
}

TEST_F(CalendarDocumentSavingTest, ATentativeItemsAlarmsAreHandedOverMadeWhenSuchItemsAreMovedAlong)
{
    // Set before the document is opened, because the setting decides whether a tentative item
    // counts as plain when its reminders are handed over.
    platform::UserDefaults::standard().setVolatileObject(true, QStringLiteral("MoveTentativeAppointments"));
    const QString calendar = writeCalendar(
        QStringLiteral("Moved"),
        QStringLiteral("<Appointment startTime=\"2099-05-03 10:00:00\" uid=\"E-3\" status=\"tentative\"><reminders>"
                       "<Reminder unit=\"minutes\" value=\"15\" action=\"display\"/></reminders></Appointment>\n"),
        QString(), QString());
    // If the item were offered, the double would turn it down and no timer would follow. The
    // expected "timer E-3" can therefore only come from the direct way.
    doubles.alarms->unkept = {QStringLiteral("E-3")};
    const auto document = std::dynamic_pointer_cast<CalendarDocument>(m_controller->openDocumentWithContentsOfFile(calendar, true));
    ASSERT_TRUE(document && document->calendarModel()->hasData());
    doubles.alarms->calls.clear();
    document->updateTimers();
    EXPECT_TRUE(doubles.alarms->offers.isEmpty()) << doubles.alarms->offers.join(u',').toStdString();
    EXPECT_EQ(doubles.alarms->calls.filter(QRegularExpression(QStringLiteral("^timer"))), QStringList{"timer E-3"});
    document->calendarModel()->setChanged(false);
    document->close();
}

TEST_F(CalendarDocumentSavingTest, ExportWritesTheTickedCalendarsAndKeepsTheEditedState)
{
    const auto group = openGroupOfThree();
    ASSERT_TRUE(group);
    // Taken once in the order Every, Two, Three, so the indexes 1 and 2 below mean the two
    // children.
    const DyCalendarList calendars = group->calendars();

    // Export is not a save: it must neither clear the mark of an edited document nor set that of
    // an unedited one, so both states are tried.
    for (const bool edited : {false, true}) {
        SCOPED_TRACE(edited);
        group->calendarModel()->setChanged(edited);
        ASSERT_EQ(group->isDocumentEdited(), edited);
        // A file of its own for each round, so the second cannot pass by reading what the first
        // wrote.
        const QString file = path(edited ? "Docs/Edited.html" : "Docs/Clean.html");

        // Two of three ticked, as HTML.
        doubles.exports->selected = {calendars[1], calendars[2]};
        group->exportDocument(nullptr);
        auto panel = group->exportPanel();
        ASSERT_TRUE(panel && panel->isRunning());
        EXPECT_EQ(panel->title(), "Export Calendars");
        EXPECT_EQ(panel->prompt(), "Export");
        EXPECT_EQ(panel->nameFieldStringValue(), "Every.ics");
        EXPECT_EQ(QDir(panel->directory()).canonicalPath(), QDir(path("Docs")).canonicalPath());
        EXPECT_EQ(doubles.exports->asked.last(), "Every,Two,Three / Every");
        panel->setRequiredFileType("html"); // as the accessory's choice of HTML does
        // baseName drops folder and extension: "Docs/Edited.html" is entered as "Edited", and the
        // panel supplies the Docs folder and the html.
        panel->setNameFieldStringValue(QFileInfo(file).baseName());
        panel->ok();
        EXPECT_FALSE(panel->isRunning());
        const QByteArray html = readTestFile(file);
        EXPECT_TRUE(html.contains("TWO-1") && html.contains("THREE-1")) << html.toStdString();
        // Every is the calendar selected in the window but was not ticked, so its text must be
        // missing: the ticks decide, not the selection.
        EXPECT_FALSE(html.contains("780001-0001"));
        EXPECT_EQ(group->isDocumentEdited(), edited);

        // None ticked: the alert, and nothing written.
        doubles.exports->selected = {};
        group->exportDocument(nullptr);
        panel = group->exportPanel();
        panel->setNameFieldStringValue("Nothing");
        panel->ok();
        ASSERT_EQ(openAlerts().size(), 1);
        EXPECT_EQ(openAlerts()[0]->text(), "Export");
        EXPECT_EQ(openAlerts()[0]->informativeText(), "No files to export specified.");
        alertButton(openAlerts()[0], "OK")->click();
        QCoreApplication::processEvents();
        // The panel was opened anew and its type was not changed this time, so ics is the
        // extension the file would have had.
        EXPECT_FALSE(QFile::exists(path("Docs/Nothing.ics")));
        EXPECT_EQ(group->isDocumentEdited(), edited);
    }
    group->calendarModel()->setChanged(false);

    // A write that fails says so.
    ASSERT_TRUE(writeTestFile(path("blocker"), "a file where a folder would be"));
    doubles.exports->selected = {calendars[1]};
    group->exportDocument(nullptr);
    group->exportPanel()->setRequiredFileType("html");
    // A whole path in the name field leads the write into the blocker file, where no folder can
    // be.
    group->exportPanel()->setNameFieldStringValue(path("blocker/Out.html"));
    group->exportPanel()->ok();
    ASSERT_EQ(openAlerts().size(), 1);
    EXPECT_EQ(openAlerts()[0]->text(), "Export");
    // The wording depends on the cause of the failure, so the test asks only that some reason is
    // given.
    EXPECT_FALSE(openAlerts()[0]->informativeText().isEmpty());
    closeAlerts();

    // Publishing hands the selected calendar's iCalendar data to the sheet.
    group->publishDocument(nullptr);
    // Comparing the whole log also shows that none of the exports above called the publishing
    // service.
    EXPECT_EQ(doubles.publishing->calls, QStringList{"send Every BEGIN:VCALENDAR"});
}

TEST_F(CalendarDocumentSavingTest, TheExportAccessoryChoosesTheCalendarsAndTheType)
{
    const auto group = openGroupOfThree();
    ASSERT_TRUE(group);
    // The real manager takes the place of the double here, so the choices made in its table and
    // pop-up are what the export uses.
    const auto exports = ExportManager::sharedInstance();
    DyExportManagerSupport::setSharedInstance(exports);

    struct Case {
        const char* name;
        int tag;
        const char* extension;
        const char* start;
    };
    // Both rounds enter the same name; the extension chosen by the tag keeps Ticked.html and
    // Ticked.ics apart.
    for (const Case& c : {Case{"Ticked", ExportManager::kHTMLTag, "html", "<"},
                          Case{"Ticked", ExportManager::kICalendarTag, "ics", "BEGIN:VCALENDAR"}}) {
        SCOPED_TRACE(c.extension);
        group->exportDocument(nullptr);
        const auto panel = group->exportPanel();
        ASSERT_TRUE(panel && panel->accessoryView());
        // The calendar selected in the window starts ticked: only the group's own.
        EXPECT_EQ(exports->selectedCalendars().size(), 1u);
        DyCalendarTableController& table = exports->tableController();
        platform::TableColumn* display = table.tableView()->tableColumnWithIdentifier(DyCalendarTableController::DisplayColumn);
        // Unticks row 0, the group's own calendar, and the next two calls tick rows 1 and 2. This
        // is repeated in each round because a new panel starts again with the window's calendar
        // ticked.
        table.tableViewSetObjectValue(table.tableView().get(), 0, display, 0);
        table.tableViewSetObjectValue(table.tableView().get(), 1, display, 1);
        table.tableViewSetObjectValue(table.tableView().get(), 1, display, 2);
        const auto type = exports->exportTypePopUp();
        // The entry is found by its tag and not by its place, and choosing it has to change the
        // panel's required type, as the next check shows.
        type->chooseItemAtIndex(type->indexOfItemWithTag(c.tag));
        EXPECT_EQ(panel->requiredFileType(), QString::fromLatin1(c.extension));
        panel->setNameFieldStringValue(QString::fromLatin1(c.name));
        panel->ok();
        const QByteArray written = readTestFile(path("Docs/") + c.name + "." + c.extension);
        // Trimmed first, so leading white space does not matter; the start alone tells HTML from
        // iCalendar.
        EXPECT_TRUE(written.trimmed().startsWith(c.start)) << written.left(200).toStdString();
        EXPECT_TRUE(written.contains("TWO-1") && written.contains("THREE-1")) << written.toStdString();
        EXPECT_FALSE(written.contains("780001-0001"));
        EXPECT_TRUE(openAlerts().isEmpty());
    }
    DyExportManagerSupport::setSharedInstance(doubles.exports);
}

TEST_F(CalendarDocumentSavingTest, TheEncodingAccessoryGivesTheSaveItsTypeAndEncoding)
{
    m_controller->setDocumentTypes({{DyXMLCalendarDocumentType, {"calendar"}, "RecordingSaves", true},
                                    {DyiCalendarDocumentType, {"ics"}, "RecordingSaves", false},
                                    {DyvCalDocumentType, {"vcs"}, "RecordingSaves", false}});
    const auto document = open(copyCalendar(QStringLiteral("Every")));
    ASSERT_TRUE(document);
    auto* recording = dynamic_cast<RecordingSaves*>(document.get());
    ASSERT_TRUE(recording);
    const auto encodings = EncodingManager::sharedInstance();
    // The instance is shared and may still hold a choice made earlier; the checks of the first
    // selection need the default.
    encodings->revertToDefault();
    // Has to be installed before Save As is asked for, since the accessory is in place as soon as
    // the panel is up.
    DyEncodingManagerSupport::setSharedInstance(encodings);

    document->saveDocumentAs(nullptr);
    const auto panel = document->savePanel();
    ASSERT_TRUE(panel && panel->accessoryView());
    const auto types = encodings->fileTypesPopupButton();
    const auto popUp = encodings->encodingPopupButton();
    EXPECT_EQ(types->indexOfSelectedItem(), 0);
    // The first type is the document's own XML one, for which no encoding can be chosen. Changing
    // to iCalendar below switches the pop-up on.
    EXPECT_FALSE(popUp->isEnabled());
    types->chooseItemAtIndex(1);
    EXPECT_EQ(panel->requiredFileType(), "ics");
    EXPECT_TRUE(popUp->isEnabled());
    popUp->chooseItemAtIndex(popUp->indexOfItemWithTag(5)); // ISO Latin 1
    panel->setNameFieldStringValue("Latin");
    panel->ok();
    ASSERT_FALSE(recording->contexts.empty());
    // The tag of the chosen entry goes into the context as it is, so tag 5 must arrive as encoding
    // 5.
    EXPECT_EQ(recording->contexts.back().value("Encoding").toULongLong(), 5u);
    EXPECT_EQ(document->fileName(), path("Latin.ics"));
    EXPECT_EQ(document->Document::fileType(), DyiCalendarDocumentType);
    DyEncodingManagerSupport::setSharedInstance(doubles.encodings);
}

// Coming back to the publishing sheet shows the calendar selected meanwhile
// in the window behind it, with that calendar's data as it is now.
TEST_F(CalendarDocumentSavingTest, ThePublishingSheetTakesTheCalendarSelectedBehindItWhenItBecomesKey)
{
    const auto group = openGroupOfThree();
    ASSERT_TRUE(group);
    const DyCalendarList calendars = group->calendars();
    // Searched by name, so the test does not depend on the order of the calendars in the group.
    const auto two = std::find_if(calendars.begin(), calendars.end(),
                                  [](const DyCalendarRef& c) { return c->localizedName() == "Two"; });
    ASSERT_NE(two, calendars.end());

    const auto publishing = std::make_shared<DyPublishingController>();
    // Starts with made-up data for Every, so that the real data of Two is plain to tell from it
    // afterwards.
    publishing->sendCalendar(group->calendar(), QByteArrayLiteral("BEGIN:VCALENDAR\nEVERY"), windowOf(*group));
    ASSERT_EQ(publishing->sheetWindow(), windowOf(*group));
    group->calendarModel()->setSelectedDocumentPath((*two)->location());

    // Changing the selection behind the sheet does nothing yet; the sheet follows when its window
    // becomes key.
    EXPECT_EQ(publishing->calendar(), group->calendar());

    publishing->window()->becomeKeyWindow();
    EXPECT_EQ(publishing->calendar(), *two);
    // The sheet must have fetched new data along with the new calendar; keeping the old bytes
    // would publish Every under the name of Two.
    EXPECT_TRUE(publishing->data().contains("TWO-1")) << publishing->data().toStdString();
    EXPECT_FALSE(publishing->data().contains("THREE-1"));
    // Takes the sheet off the group's window before the controller and the documents go away.
    platform::Window::endSheet(*publishing->window(), 0);
}
