/*
 * Checks a history of named actions that can be performed again, on the view they came from or on
 * another. A view records in two steps: registerWithTarget() takes target, name and userInfo, and
 * recordAction() on its result adds the action and sender. A replay calls the view's action, which
 * tries to record itself once more; the history ignores that while it is invoking. Index 0 is the
 * newest record, and the bound on their number is read from the user defaults.
 */
#include "daybrook/views/DyHistoryManager.h"

#include "platform/core/Exception.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/Log.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Responder.h"

#include <gtest/gtest.h>

namespace {

// A named object to pass as sender, userInfo or item.
class Token : public platform::Object {
public:
    // The name comes back as the description, which is how tests recognise the object that reached
    // an action.
    explicit Token(QString name) : m_name(std::move(name)) {}
    QString description() const override { return m_name; }

private:
    QString m_name;
};

// An item view as far as the history sees it: each named action registers
// and records itself first, as the real views do, then notes that it ran
// and with which argument.
class RecordingView : public platform::Responder {
public:
    explicit RecordingView(DyHistoryManager& history) : m_history(history)
    {
        for (const QString action : {QStringLiteral("colorMenuAction:"), QStringLiteral("cloneItem:")}) {
            registerAction(action, [this, action](platform::Object* sender) {
                // Turns the bare sender into shared ownership for the record; a null sender stays
                // null. The sender must already be held by a shared_ptr.
                const platform::ObjectRef keep = sender ? sender->shared_from_this() : nullptr;
                m_history.registerWithTarget(sharedAs<platform::Responder>(), QStringLiteral("Changed Color"), keep)
                    .recordAction(action, keep);
                // Runs after the recording step, even when a replay made the history ignore that
                // step. So this list counts performances, not records.
                performed.push_back({action, sender ? sender->description() : QString()});
                // Throws after the run was noted, so a failing action still counts as performed.
                if (throwOnPerform)
                    throw std::runtime_error("view failed");
            });
        }
    }
    std::vector<std::pair<QString, QString>> performed;
    bool throwOnPerform = false;

private:
    DyHistoryManager& m_history;
};

class HistoryTest : public ::testing::Test {
protected:
    // A bound of three keeps the lists short enough to compare whole; tests that need another
    // bound set it themselves.
    void SetUp() override { platform::UserDefaults::standard().setObject(3, DyHistoryManager::kMaxHistoryStackKey); }
    void TearDown() override { platform::UserDefaults::standard().removeObjectForKey(DyHistoryManager::kMaxHistoryStackKey); }

    // Records the action on the view under the name, with a fresh sender named sender.
    void record(const std::shared_ptr<RecordingView>& view, const QString& name, const QString& sender,
                const QString& action = QStringLiteral("colorMenuAction:"))
    {
        const auto token = std::make_shared<Token>(sender);
        // Holds the senders until the test ends, so no test depends on who else owns them.
        senders.push_back(token);
        history.registerWithTarget(view, name, token).recordAction(action, token);
    }
    QStringList names() const
    {
        QStringList result;
        for (int i = 0; i < history.historyCount(); ++i)
            result << history.nameAtIndex(unsigned(i));
        return result;
    }

