#pragma once

#include "DyDOMModel/DyXMLNode.h"
#include "daybrook/inspector/InspectorViewController.h"
#include "daybrook/model/DyCalendar.h"
#include "platform/ui/SavePanel.h"

#include <QVariantMap>
#include <optional>

class DyCalendarWindowControllerSupport;
namespace platform {
class Button;
class Color;
class ColorWell;
class Menu;
struct Notification;
class OpenPanel;
class PopUpButton;
class TextField;
} // namespace platform

// The calendar page of the inspector: one node of the calendar tree (the
// node that holds the inspected item; without an item the node selected in
// the frontmost calendar window's source list; without a node that
// window's document). The user renames the node, moves or renames its
// calendar file, switches the export of its synchronisation file and picks
// its colour. Every change is written to the tree document at once and
// announced with "CategoriesChanged" ({"Sender", "Key"}); a write that fails
// is told with its reason and the change stays for the next save.
//
// A typed name reaches the file system only through the tree's safe
// renaming: one safe path component in the calendar's own folder, never
// over an existing file. Main thread.
class InspectorCategoryController : public InspectorViewController {
public:
    static inline const QString kNibName = QStringLiteral("InspectorCategory");
    static inline const QString kCategoriesChanged = QStringLiteral("CategoriesChanged");
    static inline const QString kCategorySelected = QStringLiteral("CategorySelected");
    static inline const QString kCategoriesTable = QStringLiteral("Categories");
    static inline const QString kSubscribedCalendars = QStringLiteral("Subscribed Calendars");

    InspectorCategoryController();
    ~InspectorCategoryController() override;
    QString className() const override { return QStringLiteral("InspectorCategoryController"); }

    // ---- Outlets, set by the interface.
    platform::TextField* labelField() const { return m_labelField.get(); }
    platform::TextField* typeField() const { return m_typeField.get(); }
    platform::TextField* urlField() const { return m_urlField.get(); }
    platform::Button* syncFileButton() const { return m_syncFileButton.get(); }
    platform::TextField* syncFileURLField() const { return m_syncFileURLField.get(); }
    platform::TextField* origLabel() const { return m_origLabel.get(); }
    platform::TextField* origField() const { return m_origField.get(); }
    platform::TextField* publishedLabel() const { return m_publishedLabel.get(); }
    platform::TextField* publishedField() const { return m_publishedField.get(); }
    platform::TextField* lastLoadedLabel() const { return m_lastLoadedLabel.get(); }
    platform::TextField* lastLoadedField() const { return m_lastLoadedField.get(); }
    platform::PopUpButton* colorMenuButton() const { return m_colorMenuButton.get(); }
    platform::ColorWell* colorWell() const { return m_colorWell.get(); }
    platform::Button* moveButton() const { return m_moveButton.get(); }
    struct Outlets {
        std::shared_ptr<platform::TextField> labelField, typeField, urlField, syncFileURLField;
        std::shared_ptr<platform::Button> syncFileButton, openURLButton, moveButton;
        std::shared_ptr<platform::TextField> origLabel, origField, publishedLabel, publishedField, lastLoadedLabel,
            lastLoadedField;
        std::shared_ptr<platform::PopUpButton> colorMenuButton;
        std::shared_ptr<platform::ColorWell> colorWell;
    };
    void setOutlets(const Outlets& outlets);

    // ---- The pane protocol.
    // Every item, and nothing too.
    bool canInspectEvent(const std::shared_ptr<Event>&) const override { return true; }
    bool canHavePreview() const override { return true; }
    void awakeFromNib() override;
    void willAddContentView() override;
    void willRemoveContentView() override;
    // The node of the item, fields left as they are.
    void didSetEvent(const std::shared_ptr<Event>& event) override;
    void willDisplayEvent(const std::shared_ptr<Event>& event) override;
    // The node of the inspected item, else the selected node; fields filled.
    void updateEvent(const std::shared_ptr<Event>& event) override;
    bool isEditingColor() const override;

