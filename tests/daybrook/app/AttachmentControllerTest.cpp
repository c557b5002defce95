/*
 * Drives the inspector's attachments table over a real document read from disk. A test puts an
 * item in the table, acts through the controller's actions, its panel callbacks or clicks, and
 * then compares the item's lists as text, the "EventChanged" notices, the links that reached the
 * URL opener, and undo and redo. File panels are never shown; their end callbacks are called with
 * chosen paths. The URL opener, the notification centre and the shared address book are shared by
 * the whole process, so the fixture hooks into them for one test and lets go afterwards. The last
 * tests draw the pane and load the address book plug-in.
 */
#include "DocumentFixture.h"

#include "tests/daybrook/views/AddressBookDouble.h"
#include "tests/platform/ui/RecordingFileManager.h"
#include "tests/platform/ui/TableTestSupport.h"
#include "tests/platform/ui/UITestSupport.h"

#include "DyXMLControl/DyXMLGenericRecord.h"
#include "daybrook/interchange/ABRecord.h"
#include "daybrook/inspector/AttachmentController.h"
#include "daybrook/inspector/InspectorController.h"
#include "daybrook/views/AttachmentDrawingExtensions.h"
#include "daybrookLogic/Attachment.h"
#include "daybrookLogic/Attendee.h"
#include "daybrookLogic/Event.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/SessionBus.h"
#include "platform/core/UndoManager.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Button.h"
#include "platform/ui/Matrix.h"
#include "platform/ui/Menu.h"
#include "platform/ui/SavePanel.h"
#include "platform/ui/TextField.h"
#include "platform/ui/URLOpener.h"
#include "platform/ui/Window.h"
#include "support/Alerts.h"
#include "support/PlugInLoading.h"
#include "support/TestDates.h"
#include "support/PrivateSessionBus.h"

#include <QCoreApplication>
#include <QDate>

namespace {

// answer() returns the alert's text and its informative text with a bar between them; the tests
// compare the part before the bar with this.
const QString kAlertTitle = QStringLiteral("Attendee not found in Address Book");

// An address book that knows one person by record id and by address, shows
// a picker and may take over opening an address.
class KnowingAddressBook : public AddressBookDouble {
public:
    ABRecordRef searchWithString(const QString& text) override
    {
        return text == u"KNOWN" || text == u"di@x.org" ? std::make_shared<ABRecord>() : nullptr;
    }
    std::shared_ptr<Attendee> attendeeFromRecord(const ABRecordRef& record) override
    {
        return record ? std::make_shared<Attendee>() : nullptr;
    }
    // Only counts the call and adds nobody, so an item's attendees stay as they were after the
    // picker was asked for.
    void showPeoplePicker(platform::Object*) override { ++pickers; }
    bool openRecordLink(const QString& link) override
    {
        // Returning true says the link has been dealt with, so the URL opener is not expected to
        // see it.
        handled << QStringLiteral("record ") + link;
        return true;
    }
    bool handleAddress(const QString& address, const QString& action) override
    {
        // The call is recorded even if the answer is false, so a test can tell "asked and
        // declined" from "not asked".
        handled << action + u' ' + address;
        return opens;
    }
    int pickers = 0;
    bool opens = false;
    QStringList handled;
};

// One line per element, "text <address>", attendees then attachments.
QString listsOf(const Event& event)
{
    QStringList lines;
    // This prints the name as stored, so "Cy Doe" appears as "Cy%20Doe". The three values go into
    // one arg() call, which fills the markers in a single pass; a "%20" inside a name is then not
    // taken for a marker.
    for (const auto& attendee : event.attendees())
        lines << QStringLiteral("P %1 <%2|%3>").arg(attendee->name(), attendee->href(), attendee->src());
    // Attachments go through labelString(), so this is the text a user sees, such as "Ann Lee"
    // with a plain space.
    for (const auto& attachment : event.attachments())
        lines << QStringLiteral("A %1 <%2>").arg(AttachmentDrawingExtensions::labelString(*attachment), attachment->href());
    return lines.join(u'\n');
}

} // namespace

