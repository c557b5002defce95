#pragma once

#include "daybrook/inspector/InspectorViewDelegate.h"
#include "daybrook/views/DyInspectorSupport.h"
#include "daybrook/views/ToolbarOwner.h"
#include "platform/ui/WindowController.h"

#include <QHash>
#include <QVariantMap>
#include <memory>

class CalendarItemCell;
class DyInspectorPanel;
class InspectorContentView;
class InspectorViewController;
class ToolbarDelegate;
namespace platform {
class Button;
class Matrix;
class Notification;
class TextField;
class Timer;
class ToolbarItem;
class View;
} // namespace platform

// The inspector: one floating panel for all calendar windows that shows and
// edits the item selected in the main window. It follows the main window's
// selection and the item notifications ("EventSelected", "EventChanged",
// "EventDeleted" without an "Inspector" entry), makes its panes by class
// name from the pane configuration (the resource "Inspector.config": under
// "DefaultInspectors", per pane name {"tag", "nibFile", "controllerClass",
// "label"}), sends the current pane its hooks in a fixed order (see
// InspectorViewController) and is the delegate through which the panes
// edit the item: the document's permission, undo and update, and
// "EventChanged" with "Event", "Sender", "Key" and "Inspector". Its toolbar
// ("InspectorToolbar", configuration "Inspector") has the pane chooser, the
// lock button and the preview button; at its bottom an optional preview
// draws the item as the event list does. Main thread.
class InspectorController : public platform::WindowController,
                            public DyInspectorSupport,
                            public InspectorViewDelegate,
                            public ToolbarOwner {
public:
    static inline const QString kShowPreviewKey = QStringLiteral("ShowInspectorPreview");
    static inline const QString kFrameKey = QStringLiteral("NSWindow Frame InspectorWindow");
    static inline const QString kToolbarIdentifier = QStringLiteral("InspectorToolbar");

    // The program's one inspector, made on the first call and never freed.
    static const std::shared_ptr<InspectorController>& sharedInspectorController();

    // With the configuration of the resource, or the one given (a dictionary
    // with "DefaultInspectors").
    InspectorController();
    explicit InspectorController(const QVariantMap& configuration);
    ~InspectorController() override;
    QString className() const override { return QStringLiteral("InspectorController"); }

    // ---- Showing the panel.
    // Shows the panel and inspects the main window's selection.
    void showWindow(platform::Object* sender) override;
    void showWindow() override { showWindow(nullptr); }
    bool isVisible() const override;
    platform::Window* window() const override;
    // Shows the panel if hidden and chooses the pane of the tag.
    void showInspectorByTag(int tag) override;
    // Shows the panel if hidden; a known pane other than the chosen one is chosen.
    void showInspectorByIdentifier(const QString& name) override;
    bool isEditingColor() const override;
    // The chooser's action: shows the chosen pane for the item.
    void toggleInspector(platform::Object* sender);
    // Shows the pane of the menu item's tag; the chooser keeps its choice.
    void toggleInspectorFromMenuItem(platform::Object* sender);
    InspectorViewController* currentInspector() const { return m_currentViewController; }
    InspectorContentView* contentView() const override { return m_contentView.get(); }
    // The no-item pane and its message.
    InspectorViewController* noEventView() const { return m_noEventView.get(); }
    platform::TextField* messageField() const { return m_messageField.get(); }

    // ---- The pane configuration.
    const QVariantMap& configDictionary() const { return m_configuration; }
    // The entry of the tag / its name / the entry of the name; nothing when none.
    QVariantMap inspectorConfigurationForTag(int tag) const;
    QString inspectorNameForTag(int tag) const;
    QVariantMap inspectorConfigurationForKey(const QString& name) const;
    // The chooser's selected tag (0 without chooser) and its entry.
    int selectedInspectorTag() const;
    QVariantMap selectedInspectorDictionary() const;
    std::shared_ptr<platform::ToolbarItem> toolbarItemForIdentifier(const QString& identifier) const;

    // ---- The inspected item.
    void setEvent(const std::shared_ptr<Event>& event) override;
    std::shared_ptr<Event> event() const override { return m_event; }
    void setMainWindow(platform::Window* window);
    void setSelectedEventForWindow(platform::Window* window);
    // Chooses and shows the pane of the tag (of the chooser) for the item.
    void setCurrentViewForEvent(const std::shared_ptr<Event>& event, int tag);
    void setCurrentViewForEvent(const std::shared_ptr<Event>& event);

    // ---- InspectorViewDelegate.
    DyEventEditingDocument* inspectedDocument() override;
    DyEventEditingDocument* inspectedDocumentForEvent(const std::shared_ptr<Event>& event) const;
    DyEventEditingDocument* documentForEvent(const std::shared_ptr<Event>& event) override
    {
        return inspectedDocumentForEvent(event);
    }
    void setNeedsUpdate(bool flag) override { m_needsUpdate = flag; }
    bool needsUpdate() const { return m_needsUpdate; }
    void setIsUpdatingData(bool flag) override { m_isUpdatingData = flag; }
    bool isUpdatingData() const override { return m_isUpdatingData; }
    bool isLocked() const override;
    void updateEventKey(const std::shared_ptr<Event>& event, const QString& key) override;
    bool canUpdateEvent(std::shared_ptr<Event>& event) override;

    // ---- Lock.
    // Locks or unlocks the item, undoably; the present state changes nothing.
    void setEventLocked(bool flag);
    void toggleLocked(platform::Object* sender);
    void toggleLockedByTag(platform::Object* sender);
    void updateLocked();

    // ---- Preview.
    bool hasPreview() const;
    void updatePreview();
    // Shows or hides the preview; the panel grows or shrinks downwards by
    // the difference of the preview's and the placeholder's heights.
    void setPreviewVisible(bool flag);
    void togglePreview(platform::Object* sender);
    void delayedTogglePreview();
    void togglePreviewByTag(platform::Object* sender);
    platform::Button* expandPreviewButton() const { return m_expandPreviewButton.get(); }
    platform::View* currentPreview() const { return m_currentPreview.get(); }
    platform::View* previewBox() const { return m_previewBox.get(); }
    platform::View* placeholderView() const { return m_placeholderView.get(); }
    platform::TextField* itemField() const { return m_itemField.get(); }

    // ---- Display.
    void updateUI();
    QString windowTitle() const;
    QString windowTitleForDocumentDisplayName(const QString& displayName) const override;

    // ---- Toolbar owner: the objects the toolbar configuration names.
    platform::Responder* targetForKey(const QString& key) override;
    std::shared_ptr<platform::Menu> menuForKey(const QString& key) override { return nullptr; }
    bool validateToolbarItem(const platform::ToolbarItem& item) const;

    // ---- Window delegate.
    void windowDidBecomeKey(const platform::Notification& notification);
    void windowDidResignKey(platform::Window* window) override;
    void windowDidUpdate(platform::Window* window) override;
    // Closing only puts the panel away (and it forgets its item).
    bool windowShouldClose(platform::Window* window) override;
    void windowWillClose(platform::Window* window) override;
    void windowDidMove(platform::Window* window) override;
    void windowDidResize(platform::Window* window) override;
    platform::UndoManager* windowWillReturnUndoManager(platform::Window* window) override;
    platform::FieldEditor* windowWillReturnFieldEditor(platform::Window* window, platform::Object* client) override;

    // ---- Notifications.
    void mainWindowChanged(const platform::Notification& notification);
    void eventChanged(const platform::Notification& notification);
    void eventSelected(const platform::Notification& notification);
    void eventDeleted(const platform::Notification& notification);

protected:
    std::shared_ptr<platform::Window> makeWindow() override;
    void windowDidLoad() override;

private:
    DyInspectorPanel* panel();
    // Commits or abandons a text being edited in the panel.
    void endEditing();
    // The pane of the entry, made on first use; nothing when its class is unknown.
    InspectorViewController* paneForName(const QString& name);
    void exchangePane(InspectorViewController* pane);
    platform::Matrix* chooser() const;
    platform::Button* buttonOfItem(const QString& identifier) const;
    void registerActions();
    void saveFrame();
    // The pane area, the button and the line as they resize normally.
    void restoreAutoresizing();

    QVariantMap m_configuration;
    // The panes made, by name; they live as long as the inspector.
    QHash<QString, std::shared_ptr<InspectorViewController>> m_panes;
    std::shared_ptr<InspectorViewController> m_noEventView;
    InspectorViewController* m_currentViewController = nullptr;
    std::shared_ptr<platform::TextField> m_messageField;
    std::shared_ptr<platform::Button> m_expandPreviewButton;
    std::shared_ptr<platform::View> m_currentPreview;
    std::shared_ptr<platform::View> m_dividerLine;
    std::shared_ptr<platform::TextField> m_itemField;
    std::shared_ptr<platform::View> m_previewBox;
    std::shared_ptr<platform::View> m_backgroundView;
    std::shared_ptr<InspectorContentView> m_contentView;
    std::shared_ptr<platform::View> m_placeholderView;
    std::shared_ptr<ToolbarDelegate> m_toolbarDelegate;
    std::shared_ptr<platform::Timer> m_previewTimer;
    std::shared_ptr<Event> m_event;
    bool m_needsUpdate = false;
    bool m_isUpdatingData = false;
    bool m_loaded = false;
};
