#pragma once

#include "platform/core/Object.h"

#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <memory>
#include <vector>

class QDialog;
class QToolBar;

namespace platform {

class Toolbar;
class ToolbarItem;
class Window;

// Makes a toolbar's items from their identifiers and says which items the
// toolbar has by default and which the user may add.
class ToolbarDelegate {
public:
    virtual ~ToolbarDelegate() = default;
    // A fresh item for the identifier, or nothing (the toolbar leaves it out).
    virtual std::shared_ptr<ToolbarItem> toolbarItemForItemIdentifier(Toolbar& toolbar, const QString& identifier,
                                                                      bool willBeInserted) = 0;
    virtual QStringList toolbarDefaultItemIdentifiers(Toolbar& toolbar) = 0;
    virtual QStringList toolbarAllowedItemIdentifiers(Toolbar& toolbar) = 0;
    virtual void toolbarDidRemoveItem(Toolbar& toolbar, ToolbarItem& item) {}
};

// A window's toolbar: a Qt tool bar above the window's content, in the
// window's own widget. Its items come from its delegate by identifier.
// What it shows (the items in order, the display and size modes, whether
// it is shown) is its configuration; the user changes it in the
// customisation sheet. With autosaving the configuration is kept in the
// application's defaults under "NSToolbar Configuration <identifier>",
// read back when the toolbar gets its delegate, and every other toolbar of
// that identifier follows a change. Items are validated on every update
// pass of their window. Unless the bar shows icons only, a view item has
// its label under its view as the other items have under their icons.
// Main thread.
class Toolbar : public Object {
public:
    enum DisplayMode { DisplayModeDefault = 0, DisplayModeIconAndLabel = 1, DisplayModeIconOnly = 2, DisplayModeLabelOnly = 3 };
    enum SizeMode { SizeModeDefault = 0, SizeModeRegular = 1, SizeModeSmall = 2 };

    // The defaults key of the saved configuration of toolbars with the identifier.
    static QString configurationKey(const QString& identifier);

    explicit Toolbar(const QString& identifier);
    ~Toolbar() override;
    QString className() const override { return QStringLiteral("NSToolbar"); }

    const QString& identifier() const { return m_identifier; }

    // Not owned; it must outlive the toolbar's use of it. Setting it makes
    // the items: the saved ones when autosaving and saved, else the defaults.
    ToolbarDelegate* delegate() const { return m_delegate; }
    void setDelegate(ToolbarDelegate* delegate);

    const std::vector<std::shared_ptr<ToolbarItem>>& items() const { return m_items; }
    QStringList itemIdentifiers() const;
    // The first item with the identifier, or nothing.
    std::shared_ptr<ToolbarItem> itemWithIdentifier(const QString& identifier) const;
    void insertItemWithItemIdentifier(const QString& identifier, int index);
    void removeItemAtIndex(int index);
    // The items of the identifiers, in that order (unknown ones left out).
    void setItemIdentifiers(const QStringList& identifiers);

    int displayMode() const { return m_displayMode; }
    void setDisplayMode(int mode);
    int sizeMode() const { return m_sizeMode; }
    void setSizeMode(int mode);
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);
    bool allowsUserCustomization() const { return m_allowsUserCustomization; }
    void setAllowsUserCustomization(bool flag) { m_allowsUserCustomization = flag; }
    bool autosavesConfiguration() const { return m_autosaves; }
    // Turning it on reads a saved configuration back.
    void setAutosavesConfiguration(bool flag);

    // {"TB Display Mode", "TB Size Mode", "TB Is Shown", "TB Item Identifiers"}.
    QVariantMap configurationDictionary() const;
    void setConfigurationFromDictionary(const QVariantMap& configuration);

    // Each item with an action asks its target (or the responder chains).
    void validateVisibleItems();

    // The customisation sheet on the window: the allowed items to check and
    // order, the display mode and the small size; Done applies them.
    void runCustomizationPalette(Object* sender);
    // The sheet while it is open (tests answer it).
    QDialog* customizationSheet() const;

    // ---- The window's side.
    Window* window() const { return m_window; }
    // Shown in the window's widget (nothing: taken out of it).
    void setWindow(Window* window);
    QToolBar* qToolBar() const;
    // The height the bar takes above the content (0 while hidden).
    double barHeight() const;
    // An item's look changed.
    void itemChanged(ToolbarItem& item);

private:
    class Sheet;
    // While the bar's own signal runs, the bar is not deleted under it.
    // The toolbar is kept for the call when a shared pointer holds it.
    struct InBarCall {
        explicit InBarCall(Toolbar* toolbar) : m_toolbar(toolbar), m_keep(toolbar->weak_from_this().lock())
        {
            ++toolbar->m_inBarCall;
        }
        ~InBarCall() { --m_toolbar->m_inBarCall; }
        Toolbar* m_toolbar;
        ObjectRef m_keep;
    };
    void loadConfiguration();
    void setItems(const QStringList& identifiers);
    std::shared_ptr<ToolbarItem> makeItem(const QString& identifier, bool willBeInserted);
    // Applies a configuration without saving or telling others.
    void applyConfiguration(const QVariantMap& configuration);
    // Saves when autosaving and brings the other toolbars of the identifier along.
    void configurationDidChange();
    void rebuild();
    void tearDownBar();

    QString m_identifier;
    ToolbarDelegate* m_delegate = nullptr;
    std::vector<std::shared_ptr<ToolbarItem>> m_items;
    int m_displayMode = DisplayModeDefault;
    int m_sizeMode = SizeModeDefault;
    bool m_visible = true;
    bool m_allowsUserCustomization = false;
    bool m_autosaves = false;
    bool m_applying = false;
    int m_inBarCall = 0;

    Window* m_window = nullptr;
    QPointer<QToolBar> m_bar;
    // The windows in the bar that show the items' views.
    std::vector<std::shared_ptr<Window>> m_itemWindows;
    QPointer<QDialog> m_sheet;
};

} // namespace platform
