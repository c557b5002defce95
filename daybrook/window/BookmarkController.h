#pragma once

#include "DyDOMModel/DyXMLNode.h"
#include "daybrook/model/CategoryExtensions.h"
#include "daybrook/model/DyCalendar.h"
#include "daybrook/window/BookmarkControllerDelegate.h"
#include "daybrook/window/DyCategoryOutlineView.h"
#include "platform/ui/Color.h"
#include "platform/ui/Responder.h"

#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Event;
namespace platform {
class Menu;
class MenuItem;
} // namespace platform

// The source list of a calendar window: the data source and delegate of the
// outline that shows the one calendar tree of the process (calendars, groups,
// subscriptions and links). It finds the nodes that belong to documents,
// items, URLs and names, selects them and announces the selection, takes
// the edits of names, display check boxes and colours, carries the commands
// that add, delete, open, reload, reveal and publish nodes, and saves the
// tree after every change. Every window's list shows the same nodes; a
// change one list saves makes the others reload. Main thread only.
//
// Questions are alerts attached to no window, answered later; until then a
// node may carry the changed value the question is about.
class BookmarkController : public platform::Responder,
                           public platform::OutlineDataSource,
                           public platform::OutlineViewDelegate,
                           public DyCategoryOpening {
public:
    static inline const QString kShouldDisplayColumn = QStringLiteral("shouldDisplay");
    static inline const QString kNameColumn = QStringLiteral("name");
    static inline const QString kCategorySelected = QStringLiteral("CategorySelected");
    static inline const QString kCategoriesChanged = QStringLiteral("CategoriesChanged");
    static inline const QString kCategoryToggled = QStringLiteral("CategoryToggled");
    static inline const QString kCalendarUnlocked = QStringLiteral("CalendarUnlocked");
    static inline const QString kSubscribedCalendars = QStringLiteral("Subscribed Calendars");
    // The marker of a drag of source-list nodes inside the running program.
    static inline const QString kCategoryPasteboardType = QStringLiteral("CategoryPasteboard");

    // Keeps the process's calendar tree.
    BookmarkController();
    ~BookmarkController() override;
    QString className() const override { return QStringLiteral("BookmarkController"); }

    // ---- Set-up.
    // The outline the list shows (its columns are made when it has none).
    void setOutlineView(const std::shared_ptr<DyCategoryOutlineView>& outline);
    DyCategoryOutlineView* outlineView() const { return m_outlineView.get(); }
    platform::View* controlView() const;
    // Not owned; must outlive the controller's use of it.
    BookmarkControllerDelegate* delegate() const { return m_delegate; }
    void setDelegate(BookmarkControllerDelegate* delegate) { m_delegate = delegate; }
    // Configures the columns and the outline (with the context menu of
    // the resource "SourceList.menu", whose commands target the controller)
    // and starts observing. The controller must be held by a shared pointer.
    void awakeFromNib();

    // ---- Selection state.
    DyXMLNodeList selectedNodes() const;
    DyXMLNodeList selectedItems() const { return selectedNodes(); }
    DyXMLNodeRef selectedBookmark() const;
    const DyXMLNodeList& draggedNodes() const { return m_draggedNodes; }
    // The node in row 0.
    DyXMLNodeRef defaultCategory() const;
    // The root element of the tree (the parent of the top-level nodes).
    DyXMLNodeRef root() const { return m_root; }

    // ---- Look-ups: a node or nothing.
    static DyXMLNodeRef categoryMatching(const DyXMLNodeRef& start, const QString& value, const QString& key = QString());
    DyXMLNodeRef categoryMatching(const QString& value, const QString& key = QString()) const;
    DyXMLNodeRef categoryWithName(const QString& name) const { return categoryMatching(name, QStringLiteral("name")); }
    DyXMLNodeRef categoryForURLString(const DyXMLNodeRef& start, const QString& urlText) const;
    DyXMLNodeRef categoryForID(const QString& uid) const;
    DyXMLNodeRef categorySimilar(const QVariantMap& attributes) const;
    DyXMLNodeRef categoryForURLString(const QString& urlText) const;
    // The URL of the folder that holds the named file ("://" kept).
    static QString searchPathForPath(const QString& path);
    // The calendar node whose package holds the element's document.
    DyXMLNodeRef categoryForElement(const DyXMLNode* element) const;
    // The node of the window's own document (the argument is not consulted).
    DyXMLNodeRef categoryForDocument(const DyCalendarDocument* document = nullptr) const;
    // The window document's calendar of a calendar node with a file URL.
    DyCalendarRef calendarForNode(const DyXMLNodeRef& node) const;
    // The shown name: unescaped, through the "Categories" labels.
    static QString nameForCategory(const DyXMLNode& node);

    // ---- Selecting.
    // Selects the node's row (showing it by expanding its parents first);
    // its row, or -1 for a node that is not in the shown tree.
    int expandParentForNode(const DyXMLNodeRef& node, bool expand);
    void selectCategory(const DyXMLNodeRef& node, bool expand) { expandParentForNode(node, expand); }
    void selectCategoryForURLString(const QString& urlText, bool expand);
    void selectCategoryWithName(const QString& name, bool expand = true);
    bool needsSelectionForElement(const DyXMLNode* element) const;
    void selectCalendarForEvent(const DyCalendarRef& calendar, const std::shared_ptr<Event>& event, bool expand);
    void selectCategoryForElement(const DyXMLNode* element, bool expand);
    void selectCategoryForDocument(const DyCalendarDocument& document, bool expand);
    // The node's row alone; nothing selects row 0.
    void selectItem(const DyXMLNodeRef& node);
    void scrollNodeToVisible(const DyXMLNodeRef& node);
    void scrollToVisible();
    // The selected nodes are selected again after the whole list is read anew.
    void reloadKeepingSelection();

    // ---- Data source and delegate.
    int outlineViewNumberOfChildrenOfItem(platform::OutlineView* outline, const platform::ObjectRef& item) override;
    platform::ObjectRef outlineViewChildOfItem(platform::OutlineView* outline, int index, const platform::ObjectRef& item) override;
    bool outlineViewIsItemExpandable(platform::OutlineView* outline, const platform::ObjectRef& item) override;
    QVariant outlineViewObjectValue(platform::OutlineView* outline, platform::TableColumn* column,
                                    const platform::ObjectRef& item) override;
    void outlineViewSelectionDidChange(const platform::Notification& notification) override;

    // ---- Saving.
    // Writes the categories document that holds the node and posts
    // "CategoriesChanged". A failed write is told to the user with its
    // reason; the tree keeps the change and the next save writes it.
    bool saveChangesForItem(const DyXMLNodeRef& node);
    // The same with "Key" in the notification ("" for no key).
    bool saveChangesForCategory(const DyXMLNodeRef& node, const QString& key);

    // ---- Notification handlers and redisplay.
    void categoriesChanged(const platform::Notification& notification);
    void unlockCalendar(const platform::Notification& notification);
    void appChanged(const platform::Notification& notification);
    void update();

    // ================= Editing (BookmarkController+Editing.cpp)
    std::optional<bool> outlineViewShouldEditTableColumn(platform::OutlineView* outline, platform::TableColumn* column,
                                                         const platform::ObjectRef& item) override;
    // The name-clash check: a name another node answers to keeps the editing open.
    std::optional<bool> outlineViewTextShouldEndEditing(platform::OutlineView* outline, const QString& text) override;
    void outlineViewSetObjectValue(platform::OutlineView* outline, const QVariant& value, platform::TableColumn* column,
                                   const platform::ObjectRef& item) override;
    void outlineViewWillDisplayCell(platform::OutlineView* outline, platform::Cell* cell, platform::TableColumn* column,
                                    const platform::ObjectRef& item) override;
    // Starts editing the selected node's name.
    void renameCalendar(platform::Object* sender);
    // The answers of the questions (1 default, 0 alternate, -1 other button).
    void renameCalendarAnswer(int returnCode, const QVariantMap& context);
    void saveChangedCalendarAnswer(int returnCode, const DyXMLNodeRef& node);
    void handleMissingCalendarAnswer(int returnCode, const DyXMLNodeRef& node);
    // Adds every calendar with unsaved changes in the window's document below the node.
    void changedCalendars(std::vector<DyCalendarRef>& calendars, const DyXMLNodeRef& start) const;
    // The node of the window's own document (the argument is not consulted).
    DyXMLNodeRef documentNodeForNode(const DyXMLNodeRef& node = nullptr) const;
    // Colours the first selected node; nothing or white removes its colour.
    void setColor(const std::optional<platform::Color>& color);
    void colorMenuAction(platform::Object* sender);
    void changeColor(platform::Object* sender);

    // ================= Commands (BookmarkController+Commands.cpp)
    // A new node next to the last selected node (or the last row): its name,
    // else the href's description, else "Bookmark"; nothing without rows.
    DyXMLNodeRef addItemWithName(const QString& name, const QUrl& href, const QUrl& local, const QString& type,
                                 const std::optional<platform::CalendarDate>& lastLoaded, bool asChild, bool edit);
    DyXMLNodeRef addItemWithName(const QString& name, const QUrl& href, const QString& type, bool asChild)
    {
        return addItemWithName(name, href, QUrl(), type, std::nullopt, asChild, true);
    }
    // The node next to the last selected node, or with asChild under it
    // when that is a group, an expanded node or a calendar.
    DyXMLNodeRef addItem(const DyXMLNodeRef& node, bool asChild);
    void newCalendar(platform::Object* sender);
    void newiCalendar(platform::Object* sender);
    void newCalendarOfType(const QString& documentType, bool display);
    void newCalendarWithName(const QString& name, const QString& documentType, bool display);
    void newGroupWithName(const QString& name);
    void newGroup(platform::Object* sender) { newGroupWithName(QString()); }
    void deleteCalendar(platform::Object* sender);
    void doubleAction(platform::Object* sender);
    void openInNewWindow(platform::Object* sender);
    void reloadItem(const DyXMLNodeRef& node);
    void reloadGroup(platform::Object* sender);
    void revealInFileManager(platform::Object* sender);
    void publishDocument(platform::Object* sender);
    std::optional<bool> validateMenuItem(platform::MenuItem& item) override;

    // DyCategoryOpening: documents through the calendar controller; links
    // by their scheme (web, mail and calendar links to the desktop; a file
    // link opens a document, never a program).
    void openDocumentForCategory(const DyXMLNodeRef& node, bool display) override;
    void openURL(const QUrl& url) override;

    // ================= Insertion and the rest (BookmarkController+Dragging.cpp)
    // Puts the new node beside the reference node, or under it when asChild
    // and it is a group or expanded; with editName its name is edited at once.
    void addNewData(const DyXMLNodeRef& node, const DyXMLNodeRef& reference, bool asChild, bool editName);
    void addNewData(const DyXMLNodeRef& node, const DyXMLNodeRef& reference) { addNewData(node, reference, false, true); }
    // Appends the new node to the parent (a node already there keeps its place).
    void insertNewData(const DyXMLNodeRef& node, DyXMLNode* parent, bool editName);
    void addNewDataToSelection(const DyXMLNodeRef& node);
    bool canPublishDocument() const;

    // ---- Drag and drop. A drop carries either nodes of a source list of
    // this program (marked by kCategoryPasteboardType; the nodes are the
    // dragging list's draggedNodes) or URL texts from elsewhere.
    struct CategoryDrop {
        bool hasMarker = false;
        // The source list of a marked drag; nothing when the drag did not start in one.
        BookmarkController* source = nullptr;
        QStringList urls;
    };
    // The URL texts of the nodes: "href" (a bare vCard name as the file in
    // the vCard folder), else the package named after the node in the
    // documents folder; nodes without a location are passed over.
    static QStringList urlStringsForNodes(const DyXMLNodeList& nodes);
    // A drag of the nodes starts here: they are kept until the next drag; the URL list.
    QStringList beginDragOfNodes(const DyXMLNodeList& nodes);
    // Whether the drop may go to the proposed node (nothing: the top level)
    // at the child index (-1: onto the node).
    bool validateDrop(const CategoryDrop& drop, const DyXMLNodeRef& proposed, int childIndex) const;
    bool acceptDrop(const CategoryDrop& drop, const DyXMLNodeRef& target, int childIndex);
    // Moves the nodes of a marked drop to the index of the target's children,
    // or makes one node per URL there; then the tree is saved.
    void performDropOperation(const CategoryDrop& drop, const DyXMLNodeRef& target, int childIndex);
    // The outline's side: the URL list and the marker written for a drag of
    // nodes; drops validated (Generic or None) and taken.
    bool outlineViewWriteItems(platform::OutlineView* outline, const std::vector<platform::ObjectRef>& items,
                               platform::Pasteboard& pasteboard) override;
    unsigned outlineViewValidateDrop(platform::OutlineView* outline, platform::DraggingInfo& info, const platform::ObjectRef& item,
                                     int childIndex) override;
    bool outlineViewAcceptDrop(platform::OutlineView* outline, platform::DraggingInfo& info, const platform::ObjectRef& item,
                               int childIndex) override;
    // What the drag of the info carries.
    static CategoryDrop dropForDraggingInfo(platform::DraggingInfo& info);
    // The item's calendar is selected when the list shows another document.
    void setSelectedEvent(const std::shared_ptr<Event>& event);
    // Shows the inspector's "Category" pane for the selected node.
    void showInspector(platform::Object* sender);

private:
    std::shared_ptr<BookmarkController> self();
    // The outline's context menu; nothing when its resource does not read.
    std::shared_ptr<platform::Menu> makeContextMenu();
    // The element children of a node (of the root for nothing).
    DyXMLNodeList childrenOf(const DyXMLNode* node) const;
    DyXMLNodeRef nodeOf(const platform::ObjectRef& item) const;
    QVariantMap senderDictionary() const;
    void postCategoryToggled(const DyXMLNodeRef& node);
    bool rowIsSelectedAlone(int row) const;
    // A new display state from the check box: the questions first.
    void setDisplayValue(const DyXMLNodeRef& node, bool display);
    // Whether a display change of the node concerns this window's calendars.
    bool toggleMattersToWindow(const DyXMLNodeRef& node) const;
    void setDisplay(const DyXMLNodeRef& node, bool display);
    void askToSave(const DyXMLNodeRef& node, const QString& message);
    // Shows the file (or the text as given) in the file manager.
    void revealPath(const QString& path);
    // Writes the tree; a failure is told with its reason.
    bool writeTree(const DyXMLNodeRef& node);
    void ask(const QString& title, const QString& message, const QStringList& buttons, std::function<void(int)> answer);
    void tell(const QString& title, const QString& message);
    DyCalendarRef calendarForFileNode(const DyXMLNode& node) const;
    // Inserts the nodes before the index-th element child of the parent.
    static void insertNodes(DyXMLNode& parent, const DyXMLNodeList& nodes, int elementIndex);
    // A node made from a dropped URL text (its vCard file copied into the vCard folder).
    static DyXMLNodeRef nodeForDroppedURL(const QString& text);
    // The last selected node, else the node in the last row (an empty list is an assertion failure).
    DyXMLNodeRef referenceForNewNode() const;

    DyXMLNodeRef m_root;
    DyXMLNodeList m_draggedNodes;
    std::shared_ptr<DyCategoryOutlineView> m_outlineView;
    BookmarkControllerDelegate* m_delegate = nullptr;
};
