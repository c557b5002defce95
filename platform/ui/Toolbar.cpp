/*
 * Turns an ordered list of items, a display mode, a size mode and a shown flag into a QToolBar in
 * a window, and saves that state under the toolbar's identifier. The items come from the delegate,
 * apart from the standard spaces and separators made here. A change of items or modes edits the
 * fields, rebuilds the bar from nothing and then calls configurationDidChange, which saves and
 * copies the state to the other live toolbars with the same identifier. Loading and copying go
 * through applyConfiguration instead, which rebuilds without saving. Since a click in the bar may
 * itself cause a rebuild, the bar's handlers hold an InBarCall that puts off the deletion of the
 * old bar.
 */
#include "platform/ui/Toolbar.h"

#include "platform/core/Log.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/Menu.h"
#include "platform/ui/ToolbarItem.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <utility>

namespace platform {

namespace {

// The keys of the saved configuration. configurationDictionary writes all four, while
// applyConfiguration takes each as optional, so a changed key would make the matching saved
// setting be passed over without an error.
const QString kDisplayModeKey = QStringLiteral("TB Display Mode");
const QString kSizeModeKey = QStringLiteral("TB Size Mode");
const QString kIsShownKey = QStringLiteral("TB Is Shown");
const QString kItemIdentifiersKey = QStringLiteral("TB Item Identifiers");

// Icon edges of the two sizes, in points.
constexpr int kRegularIconSize = 32;
constexpr int kSmallIconSize = 24;

// The object name of the label shown under a view item.
const QString kViewLabelName = QStringLiteral("toolbarItemLabel");

// The toolbars that exist now, not owned: the constructor adds each and the destructor takes it
// out. configurationDidChange looks here for others that share an identifier.
std::vector<Toolbar*>& liveToolbars()
{
    static std::vector<Toolbar*> toolbars;
    return toolbars;
}

// The row title in the sheet: the palette label, else the label, else the identifier. An item with
// neither label still gets a readable row.
QString paletteTitle(const ToolbarItem& item)
{
    if (!item.paletteLabel().isEmpty())
        return item.paletteLabel();
    return item.label().isEmpty() ? item.itemIdentifier() : item.label();
}

// The menu item that stands for the item where the bar shows text only.
std::shared_ptr<MenuItem> menuFormOf(const ToolbarItem& item)
{
    // An item without a form of its own gets a new one at each call, and the item does not keep
    // it. The caller must hold the result for as long as the form is needed, as the click handler
    // in rebuild does.
    if (auto form = item.menuFormRepresentation())
        return form;
    auto form = std::make_shared<MenuItem>(item.label(), item.action());
    form->setTarget(item.target());
    return form;
}

} // namespace

// ================= The customisation sheet

class Toolbar::Sheet : public QDialog {
public:
    // Needs a toolbar with a delegate, which runCustomizationPalette checks first: fill asks the
    // delegate for identifiers at once. Nothing chosen here reaches the toolbar until Done runs
    // apply.
    Sheet(Toolbar* toolbar, QWidget* parent) : QDialog(parent), m_toolbar(toolbar)
    {
        setObjectName(QStringLiteral("toolbarCustomizationSheet"));
        setWindowTitle(QStringLiteral("Customize Toolbar"));
        setWindowModality(Qt::WindowModal);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(QStringLiteral("Check the items the toolbar shows; drag them into order."), this));
        m_list = new QListWidget(this);
        m_list->setObjectName(QStringLiteral("items"));
        // Rows move within the list, and their order from top to bottom is the item order that
        // apply reads back.
        m_list->setDragDropMode(QAbstractItemView::InternalMove);
        layout->addWidget(m_list);
        auto* modes = new QHBoxLayout;
        modes->addWidget(new QLabel(QStringLiteral("Show"), this));
        m_displayMode = new QComboBox(this);
        m_displayMode->setObjectName(QStringLiteral("displayMode"));
        // Each entry carries its mode as data, so findData and currentData work whatever the order
        // or wording of the entries.
        m_displayMode->addItem(QStringLiteral("Icon & Text"), int(DisplayModeIconAndLabel));
        m_displayMode->addItem(QStringLiteral("Icon Only"), int(DisplayModeIconOnly));
        m_displayMode->addItem(QStringLiteral("Text Only"), int(DisplayModeLabelOnly));
        modes->addWidget(m_displayMode);
        m_small = new QCheckBox(QStringLiteral("Use Small Size"), this);
        m_small->setObjectName(QStringLiteral("smallSize"));
        modes->addWidget(m_small);
        layout->addLayout(modes);
        auto* buttons = new QHBoxLayout;
        auto* defaults = new QPushButton(QStringLiteral("Default Set"), this);
        defaults->setObjectName(QStringLiteral("defaultSet"));
        auto* done = new QPushButton(QStringLiteral("Done"), this);
        done->setObjectName(QStringLiteral("done"));
        done->setDefault(true);
        buttons->addWidget(defaults);
        buttons->addStretch();
        buttons->addWidget(done);
        layout->addLayout(buttons);
        // Refills the list only. The mode box and the size check stay as they are, and the toolbar
        // is untouched until Done.
        connect(defaults, &QPushButton::clicked, this, [this] { fill(m_toolbar->m_delegate->toolbarDefaultItemIdentifiers(*m_toolbar)); });
        connect(done, &QPushButton::clicked, this, [this] {
            apply();
            // runCustomizationPalette refuses to open a sheet while this is set, so it is cleared
            // before accept, which also deletes the dialog because of WA_DeleteOnClose.
            m_toolbar->m_sheet = nullptr;
            accept();
        });
        fill(m_toolbar->itemIdentifiers());
        // DisplayModeDefault has no entry in the box and shows as Icon & Text. Pressing Done
        // without touching the box therefore stores DisplayModeIconAndLabel in its place.
        const int mode = m_toolbar->m_displayMode == DisplayModeDefault ? int(DisplayModeIconAndLabel) : m_toolbar->m_displayMode;
        m_displayMode->setCurrentIndex(std::max(0, m_displayMode->findData(mode)));
        m_small->setChecked(m_toolbar->m_sizeMode == SizeModeSmall);
    }

private:
    // The shown identifiers checked and first, then the other allowed ones.
    void fill(const QStringList& shown)
    {
        m_list->clear();
        // With A, B shown and B, C, A allowed, the rows are A, B, C and only C is unchecked. An
        // identifier that occurs twice in shown keeps both rows.
        QStringList order = shown;
        for (const QString& identifier : m_toolbar->m_delegate->toolbarAllowedItemIdentifiers(*m_toolbar))
            if (!order.contains(identifier))
                order.append(identifier);
        for (const QString& identifier : order) {
            // The false tells the delegate that the item is not going into the bar. It lives just
            // long enough to give the row its title, and an identifier that yields no item gets no
            // row.
            const auto item = m_toolbar->makeItem(identifier, false);
            if (!item)
                continue;
            auto* row = new QListWidgetItem(paletteTitle(*item), m_list);
            row->setData(Qt::UserRole, identifier);
            row->setFlags(row->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled);
            row->setCheckState(shown.contains(identifier) ? Qt::Checked : Qt::Unchecked);
        }
    }

