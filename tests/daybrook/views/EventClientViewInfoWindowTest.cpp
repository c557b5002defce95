#include "ItemViewFixture.h"

#include "Datefold/InfoWindow.h"
#include "daybrook/views/AppointmentItem.h"
#include "daybrook/views/AttachmentDrawingExtensions.h"
#include "daybrook/views/BannerController.h"
#include "daybrook/views/ClockController.h"
#include "daybrook/views/DayTimebarView.h"
#include "daybrook/views/EventItemCommands.h"
#include "daybrook/views/VerticalStripView.h"
#include "platform/core/Log.h"
#include "platform/ui/Application.h"
#include "platform/ui/ClipView.h"
#include "platform/ui/Panel.h"

using platform::Point;
using platform::Rect;
using platform::Size;

namespace {

// The controller of the shared floating info window, as the banner's and
// the clock's are.
class InfoControllerDouble : public platform::WindowController {
protected:
    std::shared_ptr<platform::Window> makeWindow() override
    {
        return std::dynamic_pointer_cast<platform::Window>(InfoWindow::infoWindow()->shared_from_this());
    }
};

// An item view with an info window that records what it is asked to show;
// an event with attendees or attachments has an
// Attachments menu, which it records popping up.
class InfoView : public StackingItemView {
public:
    using StackingItemView::StackingItemView;

    // The recording double, or without one the base's own controller.
    platform::WindowController* infoWindowController() const override
    {
        return infoController ? infoController.get() : StackingItemView::infoWindowController();
    }
    void updateInfoForItem(EventItem* item, bool animate, const std::optional<QVariantMap>& info) override
    {
        calls << QStringLiteral("info %1 %2 %3")
                     .arg(summaryOf(item), animate ? "animated" : "at once", info ? info->keys().join(',') : "-");
        StackingItemView::updateInfoForItem(item, animate, info);
    }
    using EventClientView::updateInfoForItem;
    bool popUpAttachmentMenuForItem(EventItem& item) override
    {
        if (!item.event() || AttachmentDrawingExtensions::allAttachments(*item.event()).empty())
            return false;
        calls << QStringLiteral("attachments menu %1").arg(summaryOf(&item));
        return true;
    }

    std::shared_ptr<InfoControllerDouble> infoController = std::make_shared<InfoControllerDouble>();
};

// An appointment's item that records the double-click actions it is asked for.
class DoubleClickItem : public AppointmentItem {
public:
    bool performItemDoubleAction(platform::Object* sender) override
    {
        senders.push_back(sender);
        return false;
    }
    bool performAttachmentAction(platform::Object*) override { return handlesAttachments; }
    std::vector<platform::Object*> senders;
    bool handlesAttachments = false;
};

// Item views of the 10th of March 2005 (eight items) in a window, inside a
// clip view that shows the top 60 points (three rows of 20).
class EventClientViewInfoWindowTest : public ItemViewFixture {
protected:
    ~EventClientViewInfoWindowTest() override
    {
        InfoWindow::infoWindow()->orderOut();
        platform::Application::setMainWindow(nullptr);
    }

    std::shared_ptr<InfoView> infoViewOn(int dayOfMonth, double visibleHeight = 60)
    {
        auto controller = std::make_shared<WindowControllerDouble>(Size(200, 400));
        controller->setDocument(m_document);
        m_controllers.push_back(controller);
        auto view = CalendarClientView::create<InfoView>(Rect(0, 0, 200, 400), m_model->dayModelForDate(day(2005, 3, dayOfMonth)),
                                                         CalendarLayout::layoutForTheme("List", "Vertical"));
        view->setFocus(true);
        view->setWantsInfoWindow(true);
        m_clip = std::make_shared<platform::ClipView>(Rect(0, 400 - visibleHeight, 200, visibleHeight));
        m_clip->setDocumentView(view);
        controller->window()->contentView()->addSubview(m_clip);
        controller->window()->display();
        return view;
    }

    double scrolled() const { return m_clip->bounds().y(); }

    static platform::Window& shared() { return *InfoWindow::infoWindow(); }

