/*
 * Tests the inspector panel's controller over a real calendar window that holds two appointments,
 * A-1 and A-2. Small panes registered by class name replace the real ones and write each logged
 * hook into a list of the running test. Notices, menu items and direct calls drive the controller,
 * and the tests compare hooks, change notices, titles, lock state and panel frame. Pane hooks and
 * change notices that carry a key go into the same list, so their order relative to each other is
 * checked too. SetUp selects A-1 in the main window before it creates the inspector, which takes
 * its item from there when shown.
 */
#include "CalendarWindowFixture.h"
#include "DocumentDoubles.h"

#include "tests/platform/ui/UITestSupport.h"

#include "DyXMLControl/DyXMLGenericRecord.h"
#include "daybrook/inspector/DyInspectorPanel.h"
#include "daybrook/inspector/InspectorContentView.h"
#include "daybrook/inspector/InspectorController.h"
#include "daybrook/inspector/InspectorViewController.h"
#include "daybrook/model/DyCalendar.h"
#include "daybrookLogic/Event.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Timer.h"
#include "platform/core/UndoManager.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ControlDelegate.h"
#include "platform/ui/FieldEditor.h"
#include "platform/ui/Matrix.h"
#include "platform/ui/Menu.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/ToolbarItem.h"
#include "platform/ui/ViewBuilders.h"

#include <functional>

using platform::Rect;

namespace {

// The registry creates the panes, so a test cannot hand them its list; they reach it through this
// pointer. It points into the running fixture, and while it is null the panes note nothing.
QStringList* hookLog = nullptr;

// A missing item becomes "nil", so an expected list can spell out that a pane was given no item.
QString uidOf(const std::shared_ptr<Event>& event) { return event ? event->uid() : QStringLiteral("nil"); }
// The event must not be null here; an event without a summary gives an empty string.
QString summaryOf(const std::shared_ptr<Event>& event) { return event->summary() ? event->summary()->string() : QString(); }

// A pane that writes down every hook it gets, prefixed with its letter. Its
// view holds an editable field whose finished editing stores the item's
// summary the standard way (its delegate's permission, undo, change, update).
template <char Letter>
class RecordingPane : public InspectorViewController, public platform::ControlDelegate {
public:
    // Adds the item's uid to the hook, so the details pane given A-2 writes "D willSetEvent A-2".
    void note(const QString& hook, const std::shared_ptr<Event>& event) const { note(hook + u' ' + uidOf(event)); }
    void note(const QString& hook) const
    {
        if (hookLog)
            hookLog->append(QString(QChar(u8(Letter))) + u' ' + hook);
    }
    static char16_t u8(char c) { return char16_t(c); }

    bool canInspectEvent(const std::shared_ptr<Event>& event) const override
    {
        // The question is noted before the answer, so a refusal shows up in the log as well. No
        // item is refused whatever the switch says.
        note(QStringLiteral("canInspectEvent"), event);
        return event && !refuses;
    }
    QString messageToInspectEvent(const std::shared_ptr<Event>& event) const override
    {
        note(QStringLiteral("messageToInspectEvent"), event);
        // The uid in the text lets a test see which item the refusing pane was asked about.
        // Without an item the base class supplies the message.
        return event ? QStringLiteral("Nothing to show for %1").arg(event->uid()) : InspectorViewController::messageToInspectEvent(event);
    }
    // Not noted in the log. The same switch decides about items and previews, so turning it on for
    // a pane already on display takes away only its preview until an item is next offered.
    bool canHavePreview() const override { return !refuses; }
    void willSetEvent(const std::shared_ptr<Event>& event) override { note(QStringLiteral("willSetEvent"), event); }
    void didSetEvent(const std::shared_ptr<Event>& event) override { note(QStringLiteral("didSetEvent"), event); }
    void didSetAndUpdateEvent(const std::shared_ptr<Event>& event) override { note(QStringLiteral("didSetAndUpdateEvent"), event); }
    void willDisplayEvent(const std::shared_ptr<Event>& event) override { note(QStringLiteral("willDisplayEvent"), event); }
    void update() override
    {
        note(QStringLiteral("update"));
        // The base class still does its work; the pane only adds its note in front.
        InspectorViewController::update();
    }
    void didDisplayedByDelegate(platform::Object*) override { note(QStringLiteral("didDisplayedByDelegate")); }
    void willAddContentView() override { note(QStringLiteral("willAddContentView")); }
    void didAddContentView() override { note(QStringLiteral("didAddContentView")); }
    void willRemoveContentView() override { note(QStringLiteral("willRemoveContentView")); }

