/*
 * Builds toolbar items on demand from a configuration map read out of a resource.
 * toolbarDelegate() loads the map, makeToolbar() connects a toolbar to the delegate, and the
 * toolbar's callbacks then look up identifiers in the map. For each item
 * toolbarItemForItemIdentifier() settles the view, the menu and the actions in that order, since
 * the menu may come from the view or its controller. Controllers are recorded next to their items
 * in m_controllers, where controllerForItem() finds them.
 */
#include "daybrook/views/ToolbarDelegate.h"

#include "daybrook/views/ToolbarOwner.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/Log.h"
#include "platform/core/PropertyList.h"
#include "platform/core/Resources.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Image.h"
#include "platform/ui/Menu.h"
#include "platform/ui/ToolbarItem.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewBuilders.h"

using platform::Menu;
using platform::MenuItem;

namespace {

const QString kItemInfo = QStringLiteral("itemInfoByIdentifier");

QString describe(const std::shared_ptr<platform::View>& view)
{
    return view ? view->description() : QStringLiteral("(null)");
}

} // namespace

std::shared_ptr<ToolbarDelegate> ToolbarDelegate::toolbarDelegate(ToolbarOwner* owner, const QString& configurationName)
{
    auto delegate = std::make_shared<ToolbarDelegate>();
    const QByteArray data = platform::Resources::dataForResource(configurationName, QStringLiteral("toolbar"));
    QString error;
    const QVariant configuration = data.isEmpty() ? QVariant() : platform::PropertyList::propertyListFromData(data, &error);
    // A missing resource passes silently, while one that holds anything but a dictionary is
    // logged. In both cases toMap() below gives an empty configuration.
    if (!data.isEmpty() && configuration.typeId() != QMetaType::QVariantMap)
        platform::log(QStringLiteral("ToolbarDelegate: the configuration %1 cannot be read: %2").arg(configurationName, error));
    delegate->setConfigurationFromDictionary(configuration.toMap());
    delegate->setDelegate(owner);
    return delegate;
}

std::shared_ptr<platform::Toolbar> ToolbarDelegate::makeToolbar(const QString& identifier)
{
    auto toolbar = std::make_shared<platform::Toolbar>(identifier);
    // Asked before autosaving is switched on, so that a save made by this toolbar cannot pass for
    // an earlier one.
    const bool neverSaved = !platform::UserDefaults::standard().objectForKey(platform::Toolbar::configurationKey(identifier)).isValid();
    toolbar->setAllowsUserCustomization(true);
    toolbar->setAutosavesConfiguration(true);
    // The toolbar gets a plain pointer, so the delegate has to outlive its use by the toolbar.
    toolbar->setDelegate(this);
    if (neverSaved) {
        // Only a first toolbar gets these modes; later the user's saved choice must not be
        // overwritten.
        toolbar->setDisplayMode(platform::Toolbar::DisplayModeIconOnly);
        toolbar->setSizeMode(platform::Toolbar::SizeModeSmall);
    }
    return toolbar;
}

std::shared_ptr<platform::View> ToolbarDelegate::loadItemView(const QString& nibFile, ToolbarItemOutlets& owner, bool forClass)
{
    // The loader needs a platform::Object as owner, which ToolbarItemOutlets alone is not.
    // Controllers and this delegate are both.
    auto* object = dynamic_cast<platform::Object*>(&owner);
    if (!object || !platform::ViewBuilders::loadNibNamed(nibFile, *object)) {
        platform::log(forClass ? QStringLiteral("ToolbarDelegate: loading of nib file %1 failed for class!").arg(nibFile)
                               : QStringLiteral("ToolbarDelegate: loading of nib file %1 failed!").arg(nibFile));
        return nullptr;
    }
    owner.awakeFromNib();
    // A copy of the pointer, not a reference, because the outlet may be cleared below while the
    // view is still to be returned.
    const std::shared_ptr<platform::View> view = owner.contentView();
    if (!view)
        platform::log(QStringLiteral("ToolbarDelegate: no objectContentView (%1) or objectNibView (%2)")
                          .arg(describe(view), describe(owner.nibView())));
    // The view leaves its container, which is no longer needed.
    if (view)
        view->removeFromSuperviewWithoutNeedingDisplay();
    owner.setNibView(nullptr);
    // The delegate is the owner for every interface without a class, so its outlet is emptied for
    // the next one. A controller serves one item and keeps its view.
    if (&owner == this)
        setContentView(nullptr);
    return view;
}