    std::shared_ptr<platform::ClipView> m_clip;
};

TEST_F(EventClientViewInfoWindowTest, WithoutAnItemAVisibleInfoWindowIsOrderedOut)
{
    const auto view = infoViewOn(10);
    ASSERT_EQ(view->infoWindow(), nullptr) << "the window is not made by asking";
    view->infoController->window();
    ASSERT_EQ(view->infoWindow(), &shared());
    shared().orderFront();
    platform::LogCapture log;

    // With an item the base shows nothing (the views with an info window do).
    const auto lunch = itemNamedIn(*view, QStringLiteral("Lunch with Carla"));
    view->updateInfoForItem(lunch.get(), false);
    EXPECT_TRUE(shared().isVisible());
    view->updateInfoForItem(nullptr, false);
    EXPECT_FALSE(shared().isVisible());
    EXPECT_EQ(log.lines(), QStringList{"EventClientView: infoWindow orderOut:"});
    EXPECT_EQ(view->calls, QStringList({"info Lunch with Carla at once showTime", "info - at once -"}));

    // A view that does not want an info window has none to hide.
    shared().orderFront();
    view->setWantsInfoWindow(false);
    EXPECT_EQ(view->infoWindow(), nullptr);
    view->updateInfoForItem(nullptr, false);
    EXPECT_TRUE(shared().isVisible());
}

// The banner is the item views' own info window: a view that wants one
// has the banner's panel once it is made (asking makes none) and hides it
// when there is no item. The time grid has the clock's window instead and
// a strip has none.
TEST_F(EventClientViewInfoWindowTest, TheBannerIsTheInfoWindowOfTheItemViews)
{
    const auto view = infoViewOn(10);
    view->infoController = nullptr;
    BannerController& banner = *BannerController::sharedBannerController();
    EXPECT_EQ(view->infoWindowController(), &banner);
    EXPECT_EQ(std::make_shared<DayTimebarView>(Rect(0, 0, 100, 100))->infoWindowController(),
              ClockController::sharedClockController().get());
    const auto strip = std::make_shared<VerticalStripView>(Rect(0, 0, 100, 20));
    EXPECT_EQ(strip->infoWindowController(), nullptr);
    EXPECT_EQ(strip->infoWindow(), nullptr);

    const auto lunch = itemNamedIn(*view, QStringLiteral("Lunch with Carla"));
    view->setSelectedItem(lunch, false);
    EventItemCommands::forView(*view).attributes().showNoteEditor(*view, nullptr);
    platform::Window* panel = banner.window();
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(view->infoWindow(), panel);
    platform::LogCapture log;
    view->updateInfoForItem(lunch.get(), false);
    EXPECT_TRUE(panel->isVisible()) << "the base shows nothing for an item";
    view->updateInfoForItem(nullptr, false);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(log.lines(), QStringList{"EventClientView: infoWindow orderOut:"});
    banner.setEvent(nullptr);
}

TEST_F(EventClientViewInfoWindowTest, ASelectedItemBelowTheVisiblePartIsScrolledIntoSight)
{
    const auto view = infoViewOn(10);
    const auto items = *view->eventItems();
    ASSERT_GE(items.size(), 6u);
    struct Case {
        size_t index;  // rows of 20 from the top; 0 to 60 is in sight
        double scrolledFrom;
        double scrolledTo;
    };
    const Case cases[] = {
        {5, 0, 60},   // 100 to 120 below 0 to 60: just into sight at the bottom
        {6, 50, 80},  // 120 to 140 below 50 to 110
        {5, 50, 50},  // 100 to 120, partly in sight: stays
        {2, 50, 50},  // 40 to 60, partly in sight: stays
        {2, 0, 0},    // wholly in sight
        {0, 30, 0},   // above: up to its top
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        m_clip->scrollToPoint(Point(0, c.scrolledFrom));
        view->setSelectedItem(nullptr, false);
        view->setSelectedItem(items[c.index]);
        EXPECT_EQ(scrolled(), c.scrolledTo);
    }
    EXPECT_TRUE(view->isVisibleItem(nullptr));
    m_clip->scrollToPoint(Point(0, 30));
    view->scrollItemToVisible(nullptr);
    EXPECT_EQ(scrolled(), 30) << "nothing to show, nothing scrolled";
}

TEST_F(EventClientViewInfoWindowTest, TheInfoWindowFollowsOnlyInTheMainWindow)
{
    const auto view = infoViewOn(10);
    platform::Window& window = *view->window();
    ASSERT_TRUE(window.makeFirstResponder(view.get()));
    view->infoController->window();
    shared().orderFront();
    const auto lunch = itemNamedIn(*view, QStringLiteral("Lunch with Carla"));
    view->calls.clear();

    // Not the main window: nothing is moved or hidden.
    ASSERT_FALSE(window.isMainWindow());
    view->scrollItemToVisible(lunch.get());
    view->scrollItemToVisible(nullptr);
    EXPECT_TRUE(view->calls.isEmpty());
    EXPECT_TRUE(shared().isVisible());

    // The main window, the view with the keyboard: it follows the item, and without one it hides.
    platform::UserDefaults::standard().setVolatileObject(true, QStringLiteral("AnimateHours"));
    window.makeMainWindow();
    ASSERT_TRUE(window.isMainWindow());
    view->scrollItemToVisible(lunch.get());
    view->scrollItemToVisible(nullptr);
    platform::UserDefaults::standard().removeVolatileObjectForKey(QStringLiteral("AnimateHours"));
    EXPECT_EQ(view->calls, QStringList({"info Lunch with Carla animated showTime", "info - animated -"}));
    EXPECT_FALSE(shared().isVisible());

    // Without the keyboard it only hides, and only while its day is selected.
    struct Case {
        bool daySelected;
        bool hidden;
    };
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        view->calls.clear();
        shared().orderFront();
        ASSERT_TRUE(window.makeFirstResponder(nullptr));
        view->CalendarClientView::setSelected(c.daySelected);
        ASSERT_EQ(view->isSelected(), c.daySelected);
        view->scrollItemToVisible(lunch.get());
        view->scrollItemToVisible(nullptr);
        EXPECT_EQ(!shared().isVisible(), c.hidden) << c.daySelected;
        EXPECT_EQ(view->calls, c.hidden ? QStringList{"info - at once -"} : QStringList()) << c.daySelected;
    }
}

