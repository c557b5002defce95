#include "tests/platform/ui/UITestSupport.h"

#include "daybrook/inspector/DyAttachmentTableSupport.h"
#include "daybrook/inspector/InspectorAlarmController.h"
#include "daybrook/inspector/InspectorAttachmentController.h"
#include "daybrook/inspector/InspectorContentView.h"
#include "daybrook/inspector/InspectorDetailController.h"
#include "daybrook/inspector/InspectorViewDelegate.h"
#include "daybrookLogic/Appointment.h"
#include "daybrookLogic/ToDo.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewBuilders.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

using platform::Rect;
using platform::Size;

namespace {

QStringList* hooks = nullptr;

// The panes the lists stack, as stand-ins of a fixed height each (the to-do
// pane takes room for to-dos only; the notes pane grows by `grow` at its
// next layout). Each writes down the hooks and actions it gets.
struct StandIn {
    const char* name;
    double height;
};
// In the order in which the page stacks them. The offsets expected below are the running sums of
// these heights: 0, 30, 54, 144 and so on.
const StandIn kDetailPanes[] = {
    {"InspectorSummaryController", 30}, {"InspectorLocationController", 24}, {"InspectorTimeController", 90},
    {"InspectorPriorityController", 22}, {"InspectorStatusController", 22},  {"InspectorToDoController", 40},
    {"InspectorNotesController", 50},    {"InspectorCreatedController", 18},
};
const StandIn kReminderPanes[] = {
    {"InspectorAlarmDisplayController", 60},
    {"InspectorAlarmSoundController", 60},
    {"InspectorAlarmEmailController", 60},
    {"InspectorAlarmURLController", 60},
};

// One class stands for all the panes, told apart by the name it was registered under.
class StandInPane : public InspectorViewController {
public:
    StandInPane(QString name, double height) : m_name(std::move(name))
    {
        // The width of 100 is not one a page would give, so a pane that was never laid out shows
        // up in the width checks.
        setContentView(std::make_shared<platform::View>(Rect(0, 0, 100, height)));
        for (const char* action : {"setDefaultValues:", "useDefaultValues:"})
            registerAction(QString::fromLatin1(action), [this, action](platform::Object*) { note(QString::fromLatin1(action)); });
    }
    // Must be the registered name, not that of this class: the tests find and label the panes by
    // it.
    QString className() const override { return m_name; }
    bool shouldDisplay() const override
    {
        // With no item the cast gives null, so the to-do pane is hidden then too. The other panes
        // are displayed for any item.
        return m_name != QLatin1String("InspectorToDoController") || dynamic_cast<ToDo*>(event().get());
    }
    // Grows once and then sets grow back to 0, so a second layout leaves the height alone: with
    // grow at 15 the notes go from 50 to 65 and stay there.
    void sizeToFit() override
    {
        if (grow == 0)
            return;
        const Size size = contentView()->frame().size;
        contentView()->setFrameSize(Size(size.width, size.height + grow));
        grow = 0;
    }
    void willSetEvent(const std::shared_ptr<Event>&) override { note(QStringLiteral("willSetEvent")); }
    void didSetEvent(const std::shared_ptr<Event>&) override { note(QStringLiteral("didSetEvent")); }
    void updateEvent(const std::shared_ptr<Event>&) override { note(QStringLiteral("updateEvent")); }
    void updateLocked(bool) override { note(QStringLiteral("updateLocked")); }

    double grow = 0;

private:
    void note(const QString& what) const
    {
        // Cuts "Inspector" (9 letters) from the front and "Controller" (10) from the end:
        // "InspectorSummaryController" is noted as "Summary willSetEvent".
        if (hooks)
            hooks->append(m_name.mid(9).chopped(10) + u' ' + what);
    }
    QString m_name;
};

// Only keeps the item it is given, so a test can read back what the page passed on.
class StandInTable : public DyAttachmentTableSupport {
public:
    std::shared_ptr<platform::View> contentView() const override { return m_view; }
    void setEvent(const std::shared_ptr<Event>& event) override { m_event = event; }
    std::shared_ptr<Event> event() const override { return m_event; }

private:
    std::shared_ptr<platform::View> m_view = std::make_shared<platform::View>(Rect(0, 0, 50, 50));
    std::shared_ptr<Event> m_event;
};

// The inspector as far as a list pane asks it: the inspected item and the
// panel's content view.
class ListPanelDouble : public InspectorViewDelegate {
public:
    DyEventEditingDocument* inspectedDocument() override { return nullptr; }
    InspectorContentView* contentView() const override { return content.get(); }
    void setNeedsUpdate(bool) override {}
    void setIsUpdatingData(bool) override {}
    bool isUpdatingData() const override { return false; }
    bool isLocked() const override { return false; }
    void setEvent(const std::shared_ptr<Event>& item) override { event_ = item; }
    std::shared_ptr<Event> event() const override { return event_; }
    void updateEventKey(const std::shared_ptr<Event>&, const QString&) override {}
    bool canUpdateEvent(std::shared_ptr<Event>&) override { return false; }

