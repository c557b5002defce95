/*
 * Lends a view to a Qt widget by making it the content view of a private window whose host sits in
 * the widget's layout. The constructor notes where the view was before moving it, since the move
 * resizes it and takes it out of its superview. giveBack undoes this from those notes, each
 * checked against what still exists.
 */
#include "platform/ui/ViewWidget.h"

#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace platform {

ViewWidget::ViewWidget(const std::shared_ptr<View>& view, QWidget* parent) : QWidget(parent), m_view(view)
{
    if (!m_view)
        return;
    m_frame = m_view->frame();
    if (View* superview = m_view->superview()) {
        m_superview = superview;
        m_superviewAlive = superview->weak_from_this();
        // Tells a superview that no shared pointer owns, whose weak reference is empty from the
        // start, from one that has gone since.
        m_superviewShared = !m_superviewAlive.expired();
        const auto& siblings = superview->subviews();
        const auto at = std::find(siblings.begin(), siblings.end(), m_view);
        // The next sibling is remembered instead of an index, which would be wrong once siblings
        // come or go. The topmost view has none and goes back on top.
        if (at != siblings.end() && at + 1 != siblings.end())
            m_above = (at + 1)->get();
    } else if (Window* owner = m_view->window(); owner && owner->contentView() == m_view) {
        // A window's content view: the window keeps a blank one meanwhile.
        m_windowNumber = owner->windowNumber();
        // Takes the view out of its old window before the new one claims it. The old window is
        // remembered by number, which finds nothing once that window is gone, where a pointer
        // would dangle.
        owner->setContentView(std::make_shared<View>(Rect(Point(), owner->contentSize())));
    }
    m_window = std::make_unique<Window>(Rect(Point(), m_frame.size), TitledWindowMask);
    m_window->setContentView(m_view);
    QWidget* host = m_window->host();
    host->setParent(this, Qt::Widget);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(host);
    // Rounded up so that nothing is cut off: a width of 200.2 asks for 201 pixels.
    const QSize size(int(std::ceil(m_frame.width())), int(std::ceil(m_frame.height())));
    host->setMinimumSize(size);
    host->show();
}

ViewWidget::~ViewWidget() { giveBack(); }

QList<ViewWidget*> ViewWidget::viewWidgetsIn(const QWidget& widget)
{
    QList<ViewWidget*> found;
    for (QWidget* child : widget.findChildren<QWidget*>())
        if (auto* viewWidget = dynamic_cast<ViewWidget*>(child))
            found << viewWidget;
    return found;
}

void ViewWidget::giveBack()
{
    if (!m_window)
        return;
    // The host is the window's own: it leaves this widget before either goes.
    QWidget* host = m_window->host();
    host->hide();
    host->setParent(nullptr);
    // A blank view takes its place, so the view is free of this window when it is added elsewhere
    // below.
    m_window->setContentView(std::make_shared<View>(Rect(Point(), m_frame.size)));
    m_window.reset();
    if (m_superview) {
        if (!m_superviewShared || !m_superviewAlive.expired()) {
            const auto& siblings = m_superview->subviews();
            // The remembered sibling is compared by address only, never followed, until it is
            // found among the present subviews.
            const bool above = m_above && std::any_of(siblings.begin(), siblings.end(),
                                                      [this](const auto& sibling) { return sibling.get() == m_above; });
            if (above)
                m_superview->addSubview(m_view, WindowOrderingMode::Below, m_above);
            else
                m_superview->addSubview(m_view);
            // The private window had sized the view to its own content, so the old frame is set
            // again.
            m_view->setFrame(m_frame);
        }
    } else if (Window* owner = m_windowNumber ? Window::windowWithNumber(m_windowNumber) : nullptr) {
        owner->setContentView(m_view);
    }
}

} // namespace platform