    void apply()
    {
        QStringList identifiers;
        for (int i = 0; i < m_list->count(); ++i)
            if (m_list->item(i)->checkState() == Qt::Checked)
                identifiers.append(m_list->item(i)->data(Qt::UserRole).toString());
        // The modes are written straight to the fields rather than through the setters, each of
        // which would rebuild and save by itself. This way one rebuild and one save cover the
        // modes and the items together.
        m_toolbar->m_displayMode = m_displayMode->currentData().toInt();
        m_toolbar->m_sizeMode = m_small->isChecked() ? SizeModeSmall : SizeModeRegular;
        m_toolbar->setItems(identifiers);
        m_toolbar->rebuild();
        m_toolbar->configurationDidChange();
    }

    Toolbar* m_toolbar;
    QListWidget* m_list;
    QComboBox* m_displayMode;
    QCheckBox* m_small;
};

// ================= Toolbar

QString Toolbar::configurationKey(const QString& identifier)
{
    // For the identifier "Main" the key is "NSToolbar Configuration Main", so toolbars with the
    // same identifier share one saved entry.
    return QStringLiteral("NSToolbar Configuration ") + identifier;
}

Toolbar::Toolbar(const QString& identifier) : m_identifier(identifier)
{
    liveToolbars().push_back(this);
}

// Leaves the live list first, so that no other toolbar copies its configuration to this one from
// here on. The items are shared and may outlive the toolbar, hence their back pointers are
// cleared.
Toolbar::~Toolbar()
{
    std::erase(liveToolbars(), this);
    delete m_sheet;
    tearDownBar();
    for (const auto& item : m_items)
        item->m_toolbar = nullptr;
}