std::shared_ptr<platform::ToolbarItem> ToolbarDelegate::toolbarItemForItemIdentifier(platform::Toolbar&, const QString& identifier, bool)
{
    // An unknown identifier gives an invalid value here and so no item.
    const QVariant described = m_configuration.value(kItemInfo).toMap().value(identifier);
    if (described.typeId() != QMetaType::QVariantMap)
        return nullptr;
    const QVariantMap info = described.toMap();
    // A missing key reads as an empty string, which the code below treats as not set.
    const auto text = [&](const char* key) { return info.value(QString::fromLatin1(key)).toString(); };
    auto item = std::make_shared<platform::ToolbarItem>(identifier);

    platform::Responder* target = nullptr;
    if (info.contains(QStringLiteral("target")) && m_owner)
        target = m_owner->targetForKey(text("target"));

    std::shared_ptr<Menu> menu;
    const QString nibFile = text("nibFile");
    // Three ways to a look: an image without an interface file, a view owned by a new controller,
    // or a view owned by this delegate when no class of that name can be created. A controller
    // whose file fails to load is not followed by a try with the delegate.
    if (nibFile.isEmpty()) {
        if (!text("imageName").isEmpty())
            item->setImage(platform::Image::imageNamed(text("imageName")));
    } else if (auto controller = platform::ClassRegistry<ToolbarItemController>::shared().create(text("class"))) {
        if (auto view = loadItemView(nibFile, *controller, true)) {
            item->setView(view);
            menu = controller->menu();
        }
        // The controller lives on as the controller of the item's view.
        std::erase_if(m_controllers, [](const Controlled& c) { return c.item.expired(); });
        // The item is held weakly, so the record does not keep it alive. Records of items that are
        // gone are dropped just before a new one is added.
        m_controllers.push_back({item, controller});
    } else if (auto view = loadItemView(nibFile, *this, false)) {
        item->setView(view);
    }

    const QString label = text("label");
    item->setLabel(label);
    const QString action = text("action");
    const QString menuAction = text("menuAction");
    // The controller's menu comes first, then the view's own, and last the one the owner gives for
    // the key.
    if (!menu && item->view())
        menu = item->view()->menu();
    const bool noMenu = !menu;
    auto form = std::make_shared<MenuItem>(label, QString());
    form->setKeyEquivalent(QString());
    if (noMenu && info.contains(QStringLiteral("menu")) && m_owner)
        menu = m_owner->menuForKey(text("menu"));
    if (!action.isEmpty())
        item->setAction(action);
    if (target)
        item->setTarget(target);
    // With a menuAction the menu's entries carry it and the form itself gets no action. Without
    // one the entries stay as they are and the form carries the item's action.
    if (!menuAction.isEmpty() && menu) {
        for (const auto& entry : menu->items())
            entry->setAction(menuAction);
        form->setSubmenu(menu);
    } else if (menu) {
        form->setSubmenu(menu);
        form->setAction(action);
    } else {
        // With no menu at all, menuAction serves only where action is empty.
        form->setAction(action.isEmpty() ? menuAction : action);
    }
    item->setMenuFormRepresentation(form);
    item->setPaletteLabel(text("paletteLabel"));
    item->setToolTip(text("toolTip"));
    // Without the key the item keeps the size limits it already has.
    if (info.contains(QStringLiteral("minSize")))
        item->setMinSize(platform::sizeFromString(platform::valueDescription(info.value(QStringLiteral("minSize")))));
    if (info.contains(QStringLiteral("maxSize")))
        item->setMaxSize(platform::sizeFromString(platform::valueDescription(info.value(QStringLiteral("maxSize")))));
    return item;
}

QStringList ToolbarDelegate::toolbarDefaultItemIdentifiers(platform::Toolbar&)
{
    return m_configuration.value(QStringLiteral("defaultItemIdentifiers")).toStringList();
}

QStringList ToolbarDelegate::toolbarAllowedItemIdentifiers(platform::Toolbar&)
{
    return m_configuration.value(QStringLiteral("allowedItemIdentifiers")).toStringList();
}

void ToolbarDelegate::toolbarDidRemoveItem(platform::Toolbar&, platform::ToolbarItem& item)
{
    // Nothing is released here; a controller's record goes when a later item with a controller is
    // made.
    platform::log(QStringLiteral("toolbarDidRemoveItem:%1").arg(item.description()));
}

void ToolbarDelegate::validate() const
{
    platform::log(QStringLiteral("ToolbarDelegate: -validate called"));
}

bool ToolbarDelegate::validateToolbarItem(const platform::ToolbarItem& item) const
{
    platform::log(QStringLiteral("ToolbarDelegate: -(BOOL)validateToolbarItem:(NSToolbarItem *)%1 called").arg(item.description()));
    // Holds for each item, whatever its state.
    return true;
}

void ToolbarDelegate::setToolbar(const platform::Toolbar& toolbar) const
{
    platform::log(QStringLiteral("ToolbarDelegate - (void)_setToolbar:(NSToolbar *)%1").arg(toolbar.description()));
}

std::shared_ptr<ToolbarItemController> ToolbarDelegate::controllerForItem(const platform::ToolbarItem& item) const
{
    // Items are compared by address. An expired record locks to null and so cannot match a new
    // item at the same address.
    for (const Controlled& c : m_controllers)
        if (c.item.lock().get() == &item)
            return c.controller;
    return nullptr;
}
