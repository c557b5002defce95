/*
 * Takes a date field from its format string to the typed key, and checks the text, the selection,
 * the resulting date and the messages its delegate receives. Building a formatter normalises the
 * format and also sets an ordering of day, month and year that all formatters share. The static
 * part lookup reads that ordering, so its answers depend on which formatter was built last. The
 * field uses the parts to decide what a digit, an arrow or Tab does, which works because the
 * normalised text keeps its parts at fixed positions. Most keyboard tests are tables of rows
 * played through one field.
 */
#include "FieldFixture.h"

#include "Datefold/DyDateFormatter.h"
#include "platform/core/LocaleInfo.h"
#include "platform/core/Log.h"
#include "platform/core/UserDefaults.h"

using platform::TextRange;

namespace {

class DyDateFieldTest : public FieldFixture {
protected:
    // Creating the formatter changes the shared ordering as well. A test that needs two formats
    // has to finish with the first field before it makes the second.
    std::shared_ptr<DyDateField> dateField(const QString& format)
    {
        auto field = add<DyDateField>(platform::Rect(20, 60, 120, 22));
        field->setFormatter(std::make_shared<DyDateFormatter>(format, false));
        return field;
    }

    // A row gives the text and selection to start from, the keys, and the text and selection
    // expected afterwards. A trailing true means that the keys take the focus out of the field.
    void run(const QString& format, const std::vector<Keystrokes>& cases)
    {
        runKeystrokes(*dateField(format), cases);
    }
};

TEST_F(DyDateFieldTest, FormatsAreNormalisedAndGiveTheOrderOfTheParts)
{
    struct Case {
        const char* format;
        const char* normalized;
        const char* ordering;
    };
    // Day and month end up with two digits and the year with four, which is what keeps the parts
    // in place.
    const Case cases[] = {
        {"%d.%m.%y", "%d.%m.%Y", "DMY"},
        {"%m/%1d/%y", "%m/%d/%Y", "MDY"},
        {"%e.%1m.%Y", "%d.%m.%Y", "DMY"},
        {"%1d %e %1m/%y", "%d %e %m/%Y", nullptr},  // only %1d is replaced
        {"%Y-%m-%d", "%Y-%m-%d", "YMD"},
        {"%d.%Y", "%d.%Y", "MDYH"},  // no month: the system's ordering as it is
    };
    for (const Case& c : cases) {
        // The object has to be built before the static dateOrdering() is asked, because its
        // constructor sets the answer. The last row shows that a format without a month does not
        // keep the YMD of the row before.
        const DyDateFormatter formatter(QString::fromLatin1(c.format), false);
        EXPECT_EQ(formatter.dateFormat(), QString::fromLatin1(c.normalized)) << c.format;
        // A null ordering marks a row that checks the format alone.
        if (c.ordering)
            EXPECT_EQ(DyDateFormatter::dateOrdering(), QString::fromLatin1(c.ordering)) << c.format;
    }

    // Year first: the ordering has the year first, the parts keep their places.
    DyDateFormatter yearFirst(QStringLiteral("%Y-%m-%d"), false);
    // Starts at -1 so that the 0 expected below proves the lookup wrote to it.
    TextRange found{-1, 0};
    // The slots are fixed at 0, 3 and 6 with lengths 2, 2 and 4, and the ordering only names them.
    // With YMD the range (0, 2) therefore means the year, although it covers just two of the
    // year's four digits.
    EXPECT_EQ(DyDateFormatter::selectionStateForRange(TextRange{0, 2}, &found), DyDateFormatter::YearSegment);
    EXPECT_EQ(found.location, 0);
    EXPECT_EQ(DyDateFormatter::selectionStateForRange(TextRange{3, 2}, nullptr), DyDateFormatter::MonthSegment);
    EXPECT_EQ(DyDateFormatter::selectionStateForRange(TextRange{6, 4}, nullptr), DyDateFormatter::DaySegment);
    // This range lies inside the second slot but does not match it, so it names no part.
    EXPECT_EQ(DyDateFormatter::selectionStateForRange(TextRange{4, 1}, nullptr), DyDateFormatter::NoSegment);
    // Built only for its effect on the shared ordering, which becomes MDYH; the first slot is then
    // the month even though this format begins with the day.
    DyDateFormatter noMonth(QStringLiteral("%d.%Y"), false);
    EXPECT_EQ(DyDateFormatter::selectionStateForRange(TextRange{0, 2}, nullptr), DyDateFormatter::MonthSegment)
        << "the system's ordering decides the parts";
    // Writing the key directly shows that the lookup reads the defaults on each call and keeps no
    // copy from the last formatter.
    platform::UserDefaults::standard().setObject(QStringLiteral("DY"), DyDateFormatter::OrderingKey);
    EXPECT_EQ(DyDateFormatter::selectionStateForRange(TextRange{0, 2}, nullptr), DyDateFormatter::NoSegment)
        << "an ordering with a part missing knows no parts";

    // A field woken from its nib takes the user's short date format.
    platform::LocaleInfo german = platform::LocaleInfo::english();
    // The locale must be current before awakeFromNib(), which reads the short format from it.
    german.shortDateFormat = QStringLiteral("%1d.%1m.%y");
    platform::LocaleInfo::setCurrent(german);
    auto field = add<DyDateField>(platform::Rect(20, 60, 120, 22));
    field->awakeFromNib();
    auto formatter = std::dynamic_pointer_cast<DyDateFormatter>(field->formatter());
    ASSERT_TRUE(formatter);
    EXPECT_EQ(formatter->dateFormat(), QStringLiteral("%d.%m.%Y"));
    EXPECT_EQ(DyDateFormatter::dateOrdering(), QStringLiteral("DMY"));
    field->setObjectValue(QVariant::fromValue(day(2005, 3, 1)));
    EXPECT_EQ(field->stringValue(), QStringLiteral("01.03.2005"));
}

// A short date format that names the month (the C locale's "d MMM yyyy")
// gave "14 Dec 2027": the month part at 3 held letters, and a digit typed
// there made "14 e7c 2027". A field's format is written with numbers.
TEST_F(DyDateFieldTest, ShortFormatsWithMonthNamesAreWrittenWithNumbers)
{
    struct Case {
        const char* format;
        const char* numeric;
    };
    // The mark between the first two parts, without its blanks, serves for both gaps. "%d. %B %Y"
    // has ". " there and gets "." twice; "%B %e, %Y" has only a blank, so it gets "/" and its
    // comma is dropped.
    const Case cases[] = {
        {"%1d %b %Y", "%d/%m/%Y"},    // blanks only between the parts: "/"
        {"%B %e, %Y", "%m/%d/%Y"},    // the mark between the first two parts
        {"%d. %B %Y", "%d.%m.%Y"},
        {"%1d.%1m.%y", "%d.%m.%Y"},
        {"%m/%d/%y", "%m/%d/%Y"},
        {"%Y-%m-%d", "%Y-%m-%d"},     // the order is the format's
        {"%d.%Y", "%d.%Y"},           // no month: as it is
    };
    for (const Case& c : cases)
        EXPECT_EQ(DyDateFormatter::numericFormat(QString::fromLatin1(c.format)), QString::fromLatin1(c.numeric)) << c.format;

    platform::LocaleInfo cLocale = platform::LocaleInfo::english();
    cLocale.shortDateFormat = QStringLiteral("%1d %b %Y");
    platform::LocaleInfo::setCurrent(cLocale);
    auto field = add<DyDateField>(platform::Rect(20, 60, 120, 22));
    field->awakeFromNib();
    field->setObjectValue(QVariant::fromValue(day(2027, 12, 14)));
    EXPECT_EQ(field->stringValue(), QStringLiteral("14/12/2027"));
    ASSERT_TRUE(window->makeFirstResponder(field.get()));
    // The whole text is selected: the digits go to the day, Tab moves on.
    press(QStringLiteral("25") + Tab + QStringLiteral("03") + Tab + QStringLiteral("31"));
    // With 14 in the day, 2 would give 42, which is past 31, so the day becomes 02; the 5 then
    // makes 25. The first digit also narrowed the selection from the whole text to the day, which
    // is why Tab went on to the month instead of leaving the field.
    EXPECT_EQ(field->stringValue(), QStringLiteral("25/03/2031"));
    EXPECT_EQ(selection(*field), (TextRange{6, 4}));
    // Leaves the field from the year, so the date is read from finished text and not in the middle
    // of an edit.
    press(Tab);
    EXPECT_EQ(field->objectValue().value<CalendarDate>(), day(2031, 3, 25));
}

// A digit is joined to the last digit of the part. If the pair is too large, the digit stands
// alone after a zero: 13 then 5 would be 35, so 05; then 1 would be 51, so 01; then 9 gives 19.
// The month works the same way with 12 as its limit, and 00 is let through while typing.
TEST_F(DyDateFieldTest, DigitsTypedIntoTheDayMonthAndYear)
{
    // The year keeps two typed digits and picks the century from them: 49 becomes 2049 and 50
    // becomes 1950. So 2006 then 7 gives 67 and 1967, then 0 gives 1970, then 8 drops the 7 and
    // gives 2008. A refused key leaves both text and selection as they were.
    run(QStringLiteral("%d.%m.%Y"), {
        {"day 13, then 5", "13.03.2005", {0, 2}, "5", "05.03.2005", {0, 2}},
        {"then 1", "13.03.2005", {0, 2}, "51", "01.03.2005", {0, 2}},
        {"then 9", "13.03.2005", {0, 2}, "519", "19.03.2005", {0, 2}},
        {"day 03, then 1", "03.03.2005", {0, 2}, "1", "31.03.2005", {0, 2}},
        {"day 03, then 2", "03.03.2005", {0, 2}, "2", "02.03.2005", {0, 2}},
        {"month 01, then 2", "13.01.2005", {3, 2}, "2", "13.12.2005", {3, 2}},
        {"month 01, then 3", "13.01.2005", {3, 2}, "3", "13.03.2005", {3, 2}},
        {"month 10, then 0 (the final reading judges it)", "13.10.2005", {3, 2}, "0", "13.00.2005", {3, 2}},
        {"year 2006, then 7", "13.03.2006", {6, 4}, "7", "13.03.1967", {6, 4}},
        {"then 0", "13.03.2006", {6, 4}, "70", "13.03.1970", {6, 4}},
        {"then 8", "13.03.2006", {6, 4}, "708", "13.03.2008", {6, 4}},
        {"a year ending in 4, then 9", "13.03.1964", {6, 4}, "9", "13.03.2049", {6, 4}},
        {"a year ending in 5, then 0", "13.03.2005", {6, 4}, "0", "13.03.1950", {6, 4}},
        {"a letter in the day", "13.03.2005", {0, 2}, "a", "13.03.2005", {0, 2}},
        {"a separator in the month", "13.03.2005", {3, 2}, ".", "13.03.2005", {3, 2}},
        {"a letter in the year", "13.03.2005", {6, 4}, "x", "13.03.2005", {6, 4}},
        {"Backspace over the month is undone", "13.03.2005", {3, 2}, Backspace, "13.03.2005", {3, 2}},
        {"Backspace over the year is undone", "13.03.2005", {6, 4}, Backspace, "13.03.2005", {6, 4}},
        {"Backspace over the day is taken", "13.03.2005", {0, 2}, Backspace, ".03.2005", {0, 0}},
        // Typing with the whole text or a caret at 0, 3 or 6 acts on the part there.
        {"the whole text, then 5", "13.03.2005", {0, 10}, "5", "05.03.2005", {0, 2}},
        {"a caret at 0, then 2", "13.03.2005", {0, 0}, "2", "02.03.2005", {0, 2}},
        {"a caret at 3, then 1", "13.03.2005", {3, 0}, "1", "13.01.2005", {3, 2}},
        {"a caret elsewhere types plain text", "13.03.2005", {1, 0}, "7", "173.03.2005", {2, 0}},
        {"a short text types plain text", "1.3.05", {0, 1}, "2", "2.3.05", {1, 0}},
    });
}

TEST_F(DyDateFieldTest, ArrowsAndTabMoveBetweenTheParts)
{
    // Arrows stop at the first and last part, while Tab goes on past the year to the next control.
    // From the whole text, Left picks the first part and Right the last, but Tab leaves at once. A
    // text such as "1.3.05" is too short for the fixed slots, so keys act on it as in a plain
    // field.
    run(QStringLiteral("%d.%m.%Y"), {
        {"left from the whole text", "13.03.2005", {0, 10}, Left, "13.03.2005", {0, 2}},
        {"right from the whole text", "13.03.2005", {0, 10}, Right, "13.03.2005", {6, 4}},
        {"right from the day", "13.03.2005", {0, 2}, Right, "13.03.2005", {3, 2}},
        {"right from the month", "13.03.2005", {3, 2}, Right, "13.03.2005", {6, 4}},
        {"right from the year stays", "13.03.2005", {6, 4}, Right, "13.03.2005", {6, 4}},
        {"left from the year", "13.03.2005", {6, 4}, Left, "13.03.2005", {3, 2}},
        {"left from the month", "13.03.2005", {3, 2}, Left, "13.03.2005", {0, 2}},
        {"left from the day stays", "13.03.2005", {0, 2}, Left, "13.03.2005", {0, 2}},
        {"a caret in the month, right", "13.03.2005", {4, 0}, Right, "13.03.2005", {6, 4}},
        {"Tab from the day", "13.03.2005", {0, 2}, Tab, "13.03.2005", {3, 2}},
        {"Tab from the month", "13.03.2005", {3, 2}, Tab, "13.03.2005", {6, 4}},
        {"Tab from the year leaves", "13.03.2005", {6, 4}, Tab, "13.03.2005", {}, true},
        {"Tab from the whole text leaves", "13.03.2005", {0, 10}, Tab, "13.03.2005", {}, true},
        {"Tab in a short text leaves", "1.3.05", {0, 1}, Tab, QString(), {}, true},
        {"the arrows move the caret in a short text", "1.3.05", {4, 0}, Left + Left, "1.3.05", {2, 0}},
    });
}

// Stepping adds one calendar unit and lets the surplus days run on: 31 January plus a month would
// be 31 February, three days past the end of February 2005, hence 3 March. A range that matches no
// part, or text that is not a date, is left alone.
TEST_F(DyDateFieldTest, UpAndDownStepThePartOfTheDate)
{
    // After the run the recorder holds the messages of the last row only, which is why a single
    // moveUp: is expected below.
    run(QStringLiteral("%d.%m.%Y"), {
        {"a month on from 31 January", "31.01.2005", {3, 2}, Up, "03.03.2005", {3, 2}},
        {"a year back", "31.01.2005", {6, 4}, Down, "31.01.2004", {6, 4}},
        {"a day on, into the next month", "31.01.2005", {0, 2}, Up, "01.02.2005", {0, 2}},
        {"twice back", "01.03.2005", {0, 2}, Down + Down, "27.02.2005", {0, 2}},
        {"no part selected", "31.01.2005", {1, 2}, Up, "31.01.2005", {1, 2}},
        {"text that does not read", "31.xx.2005", {3, 2}, Up, "31.xx.2005", {3, 2}},
    });
    // The delegate hears the arrow whether or not the date stepped.
    EXPECT_EQ(recorder->messages, std::vector<QString>{QStringLiteral("moveUp:")});

    // In the order month, day, year.
    run(QStringLiteral("%m/%1d/%y"), {
        {"the day in the middle", "03/13/2005", {3, 2}, Up, "03/14/2005", {3, 2}},
        {"a month typed", "03/13/2005", {0, 2}, "1", "01/13/2005", {0, 2}},
        {"a day typed", "03/13/2005", {3, 2}, "5", "03/05/2005", {3, 2}},
    });
}

TEST_F(DyDateFieldTest, TheDelegateHearsTheFocusAndEverySelectionInOrder)
{
    auto field = dateField(QStringLiteral("%d.%m.%Y"));
    field->setObjectValue(QVariant::fromValue(day(2005, 3, 13)));
    ASSERT_TRUE(window->makeFirstResponder(field.get()));
    press(Right);
    // Character 1 lies within the day, so the click is widened from a caret to the range (0, 2).
    uitest::click(*window, uitest::pointAtCharacter(*field, 1));
    // Up turns 13 into 14 and keeps the day selected. The first two Tabs then reach the month and
    // the year, and the third gives up the focus.
    press(Up + Tab + Tab + Tab);
    // Neither the selection made on gaining focus nor the one kept after Up is announced. The list
    // is compared as a whole, so an extra message or a changed order fails too.
    const std::vector<QString> expected = {
        QStringLiteral("textFieldBecomesFirstReponder:"),
        QStringLiteral("controlDidBecomeFirstResponder:"),
        QStringLiteral("willChangedDateSelectionRange:forObject: (6, 4)"),
        QStringLiteral("willChangedDateSelectionRange:forObject: (0, 2)"),  // the click, widened to the day
        QStringLiteral("moveUp:"),
        QStringLiteral("willChangedDateSelectionRange:forObject: (3, 2)"),
        QStringLiteral("willChangedDateSelectionRange:forObject: (6, 4)"),
        QStringLiteral("textFieldResignsFirstReponder:"),
        QStringLiteral("controlDidResignFirstResponder:"),
    };
    EXPECT_EQ(recorder->messages, expected);
    EXPECT_EQ(field->objectValue().value<CalendarDate>(), day(2005, 3, 14));

    // A drag over two parts selects the whole text.
    window->makeFirstResponder(field.get());
    // Cleared after the focus has moved, so that what remains comes from the drag alone.
    recorder->messages.clear();
    uitest::drag(*window, uitest::pointAtCharacter(*field, 1), {uitest::pointAtCharacter(*field, 8)});
    EXPECT_EQ(selection(*field), (TextRange{0, 10}));
    // Calling back() on an empty vector is undefined, so the test has to stop here if nothing was
    // recorded.
    ASSERT_FALSE(recorder->messages.empty());
    EXPECT_EQ(recorder->messages.back(), QStringLiteral("willChangedDateSelectionRange:forObject: (0, 10)"));
}

TEST_F(DyDateFieldTest, TextThatDoesNotReadLeavesTheFieldWithoutADate)
{
    auto field = dateField(QStringLiteral("%d.%m.%Y"));
    field->setObjectValue(QVariant::fromValue(day(2005, 3, 13)));
    // Month 00 can be reached by typing, since only the final reading rejects it. The month is
    // selected, so the first Tab goes to the year and the second leaves the field.
    edit(*field, QStringLiteral("13.00.2005"), {3, 2});
    press(Tab + Tab);
    EXPECT_EQ(window->firstResponder(), next.get()) << "no delegate refuses the text";
    // The unreadable text stays visible for the user to correct, while the value becomes invalid
    // instead of keeping 13 March.
    EXPECT_FALSE(field->objectValue().isValid());
    EXPECT_EQ(field->stringValue(), QStringLiteral("13.00.2005"));

    // The field's answers as a control's delegate log and accept.
    platform::LogCapture capture;
    // These methods are called directly, with the field as its own delegate. The first two must
    // return true, and the third is judged by its log line alone, so the capture has to exist
    // before the calls.
    EXPECT_TRUE(field->controlDidFailToFormatString(field.get(), QStringLiteral("13.00.2005"), QStringLiteral("bad")));
    EXPECT_TRUE(field->controlTextShouldEndEditing(field.get(), DyDateField::fieldEditor()));
    field->controlDidFailToValidatePartialString(field.get(), QStringLiteral("1x"), QString());
    EXPECT_TRUE(capture.contains(QStringLiteral("didFailToFormatString:13.00.2005 errorDescription:bad")));
    EXPECT_TRUE(capture.contains(QStringLiteral("textShouldEndEditing:")));
    EXPECT_TRUE(capture.contains(QStringLiteral("didFailToValidatePartialString:1x")));
}

} // namespace
