/*
 * Puts a source list and a content area side by side in a window while keeping the state a drawer
 * would report. The first opening with the window and both views set makes a DySplitView the
 * window's content; later openings and closings change only m_viewState. The window and views are
 * plain pointers, so they must outlive their use here.
 */
#include "daybrook/window/DySourceView.h"

#include "daybrook/window/DySplitView.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <algorithm>

DySourceView::DySourceView(const platform::Size& contentSize, int preferredEdge, platform::View* sourceView,
                           platform::View* contentView, platform::Window* window)
    : m_viewEdge(preferredEdge), m_parentWindow(window), m_contentSize(contentSize), m_sourceView(sourceView),
      m_contentView(contentView)
{
}

DySourceView::~DySourceView() = default;

void DySourceView::open()
{
    openOnEdge(m_viewEdge);
}

void DySourceView::openOnEdge(int)
{
    // A repeated opening finds m_splitView set and skips this, so the panes are not moved into a
    // second split.
    if (!m_splitView && m_parentWindow && m_sourceView && m_contentView) {
        const std::shared_ptr<platform::View> windowContent = m_parentWindow->contentView();
        auto split = std::make_shared<DySplitView>(windowContent ? windowContent->frame() : platform::Rect());
        split->setVertical(true);
        // Held here while they move: the source view leaves its drawer, the
        // content view may be the window's content itself.
        const std::shared_ptr<platform::View> source = m_sourceView->sharedView();
        const std::shared_ptr<platform::View> content = m_contentView->sharedView();
        source->removeFromSuperviewWithoutNeedingDisplay();
        m_parentWindow->setContentView(split);
        // The left pane keeps the width the panel was given.
        source->setFrame(platform::Rect(0, 0, m_contentSize.width, split->frame().height()));
        // With a split 800 wide, a panel of 200 and the 0.5 divider, 599.5 remain; a split
        // narrower than the panel gives 0 instead of a negative width.
        const double rest = split->frame().width() - m_contentSize.width - split->dividerThickness();
        content->setFrame(platform::Rect(0, 0, std::max(0.0, rest), split->frame().height()));
        split->addSubview(source);
        split->addSubview(content);
        m_splitView = split;
    }
    m_viewState = Open;
}

void DySourceView::close()
{
    m_viewState = Closed;
}

void DySourceView::toggle(platform::Object*)
{
    if (m_viewState == Closed)
        open();
    else
        close();
}

platform::Size DySourceView::contentSize() const
{
    // The source pane was added first, so it is the front subview.
    if (m_splitView && m_splitView->window() && m_splitView->subviews().size() >= 2)
        return m_splitView->subviews().front()->frame().size;
    return m_contentSize;
}
