/*
 * Checks how recorded undo steps are grouped, named, replayed and dropped. Most tests drive a
 * Value, whose setter registers its own inverse before it changes, so an undo calls the setter
 * again and that call registers the redo step. A group closes through endUndoGrouping,
 * endAutomaticGroup or a pass of the event loop, and the choice decides which changes undo
 * together. Steps made of a bare lambda register nothing when they run and so leave no redo
 * behind. Each test builds its own managers, so no undo state passes from one to the next.
 */
#include "platform/core/UndoManager.h"

#include "platform/core/Exception.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace platform;

namespace {

// One pass of the event loop: it closes the automatic group.
void pass() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

// A value whose setter registers its own undo, as a model's setters do.
struct Value {
    // Held by reference, so the manager has to be declared before the Value and outlive it.
    UndoManager& undo;
    int value = 0;
    void set(int newValue)
    {
        const int old = value;
        // Going from 1 to 2 registers set(1). When undo runs that step it registers set(2) in
        // turn, which becomes the redo. The step holds a plain pointer to this object, so a Value
        // must not be moved or destroyed while its steps can still run.
        undo.registerUndo(this, [this, old] { set(old); });
        value = newValue;
    }
};

} // namespace

TEST(UndoManager, NestedGroupsUndoAsOneWithTheLastNameSet)
{
    struct Case {
        const char* name;
        // Each recorded step appends its number when it runs, so the vector shows the order in
        // which undo ran the steps.
        std::function<void(UndoManager&, std::vector<int>&)> record;
        QString expectedName;
        std::vector<int> expectedOrder; // the steps as they run on undo
    };
    const std::vector<Case> cases = {
        {"outer name, then inner name",
         [](UndoManager& undo, std::vector<int>& ran) {
             undo.beginUndoGrouping();
             undo.registerUndo(nullptr, [&ran] { ran.push_back(1); });
             undo.setActionName("Outer");
             undo.beginUndoGrouping();
             undo.registerUndo(nullptr, [&ran] { ran.push_back(2); });
             undo.registerUndo(nullptr, [&ran] { ran.push_back(3); });
             undo.setActionName("Inner");
             undo.endUndoGrouping();
             undo.endUndoGrouping();
         },
         "Inner", {3, 2, 1}},
        {"a name after the inner group closed wins",
         [](UndoManager& undo, std::vector<int>& ran) {
             undo.beginUndoGrouping();
             undo.beginUndoGrouping();
             undo.registerUndo(nullptr, [&ran] { ran.push_back(1); });
             undo.setActionName("Inner");
             undo.endUndoGrouping();
             // Registered in the outer group after the inner one closed, so it is the newest step
             // and runs first on undo.
             undo.registerUndo(nullptr, [&ran] { ran.push_back(2); });
             undo.setActionName("Last");
             undo.endUndoGrouping();
         },
         "Last", {2, 1}},
        {"steps only in an inner group",
         [](UndoManager& undo, std::vector<int>& ran) {
             undo.beginUndoGrouping();
             undo.beginUndoGrouping();
             undo.registerUndo(nullptr, [&ran] { ran.push_back(7); });
             undo.endUndoGrouping();
             undo.endUndoGrouping();
         },
         "", {7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UndoManager undo;
        std::vector<int> ran;
        c.record(undo, ran);
        // Closing the outermost group brings the level back to 0 and leaves one entry, however
        // deep the steps were nested, so a single undo runs them all.
        EXPECT_EQ(undo.groupingLevel(), 0);
        EXPECT_EQ(undo.undoCount(), 1u);
        EXPECT_EQ(undo.undoActionName(), c.expectedName);
        undo.undo();
        EXPECT_EQ(ran, c.expectedOrder);
        EXPECT_FALSE(undo.canUndo());
        // The steps registered nothing, so there is nothing to redo.
        EXPECT_FALSE(undo.canRedo());
    }

    // A name alone does not make a group worth keeping: neither of these two groups holds a step
    // when it closes.
    UndoManager empty;
    empty.beginUndoGrouping();
    empty.setActionName("Nothing");
    empty.beginUndoGrouping();
    empty.endUndoGrouping();
    empty.endUndoGrouping();
    EXPECT_FALSE(empty.canUndo()) << "an empty group leaves no trace";
}

TEST(UndoManager, TheAutomaticGroupClosesOnTheNextPass)
{
    UndoManager undo;
    Value value{undo};
    // The first registration opens the automatic group and the second joins it, so the level below
    // is 1 without any explicit begin.
    value.set(1);
    value.set(2);
    undo.setActionName("Typing");
    EXPECT_EQ(undo.groupingLevel(), 1);
    // The group counts as undoable, and shows its name, while it is still open.
    EXPECT_TRUE(undo.canUndo());
    EXPECT_EQ(undo.undoActionName(), "Typing");
    pass();
    EXPECT_EQ(undo.groupingLevel(), 0);
    EXPECT_EQ(undo.undoCount(), 1u);

    value.set(3);
    undo.setActionName("Paste");
    // Undo closes the open automatic group first and undoes only it.
    undo.undo();
    EXPECT_EQ(value.value, 2);
    EXPECT_EQ(undo.undoActionName(), "Typing");
    EXPECT_EQ(undo.redoActionName(), "Paste");
    // Runs set(1) and then set(0), newest first, so the value goes from 2 through 1 to 0.
    undo.undo();
    EXPECT_EQ(value.value, 0) << "both changes of one pass undo together";
    EXPECT_EQ(undo.redoActionName(), "Typing");
    undo.redo();
    EXPECT_EQ(value.value, 2);
    EXPECT_EQ(undo.groupingLevel(), 0) << "registrations while redoing open no automatic group";

    UndoManager manual;
    // With grouping by event off, nothing opens a group by itself: a registration needs an
    // explicit group, and so does an end.
    manual.setGroupsByEvent(false);
    EXPECT_THROW(manual.registerUndo(nullptr, [] {}), Exception);
    EXPECT_THROW(manual.endUndoGrouping(), Exception);
    manual.beginUndoGrouping();
    manual.registerUndo(nullptr, [] {});
    // The refused undo leaves the group open and its step in place, so the end and the undo that
    // follow still work.
    EXPECT_THROW(manual.undo(), Exception) << "undo inside an explicit group";
    manual.endUndoGrouping();
    manual.undo();
    EXPECT_FALSE(manual.canUndo());
}

TEST(UndoManager, UndoAndRedoAlternateOverAThousandSteps)
{
    UndoManager undo;
    Value value{undo};
    for (int i = 1; i <= 1000; ++i) {
        value.set(i);
        // Closes the group by hand instead of running the event loop, so each change becomes an
        // entry of its own.
        undo.endAutomaticGroup();
    }
    ASSERT_EQ(undo.undoCount(), 1000u);
    for (int i = 999; i >= 0; --i) {
        undo.undo();
        ASSERT_EQ(value.value, i);
    }
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(undo.redoCount(), 1000u);
    for (int i = 1; i <= 1000; ++i) {
        undo.redo();
        ASSERT_EQ(value.value, i);
    }
    EXPECT_FALSE(undo.canRedo());
    // Each undo moves one group to the redo side and each redo brings it back. After 1000 rounds
    // the undo count must still be 1000, so a round may neither lose a group nor add one.
    for (int i = 0; i < 1000; ++i) {
        undo.undo();
        ASSERT_EQ(value.value, 999);
        undo.redo();
        ASSERT_EQ(value.value, 1000);
    }
    EXPECT_EQ(undo.undoCount(), 1000u);

    // A new change after undoing clears what could be redone.
    undo.undo();
    undo.undo();
    ASSERT_EQ(undo.redoCount(), 2u);
    value.set(5);
    undo.endAutomaticGroup();
    EXPECT_FALSE(undo.canRedo());
    // Two undos had brought the value from 1000 to 998, and set(5) recorded 998 as the old value,
    // so that is what comes back.
    undo.undo();
    EXPECT_EQ(value.value, 998);
}

TEST(UndoManager, LevelsKeepTheNewestGroups)
{
    UndoManager undo;
    Value value{undo};
    // Of the five changes the groups for 3, 4 and 5 stay. Three undos go from 5 through 4 and 3 to
    // 2 and stop there, since the step back to 1 is gone.
    undo.setLevelsOfUndo(3);
    for (int i = 1; i <= 5; ++i) {
        value.set(i);
        undo.endAutomaticGroup();
    }
    EXPECT_EQ(undo.undoCount(), 3u);
    undo.undo();
    undo.undo();
    undo.undo();
    EXPECT_EQ(value.value, 2) << "the two oldest groups were dropped";
    EXPECT_FALSE(undo.canUndo());
    EXPECT_EQ(undo.redoCount(), 3u);

    // A lower limit trims the redo side at once and keeps the group that would be redone next:
    // from 2 the redo gives 3.
    undo.setLevelsOfUndo(1);
    EXPECT_EQ(undo.redoCount(), 1u);
    undo.redo();
    EXPECT_EQ(value.value, 3);
    // The redo above left one group on the undo side, and the ten changes below bring the count to
    // 11.
    undo.setLevelsOfUndo(0);
    for (int i = 0; i < 10; ++i) {
        value.set(i);
        undo.endAutomaticGroup();
    }
    EXPECT_EQ(undo.undoCount(), 11u) << "0 keeps everything";
}

TEST(UndoManager, RemovingATargetLeavesTheOthersSteps)
{
    UndoManager undo;
    std::vector<QString> ran;
    int a = 0;
    int b = 0;
    const auto step = [&](const void* target, QString name) {
        undo.registerUndo(target, [&ran, name] { ran.push_back(name); });
    };
    step(&a, "a1");
    undo.endAutomaticGroup();
    step(&a, "a2");
    step(&b, "b2");
    undo.endAutomaticGroup();
    undo.beginUndoGrouping();
    step(&b, "b3");
    undo.beginUndoGrouping();
    step(&a, "a3");
    undo.endUndoGrouping();
    undo.endUndoGrouping();
    // The explicit groups are closed, so this opens a new automatic group, and the removal has to
    // reach into an open group as well.
    step(&a, "open");

    // The group of a1 becomes empty and goes, the second keeps b2, and the third keeps b3 although
    // its inner group loses a3.
    undo.removeAllActionsWithTarget(&a);
    EXPECT_EQ(undo.groupingLevel(), 1) << "an open group stays open";
    undo.endAutomaticGroup();
    EXPECT_EQ(undo.undoCount(), 2u) << "the group of a1 alone and the emptied open group went";
    undo.undo();
    undo.undo();
    EXPECT_EQ(ran, (std::vector<QString>{"b3", "b2"}));

    undo.removeAllActions();
    EXPECT_FALSE(undo.canUndo());
    EXPECT_FALSE(undo.canRedo());
}

TEST(UndoManager, RegistrationSwitchedOffRecordsNothing)
{
    UndoManager undo;
    Value value{undo};
    // Switching off nests: two disable calls need two enable calls, so set(2), after the first
    // enable, is still not recorded.
    undo.disableUndoRegistration();
    undo.disableUndoRegistration();
    value.set(1);
    undo.enableUndoRegistration();
    value.set(2);
    undo.setActionName("Ignored");
    EXPECT_FALSE(undo.isUndoRegistrationEnabled());
    EXPECT_FALSE(undo.canUndo());
    // Neither the changes nor the name opened an automatic group.
    EXPECT_EQ(undo.groupingLevel(), 0);
    undo.enableUndoRegistration();
    EXPECT_TRUE(undo.isUndoRegistrationEnabled());
    value.set(3);
    undo.setActionName("Counted");
    // Only set(3) was recorded, with 2 as its old value, so undo returns to 2 and not to 0.
    undo.undo();
    EXPECT_EQ(value.value, 2);
    EXPECT_EQ(undo.redoActionName(), "Counted");
}

TEST(UndoManager, TellsEveryChangeOnce)
{
    UndoManager undo;
    Value value{undo};
    std::vector<UndoManager::Change> changes;
    undo.setChangeObserver([&](UndoManager::Change change) { changes.push_back(change); });

    value.set(1);
    EXPECT_TRUE(changes.empty()) << "the group is still open";
    // Closing the automatic group is what reports the first Done.
    pass();
    undo.beginUndoGrouping();
    undo.endUndoGrouping(); // empty: not a change
    undo.beginUndoGrouping();
    value.set(2);
    value.set(3);
    undo.endUndoGrouping();
    // The group holds two steps, from 3 to 2 and from 2 to 1, yet it is reported as one Undone.
    undo.undo();
    undo.undo();
    undo.redo();
    using C = UndoManager::Change;
    EXPECT_EQ(changes, (std::vector<C>{C::Done, C::Done, C::Undone, C::Undone, C::Redone}));
    EXPECT_EQ(value.value, 1);
}

TEST(UndoManager, AStepThatThrowsLeavesBothStacksConsistent)
{
    UndoManager undo;
    Value value{undo};
    std::vector<UndoManager::Change> changes;
    undo.setChangeObserver([&](UndoManager::Change change) { changes.push_back(change); });
    value.set(1);
    undo.endAutomaticGroup();
    undo.beginUndoGrouping();
    value.set(2);
    // Undo runs set(2) first, then this step throws, and set(1), registered before it, is not
    // reached. The value therefore stops at 2.
    undo.registerUndo(nullptr, [] { throw std::runtime_error("broken step"); });
    value.set(3);
    undo.setActionName("Broken");
    undo.endUndoGrouping();
    // Drops the reports made while recording, so the check below sees only what the failed undo
    // tells.
    changes.clear();

    EXPECT_THROW(undo.undo(), std::runtime_error);
    EXPECT_EQ(value.value, 2) << "the step after the failing one ran";
    EXPECT_FALSE(undo.isUndoing());
    EXPECT_EQ(undo.groupingLevel(), 0);
    EXPECT_EQ(undo.undoCount(), 1u) << "the failed group is gone";
    ASSERT_TRUE(undo.canRedo());
    EXPECT_EQ(undo.redoActionName(), "Broken");
    EXPECT_EQ(changes, std::vector<UndoManager::Change>{UndoManager::Change::Undone});

    // The redo group holds only set(3), the inverse of the one step that ran. Redoing it registers
    // the way back to 2, so the two undos after it give 2 and then 0.
    undo.redo();
    EXPECT_EQ(value.value, 3) << "what ran can be redone";
    undo.undo();
    undo.undo();
    EXPECT_EQ(value.value, 0);
    value.set(9);
    undo.endAutomaticGroup();
    EXPECT_EQ(undo.groupingLevel(), 0);
    EXPECT_TRUE(undo.canUndo());
}

TEST(UndoManager, MenuTitlesNameTheAction)
{
    UndoManager undo;
    Value value{undo};
    EXPECT_EQ(undo.undoMenuItemTitle(), "Undo");
    EXPECT_EQ(undo.redoMenuItemTitle(), "Redo");
    value.set(1);
    undo.setActionName("Insert Event");
    undo.endAutomaticGroup();
    EXPECT_EQ(undo.undoMenuItemTitle(), "Undo Insert Event");
    undo.undo();
    EXPECT_EQ(undo.redoMenuItemTitle(), "Redo Insert Event");
    // The percent and at signs have to come through untouched, which they would not if the name
    // were used as a format.
    EXPECT_EQ(UndoManager::undoMenuTitleForUndoActionName("100%@ sure"), "Undo 100%@ sure")
        << "a name is inserted as it is";
}
