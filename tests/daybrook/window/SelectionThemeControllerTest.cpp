/*
 * Works the pane for editing selection themes through its table and buttons and checks what
 * reaches UserDefaults. Edits go to an editing copy held by SelectionThemeSupport and land under
 * kDurationThemesKey only on apply; cancel and restore go back to what is stored. With nothing
 * stored, the pane shows the 15 factory themes, from which each test starts.
 */
#include "daybrook/window/SelectionThemeController.h"

#include "daybrook/model/SelectionThemeSupport.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/View.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

namespace Themes = SelectionThemeSupport;

platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }

// The pane over the factory themes (nothing stored), worked through its buttons.
class ThemeEditorPane : public ::testing::Test {
protected:
    ThemeEditorPane() { defaults().removeObjectForKey(Themes::kDurationThemesKey); }
    // The editing copy is held outside the pane, so without dropping it the next test could start
    // from the edits of the last.
    ~ThemeEditorPane() override
    {
        defaults().removeObjectForKey(Themes::kDurationThemesKey);
        Themes::dropEditingCopy();
    }

    // A row as the table shows it: "name=value".
    QString row(int index)
    {
        platform::TableView& table = pane.tableView();
        const auto cell = [&](const QString& identifier) {
            return pane.tableViewObjectValueForTableColumn(&table, table.tableColumnWithIdentifier(identifier), index).toString();
        };
        return cell(SelectionThemeController::kNameColumn) + QLatin1Char('=') + cell(SelectionThemeController::kValueColumn);
    }
    void select(int index) { pane.tableView().selectRow(index, false); }
    // Hands the value straight to the pane's data source method, without opening a cell editor.
    void setValue(const QString& value, const QString& identifier, int index)
    {
        platform::TableView& table = pane.tableView();
        pane.tableViewSetObjectValue(&table, value, table.tableColumnWithIdentifier(identifier), index);
    }
    int rows() { return pane.numberOfRowsInTableView(&pane.tableView()); }
    // A missing key gives an empty list, so empty means nothing stored.
    QVariantList stored() const { return defaults().objectForKey(Themes::kDurationThemesKey).toList(); }

    SelectionThemeController pane;
};

TEST_F(ThemeEditorPane, AddingGoesBelowTheSelectedRowOrToTheEnd)
{
    EXPECT_FALSE(pane.deleteButton().isEnabled());
    select(3);
    EXPECT_TRUE(pane.deleteButton().isEnabled());
    pane.addButton().performClick();
    // Named after its row's key, so shown with that key's translation, and selected.
    EXPECT_EQ(row(4), QStringLiteral("This Month=-2D > 4W"));
    // The theme formerly at 4 moved down by one. Two rows now read "This Month": shown names need
    // not be unique.
    EXPECT_EQ(row(5), QStringLiteral("This Month=-0M > 0M"));
    EXPECT_EQ(pane.tableView().selectedRows(), std::vector<int>{4});
    EXPECT_EQ(pane.tableView().numberOfRows(), 16);

    // Without a selection the new row ends the table, unselected.
    pane.tableView().deselectAll();
    EXPECT_FALSE(pane.deleteButton().isEnabled());
    pane.addButton().performClick();
    EXPECT_EQ(rows(), 17);
    EXPECT_EQ(row(16), QStringLiteral("Theme-1=-2D > 4W"));
    EXPECT_TRUE(pane.tableView().selectedRows().empty());
    EXPECT_TRUE(stored().isEmpty());
}

TEST_F(ThemeEditorPane, DeletingSelectsTheRowThatMovedUpAndNothingAtTheEnd)
{
    pane.deleteButton().performClick(); // nothing selected: nothing happens
    EXPECT_EQ(rows(), 15);
    select(2);
    pane.deleteButton().performClick();
    EXPECT_EQ(rows(), 14);
    // Row 3 moved up into the gap, and the selection stays at index 2.
    EXPECT_EQ(row(2), QStringLiteral("This Week=-0W > 0W"));
    EXPECT_EQ(pane.tableView().selectedRows(), std::vector<int>{2});
    EXPECT_TRUE(pane.deleteButton().isEnabled());

    // Of the 14 rows left, 13 is the last, so no row moves up to take the selection.
    select(13);
    pane.deleteButton().performClick();
    EXPECT_EQ(rows(), 13);
    EXPECT_TRUE(pane.tableView().selectedRows().empty());
    EXPECT_FALSE(pane.deleteButton().isEnabled());
}

TEST_F(ThemeEditorPane, ApplyStoresTheEditsAndCancelFactoryAndRestoreDoNot)
{
    // Editing a factory row's value writes its shown name with it.
    setValue(QStringLiteral("-1D > 1D"), SelectionThemeController::kValueColumn, 0);
    setValue(QStringLiteral("Next days"), SelectionThemeController::kNameColumn, 1);
    // A column identifier the pane does not know changes nothing, as row 2 shows below.
    setValue(QStringLiteral("ignored"), QStringLiteral("other"), 2);
    EXPECT_EQ(row(0), QStringLiteral("All=-1D > 1D"));
    EXPECT_EQ(row(1), QStringLiteral("Next days=-0D > 0D"));
    EXPECT_EQ(row(2), QStringLiteral("Today and Tomorrow=-0D > 1D"));
    EXPECT_TRUE(stored().isEmpty());

    // Cancel forgets the edits.
    pane.cancel();
    EXPECT_EQ(row(0), QStringLiteral("All=*"));
    EXPECT_TRUE(stored().isEmpty());

    // Apply stores them; the next edit starts from what was stored.
    select(0);
    pane.deleteButton().performClick();
    pane.apply();
    // The whole list is stored, not just the change: 15 factory themes less the deleted "All".
    EXPECT_EQ(stored().size(), 14);
    EXPECT_EQ(row(0), QStringLiteral("Today=-0D > 0D"));
    EXPECT_TRUE(pane.tableView().selectedRows().empty());

    // The factory themes show at once but are stored only on apply.
    select(1);
    pane.factoryButton().performClick();
    EXPECT_EQ(rows(), 15);
    EXPECT_TRUE(pane.tableView().selectedRows().empty());
    pane.cancel();
    EXPECT_EQ(stored().size(), 14);
    pane.factoryButton().performClick();
    pane.restoreButton().performClick();
    // Restore gives up the 15 factory themes for the stored 14; the apply after it proves that the
    // editing copy changed too, not only the table.
    EXPECT_EQ(rows(), 14);
    pane.apply();
    EXPECT_EQ(stored().size(), 14);
    pane.factoryButton().performClick();
    pane.apply();
    // Applying the factory themes writes their full list rather than removing the key.
    EXPECT_EQ(stored(), Themes::defaultThemes());
    EXPECT_EQ(row(0), QStringLiteral("All=*"));
}

} // namespace
