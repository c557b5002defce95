#pragma once

#include "platform/ui/View.h"

#include <memory>

namespace platform {

class Drawer;

// The edge by which the user widens or narrows a drawer, as a window is
// resized by its border: a thin strip that stands at the outer side of the
// drawer's pane (the side away from the window, on whichever edge the
// drawer opened), shows the left-right resize cursor, and while dragged
// gives the drawer the content width that keeps the edge under the
// pointer, within the least and most widths given. Put it last among the
// subviews of the drawer's content view, so that it lies over the others.
class DrawerResizeHandle : public View {
public:
    static constexpr double Thickness = 5;

    DrawerResizeHandle(const std::shared_ptr<Drawer>& drawer, double minWidth, double maxWidth);
    QString className() const override { return QStringLiteral("DrawerResizeHandle"); }

    // Keeps the strip at the outer side as the pane is laid out.
    void resizeWithOldSuperviewSize(const Size& oldSize) override;
    void viewDidMoveToSuperview() override;
    void resetCursorRects() override;
    void mouseDown(const Event& event) override;

private:
    void placeAtOuterSide();

    std::weak_ptr<Drawer> m_drawer;
    double m_minWidth;
    double m_maxWidth;
};

} // namespace platform
