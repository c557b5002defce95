/*
 * Tests a day cell that divides its bounds between a header label and a client view, using a label
 * of fixed size so that the expected frames can be worked out by hand. Label and client view come
 * into being in layoutSubviews(), so the tests call that, or display the window, before they touch
 * either. For clicks, a second fixture puts two cells into one window, sends mouse and key events
 * through the window and reads from each cell's list of choices which menu actions arrived there.
 */
#include "PageFixture.h"

#include "daybrook/views/DefaultDayClientView.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Menu.h"
#include "tests/platform/ui/UITestSupport.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

using platform::EventType;
using platform::Point;
using platform::Rect;
using platform::Size;

namespace {

// A header 20 points high in a vertical cell, 40 wide in a horizontal one.
class TwentyLabel : public Label {
public:
    using Label::Label;
    // Static, so it is not reached by a virtual call: the cell passes the label class itself
    // through labelClass(). The size isn't cut to the frame; for a vertical cell of 100 by 10 it
    // still answers 100 by 20, and the cell has to cut it.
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
    // May run on a later layout too, hence the test for an existing view. The field takes a raw
    // pointer, so the view must go into the subviews, which keep it once the local pointer ends.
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
    // The label takes its 20 or 40 points first and the client view gets the rest: 300 - 20 = 280
    // in height, 300 - 40 = 260 in width. In the last case the cell is lower than the label wants,
    // so the label is cut to 10 and the client view gets a height of 0, not -10.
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
        // An origin the layout wouldn't choose marks the view: if the second pass placed it again,
        // (3, 4) would be lost.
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
    // The plain view has no size of its own to report, so the margins are added to the proposal:
    // 100 + 1 + 1 = 102 and 300 + 12 + 12 = 324.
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
    // The switches below are passed on to the label and the client view, which don't exist before
    // this call.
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
    // February 1 is day 31 + 1 = 32, and 365 - 32 = 333 days remain. The selected cell gets the
    // week and the day count on top of the date. The third text starts with Today because the
    // fixture's current day is March 10, 2005.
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
    // The standard defaults are shared with other tests, so the switch is taken back. The check
    // above is an EXPECT, which lets this line run even when that check fails.
    platform::UserDefaults::standard().setVolatileObject(QVariant(), QStringLiteral("ShowLabelToolTips"));
}

// A cell that notes the choices of the creation menu it is sent: "newItem:"
// with the item's tag, a calendar's item with the calendar's title.
class ChoiceRecordingCell : public TwentyLabelCell {
public:
    explicit ChoiceRecordingCell(const Rect& frame = Rect()) : TwentyLabelCell(frame)
    {
        // A sender that isn't a menu item is noted as -1, so a wrong sender shows up in the list
        // instead of passing as a tag.
        registerAction(QStringLiteral("newItem:"), [this](platform::Object* sender) {
            const auto* item = dynamic_cast<platform::MenuItem*>(sender);
            choices << QStringLiteral("newItem: %1").arg(item ? item->tag() : -1);
        });
        // One handler body serves the three actions. It keeps the loop's pointer by value, which
        // stays valid because it points to a string literal.
        for (const char* action : {"newAppointmentForCalendar:", "newToDoForCalendar:", "newNoteForCalendar:"})
            registerAction(QString::fromLatin1(action), [this, action](platform::Object* sender) {
                const auto* item = dynamic_cast<platform::MenuItem*>(sender);
                choices << QStringLiteral("%1 %2").arg(QLatin1String(action), item ? item->title() : QString());
            });
    }
    QStringList choices;
};

class SimpleClientViewLabelTest : public SimpleClientViewTest {
protected:
    void SetUp() override
    {
        SimpleClientViewTest::SetUp();
        m_controller = std::make_shared<WindowControllerDouble>(Size(300, 300));
        m_cell = cellOn<ChoiceRecordingCell>(3, 10, Size(100, 300));
        m_other = cellOn<ChoiceRecordingCell>(3, 11, Size(100, 100));
        m_controller->setDocument(m_document);
        m_controller->window()->contentView()->addSubview(m_cell);
        // Another cell has the keys: the label's menu still serves its own cell.
        m_other->setFrame(Rect(150, 0, 100, 100));
        m_controller->window()->contentView()->addSubview(m_other);
        // Displaying lays out the cells, and this gives them the labels that the clicks are aimed
        // at.
        m_controller->window()->display();
        m_window = m_controller->window();
    }
    void TearDown() override
    {
        // A submenu can be open on top of its menu, and a failed ASSERT can leave both behind, so
        // this goes on closing until none is found.
        while (QMenu* open = uitest::openMenu())
            open->close();
        platform::UserDefaults::standard().setVolatileObject(QVariant(), QStringLiteral("ToggleViewOnDate"));
        SimpleClientViewTest::TearDown();
    }