// Loads at once, because the items are made with the delegate's help. Passing nullptr leaves the
// present items and bar as they are.
void Toolbar::setDelegate(ToolbarDelegate* delegate)
{
    m_delegate = delegate;
    loadConfiguration();
}

void Toolbar::loadConfiguration()
{
    if (!m_delegate)
        return;
    // Without autosaving, or with nothing saved, this is an invalid variant, which fails the map
    // test below and leads to the delegate's default items.
    const QVariant saved = m_autosaves ? UserDefaults::standard().objectForKey(configurationKey(m_identifier)) : QVariant();
    if (saved.typeId() == QMetaType::QVariantMap) {
        applyConfiguration(saved.toMap());
        return;
    }
    setItems(m_delegate->toolbarDefaultItemIdentifiers(*this));
    rebuild();
}

void Toolbar::setAutosavesConfiguration(bool flag)
{
    // Works before or after setDelegate: without a delegate the load does nothing, and setDelegate
    // then reads the saved state itself.
    m_autosaves = flag;
    if (flag)
        loadConfiguration();
}

std::shared_ptr<ToolbarItem> Toolbar::makeItem(const QString& identifier, bool willBeInserted)
{
    // Standard items are made without asking the delegate, so they work even when there is none.
    // Other identifiers may yield nullptr, which the callers skip.
    if (ToolbarItem::isStandardIdentifier(identifier)) {
        auto item = std::make_shared<ToolbarItem>(identifier);
        item->setPaletteLabel(identifier == ToolbarItem::SeparatorItemIdentifier ? QStringLiteral("Separator")
                              : identifier == ToolbarItem::SpaceItemIdentifier ? QStringLiteral("Space")
                                                                               : QStringLiteral("Flexible Space"));
        return item;
    }
    return m_delegate ? m_delegate->toolbarItemForItemIdentifier(*this, identifier, willBeInserted) : nullptr;
}

void Toolbar::setItems(const QStringList& identifiers)
{
    // Replaces the list only; the caller must rebuild for the bar to follow. The old back pointers
    // are cleared before the new items are made, so an item that the delegate hands out again ends
    // up pointing here. Identifiers without an item are dropped, and so are missing from what is
    // saved later.
    for (const auto& item : m_items)
        item->m_toolbar = nullptr;
    m_items.clear();
    for (const QString& identifier : identifiers) {
        if (auto item = makeItem(identifier, true)) {
            item->m_toolbar = this;
            m_items.push_back(std::move(item));
        }
    }
}

QStringList Toolbar::itemIdentifiers() const
{
    QStringList identifiers;
    for (const auto& item : m_items)
        identifiers.append(item->itemIdentifier());
    return identifiers;
}

std::shared_ptr<ToolbarItem> Toolbar::itemWithIdentifier(const QString& identifier) const
{
    const auto found = std::find_if(m_items.begin(), m_items.end(), [&](const auto& item) { return item->itemIdentifier() == identifier; });
    return found == m_items.end() ? nullptr : *found;
}

void Toolbar::insertItemWithItemIdentifier(const QString& identifier, int index)
{
    auto item = makeItem(identifier, true);
    if (!item)
        return;
    item->m_toolbar = this;
    // An index outside the list goes to the nearer end: with three items, 10 inserts at 3 and -1
    // at 0.
    m_items.insert(m_items.begin() + std::clamp(index, 0, int(m_items.size())), std::move(item));
    rebuild();
    configurationDidChange();
}

void Toolbar::removeItemAtIndex(int index)
{
    if (index < 0 || index >= int(m_items.size()))
        return;
    // A copy of the shared pointer, not a reference: it keeps the item alive after the erase for
    // the delegate's call, which comes when the item is already out of the list.
    const auto item = m_items[size_t(index)];
    m_items.erase(m_items.begin() + index);
    item->m_toolbar = nullptr;
    if (m_delegate)
        m_delegate->toolbarDidRemoveItem(*this, *item);
    rebuild();
    configurationDidChange();
}

void Toolbar::setItemIdentifiers(const QStringList& identifiers)
{
    setItems(identifiers);
    rebuild();
    configurationDidChange();
}

void Toolbar::setDisplayMode(int mode)
{
    if (mode == m_displayMode)
        return;
    m_displayMode = mode;
    rebuild();
    configurationDidChange();
}

void Toolbar::setSizeMode(int mode)
{
    if (mode == m_sizeMode)
        return;
    m_sizeMode = mode;
    rebuild();
    configurationDidChange();
}

