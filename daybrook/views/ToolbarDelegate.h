#pragma once

#include "daybrook/views/ToolbarItemController.h"
#include "platform/core/Object.h"
#include "platform/ui/Toolbar.h"

#include <QVariantMap>
#include <memory>
#include <vector>

class ToolbarOwner;

// Makes a toolbar's items from a toolbar configuration: the resource
// "<name>.toolbar", a property list with "itemInfoByIdentifier" (per item:
// "label", "paletteLabel", "toolTip", "imageName", "nibFile", "class",
// "target", "action", "menuAction", "menu", "minSize", "maxSize"),
// "defaultItemIdentifiers" and "allowedItemIdentifiers". An item with an
// interface file gets its view from the file's builder, loaded for a new
// controller of the named class (or for the delegate itself without one);
// targets and menus named by key come from the owner. Every call makes a
// fresh item. Main thread.
class ToolbarDelegate : public platform::Object, public platform::ToolbarDelegate, public ToolbarItemOutlets {
public:
    // A delegate for the owner with the configuration of that name; a
    // missing resource gives no configuration and an empty toolbar. The
    // caller keeps it.
    static std::shared_ptr<ToolbarDelegate> toolbarDelegate(ToolbarOwner* owner, const QString& configurationName);
    // The owner's toolbar with this delegate: customisable and autosaving;
    // shown with small icons only while nothing was ever saved for it.
    std::shared_ptr<platform::Toolbar> makeToolbar(const QString& identifier);

    QString className() const override { return QStringLiteral("ToolbarDelegate"); }

    const QVariantMap& configurationDictionary() const { return m_configuration; }
    void setConfigurationFromDictionary(const QVariantMap& configuration) { m_configuration = configuration; }
    // Not owned.
    ToolbarOwner* delegate() const { return m_owner; }
    void setDelegate(ToolbarOwner* owner) { m_owner = owner; }

    std::shared_ptr<platform::ToolbarItem> toolbarItemForItemIdentifier(platform::Toolbar& toolbar, const QString& identifier,
                                                                        bool willBeInserted) override;
    QStringList toolbarDefaultItemIdentifiers(platform::Toolbar& toolbar) override;
    QStringList toolbarAllowedItemIdentifiers(platform::Toolbar& toolbar) override;
    void toolbarDidRemoveItem(platform::Toolbar& toolbar, platform::ToolbarItem& item) override;

    // Diagnosis only: each logs that it was called.
    void validate() const;
    bool validateToolbarItem(const platform::ToolbarItem& item) const;
    void setToolbar(const platform::Toolbar& toolbar) const;

    // The controller made for an item's view (nothing when it has none), kept while the item lives.
    std::shared_ptr<ToolbarItemController> controllerForItem(const platform::ToolbarItem& item) const;

private:
    // Builds the item's view from its interface file for owner; the view and
    // the owner's menu, or nothing when the file cannot be built.
    std::shared_ptr<platform::View> loadItemView(const QString& nibFile, ToolbarItemOutlets& owner, bool forClass);

    QVariantMap m_configuration;
    ToolbarOwner* m_owner = nullptr;
    struct Controlled {
        std::weak_ptr<platform::ToolbarItem> item;
        std::shared_ptr<ToolbarItemController> controller;
    };
    std::vector<Controlled> m_controllers;
};
