#pragma once

#include "platform/core/Object.h"
#include "platform/ui/Geometry.h"

#include <memory>

class DySplitView;
namespace platform {
class View;
class Window;
} // namespace platform

// The side panel of a calendar window: instead of a drawer beside the
// window, the source list takes the left pane of a split view that replaces
// the window's content, the calendar area the right one. It answers as a
// drawer does (state, edge, content size, offsets, delegate) so the window
// treats both alike. The split view is put into the window on the first
// opening and stays for the window's life; closing afterwards only marks
// the panel closed, so the pane stays visible.
class DySourceView : public platform::Object {
public:
    static constexpr int Closed = 0;
    static constexpr int Open = 2;

    // Closed, with these values stored; nothing in the window changes yet.
    // The views and the window are not kept.
    DySourceView(const platform::Size& contentSize, int preferredEdge, platform::View* sourceView,
                 platform::View* contentView, platform::Window* window);
    ~DySourceView() override;
    QString className() const override { return QStringLiteral("DySourceView"); }

    // Opens; the edge is not used: the panel always takes the left pane.
    void open();
    void openOnEdge(int edge);
    // Only marks the panel closed.
    void close();
    void open(platform::Object*) { open(); }
    void close(platform::Object*) { close(); }
    void toggle(platform::Object* sender);

    // 0 closed or 2 open (never opening or closing).
    int state() const { return m_viewState; }
    int edge() const { return m_viewEdge; }
    int preferredEdge() const { return m_viewEdge; }
    void setPreferredEdge(int edge) { m_viewEdge = edge; }

    // The left pane's size once the split view shows with both panes, else the stored size.
    platform::Size contentSize() const;
    void setContentSize(const platform::Size& size) { m_contentSize = size; }
    // Limits do not apply to a pane the user sizes with the divider.
    void setMinContentSize(const platform::Size&) {}
    void setMaxContentSize(const platform::Size&) {}
    platform::Size minContentSize() const { return {}; }
    platform::Size maxContentSize() const { return {}; }

    platform::Window* parentWindow() const { return m_parentWindow; }
    void setParentWindow(platform::Window* window) { m_parentWindow = window; }
    platform::View* sourceView() const { return m_sourceView; }
    void setSourceView(platform::View* view) { m_sourceView = view; }
    platform::View* contentView() const { return m_contentView; }
    void setContentView(platform::View* view) { m_contentView = view; }
    platform::Object* delegate() const { return m_viewDelegate; }
    void setDelegate(platform::Object* delegate) { m_viewDelegate = delegate; }
    double leadingOffset() const { return m_leadingOffset; }
    void setLeadingOffset(double offset) { m_leadingOffset = offset; }
    double trailingOffset() const { return m_trailingOffset; }
    void setTrailingOffset(double offset) { m_trailingOffset = offset; }

    // The split view made on the first opening; null before.
    DySplitView* splitView() const { return m_splitView.get(); }

private:
    int m_viewState = Closed;
    int m_viewEdge;
    platform::Window* m_parentWindow;
    platform::Size m_contentSize;
    double m_leadingOffset = 0;
    double m_trailingOffset = 0;
    platform::Object* m_viewDelegate = nullptr;
    platform::View* m_sourceView;
    platform::View* m_contentView;
    std::shared_ptr<DySplitView> m_splitView;
};
