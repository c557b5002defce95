/*
 * Puts the editing copy of the themes into a two-column table and passes edits, button presses,
 * Apply and Cancel on to SelectionThemeSupport. The controller holds no themes itself: the table
 * asks it for counts and cells, and it reads them from there each time, so an action that changes
 * the list must reload the table. The pane is built by the first call of view(), which the control
 * accessors make for themselves. The buttons find their methods through the action names
 * registered in the constructor.
 */
#include "daybrook/window/SelectionThemeController.h"

#include "daybrook/model/SelectionThemeSupport.h"
#include "platform/core/StringsTable.h"
#include "platform/ui/Button.h"
#include "platform/ui/View.h"

namespace Themes = SelectionThemeSupport;

using platform::Rect;

namespace {

constexpr double kWidth = 330;
constexpr double kTableHeight = 190;
constexpr double kButtonHeight = 26;

QString text(const char* key) { return platform::StringsTable::localizedString(QString::fromLatin1(key)); }

// The table on top, the buttons below it.
class PaneView : public platform::View {
public:
    using View::View;
    // With y growing downward, the table at 0 is on top and the buttons at 198 are below it.
    bool isFlipped() const override { return true; }
};

} // namespace

SelectionThemeController::SelectionThemeController()
{
    // Ties an action name to a method. The names must match those given to the buttons in view(),
    // or a press finds no method.
    const auto action = [this](const char* name, void (SelectionThemeController::*member)(platform::Object*)) {
        registerAction(QString::fromLatin1(name), [this, member](platform::Object* sender) { (this->*member)(sender); });
    };
    action("addTheme:", &SelectionThemeController::addTheme);
    action("deleteTheme:", &SelectionThemeController::deleteTheme);
    action("setFactoryTheme:", &SelectionThemeController::setFactoryTheme);
    action("restoreLastTheme:", &SelectionThemeController::restoreLastTheme);
}

