/*
 * Checks how a time field formats, edits and navigates its parts: hour, minutes and, in 12-hour
 * form, the AM/PM designator. Each test wakes a field under a chosen locale format, then sends
 * real keys or clicks through the window. Most typing cases are tables run by runKeystrokes, which
 * sets text and selection anew for each row, so rows do not depend on one another. Selections are
 * (location, length): in "02:30 PM" the parts are (0, 2), (3, 2) and (6, 2).
 */
#include "FieldFixture.h"

#include "Datefold/DyTimeFormatter.h"
#include "platform/core/LocaleInfo.h"

using platform::TextRange;

namespace {

class DyTimeFieldTest : public FieldFixture {
protected:
    // A time field woken with the locale's time format: 24-hour, or 12-hour with AM and PM.
    std::shared_ptr<DyTimeField> timeField(bool twelveHour)
    {
        // The locale has to be current before awakeFromNib, where the field takes up its format.
        // The English locale is used unchanged for 24-hour times.
        platform::LocaleInfo locale = platform::LocaleInfo::english();
        if (twelveHour)
            locale.timeFormat = QStringLiteral("%1I:%M:%S %p");
        platform::LocaleInfo::setCurrent(locale);
        auto field = add<DyTimeField>(platform::Rect(20, 60, 120, 22));
        field->awakeFromNib();
        return field;
    }