// A calendar "Work" with an item of files, links and people ("F"), one of
// two people ("P"), one of nothing ("B") and one of a link ("D"); the
// attachments table of the inspector over its document in a window, opened
// links and "EventChanged" recorded; a session bus of the tests' own.
class AttachmentControllerTest : public WithPrivateSessionBus<DocumentFixture> {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        // The files the panel callbacks are given later have to exist. mkpath() makes the folder
        // first, because "New/report.txt" cannot be written without it.
        for (const char* file : {"report.pdf", "New/report.txt", "Other Name.txt", "plan.odt"}) {
            QDir().mkpath(QFileInfo(path(QString::fromUtf8(file))).path());
            ASSERT_TRUE(writeTestFile(path(QString::fromUtf8(file)), "data"));
        }
        // The tests address elements by row, so the order here matters. In "F" attendee 0 has a
        // record link and attendee 1 a plain address; attachment 0 is a file, 1 a "mailref:" link,
        // 2 a web address and 3 a mail address. A new element belongs at the end of its list.
        const QString work = writeCalendar(
            QStringLiteral("Work"),
            QStringLiteral(
                R"(<Appointment uid="F" startTime="@DAY@ 10:00:00" endTime="@DAY@ 11:00:00"><summary>Files</summary>)"
                R"(<attendees><Attendee name="Bo" src="addressbook://NOPE" href="mailto:bo@example.org"/>)"
                R"(<Attendee name="Cy%20Doe" href="cy@example.org"/></attendees>)"
                R"(<attachments><Attachment href="file://@DIR@/report.pdf"><summary>report</summary></Attachment>)"
                R"(<Attachment href="mailref:%3Cid@host%3E"><summary>Mail</summary></Attachment>)"
                R"(<Attachment href="http://example.org/agenda"><summary>agenda</summary></Attachment>)"
                R"(<Attachment href="mailto:ann@example.org"><summary>Ann Lee</summary></Attachment></attachments></Appointment>)"
                "\n"
                R"(<Appointment uid="P" startTime="@DAY@ 10:00:00" endTime="@DAY@ 11:00:00"><summary>People</summary>)"
                R"(<attendees><Attendee name="Di" href="mailto:di@x.org"/><Attendee name="Ed" href="mailto:ed@x.org"/></attendees></Appointment>)"
                "\n"
                R"(<Appointment uid="B" startTime="@DAY@ 10:00:00" endTime="@DAY@ 11:00:00"><summary>Bare</summary></Appointment>)"
                "\n"
                R"(<Appointment uid="D" startTime="@DAY@ 10:00:00" endTime="@DAY@ 11:00:00"><summary>Docs</summary>)"
                R"(<attachments><Attachment href="http://example.org/d"><summary>d</summary></Attachment></attachments></Appointment>)"
                "\n")
                .replace(QStringLiteral("@DIR@"), m_root)
                .replace(QStringLiteral("@DAY@"), QStringLiteral("2024-03-05")));
        m_document = open(work);
        ASSERT_TRUE(m_document);
        // The day a window shows, built before any edit.
        m_document->calendarModel()->dayModelsFromDate(dateOf(QStringLiteral("2024-03-05 00:00:00")),
                                                       dateOf(QStringLiteral("2024-03-06 00:00:00")));
        m_inspector = std::make_shared<InspectorController>(QVariantMap());
        // The table is made by name through the class registry, as a caller without its type would
        // do. The cast gives null if another class is registered under that name, and the
        // assertion below then stops the test.
        m_table = std::dynamic_pointer_cast<AttachmentController>(
            platform::ClassRegistry<DyAttachmentTableSupport>::shared().create(DyAttachmentTableSupport::kClassName));
        ASSERT_TRUE(m_table);
        // The table gets a plain pointer, so the inspector has to outlive it; TearDown resets the
        // table first.
        m_table->setInspector(m_inspector.get());
        m_window = std::make_shared<platform::Window>(platform::Rect(0, 0, 400, 220));
        uitest::showInWindow(*m_window, m_table->contentView());
        // The callback captures the fixture, so it has to be removed in TearDown before the
        // fixture goes away.
        platform::NotificationCenter::defaultCenter().addObserver(
            m_observer, QStringLiteral("EventChanged"), QVariant(), [this](const platform::Notification& n) {
                // A notice becomes its "Key", with " sender" added if the dictionary names one.
                // The tests expect plain "Attachment", so a notice that carries a sender would
                // fail them.
                const QVariantMap dictionary = n.objectDictionary();
                m_notices << dictionary.value(QStringLiteral("Key")).toString()
                                 + (dictionary.contains(QStringLiteral("Sender")) ? QStringLiteral(" sender") : QString());
            });
        // Links are recorded and reported as opened, and no program of the desktop starts. The
        // handler that was there before is kept for TearDown.
        m_previousOpener = platform::URLOpener::setHandler([this](const QUrl& url) {
            m_opened << url.toString(QUrl::FullyEncoded);
            return true;
        });
    }
    void TearDown() override
    {
        // An alert left open by a failed test would otherwise be found by openAlerts() in the next
        // one.
        closeAlerts();
        platform::URLOpener::setHandler(m_previousOpener);
        DyABSupport::setSharedAddressBook(nullptr);
        platform::NotificationCenter::defaultCenter().removeObserver(m_observer.get());
        // The table goes before the window that shows it, the inspector it points to and the
        // document whose items it edits.
        m_table.reset();
        m_window.reset();
        m_inspector.reset();
        m_document.reset();
        DocumentFixture::TearDown();
    }

    std::shared_ptr<Event> item(const char* uid) const
    {
        // The document gives XML nodes, and the event is the user object bound to a node's record.
        // Nodes of another kind or without an event are passed over, and a document without events
        // gives an empty list. The result is the object itself, so a test sees later changes
        // through the pointer.
        for (const DyXMLNodeRef& element : m_document->events().value_or(DyXMLNodeList())) {
            const auto record = std::dynamic_pointer_cast<DyXMLGenericRecord>(element);
            const auto event = record ? std::dynamic_pointer_cast<Event>(record->boundUserObject()) : nullptr;
            if (event && event->uid() == QLatin1String(uid))
                return event;
        }
        return nullptr;
    }
    // Shows the item in the group, the rows selected.
    std::shared_ptr<Event> show(const char* uid, bool attachments, std::vector<int> rows = {})
    {
        const auto event = item(uid);
        m_table->setEvent(event);
        // setEvent() may already have picked the group from what the item contains, so the switch
        // is used only if the wanted group is not showing. The cell is selected first because
        // setDisplayGroup() is handed the matrix and has to find the new choice there.
        if (m_table->useAttachments() != attachments) {
            m_table->displayGroupMatrix()->selectCellWithTag(attachments ? AttachmentController::AttachmentsTag
                                                                         : AttachmentController::AttendeesTag);
            m_table->setDisplayGroup(m_table->displayGroupMatrix());
        }
        select(rows);
        // Cleared last, so that a test counts only the notices of its own action and none from the
        // setting up.
        m_notices.clear();
        return event;
    }
    void select(const std::vector<int>& rows)
    {
        // The rows are added one by one to the selection, so the old selection has to be emptied
        // first. An empty list leaves nothing selected.
        m_table->tableView()->deselectAll();
        for (const int row : rows)
            m_table->tableView()->selectRow(row, true);
    }
    // The context menu's item, validated.
    std::pair<bool, QString> menuItem(int tag)
    {
        const auto item = m_table->contextMenu()->itemWithTag(tag);
        // Validation comes before the title is read, so a title it changes is the one returned. An
        // item the menu does not have gives false and an empty title.
        const bool enabled = item && m_table->validateMenuItem(*item).value_or(false);
        return {enabled, item ? item->title() : QString()};
    }
    QStringList shownRows()
    {
        QStringList rows;
        auto* column = m_table->tableView()->tableColumnWithIdentifier(AttachmentController::kSummaryColumn);
        for (int row = 0; row < m_table->tableView()->numberOfRows(); ++row)
            rows << m_table->tableViewObjectValueForTableColumn(m_table->tableView(), column, row).toString();
        // Asks the controller for the values as the table would, so the rows hold the shown text,
        // "Cy Doe" and not "Cy%20Doe".
        return rows;
    }
    QString answer(const QString& button)
    {
        // The alert may come up only after the event loop has run. If none appears in time, the
        // returned words fail the caller's comparison, and front() is not called on an empty list.
        if (!runUntil([] { return !openAlerts().isEmpty(); }, 2000))
            return QStringLiteral("no alert");
        QMessageBox* alert = openAlerts().front();
        const QString text = alert->text() + u'|' + alert->informativeText();
        EXPECT_TRUE(pressAlertButton(alert, button)) << button.toStdString();
        // Waits until the alert is gone, so that the next check does not find the old one.
        EXPECT_TRUE(runUntil([] { return openAlerts().isEmpty(); }));
        return text;
    }
    // Percent-encoded in full, as the stored addresses are: "Other Name.txt" ends in
    // "Other%20Name.txt".
    QString link(const char* relative) const { return QUrl::fromLocalFile(path(QString::fromUtf8(relative))).toString(QUrl::FullyEncoded); }

    CalendarDocumentRef m_document;
    std::shared_ptr<InspectorController> m_inspector;
    std::shared_ptr<AttachmentController> m_table;
    std::shared_ptr<platform::Window> m_window;
    // Only the address of this object matters; it identifies the observer when it is added and
    // removed.
    std::shared_ptr<int> m_observer = std::make_shared<int>();
    QStringList m_notices;
    QStringList m_opened;
    platform::URLOpener::Handler m_previousOpener;
};

