/*
 * Drives deletion in the event list through the table view's own actions and checks the effect
 * from outside: the rows left, the deletions the window double recorded, the notifications posted,
 * the beeps and the open alert. A test picks rows by summary, triggers the action and, where an
 * alert is expected, answers it and waits for it to close. One selected row is deleted without a
 * question, while several go through a confirmation that fixes the set of items when it opens.
 */
#include "EventListFixture.h"

#include "platform/ui/Beep.h"
#include "support/Alerts.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

namespace {

class EventListDeletionTest : public EventListFixture {
protected:
    // Selects the rows of the items with these summaries.
    static void select(EventController& list, const QStringList& summaries)
    {
        // Each selectRow call below extends the selection, so rows left over from an earlier call
        // have to be cleared first.
        list.tableView()->deselectAll();
        const QStringList shown = rows(list);
        for (const QString& summary : summaries) {
            const int row = int(shown.indexOf(summary));
            // A fatal assertion leaves only this helper. With a summary that is not shown the test
            // is marked failed, but the caller carries on with the rows selected so far.
            ASSERT_GE(row, 0) << summary.toStdString();
            list.tableView()->selectRow(row, true);
        }
    }
    static void answer(const QString& button)
    {
        const auto alerts = openAlerts();
        ASSERT_EQ(alerts.size(), 1);
        ASSERT_TRUE(pressAlertButton(alerts[0], button));
        // The event loop has to run until the alert is gone, so that callers check the state after
        // the answer has taken effect.
        ASSERT_TRUE(runUntil([] { return openAlerts().isEmpty(); }));
    }
};

TEST_F(EventListDeletionTest, OneRowGoesAtOnceUnlessItsItemIsLockedOrRefused)
{
    const struct {
        const char* name;
        const char* item;
        bool locked;
        bool refused;
        bool deleted;
    } cases[] = {
        {"a plain item", "Review", false, false, true},
        {"a locked item beeps", "Kickoff", true, false, false},
        {"an item the document keeps", "Minutes", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The list is new for each case but the calendar model is shared: a deleted item stays
        // deleted and a locked one stays locked. That is why each case names a different item.
        // Theme 2 spans 3rd to 17th March and so shows all three.
        auto list = openList(2);
        const auto item = storedNamed(QString::fromLatin1(c.item));
        if (c.locked)
            item->setLocked(QStringLiteral("true"));
        if (c.refused)
            windowOf(*list)->refused << item->uid();
        const auto posted = PostedNotifications::observing(QStringLiteral("EventDeleted"));
        platform::BeepCapture beeps;
        select(*list, {QString::fromLatin1(c.item)});
        list->tableView()->performAction(QStringLiteral("deleteBackward:"), nullptr);
        EXPECT_TRUE(openAlerts().isEmpty()) << "one row is not asked about";
        EXPECT_EQ(rows(*list).contains(QString::fromLatin1(c.item)), !c.deleted);
        EXPECT_EQ(posted->seen.size(), c.deleted ? 1u : 0u);
        // A lock is signalled by one beep, while a refusal by the document leaves the row in place
        // without any sound.
        EXPECT_EQ(beeps.count(), c.locked ? 1 : 0);
        if (c.deleted) {
            EXPECT_EQ(posted->seen.front().objectDictionary().value(QStringLiteral("Sender")).value<platform::ObjectRef>(), list);
        }
    }
}

TEST_F(EventListDeletionTest, SeveralRowsAreConfirmedFirstAndCancelKeepsThem)
{
    auto list = openList(2);
    select(*list, {"Review", "Minutes"});
    list->tableView()->performAction(QStringLiteral("clear:"), nullptr);
    EXPECT_EQ(openAlertContents(), (QStringList{"Delete calendar entries", "Delete 2 events from document March2005?", "Delete", "Cancel"}));
    answer(QStringLiteral("Cancel"));
    EXPECT_TRUE(rows(*list).contains(QStringLiteral("Review")));
    EXPECT_TRUE(rows(*list).contains(QStringLiteral("Minutes")));
    EXPECT_TRUE(windowOf(*list)->deleted.isEmpty());

    // Nothing selected: nothing asked, nothing deleted.
    list->tableView()->deselectAll();
    list->clear(nullptr);
    EXPECT_TRUE(openAlerts().isEmpty());
}

TEST_F(EventListDeletionTest, ConfirmingDeletesTheCountedItemsAndKeepsLockedOnesSilently)
{
    auto list = openList(2);
    storedNamed(QStringLiteral("Offsite"))->setLocked(QStringLiteral("true"));
    const auto posted = PostedNotifications::observing(QStringLiteral("EventDeleted"));
    platform::BeepCapture beeps;
    select(*list, {"Review", "Offsite", "Minutes"});
    list->clear(nullptr);
    // Entry 1 is the message text, after the title. The count includes the locked item, so it says
    // 3 although only 2 will go.
    EXPECT_EQ(openAlertContents().value(1), u"Delete 3 events from document March2005?");
    // The selection changes while the sheet is open: the counted items still go, and only they.
    select(*list, {"Sketch"});
    answer(QStringLiteral("Delete"));
    // Offsite is skipped because it is locked, and Sketch because it was selected only after the
    // question was asked. The two deletions give two notifications and, unlike the single locked
    // row, no beep.
    EXPECT_EQ(windowOf(*list)->deleted, (QStringList{"Review", "Minutes"}));
    EXPECT_EQ(posted->seen.size(), 2u);
    EXPECT_EQ(beeps.count(), 0);
    const QStringList left = rows(*list);
    EXPECT_FALSE(left.contains(QStringLiteral("Review")));
    EXPECT_TRUE(left.contains(QStringLiteral("Offsite")));
    EXPECT_TRUE(left.contains(QStringLiteral("Sketch")));
}

} // namespace