TEST_F(EventClientViewInfoWindowTest, TheInfoWindowFollowsItsWindowWhenItMoves)
{
    const auto view = infoViewOn(10);
    platform::Window& window = *view->window();
    view->setSelectedItem(itemNamedIn(*view, QStringLiteral("Lunch with Carla")), false);
    const auto moved = [&](platform::Window& which) {
        view->calls.clear();
        view->EventClientView::windowDidMove(platform::Notification{platform::Window::DidMoveNotification,
                                                                    QVariant::fromValue(platform::ObjectRef(which.shared_from_this())), {}});
        return view->calls;
    };
    EXPECT_TRUE(moved(window).isEmpty()) << "no info window shown";
    view->infoController->window();
    shared().orderFront();
    EXPECT_EQ(moved(window), QStringList{"info Lunch with Carla at once showTime"});
    EXPECT_TRUE(moved(shared()).isEmpty()) << "another window moved";
}

TEST_F(EventClientViewInfoWindowTest, ADoubleClickOnTheAttachmentLineShowsTheAttachmentsMenu)
{
    const auto view = infoViewOn(10, 400);
    view->rowHeight = 60;
    view->setLayoutChanged(true);
    view->window()->display();
    const auto team = itemNamedIn(*view, QStringLiteral("Team meeting"));
    team->setDisplayAttachments(true);
    team->setNeedsLayout(true);
    view->window()->display();
    const Rect line = team->attachmentRect();
    ASSERT_GT(line.width(), 0) << "the line of Anna, Ben and the agenda";

    platform::Window& window = *view->window();
    ASSERT_TRUE(window.makeFirstResponder(view.get()));
    uitest::click(window, view->convertPointToView(Point(line.x() + 2, line.midY()), nullptr), 2);
    EXPECT_EQ(view->selectedItem(), team);
    EXPECT_TRUE(view->calls.contains(QStringLiteral("attachments menu Team meeting"))) << view->calls.join('|').toStdString();

    // The item's own answer comes first; without a menu the item's
    // double-click action runs; without an item nothing is done.
    struct Case {
        const char* summary;
        bool itemHandles;
        bool menu;
        bool doubleAction;
    };
    const Case cases[] = {
        {"Team meeting", true, false, false},
        {"Team meeting", false, true, false},
        {"Board meeting", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.summary);
        auto item = std::make_shared<DoubleClickItem>();
        item->initWithEvent(eventNamed(QString::fromLatin1(c.summary)));
        item->handlesAttachments = c.itemHandles;
        view->calls.clear();
        EXPECT_TRUE(view->performAttachmentAction(item.get()));
        EXPECT_EQ(view->calls, c.menu ? QStringList{"attachments menu Team meeting"} : QStringList());
        EXPECT_EQ(item->senders, c.doubleAction ? std::vector<platform::Object*>{view.get()} : std::vector<platform::Object*>());
    }
    EXPECT_FALSE(view->performAttachmentAction(nullptr));
}

TEST_F(EventClientViewInfoWindowTest, AnItemOutOfSightHasItsMarkerAsToolTipRectangle)
{
    const auto view = infoViewOn(10);
    const auto items = *view->eventItems();
    const auto& below = items.back();
    ASSERT_FALSE(below->frame().intersects(view->visibleRect()));
    below->setTipRect(Rect(180, 40, 19, 19));
    EXPECT_EQ(view->toolTipRectForItem(*below), Rect(180, 40, 19, 19));
    EXPECT_EQ(view->toolTipRectForItem(*items.front()), items.front()->frame());
}

} // namespace
