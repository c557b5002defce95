#include "AddressBookDouble.h"
#include "EditingGridFixture.h"

#include "DyDOMModel/DyDocumentLocation.h"
#include "DyXMLControl/DyXMLEditingContext.h"
#include "daybrook/model/DyTemplateDocument.h"
#include "daybrook/views/AttachmentDrawingExtensions.h"
#include "daybrook/views/DyHistoryManager.h"
#include "daybrook/views/DyScriptLoaderSupport.h"
#include "daybrook/views/EventItemCommands.h"
#include "daybrook/views/EventMenuExtensions.h"
#include "daybrookLogic/Appointment.h"
#include "daybrookLogic/Attachment.h"
#include "daybrookLogic/Attendee.h"
#include "platform/core/Assertion.h"
#include "platform/core/UndoManager.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/SavePanel.h"
#include "platform/ui/URLOpener.h"

#include "tests/platform/ui/RecordingFileManager.h"

#include "support/EventLoop.h"
#include "support/PrivateSessionBus.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMimeData>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTemporaryDir>

using platform::Menu;
using platform::MenuItem;

namespace {

QString labelOf(const platform::ObjectRef& object)
{
    if (const auto* attendee = dynamic_cast<const Attendee*>(object.get()))
        return AttachmentDrawingExtensions::labelString(*attendee);
    if (const auto* attachment = dynamic_cast<const Attachment*>(object.get()))
        return AttachmentDrawingExtensions::labelString(*attachment);
    return QStringLiteral("?");
}

// A document that takes attendees and attachments as the real one does:
// each call is one undoable change, attendees to the attendees, the rest to
// the attachments.
class AttachingDocumentDouble : public EditingDocumentDouble {
public:
    void addAttachments(const std::vector<platform::ObjectRef>& objects, const std::shared_ptr<Event>& event,
                        const platform::ObjectRef& sender) override
    {
        record(QStringLiteral("add"), objects, event, sender);
        undoManager()->registerUndo(this, [this, objects, event] { deleteAttachments(objects, event, nullptr); });
        for (const auto& object : objects)
            if (auto attendee = std::dynamic_pointer_cast<Attendee>(object))
                event->addToAttendees(attendee);
            else if (auto attachment = std::dynamic_pointer_cast<Attachment>(object))
                event->addToAttachments(attachment);
    }
    void deleteAttachments(const std::vector<platform::ObjectRef>& objects, const std::shared_ptr<Event>& event,
                           const platform::ObjectRef& sender) override
    {
        record(QStringLiteral("delete"), objects, event, sender);
        undoManager()->registerUndo(this, [this, objects, event] { addAttachments(objects, event, nullptr); });
        for (const auto& object : objects)
            if (auto attendee = std::dynamic_pointer_cast<Attendee>(object))
                event->removeFromAttendees(attendee);
            else if (auto attachment = std::dynamic_pointer_cast<Attachment>(object))
                event->removeFromAttachments(attachment);
    }

    void insertEventSender(const std::shared_ptr<Event>& event, const platform::ObjectRef& sender) override
    {
        EditingDocumentDouble::insertEventSender(event, sender);
        inserted.push_back(event);
    }

    // "add Team meeting: report, photo", one line per call.
    QStringList attachmentCalls;
    std::vector<std::shared_ptr<Event>> inserted;
    std::vector<platform::ObjectRef> attachmentSenders;

private:
    void record(const QString& verb, const std::vector<platform::ObjectRef>& objects, const std::shared_ptr<Event>& event,
                const platform::ObjectRef& sender)
    {
        QStringList labels;
        for (const auto& object : objects)
            labels << labelOf(object);
        attachmentCalls << QStringLiteral("%1 %2: %3").arg(verb, summaryOf(*event), labels.join(QStringLiteral(", ")));
        attachmentSenders.push_back(sender);
    }
};

// An address book that knows one person by her record, lists her under
// her record id, and shows its people picker on request.
class PickerAddressBook : public AddressBookDouble {
public:
    static inline const QString doraID = QStringLiteral("0A1B2C3D-0000-4000-8000-000000000001:ABPerson");
    QString uriForRecord(const ABRecordRef& record) override
    {
        return record == dora ? QStringLiteral("addressbook://") + doraID : QString();
    }
    void showPeoplePicker(platform::Object* sender) override { pickerSenders.push_back(sender); }

