#pragma once

#include "platform/core/Object.h"
#include "platform/ui/Geometry.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <algorithm>
#include <memory>
#include <vector>

class QMenu;

namespace platform {

class Event;
class Image;
class Menu;
class Responder;
class View;

// One entry of a menu: a title, an action sent by name to its target (or,
// without one, along the responder chains from the key window), a tag, a
// represented object, an image, a state mark (1 on, 0 off, -1 mixed), a key
// equivalent and a submenu; or a separator.
class MenuItem : public Object {
public:
    explicit MenuItem(const QString& title = QString(), const QString& action = QString());
    static std::shared_ptr<MenuItem> separatorItem();
    QString className() const override { return QStringLiteral("NSMenuItem"); }

    bool isSeparatorItem() const { return m_separator; }
    const QString& title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    const QString& action() const { return m_action; }
    void setAction(const QString& action) { m_action = action; }
    // Not owned; must outlive its use by the item (nullptr: the responder chains).
    Responder* target() const { return m_target; }
    void setTarget(Responder* target) { m_target = target; }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    const QVariant& representedObject() const { return m_representedObject; }
    void setRepresentedObject(const QVariant& object) { m_representedObject = object; }
    const std::shared_ptr<Image>& image() const { return m_image; }
    void setImage(const std::shared_ptr<Image>& image) { m_image = image; }
    int state() const { return m_state; }
    void setState(int state) { m_state = state; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    // How far the item is set in under a header item above it (0 to 15).
    int indentationLevel() const { return m_indentationLevel; }
    void setIndentationLevel(int level) { m_indentationLevel = std::clamp(level, 0, 15); }
    const std::shared_ptr<Menu>& submenu() const { return m_submenu; }
    void setSubmenu(const std::shared_ptr<Menu>& submenu) { m_submenu = submenu; }
    bool hasSubmenu() const { return m_submenu != nullptr; }
    // The key that chooses the item with its modifiers (Command unless set);
    // an upper-case letter asks for Shift as well. Empty: none.
    const QString& keyEquivalent() const { return m_keyEquivalent; }
    void setKeyEquivalent(const QString& key) { m_keyEquivalent = key; }
    quint32 keyEquivalentModifierMask() const { return m_keyModifiers; }
    void setKeyEquivalentModifierMask(quint32 mask) { m_keyModifiers = mask; }
    // Whether the key event is the item's key equivalent: the same key
    // (letters of either case) and exactly the modifiers Shift, Control,
    // Option and Command asked for.
    bool matchesKeyEquivalent(const Event& event) const;
    // The key equivalent as Qt writes it ("Ctrl+Shift+T"); empty without one.
    QString keyEquivalentText() const;
    // The menu that holds the item (nullptr when none).
    Menu* menu() const { return m_menu; }

private:
    friend class Menu;
    QString m_title;
    QString m_action;
    Responder* m_target = nullptr;
    int m_tag = 0;
    QVariant m_representedObject;
    std::shared_ptr<Image> m_image;
    int m_state = 0;
    int m_indentationLevel = 0;
    bool m_enabled = true;
    bool m_separator = false;
    std::shared_ptr<Menu> m_submenu;
    Menu* m_menu = nullptr;
    QString m_keyEquivalent;
    quint32 m_keyModifiers;
};

// The tag of an action's sender: a menu item's, a cell's, a matrix's
// selected cell's or a view's; -1 for any other sender or none.
int tagOfActionSender(const Object* sender);

// Told by a menu that is about to be validated (before it opens, and before
// its key equivalents are looked up), so that it may change its items first.
class MenuDelegate {
public:
    virtual ~MenuDelegate() = default;
    virtual void menuNeedsUpdate(Menu& menu) = 0;
};

// An ordered list of menu items. Before it is shown, a menu tells its
// delegate (menuNeedsUpdate), then, when it autoenables its items, asks the
// target of each item's action whether it is enabled
// (Application::validateMenuItem; the target may also change the item's
// title, state and submenu). An item without an action is asked about the
// same way: its target or, without one, the first responder along the key
// window's chains that judges it (it may attach a submenu); judged by none,
// it is enabled when it has a submenu. Then the item's submenu is
// validated as it now is. A chosen item
// sends its action with the item as sender. Shown as a context menu it
// never blocks: the choice arrives later on the main loop. Main thread.
class Menu : public Object {
public:
    explicit Menu(const QString& title = QString());
    ~Menu() override;
    QString className() const override { return QStringLiteral("NSMenu"); }