// A new item shows the group it has elements in with its first row
// selected; one with neither keeps the group and selects nothing; the
// switch's titles count both lists; rows take no drags.
TEST_F(AttachmentControllerTest, ShowingAnItemPicksItsGroupAndCountsBothLists)
{
    struct Case {
        const char* uid;
        bool attachments;
        int selected;
        const char* attendeesTitle;
        const char* attachmentsTitle;
    };
    // The order of the cases counts, since each starts in the group the one before left. "D" has
    // only attachments and switches to them, and the empty "B" stays there. "P" switches back to
    // the attendees, and the second "B" stays there in turn. A selected row of -1 means none.
    const Case cases[] = {
        {"D", true, 0, "Attendees (0)", "Attachments (1)"},
        {"B", true, -1, "Attendees (0)", "Attachments (0)"},
        {"P", false, 0, "Attendees (2)", "Attachments (0)"},
        {"B", false, -1, "Attendees (0)", "Attachments (0)"},
        {"F", false, 0, "Attendees (2)", "Attachments (4)"},
    };
    EXPECT_TRUE(m_table->useAttendees());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uid);
        // Calls setEvent() directly, because show() would switch the group itself and clear the
        // notices.
        m_table->setEvent(item(c.uid));
        EXPECT_EQ(m_table->useAttachments(), c.attachments);
        EXPECT_EQ(m_table->tableView()->selectedRow(), c.selected);
        EXPECT_EQ(m_table->displayGroupMatrix()->cellWithTag(AttachmentController::AttendeesTag)->title(),
                  QString::fromUtf8(c.attendeesTitle));
        EXPECT_EQ(m_table->displayGroupMatrix()->cellWithTag(AttachmentController::AttachmentsTag)->title(),
                  QString::fromUtf8(c.attachmentsTitle));
        EXPECT_EQ(m_table->addButton()->isEnabled(), true);
    }
    // "F" from the last case is still in the table, with its attendees showing.
    EXPECT_EQ(shownRows(), (QStringList{QStringLiteral("Bo"), QStringLiteral("Cy Doe")}));
    EXPECT_EQ(m_table->urlField()->stringValue(), QStringLiteral("addressbook://NOPE"));
    EXPECT_TRUE(m_table->tableView()->registeredDraggedTypes().isEmpty());
    // Nothing has been cleared since the start, so this covers every item shown: showing one is
    // not a change.
    EXPECT_TRUE(m_notices.isEmpty());
}

