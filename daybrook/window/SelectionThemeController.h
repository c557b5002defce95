#pragma once

#include "daybrook/window/DySelectionThemeEditorSupport.h"
#include "platform/ui/Responder.h"
#include "platform/ui/TableView.h"

#include <memory>

namespace platform {
class Button;
class View;
} // namespace platform

// The preferences pane that edits the duration themes: a table of the
// themes' names and expressions, both editable, with buttons that add a
// theme below the selected one (or at the end), delete the selected one,
// put the factory themes in, and go back to the stored themes. Every change
// goes to the one editing copy of the themes (SelectionThemeSupport); the
// preferences window's Apply stores it and its Cancel forgets it. Main
// thread; one pane, in the preferences window.
class SelectionThemeController : public platform::Responder,
                                 public platform::TableDataSource,
                                 public platform::TableViewDelegate,
                                 public DySelectionThemeEditorSupport {
public:
    static inline const QString kNameColumn = QStringLiteral("name");
    static inline const QString kValueColumn = QStringLiteral("value");

    SelectionThemeController();
    ~SelectionThemeController() override;
    QString className() const override { return QStringLiteral("SelectionThemeController"); }

    // The pane's view (made on first use) and its controls.
    const std::shared_ptr<platform::View>& view();
    platform::TableView& tableView();
    platform::Button& addButton();
    platform::Button& deleteButton();
    platform::Button& factoryButton();
    platform::Button& restoreButton();

    // The buttons' actions.
    void addTheme(platform::Object* sender);
    void deleteTheme(platform::Object* sender);
    void setFactoryTheme(platform::Object* sender);
    void restoreLastTheme(platform::Object* sender);

    // DySelectionThemeEditorSupport: the preferences window's Apply and Cancel.
    void apply() override;
    void cancel() override;

    // platform::TableDataSource and platform::TableViewDelegate, for the pane's own table.
    int numberOfRowsInTableView(platform::TableView* table) override;
    QVariant tableViewObjectValueForTableColumn(platform::TableView* table, platform::TableColumn* column, int row) override;
    void tableViewSetObjectValue(platform::TableView* table, const QVariant& value, platform::TableColumn* column,
                                 int row) override;
    void tableViewSelectionDidChange(const platform::Notification& notification) override;

private:
    // The table shows the themes afresh, without a selection.
    void reloadWithoutSelection();
    bool isOwnTable(const platform::TableView* table) const { return table && table == m_tableView.get(); }

    std::shared_ptr<platform::View> m_view;
    std::shared_ptr<platform::TableView> m_tableView;
    std::shared_ptr<platform::Button> m_addButton;
    std::shared_ptr<platform::Button> m_deleteButton;
    std::shared_ptr<platform::Button> m_factoryButton;
    std::shared_ptr<platform::Button> m_restoreButton;
};
