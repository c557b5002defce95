/*
 * Checks how margins, print size and orientation entered in the print panel reach the print
 * settings, the stored defaults and the page laid out, and how a second controller edits the
 * margins of the shared print settings. The panel tests set up a page, open the panel on a window
 * double and call the panel's actions as its controls would. They then compare the panel's
 * settings, the window's settings and the stored margins. Locale, defaults and shared print
 * settings belong to the whole process, so the fixtures clear or restore what their tests change.
 */
#include "PrintPanelFixture.h"

#include "daybrook/printing/DyCalPrintLayoutController.h"
#include "platform/core/LocaleInfo.h"
#include "platform/core/Log.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Cell.h"
#include "platform/ui/Matrix.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextField.h"

#include <random>

using platform::LocaleInfo;
using platform::PrintInfo;

namespace {

// One locale measures in inches and the other in centimetres, but both write a decimal point, so a
// difference between them comes from the unit and not from the number format.
const QLocale kInches(QLocale::English, QLocale::UnitedStates);
const QLocale kCentimetres(QLocale::English, QLocale::Australia);

// The panel on a month window whose Letter page has margins of an inch,
// with the user's unit of the locale.
class PrintPanelMarginsTest : public PrintPanelFixture {
protected:
    // There are 72 points to an inch, so the fields begin at 1.00 in or 2.54 cm. The stored
    // margins are removed before the test as well as after it, since opening a panel applies them
    // to the window's settings.
    PrintPanelMarginsTest()
    {
        EXPECT_TRUE(info.setMargins(72, 72, 72, 72));
        platform::UserDefaults::standard().removeObjectForKey(DyCalPrintController::kPrintMarginsKey);
    }
    ~PrintPanelMarginsTest() override
    {
        platform::UserDefaults::standard().removeObjectForKey(DyCalPrintController::kPrintMarginsKey);
        LocaleInfo::resetCurrent();
    }

    // The locale has to be current before the panel opens, because opening it fills the margin
    // fields in the locale's unit.
    std::shared_ptr<DyCalPrintController> panelIn(const QLocale& locale, const std::shared_ptr<WindowDouble>& window)
    {
        LocaleInfo::setCurrent(LocaleInfo::fromLocale(locale));
        return panelFor(window);
    }

    // The map is empty while nothing is stored, which the tests use to show that an action stored
    // nothing.
    static QVariantMap storedMargins()
    {
        return platform::UserDefaults::standard().dictionaryForKey(DyCalPrintController::kPrintMarginsKey);
    }

    // Left, right, top, bottom: the order that margins() below and PrintInfo::setMargins use too.
    static std::vector<platform::TextField*> fields(const DyCalPrintController& panel)
    {
        const auto& o = panel.outlets();
        return {o.leftMarginField, o.rightMarginField, o.topMarginField, o.bottomMarginField};
    }

    static std::vector<double> margins(const PrintInfo& info)
    {
        return {info.leftMargin(), info.rightMargin(), info.topMargin(), info.bottomMargin()};
    }
};

} // namespace

