/*
 * Checks the priority and status pop-ups on the inspector's detail page: their badges, titles,
 * tags, stored values and undo steps, and how they look for a locked item. A test shows an item
 * with inspect(), chooses an entry by its tag as a user would, calls settle() to close the undo
 * group, and then compares the item, the button and the undo count. Two tests write user defaults
 * first, because both the badge colours and the moving of overdue to-dos depend on them. Undo is
 * expected to update the button as well as the item, without a further call from the test.
 */
#include "InspectorPanesFixture.h"

#include "daybrook/inspector/InspectorPriorityController.h"
#include "daybrook/inspector/InspectorStatusController.h"
#include "daybrook/views/DyPriorityColors.h"
#include "platform/core/StringsTable.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/PopUpButton.h"

#include <QPainter>

using platform::Color;

namespace {

class InspectorPriorityStatusTest : public InspectorPanesFixture {
public:
    // User defaults outlive a test, so the two keys written here are removed again, even when a
    // test stopped early at an ASSERT.
    void TearDown() override
    {
        for (const char* key : {"PriorityColors", "MoveUncompletedTodos"})
            platform::UserDefaults::standard().removeObjectForKey(QString::fromLatin1(key));
        InspectorPanesFixture::TearDown();
    }
    InspectorPriorityController* priority() const
    {
        return dynamic_cast<InspectorPriorityController*>(details()->priorityController());
    }
    InspectorStatusController* status() const { return dynamic_cast<InspectorStatusController*>(details()->statusController()); }
    // Separators are left out, so the lists compared hold just the entries a user can choose.
    static QStringList titles(const platform::PopUpButton& button)
    {
        QStringList titles;
        for (int i = 0; i < button.numberOfItems(); ++i)
            if (!button.isSeparatorItemAtIndex(i))
                titles += button.itemTitleAtIndex(i);
        return titles;
    }
    // The expected titles go through the strings table too, so the comparison does not depend on
    // the language in use.
    static QStringList localized(std::initializer_list<const char*> keys)
    {
        QStringList titles;
        for (const char* key : keys)
            titles += platform::StringsTable::localizedString(QString::fromLatin1(key));
        return titles;
    }
};

// The badges as drawn at four times their size on white; the circle's left
// half is the priority's colour at 80 %.
TEST_F(InspectorPriorityStatusTest, TheBadgesShowTheUserColoursAndRedForAMissingOne)
{
    platform::FontMetrics::setShared(nullptr);
    QVariantMap colors = DyPriorityColors::registeredPriorityColors();
    // "high" is the priority with tag 2, so the second badge has no colour of its own and has to
    // fall back to red.
    colors.remove(QStringLiteral("high"));
    // Written before inspect(), so that the colours are in place when the item is shown.
    platform::UserDefaults::standard().setObject(colors, DyPriorityColors::kDefaultsKey);
    inspect("A-1");
    platform::PopUpButton* button = priority()->priorityButton();
    // Indexed by tag - 1. The first red is the colour of tag 1 itself, the second is the fallback
    // for the removed entry.
    const Color expected[] = {Color::redColor(), Color::redColor(), Color::yellowColor(), Color::greenColor(), Color::blueColor()};
    for (int tag = 1; tag <= 5; ++tag) {
        SCOPED_TRACE(tag);
        const auto image = button->imageOfItemAtIndex(button->indexOfItemWithTag(tag));
        ASSERT_TRUE(image);
        // A badge of 14 by 14 points at four times its size needs 56 by 56 pixels.
        QImage canvas(14 * 4, 14 * 4, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::white);
        {
            // The painter lives in a block of its own so that it has finished with the canvas
            // before the image is saved and its pixels are read.
            QPainter painter(&canvas);
            painter.scale(4, 4);
            platform::GraphicsContext context(painter);
            context.setFlipped(true);
            // Matches the painter's scale of 4, so the context knows how many pixels a point
            // covers.
            context.setBaseScale(4);
            image->drawInRect(platform::Rect(0, 0, 14, 14));
        }
        uitest::savePNG(canvas, QStringLiteral("inspector-priority-%1").arg(tag));
        const Color& c = expected[tag - 1];
        // At 80 % over white each component becomes 0.8 * c + 0.2: red (1, 0, 0) turns into (1,
        // 0.2, 0.2), yellow (1, 1, 0) into (1, 1, 0.2).
        const Color atEightyPercent(0.8 * c.redComponent() + 0.2, 0.8 * c.greenComponent() + 0.2, 0.8 * c.blueComponent() + 0.2);
        // The point (2, 6) of the badge is pixel (8, 24) of the canvas, in the left half of the
        // circle; the last argument is the tolerance.
        EXPECT_TRUE(uitest::pixelIs(canvas, 4 * 2, 4 * 6, atEightyPercent, 12));
    }
    EXPECT_EQ(button->imageOfItemAtIndex(0), nullptr) << "no badge for no priority";
}

TEST_F(InspectorPriorityStatusTest, AChosenPriorityIsStoredOnceAndUndone)
{
    inspect("A-1");
    platform::PopUpButton* button = priority()->priorityButton();
    EXPECT_EQ(button->selectedTag(), 0);
    const std::size_t steps = undo().undoCount();
    // Tag 0 is already selected, so choosing it must neither send a change nor add an undo step.
    button->chooseItemAtIndex(button->indexOfItemWithTag(0));
    settle();
    EXPECT_TRUE(m_changes.isEmpty()) << "the stored priority again";
    EXPECT_EQ(undo().undoCount(), steps);
    button->chooseItemAtIndex(button->indexOfItemWithTag(2));
    settle();
    EXPECT_EQ(m_inspector->event()->priority(), "high");
    EXPECT_EQ(m_changes, QStringList{"priority"});
    EXPECT_EQ(button->selectedTag(), 2);
    // Asserted rather than expected, because the undo that follows would otherwise take back
    // something else.
    ASSERT_EQ(undo().undoCount(), steps + 1);
    undo().undo();
    // No priority is stored as an empty string, which the button shows as tag 0.
    EXPECT_EQ(m_inspector->event()->priority(), QString());
    EXPECT_EQ(button->selectedTag(), 0);
}

TEST_F(InspectorPriorityStatusTest, EachKindOffersItsStatusesInOrder)
{
    struct Case {
        const char* uid;
        QStringList titles;
    };
    // The word for cancelled has its own key for each kind of item, so the three lists differ in
    // that entry too.
    const Case cases[] = {
        {"A-1", localized({"None", "Tentative", "Confirmed", "Cancelled Event"})},
        {"T-1", localized({"None", "Needs Action", "Completed", "In Process", "Cancelled ToDo"})},
        {"N-1", localized({"None", "Draft", "Final", "Cancelled Note"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uid);
        inspect(c.uid);
        platform::PopUpButton* button = status()->statusButton();
        EXPECT_EQ(titles(*button), c.titles);
        // Tags run from 0 in the order of the list, so a tag can also be read as a position: for
        // T-1, tag 2 is "Completed".
        for (int i = 0; i < button->numberOfItems(); ++i)
            EXPECT_EQ(button->tagOfItemAtIndex(i), i);
        EXPECT_TRUE(button->imageOfItemAtIndex(1)) << "the status image";
        EXPECT_TRUE(button->isEnabled());
    }
    // With no item the button keeps one entry, "stateless", and cannot be used.
    status()->configureStatusButtonForEvent(nullptr);
    EXPECT_EQ(titles(*status()->statusButton()), localized({"stateless"}));
    EXPECT_FALSE(status()->statusButton()->isEnabled());
}

// "Completed" for a to-do, also after the document moved the overdue T-2 to
// today when it was set to "Needs Action" ("MoveUncompletedTodos"): each
// choice is one undo step that gives the status and the times back.
TEST_F(InspectorPriorityStatusTest, CompletedIsStoredAndUndoneInOneStep)
{
    platform::UserDefaults::standard().setObject(true, QStringLiteral("MoveUncompletedTodos"));
    // A firstTag of 0 means that no status is chosen beforehand; startBetween is the start
    // expected just before "Completed" is chosen.
    struct Case {
        const char* uid;
        int firstTag;
        const char* startBetween;
    };
    // T-2 starts on 8 March at 15:00. Choosing tag 1 moves it to 10 March and keeps the hour, so
    // 2027-03-10 15:00 is expected in between; T-1 is there already.
    const Case cases[] = {{"T-1", 0, "2027-03-10 15:00"}, {"T-2", 1, "2027-03-10 15:00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uid);
        // The window shows the to-do's day, so that its document has it at hand.
        m_controller->setSelectedDate(item(QString::fromLatin1(c.uid))->startTime());
        inspect(c.uid);
        // The document's item as it is now (a move may put another object in its place).
        const auto stored = [&] { return item(QString::fromLatin1(c.uid)); };
        const QString startBefore = text(stored()->startTime());
        const std::size_t steps = undo().undoCount();
        platform::PopUpButton* button = status()->statusButton();
        if (c.firstTag) {
            button->chooseItemAtIndex(button->indexOfItemWithTag(c.firstTag));
            // Closes the group of the first choice, so that "Completed" becomes a step apart from
            // the move.
            settle();
        }
        EXPECT_EQ(text(stored()->startTime()), c.startBetween);
        // Counted after the first choice, while steps was counted before it: one is for checking
        // the single step, the other for undoing the whole round.
        const std::size_t before = undo().undoCount();
        button->chooseItemAtIndex(button->indexOfItemWithTag(2));
        settle();
        EXPECT_EQ(stored()->valueForKey(QStringLiteral("status")).toString(), "completed");
        EXPECT_EQ(button->selectedTag(), 2);
        ASSERT_EQ(undo().undoCount(), before + 1) << "one step";
        undo().undo();
        // One undo goes back to the status before "Completed", not to the very beginning: T-2 is
        // at tag 1 again and still on 10 March.
        EXPECT_EQ(stored()->statusType(), c.firstTag);
        EXPECT_EQ(text(stored()->startTime()), c.startBetween);
        // Takes back the first choice as well, after which T-2 has to be on 8 March again.
        while (undo().undoCount() > steps)
            undo().undo();
        EXPECT_EQ(text(stored()->startTime()), startBefore);
    }
}

TEST_F(InspectorPriorityStatusTest, ALockedItemShowsItsValuesWithThePopUpsDisabled)
{
    inspect("T-1");
    platform::PopUpButton* button = status()->statusButton();
    // Both pop-ups get a value other than 0 before the lock, so a button that was reset by locking
    // would be noticed.
    button->chooseItemAtIndex(button->indexOfItemWithTag(3));
    priority()->priorityButton()->chooseItemAtIndex(priority()->priorityButton()->indexOfItemWithTag(4));
    m_inspector->setEventLocked(true);
    EXPECT_FALSE(priority()->priorityButton()->isEnabled());
    EXPECT_FALSE(status()->statusButton()->isEnabled());
    EXPECT_EQ(priority()->priorityButton()->selectedTag(), 4);
    EXPECT_EQ(status()->statusButton()->selectedTag(), 3);
}

} // namespace
