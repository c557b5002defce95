#pragma once

#include "daybrook/window/DyLoadedCalendarsWindowController.h"
#include "daybrook/window/DyMissingFilesSupport.h"

#include <QUrl>
#include <memory>
#include <vector>

namespace platform {
class Button;
class OpenPanel;
class TextField;
} // namespace platform

// The window of the calendars that failed to load: the loaded-calendars
// outline in its missing mode, one row per address that failed, with a
// message field and one button. For a local calendar the button locates the
// moved file (the chosen file becomes the calendar's location in the tree);
// for anything else it asks for the document to be loaded again
// ("DyReloadDocument").
class MissingFilesController : public DyLoadedCalendarsWindowController, public DyMissingFilesSupport {
public:
    static inline const QString ReloadDocumentNotification = QStringLiteral("DyReloadDocument");

    static const std::shared_ptr<MissingFilesController>& sharedController();
    MissingFilesController();
    ~MissingFilesController() override;
    QString className() const override { return QStringLiteral("MissingFilesController"); }

    // Shows the window with the current missing addresses and an empty
    // message (for the loaded-calendars and the missing-files service alike).
    void showWindow(platform::Object* sender) override;
    void calendarLoadFailed();

    platform::Button* locateButton() { return (window(), m_locateButton.get()); }
    platform::TextField* messageField() { return (window(), m_messageField.get()); }
    // The open panel of a running Locate sheet.
    platform::OpenPanel* openPanel() const { return m_openPanel.get(); }

    std::vector<platform::ObjectRef> selectedNodes();
    void outlineViewSelectionDidChange(const platform::Notification& notification) override;
    void locateAction();
    void setMissingFileDidEnd(int returnCode);
    // Closes without touching the loaded-calendars window's setting.
    bool windowShouldClose(platform::Window* window) override;

protected:
    void windowDidLoad() override;

private:
    // The local file of the first selected row; an invalid URL when it is none.
    QUrl selectedFile();
    void selectionDidChange();
    void postReload(const QVariantMap& info);

    std::shared_ptr<platform::Button> m_locateButton;
    std::shared_ptr<platform::TextField> m_messageField;
    std::shared_ptr<platform::OpenPanel> m_openPanel;
    // The row a Locate sheet runs for.
    platform::ObjectRef m_locating;
};
