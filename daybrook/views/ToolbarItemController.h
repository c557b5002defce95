#pragma once

#include "platform/ui/Responder.h"

#include <QString>
#include <memory>

namespace platform {
class Menu;
class View;
} // namespace platform

// The outlets an owner of a toolbar item's interface has: the view that
// becomes the item's view and the interface's container view. The toolbar
// delegate is such an owner too, for interfaces named without a class.
class ToolbarItemOutlets {
public:
    virtual ~ToolbarItemOutlets() = default;
    const std::shared_ptr<platform::View>& contentView() const { return m_contentView; }
    void setContentView(const std::shared_ptr<platform::View>& view) { m_contentView = view; }
    const std::shared_ptr<platform::View>& nibView() const { return m_nibView; }
    void setNibView(const std::shared_ptr<platform::View>& view) { m_nibView = view; }
    // Once the interface is built.
    virtual void awakeFromNib() {}

private:
    std::shared_ptr<platform::View> m_contentView;
    std::shared_ptr<platform::View> m_nibView;
};

// The controller of a toolbar item's view: made by class name (registered
// with ClassRegistry<ToolbarItemController>) as the owner of the item's
// interface, and living as long as the item's view. It may offer a menu
// for the item's menu form.
class ToolbarItemController : public platform::Responder, public ToolbarItemOutlets {
public:
    QString className() const override { return QStringLiteral("ToolbarItemController"); }
    // Nothing: the item's menu form gets none from here.
    virtual std::shared_ptr<platform::Menu> menu() const { return nullptr; }
};