    bool controlTextShouldEndEditing(platform::TextField*, platform::FieldEditor* editor) override
    {
        // A local copy, because canUpdateEvent takes the pointer by reference and may replace it
        // with the document's own object or clear it. Everything after that call has to use this
        // variable and not ask event() again.
        std::shared_ptr<Event> item = event();
        // Returns true even when nothing is stored: the editing may end in any case, and a refusal
        // only means that the typed text does not reach the item.
        if (!editor || !delegate() || !delegate()->canUpdateEvent(item))
            return true;
        note(QStringLiteral("stores summary"), item);
        // The document is told before the setter runs, while the old summary is still there for
        // undo to keep. The notice follows the setter, so whoever receives it reads the new value.
        delegate()->inspectedDocument()->willUpdateEventKey(item, QStringLiteral("summary"));
        item->setSummary(platform::AttributedString(editor->string()));
        delegate()->updateEventKey(item, QStringLiteral("summary"));
        return true;
    }

    // Owned by the pane's view. Only the details pane gets it filled in by the interface below; in
    // the other panes it stays null.
    platform::TextField* field = nullptr;
    // The pane with the letter A refuses from the start. Tests can flip the switch on a live pane.
    bool refuses = Letter == 'A';
};

using DetailPane = RecordingPane<'D'>;
using RepeatPane = RecordingPane<'R'>;
using RefusingPane = RecordingPane<'A'>;

// These names are the link to testConfiguration, which gives them as controllerClass. The
// registrations are made during static initialization, before a test asks for a pane.
const platform::ClassRegistration<InspectorViewController, DetailPane> detailPane(QStringLiteral("TestDetailPane"));
const platform::ClassRegistration<InspectorViewController, RepeatPane> repeatPane(QStringLiteral("TestRepeatPane"));
const platform::ClassRegistration<InspectorViewController, RefusingPane> refusingPane(QStringLiteral("TestRefusingPane"));

// A pane's interface: a view of 200 × 150 points with a text field.
const platform::ViewBuilders::Registration paneNib(QStringLiteral("TestPane"), [](platform::Object& owner) {
    // One interface serves all three panes. An owner that is not an inspector pane makes the
    // loading fail.
    auto* pane = dynamic_cast<InspectorViewController*>(&owner);
    if (!pane)
        return false;
    auto view = std::make_shared<platform::View>(Rect(0, 0, 200, 150));
    auto field = std::make_shared<platform::TextField>(Rect(10, 110, 180, 22));
    field->setDelegate(&owner);
    view->addSubview(field);
    pane->setContentView(view);
    // The view keeps the field alive, so a plain pointer is enough for the pane. Only the details
    // pane is edited in these tests.
    if (auto* detail = dynamic_cast<DetailPane*>(&owner))
        detail->field = field.get();
    return true;
});

QVariantMap entry(int tag, const char* controllerClass, const char* label)
{
    // Each entry uses the same interface name, so the panes differ only in tag, class and label.
    return {{QStringLiteral("tag"), tag},
            {QStringLiteral("controllerClass"), QString::fromLatin1(controllerClass)},
            {QStringLiteral("nibFile"), QStringLiteral("TestPane")},
            {QStringLiteral("label"), QString::fromLatin1(label)}};
}

QVariantMap testConfiguration()
{
    // Tags 0 and 1 are panes that accept items, tag 2 refuses them, and tag 3 names a class that
    // is not registered. The tests rely on these numbers.
    return {{QStringLiteral("DefaultInspectors"),
             QVariantMap{{QStringLiteral("Details"), entry(0, "TestDetailPane", "Details")},
                         {QStringLiteral("Repeat"), entry(1, "TestRepeatPane", "Repeat")},
                         {QStringLiteral("Alarm"), entry(2, "TestRefusingPane", "Alarm")},
                         {QStringLiteral("Missing"), entry(3, "NoSuchPane", "Missing")}}}};
}

// The inspector over a calendar window of the real controller, whose
// document "Work" has the appointments of today.
class InspectorControllerTest : public CalendarWindowFixture {
public:
    void SetUp() override
    {
        // A value left by an earlier test would decide whether the preview starts open, so it is
        // removed before the inspector is created.
        platform::UserDefaults::standard().removeObjectForKey(InspectorController::kShowPreviewKey);
        setUpWindow(QStringLiteral(
            "<Appointment startTime=\"2027-03-10 09:00:00\" endTime=\"2027-03-10 10:00:00\" uid=\"A-1\"><summary>Planning</summary></Appointment>\n"
            "<Appointment startTime=\"2027-03-10 11:00:00\" endTime=\"2027-03-10 12:00:00\" uid=\"A-2\"><summary>Review</summary></Appointment>\n"));
        // Set before the inspector exists, so no hook is lost; the tests clear the list when they
        // want to start counting.
        hookLog = &m_hooks;
        m_a1 = item(QStringLiteral("A-1"));
        m_a2 = item(QStringLiteral("A-2"));
        ASSERT_TRUE(m_a1 && m_a2);
        // The inspector looks at the main window's selection, so this window has to be the main
        // one before the panel is shown.
        m_controller->window()->makeKeyAndOrderFront();
        m_controller->window()->makeMainWindow();
        ASSERT_EQ(platform::Application::mainWindow(), m_controller->window());
        m_controller->setSelectedEvent(m_a1);
        m_inspector = std::make_shared<InspectorController>(testConfiguration());
        // The inspector serves only as the key of this registration; the notice goes to the test's
        // own noteChange.
        platform::NotificationCenter::defaultCenter().addObserver(m_inspector, QStringLiteral("EventChanged"), QVariant(),
                                                                  [this](const platform::Notification& n) { noteChange(n); });
    }
    void TearDown() override
    {
        // The log is detached first, so hooks caused by closing the panel are no longer written.
        hookLog = nullptr;
        // Asked first, so that window() is used only for a panel that was really loaded in this
        // test.
        if (m_inspector->isWindowLoaded())
            m_inspector->window()->close();
        m_inspector.reset();
        CalendarWindowFixture::TearDown();
    }