void Toolbar::setVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    // The bar is kept and only hidden or shown, so no rebuild is needed. The window still has to
    // be told, since barHeight is 0 while the toolbar is hidden.
    if (m_bar)
        m_bar->setVisible(visible);
    if (m_window)
        m_window->toolbarDidChange();
    configurationDidChange();
}

QVariantMap Toolbar::configurationDictionary() const
{
    return {{kDisplayModeKey, qlonglong(m_displayMode)},
            {kSizeModeKey, qlonglong(m_sizeMode)},
            {kIsShownKey, m_visible},
            {kItemIdentifiersKey, itemIdentifiers()}};
}

void Toolbar::setConfigurationFromDictionary(const QVariantMap& configuration)
{
    applyConfiguration(configuration);
    configurationDidChange();
}

void Toolbar::applyConfiguration(const QVariantMap& configuration)
{
    // Keys that are absent leave the present value. Modes are kept in range, so a saved display
    // mode of 9 becomes DisplayModeLabelOnly and -1 becomes 0. The default items are used only
    // when no identifiers are given and the list is still empty.
    if (configuration.contains(kDisplayModeKey))
        m_displayMode = std::clamp(configuration.value(kDisplayModeKey).toInt(), 0, int(DisplayModeLabelOnly));
    if (configuration.contains(kSizeModeKey))
        m_sizeMode = std::clamp(configuration.value(kSizeModeKey).toInt(), 0, int(SizeModeSmall));
    if (configuration.contains(kIsShownKey))
        m_visible = configuration.value(kIsShownKey).toBool();
    if (configuration.contains(kItemIdentifiersKey) && m_delegate)
        setItems(configuration.value(kItemIdentifiersKey).toStringList());
    else if (m_items.empty() && m_delegate)
        setItems(m_delegate->toolbarDefaultItemIdentifiers(*this));
    rebuild();
}

void Toolbar::configurationDidChange()
{
    // Set while a configuration is being copied between toolbars. A setter called on either
    // toolbar during the copy, for example by a delegate, then neither saves nor starts another
    // round of copying.
    if (m_applying)
        return;
    const QVariantMap configuration = configurationDictionary();
    if (m_autosaves)
        UserDefaults::standard().setObject(configuration, configurationKey(m_identifier));
    // Every toolbar of the identifier shows the same.
    m_applying = true;
    // Goes over a copy of the list, because applying a configuration calls delegates, and one that
    // creates a toolbar would grow the list during the loop.
    for (Toolbar* other : std::vector<Toolbar*>(liveToolbars()))
        if (other != this && other->m_identifier == m_identifier && other->m_delegate) {
            other->m_applying = true;
            other->applyConfiguration(configuration);
            other->m_applying = false;
        }
    m_applying = false;
}

void Toolbar::validateVisibleItems()
{
    if (!m_visible)
        return;
    // The copy holds the items and the order steady even if validating one of them changes the
    // toolbar.
    for (const auto& item : std::vector<std::shared_ptr<ToolbarItem>>(m_items))
        item->validate();
}

void Toolbar::runCustomizationPalette(Object*)
{
    if (!m_allowsUserCustomization || !m_delegate || !m_window || m_sheet)
        return;
    // The sheet is a child of the window's host, not of the bar, so the rebuild that Done causes
    // does not delete it. open returns at once, and the choices arrive through the Done handler.
    m_sheet = new Sheet(this, m_window->host());
    m_sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_sheet->open();
}

// ================= The bar in the window

void Toolbar::setWindow(Window* window)
{
    if (window == m_window)
        return;
    // Both the sheet and the bar are children of the old window's host, so they go before the
    // window changes. With a null window rebuild returns early and the toolbar simply has no bar.
    delete m_sheet;
    tearDownBar();
    m_window = window;
    rebuild();
}

QToolBar* Toolbar::qToolBar() const
{
    return m_bar;
}

QDialog* Toolbar::customizationSheet() const
{
    return m_sheet;
}

double Toolbar::barHeight() const
{
    return m_bar && m_visible ? m_bar->sizeHint().height() : 0;
}