    enum Gesture { Click, DoubleClick, RightClick, ControlClick };
    void perform(Gesture gesture, const Point& point)
    {
        // Points are given in the cell's coordinates; with a null target the conversion yields
        // window coordinates, which the event helpers take.
        const Point at = m_cell->convertPointToView(point, nullptr);
        switch (gesture) {
        case Click: uitest::click(*m_window, at); break;
        case DoubleClick: uitest::click(*m_window, at, 2); break;
        case RightClick: uitest::contextClick(*m_window, at); break;
        case ControlClick: uitest::contextClick(*m_window, at, platform::ControlKeyMask); break;
        }
    }
    static QStringList titlesOf(const QMenu& menu)
    {
        QStringList texts;
        for (const QAction* action : menu.actions())
            texts << action->text();
        return texts;
    }
    // The entry at the index chosen with the keys, as the user does.
    static void choose(QMenu* menu, int index)
    {
        // A freshly opened menu has no current entry, so the first Down reaches index 0, and index
        // 2 needs three presses.
        for (int i = 0; i <= index; ++i)
            uitest::pressKeyInMenu(menu, Qt::Key_Down);
        uitest::pressKeyInMenu(menu, Qt::Key_Return);
    }

    std::shared_ptr<WindowControllerDouble> m_controller;
    std::shared_ptr<ChoiceRecordingCell> m_cell;
    std::shared_ptr<ChoiceRecordingCell> m_other;
    platform::Window* m_window = nullptr;
};

// On the label, a double click asks for the day's view in the toggle area
// with "ToggleViewOnDate" on; otherwise it opens the label's menu of new
// items, as a right click and a Control-click do. Each entry reaches the
// cell whose label was clicked. Elsewhere the clicks are the item view's.
TEST_F(SimpleClientViewLabelTest, TheLabelsClicksAskForTheDaysViewOrOpenTheMenuOfNewItems)
{
    const auto posted = PostedNotifications::observing(SimpleClientView::ToggleSheetForDateNotification);
    struct Case {
        const char* what;
        bool toggle;
        Gesture gesture;
        Point point;
        size_t posts;
        int choice; // the entry chosen in the label's menu; -1: no menu opens
    };
    // Each point lies in the label, whose height is 20. The switch decides about double clicks
    // alone: the right click opens the menu with it on, the Control-click with it off. A choice of
    // 0 or more is both the index picked and the tag expected in the recorded text.
    const std::vector<Case> cases = {
        {"a double click in the toggle area", true, DoubleClick, Point(50, 10), 1, -1},
        {"a single click", true, Click, Point(50, 10), 0, -1},
        {"a double click with the switch off", false, DoubleClick, Point(50, 10), 0, 0},
        {"a right click", true, RightClick, Point(50, 10), 0, 1},
        {"a Control-click", false, ControlClick, Point(5, 15), 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::UserDefaults::standard().setVolatileObject(c.toggle, QStringLiteral("ToggleViewOnDate"));
        // Observer and cell serve the whole table, so what an earlier case left must go before the
        // results are compared.
        posted->seen.clear();
        m_cell->choices.clear();
        // An action sent along the responder chain would start at the other cell, so that cell's
        // empty list at the end shows that the label's menu reaches its own cell regardless of the
        // focus.
        ASSERT_TRUE(m_window->makeFirstResponder(m_other.get()));
        perform(c.gesture, c.point);
        ASSERT_EQ(posted->seen.size(), c.posts);
        if (c.posts) {
            const QVariantMap info = posted->seen.front().objectDictionary();
            EXPECT_EQ(info.value("Sender"), ref(m_cell.get()));
            EXPECT_EQ(info.value("Date").value<CalendarDate>(), day(2005, 3, 10));
        }
        QMenu* open = uitest::openMenu();
        if (c.choice < 0) {
            EXPECT_EQ(open, nullptr);
            continue;
        }
        ASSERT_NE(open, nullptr);
        EXPECT_EQ(titlesOf(*open), (QStringList{"Appointment", "To Do", "Note"}));
        choose(open, c.choice);
        EXPECT_EQ(m_cell->choices, QStringList{QStringLiteral("newItem: %1").arg(c.choice)});
        EXPECT_EQ(uitest::openMenu(), nullptr) << "the menu closes with the choice";
    }
    EXPECT_TRUE(m_other->choices.isEmpty());

    // Below the label the item view takes the clicks: its own creation menu
    // serves the item view, not the cell.
    for (const Gesture gesture : {DoubleClick, RightClick}) {
        SCOPED_TRACE(int(gesture));
        m_cell->choices.clear();
        perform(gesture, Point(50, 100));
        QMenu* open = uitest::openMenu();
        ASSERT_NE(open, nullptr);
        choose(open, 0);
        EXPECT_TRUE(m_cell->choices.isEmpty());
    }
    EXPECT_TRUE(m_other->choices.isEmpty());
}

// With several calendars shown, each kind of the label's menu lists them;
// the calendar chosen there reaches the cell too.
TEST_F(SimpleClientViewLabelTest, TheLabelsMenuLeadsThroughTheShownCalendarsToTheCell)
{
    auto workNode = DyXMLElement::elementWithTagName(CategoryExtensions::kCategoryTag);
    workNode->setStringValueForAttributeWithName(QStringLiteral("Work"), QStringLiteral("name"));
    workNode->setStringValueForAttributeWithName(QStringLiteral("file:///tmp/Work.calendar"), QStringLiteral("href"));
    m_controller->shownCalendars = {m_calendar, DyCalendar::calendarWithCategory(workNode)};
    ASSERT_TRUE(m_window->makeFirstResponder(m_other.get()));
    perform(RightClick, Point(50, 10));
    QMenu* open = uitest::openMenu();
    ASSERT_NE(open, nullptr);
    // Two presses reach index 1, the To Do entry, since the first one only enters the menu; Right
    // then opens its submenu, which openMenu() returns from there on.
    for (int i = 0; i < 2; ++i)
        uitest::pressKeyInMenu(open, Qt::Key_Down);
    uitest::pressKeyInMenu(open, Qt::Key_Right);
    QMenu* calendars = uitest::openMenu();
    ASSERT_NE(calendars, open) << "the To Do entry opens its calendars";
    EXPECT_EQ(titlesOf(*calendars), (QStringList{"March2005", "Work"}));
    // Opened by key, the submenu starts on its first entry.
    uitest::pressKeyInMenu(calendars, Qt::Key_Down);
    uitest::pressKeyInMenu(calendars, Qt::Key_Return);
    // Down went from March2005 to Work. With several calendars the action carries the kind in its
    // name and the calendar in the item's title, where the other test got newItem: with a tag.
    EXPECT_EQ(m_cell->choices, QStringList{"newToDoForCalendar: Work"});
    EXPECT_TRUE(m_other->choices.isEmpty());
}

} // namespace
