#include "EditingGridFixture.h"

#include "daybrook/model/CalendarItemEditor.h"

using platform::Point;

namespace {

// A grid that counts how often it takes its day's model again.
class FetchCountingGrid : public MoveRecordingGrid {
public:
    using MoveRecordingGrid::MoveRecordingGrid;
    void setDayModel(const std::shared_ptr<DayModel>& model) override
    {
        ++fetches;
        MoveRecordingGrid::setDayModel(model);
    }
    int fetches = 0;
};

// Two windows of one document: window A shows the 10th and the 11th side by
// side, window B the 10th. The document files every change in the shared
// calendar model and announces it.
class EventClientViewNotificationsTest : public EditingGridFixture {
protected:
    void SetUp() override
    {
        EditingGridFixture::SetUp();
        m_editing->followsModel = true;
        a10 = gridOn<FetchCountingGrid>(10);
        a11 = besideIn(*a10, 11);
        b10 = gridOn<FetchCountingGrid>(10);
        for (const auto& grid : grids()) {
            grid->window()->display();
            grid->eventItems(); // the 11th lies outside its window
            grid->fetches = 0;
        }
    }

    // A grid of the day in a second cell of the window of the other grid.
    std::shared_ptr<FetchCountingGrid> besideIn(const DayTimebarView& other, int dayOfMonth)
    {
        auto grid = CalendarClientView::create<FetchCountingGrid>(
            platform::Rect(0, 0, 200, 970), m_model->dayModelForDate(day(2005, 3, dayOfMonth)), gridLayout());
        grid->setFocus(true);
        auto cell = std::make_shared<DayCellDouble>(platform::Rect(200, 0, 200, 500), 30);
        cell->clip->setDocumentView(grid);
        other.window()->contentView()->addSubview(cell);
        return grid;
    }

    std::vector<std::shared_ptr<FetchCountingGrid>> grids() const { return {a10, a11, b10}; }
    QList<int> fetches() const { return {a10->fetches, a11->fetches, b10->fetches}; }

    static QVariant value(const std::shared_ptr<platform::Object>& object) { return QVariant::fromValue(object); }
    static void post(const QString& name, const QVariantMap& info) { EditingDocumentDouble::post(name, info); }

    // A new appointment of the day from 15:00 to 16:00.
    std::shared_ptr<Event> newEventOn(int dayOfMonth, const QString& summary)
    {
        auto event = eventNamed(QStringLiteral("Team meeting"))->copyAsNewItem();
        event->setStartTime(day(2005, 3, dayOfMonth, 15));
        event->setEndTime(day(2005, 3, dayOfMonth, 16));
        event->setSummary(platform::AttributedString(summary));
        m_model->insertEventToDayModels(event);
        return event;
    }

    static bool shows(EventClientView& view, const QString& summary)
    {
        for (const auto& item : view.eventItems().value_or(EventClientView::ItemList()))
            if (item->event() && EditingDocumentDouble::summaryOf(*item->event()) == summary)
                return true;
        return false;
    }

