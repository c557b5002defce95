/*
 * Gives every inspector pane its default behaviour. Most calls go through the delegate, which
 * supplies the inspected item, its lock, its document and the panel's content view; without a
 * delegate they fall back to nothing, unlocked or no action. update() is the refresh path: it
 * feeds the item and then the lock to the hooks a pane overrides.
 */
#include "daybrook/inspector/InspectorViewController.h"

#include "daybrook/inspector/InspectorContentView.h"
#include "daybrook/inspector/InspectorViewDelegate.h"
#include "daybrook/views/DyEventEditingDocument.h"
#include "daybrookLogic/Event.h"
#include "platform/core/StringsTable.h"
#include "platform/ui/Document.h"
#include "platform/ui/View.h"

InspectorViewController::InspectorViewController() = default;
InspectorViewController::~InspectorViewController() = default;

void InspectorViewController::awakeFromNib()
{
    if (!m_contentView)
        return;
    // Equal limits fix the pane at the size its interface was built with. Without a content view
    // both limits stay as they were.
    m_minSize = m_contentView->frame().size;
    m_maxSize = m_minSize;
}

void InspectorViewController::windowDidResignKey(platform::Window*)
{
    if (InspectorContentView* view = m_delegate ? m_delegate->contentView() : nullptr)
        view->setNeedsDisplay(true);
}

platform::FieldEditor* InspectorViewController::windowWillReturnFieldEditor(platform::Window*, platform::Object*)
{
    return nullptr;
}

platform::UndoManager* InspectorViewController::windowWillReturnUndoManager(platform::Window*)
{
    // Null when there is no delegate, no inspected document, or the document is no
    // platform::Document.
    auto* document = dynamic_cast<platform::Document*>(m_delegate ? m_delegate->inspectedDocument() : nullptr);
    return document ? document->undoManager() : nullptr;
}

QString InspectorViewController::messageToInspectEvent(const std::shared_ptr<Event>& event) const
{
    return event ? QString() : platform::StringsTable::localizedString(QStringLiteral("No event selected"));
}

platform::View* InspectorViewController::nextKeyView() const { return m_nextKeyView.lock().get(); }

void InspectorViewController::setNextKeyView(platform::View* view)
{
    // Held weakly, so a view that is gone reads back as null from nextKeyView().
    m_nextKeyView = view ? view->sharedView() : nullptr;
}

std::shared_ptr<Event> InspectorViewController::event() const { return m_delegate ? m_delegate->event() : nullptr; }

void InspectorViewController::update()
{
    updateEvent(event());
    // The lock comes after the item, so it has the last word on controls that updateEvent has just
    // set up.
    updateLocked(m_delegate && m_delegate->isLocked());
    if (m_contentView)
        m_contentView->setNeedsDisplay(true);
}

void InspectorViewController::controlDidBecomeFirstResponder(platform::Object* control)
{
    if (InspectorContentView* view = m_delegate ? m_delegate->contentView() : nullptr)
        view->setControl(dynamic_cast<platform::View*>(control));
}

void InspectorViewController::controlDidResignFirstResponder(platform::Object*)
{
    if (InspectorContentView* view = m_delegate ? m_delegate->contentView() : nullptr)
        view->setControl(nullptr);
}

std::optional<QString> InspectorViewController::defaultString()
{
    // A null identifier, the base class's default, means no placeholder key.
    const QString key = identifier();
    return key.isNull() ? std::nullopt : std::optional<QString>(key);
}