// Several selected rows disable the delete and open buttons while the menu
// still deletes and moves them; one row enables all and names the add
// button after its group.
TEST_F(AttachmentControllerTest, ButtonsAndMenuItemsFollowTheSelection)
{
    struct Case {
        bool attachments;
        std::vector<int> rows;
        bool buttons;
        const char* addTitle;
        bool open, reveal, remove;
        const char* addItem;
        const char* moveItem;
    };
    // Attachment 0 is a file and attachment 2 a web address, so revealing is enabled for the first
    // and not for the second. For attendees the button reads "New..." while the menu item reads
    // "New", which is why the two titles have separate fields.
    const Case cases[] = {
        {true, {0, 2}, false, "New...", false, false, true, "New...", "Move to Attendees"},
        {true, {0}, true, "Set...", true, true, true, "Set...", "Move to Attendees"},
        {true, {2}, true, "Set...", true, false, true, "Set...", "Move to Attendees"},
        {false, {1}, true, "New...", true, false, true, "New", "Move to Attachments"},
        {false, {}, false, "New...", false, false, false, "New", "Move to Attachments"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.addItem);
        show("F", c.attachments, c.rows);
        EXPECT_EQ(m_table->deleteButton()->isEnabled(), c.buttons);
        EXPECT_EQ(m_table->openButton()->isEnabled(), c.buttons);
        EXPECT_EQ(m_table->addButton()->title(), QString::fromUtf8(c.addTitle));
        EXPECT_EQ(menuItem(AttachmentController::OpenItem).first, c.open);
        EXPECT_EQ(menuItem(AttachmentController::RevealItem).first, c.reveal);
        EXPECT_EQ(menuItem(AttachmentController::DeleteItem).first, c.remove);
        EXPECT_EQ(menuItem(AttachmentController::AddItem), std::make_pair(true, QString::fromUtf8(c.addItem)));
        EXPECT_EQ(menuItem(AttachmentController::MoveItem), std::make_pair(true, QString::fromUtf8(c.moveItem)));
    }
    // Without an item there is nothing to add to or move. An item with empty lists differs from
    // this: its add button stays enabled.
    m_table->setEvent(nullptr);
    EXPECT_FALSE(menuItem(AttachmentController::MoveItem).first);
    EXPECT_FALSE(m_table->addButton()->isEnabled());
}

// Renaming in the table: an attendee's name stored escaped and shown as
// typed; an empty or unchanged text is no change; one notice per change.
TEST_F(AttachmentControllerTest, RenamingInTheTableStoresEscapedNames)
{
    const auto people = show("P", false, {0});
    auto* column = m_table->tableView()->tableColumnWithIdentifier(AttachmentController::kSummaryColumn);
    // Two edits that must change nothing: an empty text, then the name the row already has.
    m_table->tableViewSetObjectValue(m_table->tableView(), QString(), column, 0);
    m_table->tableViewSetObjectValue(m_table->tableView(), QStringLiteral("Di"), column, 0);
    EXPECT_TRUE(m_notices.isEmpty());
    m_table->tableViewSetObjectValue(m_table->tableView(), QStringLiteral("Di Lu"), column, 0);
    EXPECT_EQ(people->attendees()[0]->name(), QStringLiteral("Di%20Lu"));
    EXPECT_EQ(shownRows().value(0), QStringLiteral("Di Lu"));
    // One notice after three edits, so the first two sent none.
    EXPECT_EQ(m_notices, QStringList{QStringLiteral("Attachment")});
    EXPECT_EQ(m_table->tableView()->selectedRow(), 0);

    const auto files = show("F", true, {2});
    m_table->tableViewSetObjectValue(m_table->tableView(), QStringLiteral("Agenda 2"), column, 2);
    EXPECT_EQ(AttachmentDrawingExtensions::labelString(*files->attachments()[2]), QStringLiteral("Agenda 2"));
}

