#pragma once

#include "daybrook/inspector/DyAttachmentTableSupport.h"
#include "platform/ui/Responder.h"
#include "platform/ui/TableView.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Attachment;
class Attendee;
class DyEventEditingDocument;
class DyImageView;
class Event;
class InspectorFlippedView;
namespace platform {
class Button;
class Matrix;
class Menu;
class OpenPanel;
class TextField;
} // namespace platform

// The attachments page's table of the inspected item's attendees or
// attachments (one group at a time, switched by a two-cell matrix), with the
// picture and address of the selected element, the buttons that add, remove
// and open, and a context menu. Every change goes through the item's
// document: its permission (a locked item refuses with a beep), the undo of
// the whole item, the change, then the document's update and one
// "EventChanged" with "Key" "Attachment". Adding files, removing, opening
// and revealing take the same path as the item views' Attachments commands.
// Main thread only.
class AttachmentController : public platform::Responder,
                             public platform::TableDataSource,
                             public platform::TableViewDelegate,
                             public DyAttachmentTableSupport {
public:
    static inline const QString kImageColumn = QStringLiteral("image");
    static inline const QString kSummaryColumn = QStringLiteral("summary");
    // The tags of the matrix cells and of the context menu's items.
    enum GroupTag { AttachmentsTag = 0, AttendeesTag = 1 };
    enum MenuTag { OpenItem = 0, AddItem = 1, RevealItem = 2, DeleteItem = 3, MoveItem = 4 };

    using EventRef = std::shared_ptr<Event>;
    using ElementRef = std::shared_ptr<platform::Object>;
    using Elements = std::vector<ElementRef>;

    // Builds the controls and shows the attendees group with nothing to do.
    AttachmentController();
    ~AttachmentController() override;
    QString className() const override { return QStringLiteral("AttachmentController"); }

    // ---- The page's table.
    std::shared_ptr<platform::View> contentView() const override;
    void setInspector(InspectorViewDelegate* inspector) override { m_inspector = inspector; }
    InspectorViewDelegate* inspector() const { return m_inspector; }
    void setEvent(const EventRef& event) override;
    EventRef event() const override { return m_event; }

    // ---- The controls (built with the controller).
    platform::TableView* tableView() const { return m_tableView.get(); }
    platform::TextField* urlField() const { return m_urlField.get(); }
    platform::Matrix* displayGroupMatrix() const { return m_displayGroupMatrix.get(); }
    platform::Button* addButton() const { return m_addButton.get(); }
    platform::Button* deleteButton() const { return m_deleteButton.get(); }
    platform::Button* openButton() const { return m_openButton.get(); }
    DyImageView* imageView() const { return m_imageView.get(); }
    const std::shared_ptr<platform::Menu>& contextMenu() const { return m_contextMenu; }
    // The open panel or nothing, while one runs as a sheet.
    platform::OpenPanel* openPanel() const { return m_openPanel.get(); }

    // ---- Groups and selection.
    bool useAttachments() const { return m_useAttachments; }
    void setUseAttachments(bool flag);
    bool useAttendees() const { return !m_useAttachments; }
    void setUseAttendees(bool flag) { setUseAttachments(!flag); }
    // The shown list; nothing when the item has none.
    std::optional<Elements> displayedElements() const;
    // The element of the one selected row of the shown group; else nothing.
    std::shared_ptr<Attachment> selectedAttachment() const;
    std::shared_ptr<Attendee> selectedAttendee() const;
    ElementRef selectedElement() const;
    // The elements of the selected rows; nothing without a selection.
    std::optional<Elements> selectedElements() const;
    // Picture, address and buttons from the selected element.
    void updateUI();
    // The matrix's action.
    void setDisplayGroup(platform::Object* sender);

    // ---- Table data source and delegate.
    int numberOfRowsInTableView(platform::TableView* table) override;
    QVariant tableViewObjectValueForTableColumn(platform::TableView* table, platform::TableColumn* column, int row) override;
    // Renames the element in the text column.
    void tableViewSetObjectValue(platform::TableView* table, const QVariant& value, platform::TableColumn* column, int row) override;
    void tableViewWillDisplayCell(platform::TableView* table, platform::Cell* cell, platform::TableColumn* column, int row) override;
    void tableViewSelectionDidChange(const platform::Notification& notification) override;

    std::optional<bool> validateMenuItem(platform::MenuItem& item) override;

    // ---- The edit protocol.
    DyEventEditingDocument* documentForEvent(const EventRef& event) const;
    DyEventEditingDocument* document() const { return documentForEvent(m_event); }
    // Whether the item may change now; event then holds the document's own
    // object of it (shown from then on).
    bool canUpdateEvent(EventRef& event);
    // The document stores the item and "EventChanged" goes out; the table shows it.
    void updateEvent(const EventRef& event);

    // ---- Actions.
    void urlHelpAction(platform::Object* sender);
    void addAttachment(platform::Object* sender);
    void openAttachment(platform::Object* sender);
    void revealInFileManager(platform::Object* sender);
    void clear(platform::Object* sender);
    void moveToGroup(platform::Object* sender);
    void urlStringAction(platform::Object* sender);
    void doubleAction(platform::Object* sender);
    void imageDragged(platform::Object* sender);

    // ---- Helpers and callbacks.
    // A new element without address (attachments: the file of path, when
    // given), named text, in the shown group; nothing with an empty text.
    void addAttachmentToEvent(const EventRef& event, const QString& path, const QString& summary);
    void addFileAttachments(const QStringList& paths, const EventRef& event);
    static QString bestNameForURLString(const QString& address);
    void updateElement(const ElementRef& element, const QString& name, const QString& urlString);
    void addAttachmentsDidEnd(int returnCode, const QStringList& filenames, const EventRef& event);
    void setAttachmentDidEnd(int returnCode, const QStringList& filenames, const std::shared_ptr<Attachment>& attachment);
    // The answer of the "Rename attachment" alert: the new file, renamed or not.
    void renameElement(int returnCode, const ElementRef& element, const QString& filename);
    // The answer of the "Remove ID" alert.
    void removeAttendeeID(int returnCode, const std::shared_ptr<Attendee>& attendee);

private:
    void buildInterface();
    void awakeFromNib();
    void updateGroupTitles();
    void selectRow(int row);
    void showSelectionOf(const ElementRef& element);
    void checkAddressBookLink(const std::shared_ptr<Attendee>& attendee);
    // The item's change: permission, the whole item's undo, change, update.
    template <class Change> bool change(Change&& apply);
    void runOpenPanel(const QString& directory, const QString& file, std::function<void(int, const QStringList&)> end);

    InspectorViewDelegate* m_inspector = nullptr;
    EventRef m_event;
    bool m_useAttachments = false;
    std::shared_ptr<InspectorFlippedView> m_view;
    std::shared_ptr<DyImageView> m_imageView;
    std::shared_ptr<platform::TableView> m_tableView;
    std::shared_ptr<platform::TextField> m_urlField;
    std::shared_ptr<platform::Matrix> m_displayGroupMatrix;
    std::shared_ptr<platform::Button> m_addButton;
    std::shared_ptr<platform::Button> m_deleteButton;
    std::shared_ptr<platform::Button> m_openButton;
    std::shared_ptr<platform::Menu> m_contextMenu;
    std::shared_ptr<platform::OpenPanel> m_openPanel;
};