    // ---- The node.
    const DyXMLNodeRef& category() const { return m_category; }
    void setCategory(const DyXMLNodeRef& node) { m_category = node; }
    // The frontmost calendar window's node of the item, or its selected node
    // without one; nothing without such a window.
    DyXMLNodeRef categoryForEvent(const std::shared_ptr<Event>& event) const;
    DyXMLNodeRef selectedCategory() const;
    // The calendar the inspected document keeps for a node's calendar file.
    DyCalendarRef calendarForNode(const DyXMLNodeRef& node) const;
    // The path's file name (unescaped, without extension, made one safe
    // component) in the folder of "DocumentPath" with "calendar" for the XML
    // calendar type, or of "CalendarPath" with "ics" for the iCalendar
    // type; nothing for other types.
    static QString defaultFilePath(const QString& path, const QString& type);

    // ---- Following the windows and the tree.
    void setMainWindow(platform::Window* window);
    void mainWindowChanged(const platform::Notification& notification);
    void mainWindowResigned(const platform::Notification& notification);
    void categoryChanged(const platform::Notification& notification);
    void categorySelected(const platform::Notification& notification);
    void colorChangedNote(const platform::Notification& notification);

    // ---- Filling the controls.
    void updateCategory(const DyXMLNodeRef& node);
    void updateNodeType(const DyXMLNode& node);

    // ---- Writing: the tree document, then "CategoriesChanged" with the key.
    bool saveChangesForCategory(const DyXMLNodeRef& node, const QString& key);

    // ---- Actions.
    void setCategoryLabel(platform::Object* sender);
    void setCategoryURL(platform::Object* sender);
    void moveCalendarAction(platform::Object* sender);
    void toggleSyncFile(platform::Object* sender);
    void categoryColorAction(platform::Object* sender);
    void colorMenuAction(platform::Object* sender);
    void colorMenuButtonAction(platform::Object* sender);
    // A menu choice applies at once; the well and the panel only while the well is active.
    void setColor(const std::optional<platform::Color>& color, bool chosenFromMenu = false);
    // The answer of the rename sheets ({"node", and "newName" with "oldName", or "newURL"}).
    void renameCalendar(int returnCode, const QVariantMap& context);
    // The folder chosen for the calendar file: the location changes as if typed.
    void moveFileDidEnd(const QString& folder);
    // The folder panel of the last move while it runs (its sheet), else nothing.
    platform::OpenPanel* movePanel() const { return m_movePanel && m_movePanel->isRunning() ? m_movePanel.get() : nullptr; }

protected:
    // The controller of the frontmost calendar window, or nothing.
    virtual DyCalendarWindowControllerSupport* mainWindowController() const;

private:
    void ask(const QString& title, const QString& message, const QStringList& buttons, std::function<void(int)> answer);
    void updateWithoutNode();
    void showLabel(const std::shared_ptr<platform::TextField>& label, bool shown);
    void selectColorMenuItem(bool custom);
    // The node's calendar (found before the move) and the inspected document follow a new location.
    void followNewLocation(const DyCalendarRef& calendar, const QString& newValue, const QString& oldValue);

    std::shared_ptr<platform::TextField> m_labelField;
    std::shared_ptr<platform::TextField> m_typeField;
    std::shared_ptr<platform::TextField> m_urlField;
    std::shared_ptr<platform::Button> m_syncFileButton;
    std::shared_ptr<platform::TextField> m_syncFileURLField;
    std::shared_ptr<platform::TextField> m_origLabel;
    std::shared_ptr<platform::TextField> m_origField;
    std::shared_ptr<platform::TextField> m_publishedLabel;
    std::shared_ptr<platform::TextField> m_publishedField;
    std::shared_ptr<platform::TextField> m_lastLoadedLabel;
    std::shared_ptr<platform::TextField> m_lastLoadedField;
    std::shared_ptr<platform::PopUpButton> m_colorMenuButton;
    std::shared_ptr<platform::ColorWell> m_colorWell;
    std::shared_ptr<platform::Button> m_openURLButton;
    std::shared_ptr<platform::Button> m_moveButton;
    DyXMLNodeRef m_category;
    // The colour menu the pop-up shows, item for item.
    std::shared_ptr<platform::Menu> m_colorMenu;
    std::shared_ptr<platform::OpenPanel> m_movePanel;
};
