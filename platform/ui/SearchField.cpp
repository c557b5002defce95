/*
 * Turns the line edit's signals into actions and keeps the list of recent searches. Typing and the
 * clear button go through HostedView::sendAction(), which leaves the list alone. The sendAction()
 * override, used also when a recent search is chosen from the menu, first puts the string at the
 * head of the list. The list is written in setRecentSearches(), which drops empty and repeated
 * strings and saves the result if there is an autosave name. searchMenu() builds a new menu at
 * each call, so the menu shows the list as it is at that moment.
 */
#include "platform/ui/SearchField.h"

#include "platform/core/UserDefaults.h"
#include "platform/ui/Menu.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <algorithm>

namespace platform {

namespace {

// The handlers registered in the constructor and the items built in searchMenu() meet through
// these names, so both sides have to use the same constants.
const QString kChooseRecent = QStringLiteral("selectRecentSearch:");
const QString kClearRecents = QStringLiteral("clearRecentSearches:");

} // namespace

SearchField::SearchField(const Rect& frame) : TextField(frame)
{
    QLineEdit* edit = lineEdit();
    QStyle* style = QApplication::style();
    QAction* search = edit->addAction(QIcon::fromTheme(QStringLiteral("edit-find"), style->standardIcon(QStyle::SP_FileDialogContentsView)),
                                      QLineEdit::LeadingPosition);
    search->setToolTip(QStringLiteral("Recent Searches"));
    QObject::connect(search, &QAction::triggered, edit, [this] { runFromWidget(QStringLiteral("search menu"), [this] { popUpSearchMenu(); }); });
    m_clearAction = edit->addAction(style->standardIcon(QStyle::SP_LineEditClearButton), QLineEdit::TrailingPosition);
    m_clearAction->setVisible(false);
    QObject::connect(m_clearAction, &QAction::triggered, edit,
                     [this] { runFromWidget(QStringLiteral("clearing a search"), [this] { clearSearch(); }); });
    // Qt emits textChanged for text set in code as well as for typing, so textChangedByUser()
    // itself decides whether an action goes out.
    QObject::connect(edit, &QLineEdit::textChanged, edit,
                     [this] { runFromWidget(QStringLiteral("search typed"), [this] { textChangedByUser(); }); });

    registerAction(kChooseRecent, [this](Object* sender) {
        // The search string travels in the represented object that searchMenu() gave the item; a
        // sender that is not a menu item is ignored.
        if (auto* item = dynamic_cast<MenuItem*>(sender)) {
            setStringValue(item->representedObject().toString());
            // This runs the override, so the chosen search moves to the front of the list.
            sendAction();
        }
    });
    registerAction(kClearRecents, [this](Object*) { setRecentSearches({}); });
}

void SearchField::setMaximumRecents(int count)
{
    m_maximumRecents = std::max(0, count);
    setRecentSearches(m_recents);
}

void SearchField::setRecentsAutosaveName(const QString& name)
{
    m_autosaveName = name;
    // The list read replaces the present one and, as the name is already set, is written back
    // under it after filtering. An empty name keeps the present list and stops the saving.
    if (!name.isEmpty())
        setRecentSearches(UserDefaults::standard().objectForKey(name).toStringList());
}

void SearchField::setRecentSearches(const QStringList& searches)
{
    m_recents.clear();
    // The first of equal strings stays, and the rest is cut at the maximum: with a maximum of 2,
    // "a", "b", "a", "c" leaves "a" and "b".
    for (const QString& search : searches)
        if (!search.isEmpty() && !m_recents.contains(search) && m_recents.size() < m_maximumRecents)
            m_recents.append(search);
    saveRecents();
}

void SearchField::saveRecents()
{
    if (!m_autosaveName.isEmpty())
        UserDefaults::standard().setObject(m_recents, m_autosaveName);
}

// Walks the template in order and, by its tag, turns each item into none, one or several new
// items; the template's own items are not added to the menu. Without a template the menu is empty.
std::shared_ptr<Menu> SearchField::searchMenu()
{
    auto menu = std::make_shared<Menu>(m_template ? m_template->title() : QString());
    if (!m_template)
        return menu;
    const bool hasRecents = !m_recents.isEmpty();
    for (const auto& item : m_template->items()) {
        switch (item->tag()) {
        case RecentsTitleMenuItemTag: {
            if (!hasRecents)
                break;
            auto heading = std::make_shared<MenuItem>(item->title());
            heading->setTag(item->tag());
            heading->setEnabled(false);
            menu->addItem(heading);
            break;
        }
        // This one item stands for the whole list: it becomes an item for each recent search, in
        // the list's order, and vanishes when there are none.
        case RecentsMenuItemTag:
            for (const QString& search : m_recents) {
                auto recent = std::make_shared<MenuItem>(search, kChooseRecent);
                // The field is the target because it registered the handler for this action
                // itself.
                recent->setTarget(this);
                recent->setRepresentedObject(search);
                recent->setTag(item->tag());
                menu->addItem(recent);
            }
            break;
        case ClearRecentsMenuItemTag: {
            if (!hasRecents)
                break;
            auto clear = std::make_shared<MenuItem>(item->title(), kClearRecents);
            clear->setTarget(this);
            clear->setTag(item->tag());
            menu->addItem(clear);
            break;
        }
        case NoRecentsMenuItemTag:
            if (!hasRecents) {
                auto none = std::make_shared<MenuItem>(item->title());
                none->setTag(item->tag());
                none->setEnabled(false);
                menu->addItem(none);
            }
            break;
        default:
            // Separators only between recent searches and what follows them.
            if (item->isSeparatorItem()) {
                if (hasRecents)
                    menu->addItem(MenuItem::separatorItem());
                break;
            }
            auto copy = std::make_shared<MenuItem>(item->title(), item->action());
            copy->setTag(item->tag());
            copy->setTarget(item->target());
            copy->setSubmenu(item->submenu());
            copy->setRepresentedObject(item->representedObject());
            menu->addItem(copy);
        }
    }
    // The heading and the item for an empty list were disabled by hand above, so automatic
    // enabling must not decide instead.
    menu->setAutoenablesItems(false);
    return menu;
}

void SearchField::popUpSearchMenu()
{
    QLineEdit* edit = lineEdit();
    if (!edit)
        return;
    QMenu* shown = searchMenu()->makeQMenu(edit);
    // popup() returns while the menu is still open, so the menu has to delete itself when it
    // closes.
    shown->setAttribute(Qt::WA_DeleteOnClose);
    shown->popup(edit->mapToGlobal(QPoint(0, edit->height())));
}

void SearchField::clearSearch()
{
    setStringValue(QString(""));
    HostedView::sendAction();
}

// The base sendAction() is used here because the override would record each partly typed string:
// typing "cat" would add "c", "ca" and "cat" to the recent searches.
void SearchField::textChangedByUser()
{
    if (m_clearAction)
        m_clearAction->setVisible(!stringValue().isEmpty());
    // While typing, only a field that does not wait for the whole string.
    if (!m_sendsWholeSearchString && currentEditor())
        HostedView::sendAction();
}

void SearchField::sendAction()
{
    const QString search = stringValue();
    if (!search.isEmpty()) {
        // A repeated search moves to the front: sending "b" with the list "a", "b" gives "b", "a".
        // When the list is full, the last one drops out.
        QStringList recents = m_recents;
        recents.removeAll(search);
        recents.prepend(search);
        setRecentSearches(recents);
    }
    // The action goes out after the list is updated, so a target that reads recentSearches() finds
    // this search in it.
    HostedView::sendAction();
}

} // namespace platform