    void noteChange(const platform::Notification& notification)
    {
        const QVariantMap entries = notification.objectDictionary();
        // QVariantMap returns its keys sorted, so the text does not depend on the order of
        // insertion. A locked item gives "Event,Inspector,Key,Sender locked": the entry names, a
        // blank, then the value of Key.
        QStringList keys = entries.keys();
        m_changes += keys.join(u',') + u' ' + entries.value(QStringLiteral("Key")).toString();
        // The test's own notices have no key.
        if (entries.contains(QStringLiteral("Key")))
            m_hooks += QStringLiteral("EventChanged ") + entries.value(QStringLiteral("Key")).toString();
    }
    void post(const char* name, const QVariantMap& entries)
    {
        platform::NotificationCenter::defaultCenter().postNotificationName(QString::fromLatin1(name), entries);
    }
    // The smallest notice about an item: no key and no sender, so noteChange does not add it to
    // the hook list.
    static QVariantMap about(const std::shared_ptr<Event>& event) { return {{QStringLiteral("Event"), platform::toVariant(event)}}; }

    // The panel on screen, inspecting A-1 in the details pane; nothing noted yet.
    void showInspectingA1()
    {
        // Showing the panel makes it take over the main window's selection, which SetUp set to
        // A-1. Both lists are emptied afterwards, so a test sees only what it causes itself.
        m_inspector->showWindow(nullptr);
        ASSERT_TRUE(m_inspector->isVisible());
        ASSERT_EQ(m_inspector->event(), m_a1);
        m_hooks.clear();
        m_changes.clear();
    }
    platform::Button* button(const char* identifier) const
    {
        // Null when the toolbar has no such item or when the item's view is not a button.
        const auto item = m_inspector->toolbarItemForIdentifier(QString::fromLatin1(identifier));
        return item ? dynamic_cast<platform::Button*>(item->view().get()) : nullptr;
    }
    platform::UndoManager& undo() const { return *m_document->undoManager(); }

