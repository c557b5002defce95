/*
 * Checks a pop-up button that builds its items from the duration themes in the user defaults. The
 * fixture stores four themes before a test makes its button, because the items and the first
 * selection are read at construction. Row, tag and selection key go together: row 2 has tag 2 and
 * key "Theme2". The tests choose rows or store a key, then read back the key and the expression
 * the button answers.
 */
#include "daybrook/views/DyDurationPopUpButton.h"

#include "daybrook/model/SelectionThemeSupport.h"
#include "platform/core/UserDefaults.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QVariantList>

namespace {

namespace Themes = SelectionThemeSupport;

platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }

// Four stored themes, two of them shown with the same name ("Theme3" is
// translated to "This Week").
class DurationPopUp : public ::testing::Test {
protected:
    DurationPopUp()
    {
        // The selection key comes from the row, not from the stored name: the entry named "Theme3"
        // is row 2 and so has the key "Theme2".
        defaults().setObject(QVariantList{QVariantMap{{"name", "Theme0"}, {"value", "*"}},
                                          QVariantMap{{"name", "This Week"}, {"value", "-0W > 0W"}},
                                          QVariantMap{{"name", "Theme3"}, {"value", "-0W > 0W"}},
                                          QVariantMap{{"name", "Soon"}, {"value", "0D > 3D"}}},
                             Themes::kDurationThemesKey);
        // Without a stored key a new button starts at row 0, whatever ran before.
        defaults().removeObjectForKey(Themes::kUseDurationThemeKey);
    }
    ~DurationPopUp() override
    {
        // The standard defaults are shared by the tests of a process, so what the fixture stored
        // must not stay behind.
        defaults().removeObjectForKey(Themes::kDurationThemesKey);
        defaults().removeObjectForKey(Themes::kUseDurationThemeKey);
        Themes::dropEditingCopy();
    }

    static std::vector<int> tags(const platform::PopUpButton& popUp)
    {
        std::vector<int> result;
        for (int index = 0; index < popUp.numberOfItems(); ++index)
            result.push_back(popUp.tagOfItemAtIndex(index));
        return result;
    }
};

TEST_F(DurationPopUp, EveryStoredThemeHasItsOwnItemEvenWithAnEqualName)
{
    DyDurationPopUpButton popUp;
    EXPECT_EQ(popUp.itemTitles(), (QStringList{"All", "This Week", "This Week", "Soon"}));
    EXPECT_EQ(tags(popUp), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(popUp.arrowPosition(), platform::PopUpButton::ArrowPosition::ArrowAtBottom);
    EXPECT_FALSE(popUp.isBordered());

    // The second of the two equal names is its own row.
    popUp.chooseItemAtIndex(2);
    EXPECT_EQ(popUp.selectedThemeKey(), QStringLiteral("Theme2"));
    // Rows 1 and 2 share this expression, so the key is what tells them apart.
    EXPECT_EQ(popUp.selectedDurationTheme(), QStringLiteral("-0W > 0W"));
    // The first item of an expression answers for it.
    EXPECT_EQ(popUp.itemWithTheme(QStringLiteral("-0W > 0W")), 1);
    EXPECT_EQ(popUp.itemWithTheme(QStringLiteral("0D > 3D")), 3);
    EXPECT_EQ(popUp.itemWithTheme(QStringLiteral("-1D > 1D")), -1);

    // The "Input" item comes last, tagged -1, and names no theme.
    popUp.setAllowUserInput(true);
    EXPECT_EQ(popUp.itemTitles().last(), QStringLiteral("Custom Range"));
    EXPECT_EQ(tags(popUp), (std::vector<int>{0, 1, 2, 3, -1}));
    popUp.chooseItemAtIndex(4);
    EXPECT_TRUE(popUp.selectedDurationTheme().isNull());
    // The key is formed from the tag, here -1, even though no theme stands behind it.
    EXPECT_EQ(popUp.selectedThemeKey(), QStringLiteral("Theme-1"));
    // The "Input" item answers a null expression, yet looking for a null one does not find it.
    EXPECT_EQ(popUp.itemWithTheme(QString()), -1);
    popUp.setAllowUserInput(false);
    EXPECT_EQ(popUp.numberOfItems(), 4);

    // Rows outside the themes name nothing.
    EXPECT_EQ(DyDurationPopUpButton::durationThemeAtIndex(3), QStringLiteral("0D > 3D"));
    // Four themes end at row 3, so 4 is the first row past them.
    EXPECT_TRUE(DyDurationPopUpButton::durationThemeAtIndex(4).isNull());
    EXPECT_TRUE(DyDurationPopUpButton::durationThemeAtIndex(-1).isNull());

    // Without stored themes the factory themes show.
    defaults().removeObjectForKey(Themes::kDurationThemesKey);
    // The existing button takes up the changed defaults through this call.
    popUp.configureButton();
    EXPECT_EQ(popUp.numberOfItems(), int(Themes::defaultThemes().size()));
    EXPECT_EQ(popUp.itemTitleAtIndex(3), QStringLiteral("This Week"));
}

TEST_F(DurationPopUp, TheSelectionKeyChoosesItsRowOrRowZero)
{
    struct Case {
        const char* key; // nullptr: no setting
        int row;
    };
    // Spaces in the key are ignored. Row 0 answers for a row past the last (4), a negative one,
    // another prefix, a missing number and a missing setting.
    const Case cases[] = {
        {"Theme3", 3}, {" Theme 2", 2}, {"Theme4", 0}, {"Theme-2", 0}, {"Duration2", 0}, {"Theme", 0}, {nullptr, 0},
    };
    for (const Case& c : cases) {
        if (c.key)
            defaults().setObject(QString::fromLatin1(c.key), Themes::kUseDurationThemeKey);
        else
            defaults().removeObjectForKey(Themes::kUseDurationThemeKey);
        // Made anew for each case, since the stored key is read at construction.
        DyDurationPopUpButton popUp;
        EXPECT_EQ(popUp.selectedTag(), c.row) << (c.key ? c.key : "none");
        // The key comes back in its regular form: " Theme 2" is answered as the key of row 2.
        EXPECT_EQ(popUp.selectedThemeKey(), Themes::selectionKeyForRow(c.row)) << (c.key ? c.key : "none");
    }
    // With nothing selected, row 0 stands in.
    DyDurationPopUpButton popUp;
    popUp.selectItemAtIndex(-1);
    EXPECT_EQ(popUp.selectedThemeKey(), QStringLiteral("Theme0"));
    EXPECT_EQ(popUp.selectedDurationTheme(), QStringLiteral("*"));
}

} // namespace