    void run(bool twelveHour, const std::vector<Keystrokes>& cases)
    {
        // One field serves all the rows of a call.
        runKeystrokes(*timeField(twelveHour), cases);
    }
};

TEST_F(DyTimeFieldTest, FormatsLoseTheirSecondsAndGetTwoDigitHours)
{
    struct Case {
        const char* format;
        const char* normalized;
    };
    // The seconds go together with the colon before them, and a one-digit hour code becomes the
    // two-digit one, so that each part keeps a fixed width. Other text, such as "at ", stays.
    const Case cases[] = {
        {"%1I:%M:%S %p", "%I:%M %p"},
        {"%H:%M:%S", "%H:%M"},
        {"%1H:%M:%S", "%H:%M"},
        {"at %1H:%M", "at %H:%M"},
        {"%I:%M:%S", "%I:%M"},
        {"%1I %1H:%M", "%I %1H:%M"},  // a 12-hour format keeps a 24-hour hour as it is
    };
    for (const Case& c : cases)
        EXPECT_EQ(DyTimeFormatter(QString::fromLatin1(c.format), false).dateFormat(), QString::fromLatin1(c.normalized)) << c.format;

    // The same rule seen through a woken field: "%1I:%M:%S %p" becomes "%I:%M %p", and 14:30 reads
    // "02:30 PM".
    auto field = timeField(true);
    field->setObjectValue(QVariant::fromValue(CalendarDate::dateWithYear(2005, 3, 10, 14, 30, 0)));
    EXPECT_EQ(field->stringValue(), QStringLiteral("02:30 PM"));
}

TEST_F(DyTimeFieldTest, DigitsAndLettersTypedIntoTheParts)
{
    // A digit joins the last digit of the part if the two make a valid number, and otherwise
    // stands alone after a zero. Hour 02 with 3 gives 23, but 02 with 4 would be 24 and gives 04;
    // minutes 07 with 5 would be 75 and give 05. The part stays selected so typing can go on, and
    // letters and Backspace change nothing.
    run(false, {
        {"hour 14, then 9", "14:30", {0, 2}, "9", "09:30", {0, 2}},
        {"then 2", "14:30", {0, 2}, "92", "02:30", {0, 2}},
        {"then 3", "14:30", {0, 2}, "923", "23:30", {0, 2}},
        {"hour 02, then 4", "02:30", {0, 2}, "4", "04:30", {0, 2}},
        {"hour 01, then 9", "01:30", {0, 2}, "9", "19:30", {0, 2}},
        {"minutes 30, then 4", "14:30", {3, 2}, "4", "14:04", {3, 2}},
        {"then 5", "14:30", {3, 2}, "45", "14:45", {3, 2}},
        {"minutes 07, then 5", "14:07", {3, 2}, "5", "14:05", {3, 2}},
        {"a letter in the hour", "14:30", {0, 2}, "a", "14:30", {0, 2}},
        {"a letter in the minutes", "14:30", {3, 2}, "x", "14:30", {3, 2}},
        {"Backspace in the hour", "14:30", {0, 2}, Backspace, "14:30", {0, 2}},
        {"Backspace in the minutes", "14:30", {3, 2}, Backspace, "14:30", {3, 2}},
        {"Backspace at a caret", "14:30", {5, 0}, Backspace, "14:30", {5, 0}},
    });
    // In the designator, a and p choose AM and PM, in capitals too for A; another letter is
    // ignored. Backspace cannot empty this part either.
    run(true, {
        {"minutes of 02:30 PM, then 5", "02:30 PM", {3, 2}, "5", "02:05 PM", {3, 2}},
        {"the designator, then a", "02:30 PM", {6, 2}, "a", "02:30 AM", {6, 2}},
        {"then A", "02:30 PM", {6, 2}, "A", "02:30 AM", {6, 2}},
        {"then p", "02:30 AM", {6, 2}, "p", "02:30 PM", {6, 2}},
        {"then x", "02:30 PM", {6, 2}, "x", "02:30 PM", {6, 2}},
        {"Backspace in the designator", "02:30 PM", {6, 2}, Backspace, "02:30 PM", {6, 2}},
    });
}

TEST_F(DyTimeFieldTest, TabAndArrowsMoveBetweenTheParts)
{
    // Tab goes on to the next part and leaves the field from the last one, or when the whole text
    // is selected. The right arrow stops at the last part instead. Rows that end in true expect
    // the focus on the next field, so their empty selection is not compared.
    run(false, {
        {"Tab from the hour", "14:30", {0, 2}, Tab, "14:30", {3, 2}},
        {"Tab from the minutes leaves", "14:30", {3, 2}, Tab, "14:30", {}, true},
        {"right from the hour", "14:30", {0, 2}, Right, "14:30", {3, 2}},
        {"right from the minutes stays", "14:30", {3, 2}, Right, "14:30", {3, 2}},
        {"left from the minutes", "14:30", {3, 2}, Left, "14:30", {0, 2}},
        {"Tab from the whole text leaves", "14:30", {0, 5}, Tab, "14:30", {}, true},
    });
    // With a designator the minutes are no longer the last part, so Tab from them stays in the
    // field.
    run(true, {
        {"Tab from the minutes", "02:30 PM", {3, 2}, Tab, "02:30 PM", {6, 2}},
        {"Tab from the designator leaves", "02:30 PM", {6, 2}, Tab, "02:30 PM", {}, true},
        {"left from the designator", "02:30 PM", {6, 2}, Left, "02:30 PM", {3, 2}},
        {"left from the minutes", "02:30 PM", {3, 2}, Left, "02:30 PM", {0, 2}},
        {"right from the minutes", "02:30 PM", {3, 2}, Right, "02:30 PM", {6, 2}},
    });
}

TEST_F(DyTimeFieldTest, AnEmptyTimeFieldKeepsTheFocus)
{
    auto field = timeField(false);
    edit(*field, QString(), {0, 0});
    // Even Tab, which leaves a filled field from its last part, does not move the focus here.
    press(Tab + Right + Left);
    EXPECT_EQ(window->firstResponder(), field.get());
    EXPECT_TRUE(recorder->messages.empty()) << "no part to select";
}

TEST_F(DyTimeFieldTest, UpAndDownGoToTheDelegateThatStepsTimes)
{
    auto field = timeField(false);
    recorder->stepsTimes = true;
    edit(*field, QStringLiteral("14:30"), {3, 2});
    // The recorder answers true, meaning it has dealt with the key, so the field leaves its
    // selection alone.
    press(Up + Down);
    EXPECT_EQ(recorder->messages, (std::vector<QString>{QStringLiteral("moveUp:"), QStringLiteral("moveDown:")}));
    EXPECT_EQ(selection(*field), (TextRange{3, 2})) << "the delegate steps";

    // A delegate that does not step them: the caret moves as in a plain field.
    recorder->stepsTimes = false;
    // With the answer false the editor acts itself: Up puts the caret at the start and Down at the
    // end, which is 5 in "14:30".
    press(Up);
    EXPECT_EQ(selection(*field), (TextRange{0, 0}));
    press(Down);
    EXPECT_EQ(selection(*field), (TextRange{5, 0}));
    EXPECT_EQ(field->stringValue(), QStringLiteral("14:30"));
}

TEST_F(DyTimeFieldTest, ClicksSelectAPartAndTheDelegateHearsThemInOrder)
{
    auto field = timeField(true);
    field->setObjectValue(QVariant::fromValue(CalendarDate::dateWithYear(2005, 3, 10, 14, 30, 0)));
    // The focus is taken directly and not through edit, which would clear the messages; the two
    // focus messages therefore head the list below.
    ASSERT_TRUE(window->makeFirstResponder(field.get()));
    uitest::click(*window, uitest::pointAtCharacter(*field, 1));
    EXPECT_EQ(selection(*field), (TextRange{0, 2})) << "a click in the hour";
    uitest::click(*window, uitest::pointAtCharacter(*field, 4));
    EXPECT_EQ(selection(*field), (TextRange{3, 2})) << "in the minutes";
    uitest::click(*window, uitest::pointAtCharacter(*field, 7));
    EXPECT_EQ(selection(*field), (TextRange{6, 2})) << "in the designator";
    // Reaching from one part into another selects all eight characters, not just the two parts
    // touched, which would be (0, 5).
    uitest::drag(*window, uitest::pointAtCharacter(*field, 1), {uitest::pointAtCharacter(*field, 4)});
    EXPECT_EQ(selection(*field), (TextRange{0, 8})) << "a drag from the hour into the minutes";
    press(Tab);

    // The drag accounts for two entries: pressing in the hour gives (0, 2) and moving into the
    // minutes gives (0, 8). The final Tab then leaves the field because the whole text is
    // selected.
    const std::vector<QString> expected = {
        QStringLiteral("textFieldBecomesFirstReponder:"),
        QStringLiteral("controlDidBecomeFirstResponder:"),
        QStringLiteral("willChangedTimeSelectionRange:forObject: (0, 2)"),
        QStringLiteral("willChangedTimeSelectionRange:forObject: (3, 2)"),
        QStringLiteral("willChangedTimeSelectionRange:forObject: (6, 2)"),
        QStringLiteral("willChangedTimeSelectionRange:forObject: (0, 2)"),
        QStringLiteral("willChangedTimeSelectionRange:forObject: (0, 8)"),
        QStringLiteral("textFieldResignsFirstReponder:"),
        QStringLiteral("controlDidResignFirstResponder:"),
    };
    EXPECT_EQ(recorder->messages, expected);
    // Selecting parts and leaving the field must not alter the time it holds.
    EXPECT_EQ(field->objectValue().value<CalendarDate>().descriptionWithCalendarFormat(QStringLiteral("%H:%M")),
              QStringLiteral("14:30"));
}

} // namespace
