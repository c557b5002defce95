#pragma once

#include "platform/ui/ClipView.h"
#include "platform/ui/View.h"

namespace platform {

class Scroller;

// A clip view with scroll bars around it. The wheel and the scroll bars
// scroll within the document; the clip view's own scrollToPoint is not limited.
// It answers the page and line commands of the keys ("scrollPageUp:",
// "scrollPageDown:", "scrollLineUp:", "scrollLineDown:"), so that a document
// view that leaves them to its responder chain scrolls.
class ScrollView : public View {
public:
    enum class BorderType { None, Line, Bezel, Groove };

    explicit ScrollView(const Rect& frame = Rect());
    ~ScrollView() override;

    QString className() const override { return QStringLiteral("NSScrollView"); }

    ClipView* contentView() const { return m_clipView.get(); }
    void setContentView(const std::shared_ptr<ClipView>& clipView);
    View* documentView() const;
    void setDocumentView(const std::shared_ptr<View>& view);
    Rect documentVisibleRect() const;
    Size contentSize() const;

    bool hasVerticalScroller() const { return m_verticalScroller != nullptr; }
    void setHasVerticalScroller(bool flag);
    bool hasHorizontalScroller() const { return m_horizontalScroller != nullptr; }
    void setHasHorizontalScroller(bool flag);
    Scroller* verticalScroller() const { return m_verticalScroller.get(); }
    Scroller* horizontalScroller() const { return m_horizontalScroller.get(); }
    double verticalLineScroll() const { return m_verticalLine; }
    void setVerticalLineScroll(double amount) { m_verticalLine = amount; }
    double horizontalLineScroll() const { return m_horizontalLine; }
    void setHorizontalLineScroll(double amount) { m_horizontalLine = amount; }
    void setLineScroll(double amount) { m_verticalLine = m_horizontalLine = amount; }
    // How much of the visible part stays in view when paging.
    double pageScroll() const { return m_pageScroll; }
    void setPageScroll(double amount) { m_pageScroll = amount; }
    BorderType borderType() const { return m_borderType; }
    void setBorderType(BorderType type);

    // Lays out the clip view and the scroll bars.
    void tile();
    // Shows the clip view's position in the scroll bars.
    virtual void reflectScrolledClipView(ClipView* clipView);
    // Scrolls by whole lines within the document.
    void scrollByLines(double dx, double dy);
    void scrollPageUp();
    void scrollPageDown();
    // By one line up or down.
    void scrollLineUp() { scrollByLines(0, -1); }
    void scrollLineDown() { scrollByLines(0, 1); }

    bool isFlipped() const override { return true; }
    void scrollWheel(const Event& event) override;
    // The parts are tiled again before the frame change is announced, so
    // that observers read the new content size.
    void resizeSubviewsWithOldSize(const Size& oldSize) override;
    void drawRect(const Rect& rect) override;

private:
    void setScroller(std::shared_ptr<Scroller>& scroller, Qt::Orientation orientation, bool flag);
    void scrollerMoved(Qt::Orientation orientation, double value);
    // Moves the visible part by (dx, dy) towards the document's end (right, down on screen), within the document.
    void scrollBy(double dx, double dy);

    std::shared_ptr<ClipView> m_clipView;
    std::shared_ptr<Scroller> m_verticalScroller;
    std::shared_ptr<Scroller> m_horizontalScroller;
    double m_verticalLine = 10;
    double m_horizontalLine = 10;
    double m_pageScroll = 10;
    BorderType m_borderType = BorderType::None;
    bool m_reflecting = false;
};

} // namespace platform
