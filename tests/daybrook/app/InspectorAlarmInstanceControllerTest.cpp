#include "InspectorAlarmFixture.h"

#include "Datefold/DyTimeFormatter.h"
#include "platform/ui/FieldEditor.h"

#include <functional>

namespace {

using InspectorAlarmInstanceControllerTest = InspectorAlarmFixture;

// What the display pane shows for the item's reminders.
TEST_F(InspectorAlarmInstanceControllerTest, TheControlsShowTheReminderInItsForm)
{
    struct Case {
        const char* name;
        QStringList reminders;
        bool locked;
        int use, unit;
        bool absolute;
        int direction;         // relative form
        const char* value;     // relative form
        const char* date;      // absolute form: date and time fields
        bool enabled;
    };
    const QString zoned = written(local(2006, 3, 1, 14, 30));
    ASSERT_GT(zoned.size(), 19);
    const Case cases[] = {
        {"15 minutes before", {"display minutes 15"}, false, 1, 1, false, 1, "15", "", true},
        {"30 hours after", {"display hours -30"}, false, 1, 2, false, -1, "30", "", true},
        {"a written date", {"display time " + zoned}, false, 1, 6, true, 0, "", "2006-03-01 14:30", true},
        {"a bare day", {"display time 2006-03-01"}, false, 1, 6, true, 0, "", "2006-03-01 00:00", true},
        {"no date: the start", {"display time"}, false, 1, 6, true, 0, "", "2027-03-10 17:00", true},
        {"an unreadable date: the start", {"display time soon"}, false, 1, 6, true, 0, "", "2027-03-10 17:00", true},
        {"an unknown unit: the first", {"display fortnights 2"}, false, 1, 1, false, 1, "2", "", true},
        {"only another kind: the defaults", {"sound minutes 5"}, false, 0, 1, false, 1, "15", "", false},
        {"locked", {"display days 2"}, true, 1, 3, false, 1, "2", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        give(c.reminders, c.locked);
        InspectorAlarmDisplayController& pane = display();
        EXPECT_EQ(pane.alarmUseButton()->state(), c.use);
        EXPECT_TRUE(pane.alarmUseButton()->isEnabled());
        EXPECT_EQ(pane.alarmTypeButton()->selectedTag(), c.unit);
        EXPECT_EQ(pane.alarmTypeButton()->isEnabled(), c.enabled);
        EXPECT_EQ(pane.alarmDateField()->superview() != nullptr, c.absolute);
        EXPECT_EQ(pane.alarmTimeField()->superview() != nullptr, c.absolute);
        EXPECT_EQ(pane.alarmAtField()->superview() != nullptr, c.absolute);
        EXPECT_EQ(pane.alarmValueField()->superview() != nullptr, !c.absolute);
        EXPECT_EQ(pane.alarmOffsetButton()->superview() != nullptr, !c.absolute);
        if (c.absolute) {
            EXPECT_EQ(dateText(pane.alarmDateField()).left(10), QString::fromLatin1(c.date).left(10));
            EXPECT_EQ(dateText(pane.alarmTimeField()).mid(11), QString::fromLatin1(c.date).mid(11));
            EXPECT_EQ(pane.alarmDateField()->isEnabled(), c.enabled);
        } else {
            EXPECT_EQ(pane.alarmOffsetButton()->selectedTag(), c.direction);
            EXPECT_EQ(pane.alarmValueField()->stringValue(), QString::fromLatin1(c.value));
            EXPECT_EQ(pane.alarmValueField()->isEnabled(), c.enabled);
        }
        EXPECT_EQ(pane.alarmTimeTextField()->stringValue().isEmpty(), c.use == 0);
        EXPECT_TRUE(m_changes.isEmpty());
    }
}

// Each commit is one undoable change of the document with "EventChanged"
// ("reminder"); the alarm scheduler gets the item again; undo brings the
// reminders back.
TEST_F(InspectorAlarmInstanceControllerTest, CommitsGoThroughTheDocumentAsOneUndoableStep)
{
    using Act = std::function<void(InspectorAlarmDisplayController&)>;
    struct Case {
        const char* name;
        QStringList before;
        Act act;
        QStringList after; // equal to before: nothing may reach the document
    };
    const QString start = written(local(2027, 3, 10, 17, 0));
    const Case cases[] = {
        {"a new count", {"display minutes 15"}, [](auto& p) { type(p.alarmValueField(), QStringLiteral("45")); }, {"display minutes 45"}},
        {"a count after the start", {"display hours -30"}, [](auto& p) { type(p.alarmValueField(), QStringLiteral("45")); },
         {"display hours -45"}},
        {"the other direction", {"display minutes 15"}, [](auto& p) { p.alarmOffsetButton()->chooseItemAtIndex(1); },
         {"display minutes -15"}},
        {"the absolute unit: the start", {"display minutes 15"}, [](auto& p) { p.alarmTypeButton()->chooseItemAtIndex(5); },
         {"display time " + start}},
        {"another unit", {"display minutes 15"}, [](auto& p) { p.alarmTypeButton()->chooseItemAtIndex(2); }, {"display days 15"}},
        {"no change", {"display minutes 15"}, [](auto& p) { type(p.alarmValueField(), QStringLiteral("15")); }, {"display minutes 15"}},
        {"not a number", {"display minutes 15"}, [](auto& p) { type(p.alarmValueField(), QStringLiteral("abc")); }, {"display minutes 0"}},
        {"a typed sign", {"display minutes 15"}, [](auto& p) { type(p.alarmValueField(), QStringLiteral("-5")); }, {"display minutes -5"}},
        {"switched on: the shown defaults", {}, [](auto& p) { p.alarmUseButton()->performClick(); }, {"display minutes 15"}},
        {"switched off", {"sound minutes 5", "display minutes 15"}, [](auto& p) { p.alarmUseButton()->performClick(); },
         {"sound minutes 5"}},
        {"nothing to commit without a reminder", {}, [](auto& p) { type(p.alarmValueField(), QStringLiteral("20")); }, {}},
        {"a typed date and time", {"display time " + start},
         [](auto& p) {
             p.alarmTimeField()->setObjectValue(QVariant::fromValue(local(2001, 1, 1, 9, 5)));
             p.alarmDateField()->setObjectValue(QVariant::fromValue(local(2027, 3, 28, 0, 0)));
             p.alarmTimeField()->sendAction();
         },
         {"display time " + written(local(2027, 3, 28, 9, 5))}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        give(c.before);
        c.act(display());
        EXPECT_EQ(stored(), c.after);
        const bool changed = c.after != c.before;
        EXPECT_EQ(m_changes, changed ? QStringList{QStringLiteral("reminder")} : QStringList());
        EXPECT_EQ(m_scheduler->handed.size(), changed ? 1 : 0);
        EXPECT_EQ(undo().canUndo(), changed);
        if (!changed)
            continue;
        undo().undo();
        EXPECT_EQ(stored(), c.before);
        EXPECT_FALSE(undo().canUndo());
    }
}

TEST_F(InspectorAlarmInstanceControllerTest, ARefreshShowsATypedSignAsTheDirection)
{
    give({"display minutes 15"});
    type(display().alarmValueField(), QStringLiteral("-5"));
    EXPECT_EQ(stored(), QStringList{QStringLiteral("display minutes -5")});
    EXPECT_EQ(display().alarmOffsetButton()->selectedTag(), -1);
    EXPECT_EQ(display().alarmValueField()->stringValue(), QStringLiteral("5"));
    // The check box makes the value field the focus of the panel.
    give({});
    display().alarmUseButton()->performClick();
    EXPECT_EQ(m_inspector->window()->firstResponder(), display().alarmValueField());
}

// The arrow keys in the time field step the part the caret is in.
TEST_F(InspectorAlarmInstanceControllerTest, ArrowKeysStepTheTimeAcrossMidnight)
{
    struct Case {
        const char* name;
        const char* format;
        platform::CalendarDate shown;
        qsizetype caret;
        int step;
        const char* after;
    };
    const Case cases[] = {
        {"minute up at 23:59", "%H:%M", local(2027, 3, 10, 23, 59), 4, 1, "2027-03-11 00:00"},
        {"minute down at 00:00", "%H:%M", local(2027, 3, 10, 0, 0), 4, -1, "2027-03-09 23:59"},
        {"hour up", "%H:%M", local(2027, 3, 10, 9, 30), 1, 1, "2027-03-10 10:30"},
        {"caret at the colon", "%H:%M", local(2027, 3, 10, 9, 30), 2, 1, "2027-03-10 09:30"},
        {"AM up", "%I:%M %p", local(2027, 3, 10, 11, 15), 7, 1, "2027-03-10 23:15"},
        {"AM down", "%I:%M %p", local(2027, 3, 10, 11, 15), 7, -1, "2027-03-10 23:15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        give({"display time " + written(c.shown)});
        InspectorAlarmDisplayController& pane = display();
        pane.alarmTimeField()->setFormatter(std::make_shared<DyTimeFormatter>(QString::fromLatin1(c.format), false));
        pane.alarmTimeField()->setObjectValue(QVariant::fromValue(c.shown));
        ASSERT_TRUE(m_inspector->window()->makeFirstResponder(pane.alarmTimeField()));
        platform::FieldEditor* editor = pane.alarmTimeField()->currentEditor();
        ASSERT_TRUE(editor);
        editor->setSelectedRange({c.caret, 0});
        EXPECT_TRUE(c.step > 0 ? pane.moveUp(pane.alarmTimeField()) : pane.moveDown(pane.alarmTimeField()));
        const QString day = dateText(pane.alarmDateField()).left(10);
        EXPECT_EQ(day + dateText(pane.alarmTimeField()).mid(10), QString::fromLatin1(c.after));
        // Nothing is committed until the field's own action.
        EXPECT_TRUE(m_changes.isEmpty());
        m_inspector->window()->makeFirstResponder(nullptr);
    }
    EXPECT_FALSE(display().moveUp(display().alarmValueField()));
}

// The user's default reminder of a kind: stored from the controls, applied
// to the item; a stored unit outside 1 to 6 counts as minutes.
TEST_F(InspectorAlarmInstanceControllerTest, DefaultsAreStoredAndApplied)
{
    auto& defaults = platform::UserDefaults::standard();
    defaults.setObject(9, QStringLiteral("AlarmSoundType"));
    EXPECT_EQ(sound().defaultUnitType(), 1);
    EXPECT_EQ(display().defaultKey(QStringLiteral("Value")), QStringLiteral("AlarmDisplayValue"));
    EXPECT_EQ(sound().defaultString(), std::optional<QString>(QStringLiteral("Sound")));

    give({"display hours -2"});
    display().setDefaultValues(nullptr);
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("AlarmDisplay")));
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("AlarmDisplayType")), 2);
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("AlarmDisplayValue")), QStringLiteral("-2"));
    EXPECT_FALSE(defaults.objectForKey(QStringLiteral("AlarmDisplayAction")).isValid());

    give({});
    display().useDefaultValues(nullptr);
    EXPECT_EQ(stored(), QStringList{QStringLiteral("display hours -2")});
    EXPECT_EQ(m_changes, QStringList{QStringLiteral("reminder")});

    // Applied over a reminder of the kind: replaced, without the stored unit 9.
    defaults.setObject(9, QStringLiteral("AlarmDisplayType"));
    give({"display minutes 5"});
    display().useDefaultValues(nullptr);
    EXPECT_EQ(stored(), QStringList{QStringLiteral("display minutes -2")});
    defaults.removeObjectForKey(QStringLiteral("AlarmDisplayType"));
    defaults.removeObjectForKey(QStringLiteral("AlarmDisplayValue"));
    give({});
    display().useDefaultValues(nullptr);
    EXPECT_EQ(stored(), QStringList{QStringLiteral("display minutes 15")});

    // Switched off: the item's reminder of the kind goes.
    defaults.setObject(false, QStringLiteral("AlarmDisplay"));
    give({"display minutes 5", "sound minutes 5"});
    display().useDefaultValues(nullptr);
    EXPECT_EQ(stored(), QStringList{QStringLiteral("sound minutes 5")});
}

} // namespace
