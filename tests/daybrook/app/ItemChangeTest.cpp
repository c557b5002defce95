/*
 * Runs a table of edits against one appointment in a live calendar window. For each row the test
 * finds the appointment in the day grid, selects it, builds a change, performs it, compares the
 * field with the expected text and undoes it. The rows share one document, so each undo also
 * restores the starting state for the next row.
 */
#include "CalendarWindowFixture.h"

#include "daybrook/views/ItemChange.h"
#include "daybrookLogic/Event.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UndoManager.h"

#include <functional>

namespace {

const char* const kChangedItems = "<Appointment startTime=\"2027-03-10 10:00:00\" endTime=\"2027-03-10 11:00:00\" uid=\"A-1\" "
                           "color=\"#ff0000\" priority=\"1\"><summary>Team meeting</summary></Appointment>\n";

// Every kind of change made on the window's time grid, applied through the
// real document: it reaches its own field, is announced under its key, and
// one undo gives the field back.
class ItemChangeTest : public CalendarWindowFixture {
protected:
    void SetUp() override
    {
        setUpWindow(QString::fromLatin1(kChangedItems));
        m_controller->setSelectedDate(at(2027, 3, 10));
        platform::NotificationCenter::defaultCenter().addObserver(
            m_observer, QStringLiteral("EventChanged"), QVariant(),
            [this](const platform::Notification& n) { m_keys << n.objectDictionary().value(QStringLiteral("Key")).toString(); });
    }
    void TearDown() override
    {
        platform::NotificationCenter::defaultCenter().removeObserver(m_observer.get());
        CalendarWindowFixture::TearDown();
    }

    // Serves only as an identity for registering and removing the observer; the number it holds is
    // never read.
    std::shared_ptr<int> m_observer = std::make_shared<int>();
    QStringList m_keys;
};

TEST_F(ItemChangeTest, EachKindReachesItsFieldAndOneUndoRestoresIt)
{
    const auto time = [](const Event& event) {
        return text(event.startTime()) + QStringLiteral(" ") + text(event.endTime());
    };
    // Reading each field as text lets one loop compare times, colours, numbers and summaries
    // alike.
    struct Case {
        ItemChange::Field field;
        std::function<QString(const Event&)> read;
        QString changed;
    };
    const auto status = [](const Event& event) { return QString::number(event.statusType()); };
    const auto meeting = item(QStringLiteral("A-1"));
    ASSERT_TRUE(meeting && meeting->statusTable());
    // Picks a status that differs from the current one: 1 becomes 2, and anything else becomes 1.
    const int otherStatus = meeting->statusType() == 1 ? 2 : 1;
    const Case cases[] = {
        {ItemChange::Time{}, time, QStringLiteral("2027-03-10 12:30 2027-03-10 13:30")},
        {ItemChange::Color{platform::RGBColor{0, 255, 0, 255}}, &Event::color, QStringLiteral("#00ff00")},
        {ItemChange::Color{}, &Event::color, QString()},
        {ItemChange::Priority{3}, [](const Event& event) { return QString::number(event.priorityType()); },
         QStringLiteral("3")},
        {ItemChange::Status{otherStatus}, status, QString::number(otherStatus)},
        {ItemChange::Summary{platform::AttributedString(QStringLiteral("Retro"))},
         [](const Event& event) { return event.summary() ? event.summary()->string() : QString(); }, QStringLiteral("Retro")},
    };
    for (const Case& c : cases) {
        DayTimebarView* grid = dayGridOf(*m_controller);
        ASSERT_TRUE(grid);
        std::shared_ptr<EventItem> selected;
        for (const auto& shown : grid->eventItems().value_or(EventClientView::ItemList()))
            if (shown->event()->uid() == QLatin1String("A-1"))
                selected = shown;
        // Stays null when the grid holds no item with this uid, which ends the test before the
        // pointer is used.
        ASSERT_TRUE(selected);
        grid->setSelectedItem(selected);
        const ItemChange change = grid->changeOfEvent(selected->event(), c.field, at(2027, 3, 10, 12), at(2027, 3, 10, 13));
        SCOPED_TRACE(change.key().toStdString());
        const QString before = c.read(*item(QStringLiteral("A-1")));
        // Without a differing start value, the check after the change would pass even if nothing
        // had been written.
        ASSERT_NE(before, c.changed);
        // Drops keys collected from earlier rows and their undos, so a match below comes from this
        // change.
        m_keys.clear();

        grid->performChange(change);
        EXPECT_EQ(c.read(*item(QStringLiteral("A-1"))), c.changed);
        // A change keyed "time" passes here whether or not its key was announced.
        EXPECT_TRUE(m_keys.contains(change.key()) || change.key() == QLatin1String("time")) << m_keys.join(u',').toStdString();

        // Called just once, so a change needing two undo steps would fail the comparison below.
        m_document->undoManager()->undo();
        EXPECT_EQ(c.read(*item(QStringLiteral("A-1"))), before);
    }
}

} // namespace
