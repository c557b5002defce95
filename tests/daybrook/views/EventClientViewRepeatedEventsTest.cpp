#include "EditingGridFixture.h"

#include "daybrook/views/MoveRecurrenceWindowController.h"
#include "daybrookLogic/DayRule.h"
#include "platform/core/Assertion.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Button.h"

#include "support/Alerts.h"
#include "support/EventLoop.h"

using platform::Point;

namespace {

// Changes and deletions of the weekly "Yoga" (18:00-19:00 from Tuesday the
// 8th; the 15th is replaced, so the 22nd is its third occurrence), with
// the questions answered by presses through the application's queue.
class EventClientViewRepeatedEventsTest : public EditingGridFixture {
protected:
    void TearDown() override
    {
        closeAlerts();
        MoveRecurrenceWindowController::sharedController()->close();
    }

    // The grid of the day with its "Yoga" item selected.
    std::shared_ptr<EventItem> selectYogaOn(int dayOfMonth)
    {
        openGrid(dayOfMonth);
        const auto yoga = itemNamedIn(*m_grid, QStringLiteral("Yoga"));
        EXPECT_EQ(yoga->frame().y(), kYogaY);
        click(Point(30, kYogaY + 20));
        EXPECT_EQ(m_grid->selectedItem(), yoga);
        return yoga;
    }

    // The one open question: its title, message and buttons.
    static QStringList question() { return openAlertContents(); }

    // Presses the button of the open question and waits for the answer to apply.
    static void answer(const QString& button, const std::function<bool()>& applied)
    {
        const auto alerts = openAlerts();
        ASSERT_EQ(alerts.size(), 1);
        ASSERT_TRUE(pressAlertButton(alerts[0], button));
        ASSERT_TRUE(runUntil([&] { return openAlerts().isEmpty() && applied(); }));
    }

    void dragYogaAQuarterDown() { drag(Point(30, kYogaY + 20), {kYogaY + 21, kYogaY + 31}); }