// Without the address book no link is checked; with it, a record link that
// finds nobody is offered for removal: "Remove ID" clears it and keeps the
// row, "Cancel" keeps it; a link that finds its record asks nothing.
TEST_F(AttachmentControllerTest, AnAttendeeLinkThatFindsNobodyIsOfferedForRemoval)
{
    const auto files = show("F", false, {0});
    EXPECT_TRUE(openAlerts().isEmpty());
    // Empties the table, so that setting the same item again selects its first row anew.
    m_table->setEvent(nullptr);

    auto addressBook = std::make_shared<KnowingAddressBook>();
    DyABSupport::setSharedAddressBook(addressBook);
    m_table->setEvent(files);
    // Setting the item selects row 0, and that selection is what has the link checked; no click is
    // needed.
    EXPECT_EQ(answer(QStringLiteral("Cancel")).section(u'|', 0, 0), kAlertTitle);
    EXPECT_EQ(files->attendees()[0]->src(), QStringLiteral("addressbook://NOPE"));
    // "Cancel" kept the link, so leaving the row and coming back to it asks the question again.
    select({1});
    select({0});
    EXPECT_EQ(answer(QStringLiteral("Remove ID")).section(u'|', 0, 0), kAlertTitle);
    EXPECT_TRUE(files->attendees()[0]->src().isEmpty());
    // Only the record link is cleared; the mail address beside it stays.
    EXPECT_EQ(files->attendees()[0]->href(), QStringLiteral("mailto:bo@example.org"));
    EXPECT_EQ(m_table->tableView()->selectedRows(), std::vector<int>{0});
    // One notice for both answers, so "Cancel" sent none.
    EXPECT_EQ(m_notices, QStringList{QStringLiteral("Attachment")});

    m_table->setEvent(item("P"));
    // Runs the event loop once, so that an alert put off until then would be open before the
    // check.
    QCoreApplication::processEvents();
    EXPECT_TRUE(openAlerts().isEmpty());
}