    const QString& title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    const std::vector<std::shared_ptr<MenuItem>>& items() const { return m_items; }
    int numberOfItems() const { return int(m_items.size()); }
    std::shared_ptr<MenuItem> itemAtIndex(int index) const;

    void addItem(const std::shared_ptr<MenuItem>& item);
    void insertItem(const std::shared_ptr<MenuItem>& item, int index);
    std::shared_ptr<MenuItem> addItemWithTitle(const QString& title, const QString& action, int tag = 0);
    void removeItemAtIndex(int index);
    void removeItem(const std::shared_ptr<MenuItem>& item);
    void removeAllItems();

    // -1 when there is none.
    int indexOfItem(const MenuItem* item) const;
    int indexOfItemWithTag(int tag) const;
    int indexOfItemWithTitle(const QString& title) const;
    int indexOfItemWithRepresentedObject(const QVariant& object) const;
    std::shared_ptr<MenuItem> itemWithTag(int tag) const;
    std::shared_ptr<MenuItem> itemWithTitle(const QString& title) const;

    bool autoenablesItems() const { return m_autoenables; }
    void setAutoenablesItems(bool flag) { m_autoenables = flag; }
    // Not owned; nullptr: none.
    MenuDelegate* delegate() const { return m_delegate; }
    void setDelegate(MenuDelegate* delegate) { m_delegate = delegate; }

    // A menu described by a property list (a menu bar kept as a resource):
    // a dictionary with "title" and "items", an array of item dictionaries
    // with "title", "action", "tag" (an integer), "key" (the key
    // equivalent), "modifiers" (an array of "shift", "control", "option"
    // and "command"; Command alone when absent) and "items" (a submenu of
    // the item's title); or {"separator": true}. Titles are the English
    // keys of the strings table, shown localised. Entries that are not
    // dictionaries and unknown modifier names are logged and left out.
    static std::shared_ptr<Menu> menuWithDescription(const QVariantMap& description,
                                                     const QString& table = QStringLiteral("Localizable"));

    // Validates every item (and the submenus') as before showing.
    void update();
    // Performs the action of the first enabled item, in this menu or its
    // submenus, whose key equivalent the key event is (each menu updated
    // first); false when none takes it.
    bool performKeyEquivalent(const Event& event);
    // Sends the item's action when it is enabled; false otherwise or when
    // nobody performs it.
    bool performActionForItemAtIndex(int index);

    // Shows the menu at the event's place in the view (validated first);
    // the chosen item's action is sent. Answers the shown Qt menu (tests
    // choose in it), nullptr when there was nothing to show.
    static QMenu* popUpContextMenu(const std::shared_ptr<Menu>& menu, const Event& event, View* view);
    // The same at a point of the view.
    static QMenu* popUpContextMenu(const std::shared_ptr<Menu>& menu, const Point& point, View* view);

    // The Qt menu made from the items as they are now (validated first);
    // triggering one of its actions performs the item's action.
    QMenu* makeQMenu(QWidget* parent = nullptr);
    // The same in a Qt menu that exists already (a menu bar's, as it
    // opens): its former entries and submenus go.
    void fillQMenu(QMenu* qmenu);

    // A title as a Qt menu shows it: an ampersand is a character, not a mnemonic.
    static QString qtMenuText(const QString& title);
    // What choosing a shown entry does: the item's action, when menu and
    // item are still there; what it throws is logged, never passed to Qt.
    static void performChosenItem(const std::weak_ptr<Menu>& menu, const std::weak_ptr<MenuItem>& item);

private:
    void validateItem(MenuItem& item);
    QMenu* makeQMenu(QWidget* parent, bool validate);
    void fillQMenu(QMenu* qmenu, bool validate);

    QString m_title;
    std::vector<std::shared_ptr<MenuItem>> m_items;
    bool m_autoenables = true;
    MenuDelegate* m_delegate = nullptr;
};

} // namespace platform