    // Must be an InspectorContentView shared with the scroll view, which shows it as its document
    // in SetUp().
    std::shared_ptr<InspectorContentView> content = std::make_shared<InspectorContentView>(Rect(0, 0, 400, 300));
    std::shared_ptr<Event> event_;
};

// m_registered holds names that were free before the test, and m_replaced those that had a class,
// together with its factory. The split decides in TearDown() what is removed and what is put back.
class InspectorViewListControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before any pane can be made, so that no hook is missed.
        hooks = &m_hooks;
        for (const StandIn& pane : kDetailPanes)
            standIn(QString::fromLatin1(pane.name), pane.height);
        for (const StandIn& pane : kReminderPanes)
            standIn(QString::fromLatin1(pane.name), pane.height);
        // A table class that is already there is left in place; only one registered here is noted
        // for removal.
        if (!platform::ClassRegistry<DyAttachmentTableSupport>::shared().contains(DyAttachmentTableSupport::kClassName)) {
            platform::ClassRegistry<DyAttachmentTableSupport>::shared().registerClass<StandInTable>(DyAttachmentTableSupport::kClassName);
            m_registered.push_back(DyAttachmentTableSupport::kClassName);
        }
        m_window = std::make_shared<platform::Window>(Rect(0, 0, 400, 300));
        // The page's width comes from what this scroll view shows, 400 points at first, which is
        // why the panel's content can't stand alone.
        m_scroll = std::make_shared<platform::ScrollView>(Rect(0, 0, 400, 300));
        m_scroll->setDocumentView(m_panel.content);
        m_window->contentView()->addSubview(m_scroll);
    }
    void TearDown() override
    {
        // The page is told to let go of the panel while the panel, the window and the scroll view
        // still exist.
        if (m_pane)
            m_pane->willRemoveContentView();
        // The list mixes names of both registries, so each name is taken out of both.
        for (const QString& name : m_registered) {
            platform::ClassRegistry<InspectorViewController>::shared().unregisterClass(name);
            platform::ClassRegistry<DyAttachmentTableSupport>::shared().unregisterClass(name);
        }
        // The program's own panes come back.
        for (const auto& [name, factory] : m_replaced)
            platform::ClassRegistry<InspectorViewController>::shared().registerClass(name, factory);
        hooks = nullptr;
    }

    // Registers a stand-in under the name; a pane the program has is put
    // back after the test, so the stack is measured on known heights.
    void standIn(const QString& name, double height)
    {
        auto& registry = platform::ClassRegistry<InspectorViewController>::shared();
        if (auto factory = registry.factory(name))
            m_replaced.emplace_back(name, std::move(factory));
        else
            m_registered.push_back(name);
        // Name and height are captured by value, since the factory is called long after this
        // function has returned.
        registry.registerClass(name, [name, height] { return std::make_shared<StandInPane>(name, height); });
    }

    // The page made as the inspector makes it, shown in the panel's content view.
    template <class Page>
    Page& show(const QString& nib, const std::shared_ptr<Event>& item)
    {
        auto page = std::make_shared<Page>();
        // The delegate comes before the nib and its awakening, so the page can already ask the
        // panel while it sets itself up.
        page->setDelegate(&m_panel);
        EXPECT_TRUE(platform::ViewBuilders::loadNibNamed(nib, *page));
        page->awakeFromNib();
        // The panel has the item before the hooks run; otherwise the page would be added while the
        // panel still answered with the former one.
        m_panel.event_ = item;
        page->willAddContentView();
        m_panel.content->addSubview(page->contentView());
        page->didSetEvent(item);
        page->willDisplayEvent(item);
        page->update();
        page->didDisplayedByDelegate(nullptr);
        // The fixture holds the page, so the reference returned lasts only until m_pane is reset
        // or show() is called again.
        m_pane = page;
        return *page;
    }

    // "Summary 0+30 …": each displayed sub-pane's name, offset and height.
    static QString stack(const InspectorViewListController& list)
    {
        // The offsets and heights are whole numbers and print without decimals, as in "Time
        // 54+90". Panes not displayed are passed over, so a gap left for one would show as a jump
        // in the offsets.
        QStringList parts;
        for (const auto& pane : list.controllers())
            if (pane->shouldDisplay())
                parts << QStringLiteral("%1 %2+%3")
                             .arg(pane->className().mid(9).chopped(10))
                             .arg(pane->contentView()->frame().origin.y)
                             .arg(pane->contentView()->frame().size.height);
        return parts.join(u", ");
    }

    QStringList m_hooks;
    QStringList m_registered;
    std::vector<std::pair<QString, platform::ClassRegistry<InspectorViewController>::Factory>> m_replaced;
    ListPanelDouble m_panel;
    std::shared_ptr<platform::Window> m_window;
    std::shared_ptr<platform::ScrollView> m_scroll;
    // Declared last and so destroyed first: the page has a plain pointer to m_panel and must not
    // outlive it.
    std::shared_ptr<InspectorViewController> m_pane;
};