    // Declared before the view, which keeps a reference to it, so the history is destroyed later.
    DyHistoryManager history;
    std::shared_ptr<RecordingView> view = std::make_shared<RecordingView>(history);
    std::vector<platform::ObjectRef> senders;
};

TEST_F(HistoryTest, TheBoundComesFromTheDefaultsAndKeepsTheNewestRecords)
{
    struct Case {
        QVariant setting;
        unsigned bound;
    };
    // Bounds from 1 to 199 are taken as they are. No setting, 0, a negative number, or 200 and
    // more give 20.
    const Case cases[] = {{QVariant(), 20}, {0, 20}, {-5, 20}, {1, 1}, {199, 199}, {200, 20}, {1000, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting.toString().toStdString());
        auto& defaults = platform::UserDefaults::standard();
        if (c.setting.isValid())
            defaults.setObject(c.setting, DyHistoryManager::kMaxHistoryStackKey);
        else
            defaults.removeObjectForKey(DyHistoryManager::kMaxHistoryStackKey);
        EXPECT_EQ(DyHistoryManager::maxStackValue(), c.bound);

        // Emptied first, because a lower bound does not shorten a history that is already longer.
        history.clearHistory();
        // Five more than fit: with a bound of 20 the names run from 0 to 24, so 24 is the newest
        // and 5 the oldest kept.
        for (unsigned i = 0; i < c.bound + 5; ++i)
            record(view, QString::number(i), QString());
        ASSERT_EQ(history.historyCount(), int(c.bound));
        EXPECT_EQ(history.nameAtIndex(0), QString::number(c.bound + 4));
        EXPECT_EQ(history.nameAtIndex(c.bound - 1), QString::number(5));
        EXPECT_EQ(view->performed.size(), 0u) << "recording performs nothing";
    }
}

TEST_F(HistoryTest, ABoundOfThreeKeepsTheLastThreeNewestFirstAndALoweredBoundShortensNothing)
{
    for (const QString name : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")})
        record(view, name, name);
    EXPECT_EQ(names(), (QStringList{"D", "C", "B"}));
    EXPECT_EQ(platform::objectFromVariant(history.objectAtIndex(2, DyHistoryManager::kUserInfoKey))->description(),
              QStringLiteral("B"));

    platform::UserDefaults::standard().setObject(2, DyHistoryManager::kMaxHistoryStackKey);
    record(view, QStringLiteral("E"), QString());
    // A new record pushes out one old one at most, so three stay even though the bound is now 2.
    EXPECT_EQ(names(), (QStringList{"E", "D", "C"}));
}

TEST_F(HistoryTest, AReplayOnAnotherViewPerformsThereAndRecordsNothing)
{
    record(view, QStringLiteral("Changed Color"), QStringLiteral("red"));
    record(view, QStringLiteral("Duplicate Event"), QStringLiteral("menu"), QStringLiteral("cloneItem:"));
    const auto other = std::make_shared<RecordingView>(history);

    platform::LogCapture log;
    // Index 1 is the older record, "Changed Color". The other view's action runs with the stored
    // sender and tries to record, which the log line below confirms was ignored.
    EXPECT_TRUE(history.invokeActionWithTarget(other, 1));
    EXPECT_EQ(other->performed, (std::vector<std::pair<QString, QString>>{{"colorMenuAction:", "red"}}));
    EXPECT_TRUE(view->performed.empty());
    EXPECT_EQ(names(), (QStringList{"Duplicate Event", "Changed Color"}));
    EXPECT_TRUE(log.contains(QStringLiteral("ignore action while invoking last")));
    EXPECT_FALSE(history.isInvoking());

    // The record now addresses the other view: a replay without a target goes there again.
    EXPECT_TRUE(history.invokeActionAtStackIndex(1));
    // Two in all: the replay with a target and the one without.
    EXPECT_EQ(other->performed.size(), 2u);
    EXPECT_TRUE(view->performed.empty());
    EXPECT_EQ(history.historyCount(), 2);
    // Outside a replay the view's own action is recorded again.
    other->performAction(QStringLiteral("cloneItem:"), nullptr);
    EXPECT_EQ(history.historyCount(), 3);
}

TEST_F(HistoryTest, AnIndexAtTheCountAnswersNoAndClearingEmptiesTheHistory)
{
    EXPECT_FALSE(history.invokeLastAction()) << "empty history";
    EXPECT_FALSE(history.history().has_value());
    record(view, QStringLiteral("A"), QString());
    record(view, QStringLiteral("B"), QString());
    // Two records have the indexes 0 and 1, so 2 is the first that is refused.
    EXPECT_FALSE(history.invokeActionAtStackIndex(2));
    EXPECT_FALSE(history.invokeActionWithTarget(view, 2));
    EXPECT_TRUE(view->performed.empty());

    history.clearHistory();
    EXPECT_EQ(history.historyCount(), 0);
    EXPECT_FALSE(history.history().has_value());
    EXPECT_FALSE(history.dictionaryAtIndex(0).has_value());
    // With no records, lookups answer an empty value or null instead of failing.
    EXPECT_FALSE(history.invocationAtIndex(0));
    record(view, QStringLiteral("C"), QString());
    EXPECT_EQ(names(), QStringList{"C"});
}

TEST_F(HistoryTest, ARecordEndsAtItsFirstMissingValue)
{
    history.registerWithTarget(view, QStringLiteral("Changed Lock"), nullptr).recordAction(QStringLiteral("cloneItem:"), nullptr);
    const auto sender = std::make_shared<Token>(QStringLiteral("item"));
    // The name is missing although userInfo is given. Values are taken in the order invocation,
    // name, userInfo, so the gap cuts off userInfo as well.
    history.registerWithTarget(view, QString(), sender).recordAction(QStringLiteral("cloneItem:"), sender);

    // Index 0 is the record made last, the one without a name.
    const auto unnamed = history.dictionaryAtIndex(0);
    ASSERT_TRUE(unnamed.has_value());
    EXPECT_EQ(unnamed->keys(), QStringList{DyHistoryManager::kInvocationKey});
    const auto withoutUserInfo = history.dictionaryAtIndex(1);
    ASSERT_TRUE(withoutUserInfo.has_value());
    EXPECT_EQ(withoutUserInfo->keys(), (QStringList{DyHistoryManager::kInvocationKey, DyHistoryManager::kNameKey}));
    EXPECT_EQ(history.nameAtIndex(1), QStringLiteral("Changed Lock"));
}

TEST_F(HistoryTest, OnlyArgumentSlotsFromTwoTakeTheObject)
{
    record(view, QStringLiteral("Changed Color"), QStringLiteral("red"));
    const auto event = std::make_shared<Token>(QStringLiteral("event"));
    // In an invocation, slots 0 and 1 belong to the target and the action. The replay still
    // succeeds, with the stored sender unchanged.
    for (unsigned slot : {0u, 1u}) {
        EXPECT_TRUE(history.invokeLastActionWithObject(event, slot));
        EXPECT_EQ(view->performed.back().second, QStringLiteral("red"));
    }
    // Puts the event in slot 2, the action's first real argument, in place of "red".
    EXPECT_TRUE(history.invokeActionForEvent(event));
    EXPECT_EQ(view->performed.back().second, QStringLiteral("event"));
    // The stored record keeps the item it was last given.
    EXPECT_TRUE(history.invokeLastAction());
    EXPECT_EQ(view->performed.back().second, QStringLiteral("event"));
    EXPECT_EQ(history.invocationAtIndex(0)->argumentAtIndex(2), event);
}

TEST_F(HistoryTest, ARecordWhoseViewHasGoneAnswersNoAndAThrowingReplayEndsTheReplay)
{
    auto closing = std::make_shared<RecordingView>(history);
    record(closing, QStringLiteral("Changed Color"), QStringLiteral("red"));
    closing.reset(); // its window closed
    // The history does not keep the view alive. The record stays, but without a target its replay
    // answers no.
    EXPECT_FALSE(history.invokeLastAction());
    EXPECT_FALSE(history.isInvoking());
    // Given a live view again, the record works.
    EXPECT_TRUE(history.invokeActionWithTarget(view, 0));
    // The replay gave the record a live target, which the calls without a target below then use.
    EXPECT_EQ(view->performed.size(), 1u);

    view->throwOnPerform = true;
    EXPECT_THROW(history.invokeLastAction(), std::runtime_error);
    // The invoking state has to end on an exception too, or later actions would be ignored as part
    // of the replay.
    EXPECT_FALSE(history.isInvoking());
    view->throwOnPerform = false;
    view->performAction(QStringLiteral("cloneItem:"), nullptr);
    EXPECT_EQ(history.historyCount(), 2) << "recording works after the failed replay";
}

TEST_F(HistoryTest, RecordingAnActionTheViewDoesNotAnswerIsRefused)
{
    // Fails while recording rather than at a later replay, and leaves no record behind.
    EXPECT_THROW(history.registerWithTarget(view, QStringLiteral("X"), nullptr).recordAction(QStringLiteral("noSuchAction:"), nullptr),
                 platform::Exception);
    EXPECT_EQ(history.historyCount(), 0);
}

} // namespace
