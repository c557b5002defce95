/*
 * Pins down how named colours are looked up in a dictionary kept in the user defaults, how a
 * colour turns into bytes and back, and where the limits for dark colours lie. The first test
 * reads the registered dictionary; the second puts its own values over it with store() and checks
 * what each damaged or partial one falls back to. The stored entries are the same archived bytes
 * that the round-trip test takes apart, so a change to the archive format touches both.
 */
#include "MonthViewFixture.h"

#include "platform/ui/ColorArchiving.h"
#include "Datefold/DyCalendarColorExtensions.h"
#include "Datefold/DyColorExtensions.h"

using platform::Color;

namespace {

class DyColorModelTest : public MonthViewFixture {
protected:
    // The stored value lives in the process-wide defaults and would outlive the fixture. Removing
    // it here also covers a test that an ASSERT ends early.
    ~DyColorModelTest() override { platform::UserDefaults::standard().removeVolatileObjectForKey(DyColorModel::identifier()); }

    static void store(const QVariant& value) { platform::UserDefaults::standard().setVolatileObject(value, DyColorModel::identifier()); }
    static QByteArray archived(const Color& color) { return platform::ColorArchiving::archivedDataWithColor(color); }
};

// Components are compared with a tolerance because some expected values come from divisions such
// as 105 / 255.0 and others from blending.
void expectColor(const Color& actual, const Color& expected, const char* what)
{
    EXPECT_NEAR(actual.redComponent(), expected.redComponent(), 1e-9) << what;
    EXPECT_NEAR(actual.greenComponent(), expected.greenComponent(), 1e-9) << what;
    EXPECT_NEAR(actual.blueComponent(), expected.blueComponent(), 1e-9) << what;
    EXPECT_NEAR(actual.alphaComponent(), expected.alphaComponent(), 1e-9) << what;
}

TEST_F(DyColorModelTest, TheRegisteredColoursAreTheBuiltInOnesAndTheTimeBarIsRed)
{
    expectColor(DyColorModel::currentDayColor(), Color(105 / 255.0, 90 / 255.0, 190 / 255.0), "today");
    // Brown is (0.6, 0.4, 0.2), so 97% toward white makes red 0.6 + 0.97 × 0.4 = 0.988. The labels
    // keep 70% of each component: 0.6 × 0.7 = 0.42.
    expectColor(DyColorModel::sundayBackgroundColor(), Color(0.988, 0.982, 0.976), "Sunday background: brown 97% toward white");
    expectColor(DyColorModel::sundayLabelColor(), Color(0.42, 0.28, 0.14), "Sunday labels: brown 30% toward black");
    expectColor(DyColorModel::timebarColor(), Color::redColor(), "time bar: not registered");
    expectColor(DyCalendarColorExtensions::currentDayColor(), DyColorModel::defaultCurrentDayColor(), "the fixed colour of today");
}

// The two dictionaries are not merged: storing SundayLabel alone turns the current day red. The
// built-in colour returns only for non-empty data that does not decode.
TEST_F(DyColorModelTest, AStoredDictionaryReplacesTheRegisteredOneAsAWhole)
{
    const Color green(0, 0.5, 0);
    struct Case {
        const char* what;
        QVariant stored;
        Color sundayLabel;
        Color currentDay;
    };
    const std::vector<Case> cases = {
        {"a stored colour", QVariantMap{{"SundayLabel", archived(green)}}, green, Color::redColor()},
        {"no Sunday label key: red, not brown", QVariantMap{{"CurrentDay", archived(green)}}, Color::redColor(), green},
        {"empty data: red", QVariantMap{{"SundayLabel", QByteArray()}}, Color::redColor(), Color::redColor()},
        {"data that is no colour: the built-in colour", QVariantMap{{"SundayLabel", QByteArray("not a colour")}},
         DyColorModel::defaultSundayLabelColor(), Color::redColor()},
        {"a value that is not data: red", QVariantMap{{"SundayLabel", QStringLiteral("brown")}}, Color::redColor(), Color::redColor()},
        {"a setting that is no dictionary: red", QStringLiteral("DayColors"), Color::redColor(), Color::redColor()},
    };
    for (const Case& c : cases) {
        store(c.stored);
        expectColor(DyColorModel::sundayLabelColor(), c.sundayLabel, c.what);
        expectColor(DyColorModel::currentDayColor(), c.currentDay, c.what);
    }
}

TEST_F(DyColorModelTest, ArchivedColoursReadBackAndMalformedDataReadsAsNothing)
{
    const Color translucent(0.1, 0.2, 0.3, 0.4);
    const auto back = platform::ColorArchiving::colorWithArchivedData(archived(translucent));
    // Stops the test here if nothing was read, since the next line dereferences the result.
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, translucent);

    QByteArray outOfRange = archived(Color(1, 1, 1));
    outOfRange[5] = char(0x40);  // the red component becomes a number above 1
    QByteArray wrongTag = archived(translucent);
    wrongTag[0] = 'X';
    // Each entry has one defect. The last is a complete archive with one byte too many, so the
    // reader has to check the length at both ends.
    for (const QByteArray& data : {QByteArray(), archived(translucent).left(20), outOfRange, wrongTag, archived(translucent) + "!"})
        EXPECT_FALSE(platform::ColorArchiving::colorWithArchivedData(data)) << data.toHex().toStdString();
}

TEST_F(DyColorModelTest, DarkAndMediumDarkColours)
{
    struct Case {
        const char* what;
        Color color;
        bool dark;
        bool mediumDark;
    };
    // Alpha counts as well as brightness: white at 0.3 is dark, and at 0.5 it ranks with mid grey.
    // Each row that is dark is medium dark too.
    const std::vector<Case> cases = {
        {"black", Color::blackColor(), true, true},
        {"white", Color::whiteColor(), false, false},
        {"mid grey", Color::white(0.5), false, true},
        {"white at alpha 0.3", Color::white(1, 0.3), true, true},
        {"white at alpha 0.5", Color::white(1, 0.5), false, true},
        {"pure blue", Color::blueColor(), true, true},
        {"yellow", Color::yellowColor(), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DyColorExtensions::isDarkColor(c.color), c.dark) << c.what;
        EXPECT_EQ(DyColorExtensions::isMediumDarkColor(c.color), c.mediumDark) << c.what;
    }
    // Components are added without a cap, 0.5 + 0.75 = 1.25, while the alphas 0.2 and 0.1 are
    // ignored and the result is opaque.
    EXPECT_EQ(DyColorExtensions::combineWith(Color(0.5, 0.25, 1, 0.2), Color(0.75, 0.25, 0.5, 0.1)), Color(1.25, 0.5, 1.5, 1));
}

} // namespace