TEST_F(InspectorViewListControllerTest, TheDetailsStackTheirDisplayedPanesAtTheVisibleWidth)
{
    struct Case {
        const char* name;
        // A function, so that each case gets a new item when it runs.
        std::function<std::shared_ptr<Event>()> item;
        const char* stack;
        double height;
    };
    // The stack's height is the end of its last pane. For the appointment Created ends at 238 + 18
    // = 256; the to-do pane pushes the notes from 188 to 228, and the end comes to 278 + 18 = 296.
    const Case cases[] = {
        {"an appointment: no to-do pane, the notes right under the status", [] { return std::make_shared<Appointment>(); },
         "Summary 0+30, Location 30+24, Time 54+90, Priority 144+22, Status 166+22, Notes 188+50, Created 238+18", 256},
        {"a to-do: eight panes", [] { return std::make_shared<ToDo>(); },
         "Summary 0+30, Location 30+24, Time 54+90, Priority 144+22, Status 166+22, ToDo 188+40, Notes 228+50, Created 278+18",
         296},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& page = show<InspectorDetailController>(InspectorDetailController::kNibName, c.item());
        EXPECT_EQ(stack(page), QString::fromLatin1(c.stack));
        const double width = 400 - InspectorViewListController::kMargin;
        for (const auto& pane : page.controllers()) {
            if (pane->shouldDisplay()) {
                EXPECT_EQ(pane->contentView()->frame().size.width, width) << pane->className().toStdString();
            }
        }
        EXPECT_EQ(page.contentView()->frame().size, Size(width, c.height));
        // Smallest and largest size are the same: the page has exactly one height for its panes
        // and can't be stretched.
        EXPECT_EQ(page.minSize(), Size(width, c.height));
        EXPECT_EQ(page.maxSize(), Size(width, c.height));
        // The panel's content follows the page, shrinking from 300 points to 256 in the first
        // case.
        EXPECT_EQ(m_panel.content->frame().size, Size(width, c.height));
        // The named sub-panes are the panes of their classes.
        EXPECT_EQ(page.notesController()->className(), QStringLiteral("InspectorNotesController"));
        // controllers() includes the panes not displayed, so the index is the place in the full
        // order: Time is the third whatever the item.
        EXPECT_EQ(page.timeController(), page.controllers()[2].get());
        // The next case uses the same panel and scroll view, so this page must stop following them
        // first. From the reset on, the reference is no longer valid.
        page.willRemoveContentView();
        m_pane.reset();
    }
}

TEST_F(InspectorViewListControllerTest, EveryHookReachesEverySubPaneDisplayedOrNot)
{
    auto& page = show<InspectorDetailController>(InspectorDetailController::kNibName, std::make_shared<Appointment>());
    // Drops what show() itself caused; only the two calls below are counted.
    m_hooks.clear();
    // Null is allowed here and must reach the sub-panes like any item.
    page.willSetEvent(nullptr);
    page.update();
    for (const char* hook : {"willSetEvent", "updateEvent", "updateLocked"}) {
        SCOPED_TRACE(hook);
        EXPECT_EQ(m_hooks.filter(QString::fromLatin1(hook)),
                  QStringList({"Summary", "Location", "Time", "Priority", "Status", "ToDo", "Notes", "Created"})
                      .replaceInStrings(QRegularExpression("$"), u' ' + QString::fromLatin1(hook)));
    }
    // The sub-panes talk to the panel directly, not through the page that stacks them.
    for (const auto& pane : page.controllers())
        EXPECT_EQ(pane->delegate(), &m_panel);
}