SelectionThemeController::~SelectionThemeController()
{
    // The table holds this controller as its data source and delegate and may live on in a view
    // held elsewhere, so both are cleared. There is no table if the pane was never built.
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

const std::shared_ptr<platform::View>& SelectionThemeController::view()
{
    if (m_view)
        return m_view;
    // The height is 190 for the table, 8 for the gap and 26 for the buttons, 224 in all.
    m_view = std::make_shared<PaneView>(Rect(0, 0, kWidth, kTableHeight + kButtonHeight + 8));

    m_tableView = std::make_shared<platform::TableView>(Rect(0, 0, kWidth, kTableHeight));
    const auto column = [&](const QString& identifier, const char* title, double width) {
        auto made = std::make_shared<platform::TableColumn>(identifier);
        made->setHeaderTitle(text(title));
        made->setWidth(width);
        made->setEditable(true);
        m_tableView->addTableColumn(made);
    };
    column(kNameColumn, "Name", 180);
    column(kValueColumn, "Period", 130);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_view->addSubview(m_tableView);

    // The buttons in a row below the table.
    double x = 0;
    // Each button moves x on by its width and a gap of 6, so the four start at 0, 38, 76 and 212,
    // and the last ends at 302, within the width of 330. The order of the calls below is the order
    // on screen.
    const auto button = [&](const char* title, const char* actionName, double width) {
        auto made = std::make_shared<platform::Button>(Rect(x, kTableHeight + 8, width, kButtonHeight));
        made->setTitle(text(title));
        made->setAction(QString::fromLatin1(actionName), this);
        m_view->addSubview(made);
        x += width + 6;
        return made;
    };
    m_addButton = button("+", "addTheme:", 32);
    m_deleteButton = button("-", "deleteTheme:", 32);
    m_factoryButton = button("Factory Settings", "setFactoryTheme:", 130);
    m_restoreButton = button("Restore", "restoreLastTheme:", 90);
    // Nothing is selected yet.
    m_deleteButton->setEnabled(false);
    return m_view;
}

// The pane is built first because the member is null until then; the four button accessors do the
// same.
platform::TableView& SelectionThemeController::tableView()
{
    view();
    return *m_tableView;
}

platform::Button& SelectionThemeController::addButton()
{
    view();
    return *m_addButton;
}

platform::Button& SelectionThemeController::deleteButton()
{
    view();
    return *m_deleteButton;
}

platform::Button& SelectionThemeController::factoryButton()
{
    view();
    return *m_factoryButton;
}

platform::Button& SelectionThemeController::restoreButton()
{
    view();
    return *m_restoreButton;
}

// ---- Actions

void SelectionThemeController::addTheme(platform::Object*)
{
    platform::TableView& table = tableView();
    // With row 2 alone selected the new theme goes in at row 3. With no row or several selected
    // the target is -1, which adds it at the end.
    const int target = table.numberOfSelectedRows() == 1 ? table.selectedRow() + 1 : -1;
    // Dropped before the list changes, so that no selection is left on a row number that then
    // means another theme.
    table.deselectAll();
    Themes::addThemeAtRow(target);
    table.reloadData();
    // A theme appended without a selection stays unselected.
    if (target >= 0 && target < table.numberOfRows())
        table.selectRow(target, false);
}

void SelectionThemeController::deleteTheme(platform::Object*)
{
    platform::TableView& table = tableView();
    if (table.numberOfSelectedRows() != 1)
        return;
    // Read before the selection is dropped. Deleting row 1 of three leaves two rows and selects
    // row 1 again, the former row 2; deleting row 2 leaves no row at that place, and nothing is
    // selected.
    const int row = table.selectedRow();
    table.deselectAll();
    Themes::deleteThemeAtRow(row);
    table.reloadData();
    // The row that moved up into its place, if any.
    if (row < table.numberOfRows())
        table.selectRow(row, false);
}

void SelectionThemeController::setFactoryTheme(platform::Object*)
{
    Themes::useFactoryThemes();
    reloadWithoutSelection();
}

void SelectionThemeController::restoreLastTheme(platform::Object*)
{
    Themes::dropEditingCopy();
    reloadWithoutSelection();
}

void SelectionThemeController::apply()
{
    Themes::applyEditingCopy();
    // reloadWithoutSelection would build the pane through tableView(). Preferences can be applied
    // without this pane ever having been opened, and then there is nothing to refresh; cancel()
    // has the same test.
    if (m_tableView)
        reloadWithoutSelection();
}

void SelectionThemeController::cancel()
{
    Themes::dropEditingCopy();
    if (m_tableView)
        reloadWithoutSelection();
}

void SelectionThemeController::reloadWithoutSelection()
{
    platform::TableView& table = tableView();
    // An open cell editor belongs to a row of the old list, so it is ended before the rows are
    // read again.
    table.abortEditing();
    table.deselectAll();
    table.reloadData();
}

// ---- Table

int SelectionThemeController::numberOfRowsInTableView(platform::TableView* table)
{
    // Another table, or none, gets zero rows. The own table's count is taken afresh from the
    // editing copy, so it follows additions and deletions on the next reload.
    return isOwnTable(table) ? int(Themes::localThemes().size()) : 0;
}

QVariant SelectionThemeController::tableViewObjectValueForTableColumn(platform::TableView* table,
                                                                      platform::TableColumn* column, int row)
{
    if (!isOwnTable(table) || !column)
        return QVariant();
    if (column->identifier() == kNameColumn)
        return Themes::localNameForRow(row);
    if (column->identifier() == kValueColumn)
        return Themes::localValueForRow(row);
    return QVariant();
}

void SelectionThemeController::tableViewSetObjectValue(platform::TableView* table, const QVariant& value,
                                                       platform::TableColumn* column, int row)
{
    if (!isOwnTable(table) || !column)
        return;
    // The text goes straight into the editing copy, where the next read of the cell finds it.
    // Nothing is stored for good before apply().
    if (column->identifier() == kValueColumn)
        Themes::setLocalValue(value.toString(), row);
    else if (column->identifier() == kNameColumn)
        Themes::setLocalName(value.toString(), row);
}

void SelectionThemeController::tableViewSelectionDidChange(const platform::Notification& notification)
{
    // A post from an object that is not a table casts to null, which isOwnTable turns down along
    // with other tables.
    if (!isOwnTable(dynamic_cast<platform::TableView*>(notification.objectRef().get())))
        return;
    // The same condition that deleteTheme tests: with several rows selected, as with none, there
    // is no single theme to delete.
    m_deleteButton->setEnabled(m_tableView->numberOfSelectedRows() == 1);
}
