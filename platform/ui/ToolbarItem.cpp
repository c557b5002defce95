/*
 * Holds the state of one toolbar item and passes each change on to whoever shows it. Most setters
 * store the value and then call changed(), which reaches the toolbar only once the item has one.
 * Action and target also go to the item's view when that is a control, so a click there needs no
 * detour through the item. Validation asks the application about the action and feeds the answer
 * into setEnabled(), which sendAction() later checks.
 */
#include "platform/ui/ToolbarItem.h"

#include "platform/ui/Application.h"
#include "platform/ui/HostedView.h"
#include "platform/ui/Matrix.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Responder.h"
#include "platform/ui/Toolbar.h"

#include <algorithm>

namespace platform {

bool ToolbarItem::isStandardIdentifier(const QString& identifier)
{
    return identifier == SeparatorItemIdentifier || identifier == SpaceItemIdentifier
           || identifier == FlexibleSpaceItemIdentifier;
}

ToolbarItem::ToolbarItem(const QString& identifier) : m_identifier(identifier) {}

ToolbarItem::~ToolbarItem() = default;

QString ToolbarItem::description() const
{
    return QStringLiteral("<ToolbarItem %1 \"%2\">").arg(m_identifier, m_label);
}

void ToolbarItem::changed()
{
    if (m_toolbar)
        m_toolbar->itemChanged(*this);
}

void ToolbarItem::setLabel(const QString& label)
{
    m_label = label;
    changed();
}

void ToolbarItem::setToolTip(const QString& text)
{
    m_toolTip = text;
    if (m_view)
        m_view->setToolTip(text);
    changed();
}

void ToolbarItem::setImage(const std::shared_ptr<Image>& image)
{
    m_image = image;
    changed();
}

namespace {

// The action and target of a control that is an item's view.
void setControlAction(View* view, const QString& action, Responder* target)
{
    if (auto* control = dynamic_cast<HostedView*>(view))
        control->setAction(action, target);
    else if (auto* matrix = dynamic_cast<Matrix*>(view))
        matrix->setAction(action, target);
}

} // namespace

void ToolbarItem::setView(const std::shared_ptr<View>& view)
{
    m_view = view;
    // A view set after the action still gets it, so view, action and target may be set in any
    // order. Without an action the view keeps its own.
    if (!m_action.isEmpty())
        setControlAction(view.get(), m_action, m_target);
    changed();
}

Size ToolbarItem::viewSize() const
{
    if (!m_view)
        return Size();
    const auto isSet = [](const Size& s) { return s.width > 0 || s.height > 0; };
    Size size = m_view->frame().size;
    if (isSet(m_minSize))
        size = Size(std::max(size.width, m_minSize.width), std::max(size.height, m_minSize.height));
    // The maximum is applied last and so wins over a larger minimum: a view 100 wide with minimum
    // 120 and maximum 110 comes out 110 wide.
    if (isSet(m_maxSize))
        size = Size(std::min(size.width, m_maxSize.width), std::min(size.height, m_maxSize.height));
    return size;
}

void ToolbarItem::setAction(const QString& action)
{
    m_action = action;
    setControlAction(m_view.get(), action, m_target);
}

void ToolbarItem::setTarget(Responder* target)
{
    m_target = target;
    if (!m_action.isEmpty())
        setControlAction(m_view.get(), m_action, target);
}

void ToolbarItem::setEnabled(bool enabled)
{
    // Validation runs often and mostly finds the same state; returning here spares the toolbar an
    // itemChanged() each time.
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    if (auto* control = dynamic_cast<HostedView*>(m_view.get()))
        control->setEnabled(enabled);
    changed();
}

std::shared_ptr<MenuItem> ToolbarItem::menuFormRepresentation() const
{
    return m_menuForm;
}

void ToolbarItem::setMenuFormRepresentation(const std::shared_ptr<MenuItem>& item)
{
    m_menuForm = item;
    changed();
}

void ToolbarItem::validate()
{
    if (m_action.isEmpty())
        return;
    UserInterfaceItem item{m_action, m_tag, m_label, 0};
    setEnabled(Application::validateUserInterfaceItem(item, m_target));
}

bool ToolbarItem::sendAction()
{
    if (m_action.isEmpty() || !m_enabled)
        return false;
    // The item may go while its action runs (a customisation, say).
    const ObjectRef keep = weak_from_this().lock();
    // The item is the sender, so the receiver can read its tag or identifier.
    return Application::sendAction(m_action, m_target, this);
}

} // namespace platform