TEST_F(InspectorViewListControllerTest, TheListFollowsThePanelsWidthAndItsTextPanesHeights)
{
    auto& page = show<InspectorDetailController>(InspectorDetailController::kNibName, std::make_shared<Appointment>());
    int frameNotices = 0;
    auto counter = std::make_shared<int>();
    platform::NotificationCenter::defaultCenter().addObserver(
        counter, platform::View::FrameDidChangeNotification, QVariant(), [&](const platform::Notification& n) {
            // Only the panel's content and the page's own view count; notices from the sub-panes
            // or the scroll view are let through.
            if (n.objectRef().get() == m_panel.content.get() || n.objectRef().get() == page.contentView().get())
                ++frameNotices;
        });

    // Laid out again without change: no size changes, no frame notice.
    page.sizeToFit();
    // A layout that sent notices without a change could set itself off again, since the list
    // follows the frames of the panel.
    EXPECT_EQ(frameNotices, 0);

    // The panel grows wider: the list follows at the new visible width less 12.
    m_scroll->setFrameSize(Size(520, 300));
    // Only the width changes; the height is passed on as it was, so what follows is due to the
    // width.
    m_panel.content->setFrameSize(Size(520, m_panel.content->frame().size.height));
    EXPECT_EQ(page.contentView()->frame().size.width, 508);
    for (const auto& pane : page.controllers()) {
        if (pane->shouldDisplay()) {
            EXPECT_EQ(pane->contentView()->frame().size.width, 508);
        }
    }

    // The notes need another line: their window says so, the created line moves down.
    static_cast<StandInPane*>(page.notesController())->grow = 15;
    // The sender is a view that is not the page's window. The notes' grow stays at 15, as no
    // layout uses it up, and is still there for the next notice.
    platform::NotificationCenter::defaultCenter().postNotificationName(InspectorViewListController::kTextViewSizeChanged,
                                                                       platform::toVariant(std::make_shared<platform::View>()));
    EXPECT_EQ(page.createdController()->contentView()->frame().origin.y, 238) << "another window's text: nothing";
    platform::NotificationCenter::defaultCenter().postNotificationName(InspectorViewListController::kTextViewSizeChanged,
                                                                       platform::toVariant(m_window));
    // Created moves down by the 15 points the notes gained, 238 to 253, and the whole list grows
    // from 256 to 271.
    EXPECT_EQ(page.createdController()->contentView()->frame().origin.y, 253);
    EXPECT_EQ(page.contentView()->frame().size.height, 271);

    // Taken out of the panel, the list follows nothing.
    page.willRemoveContentView();
    m_scroll->setFrameSize(Size(450, 300));
    m_panel.content->setFrameSize(Size(450, 271));
    // Still 508: a list that went on following would now be 450 - 12 = 438 wide.
    EXPECT_EQ(page.contentView()->frame().size.width, 508);
    // The page has already been taken out; without the reset TearDown() would call
    // willRemoveContentView() a second time.
    m_pane.reset();
}

TEST_F(InspectorViewListControllerTest, APaneNotBuiltIsLeftOutWithOneLogLineAndNoGap)
{
    // Taken out after SetUp(), and before the page is made, since that is when the class is looked
    // up. TearDown() puts back a class the program had under this name.
    platform::ClassRegistry<InspectorViewController>::shared().unregisterClass(QStringLiteral("InspectorLocationController"));
    platform::LogCapture log;
    auto& page = show<InspectorDetailController>(InspectorDetailController::kNibName, std::make_shared<Appointment>());
    // What follows Summary moves up by the missing 24 points: Time from 54 to 30, Created from 238
    // to 214.
    EXPECT_EQ(stack(page), QStringLiteral("Summary 0+30, Time 30+90, Priority 120+22, Status 142+22, Notes 164+50, Created 214+18"));
    EXPECT_EQ(page.locationController(), nullptr);
    // The accessor asked just above must not log the missing class once more.
    EXPECT_EQ(log.lines().filter(QStringLiteral("InspectorLocationController")).size(), 1);
}