    std::shared_ptr<FetchCountingGrid> a10, a11, b10;
};

TEST_F(EventClientViewNotificationsTest, AnInsertionIsSeenByEveryOtherViewOfItsDay)
{
    const auto event = newEventOn(10, QStringLiteral("Review"));
    post(EventClientView::EventInsertedNotification, {{"Event", platform::toVariant(event)}, {"Sender", value(a10)}});
    EXPECT_EQ(fetches(), (QList<int>{0, 0, 1})) << "the inserting view and the other day's ignore it";
    EXPECT_TRUE(shows(*b10, "Review"));

    // Of three events only the second lies on the 11th: that view refetches.
    const auto on11 = newEventOn(11, QStringLiteral("Packing"));
    const DayModel::EventList three{eventNamed("Dentist"), on11, eventNamed("Holiday")};
    post(EventClientView::EventInsertedNotification, {{"Events", platform::toVariant(three)}, {"Sender", value(b10)}});
    EXPECT_EQ(fetches(), (QList<int>{0, 1, 1}));
    EXPECT_TRUE(shows(*a11, "Packing"));
    // None on its day: nothing happens.
    const DayModel::EventList none{eventNamed("Dentist")};
    post(EventClientView::EventInsertedNotification, {{"Events", platform::toVariant(none)}, {"Sender", value(b10)}});
    EXPECT_EQ(fetches(), (QList<int>{0, 1, 1}));
}

TEST_F(EventClientViewNotificationsTest, ADeletedSelectedEventIsDeselectedWithoutAnnouncement)
{
    const auto lunch = eventNamed(QStringLiteral("Lunch with Carla"));
    b10->setSelectedItem(b10->eventItemForEvent(lunch), false);
    ASSERT_TRUE(b10->selectedItem());
    const auto selections = PostedNotifications::observing(EventClientView::EventSelectedNotification);
    CalendarItemEditor(*m_model).deleteEvent(lunch);
    post(EventClientView::EventDeletedNotification, {{"Event", platform::toVariant(lunch)}, {"Sender", value(a10)}});
    EXPECT_FALSE(b10->selectedItem());
    EXPECT_TRUE(selections->seen.empty()) << "no \"EventSelected\" is posted";
    EXPECT_FALSE(shows(*b10, "Lunch with Carla"));
    EXPECT_EQ(fetches(), (QList<int>{0, 0, 1})) << "the poster and the other day's view are left alone";
}

TEST_F(EventClientViewNotificationsTest, AMoveToTheNextDayLeavesOneViewAndEntersTheOther)
{
    const auto lunch = eventNamed(QStringLiteral("Lunch with Carla"));
    ASSERT_TRUE(m_editing->updateEvent(lunch, day(2005, 3, 11, 12), day(2005, 3, 11, 13), a10));
    // The poster follows its own change too.
    EXPECT_EQ(a10->fetches, 1);
    EXPECT_EQ(b10->fetches, 1);
    EXPECT_FALSE(shows(*a10, "Lunch with Carla"));
    EXPECT_FALSE(shows(*b10, "Lunch with Carla"));
    // The 11th had no item of it: it takes it in, updating until its next layout.
    EXPECT_EQ(a11->fetches, 0);
    EXPECT_TRUE(a11->isUpdating());
    a11->layoutSubviews(); // what its next drawing runs first
    EXPECT_FALSE(a11->isUpdating());
    EXPECT_TRUE(shows(*a11, "Lunch with Carla"));

    // A change no view shows changes nothing.
    post(EventClientView::EventChangedNotification,
         {{"Event", platform::toVariant(eventNamed("Dentist"))}, {"Sender", value(a10)}});
    EXPECT_EQ(fetches(), (QList<int>{1, 0, 1}));
}

TEST_F(EventClientViewNotificationsTest, SelectionsFollowWithinTheirWindowOnly)
{
    const auto team = eventNamed(QStringLiteral("Team meeting"));
    const auto lunch = eventNamed(QStringLiteral("Lunch with Carla"));
    a10->setSelectedItem(a10->eventItemForEvent(team), false);
    b10->setSelectedItem(b10->eventItemForEvent(team), false);

    // The 11th of window A selects an event the 10th also shows: the 10th follows.
    post(EventClientView::EventSelectedNotification,
         {{"Sender", value(a11)}, {"Event", platform::toVariant(lunch)}});
    ASSERT_TRUE(a10->selectedItem());
    EXPECT_EQ(a10->selectedItem()->event(), lunch);
    EXPECT_EQ(b10->selectedItem()->event(), team) << "another window is left alone";

    // A deselection (only "Sender") deselects the other views of the window.
    post(EventClientView::EventSelectedNotification, {{"Sender", value(a11)}});
    EXPECT_FALSE(a10->selectedItem());
    EXPECT_TRUE(b10->selectedItem());
    // The window named instead of the sender's.
    post(EventClientView::EventSelectedNotification,
         {{"Sender", value(a10)}, {"Window", value(b10->window()->sharedAs<platform::Object>())}});
    EXPECT_FALSE(b10->selectedItem());
}

TEST_F(EventClientViewNotificationsTest, ARuleChangeFindsTheItemOfAnotherOccurrence)
{
    // On the 22nd "Yoga" shows as an occurrence; the document announces its
    // series as another object of the same uid (a fresh copy of the item).
    const auto grid = gridOn<FetchCountingGrid>(22);
    grid->window()->display();
    const auto series = eventNamed(QStringLiteral("Yoga"))->copy();
    const auto item = itemNamedIn(*grid, QStringLiteral("Yoga"));
    ASSERT_NE(item->event(), series);
    const QVariantMap info{{"Event", platform::toVariant(series)}, {"Key", "recurrence"}, {"Sender", value(a10)}};
    EXPECT_EQ(grid->eventItemFromDictionary(info), item);
    grid->fetches = 0;
    post(EventClientView::EventChangedNotification, info);
    EXPECT_EQ(grid->fetches, 1);
}

} // namespace