    ABRecordRef dora = std::make_shared<ABRecord>();
    std::vector<platform::Object*> pickerSenders;
};

// The grid of 10 March on a document that takes attachments, "Team
// meeting" (two e-mail attendees, one web link) selected; a folder with
// two files, a folder and a link to the report; opened links recorded; a
// session bus of the tests' own.
class EventClientViewAttachmentsTest : public WithPrivateSessionBus<EditingGridFixture> {
protected:
    // The attachment commands of the grid's window.
    EventAttachmentCommands& attachments() { return EventItemCommands::forView(*m_grid).attachments(); }
    // Before anything in the process asks for the template calendar, which
    // is made in the documents folder on first use.
    static void SetUpTestSuite()
    {
        WithPrivateSessionBus::SetUpTestSuite();
        s_documents = new QTemporaryDir;
        platform::UserDefaults::standard().setVolatileObject(s_documents->path(), QStringLiteral("DocumentPath"));
    }
    static void TearDownTestSuite()
    {
        platform::UserDefaults::standard().removeVolatileObjectForKey(QStringLiteral("DocumentPath"));
        delete s_documents;
        s_documents = nullptr;
        WithPrivateSessionBus::TearDownTestSuite();
    }

    std::shared_ptr<EditingDocumentDouble> makeDocument() override
    {
        auto document = std::make_shared<AttachingDocumentDouble>();
        m_attaching = document.get();
        return document;
    }

    void SetUp() override
    {
        EditingGridFixture::SetUp();
        openGrid(10);
        m_window->orderFront();
        m_window->makeKeyWindow();
        m_team = select(QStringLiteral("Team meeting"))->event();
        ASSERT_TRUE(m_dir.isValid());
        for (const char* name : {"report.pdf", "photo.jpeg", "archive.tar.gz", "Quarter 2 #notes.txt"})
            ASSERT_TRUE(QFile(path(name)).open(QIODevice::WriteOnly));
        ASSERT_TRUE(QDir().mkpath(path("Holiday")));
        ASSERT_TRUE(QFile::link(path("report.pdf"), path("Latest")));
        m_previousOpener = platform::URLOpener::setHandler([this](const QUrl& url) {
            m_opened << url.toString(QUrl::FullyEncoded);
            return true;
        });
    }
    void TearDown() override
    {
        platform::URLOpener::setHandler(m_previousOpener);
        DyABSupport::setSharedAddressBook(nullptr);
    }

    std::shared_ptr<EventItem> select(const QString& summary)
    {
        auto item = itemNamedIn(*m_grid, summary);
        m_grid->setSelectedItem(item);
        controllerOf(*m_grid)->selected = item->event();
        return item;
    }
    QString path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }
    // The file URL of an existing path as attachments hold it.
    static QString link(const QString& path)
    {
        return QUrl::fromLocalFile(QFileInfo(path).canonicalFilePath()).toString(QUrl::FullyEncoded);
    }
    // The item of the event's Attachments menu (or of a submenu of it) that sends the action.
    static std::shared_ptr<MenuItem> menuItem(const std::shared_ptr<Event>& event, const QString& action, int index = 0)
    {
        const auto menu = EventMenuExtensions::attachmentMenu(event);
        std::vector<std::shared_ptr<MenuItem>> found;
        for (const auto& item : menu->items()) {
            if (item->action() == action)
                found.push_back(item);
            if (item->hasSubmenu())
                for (const auto& inner : item->submenu()->items())
                    if (inner->action() == action)
                        found.push_back(inner);
        }
        return index < int(found.size()) ? found[std::size_t(index)] : nullptr;
    }
    bool perform(const std::shared_ptr<MenuItem>& item)
    {
        return item && m_grid->tryToPerform(item->action(), item.get());
    }
    static QStringList labels(const Event& event)
    {
        QStringList list;
        for (const auto& attendee : event.attendees())
            list << AttachmentDrawingExtensions::labelString(*attendee);
        for (const auto& attachment : event.attachments())
            list << AttachmentDrawingExtensions::labelString(*attachment);
        return list;
    }
    platform::UndoManager& undo() { return *m_editing->undoManager(); }
    // The changes of this pass of the loop become one undo step.
    std::size_t undoSteps()
    {
        undo().endAutomaticGroup();
        return undo().undoCount();
    }
    platform::ObjectRef windowRef() const { return m_window->weak_from_this().lock(); }