void Toolbar::tearDownBar()
{
    // The item windows first: their widgets lie in the bar. One still held
    // elsewhere (it is handling the key or click that changed the bar) takes
    // its host out of the bar, which would otherwise go with it.
    for (const auto& itemWindow : std::exchange(m_itemWindows, {}))
        if (itemWindow.use_count() > 1) {
            // The loop variable is a reference and adds no count, so a count of 1 means that only
            // the list just emptied holds the window. Such a window goes with that list at the end
            // of the loop, before the bar is deleted.
            itemWindow->host()->hide();
            itemWindow->host()->setParent(nullptr);
        }
    if (!m_bar)
        return;
    QToolBar* bar = m_bar;
    // Cleared before the bar goes, so that code run by its deletion finds no bar instead of a
    // half-destroyed one.
    m_bar = nullptr;
    if (m_inBarCall > 0) {
        // The bar is handling the click that changed it: it goes once that is done.
        bar->hide();
        bar->setParent(nullptr);
        bar->deleteLater();
    } else {
        delete bar;
    }
}

void Toolbar::rebuild()
{
    // Without a window only the fields matter, and setWindow builds the bar later. With one, the
    // old bar is replaced entirely, so a pointer from qToolBar must not be kept across a rebuild.
    if (!m_window)
        return;
    tearDownBar();
    auto* bar = new QToolBar(m_window->host());
    m_bar = bar;
    bar->setObjectName(m_identifier);
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setToolButtonStyle(m_displayMode == DisplayModeIconOnly    ? Qt::ToolButtonIconOnly
                            : m_displayMode == DisplayModeLabelOnly ? Qt::ToolButtonTextOnly
                                                                    : Qt::ToolButtonTextUnderIcon);
    const int edge = m_sizeMode == SizeModeSmall ? kSmallIconSize : kRegularIconSize;
    bar->setIconSize(QSize(edge, edge));
    // The bar's own menu: the display modes, the size and the sheet.
    bar->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(bar, &QWidget::customContextMenuRequested, bar, [this, bar](const QPoint& at) {
        // The menu lives on the stack with the bar as its parent. A choice such as a new display
        // mode rebuilds while exec is still running, and deleting the bar then would delete the
        // menu too; the mark makes tearDownBar wait.
        const InBarCall call(this);
        QMenu menu(bar);
        const std::pair<const char*, int> modes[] = {
            {"Icon & Text", DisplayModeIconAndLabel}, {"Icon Only", DisplayModeIconOnly}, {"Text Only", DisplayModeLabelOnly}};
        for (const auto& [title, mode] : modes) {
            QAction* choice = menu.addAction(QString::fromLatin1(title));
            choice->setCheckable(true);
            choice->setChecked(m_displayMode == mode || (mode == DisplayModeIconAndLabel && m_displayMode == DisplayModeDefault));
            QObject::connect(choice, &QAction::triggered, bar, [this, mode = mode] { setDisplayMode(mode); });
        }
        menu.addSeparator();
        QAction* small = menu.addAction(QStringLiteral("Use Small Size"));
        small->setCheckable(true);
        small->setChecked(m_sizeMode == SizeModeSmall);
        QObject::connect(small, &QAction::triggered, bar,
                         [this](bool on) { setSizeMode(on ? SizeModeSmall : SizeModeRegular); });
        if (m_allowsUserCustomization)
            QObject::connect(menu.addAction(QStringLiteral("Customize Toolbar...")), &QAction::triggered, bar,
                             [this] { runCustomizationPalette(nullptr); });
        menu.exec(bar->mapToGlobal(at));
    });

    for (const auto& shared : m_items) {
        ToolbarItem* item = shared.get();
        // The click handlers hold the item weakly, so an old bar awaiting deletion neither keeps a
        // removed item alive nor acts for one that is gone.
        const std::weak_ptr<ToolbarItem> weak = shared;
        QAction* action = nullptr;
        if (item->itemIdentifier() == ToolbarItem::SeparatorItemIdentifier) {
            bar->addSeparator();
            continue;
        }
        if (item->itemIdentifier() == ToolbarItem::SpaceItemIdentifier
            || item->itemIdentifier() == ToolbarItem::FlexibleSpaceItemIdentifier) {
            auto* space = new QWidget(bar);
            // A fixed space is half an icon wide, 16 at the regular size and 12 at the small one.
            // A flexible one takes up spare room. Like separators, spaces skip the steps at the
            // loop's end, so their actions carry no identifier.
            if (item->itemIdentifier() == ToolbarItem::SpaceItemIdentifier)
                space->setFixedWidth(edge / 2);
            else
                space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            bar->addWidget(space);
            continue;
        }
        // Tested before the view, so an item with a view also appears as plain text in this mode.
        if (m_displayMode == DisplayModeLabelOnly) {
            // Text only: the menu form stands for the item.
            const auto form = menuFormOf(*item);
            action = bar->addAction(form->title());
            QObject::connect(action, &QAction::triggered, bar, [this, weak, form, bar] {
                const auto owner = weak.lock();
                if (!owner)
                    return;
                const InBarCall call(this);
                if (form->hasSubmenu()) {
                    QMenu* menu = form->submenu()->makeQMenu(bar);
                    // popup returns at once, so the menu has to outlive this handler and deletes
                    // itself when it closes.
                    menu->setAttribute(Qt::WA_DeleteOnClose);
                    menu->popup(QCursor::pos());
                    return;
                }
                // Action and target fall back to the item's separately: a form with an action but
                // no target sends its own action to the item's target. The sender is the item in
                // either case.
                const QString name = form->action().isEmpty() ? owner->action() : form->action();
                if (!name.isEmpty())
                    Application::sendAction(name, form->target() ? form->target() : owner->target(), owner.get());
            });
        } else if (const auto& view = item->view()) {
            const Size size = item->viewSize();
            auto itemWindow = std::make_shared<Window>(Rect(0, 0, size.width, size.height), BorderlessWindowMask);
            QWidget* host = itemWindow->host();
            host->setParent(bar, Qt::Widget);
            // Widget sizes are whole numbers, so the host is rounded up to avoid cutting the view:
            // a width of 31.5 gives a host of 32, while the view keeps 31.5.
            host->setFixedSize(int(std::ceil(size.width)), int(std::ceil(size.height)));
            view->removeFromSuperview();
            view->setFrame(Rect(0, 0, size.width, size.height));
            itemWindow->contentView()->addSubview(view);
            // The host lies in a widget of the bar's own, which the bar
            // deletes with itself: the host belongs to its window.
            auto* shown = new QWidget(bar);
            auto* column = new QVBoxLayout(shown);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(1);
            host->setParent(shown, Qt::Widget);
            column->addWidget(host, 0, Qt::AlignHCenter);
            if (m_displayMode != DisplayModeIconOnly) {
                // The label goes under the view as under the icons of the other items.
                auto* label = new QLabel(item->label(), shown);
                label->setObjectName(kViewLabelName);
                label->setTextFormat(Qt::PlainText);
                column->addWidget(label, 0, Qt::AlignHCenter);
            }
            action = bar->addWidget(shown);
            // Changing a widget's parent hides it, so the host must be shown again after the moves
            // above.
            host->show();
            // This list keeps the window alive while the bar shows it. Without it the window would
            // end with this pass of the loop.
            m_itemWindows.push_back(std::move(itemWindow));
        } else {
            action = bar->addAction(item->label());
            if (item->image())
                action->setIcon(QIcon(QPixmap::fromImage(item->image()->pixels())));
            QObject::connect(action, &QAction::triggered, bar, [this, weak] {
                // Marked before the action is sent, as the action may remove items or change modes
                // and so replace the bar whose click is still being handled.
                const InBarCall call(this);
                if (const auto owner = weak.lock())
                    owner->sendAction();
            });
        }
        action->setText(m_displayMode == DisplayModeLabelOnly ? action->text() : item->label());
        action->setToolTip(item->toolTip());
        action->setEnabled(item->isEnabled());
        // itemChanged finds the actions of an item by this identifier.
        action->setData(item->itemIdentifier());
    }
    bar->setVisible(m_visible);
    m_window->toolbarDidChange();
}

void Toolbar::itemChanged(ToolbarItem& item)
{
    if (!m_bar)
        return;
    // Updates the bar in place instead of rebuilding it, so hosted views are not moved. Matching
    // is by identifier, so if an identifier occurs twice, both actions take this item's values.
    for (QAction* action : m_bar->actions())
        if (action->data().toString() == item.itemIdentifier()) {
            // In text-only mode the action shows the title of the menu form, which the item's
            // label must not overwrite.
            if (m_displayMode != DisplayModeLabelOnly)
                action->setText(item.label());
            // For a view item this is the column that rebuild made, with its label as a direct
            // child. For other items it is the tool button, which has no such label. Searching
            // direct children only keeps the hosted view's own widgets out of it.
            if (QWidget* shown = m_bar->widgetForAction(action))
                if (auto* label = shown->findChild<QLabel*>(kViewLabelName, Qt::FindDirectChildrenOnly))
                    label->setText(item.label());
            action->setToolTip(item.toolTip());
            action->setEnabled(item.isEnabled());
            if (item.image() && !item.view())
                action->setIcon(QIcon(QPixmap::fromImage(item.image()->pixels())));
        }
}

} // namespace platform
