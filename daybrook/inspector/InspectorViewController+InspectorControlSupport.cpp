/*
 * Takes inspector controls out of their pane and puts them back, and links views for keyboard
 * travel. Whether a control counts as shown is judged by its superview alone, so repeated calls
 * change nothing.
 */
#include "daybrook/inspector/InspectorViewController.h"

#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

#include <algorithm>

namespace {

// Labels keep their text; only fields the user can type in are emptied.
void emptyIfEditable(platform::View& view)
{
    if (auto* field = dynamic_cast<platform::TextField*>(&view); field && field->isEditable())
        field->setStringValue(QString());
}

} // namespace

void InspectorViewController::showControls(const std::vector<std::shared_ptr<platform::View>>& views, platform::View* view)
{
    for (const std::shared_ptr<platform::View>& control : views) {
        if (!control || control->superview() || !view)
            continue;
        view->addSubview(control);
        std::erase(m_hiddenControls, control);
        emptyIfEditable(*control);
    }
}

void InspectorViewController::hideControls(const std::vector<std::shared_ptr<platform::View>>& views)
{
    for (const std::shared_ptr<platform::View>& control : views) {
        if (!control || !control->superview())
            continue;
        // The list keeps a shared pointer, so the control outlives its removal from the superview.
        if (std::find(m_hiddenControls.begin(), m_hiddenControls.end(), control) == m_hiddenControls.end())
            m_hiddenControls.push_back(control);
        control->removeFromSuperview();
        emptyIfEditable(*control);
    }
}

void InspectorViewController::setKeyViews(const std::vector<platform::View*>& views)
{
    // The list is read as pairs of a view and its successor: A, B, C, D links A to B and C to D,
    // but not B to C. A last view without a partner gets no successor.
    for (std::size_t i = 0; i < views.size(); i += 2) {
        if (views[i])
            views[i]->setNextKeyView(i + 1 < views.size() ? views[i + 1] : nullptr);
    }
}