    static inline QTemporaryDir* s_documents = nullptr;
    AttachingDocumentDouble* m_attaching = nullptr;
    std::shared_ptr<Event> m_team;
    QTemporaryDir m_dir;
    QStringList m_opened;
    platform::URLOpener::Handler m_previousOpener;
};

} // namespace

// "Add Attachment..." opens an open panel as a sheet of the grid's window
// that chooses folders and several entries; two files and a folder become
// three attachments in one undoable change, named without their
// extensions, sent by the window. Cancelling adds nothing.
TEST_F(EventClientViewAttachmentsTest, TheOpenPanelAddsTwoFilesAndAFolderInOneChange)
{
    const QStringList before = labels(*m_team);
    const std::size_t steps = undoSteps();
    ASSERT_TRUE(perform(menuItem(m_team, QStringLiteral("addAttachmentFromMenuItem:"))));
    platform::OpenPanel* panel = attachments().attachmentPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isRunning());
    EXPECT_TRUE(panel->canChooseDirectories());
    EXPECT_EQ(panel->dialog()->fileMode(), QFileDialog::ExistingFiles);
    EXPECT_EQ(panel->dialog()->windowModality(), Qt::WindowModal);
    EXPECT_EQ(panel->dialog()->parentWidget(), m_window->host());
    EXPECT_TRUE(panel->allowedFileTypes().isEmpty());

    panel->setDirectory(m_dir.path());
    panel->dialog()->selectFile(QStringLiteral("\"report.pdf\" \"photo.jpeg\" \"Holiday\""));
    panel->ok();
    EXPECT_FALSE(panel->isRunning());
    EXPECT_EQ(m_attaching->attachmentCalls, QStringList{"add Team meeting: report, photo, Holiday"});
    ASSERT_EQ(m_attaching->attachmentSenders.size(), 1u);
    EXPECT_EQ(m_attaching->attachmentSenders[0], windowRef());
    ASSERT_EQ(m_team->attachments().size(), 4u);
    EXPECT_EQ(m_team->attachments()[1]->href(), link(path("report.pdf")));
    EXPECT_EQ(m_team->attachments()[3]->href(), link(path("Holiday")));
    EXPECT_EQ(undoSteps(), steps + 1);

    // One undo takes all three away again.
    undo().undo();
    EXPECT_EQ(labels(*m_team), before);

    // A second choice, cancelled, changes nothing.
    ASSERT_TRUE(perform(menuItem(m_team, QStringLiteral("addAttachmentFromMenuItem:"))));
    panel = attachments().attachmentPanel();
    ASSERT_TRUE(panel && panel->isRunning());
    EXPECT_EQ(QFileInfo(panel->directory()).canonicalFilePath(), QFileInfo(m_dir.path()).canonicalFilePath())
        << "the panel starts in the folder of the last choice";
    panel->dialog()->selectFile(QStringLiteral("photo.jpeg"));
    panel->cancel();
    EXPECT_EQ(m_attaching->attachmentCalls.size(), 2) << "the add and its undo only";
    EXPECT_EQ(labels(*m_team), before);
}

