/*
 * Builds menus and their items, works out which items are enabled, and runs an item's action when
 * it is chosen in a Qt menu or by a key. Both ways end in performActionForItemAtIndex, which hands
 * the action to Application. Qt menus are filled from the items and their entries point back
 * weakly, so a choice made after an item has gone does nothing. An item has a plain pointer to its
 * menu, cleared when it is removed or the menu dies. Delegates and validation may change the
 * items, so passes that validate walk a copy of the list.
 */
#include "platform/ui/Menu.h"

#include "platform/core/Log.h"
#include "platform/core/StringsTable.h"
#include "platform/ui/Application.h"
#include "platform/ui/Cell.h"
#include "platform/ui/Event.h"
#include "platform/ui/Image.h"
#include "platform/ui/Matrix.h"
#include "platform/ui/Responder.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <QAction>
#include <QHash>
#include <QKeySequence>
#include <QMenu>
#include <QPixmap>
#include <QPointer>

#include <exception>

namespace platform {

// ---- MenuItem

MenuItem::MenuItem(const QString& title, const QString& action)
    : m_title(title), m_action(action), m_keyModifiers(CommandKeyMask)
{
}

namespace {

// Only these flags take part in comparing keys; other flags of an event are ignored.
constexpr quint32 kKeyModifiers = ShiftKeyMask | ControlKeyMask | AlternateKeyMask | CommandKeyMask;

// An upper-case letter asks for Shift on top of the item's modifiers.
quint32 requiredModifiers(const QString& key, quint32 mask)
{
    // With Command as the mask, "S" needs Command and Shift, "s" Command alone. A key of several
    // characters never adds Shift.
    const bool upper = key.size() == 1 && key[0].isLetter() && key[0].isUpper();
    return (mask & kKeyModifiers) | (upper ? quint32(ShiftKeyMask) : 0u);
}

} // namespace

bool MenuItem::matchesKeyEquivalent(const Event& event) const
{
    if (m_separator || m_keyEquivalent.isEmpty() || event.type() != EventType::KeyDown)
        return false;
    // The modifiers must be equal, not just include the required ones. As the text below is
    // compared without case, this test is what tells "s" from "S".
    if ((event.modifierFlags() & kKeyModifiers) != requiredModifiers(m_keyEquivalent, m_keyModifiers))
        return false;
    // Shift may or may not have changed the character the key delivers.
    return event.charactersIgnoringModifiers().compare(m_keyEquivalent, Qt::CaseInsensitive) == 0
           || event.characters().compare(m_keyEquivalent, Qt::CaseInsensitive) == 0;
}

QString MenuItem::keyEquivalentText() const
{
    if (m_keyEquivalent.isEmpty())
        return QString();
    const quint32 flags = requiredModifiers(m_keyEquivalent, m_keyModifiers);
    // The text is parsed only for its Qt key code. The modifiers come from the flags, so an
    // upper-case key shows its Shift too.
    const int key = QKeySequence(m_keyEquivalent.toUpper())[0].key();
    return QKeySequence(QKeyCombination(qtModifiersFromFlags(flags), Qt::Key(key))).toString(QKeySequence::NativeText);
}

// A null sender fails each cast and gives -1, as does a sender of another type.
int tagOfActionSender(const Object* sender)
{
    if (const auto* item = dynamic_cast<const MenuItem*>(sender))
        return item->tag();
    if (const auto* cell = dynamic_cast<const Cell*>(sender))
        return cell->tag();
    // Must be tested before View: a matrix is a view as well, and would otherwise answer with its
    // own tag instead of that of its selected cell.
    if (const auto* matrix = dynamic_cast<const Matrix*>(sender))
        return matrix->selectedCell() ? matrix->selectedCell()->tag() : -1;
    if (const auto* view = dynamic_cast<const View*>(sender))
        return view->tag();
    return -1;
}

std::shared_ptr<MenuItem> MenuItem::separatorItem()
{
    auto item = std::make_shared<MenuItem>();
    item->m_separator = true;
    item->m_enabled = false;
    return item;
}

// ---- Menu

Menu::Menu(const QString& title) : m_title(title) {}

Menu::~Menu()
{
    // Items can outlive the menu through other owners. Without this their pointer would dangle,
    // and insertItem would call removeItem on a dead menu when such an item is added elsewhere.
    for (const auto& item : m_items)
        item->m_menu = nullptr;
}

namespace {

std::shared_ptr<MenuItem> itemWithDescription(const QVariantMap& entry, const QString& table)
{
    // A separator ignores whatever else its entry holds.
    if (entry.value(QStringLiteral("separator")).toBool())
        return MenuItem::separatorItem();
    // A key missing from the map gives an invalid variant, which converts to an empty string, 0 or
    // false, so entries may leave out what they don't need.
    const QString title = StringsTable::localizedString(entry.value(QStringLiteral("title")).toString(), table);
    auto item = std::make_shared<MenuItem>(title, entry.value(QStringLiteral("action")).toString());
    item->setTag(entry.value(QStringLiteral("tag")).toInt());
    item->setKeyEquivalent(entry.value(QStringLiteral("key")).toString());
    // Without this entry the Command modifier set by the constructor stays. An empty list is
    // different: it gives mask 0, a key used without modifiers.
    if (entry.contains(QStringLiteral("modifiers"))) {
        static const QHash<QString, quint32> masks = {{QStringLiteral("shift"), ShiftKeyMask},
                                                      {QStringLiteral("control"), ControlKeyMask},
                                                      {QStringLiteral("option"), AlternateKeyMask},
                                                      {QStringLiteral("command"), CommandKeyMask}};
        quint32 mask = 0;
        for (const QVariant& name : entry.value(QStringLiteral("modifiers")).toList()) {
            // An unknown name is logged and adds nothing to the mask; the item is still made with
            // the names that were known.
            if (const auto it = masks.find(name.toString()); it != masks.end())
                mask |= *it;
            else
                log(QStringLiteral("menu item \"%1\": unknown modifier \"%2\"").arg(title, name.toString()));
        }
        item->setKeyEquivalentModifierMask(mask);
    }
    // The entry's title and items describe its submenu as well.
    if (entry.contains(QStringLiteral("items")))
        item->setSubmenu(Menu::menuWithDescription(entry, table));
    return item;
}

} // namespace

// Works together with itemWithDescription, which calls back here for an entry with "items", so
// menus nest as deep as the description does.
std::shared_ptr<Menu> Menu::menuWithDescription(const QVariantMap& description, const QString& table)
{
    auto menu = std::make_shared<Menu>(StringsTable::localizedString(description.value(QStringLiteral("title")).toString(), table));
    for (const QVariant& entry : description.value(QStringLiteral("items")).toList()) {
        if (entry.typeId() != QMetaType::QVariantMap) {
            log(QStringLiteral("menu \"%1\": an item that is not a dictionary is left out").arg(menu->title()));
            continue;
        }
        menu->addItem(itemWithDescription(entry.toMap(), table));
    }
    return menu;
}

std::shared_ptr<MenuItem> Menu::itemAtIndex(int index) const
{
    // An index of -1 gives null, which lets itemWithTag and itemWithTitle pass on a failed search
    // unchecked.
    return index >= 0 && index < numberOfItems() ? m_items[size_t(index)] : nullptr;
}

void Menu::addItem(const std::shared_ptr<MenuItem>& item) { insertItem(item, numberOfItems()); }

void Menu::insertItem(const std::shared_ptr<MenuItem>& item, int index)
{
    // An index equal to the number of items is allowed and appends, which is how addItem works.
    if (!item || index < 0 || index > numberOfItems())
        return;
    // An item belongs to one menu at a time.
    if (item->m_menu)
        item->m_menu->removeItem(item);
    item->m_menu = this;
    m_items.insert(m_items.begin() + index, item);
}

std::shared_ptr<MenuItem> Menu::addItemWithTitle(const QString& title, const QString& action, int tag)
{
    auto item = std::make_shared<MenuItem>(title, action);
    item->setTag(tag);
    addItem(item);
    return item;
}

void Menu::removeItemAtIndex(int index)
{
    if (index < 0 || index >= numberOfItems())
        return;
    // Cleared before the erase, since the list may hold the last reference to the item.
    m_items[size_t(index)]->m_menu = nullptr;
    m_items.erase(m_items.begin() + index);
}

// An item that is not in this menu has index -1, which removeItemAtIndex ignores.
void Menu::removeItem(const std::shared_ptr<MenuItem>& item) { removeItemAtIndex(indexOfItem(item.get())); }

void Menu::removeAllItems()
{
    for (const auto& item : m_items)
        item->m_menu = nullptr;
    m_items.clear();
}

int Menu::indexOfItem(const MenuItem* item) const
{
    for (int i = 0; i < numberOfItems(); ++i)
        if (m_items[size_t(i)].get() == item)
            return i;
    return -1;
}

int Menu::indexOfItemWithTag(int tag) const
{
    // Separators are passed over, so a tag they happen to carry cannot hide a real item. The first
    // of several equal tags wins.
    for (int i = 0; i < numberOfItems(); ++i)
        if (!m_items[size_t(i)]->isSeparatorItem() && m_items[size_t(i)]->tag() == tag)
            return i;
    return -1;
}

int Menu::indexOfItemWithTitle(const QString& title) const
{
    for (int i = 0; i < numberOfItems(); ++i)
        if (!m_items[size_t(i)]->isSeparatorItem() && m_items[size_t(i)]->title() == title)
            return i;
    return -1;
}

int Menu::indexOfItemWithRepresentedObject(const QVariant& object) const
{
    for (int i = 0; i < numberOfItems(); ++i)
        if (m_items[size_t(i)]->representedObject() == object)
            return i;
    return -1;
}

std::shared_ptr<MenuItem> Menu::itemWithTag(int tag) const { return itemAtIndex(indexOfItemWithTag(tag)); }

std::shared_ptr<MenuItem> Menu::itemWithTitle(const QString& title) const { return itemAtIndex(indexOfItemWithTitle(title)); }

void Menu::validateItem(MenuItem& item)
{
    // With automatic enabling off, the state set by hand stays as it is.
    if (item.isSeparatorItem() || !m_autoenables)
        return;
    item.setEnabled(Application::validateMenuItem(item));
}

void Menu::update()
{
    // The delegate goes first, because it may rebuild the very items that are validated next.
    if (m_delegate)
        m_delegate->menuNeedsUpdate(*this);
    // A validation may add or remove items; the copy keeps the pass safe.
    const std::vector<std::shared_ptr<MenuItem>> items = m_items;
    for (const auto& item : items) {
        validateItem(*item);
        // Asked after validation, which may have given the item a submenu or taken it away. The
        // recursion brings the whole tree up to date in one pass.
        if (item->hasSubmenu())
            item->submenu()->update();
    }
}

// Searches depth first and validates only a matching item and the items whose submenus it enters,
// not the whole tree as update() does.
bool Menu::performKeyEquivalent(const Event& event)
{
    if (m_delegate)
        m_delegate->menuNeedsUpdate(*this);
    const std::vector<std::shared_ptr<MenuItem>> items = m_items;
    for (const auto& item : items) {
        if (item->matchesKeyEquivalent(event)) {
            validateItem(*item);
            // The index is looked up after validation, which may have moved the item or removed
            // it; -1 then means it is passed over.
            const int index = indexOfItem(item.get());
            if (index >= 0 && performActionForItemAtIndex(index))
                return true;
            // A match that is disabled, or whose action nobody took, does not end the search: a
            // later item with the same key still gets its turn.
            continue;
        }
        if (item->hasSubmenu() && !item->isSeparatorItem()) {
            validateItem(*item);
            if (item->hasSubmenu() && item->submenu()->performKeyEquivalent(event))
                return true;
        }
    }
    return false;
}

bool Menu::performActionForItemAtIndex(int index)
{
    // Holding the item here keeps it alive while its action runs, even if the action removes it
    // from the menu.
    const std::shared_ptr<MenuItem> item = itemAtIndex(index);
    if (!item || item->isSeparatorItem() || !item->isEnabled() || item->action().isEmpty())
        return false;
    // The item itself is the sender, so a receiver can read its tag with tagOfActionSender.
    return Application::sendAction(item->action(), item->target(), item.get());
}

QMenu* Menu::makeQMenu(QWidget* parent)
{
    return makeQMenu(parent, true);
}

// Submenus are made with validate off, because the update() of the outermost menu has already gone
// through them.
QMenu* Menu::makeQMenu(QWidget* parent, bool validate)
{
    auto* qmenu = new QMenu(qtMenuText(m_title), parent);
    fillQMenu(qmenu, validate);
    return qmenu;
}

void Menu::fillQMenu(QMenu* qmenu)
{
    fillQMenu(qmenu, true);
}

// Qt takes a single & as the mark of a mnemonic and hides it. "Cut & Paste" becomes "Cut && Paste"
// and is shown with one &.
QString Menu::qtMenuText(const QString& title)
{
    QString text = title;
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

void Menu::fillQMenu(QMenu* qmenu, bool validate)
{
    // Has to come before the loop below, which walks the items without a copy and must see what
    // the delegate and validation left.
    if (validate)
        update();
    qmenu->clear();
    // The submenus of the former entries are children of the menu; a shown
    // one goes once it has closed.
    for (QMenu* old : qmenu->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
        old->deleteLater();
    // Weak, so that a Qt menu that stays around does not keep this menu alive.
    const std::weak_ptr<Menu> weak = sharedAs<Menu>();
    for (const auto& item : m_items) {
        if (item->isSeparatorItem()) {
            qmenu->addSeparator();
            continue;
        }
        if (item->hasSubmenu()) {
            // Validated already, with this menu.
            QMenu* sub = item->submenu()->makeQMenu(qmenu, false);
            // The item's title replaces the submenu's own, which makeQMenu had set.
            sub->setTitle(qtMenuText(item->title()));
            if (item->image())
                sub->setIcon(QIcon(QPixmap::fromImage(item->image()->pixels())));
            qmenu->addMenu(sub)->setEnabled(item->isEnabled());
            continue;
        }
        // The key shows after a tab, as Qt menus show shortcuts; it is not a
        // Qt shortcut: keys reach the menus through the windows.
        const QString key = item->keyEquivalentText();
        // Qt menus know no indentation: the title is set in by blanks.
        const QString title = QString(item->indentationLevel() * 4, u' ') + qtMenuText(item->title());
        // At indentation level 1 "Copy" becomes four blanks, "Copy", a tab and the key text;
        // without a key the tab is left out too.
        QAction* action = qmenu->addAction(key.isEmpty() ? title : title + QLatin1Char('\t') + key);
        action->setEnabled(item->isEnabled());
        if (item->state() != 0) {
            action->setCheckable(true);
            // State 0 shows no mark at all, 1 a checked one; any other state makes the entry
            // checkable but leaves it unchecked.
            action->setChecked(item->state() == 1);
        }
        if (item->image())
            action->setIcon(QIcon(QPixmap::fromImage(item->image()->pixels())));
        const std::weak_ptr<MenuItem> chosen = item;
        // With the Qt menu as context the connection ends when that menu is destroyed.
        QObject::connect(action, &QAction::triggered, qmenu, [weak, chosen] { performChosenItem(weak, chosen); });
    }
}

void Menu::performChosenItem(const std::weak_ptr<Menu>& weakMenu, const std::weak_ptr<MenuItem>& weakItem)
{
    // Both are locked for the whole call, so neither can go while the action runs.
    const auto menu = weakMenu.lock();
    const auto item = weakItem.lock();
    if (!menu || !item)
        return;
    // An exception never crosses Qt's event loop.
    try {
        // The place is looked up when the item is chosen, not when the Qt menu was filled. An item
        // removed in between has index -1 and nothing is performed.
        menu->performActionForItemAtIndex(menu->indexOfItem(item.get()));
    } catch (const std::exception& error) {
        log(QStringLiteral("menu item %1: %2").arg(item->title(), QString::fromUtf8(error.what())));
    }
}

QMenu* Menu::popUpContextMenu(const std::shared_ptr<Menu>& menu, const Event& event, View* view)
{
    if (!view)
        return nullptr;
    // The event's place is in window coordinates, shown by the null view, and is converted to
    // those of the view, as the other overload expects.
    return popUpContextMenu(menu, view->convertPointFromView(event.locationInWindow(), nullptr), view);
}

QMenu* Menu::popUpContextMenu(const std::shared_ptr<Menu>& menu, const Point& point, View* view)
{
    if (!menu || menu->numberOfItems() == 0 || !view || !view->window())
        return nullptr;
    Window* window = view->window();
    const Point base = view->convertPointToView(point, nullptr);
    // Only a corner is needed, so the rectangle has no size. It is in the host widget's
    // coordinates and is mapped to the screen when the menu is shown.
    const QRect place = window->hostRectForBaseRect(Rect(base.x, base.y, 0, 0));
    QMenu* qmenu = menu->makeQMenu(window->host());
    // The platform keeps a menu built for one click while it is shown.
    QObject::connect(qmenu, &QObject::destroyed, [menu] {});
    qmenu->setAttribute(Qt::WA_DeleteOnClose);
    // deleteLater waits for the event loop, so a triggered signal that follows the hiding still
    // finds the menu and its connections.
    QObject::connect(qmenu, &QMenu::aboutToHide, qmenu, [qmenu] { qmenu->deleteLater(); });
    // popup() returns at once, while the menu is still open. The menu deletes itself after
    // closing, so a caller must not keep the returned pointer beyond that.
    qmenu->popup(window->host()->mapToGlobal(place.topLeft()));
    return qmenu;
}

} // namespace platform
