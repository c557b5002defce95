#pragma once

#include <daybrook/interchange/ABRecord.h>
#include <daybrook/interchange/DyABSelection.h>

#include <platform/ui/TableView.h>
#include <platform/ui/WindowController.h>

#include <memory>
#include <vector>

namespace platform {
class Button;
class SearchField;
class View;
}

namespace AddressBookPlugIn {

// The window from which people or groups of the address book are picked as
// attendees: the groups (first "All"), the people of the chosen group that
// match the search field, and the add button in a row of buttons below.
// Modeless, an addition posts "DyABRecordsSelected" with the new attendees
// as object and the window stays open; modal (showModalForSender), it
// goes and the responder gets recordsSelected. Cancelling or closing a
// modal run sends selectionAborted once. Closing puts the window away, so
// that the same window shows again. One shared picker, kept until the
// process ends. Main thread only.
class DyABPeoplePicker : public platform::WindowController, public platform::TableDataSource, public platform::TableViewDelegate {
public:
    static inline const QString kRecordsSelectedNotification = QStringLiteral("DyABRecordsSelected");

    static const std::shared_ptr<DyABPeoplePicker>& sharedPeoplePicker();

    DyABPeoplePicker();
    QString className() const override { return QStringLiteral("DyABPeoplePicker"); }

    // Shows the picker with the address book as it is now.
    void showWindow(platform::Object* sender) override;
    // Runs the picker modally; returns when the run ends. The responder is
    // held weakly.
    void showModalForSender(const std::shared_ptr<DyABSelection>& responder);
    // Selects the group, or the person (among all people, the search
    // cleared), in place of the selection; the window is loaded first.
    void selectGroup(const ABRecordRef& group);
    void selectRecord(const ABRecordRef& person);

    // The people selected, and the groups selected (not "All").
    std::vector<ABRecordRef> selectedRecords() const;
    std::vector<ABRecordRef> selectedGroups() const;
    // The people listed now, in order.
    const std::vector<ABRecordRef>& shownPeople() const { return m_people; }

    // The controls' actions.
    void addButtonAction(platform::Object* sender);
    void cancel(platform::Object* sender);
    // Open the card of the first selected person (else group) with the
    // desktop's handler for its file.
    void editInAddressBook(platform::Object* sender);
    void selectInAddressBook(platform::Object* sender);

    platform::SearchField* searchField() const { return m_search.get(); }
    platform::TableView* groupsTable() const { return m_groupsTable.get(); }
    platform::TableView* peopleTable() const { return m_peopleTable.get(); }
    platform::Button* addButton() const { return m_addButton.get(); }

    // ---- Table data source and delegate.
    int numberOfRowsInTableView(platform::TableView* table) override;
    QVariant tableViewObjectValueForTableColumn(platform::TableView* table, platform::TableColumn* column, int row) override;
    void tableViewSelectionDidChange(const platform::Notification& notification) override;

    bool windowShouldClose(platform::Window* window) override;

protected:
    std::shared_ptr<platform::Window> makeWindow() override;
    void windowDidLoad() override;

private:
    // Reads the groups and the people of the chosen group that match the search.
    void reload();
    void openSelectedCard();

    std::weak_ptr<DyABSelection> m_selectionResponder;
    bool m_modal = false;
    std::vector<ABRecordRef> m_groups;
    std::vector<ABRecordRef> m_people;
    std::shared_ptr<platform::SearchField> m_search;
    std::shared_ptr<platform::TableView> m_groupsTable;
    std::shared_ptr<platform::TableView> m_peopleTable;
    std::shared_ptr<platform::Button> m_addButton;
};

} // namespace AddressBookPlugIn