// Files given by path: links resolved, the last extension dropped, odd
// characters escaped in the link; nothing for no path; a locked item
// refuses with a beep and opens no panel.
TEST_F(EventClientViewAttachmentsTest, FilesBecomeAttachmentsNamedByTheirPaths)
{
    struct Case {
        const char* name;
        QString summary;
        QString href;
    };
    const Case cases[] = {
        {"Latest", "Latest", link(path("report.pdf"))},
        {"archive.tar.gz", "archive.tar", link(path("archive.tar.gz"))},
        {"Quarter 2 #notes.txt", "Quarter 2 #notes", link(path("Quarter 2 #notes.txt"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        attachments().addFileAttachments(*m_grid, {path(c.name)}, m_team);
        const auto added = m_team->attachments().back();
        EXPECT_EQ(AttachmentDrawingExtensions::labelString(*added), c.summary);
        EXPECT_EQ(added->href(), c.href);
        EXPECT_EQ(added->url().toLocalFile(), QFileInfo(path(c.name)).canonicalFilePath());
    }
    EXPECT_TRUE(link(path("Quarter 2 #notes.txt")).endsWith(QStringLiteral("Quarter%202%20%23notes.txt")));
    EXPECT_EQ(m_attaching->attachmentCalls.size(), 3);

    attachments().addFileAttachments(*m_grid, {}, m_team);
    EXPECT_EQ(m_attaching->attachmentCalls.size(), 3);

    platform::BeepCapture beeps;
    const auto board = select(QStringLiteral("Board meeting"))->event();
    ASSERT_TRUE(board->isLocked());
    attachments().addFileAttachments(*m_grid, {path("report.pdf")}, board);
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_TRUE(perform(menuItem(board, QStringLiteral("addAttachmentFromMenuItem:"))));
    EXPECT_EQ(beeps.count(), 2);
    EXPECT_FALSE(attachments().attachmentPanel() && attachments().attachmentPanel()->isRunning());
    EXPECT_EQ(m_attaching->attachmentCalls.size(), 3);
    EXPECT_TRUE(board->attachments().empty());
}

// Opening one attachment opens its link; revealing asks the file manager
// on the session bus to show a file and does nothing for a web link;
// opening all opens every link in order, only while the document lets the
// item change.
TEST_F(EventClientViewAttachmentsTest, OpenRevealAndOpenAll)
{
    ASSERT_TRUE(s_bus->isRunning());
    const QString service = QStringLiteral("file-manager");
    auto manager = std::make_unique<RecordingFileManager>(platform::SessionBus::connectToBus(s_bus->address(), service));
    ASSERT_TRUE(manager->registered);
    attachments().addFileAttachments(*m_grid, {path("report.pdf"), path("Holiday")}, m_team);
    ASSERT_EQ(m_team->attachments().size(), 3u);
    const QString web = m_team->attachments()[0]->url().toString(QUrl::FullyEncoded);
    const QString report = link(path("report.pdf"));

    ASSERT_TRUE(perform(menuItem(m_team, QStringLiteral("openAttachmentByMenuItem:"), 1)));
    EXPECT_EQ(m_opened, QStringList{report});
    m_opened.clear();

    ASSERT_TRUE(perform(menuItem(m_team, QStringLiteral("revealAttachmentFromMenuInFileManager:"))));
    // The web link's menu offers no Reveal; sent anyway, it does nothing.
    auto webItem = menuItem(m_team, QStringLiteral("openAttachmentByMenuItem:"), 0);
    attachments().revealAttachmentFromMenuInFileManager(*m_grid, webItem.get());
    ASSERT_TRUE(runUntil([&] { return !manager->shown.isEmpty(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(manager->shown, QStringList{report});
    EXPECT_TRUE(m_opened.isEmpty());
    manager.reset();
    QDBusConnection::disconnectFromBus(service);

    ASSERT_TRUE(perform(menuItem(m_team, QStringLiteral("openAllAttachmentsFromMenu:"))));
    EXPECT_EQ(m_opened, (QStringList{web, report, link(path("Holiday"))}));
    m_opened.clear();

    // Links that are none are neither opened nor revealed.
    auto none = std::make_shared<Attachment>();
    none->setHref(QStringLiteral("not a link"));
    for (const auto& attachment : {none, std::make_shared<Attachment>()}) {
        MenuItem item(QStringLiteral("Open Attachment"), QStringLiteral("openAttachmentByMenuItem:"));
        item.setRepresentedObject(platform::toVariant(attachment));
        attachments().openAttachmentByMenuItem(*m_grid, &item);
        attachments().revealAttachmentFromMenuInFileManager(*m_grid, &item);
    }
    EXPECT_TRUE(m_opened.isEmpty());

    platform::BeepCapture beeps;
    m_editing->permits = false;
    attachments().openAllAttachmentsFromMenu(*m_grid, nullptr);
    EXPECT_TRUE(m_opened.isEmpty());
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_EQ(m_attaching->attachmentCalls.size(), 1) << "opening changes nothing";
}

// An attachment that finds a mail is no link to open: its Open Attachment
// starts the mail-finding script with the message id, whichever menu it
// is chosen from.
TEST_F(EventClientViewAttachmentsTest, AMailFindingAttachmentStartsItsScriptInsteadOfOpening)
{
    struct RecordingLoader : DyScriptLoaderSupport {
        void startScript(const QString& name, const QVariantMap& userInfo) override
        {
            started << name + " " + userInfo.value("Message-ID").toString();
        }
        QStringList started;
    };
    const auto loader = std::make_shared<RecordingLoader>();
    DyScriptLoaderSupport::install(loader);
    auto mail = std::make_shared<Attachment>();
    mail->setHref(QStringLiteral("findmail:<a1@example.org>"));
    m_team->addToAttachments(mail);
    ASSERT_TRUE(perform(menuItem(m_team, QStringLiteral("openAttachmentByMenuItem:"), int(m_team->attachments().size()) - 1)));
    EXPECT_EQ(loader->started, QStringList{"FindMailScript <a1@example.org>"});
    EXPECT_TRUE(m_opened.isEmpty());
    DyScriptLoaderSupport::install(nullptr);
}

// Deleting one attachment, all of them or all attendees is one undoable
// change each; an item with nothing to delete takes no undo step; a locked
// item refuses with a beep.
TEST_F(EventClientViewAttachmentsTest, DeletingAttachmentsAndAttendees)
{
    const QStringList before = labels(*m_team);
    ASSERT_EQ(m_team->attendees().size(), 2u);
    std::size_t steps = undoSteps();

    ASSERT_TRUE(perform(menuItem(m_team, QStringLiteral("deleteAttachmentFromMenu:"))));
    EXPECT_TRUE(m_team->attachments().empty());
    EXPECT_EQ(undoSteps(), ++steps);
    undo().undo();
    EXPECT_EQ(labels(*m_team), before);
    steps = undoSteps();

    ASSERT_TRUE(perform(menuItem(m_team, QStringLiteral("deleteAllAttendeesFromMenu:"))));
    EXPECT_TRUE(m_team->attendees().empty());
    EXPECT_EQ(m_team->attachments().size(), 1u);
    EXPECT_EQ(undoSteps(), steps + 1);
    undo().undo();
    EXPECT_EQ(labels(*m_team), before);

    attachments().addFileAttachments(*m_grid, {path("report.pdf"), path("photo.jpeg")}, m_team);
    steps = undoSteps();
    ASSERT_TRUE(perform(menuItem(m_team, QStringLiteral("deleteAllAttachmentsFromMenu:"))));
    EXPECT_TRUE(m_team->attachments().empty());
    EXPECT_EQ(m_team->attendees().size(), 2u);
    EXPECT_EQ(undoSteps(), steps + 1);
    for (const auto& sender : m_attaching->attachmentSenders)
        if (sender)
            EXPECT_EQ(sender, windowRef());

    // Lunch has one attendee and no attachment: deleting all attachments
    // is nothing, not even an undo step.
    const auto lunch = select(QStringLiteral("Lunch with Carla"))->event();
    const int calls = int(m_attaching->attachmentCalls.size());
    steps = undoSteps();
    attachments().deleteAllAttachmentsFromMenu(*m_grid, nullptr);
    EXPECT_EQ(m_attaching->attachmentCalls.size(), calls);
    EXPECT_EQ(undoSteps(), steps);
    EXPECT_EQ(lunch->attendees().size(), 1u);

    platform::BeepCapture beeps;
    const auto board = select(QStringLiteral("Board meeting"))->event();
    board->addAttendeeWithName(QStringLiteral("Eve"), QStringLiteral("mailto:eve@example.org"));
    attachments().deleteAllAttendeesFromMenu(*m_grid, nullptr);
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_EQ(board->attendees().size(), 1u);
    EXPECT_EQ(m_attaching->attachmentCalls.size(), calls);
}

// The Address Book's "Delete Attendee" takes away the first attendee of
// that person per call; without the plug-in, or for a record without an
// identifier, nothing happens. "Add Attendee..." opens the plug-in's
// people picker with the view as sender.
TEST_F(EventClientViewAttachmentsTest, AddressBookAttendeesGoOneAtATime)
{
    const QString source = QStringLiteral("addressbook://") + PickerAddressBook::doraID;
    m_team->addAttendeeWithName(QStringLiteral("Dora"), QStringLiteral("mailto:dora@example.org"), source);
    m_team->addAttendeeWithName(QStringLiteral("Dora (work)"), QStringLiteral("mailto:dora@work.example.org"), source);
    auto deleteItem = std::make_shared<MenuItem>(QStringLiteral("Delete Attendee"), QStringLiteral("abDeleteAttendee:"));

    // No plug-in: nothing, whatever the item holds.
    auto addressBook = std::make_shared<PickerAddressBook>();
    deleteItem->setRepresentedObject(platform::toVariant(addressBook->dora));
    EXPECT_TRUE(perform(deleteItem));
    attachments().addAttendeeFromMenuItem(*m_grid, nullptr);
    EXPECT_TRUE(m_attaching->attachmentCalls.isEmpty());

    DyABSupport::setSharedAddressBook(addressBook);
    auto stranger = std::make_shared<MenuItem>(QStringLiteral("Delete Attendee"), QStringLiteral("abDeleteAttendee:"));
    stranger->setRepresentedObject(platform::toVariant(std::make_shared<ABRecord>()));
    EXPECT_TRUE(perform(stranger));
    EXPECT_TRUE(m_attaching->attachmentCalls.isEmpty());

    EXPECT_TRUE(perform(deleteItem));
    EXPECT_EQ(m_attaching->attachmentCalls, QStringList{"delete Team meeting: Dora"});
    ASSERT_EQ(m_team->attendees().size(), 3u);
    EXPECT_EQ(m_team->attendees().back()->name(), "Dora (work)");
    EXPECT_TRUE(perform(deleteItem));
    EXPECT_EQ(m_attaching->attachmentCalls.last(), "delete Team meeting: Dora (work)");
    EXPECT_EQ(m_team->attendees().size(), 2u);

    ASSERT_TRUE(perform(menuItem(m_team, QStringLiteral("addAttendeeFromMenuItem:"))));
    EXPECT_EQ(addressBook->pickerSenders, std::vector<platform::Object*>{m_grid.get()});
}

namespace {

// The template calendar's events file, in memory and on disk.
std::pair<QByteArray, QByteArray> templateEventsData()
{
    const QUrl url = DyTemplateDocument::sharedDocument().templateURL();
    const auto data = DyXMLEditingContext::defaultEditingContext().dataForDocumentPath(
        DyDocumentLocation::withURL(url), QStringLiteral("events"));
    QFile file(url.toLocalFile() + QStringLiteral("/events.xml"));
    return {data.value_or(QByteArray()), file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray()};
}

// The template menu's item of the summary, as the template menus send it.
std::shared_ptr<MenuItem> templateItem(const QString& summary, int tag = 0)
{
    const auto menu = DyTemplateDocument::sharedDocument().menuForType(QStringLiteral("Appointment"), tag);
    if (menu)
        for (const auto& entry : menu->items)
            if (entry.title == summary) {
                auto item = std::make_shared<MenuItem>(entry.title, entry.action);
                item->setTag(entry.tag);
                item->setRepresentedObject(QVariant::fromValue(entry.representedObject));
                return item;
            }
    return nullptr;
}

} // namespace

// A template of 22:00 to 02:00 made in winter and inserted on 27 March 2005,
// the night the clocks go forward in Berlin, and on a later summer day: a
// new item from 22:00 to 02:00 local time of the next day, with its own
// uid, no occurrence date and sequence 0. The template, its calendar (in
// memory and on disk) and the user's pasteboard stay as they were. Refused
// by the document, nothing is inserted.
TEST_F(EventClientViewAttachmentsTest, ATemplateInsertedOnAnotherDayKeepsItsClockTimesAndLeavesTheTemplateAlone)
{
    DyTemplateDocument& templates = DyTemplateDocument::sharedDocument();
    ASSERT_TRUE(templates.makePackage());
    ASSERT_TRUE(templates.templateURL().isValid());
    auto night = std::make_shared<Appointment>();
    night->setUid(QStringLiteral("night-watch-template"));
    night->setSummary(platform::AttributedString(QStringLiteral("Night watch")));
    night->setStartTime(day(2005, 3, 12, 22));
    night->setEndTime(day(2005, 3, 13, 2));
    night->setRecurid(day(2005, 3, 12, 22));
    night->setCreated(day(2005, 3, 1, 9));
    night->setSequence(3);
    templates.insertEvent(night, true);
    const auto before = templateEventsData();
    ASSERT_TRUE(before.second.contains("night-watch-template"));
    QGuiApplication::clipboard()->setText(QStringLiteral("the user's own text"));
    DyHistoryManager::historyManager().clearHistory();

    openGrid(27);
    const auto item = templateItem(QStringLiteral("Night watch"));
    ASSERT_TRUE(item);
    ASSERT_TRUE(m_grid->tryToPerform(item->action(), item.get()));

    ASSERT_EQ(m_attaching->inserted.size(), 1u);
    const auto added = m_attaching->inserted[0];
    // The clock times with their summer offset, where whole 24-hour days on
    // (or the template's winter offset kept) would give 23:00 and 03:00.
    EXPECT_EQ(textOf(added->startTime()), "2005-03-27 22:00:00 +0200");
    EXPECT_EQ(textOf(added->endTime()), "2005-03-28 02:00:00 +0200");
    // And so the document stores them.
    EXPECT_EQ(added->startTime().description(), "2005-03-27 22:00:00 +0200");
    EXPECT_NE(added->uid(), night->uid());
    EXPECT_FALSE(added->uid().isEmpty());
    EXPECT_FALSE(added->recurid().isValid());
    EXPECT_EQ(added->sequence(), 0);
    EXPECT_EQ(added->summary()->string(), "Night watch");
    EXPECT_EQ(DyHistoryManager::historyManager().nameAtIndex(0), "Inserted Template");

    const auto kept = platform::fromVariant<std::shared_ptr<Event>>(item->representedObject());
    EXPECT_EQ(kept->uid(), "night-watch-template");
    EXPECT_EQ(kept->startTime(), day(2005, 3, 12, 22));
    EXPECT_EQ(kept->endTime(), day(2005, 3, 13, 2));
    EXPECT_EQ(kept->recurid(), day(2005, 3, 12, 22));
    EXPECT_EQ(kept->created(), day(2005, 3, 1, 9));
    EXPECT_EQ(templateEventsData(), before);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "the user's own text");
    EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasFormat(
        platform::Pasteboard::mimeTypeForType(EventClientView::XMLPasteboardType)));

    // Again on a day well into summer time: the same clock times.
    openGrid(30);
    ASSERT_TRUE(m_grid->tryToPerform(item->action(), item.get()));
    ASSERT_EQ(m_attaching->inserted.size(), 2u);
    EXPECT_EQ(textOf(m_attaching->inserted[1]->startTime()), "2005-03-30 22:00:00 +0200");
    EXPECT_EQ(textOf(m_attaching->inserted[1]->endTime()), "2005-03-31 02:00:00 +0200");
    EXPECT_NE(m_attaching->inserted[1]->uid(), added->uid());
    EXPECT_EQ(templateEventsData(), before);

    // A day the document refuses: nothing.
    m_editing->insertable = false;
    ASSERT_TRUE(m_grid->tryToPerform(item->action(), item.get()));
    EXPECT_EQ(m_attaching->inserted.size(), 2u);
}

// With several calendars shown, the template item's tag picks the calendar
// the new item goes into; a tag beyond them is a programming error. With
// one calendar the tag is not looked at.
TEST_F(EventClientViewAttachmentsTest, TheTagOfATemplateItemPicksTheCalendar)
{
    auto standup = std::make_shared<Appointment>();
    standup->setUid(QStringLiteral("standup-template"));
    standup->setSummary(platform::AttributedString(QStringLiteral("Standup")));
    standup->setStartTime(day(2005, 3, 1, 9));
    standup->setEndTime(day(2005, 3, 1, 9, 15));
    DyTemplateDocument::sharedDocument().insertEvent(standup, true);

    auto* controller = controllerOf(*m_grid);
    controller->shownCalendars = {m_calendar};
    const auto far = templateItem(QStringLiteral("Standup"), 7);
    ASSERT_TRUE(far);
    ASSERT_TRUE(m_grid->tryToPerform(far->action(), far.get()));
    EXPECT_TRUE(controller->calendarsSelected.isEmpty());
    ASSERT_EQ(m_attaching->inserted.size(), 1u);
    EXPECT_EQ(m_attaching->inserted[0]->startTime(), day(2005, 3, 10, 9));

    auto other = DyCalendar::calendarWithURL(DyDocumentLocation::withURL(QUrl(QStringLiteral("file:///tmp/Other.calendar"))));
    controller->shownCalendars = {m_calendar, other};
    ASSERT_TRUE(m_grid->tryToPerform(QStringLiteral("addEventWithTemplate:"), templateItem(QStringLiteral("Standup"), 1).get()));
    EXPECT_EQ(controller->calendarsSelected, QStringList{other->uniqueID()});
    EXPECT_EQ(m_attaching->inserted.size(), 2u);

    QStringList failures;
    const auto previous =
        platform::setAssertionHandler([&](const platform::AssertionFailure& f) { failures << f.description; });
    EXPECT_ANY_THROW(attachments().addEventWithTemplate(*m_grid, far.get()));
    platform::setAssertionHandler(previous);
    EXPECT_EQ(failures, QStringList{"Inconsitent calendar tag to insert template"});
    EXPECT_EQ(m_attaching->inserted.size(), 2u);
}

// "As Template" stores a copy of the selected item in the template
// calendar, written to disk; the item stays in its own calendar, and a
// second time adds nothing.
TEST_F(EventClientViewAttachmentsTest, AnItemStoredAsTemplateIsACopy)
{
    DyTemplateDocument& templates = DyTemplateDocument::sharedDocument();
    const auto teamElement = m_team->XMLElement();
    const std::size_t count = templates.events().value_or(DyXMLNodeList()).size();
    ASSERT_TRUE(m_grid->tryToPerform(QStringLiteral("addEventAsTemplate:"), nullptr));
    EXPECT_TRUE(templates.containsEvent(m_team));
    EXPECT_EQ(templates.events()->size(), count + 1);
    EXPECT_TRUE(templateEventsData().second.contains(m_team->uid().toUtf8()));
    EXPECT_EQ(m_team->XMLElement(), teamElement) << "the item keeps its own record";
    const auto item = templateItem(QStringLiteral("Team meeting"));
    ASSERT_TRUE(item);
    EXPECT_NE(platform::fromVariant<std::shared_ptr<Event>>(item->representedObject()), m_team);

    attachments().addEventAsTemplate(*m_grid, nullptr);
    EXPECT_EQ(templates.events()->size(), count + 1);
}
