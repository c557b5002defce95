#pragma once

#include "daybrook/model/DyCalendarLoadList.h"
#include "daybrook/window/DyMissingFilesSupport.h"
#include "platform/core/Object.h"
#include "platform/ui/TableView.h"

#include <QUrl>
#include <memory>
#include <vector>

namespace platform {
class Button;
class OpenPanel;
class Panel;
class TextField;
} // namespace platform

// The window of the calendars that failed to load: one row per address the
// calendar manager lists as missing. For a local calendar the button locates
// the moved file (the chosen file becomes the calendar's location in the
// document's tree); for anything else it asks for the document to be loaded
// again ("DyReloadDocument").
class MissingFilesController : public platform::Object,
                               public DyMissingFilesSupport,
                               public platform::TableDataSource,
                               public platform::TableViewDelegate {
public:
    static inline const QString ReloadDocumentNotification = QStringLiteral("DyReloadDocument");

    static const std::shared_ptr<MissingFilesController>& sharedController();
    MissingFilesController();
    ~MissingFilesController() override;
    QString className() const override { return QStringLiteral("MissingFilesController"); }

    // Shows the window with the current missing addresses and an empty message.
    void showWindow(platform::Object* sender) override;
    void calendarLoadFailed();
    // Reads the calendar manager's missing addresses again.
    void update();
    // The rows as given (tests and the manager's list alike).
    void setMissingURLs(const DyLoadList& groups);

    platform::Panel* window() const { return m_window.get(); }
    platform::TableView* outlineView() const { return m_table.get(); }
    platform::Button* locateButton() const { return m_locateButton.get(); }
    platform::TextField* messageField() const { return m_messageField.get(); }
    // The open panel of a running Locate sheet.
    platform::OpenPanel* openPanel() const { return m_openPanel.get(); }

    // The row's address as text without percent escapes: the calendar's used
    // URL, else the document's name, else the address read.
    QString uriForRow(int row) const;
    void selectionDidChange();
    void locateAction();
    void setMissingFileDidEnd(int returnCode);

    int numberOfRowsInTableView(platform::TableView* table) override;
    QVariant tableViewObjectValueForTableColumn(platform::TableView* table, platform::TableColumn* column, int row) override;
    void tableViewSelectionDidChange(const platform::Notification& notification) override;

private:
    struct Row {
        DyCalendarDocumentRef document;
        DyLoadEntry entry;
    };
    void loadWindow();
    // The local file of the selected row; an invalid URL when it is none.
    QUrl selectedFile() const;
    void postReload(const QVariantMap& info);

    std::shared_ptr<platform::Panel> m_window;
    std::shared_ptr<platform::TableView> m_table;
    std::shared_ptr<platform::Button> m_locateButton;
    std::shared_ptr<platform::TextField> m_messageField;
    std::shared_ptr<platform::OpenPanel> m_openPanel;
    std::vector<Row> m_rows;
    // The row a Locate sheet runs for.
    std::optional<Row> m_locating;
};