// A margin typed in the user's unit becomes points on the panel's and the
// document's print settings and in "PrintMargins"; the field shows it in
// the unit's format.
TEST_F(PrintPanelMarginsTest, TypedMarginsBecomePoints)
{
    struct Case {
        QLocale locale;
        const char* typed;
        const char* shown;
        const char* untouched;
    };
    // The three entries are the same length: 0.5 in is 0.5 * 72 = 36 points, and 1.27 cm is 1.27 /
    // 2.54 * 72 = 36 points. One expected value therefore serves every case. The German case also
    // needs the comma read and written as the decimal mark.
    const std::vector<Case> cases = {
        {kInches, "0.5", "0.50 in", "1.00 in"},
        {kCentimetres, "1.27", "1.27 cm", "2.54 cm"},
        {QLocale(QLocale::German, QLocale::Germany), "1,27", "1,27 cm", "2,54 cm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const auto window = windowOf(QStringLiteral("Month"), day(2005, 3, 10));
        const auto panel = panelIn(c.locale, window);
        platform::TextField* left = panel->outlets().leftMarginField;
        EXPECT_EQ(left->stringValue(), QString::fromUtf8(c.untouched));
        left->setStringValue(QString::fromUtf8(c.typed));
        panel->setMarginAction(left);
        // The tolerance is for the centimetre cases, where the division by 2.54 need not give
        // exactly 36 in binary.
        EXPECT_NEAR(panel->printInfo().leftMargin(), 36, 1e-4);
        EXPECT_EQ(window->info.leftMargin(), panel->printInfo().leftMargin()) << "the document keeps them";
        // The comparison leaves out the first element, the left margin just typed. The others are
        // compared without tolerance, so converting their shown text back to points by a slightly
        // different route would be noticed.
        const std::vector<double> kept = margins(window->info);
        EXPECT_EQ(std::vector<double>(kept.begin() + 1, kept.end()), std::vector<double>({72, 72, 72}))
            << "the untouched fields keep their margins exactly";
        EXPECT_EQ(left->stringValue(), QString::fromUtf8(c.shown));
        const QVariantMap stored = storedMargins();
        // One field was edited, yet four margins are stored. updateMargins ignores a set of three,
        // so storing the edited one alone would lose it at the next request.
        EXPECT_EQ(stored.size(), 4);
        EXPECT_NEAR(stored.value(PrintInfo::LeftMarginKey).toDouble(), 36, 1e-4);
        EXPECT_EQ(stored.value(PrintInfo::BottomMarginKey).toDouble(), 72);
        // Letter is 612 points wide and the sum of the margins is rounded up: 36 + 72 = 108 leaves
        // 504. The cast to float drops a tiny excess from the unit conversion, which the rounding
        // up would otherwise turn into a whole point.
        EXPECT_EQ(panel->pageBounds().width(), 612 - std::ceil(float(panel->printInfo().leftMargin()) + 72))
            << "the page is laid out for the new margins";
        panel->cancel(nullptr);
        // A print request applies the stored margins to the document. Without this the next case
        // would open at 36 points and its untouched text would not match.
        platform::UserDefaults::standard().removeObjectForKey(DyCalPrintController::kPrintMarginsKey);
    }
}

// Re-entering what the fields show, also rounded to hundredths of a
// centimetre, changes nothing and refreshes nothing.
TEST_F(PrintPanelMarginsTest, TheValuesShownAgainChangeNothing)
{
    // 50 points are shown as 0.69 in or 1.76 cm. Read back, those texts would be 49.68 and about
    // 49.89 points, so the panel has to recognise an unchanged text instead of converting it. A
    // margin of 72 could not show this in inches, because 1.00 in converts back exactly.
    EXPECT_TRUE(info.setMargins(50, 72, 72, 72));
    for (const QLocale& locale : {kInches, kCentimetres}) {
        SCOPED_TRACE(locale.name().toStdString());
        const auto window = windowOf(QStringLiteral("Month"), day(2005, 3, 10));
        const auto panel = panelIn(locale, window);
        // Taken once the panel is open, so that just the changes made by the actions below are
        // compared.
        const int changes = window->printInfoChanges;
        for (platform::TextField* field : fields(*panel)) {
            field->setStringValue(field->stringValue());
            panel->setMarginAction(field);
        }
        EXPECT_EQ(window->printInfoChanges, changes);
        EXPECT_EQ(margins(panel->printInfo()), std::vector<double>({50, 72, 72, 72}));
        EXPECT_TRUE(storedMargins().isEmpty());
        panel->cancel(nullptr);
    }
}

// Margins below 0 or leaving no room to print are refused: one log line,
// the field shows the margin in use again, nothing is stored.
TEST_F(PrintPanelMarginsTest, RefusedMarginsLeaveTheFieldsAsTheyWere)
{
    const auto window = windowOf(QStringLiteral("Month"), day(2005, 3, 10));
    const auto panel = panelIn(kInches, window);
    // -0.5 is below 0. 7.6 in is 547.2 points, which with the left margin of 72 exceeds the page's
    // 612. 99 in is far wider than the page by itself.
    for (const char* typed : {"-0.5", "7.6", "99"}) {
        SCOPED_TRACE(typed);
        // A new capture for each entry, so the line found below was logged for this one and not
        // for the one before.
        platform::LogCapture log;
        platform::TextField* right = panel->outlets().rightMarginField;
        right->setStringValue(QString::fromUtf8(typed));
        panel->setMarginAction(right);
        EXPECT_TRUE(log.contains(QStringLiteral("leave no room to print")));
        EXPECT_EQ(right->stringValue(), QStringLiteral("1.00 in"));
        EXPECT_EQ(margins(window->info), std::vector<double>({72, 72, 72, 72}));
        EXPECT_TRUE(storedMargins().isEmpty());
    }
    // Text without a number is a margin of 0, which leaves room.
    platform::TextField* top = panel->outlets().topMarginField;
    top->setStringValue(QStringLiteral("none"));
    panel->setMarginAction(top);
    // A typed 0 is accepted as a real margin, unlike a stored 0, which updateMargins passes over.
    EXPECT_EQ(window->info.topMargin(), 0);
    EXPECT_EQ(top->stringValue(), QStringLiteral("0.00 in"));
}

// Stored margins count only as a set of four; a margin of 0, one that is no
// number and one the page refuses leave the print settings' own.
TEST_F(PrintPanelMarginsTest, StoredMarginsAreAppliedByTheRules)
{
    const auto four = [](QVariant left, QVariant right, QVariant top, QVariant bottom) {
        return QVariantMap{{PrintInfo::LeftMarginKey, left}, {PrintInfo::RightMarginKey, right},
                           {PrintInfo::TopMarginKey, top}, {PrintInfo::BottomMarginKey, bottom}};
    };
    // Two ways to lack the top margin. This map has three entries and is ignored as a whole; the
    // next keeps four entries with one under another key, so it passes as a set and just the top
    // falls back to the page's 72.
    QVariantMap three = four(10, 20, 30, 40);
    three.remove(PrintInfo::TopMarginKey);
    QVariantMap other = four(10, 20, 30, 40);
    other.remove(PrintInfo::TopMarginKey);
    other.insert(QStringLiteral("NSPrintTopMarginX"), 30);
    struct Case {
        const char* name;
        QVariantMap stored;
        std::vector<double> margins;
    };
    // Margins are judged one by one once the set has four entries. In "too wide" the left 500 and
    // the bottom 1000 are refused, but 20 and 30 beside them still apply. In "texts" the string
    // "12.5" counts as a number, while "wide", -5 and a list leave 72.
    const std::vector<Case> cases = {
        {"four", four(10, 20, 30, 40), {10, 20, 30, 40}},
        {"three", three, {72, 72, 72, 72}},
        {"a wrong key", other, {10, 20, 72, 40}},
        {"top 0", four(10, 20, 0, 40), {10, 20, 72, 40}},
        {"texts", four(QStringLiteral("12.5"), QStringLiteral("wide"), -5, QVariantList{1}), {12.5, 72, 72, 72}},
        {"too wide", four(500, 20, 30, 1000), {72, 20, 30, 72}},
        {"not finite", four(qInf(), qQNaN(), 30, 40), {72, 72, 30, 40}},
    };
    for (const Case& c : cases) {
        // updateMargins changes the settings it is given, so each case works on a copy; otherwise
        // one case's result would be the next one's fallback.
        PrintInfo printInfo = info;
        platform::LogCapture log;
        DyCalPrintController::updateMargins(c.stored, printInfo);
        EXPECT_EQ(margins(printInfo), c.margins) << c.name;
    }

    // Each print request applies them to the document's settings and shows them.
    platform::UserDefaults::standard().setObject(four(36, 36, 0, 54), DyCalPrintController::kPrintMarginsKey);
    const auto window = windowOf(QStringLiteral("Month"), day(2005, 3, 10));
    const auto panel = panelIn(kInches, window);
    // The stored top of 0 is passed over, so the page's 72 stays. The stored bottom of 54 points
    // is 54 / 72 = 0.75 in, the text expected in the field below.
    EXPECT_EQ(margins(window->info), std::vector<double>({36, 36, 72, 54}));
    EXPECT_EQ(margins(panel->printInfo()), margins(window->info));
    EXPECT_EQ(panel->outlets().bottomMarginField->stringValue(), QStringLiteral("0.75 in"));
}

// Stored settings may hold anything: whatever is applied leaves margins of
// at least 0 with room to print.
TEST_F(PrintPanelMarginsTest, StoredMarginsOfAnyKindLeaveRoomToPrint)
{
    // Some values are fine alone but not as a pair: a left and a right of 300 together leave 12 of
    // the page's 612 points. The others cover negative, huge, infinite and non-numeric values and
    // types that hold no number.
    const std::vector<QVariant> values = {0, -1, 1e9, 36, 300, 700, qInf(), QStringLiteral("12"), QStringLiteral("x"),
                                          true, QVariantList{}, QVariantMap{}, QVariant(), 0.5};
    const QStringList keys = {PrintInfo::LeftMarginKey, PrintInfo::RightMarginKey, PrintInfo::TopMarginKey,
                              PrintInfo::BottomMarginKey, QStringLiteral("Other")};
    // The fixed seed gives the same sequence on each run, so a failing round can be repeated.
    std::mt19937 random(105);
    for (int round = 0; round < 500; ++round) {
        QVariantMap stored;
        // Draws 0 to 5 entries. A key drawn twice replaces its earlier value and "Other" is no
        // margin, so the sets differ in size and in how many margins they really name.
        for (int entries = int(random() % 6); entries > 0; --entries)
            stored.insert(keys.at(qsizetype(random() % keys.size())), values.at(random() % values.size()));
        PrintInfo printInfo = info;
        platform::LogCapture log;
        DyCalPrintController::updateMargins(stored, printInfo);
        for (double margin : margins(printInfo))
            ASSERT_GE(margin, 0);
        // Checked per axis on the pair, against Letter's 612 by 792 points, because two margins
        // that each fit can still leave too little between them.
        ASSERT_GE(612 - printInfo.leftMargin() - printInfo.rightMargin(), PrintInfo::MinimumPrintableExtent);
        ASSERT_GE(792 - printInfo.topMargin() - printInfo.bottomMargin(), PrintInfo::MinimumPrintableExtent);
    }
}

// The slider keeps the size between a quarter and twice; the field takes
// percent, is clamped to the slider's range and shows the size in use.
TEST_F(PrintPanelMarginsTest, SizeFromTheSliderAndTheField)
{
    const auto window = windowOf(QStringLiteral("Week"), day(2005, 3, 16));
    const auto panel = panelIn(kInches, window);
    const auto& o = panel->outlets();
    // The view has a scale of its own at 100 percent. The user's size multiplies it, so the checks
    // below compare with this value times the size and not with the size alone.
    const double full = panel->currentPrintView()->scaleValue();
    EXPECT_EQ(o.sizeField->stringValue(), QStringLiteral("100"));
    struct Case {
        // Chooses the control for the case: the slider takes value and leaves typed null, the
        // field takes typed and ignores value.
        bool slider;
        double value;
        const char* typed;
        float scale;
        const char* shown;
    };
    // The cases run in order on one panel, each replacing the size before it. "500" percent is 5
    // and is cut to 2; "abc" reads as 0 and is raised to 0.25, like the slider's 0.1; "150 %"
    // counts by its leading number.
    const std::vector<Case> cases = {
        {true, 0.1, nullptr, 0.25f, "25"},  {true, 1.1, nullptr, 1.1f, "110"},  {false, 0, "500", 2.0f, "200"},
        {false, 0, "abc", 0.25f, "25"},     {false, 0, "150 %", 1.5f, "150"},   {true, 1.0, nullptr, 1.0f, "100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        if (c.slider) {
            o.sizeSlider->setDoubleValue(c.value);
            panel->setPrintSize(o.sizeSlider);
        } else {
            o.sizeField->setStringValue(QString::fromUtf8(c.typed));
            panel->sizeFieldAction(o.sizeField);
        }
        EXPECT_FLOAT_EQ(panel->userScale(), c.scale);
        EXPECT_EQ(o.sizeField->stringValue(), QString::fromUtf8(c.shown));
        // Whichever control was used, the other has to follow it, so both are checked in every
        // case.
        EXPECT_FLOAT_EQ(float(o.sizeSlider->doubleValue()), c.scale);
        EXPECT_NEAR(panel->currentPrintView()->scaleValue(), full * c.scale, 1e-3) << "the page is drawn at the size";
    }
}

// Landscape turns the paper: the printable width is the paper's long side
// less the top and bottom margins; the document keeps the orientation.
TEST_F(PrintPanelMarginsTest, LandscapeTurnsThePrintableRectangle)
{
    // The sums differ between the axes, 72 across and 180 down, so margins taken from the wrong
    // side would show. Upright the printable area is 540 by 612 points, turned it is 612 by 540.
    EXPECT_TRUE(info.setMargins(36, 36, 72, 108));
    const auto window = windowOf(QStringLiteral("Week"), day(2005, 3, 16));
    const auto panel = panelIn(kInches, window);
    platform::Matrix* orientation = panel->outlets().orientationMatrix;
    EXPECT_EQ(orientation->selectedCell()->tag(), PrintInfo::PortraitOrientation);
    EXPECT_EQ(panel->pageBounds(), Rect(0, 0, 612 - 72, 792 - 180));
    ASSERT_TRUE(orientation->selectCellWithTag(PrintInfo::LandscapeOrientation));
    panel->orientationAction(orientation);
    EXPECT_EQ(window->info.orientation(), PrintInfo::LandscapeOrientation);
    EXPECT_EQ(panel->pageBounds(), Rect(0, 0, 792 - 180, 612 - 72));
    EXPECT_EQ(panel->currentPrintView()->frame().size, Size(792 - 180, 612 - 72));
    EXPECT_EQ(panel->outlets().topMarginField->stringValue(), QStringLiteral("1.00 in")) << "margins stay named upright";

    // The next request shows the document's orientation.
    panel->cancel(nullptr);
    // Changes the document behind the panel's back while the matrix still shows landscape, so the
    // check passes just when the new request reads the orientation again.
    window->info.setOrientation(PrintInfo::PortraitOrientation);
    ASSERT_TRUE(panel->beginPrintWithDelegate(window));
    EXPECT_EQ(orientation->selectedCell()->tag(), PrintInfo::PortraitOrientation);
}

namespace {

// The shared page-margin controller edits the shared print settings.
class PrintLayoutControllerTest : public ::testing::Test {
protected:
    // The copy is taken in the initializer, before the body replaces the shared settings, so that
    // the destructor can put them back.
    PrintLayoutControllerTest() : saved(PrintInfo::sharedPrintInfo())
    {
        PrintInfo letter;
        letter.setPaperName(QStringLiteral("Letter"));
        EXPECT_TRUE(letter.setMargins(72, 72, 72, 72));
        PrintInfo::sharedPrintInfo() = letter;
        // Fixes the number format, so that the texts compared below have a decimal point.
        LocaleInfo::setCurrent(LocaleInfo::english());
        platform::UserDefaults::standard().removeObjectForKey(DyCalPrintLayoutController::kPrintLayoutKey);
    }
    ~PrintLayoutControllerTest() override
    {
        PrintInfo::sharedPrintInfo() = saved;
        LocaleInfo::resetCurrent();
        platform::UserDefaults::standard().removeObjectForKey(DyCalPrintLayoutController::kPrintLayoutKey);
    }
    static QVariantMap stored()
    {
        return platform::UserDefaults::standard().dictionaryForKey(DyCalPrintLayoutController::kPrintLayoutKey);
    }

    PrintInfo saved;
};

} // namespace

// Centimetres typed become points in "PrintLayout" and the shared print
// settings and come back as typed; text without a number is 0; another
// field's end of editing changes nothing; refused margins are not kept.
TEST_F(PrintLayoutControllerTest, MarginsInCentimetres)
{
    DyCalPrintLayoutController controller;
    const auto& o = controller.outlets();
    ASSERT_TRUE(controller.contentView() && o.leftMarginField && o.layoutButton && o.preview);
    controller.setDelegate(&controller);
    EXPECT_EQ(controller.delegate(), &controller);
    EXPECT_EQ(o.leftMarginField->stringValue(), QStringLiteral("2.54"));

    // A field that is not one of the controller's. The left field already holds a new text, so
    // nothing being stored shows that the sender was checked before the fields were read.
    platform::TextField other;
    o.leftMarginField->setStringValue(QStringLiteral("2"));
    controller.controlTextDidEndEditing(&other);
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_EQ(PrintInfo::sharedPrintInfo().leftMargin(), 72);

    // Two fields are changed but the end of editing is reported for the left one alone. The top
    // margin becomes 0 as well, so the controller reads its fields together and not just the
    // sender.
    o.topMarginField->setStringValue(QStringLiteral("margin"));
    controller.controlTextDidEndEditing(o.leftMarginField);
    const QVariantMap layout = stored();
    EXPECT_EQ(layout.size(), 4);
    // 2 cm is 2 / 2.54 * 72 = 56.692913 points. The comparison is made in float, the precision to
    // which the expected number is written.
    EXPECT_EQ(float(layout.value(PrintInfo::LeftMarginKey).toDouble()), 56.692913f);
    EXPECT_EQ(float(layout.value(PrintInfo::RightMarginKey).toDouble()), 72.0f);
    EXPECT_EQ(layout.value(PrintInfo::TopMarginKey).toDouble(), 0);
    EXPECT_EQ(float(PrintInfo::sharedPrintInfo().leftMargin()), 56.692913f);
    EXPECT_EQ(PrintInfo::sharedPrintInfo().topMargin(), 0);
    controller.setDelegate(nullptr);
    EXPECT_EQ(o.leftMarginField->stringValue(), QStringLiteral("2"));

    platform::LogCapture log;
    // The earlier edit was accepted and stored, so a refusal has to bring back the margin in use,
    // 72 points or 2.54 cm, and leave the stored set as it is.
    o.rightMarginField->setStringValue(QStringLiteral("-1"));
    controller.setMarginAction(o.rightMarginField);
    EXPECT_TRUE(log.contains(QStringLiteral("leave no room to print")));
    EXPECT_EQ(o.rightMarginField->stringValue(), QStringLiteral("2.54"));
    EXPECT_EQ(float(PrintInfo::sharedPrintInfo().rightMargin()), 72.0f);
    EXPECT_EQ(float(stored().value(PrintInfo::RightMarginKey).toDouble()), 72.0f);
}