    QStringList m_hooks;
    QStringList m_changes;
    std::shared_ptr<Event> m_a1;
    std::shared_ptr<Event> m_a2;
    std::shared_ptr<InspectorController> m_inspector;
};

TEST_F(InspectorControllerTest, PanesGetTheirHooksInTheirOrder)
{
    // One row of the table: what to do to an inspector that shows A-1 in the details pane, and the
    // exact list of hooks and keyed notices that must follow.
    struct Case {
        const char* name;
        std::function<void(InspectorControllerTest&)> act;
        QStringList hooks;
    };
    const Case cases[] = {
        {"another item",
         [](InspectorControllerTest& t) { t.post("EventSelected", about(t.m_a2)); },
         {"D willSetEvent A-2", "D canInspectEvent A-2", "D didSetEvent A-2", "D willDisplayEvent A-2", "D update",
          "D didDisplayedByDelegate", "D didSetAndUpdateEvent A-2"}},
        {"the same item",
         [](InspectorControllerTest& t) { t.post("EventChanged", about(t.m_a1)); },
         {"D willDisplayEvent A-1", "D update", "D didDisplayedByDelegate", "D didSetAndUpdateEvent A-1"}},
        {"another pane for the same item",
         [](InspectorControllerTest& t) {
             // Tag 1 is the repeat pane. It is asked about A-1 before the details pane is removed,
             // and since the item stays the same no willSetEvent or didSetEvent is sent.
             platform::MenuItem item(QStringLiteral("Repeat"), QStringLiteral("toggleInspectorFromMenuItem:"));
             item.setTag(1);
             t.m_inspector->performAction(item.action(), &item);
         },
         {"R canInspectEvent A-1", "D willRemoveContentView", "R willAddContentView", "R didAddContentView",
          "R willDisplayEvent A-1", "R update", "R didDisplayedByDelegate"}},
        {"panel hidden",
         [](InspectorControllerTest& t) {
             // A hidden panel does not follow the selection: it lets go of its item, so the pane
             // hears of "nil" twice and is not asked to display anything.
             t.m_inspector->window()->orderOut();
             t.post("EventSelected", about(t.m_a2));
         },
         {"D willSetEvent nil", "D didSetEvent nil"}},
        {"a pane updating data",
         [](InspectorControllerTest& t) {
             // While the flag is set, A-2 is taken over without a single hook, and the window's
             // update passes without effect. Once the flag is off, setNeedsUpdate followed by two
             // window updates gives one round of display hooks, not two.
             t.m_inspector->setIsUpdatingData(true);
             t.post("EventSelected", about(t.m_a2));
             EXPECT_EQ(t.m_inspector->event(), t.m_a2);
             t.m_inspector->windowDidUpdate(t.m_inspector->window());
             t.m_inspector->setIsUpdatingData(false);
             t.m_inspector->setNeedsUpdate(true);
             t.m_inspector->windowDidUpdate(t.m_inspector->window());
             t.m_inspector->windowDidUpdate(t.m_inspector->window());
         },
         {"D willDisplayEvent A-2", "D update", "D didDisplayedByDelegate"}},
        {"a pane that cannot inspect",
         [](InspectorControllerTest& t) {
             // The refusing pane is chosen but not shown: the no-item view takes its place with
             // the pane's own message, while the chosen tag and the title already follow the
             // choice.
             t.m_inspector->showInspectorByTag(2);
             EXPECT_EQ(t.m_inspector->currentInspector(), t.m_inspector->noEventView());
             EXPECT_EQ(t.m_inspector->messageField()->stringValue(), QStringLiteral("Nothing to show for A-1"));
             EXPECT_EQ(t.m_inspector->selectedInspectorTag(), 2);
             EXPECT_EQ(t.m_inspector->window()->title(), QStringLiteral("Appointment - Alarm"));
         },
         {"A canInspectEvent A-1", "A messageToInspectEvent A-1", "D willRemoveContentView"}},
        {"a text being edited when the item changes",
         [](InspectorControllerTest& t) {
             auto* pane = dynamic_cast<DetailPane*>(t.m_inspector->currentInspector());
             ASSERT_TRUE(pane && pane->field);
             ASSERT_TRUE(t.m_inspector->window()->makeFirstResponder(pane->field));
             ASSERT_TRUE(pane->field->currentEditor());
             // The text goes into the field editor over the whole old content and is not stored
             // yet. Selecting A-2 ends the editing, so the summary must be stored in A-1 before
             // the item changes.
             pane->field->currentEditor()->replaceCharactersInRange(platform::TextRange{0, pane->field->stringValue().size()},
                                                                    QStringLiteral("Planning, moved"));
             t.post("EventSelected", about(t.m_a2));
             EXPECT_EQ(summaryOf(t.m_a1), QStringLiteral("Planning, moved"));
             EXPECT_EQ(summaryOf(t.m_a2), QStringLiteral("Review"));
             // Undo changes A-1 while A-2 is inspected. It adds only the last "EventChanged
             // summary" to the list, and the pane is not refreshed for it.
             t.undo().undo();
             EXPECT_EQ(summaryOf(t.m_a1), QStringLiteral("Planning"));
         },
         {"D stores summary A-1", "EventChanged summary", "D willDisplayEvent A-1", "D update", "D didDisplayedByDelegate",
          "D didSetAndUpdateEvent A-1", "D willSetEvent A-2", "D canInspectEvent A-2",
          "D didSetEvent A-2", "D willDisplayEvent A-2", "D update", "D didDisplayedByDelegate",
          "D didSetAndUpdateEvent A-2", "EventChanged summary"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case begins with the details pane and A-1, whatever the case before left behind.
        // The hooks of this reset are dropped by showInspectingA1.
        m_inspector->showInspectorByTag(0);
        m_inspector->setEvent(m_a1);
        showInspectingA1();
        c.act(*this);
        EXPECT_EQ(m_hooks, c.hooks);
        // Taken back here in case a row ended with the flag still set, which would silence the
        // next one.
        m_inspector->setIsUpdatingData(false);
    }
}

TEST_F(InspectorControllerTest, TitlesChoosersAndNotices)
{
    // No item: the chosen pane's label alone, and its message for nothing.
    m_controller->setSelectedEvent(nullptr);
    // With nothing selected in the main window the panel opens without an item.
    m_inspector->showWindow(nullptr);
    EXPECT_EQ(m_inspector->window()->title(), QStringLiteral("Details"));
    EXPECT_EQ(m_inspector->currentInspector(), m_inspector->noEventView());
    EXPECT_EQ(m_inspector->messageField()->stringValue(), QStringLiteral("No event selected"));

    // The main window's selection: the item's kind and the label.
    m_controller->setSelectedEvent(m_a1);
    m_inspector->showWindow(nullptr);
    EXPECT_EQ(m_inspector->window()->title(), QStringLiteral("Appointment - Details"));
    m_hooks.clear();

    // By tag and by name; an unknown name and the chosen pane change nothing.
    m_inspector->showInspectorByTag(1);
    EXPECT_EQ(m_inspector->selectedInspectorTag(), 1);
    EXPECT_NE(dynamic_cast<RepeatPane*>(m_inspector->currentInspector()), nullptr);
    m_hooks.clear();
    m_inspector->showInspectorByIdentifier(QStringLiteral("Timetable"));
    m_inspector->showInspectorByIdentifier(QStringLiteral("Repeat"));
    EXPECT_TRUE(m_hooks.isEmpty()) << m_hooks.join(u'\n').toStdString();
    m_inspector->showInspectorByIdentifier(QStringLiteral("Details"));
    EXPECT_EQ(m_inspector->selectedInspectorTag(), 0);
    EXPECT_NE(dynamic_cast<DetailPane*>(m_inspector->currentInspector()), nullptr);
    // A class that is not there: the no-item pane, the title keeps the label.
    m_inspector->showInspectorByIdentifier(QStringLiteral("Missing"));
    EXPECT_EQ(m_inspector->currentInspector(), m_inspector->noEventView());
    EXPECT_EQ(m_inspector->window()->title(), QStringLiteral("Appointment - Missing"));

    // The menu's choice leaves the chooser as it is.
    platform::MenuItem menuItem(QStringLiteral("Repeat"), QStringLiteral("toggleInspectorFromMenuItem:"));
    menuItem.setTag(1);
    m_inspector->performAction(menuItem.action(), &menuItem);
    EXPECT_NE(dynamic_cast<RepeatPane*>(m_inspector->currentInspector()), nullptr);
    // The chooser still stands at 3, the tag of "Missing" chosen just before, although the repeat
    // pane with tag 1 is now on display.
    EXPECT_EQ(m_inspector->selectedInspectorTag(), 3);

    // The four notices.
    post("EventSelected", about(m_a2));
    EXPECT_EQ(m_inspector->event(), m_a2);
    post("EventChanged", about(m_a1));
    EXPECT_EQ(m_inspector->event(), m_a2) << "another item's change";
    // The entry "Inspector" marks a deletion made through the inspector, so A-2 stays although it
    // is the item named. The next notice has no such entry and clears the item although it names
    // A-1.
    post("EventDeleted", QVariantMap{{QStringLiteral("Event"), platform::toVariant(m_a2)}, {QStringLiteral("Inspector"), QStringLiteral("Inspector")}});
    EXPECT_EQ(m_inspector->event(), m_a2) << "a deletion through the inspector";
    post("EventDeleted", about(m_a1));
    EXPECT_EQ(m_inspector->event(), nullptr) << "any other deletion clears";
    m_controller->setSelectedEvent(m_a1);
    // Posted by hand with the window as its object; the inspector then takes the selection of that
    // window.
    platform::NotificationCenter::defaultCenter().postNotificationName(
        platform::Window::DidBecomeMainNotification, platform::objectVariant(m_controller->window()));
    EXPECT_EQ(m_inspector->event(), m_a1) << "a window that became main";

    // Without an entry for the chosen tag: the name given.
    auto bare = std::make_shared<InspectorController>(QVariantMap());
    // An empty configuration has no label for any tag, so the name comes back unchanged.
    EXPECT_EQ(bare->windowTitleForDocumentDisplayName(QStringLiteral("Info")), QStringLiteral("Info"));
}

TEST_F(InspectorControllerTest, TheStandardEditIsAskedUndoneAndAnnounced)
{
    showInspectingA1();
    // The calls go through the interface the panes use, so this test takes the same path as a
    // pane's edit.
    InspectorViewDelegate& inspector = *m_inspector;

    // An item the document does not hold is refused: nothing changes.
    std::shared_ptr<Event> stranger = m_a1->copy();
    stranger->setUid(QStringLiteral("X-1"));
    // The copy differs from A-1 only in its uid, so the uid alone causes the refusal. The caller's
    // pointer is cleared, and the inspected item stays.
    EXPECT_FALSE(inspector.canUpdateEvent(stranger));
    EXPECT_EQ(stranger, nullptr);
    EXPECT_EQ(m_inspector->event(), m_a1);

    // A copy of A-1 gives the document's own A-1, which is then inspected.
    m_inspector->setEvent(m_a2);
    std::shared_ptr<Event> copy = m_a1->copy();
    ASSERT_NE(copy, m_a1);
    // The copy has the uid A-1, so the pointer is exchanged for the document's own object. An edit
    // made on the copy itself would not reach the document, which is why callers go on with the
    // pointer they get back.
    EXPECT_TRUE(inspector.canUpdateEvent(copy));
    EXPECT_EQ(copy, m_a1);
    EXPECT_EQ(m_inspector->event(), m_a1);

    // The edit, its undo and redo.
    m_changes.clear();
    // The same three steps as in the pane's controlTextShouldEndEditing: announce to the document,
    // change, then send the notice.
    inspector.inspectedDocument()->willUpdateEventKey(copy, QStringLiteral("summary"));
    copy->setSummary(platform::AttributedString(QStringLiteral("Planning, long")));
    inspector.updateEventKey(copy, QStringLiteral("summary"));
    // Exactly one notice for the whole edit, although the document was told beforehand as well.
    EXPECT_EQ(m_changes, QStringList{"Event,Inspector,Key,Sender summary"});
    ASSERT_TRUE(undo().canUndo());
    undo().undo();
    EXPECT_EQ(summaryOf(m_a1), QStringLiteral("Planning"));
    undo().redo();
    EXPECT_EQ(summaryOf(m_a1), QStringLiteral("Planning, long"));
    EXPECT_TRUE(m_document->isDocumentEdited());

    // Without a main window the notice still holds every entry that has a value.
    platform::Application::setMainWindow(nullptr);
    ASSERT_EQ(platform::Application::mainWindow(), nullptr);
    m_changes.clear();
    // Only Sender is missing compared with the notice above, because there is no main window to
    // name. The other three entries must still arrive.
    inspector.updateEventKey(m_a1, QStringLiteral("summary"));
    EXPECT_EQ(m_changes, QStringList{"Event,Inspector,Key summary"});
}

TEST_F(InspectorControllerTest, TheLockButtonLocksUndoablyAndAsksTheServerOfASharedCalendar)
{
    showInspectingA1();
    platform::Button* lock = button("Lock");
    ASSERT_NE(lock, nullptr);
    EXPECT_TRUE(lock->isEnabled());
    EXPECT_EQ(lock->state(), 0);
    EXPECT_EQ(lock->toolTip(), QStringLiteral("Lock event to disable editing"));

    // The present state: no undo step, no notice.
    m_inspector->setEventLocked(false);
    // Setting the state the item already has must not leave an empty step on the undo stack.
    EXPECT_FALSE(undo().canUndo());
    EXPECT_TRUE(m_changes.isEmpty());

    // The button locks; undo and redo.
    lock->setState(1);
    // The button's state is set first, as a click would do, and the action then reads it from the
    // sender.
    m_inspector->performAction(QStringLiteral("toggleLocked:"), lock);
    EXPECT_TRUE(m_a1->isLocked());
    EXPECT_EQ(m_changes, QStringList{"Event,Inspector,Key,Sender locked"});
    EXPECT_EQ(lock->state(), 1);
    EXPECT_EQ(lock->toolTip(), QStringLiteral("Unlock event to enable editing"));
    // The item is locked already, so the count of notices stays at 1.
    m_inspector->setEventLocked(true);
    EXPECT_EQ(m_changes.size(), 1);
    undo().undo();
    EXPECT_FALSE(m_a1->isLocked());
    EXPECT_EQ(lock->state(), 0) << "the undo's notice refreshes the button";
    undo().redo();
    EXPECT_TRUE(m_a1->isLocked());

    // A shared calendar whose lock is not held here is fetched and locked first.
    PublishingDouble publishing;
    // The double lives on the stack, so the shared pointer gets a deleter that does nothing; the
    // usual one would delete an object that was never allocated with new.
    const auto server = std::shared_ptr<PublishingDouble>(&publishing, [](PublishingDouble*) {});
    DyAuthenticationController::setSharedController(server);
    const DyCalendarRef calendar = m_document->calendar();
    calendar->setSharedEditing(true);
    platform::MenuItem unlockItem(QStringLiteral("Unlock"), QStringLiteral("toggleLockedByTag:"));
    // For this action the tag carries the wish: 0 unlocks, 1 locks.
    unlockItem.setTag(0);
    m_inspector->performAction(unlockItem.action(), &unlockItem);
    EXPECT_EQ(publishing.calls, QStringList{"lock Work"});
    // From here on the item is read from the inspector and not from m_a1, so the check also holds
    // if fetching the calendar gave the document new event objects.
    EXPECT_FALSE(m_inspector->event()->isLocked());
    // Held now: the next change asks nobody.
    unlockItem.setTag(1);
    m_inspector->performAction(unlockItem.action(), &unlockItem);
    // Still the one call from the unlocking before.
    EXPECT_EQ(publishing.calls.size(), 1);
    EXPECT_TRUE(m_inspector->event()->isLocked());
    // A server that refuses: nothing changes.
    calendar->setLocked(false);
    publishing.code = 7;
    // The calendar's lock was dropped above, so the server has to be asked again. Its refusal
    // stops the change, and the item stays locked.
    m_inspector->setEventLocked(false);
    EXPECT_TRUE(m_inspector->event()->isLocked());
    // Must happen before the test ends, because the shared pointer does not keep the double on the
    // stack alive.
    DyAuthenticationController::setSharedController(nullptr);

    // No item: the button is off.
    m_inspector->setEvent(nullptr);
    EXPECT_FALSE(lock->isEnabled());
}

TEST_F(InspectorControllerTest, ThePreviewGrowsAndShrinksThePanelDownwards)
{
    showInspectingA1();
    platform::Window& panel = *m_inspector->window();
    const auto settle = [&] {
        // Runs the panel's animation on the test's clock: each round moves it on by 50 and fires
        // the timers that are due. After 100 rounds, 5000 in all, the loop gives up, so an
        // animation that never ends fails the assertion instead of hanging the test.
        for (int i = 0; i < 100 && panel.isAnimatingFrame(); ++i) {
            m_clock.advance(50);
            platform::Timer::fireDueTimers();
        }
        ASSERT_FALSE(panel.isAnimatingFrame());
    };
    settle();
    // Shown from the start: no setting counts as on.
    ASSERT_EQ(m_inspector->currentPreview(), m_inspector->previewBox());
    // The panel changes by exactly the height between the two views that take turns in it. With a
    // preview of 120 and a placeholder of 20, for example, it would lose 100 when the preview is
    // hidden.
    const double difference = m_inspector->previewBox()->frame().size.height - m_inspector->placeholderView()->frame().size.height;
    ASSERT_GT(difference, 0);
    const Rect shown = panel.frame();
    // The origin is the lower left corner, so the top edge is y plus height. Keeping it fixed
    // means the origin moves: a panel at y 200 with height 400 that loses 100 ends at y 300, with
    // the top still at 600.
    const auto top = [](const Rect& frame) { return frame.origin.y + frame.size.height; };

    m_inspector->setPreviewVisible(false);
    settle();
    EXPECT_EQ(panel.frame().size.height, shown.size.height - difference);
    EXPECT_EQ(top(panel.frame()), top(shown));
    EXPECT_EQ(m_inspector->currentPreview(), m_inspector->placeholderView());
    EXPECT_FALSE(platform::UserDefaults::standard().boolForKey(InspectorController::kShowPreviewKey));

    // delayedTogglePreview takes no argument, so the button is put into its new state beforehand,
    // as a click would do.
    m_inspector->expandPreviewButton()->setState(1);
    m_inspector->delayedTogglePreview();
    settle();
    // The whole frame must be the old one again, position included, so hiding and showing add up
    // to nothing.
    EXPECT_EQ(panel.frame(), shown);
    EXPECT_EQ(m_inspector->previewBox()->superview(), panel.contentView().get());

    // A pane without preview: the button goes off, YES is stored, no size change.
    m_inspector->setPreviewVisible(false);
    settle();
    m_inspector->showInspectorByTag(2);
    ASSERT_EQ(m_inspector->currentInspector(), m_inspector->noEventView());
    m_inspector->showInspectorByTag(1);
    auto* repeat = dynamic_cast<RepeatPane*>(m_inspector->currentInspector());
    ASSERT_NE(repeat, nullptr);
    // Switched only now, after the pane was accepted and displayed, so the item stays on show and
    // only the preview is denied.
    repeat->refuses = true;
    const Rect hidden = panel.frame();
    m_inspector->expandPreviewButton()->setState(1);
    m_inspector->setPreviewVisible(true);
    settle();
    EXPECT_EQ(m_inspector->expandPreviewButton()->state(), 0);
    // The wish is stored although this pane cannot fulfil it, so setting and button state differ
    // here on purpose.
    EXPECT_TRUE(platform::UserDefaults::standard().boolForKey(InspectorController::kShowPreviewKey));
    EXPECT_EQ(panel.frame(), hidden);
    repeat->refuses = false;
}

// The alarm window as the alarm scheduler offers it.
class AlarmWindowDouble : public AlarmControllerDouble {
public:
    // The double owns its window and lends it out, so the window lasts as long as the double.
    platform::Window* alarmWindow() const override { return window.get(); }
    std::shared_ptr<platform::Window> window = std::make_shared<platform::Window>(Rect(500, 300, 200, 100));
};

TEST_F(InspectorControllerTest, ThePanelTakesTheKeyboardFromCalendarWindowsButNotFromTheAlarmWindow)
{
    auto alarms = std::make_shared<AlarmWindowDouble>();
    // The panel finds the alarm window through the shared controller, so the double has to be in
    // place before the questions below.
    DyAlarmControllerSupport::setSharedAlarmController(alarms);
    m_inspector->showWindow(nullptr);
    auto* panel = dynamic_cast<DyInspectorPanel*>(m_inspector->window());
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->canBecomeMainWindow());

    alarms->window->makeKeyAndOrderFront();
    ASSERT_TRUE(alarms->window->isKeyWindow());
    EXPECT_FALSE(panel->canBecomeKeyWindow());
    EXPECT_FALSE(panel->acceptsInput());
    // The request has no effect while the alarm window has the keyboard.
    panel->makeKeyWindow();
    EXPECT_TRUE(alarms->window->isKeyWindow());

    m_controller->window()->makeKeyAndOrderFront();
    EXPECT_TRUE(panel->canBecomeKeyWindow());
    // With a calendar window as key window the same request succeeds.
    panel->makeKeyWindow();
    EXPECT_TRUE(panel->isKeyWindow());
    // Taken from a calendar window, the panel keeps accepting while it is key.
    EXPECT_TRUE(panel->acceptsFirstResponder());

    alarms->window->close();
    // The shared controller is global, so it is reset to keep this alarm window out of later
    // tests.
    DyAlarmControllerSupport::setSharedAlarmController(nullptr);
}

TEST_F(InspectorControllerTest, ThePanelKeepsItsPlaceAndComesBackAfterClosing)
{
    showInspectingA1();
    platform::Window& panel = *m_inspector->window();
    // Only the position changes; the size stays that of the panel, so the last checks can compare
    // origins alone.
    const Rect moved(150, 234, panel.frame().size.width, panel.frame().size.height);
    panel.setFrame(moved);
    // Called directly, so the place is stored without waiting for the window system to report the
    // move.
    m_inspector->windowDidMove(&panel);
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey(InspectorController::kFrameKey), panel.stringWithSavedFrame());

    // Closed, the panel forgets its item; shown again, it inspects the selection.
    panel.performClose();
    EXPECT_FALSE(m_inspector->isVisible());
    EXPECT_EQ(m_inspector->event(), nullptr);
    m_inspector->showWindow(nullptr);
    EXPECT_TRUE(m_inspector->isVisible());
    // The item was forgotten on closing, so A-1 can only come from the main window's selection,
    // which still holds it.
    EXPECT_EQ(m_inspector->event(), m_a1);

    // Another inspector opens where this one was.
    auto next = std::make_shared<InspectorController>(testConfiguration());
    // A second controller with the same configuration; the place it opens at comes from the frame
    // stored under kFrameKey.
    next->showWindow(nullptr);
    // (Within the two points by which a host window may settle.)
    EXPECT_NEAR(next->window()->frame().origin.x, moved.origin.x, 3);
    EXPECT_NEAR(next->window()->frame().origin.y, moved.origin.y, 3);
    next->window()->close();
}

} // namespace
