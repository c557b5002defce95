#include "PageFixture.h"

#include "daybrook/views/DefaultDayClientView.h"
#include "platform/core/UserDefaults.h"

using platform::EventType;
using platform::Point;
using platform::Rect;
using platform::Size;

namespace {

// A header 20 points high in a vertical cell, 40 wide in a horizontal one.
class TwentyLabel : public Label {
public:
    using Label::Label;
    static Size contentSizeForFrameSize(const Size& size, CalendarOrientation orientation)
    {
        return orientation == VerticalOrientation ? Size(size.width, 20) : Size(40, size.height);
    }
};

class TwentyLabelCell : public SimpleClientView {
public:
    using SimpleClientView::SimpleClientView;
    LabelClass labelClass() const override { return LabelClass::of<TwentyLabel>(); }
};

// A cell whose client view is a plain view, which has no content size of its own.
class PlainClientCell : public TwentyLabelCell {
public:
    using TwentyLabelCell::TwentyLabelCell;
    void layoutDayModelViewWithFrame(const Rect& rect) override
    {
        if (!clientViewField()) {
            auto view = std::make_shared<platform::View>(rect);
            addSubview(view);
            setClientViewField(view.get());
        }
    }
};

class SimpleClientViewTest : public PageFixture {
protected:
    template <class Cell = TwentyLabelCell>
    std::shared_ptr<Cell> cellOn(int month, int dayOfMonth, const Size& size, const char* orientation = "Vertical")
    {
        auto model = std::make_shared<DayModel>(day(2005, month, dayOfMonth));
        return CalendarClientView::create<Cell>(Rect(0, 0, size.width, size.height), model,
                                                CalendarLayout::layoutForTheme("Week", orientation));
    }
};

TEST_F(SimpleClientViewTest, TheBoundsAreSharedBetweenLabelAndClientView)
{
    struct Case {
        const char* orientation;
        Size size;
        Rect label;
        Size client;
    };
    const std::vector<Case> cases = {
        {"Vertical", Size(100, 300), Rect(0, 0, 100, 20), Size(100, 280)},
        {"Horizontal", Size(300, 100), Rect(0, 0, 40, 100), Size(260, 100)},
        {"Vertical", Size(100, 10), Rect(0, 0, 100, 10), Size(100, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        auto cell = cellOn(3, 10, c.size, c.orientation);
        cell->layoutSubviews();
        ASSERT_TRUE(cell->label());
        EXPECT_EQ(cell->label()->frame(), c.label);
        EXPECT_EQ(cell->label()->delegate(), cell.get());
        ASSERT_TRUE(cell->clientView());
        EXPECT_EQ(cell->clientView()->frame().size, c.client);
        EXPECT_EQ(cell->clientView()->className(), "DefaultDayClientView");
        EXPECT_EQ(cell->toolTipRects().size(), 1u) << "the label's tool tip";

        // A second layout makes nothing new and moves nothing.
        const Label* label = cell->label().get();
        platform::View* client = cell->clientView();
        client->setFrameOrigin(Point(3, 4));
        cell->layoutSubviews();
        EXPECT_EQ(cell->label().get(), label);
        EXPECT_EQ(cell->clientView(), client);
        EXPECT_EQ(client->frame().origin, Point(3, 4));
        EXPECT_EQ(cell->toolTipRects().size(), 1u);
    }

    auto unmodelled = CalendarClientView::create<TwentyLabelCell>(Rect(0, 0, 100, 100), nullptr,
                                                                  CalendarLayout::layoutForTheme("Week", "Vertical"));
    EXPECT_THROW(unmodelled->layoutSubviews(), platform::Exception);
    EXPECT_FALSE(unmodelled->label());
}

TEST_F(SimpleClientViewTest, FrameSizeForAProposedSize)
{
    EXPECT_EQ(cellOn(3, 10, Size(100, 300))->viewFrameSize(Size(100, 300)), Size(100, 300)) << "no client view yet";
    // The week's margins: left 1, right 1, top 12, bottom 12.
    auto plain = cellOn<PlainClientCell>(3, 10, Size(100, 300));
    plain->layoutSubviews();
    EXPECT_EQ(plain->viewFrameSize(Size(100, 300)), Size(102, 324));
    auto items = cellOn(3, 10, Size(100, 300));
    items->layoutSubviews();
    EXPECT_EQ(items->viewFrameSize(Size(100, 300)), Size(100, 300)) << "the item view takes the margins off first";
}

TEST_F(SimpleClientViewTest, DetailsOnlyInTheTopLeftCell)
{
    auto cell = cellOn(3, 10, Size(100, 100));
    EXPECT_TRUE(cell->willDisplayDetailsForRow(0, 0));
    EXPECT_FALSE(cell->willDisplayDetailsForRow(0, 1));
    EXPECT_FALSE(cell->willDisplayDetailsForRow(1, 0));
    cell->layoutSubviews();
    cell->setDisplayDetails(true);
    EXPECT_TRUE(cell->label()->displayDetails());
    cell->setFocus(true);
    EXPECT_TRUE(cell->label()->isInFocus());
    EXPECT_TRUE(dynamic_cast<CalendarClientView*>(cell->clientView())->isInFocus());
}

TEST_F(SimpleClientViewTest, TheLabelsToolTipDescribesTheDay)
{
    struct Case {
        int month;
        int dayOfMonth;
        bool selected;
        QString text;
    };
    const std::vector<Case> cases = {
        {2, 1, false, "Tuesday, February 1, 2005"},
        {2, 1, true, "Tuesday, February 1, 2005\n5. Week\nDay 32 of the year - 333 remaining"},
        {3, 10, false, "Today: Thursday, March 10, 2005"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        auto cell = cellOn(c.month, c.dayOfMonth, Size(100, 100));
        cell->layoutSubviews();
        cell->setSelected(c.selected);
        const auto& area = cell->toolTipRects().front();
        EXPECT_EQ(area.rect, Rect(0, 0, 100, 20));
        EXPECT_EQ(cell->viewStringForToolTip(cell.get(), area.tag, Point(5, 5), area.userData), c.text);
    }

    platform::UserDefaults::standard().setVolatileObject(false, QStringLiteral("ShowLabelToolTips"));
    auto quiet = cellOn(3, 10, Size(100, 100));
    quiet->layoutSubviews();
    EXPECT_EQ(quiet->viewStringForToolTip(quiet.get(), 1, Point(5, 5), QVariant()), QString());
    platform::UserDefaults::standard().setVolatileObject(QVariant(), QStringLiteral("ShowLabelToolTips"));
}

TEST_F(SimpleClientViewTest, ADoubleClickOnTheLabelAsksForTheDaysView)
{
    auto controller = std::make_shared<WindowControllerDouble>(Size(300, 300));
    controller->setDocument(m_document);
    auto cell = cellOn(3, 10, Size(100, 300));
    controller->window()->contentView()->addSubview(cell);
    controller->window()->display();
    platform::Window* window = controller->window();
    const auto posted = PostedNotifications::observing(SimpleClientView::ToggleSheetForDateNotification);
    const auto press = [&](const Point& point, int clicks) {
        window->postEvent(platform::Event::mouseEvent(EventType::LeftMouseDown, cell->convertPointToView(point, nullptr), 0, 0,
                                                      window->windowNumber(), clicks));
        window->postEvent(platform::Event::mouseEvent(EventType::LeftMouseUp, cell->convertPointToView(point, nullptr), 0, 0,
                                                      window->windowNumber(), clicks));
        window->dispatchQueuedEvents();
    };
    struct Case {
        const char* what;
        bool toggle;
        Point point;
        int clicks;
        size_t posts;
    };
    const std::vector<Case> cases = {
        {"a double click in the toggle area", true, Point(50, 10), 2, 1},
        {"a single click", true, Point(50, 10), 1, 0},
        {"a double click with the switch off", false, Point(50, 10), 2, 0},
        {"a double click below the label", true, Point(50, 100), 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::UserDefaults::standard().setVolatileObject(c.toggle, QStringLiteral("ToggleViewOnDate"));
        posted->seen.clear();
        press(c.point, c.clicks);
        ASSERT_EQ(posted->seen.size(), c.posts);
        if (c.posts) {
            const QVariantMap info = posted->seen.front().objectDictionary();
            EXPECT_EQ(info.value("Sender"), ref(cell.get()));
            EXPECT_EQ(info.value("Date").value<CalendarDate>(), day(2005, 3, 10));
        }
    }
    platform::UserDefaults::standard().setVolatileObject(QVariant(), QStringLiteral("ToggleViewOnDate"));
}

} // namespace