    static constexpr double kYogaY = 18 * 40 + 5;
};

TEST_F(EventClientViewRepeatedEventsTest, AChangeOfTheFirstOccurrenceAsksAboutTheWholeSeries)
{
    // The document files the moved series again and announces it, as the
    // real one does.
    m_editing->followsModel = true;
    const auto yoga = selectYogaOn(8);
    dragYogaAQuarterDown();
    const QStringList asked{"Changing a recurring event",
                            "This is the first event in a series of events. If you change it, all other occurrences "
                            "will be modified.",
                            "Change All", "Cancel"};
    EXPECT_EQ(question(), asked);
    EXPECT_TRUE(m_editing->updates.isEmpty()) << "nothing is stored before the answer";
    EXPECT_EQ(yoga->frame().y(), kYogaY + 10) << "the item stays where it was dropped";

    answer("Change All", [&] { return !m_editing->updates.isEmpty(); });
    EXPECT_EQ(m_editing->updates, QStringList{"Yoga 18:15-19:15"});
    ASSERT_EQ(m_editing->senders.size(), 1u);
    EXPECT_EQ(m_editing->senders[0].get(), m_grid.get());

    // The second change, answered "Cancel", puts the item back at its times.
    auto moved = itemNamedIn(*m_grid, QStringLiteral("Yoga"));
    click(Point(30, kYogaY + 30));
    ASSERT_EQ(m_grid->selectedItem(), moved);
    drag(Point(30, kYogaY + 30), {kYogaY + 31, kYogaY + 51});
    EXPECT_EQ(moved->frame().y(), kYogaY + 30);
    bool rebuilt = false;
    answer("Cancel", [&] {
        m_window->display();
        rebuilt = itemNamedIn(*m_grid, QStringLiteral("Yoga"))->frame().y() == kYogaY + 10;
        return rebuilt;
    });
    EXPECT_TRUE(rebuilt);
    EXPECT_EQ(m_editing->updates, QStringList{"Yoga 18:15-19:15"}) << "Cancel stores nothing";
}

TEST_F(EventClientViewRepeatedEventsTest, ChangeAllWithoutAViewToApplyItIsAnInternalError)
{
    selectYogaOn(8);
    QStringList failures;
    const auto previous =
        platform::setAssertionHandler([&](const platform::AssertionFailure& f) { failures << f.description; });
    const ItemChange change{.event = eventNamed(QStringLiteral("Yoga")), .field = ItemChange::Time{}};
    // The assertion raises after its report (the alert's end catches it).
    EXPECT_ANY_THROW(m_grid->updateFirstRepeatedEvent(platform::Alert::kDefaultReturn, change));
    platform::setAssertionHandler(previous);
    EXPECT_EQ(failures, QStringList{"No action to change event attribute <time> while updating first repeated event"});
    EXPECT_TRUE(m_editing->updates.isEmpty());
}

TEST_F(EventClientViewRepeatedEventsTest, AChangeOfALaterOccurrenceGoesToTheOccurrenceDialog)
{
    selectYogaOn(22);
    dragYogaAQuarterDown();
    EXPECT_TRUE(openAlerts().isEmpty()) << "no question on a later occurrence";
    auto& dialog = *MoveRecurrenceWindowController::sharedController();
    ASSERT_TRUE(dialog.hasRecord());
    EXPECT_TRUE(m_editing->updates.isEmpty() && m_editing->inserts.isEmpty());

    // Only this one: a replacement of the 22nd's occurrence at the new times.
    dialog.buttonForAction(QStringLiteral("changeThisEvent:"))->performClick();
    EXPECT_EQ(m_editing->inserts, QStringList{" 22 18:15-19:15 for 22 18:00"});
    EXPECT_FALSE(dialog.hasRecord());

    // All of them: the series takes the times on the 22nd.
    selectYogaOn(22);
    dragYogaAQuarterDown();
    ASSERT_TRUE(dialog.hasRecord());
    dialog.buttonForAction(QStringLiteral("changeAllEvents:"))->performClick();
    EXPECT_EQ(m_editing->updates, QStringList{"Yoga 18:15-19:15"});
    EXPECT_EQ(m_editing->lastStart.dayOfMonth(), 22);
}

TEST_F(EventClientViewRepeatedEventsTest, DeletingAsksAndDeletesTheSeriesOrOneDay)
{
    const auto deleted = PostedNotifications::observing(EventClientView::EventDeletedNotification);
    struct Case {
        const char* name;
        int day;
        QStringList asked;
        QString pressed;
        QStringList deletes;
        int exceptions; // day rules added to the series' rule
    };
    const QString later = "Do you want to delete all occurrences of this event, or only the selected occurrence?";
    const QString first = "This is the first event in a series of events. If you delete the first event, all "
                          "occurrences in the series are also deleted. Do you want to delete all occurrences of "
                          "this event?";
    const QStringList laterAsked{"Delete event", later, "Delete Only This Event", "Cancel", "Delete All"};
    const QStringList firstAsked{"Delete all occurrences of this event", first, "Delete All", "Cancel"};
    const Case cases[] = {
        {"a later occurrence, only this one", 22, laterAsked, "Delete Only This Event", {}, 1},
        {"a later occurrence, cancelled", 22, laterAsked, "Cancel", {}, 0},
        {"a later occurrence, all", 22, laterAsked, "Delete All", {"Yoga"}, 0},
        {"the first occurrence, all", 8, firstAsked, "Delete All", {"Yoga"}, 0},
        {"the first occurrence, cancelled", 8, firstAsked, "Cancel", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto series = eventNamed(QStringLiteral("Yoga"));
        const auto rule = series->recurrence();
        const size_t rulesBefore = rule->dayrules().size();
        m_editing->deletes.clear();
        m_editing->rules.clear();
        deleted->seen.clear();
        const auto yoga = selectYogaOn(c.day);
        m_grid->deleteEvent(yoga->event());
        EXPECT_EQ(question(), c.asked);
        answer(c.pressed, [] { return true; });

        EXPECT_EQ(m_editing->deletes, c.deletes);
        if (c.exceptions) {
            ASSERT_EQ(m_editing->rules.size(), 1u);
            const auto& dayrules = m_editing->rules[0]->dayrules();
            ASSERT_EQ(dayrules.size(), rulesBefore + 1);
            EXPECT_TRUE(rule->dayrules().size() == rulesBefore) << "the old rule is left as it was";
            EXPECT_TRUE(m_editing->rules[0]->dayRuleForDate(day(2005, 3, 22))) << "the 22nd is excepted";
            series->setRecurrence(rule);
        } else {
            EXPECT_TRUE(m_editing->rules.empty());
        }
        // A deletion is announced with the view as sender and target.
        ASSERT_EQ(deleted->seen.size(), c.deletes.size());
        if (!c.deletes.isEmpty()) {
            const QVariantMap info = deleted->seen[0].objectDictionary();
            EXPECT_EQ(info.value("Sender").value<platform::ObjectRef>().get(), m_grid.get());
            EXPECT_EQ(info.value("target").value<platform::ObjectRef>().get(), m_grid.get());
            EXPECT_EQ(platform::fromVariant<std::shared_ptr<Event>>(info.value("Event")), series);
        }
    }

    // An item that does not repeat goes at once, with no question and no target.
    deleted->seen.clear();
    m_editing->deletes.clear();
    openGrid(10);
    const auto team = itemNamedIn(*m_grid, QStringLiteral("Team meeting"));
    m_grid->deleteEvent(team->event());
    EXPECT_TRUE(openAlerts().isEmpty());
    EXPECT_EQ(m_editing->deletes, QStringList{"Team meeting"});
    ASSERT_EQ(deleted->seen.size(), 1u);
    EXPECT_FALSE(deleted->seen[0].objectDictionary().contains("target"));
}

} // namespace
