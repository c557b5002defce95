#pragma once

#include "platform/ui/TableView.h"

// The table of the event list. The edit and display commands of the menus
// that reach it (copy, delete, paste, the colour and effect
// toggles, the delete key) go on to its delegate, the list's controller; it
// enables those menu items by the selection and titles the two toggles by
// the current settings. "showInspector:" opens the inspector on the
// selected item.
class DyEventListTableView : public platform::TableView {
public:
    explicit DyEventListTableView(const platform::Rect& frame = platform::Rect());

    QString className() const override { return QStringLiteral("DyEventListTableView"); }

    std::optional<bool> validateMenuItem(platform::MenuItem& item) override;
    // Ends the editing in the table's window and brings the inspector to the front.
    void showInspector(platform::Object* sender);
};