TEST_F(InspectorViewListControllerTest, TheRemindersPageNeedsAStartTimeAndPassesTheDefaultsOn)
{
    // Has neither a delegate nor a nib: the two questions are answered from the item alone.
    InspectorAlarmController page;
    auto timed = std::make_shared<Appointment>();
    timed->setStartTime(platform::CalendarDate(QDateTime(QDate(2026, 12, 17), QTime(9, 0))));
    struct Case {
        const char* name;
        std::shared_ptr<Event> item;
        bool inspects;
        QString message;
    };
    // An item without a start time gets a message of its own, so the user learns why there is
    // nothing to set.
    const Case cases[] = {
        {"no item", nullptr, false, QStringLiteral("No event selected")},
        {"no start time", std::make_shared<Appointment>(), false,
         QStringLiteral("Alarms can't be set because event has no start time")},
        {"a start time", timed, true, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(page.canInspectEvent(c.item), c.inspects);
        EXPECT_EQ(page.messageToInspectEvent(c.item), c.message);
    }

    auto& shown = show<InspectorAlarmController>(InspectorAlarmController::kNibName, timed);
    EXPECT_EQ(stack(shown), QStringLiteral("AlarmDisplay 0+60, AlarmSound 60+60, AlarmEmail 120+60, AlarmURL 180+60"));
    ASSERT_NE(shown.useDefaultsButton(), nullptr);
    // Four panes of 60 points end at 240. The view that holds the button is measured, as the
    // button's own frame counts from inside it.
    EXPECT_GE(shown.useDefaultsButton()->superview()->frame().origin.y, 240) << "the button lies under the panes";
    EXPECT_GT(shown.contentView()->frame().size.height, 240);

    auto& defaults = platform::UserDefaults::standard();
    // Set first and removed last, so the defaults, shared by the whole program, are left without
    // the test's value.
    for (const bool set : {true, false}) {
        SCOPED_TRACE(set ? "AlarmDisplay set" : "AlarmDisplay absent");
        if (set)
            defaults.setVolatileObject(QStringLiteral("15 minutes"), InspectorAlarmController::kAlarmDisplayKey);
        else
            defaults.removeVolatileObjectForKey(InspectorAlarmController::kAlarmDisplayKey);
        // With the volatile value gone a registered default may still answer for the key; the
        // button is then rightly enabled, so the expectation is worked out here and not fixed as
        // false.
        const bool registered = !set && defaults.objectForKey(InspectorAlarmController::kAlarmDisplayKey).isValid();
        // The button's state is brought up to date only by an update, not by the change of the
        // default itself.
        shown.update();
        EXPECT_EQ(shown.useDefaultsButton()->isEnabled(), set || registered);
    }

    m_hooks.clear();
    // The first action is called on the page, the second goes through the button, so the button's
    // target and action are tested along with the passing on. The first reaches the four panes
    // before the second starts.
    shown.setDefaultValues(nullptr);
    shown.useDefaultsButton()->sendAction();
    EXPECT_EQ(m_hooks, QStringList({"AlarmDisplay setDefaultValues:", "AlarmSound setDefaultValues:", "AlarmEmail setDefaultValues:",
                                    "AlarmURL setDefaultValues:", "AlarmDisplay useDefaultValues:", "AlarmSound useDefaultValues:",
                                    "AlarmEmail useDefaultValues:", "AlarmURL useDefaultValues:"}));
}

TEST_F(InspectorViewListControllerTest, TheAttachmentsPageHandsTheItemToItsTable)
{
    auto first = std::make_shared<Appointment>();
    auto& page = show<InspectorAttachmentController>(InspectorAttachmentController::kNibName, first);
    ASSERT_NE(page.attachmentController(), nullptr);
    EXPECT_EQ(page.attachmentController()->event(), first);
    // Being made is not enough: the table's view must also lie somewhere within the page's view.
    EXPECT_TRUE(page.attachmentController()->contentView()->isDescendantOf(page.contentView().get()));
    struct Case {
        const char* hook;
        std::function<void(InspectorAttachmentController&, const std::shared_ptr<Event>&)> send;
    };
    // Either hook alone must bring the item to the table, as the page may get one without the
    // other.
    const Case cases[] = {
        {"didSetEvent", [](auto& p, const auto& e) { p.didSetEvent(e); }},
        {"willDisplayEvent", [](auto& p, const auto& e) { p.willDisplayEvent(e); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hook);
        // A new item for each case, compared by identity, so one left in the table by the case
        // before can't pass for it.
        auto item = std::make_shared<ToDo>();
        c.send(page, item);
        EXPECT_EQ(page.attachmentController()->event(), item);
        // Null must go through as well, or the table would keep showing the attachments of an item
        // no longer selected.
        c.send(page, nullptr);
        EXPECT_EQ(page.attachmentController()->event(), nullptr);
    }
}

} // namespace
