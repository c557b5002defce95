#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/View.h"

namespace platform {

// Shows part of its document view (its first subview): scrolling moves the
// clip view's bounds origin over the document. scrollToPoint goes exactly
// where it is told, also past the document's edges; constrainScrollPoint
// keeps a point inside them, and the scrolling the platform does itself
// (scrollPoint, scrollRectToVisible, the scroll view's wheel and scroll
// bars, autoscroll) goes through it. Its flipping is the document's.
class ClipView : public View {
public:
    explicit ClipView(const Rect& frame = Rect());

    QString className() const override { return QStringLiteral("NSClipView"); }

    View* documentView() const;
    void setDocumentView(const std::shared_ptr<View>& view);
    // The document's frame, at least as large as the clip view (clip coordinates).
    Rect documentRect() const;
    // The part of the document shown, in the document's coordinates.
    Rect documentVisibleRect() const;

    virtual void scrollToPoint(const Point& point);
    virtual Point constrainScrollPoint(const Point& point) const;
    // Whether constrainScrollPoint keeps to the document (on at start).
    bool constrainsScrolling() const { return m_constrains; }
    void setConstrainsScrolling(bool flag) { m_constrains = flag; }
    // Whether scrolling may reuse drawn pixels; either way the newly shown part is drawn.
    bool copiesOnScroll() const { return m_copiesOnScroll; }
    void setCopiesOnScroll(bool flag) { m_copiesOnScroll = flag; }
    bool drawsBackground() const { return m_drawsBackground; }
    void setDrawsBackground(bool flag);
    Color backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const Color& color);

    // The cursor over the visible document (nothing: the document's own).
    const std::optional<Cursor>& documentCursor() const { return m_documentCursor; }
    void setDocumentCursor(const std::optional<Cursor>& cursor);
    void resetCursorRects() override;

    bool isFlipped() const override;
    bool isOpaque() const override { return m_drawsBackground; }
    bool acceptsFirstResponder() const override { return false; }
    void drawRect(const Rect& rect) override;
    // Scrolls towards an event outside the clip view by its distance from the edge.
    bool autoscroll(const Event& event) override;
    void setFrameSize(const Size& size) override;

private:
    void tellScrollView();

    bool m_constrains = true;
    bool m_copiesOnScroll = true;
    bool m_drawsBackground = true;
    Color m_backgroundColor = Color::controlBackgroundColor();
    std::optional<Cursor> m_documentCursor;
};

} // namespace platform