// The actions as a table: each starts from the item as written, shows its
// group with the rows selected, acts, and leaves the lists, the selection,
// the alert it asked and the notices as listed; undo then restores both
// lists exactly and redo makes the change again.
TEST_F(AttachmentControllerTest, ActionsChangeTheListsThroughTheDocumentWithUndo)
{
    using Action = std::function<void(AttachmentController&)>;
    struct Case {
        const char* name;
        const char* uid;
        bool attachments;
        std::vector<int> rows;
        Action act;
        QString alertButton; // answered when not empty
        // Holds only lines that are new after the action. A line that has vanished is not listed,
        // so the case that removes two attachments has an empty list here and relies on its notice
        // count and on undo.
        QStringList changed; // the lines of listsOf that differ, in order, after the change
        // Compared only in cases that send a notice; the others leave the loop before that check.
        int selected;
        int notices;
    };
    // Turns names into full paths below the test's folder, the form in which a panel hands over
    // its files.
    const auto files = [this](std::initializer_list<const char*> names) {
        QStringList paths;
        for (const char* name : names)
            paths << path(QString::fromUtf8(name));
        return paths;
    };
    // Given to the cases in which no alert has to be answered.
    const QString ok = QString();
    const std::vector<Case> cases = {
        {"two files from the panel", "P", true, {},
         [&](AttachmentController& t) {
             // Both files go in as one change with one notice. "P" had no attachments, so the new
             // rows are 0 and 1, and the last one ends up selected.
             t.addAttachmentsDidEnd(platform::OpenPanel::kOKButton, files({"report.pdf", "plan.odt"}), item("P"));
         },
         ok, {QStringLiteral("A report <%1>").arg(link("report.pdf")), QStringLiteral("A plan <%1>").arg(link("plan.odt"))}, 1, 1},
        {"a cancelled panel", "P", true, {},
         [&](AttachmentController& t) { t.addAttachmentsDidEnd(0, files({"report.pdf"}), item("P")); }, ok, {}, -1, 0},
        {"an attendee without the address book", "B", false, {},
         [](AttachmentController& t) { t.urlHelpAction(t.addButton()); }, ok, {QStringLiteral("P Attendee <|>")}, 0, 1},
        {"an attachment without address", "B", true, {},
         [](AttachmentController& t) { t.addAttachment(nullptr); }, ok, {QStringLiteral("A Attachment <>")}, 0, 1},
        {"a typed address without colon", "P", false, {1},
         [](AttachmentController& t) {
             t.urlField()->setStringValue(QStringLiteral("eve@x.org"));
             t.urlStringAction(t.urlField());
         },
         ok, {QStringLiteral("P Ed <mailto:eve@x.org|>")}, 1, 1},
        {"a typed address with colon", "D", true, {0},
         [](AttachmentController& t) {
             // The colon marks this as a full address, so no "mailto:" is added; its space is
             // stored as "%20".
             t.urlField()->setStringValue(QStringLiteral("http://example.org/a b"));
             t.urlStringAction(t.urlField());
         },
         ok, {QStringLiteral("A d <http://example.org/a%20b>")}, 0, 1},
        {"the same address typed", "D", true, {0},
         [](AttachmentController& t) {
             // The address the row already has: no change, no notice, nothing to undo.
             t.urlField()->setStringValue(QStringLiteral("http://example.org/d"));
             t.urlStringAction(t.urlField());
         },
         ok, {}, 0, 0},
        {"a file of the same name", "F", true, {0},
         [&](AttachmentController& t) {
             // Names are compared without folder and extension. "New/report.txt" gives "report",
             // which is the attachment's name already, so no question is asked.
             t.setAttachmentDidEnd(platform::OpenPanel::kOKButton, files({"New/report.txt"}), item("F")->attachments()[0]);
         },
         ok, {QStringLiteral("A report <%1>").arg(link("New/report.txt"))}, 0, 1},
        {"a file of another name, renamed", "F", true, {0},
         [&](AttachmentController& t) {
             // "Other Name" differs from "report", so the alert asks whether to rename as well.
             // "Rename" takes the new file and its name, "Don't rename" takes the file and keeps
             // "report", and "Cancel" drops both.
             t.setAttachmentDidEnd(platform::OpenPanel::kOKButton, files({"Other Name.txt"}), item("F")->attachments()[0]);
         },
         QStringLiteral("Rename"), {QStringLiteral("A Other Name <%1>").arg(link("Other Name.txt"))}, 0, 1},
        {"a file of another name, not renamed", "F", true, {0},
         [&](AttachmentController& t) {
             t.setAttachmentDidEnd(platform::OpenPanel::kOKButton, files({"Other Name.txt"}), item("F")->attachments()[0]);
         },
         QStringLiteral("Don't rename"), {QStringLiteral("A report <%1>").arg(link("Other Name.txt"))}, 0, 1},
        {"a file of another name, cancelled", "F", true, {0},
         [&](AttachmentController& t) {
             t.setAttachmentDidEnd(platform::OpenPanel::kOKButton, files({"Other Name.txt"}), item("F")->attachments()[0]);
         },
         QStringLiteral("Cancel"), {}, 0, 0},
        {"a mail attachment moved to the attendees", "F", true, {3},
         [](AttachmentController& t) { t.moveToGroup(nullptr); }, ok,
         {QStringLiteral("P Ann%20Lee <mailto:ann@example.org|>")}, -1, 1},
        {"an attendee moved to the attachments", "P", false, {0},
         [](AttachmentController& t) { t.moveToGroup(nullptr); }, ok, {QStringLiteral("A Di <mailto:di@x.org>")}, -1, 1},
        {"moving nothing", "B", true, {}, [](AttachmentController& t) { t.moveToGroup(nullptr); }, ok, {}, -1, 0},
        {"two attachments removed", "F", true, {0, 2},
         [](AttachmentController& t) { t.clear(t.deleteButton()); }, ok, {}, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto event = show(c.uid, c.attachments, c.rows);
        // Taken after show() and before the action, as the text that undo has to restore exactly.
        const QString before = listsOf(*event);
        c.act(*m_table);
        if (!c.alertButton.isEmpty()) {
            // One text serves every case with an alert, since each of them replaces "report" by
            // "Other Name.txt".
            EXPECT_EQ(answer(c.alertButton).section(u'|', 1),
                      QStringLiteral("Also rename attachment from report to Other Name"));
        }
        const QString after = listsOf(*event);
        QStringList added;
        // An item with nothing in it splits into one empty line, which is found on both sides and
        // so is not counted as new.
        for (const QString& line : after.split(u'\n'))
            if (!before.split(u'\n').contains(line))
                added << line;
        EXPECT_EQ(added, c.changed) << qPrintable(after);
        EXPECT_EQ(m_notices.size(), c.notices) << qPrintable(m_notices.join(u','));
        for (const QString& notice : m_notices)
            EXPECT_EQ(notice, QStringLiteral("Attachment"));
        // The table stays in its group, even when the element has moved to the other one.
        EXPECT_EQ(m_table->useAttachments(), c.attachments);
        if (c.notices == 0) {
            EXPECT_EQ(after, before);
            // The action has left no step of its own, so the undo checks do not apply to it.
            continue;
        }
        EXPECT_EQ(m_table->tableView()->selectedRow(), c.selected);
        m_document->undoManager()->undo();
        EXPECT_EQ(listsOf(*event), before);
        m_document->undoManager()->redo();
        EXPECT_EQ(listsOf(*event), after);
        // The cases share one document and several use the same item. Taking the change back
        // leaves the lists as written, which the row numbers and expected lines of later cases
        // depend on.
        m_document->undoManager()->undo();
    }
}

// A locked item and a document that refuses change nothing.
TEST_F(AttachmentControllerTest, ALockedItemRefusesEveryChange)
{
    const auto event = show("D", true, {0});
    // A row is selected in an item with one attachment, so removing, adding and moving would each
    // have something to do if the lock did not stop them.
    event->lock();
    const QString before = listsOf(*event);
    m_table->clear(nullptr);
    m_table->addAttachment(nullptr);
    m_table->moveToGroup(nullptr);
    EXPECT_EQ(listsOf(*event), before);
    EXPECT_TRUE(m_notices.isEmpty());
}

// Changes made in the table are saved with the package and read back alike.
TEST_F(AttachmentControllerTest, TheSavedPackageReadsBackTheSameLists)
{
    const auto event = show("P", false, {0});
    // The file goes to the attachments although the attendees are showing; the callback is told
    // which item to change.
    m_table->addAttachmentsDidEnd(platform::OpenPanel::kOKButton, {path("report.pdf")}, event);
    // This text is not committed: the selection moves to another row and no action is sent for it.
    m_table->urlField()->setStringValue(QStringLiteral("ed@x.org"));
    select({1});
    m_table->urlField()->setStringValue(QStringLiteral("ed@y.org"));
    m_table->urlStringAction(nullptr);
    const QString lists = listsOf(*event);
    m_document->saveDocument(nullptr);
    // The comparison below reads the file back, so it means something only if the save went
    // through; on failure the message gives the reason.
    ASSERT_FALSE(m_document->calendarModel()->hasChanges()) << m_document->lastSaveError().toStdString();
    const QByteArray saved = readTestFile(path("Work.calendar/events.xml"));
    EXPECT_TRUE(saved.contains("mailto:ed@y.org")) << saved.constData();
    EXPECT_TRUE(saved.contains(link("report.pdf").toUtf8())) << saved.constData();
    const QString work = path("Work.calendar");
    // The table lets go of the item before its document closes.
    m_table->setEvent(nullptr);
    m_document->close();
    m_document = open(work);
    ASSERT_TRUE(m_document);
    // Looks the item up again, because the event held above belongs to the closed document.
    EXPECT_EQ(listsOf(*item("P")), lists);
}

// Opening: a record link opens in the address book's program, a plain
// address as "mailto:" unless the address book opens the person; a
// "mailref:" link is logged and ends the opening; a double click on the
// picture opens, on the text edits; reveal shows a file.
TEST_F(AttachmentControllerTest, OpeningAndRevealingHandAddressesToTheDesktop)
{
    show("F", false, {0, 1});
    m_table->openAttachment(nullptr);
    EXPECT_EQ(m_opened, (QStringList{QStringLiteral("addressbook://nope"), QStringLiteral("mailto:cy@example.org")}));
    m_opened.clear();

    auto addressBook = std::make_shared<KnowingAddressBook>();
    addressBook->opens = true;
    DyABSupport::setSharedAddressBook(addressBook);
    show("F", false, {0, 1});
    m_table->openAttachment(nullptr);
    show("F", false, {1});
    m_table->openAttachment(nullptr);
    // The second attendee is opened twice here, yet one opening reaches the URL opener and one
    // goes to the address book.
    EXPECT_EQ(m_opened, QStringList{QStringLiteral("mailto:cy@example.org")});
    EXPECT_EQ(addressBook->handled,
              (QStringList{QStringLiteral("record addressbook://NOPE"), QStringLiteral("open mailto:cy@example.org")}));
    const auto people = show("P", false, {});
    // With an address book this asks for its picker and leaves the two attendees alone. Without
    // one the same action adds an attendee named "Attendee", as a case of the actions test shows.
    m_table->urlHelpAction(nullptr);
    EXPECT_EQ(addressBook->pickers, 1);
    EXPECT_EQ(people->attendees().size(), 2u);
    DyABSupport::setSharedAddressBook(nullptr);
    m_opened.clear();

    platform::LogCapture log;
    show("F", true, {0, 1, 2});
    m_table->openAttachment(nullptr);
    // Row 0 is opened, row 1 is the "mailref:" link that ends the opening, and so the web address
    // in row 2 is not reached.
    EXPECT_EQ(m_opened, QStringList{link("report.pdf")});
    EXPECT_TRUE(log.lines().contains(QStringLiteral("mailref: %3Cid@host%3E"))) << qPrintable(log.lines().join(u'\n'));
    m_opened.clear();

    show("F", true, {2});
    // Column 0 holds the picture and column 1 the text. The same double click in row 2 opens the
    // link in the first and starts editing in the second.
    uitest::clickCell(*m_table->tableView(), 0, 2, 2);
    EXPECT_EQ(m_opened, QStringList{QStringLiteral("http://example.org/agenda")});
    uitest::clickCell(*m_table->tableView(), 1, 2, 2);
    EXPECT_EQ(m_table->tableView()->editedRow(), 2);
    // Ends the editing, so that no open editor is carried into the steps below.
    m_table->tableView()->abortEditing();

    ASSERT_TRUE(s_bus->isRunning());
    const QString service = QStringLiteral("attachment-file-manager");
    auto manager = std::make_unique<RecordingFileManager>(platform::SessionBus::connectToBus(s_bus->address(), service));
    ASSERT_TRUE(manager->registered);
    // The web address is tried first and the file second. Had the first been passed on, it would
    // stand in the manager's list before the file, so waiting for one entry covers both calls.
    show("F", true, {2});
    m_table->revealInFileManager(nullptr);
    show("F", true, {0});
    m_table->revealInFileManager(nullptr);
    ASSERT_TRUE(runUntil([&] { return !manager->shown.isEmpty(); }));
    EXPECT_EQ(manager->shown, QStringList{link("report.pdf")});
    // The manager uses the connection, so it goes before the connection is dropped by name.
    manager.reset();
    QDBusConnection::disconnectFromBus(service);
}

namespace {

// Pixels of the part of the picture (y down) darker than the grey level
// (below 200: text; below 250: also a page icon's light outline).
int inkIn(const QImage& image, const platform::Rect& part, int below = 200)
{
    // Only the right and bottom edges are clipped to the image, so the part has to start inside
    // it. A higher level counts more pixels: a light grey of 230 is ink below 250 but not below
    // 200.
    int ink = 0;
    for (int y = int(part.minY()); y < int(part.maxY()) && y < image.height(); ++y)
        for (int x = int(part.minX()); x < int(part.maxX()) && x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < below)
                ++ink;
    return ink;
}

} // namespace

// The pane drawn: the switch's titles, a picture in every row's picture
// column (the file's icon, a person's picture) and its text beside it;
// nothing below the last row.
TEST_F(AttachmentControllerTest, ThePaneDrawsPicturesAndTitles)
{
    for (const bool attachments : {false, true}) {
        SCOPED_TRACE(attachments ? "attachments" : "attendees");
        show("F", attachments, {});
        const auto& view = m_table->contentView();
        // Drawn on white, so anything darker comes from the pane itself, and at scale 1, so that a
        // point of the view is a pixel of the image.
        const QImage image = view->renderToImage(view->bounds(), 1.0, platform::Color::whiteColor());
        uitest::savePNG(image, attachments ? QStringLiteral("attachments-pane-files") : QStringLiteral("attachments-pane-people"));
        const platform::Rect matrix = m_table->displayGroupMatrix()->frame();
        EXPECT_GT(inkIn(image, matrix), 40);
        const platform::Rect table = m_table->tableView()->frame();
        // A cell's frame is relative to the table, and the image shows the whole pane, so the
        // table's origin is added to find the cell in the image.
        const auto inTable = [&](int column, int row) {
            const platform::Rect cell = m_table->tableView()->frameOfCellAtColumn(column, row);
            return platform::Rect(table.origin.x + cell.origin.x, table.origin.y + cell.origin.y, cell.size.width, cell.size.height);
        };
        // The numbers of attachments and attendees written for "F" in SetUp.
        const int rows = attachments ? 4 : 2;
        for (int row = 0; row < rows; ++row) {
            // The level of 250 lets the thin light outline of a page icon count; at 200 it would
            // be missed.
            EXPECT_GT(inkIn(image, inTable(0, row), 250), 20) << "picture of row " << row;
            EXPECT_GT(inkIn(image, inTable(1, row)), 10) << "text of row " << row;
        }
        // The row after the last one must be blank even at the finer level, which shows that no
        // extra row is drawn.
        EXPECT_EQ(inkIn(image, inTable(0, rows), 250), 0);
    }
}

// With the Address Book plug-in over the fixture cards: an attendee linked
// to a card asks nothing and opens the card's file, one whose link finds
// nothing is offered for removal, and a plain address that names nobody
// opens as "mailto:".
TEST_F(AttachmentControllerTest, TheAddressBookPlugInChecksAndOpensLinkedAttendees)
{
    QTemporaryDir cards;
    const QDir fixtures(QStringLiteral(DY_TEST_DATA_DIR "/addressbook"));
    // The plug-in works on copies in a temporary folder, so the fixture cards stay as they are
    // whatever it does with its folder.
    for (const QString& name : fixtures.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(fixtures.filePath(name), cards.filePath(name)));
    // Set before the plug-in is loaded, so that it finds the folder whenever it first asks for it.
    platform::UserDefaults::standard().setVolatileObject(cards.path(), QStringLiteral("AddressBookFolder"));
    const auto addressBook = std::dynamic_pointer_cast<DyABSupport>(loadPlugIn(QStringLiteral("AddressBookPlugIn")).instance);
    ASSERT_TRUE(addressBook);
    DyABSupport::setSharedAddressBook(addressBook);

    const auto files = item("F");
    // Added straight to the event as its third attendee, so it is row 2 in the table. The record
    // id in its link belongs to one of the copied cards.
    auto cora = std::make_shared<Attendee>();
    cora->setName(QStringLiteral("Cora%20Lind"));
    cora->setSrc(QStringLiteral("addressbook://4FBE8971-0BC3-424C-9C26-36C3E1EFF6B1:ABPerson"));
    cora->setHref(QStringLiteral("mailto:cora@lind.example"));
    files->addToAttendees(cora);
    m_table->setEvent(files);
    EXPECT_EQ(answer(QStringLiteral("Cancel")).section(u'|', 0, 0), kAlertTitle);
    select({2});
    QCoreApplication::processEvents();
    EXPECT_TRUE(openAlerts().isEmpty());
    m_table->openAttachment(nullptr);
    // The file that opens is the card in the copied folder, so the link was resolved by its record
    // id; the attendee's mail address was not used.
    EXPECT_EQ(m_opened, QStringList{QUrl::fromLocalFile(cards.filePath(QStringLiteral("cora-lind.vcf"))).toString()});
    m_opened.clear();
    // This attendee has an address and no record link, and no card opens for it, so it goes out as
    // a mail link.
    select({1});
    m_table->openAttachment(nullptr);
    EXPECT_EQ(m_opened, QStringList{QStringLiteral("mailto:cy@example.org")});

    DyABSupport::setSharedAddressBook(nullptr);
    // The folder is deleted when the test ends, so the setting that names it must not stay behind
    // for later tests.
    platform::UserDefaults::standard().removeVolatileObjectForKey(QStringLiteral("AddressBookFolder"));
}
