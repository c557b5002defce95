#pragma once

#include "platform/core/Object.h"
#include "platform/ui/Geometry.h"

#include <QString>
#include <memory>

namespace platform {

class Image;
class MenuItem;
class Responder;
class Toolbar;
class View;

// One item of a toolbar: a button with an image and a label, or a view (a
// control, say), with the action it sends, a tool tip and a palette label
// for the customisation sheet, and its menu form: the menu item that stands
// for it where the toolbar shows text only. The action goes to the target,
// or along the responder chains without one; an item whose view is a
// control hands action and target to the control. Main thread.
class ToolbarItem : public Object {
public:
    // The identifiers every toolbar knows without its delegate.
    static inline const QString SeparatorItemIdentifier = QStringLiteral("NSToolbarSeparatorItem");
    static inline const QString SpaceItemIdentifier = QStringLiteral("NSToolbarSpaceItem");
    static inline const QString FlexibleSpaceItemIdentifier = QStringLiteral("NSToolbarFlexibleSpaceItem");
    static bool isStandardIdentifier(const QString& identifier);

    explicit ToolbarItem(const QString& identifier);
    ~ToolbarItem() override;
    QString className() const override { return QStringLiteral("NSToolbarItem"); }
    QString description() const override;

    const QString& itemIdentifier() const { return m_identifier; }
    // The toolbar that shows the item (nothing until it is inserted).
    Toolbar* toolbar() const { return m_toolbar; }

    const QString& label() const { return m_label; }
    void setLabel(const QString& label);
    const QString& paletteLabel() const { return m_paletteLabel; }
    void setPaletteLabel(const QString& label) { m_paletteLabel = label; }
    const QString& toolTip() const { return m_toolTip; }
    void setToolTip(const QString& text);
    const std::shared_ptr<Image>& image() const { return m_image; }
    void setImage(const std::shared_ptr<Image>& image);
    const std::shared_ptr<View>& view() const { return m_view; }
    void setView(const std::shared_ptr<View>& view);
    // Nothing set: the view's own size.
    Size minSize() const { return m_minSize; }
    void setMinSize(const Size& size) { m_minSize = size; }
    Size maxSize() const { return m_maxSize; }
    void setMaxSize(const Size& size) { m_maxSize = size; }
    // The view's size between the minimum and the maximum size.
    Size viewSize() const;

    const QString& action() const { return m_action; }
    void setAction(const QString& action);
    // Not owned; nullptr: the responder chains.
    Responder* target() const { return m_target; }
    void setTarget(Responder* target);
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    // Nothing until set: then a plain item with the label and the action.
    std::shared_ptr<MenuItem> menuFormRepresentation() const;
    void setMenuFormRepresentation(const std::shared_ptr<MenuItem>& item);

    // Enabled as the target (or the responder chains) judges the action now;
    // an item without action is left as it is.
    void validate();
    // Sends the action with the item as sender, as a click does.
    bool sendAction();

private:
    friend class Toolbar;
    void changed();

    QString m_identifier;
    Toolbar* m_toolbar = nullptr;
    QString m_label;
    QString m_paletteLabel;
    QString m_toolTip;
    std::shared_ptr<Image> m_image;
    std::shared_ptr<View> m_view;
    Size m_minSize;
    Size m_maxSize;
    QString m_action;
    Responder* m_target = nullptr;
    int m_tag = 0;
    bool m_enabled = true;
    std::shared_ptr<MenuItem> m_menuForm;
};

} // namespace platform
