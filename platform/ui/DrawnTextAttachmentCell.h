#pragma once

#include "platform/core/AttributedString.h"
#include "platform/ui/Geometry.h"

#include <functional>
#include <memory>

namespace platform {

class Event;
class View;

// A text attachment cell that text layouts size and draw in the line: the
// attachment character stands as a box of the cell's size whose bottom edge
// lies cellBaselineOffset().y above the line's baseline (below it for a
// negative y). The box is as wide as the cell, and the line is high enough
// for it. Attachments whose cell is not of this kind are laid out as the
// attachment character in the run's font, unless a drawer made for their
// kind (addDrawer) draws them.
class DrawnTextAttachmentCell : public TextAttachmentCell {
public:
    QString className() const override { return QStringLiteral("NSTextAttachmentCell"); }

    virtual Size cellSize() const = 0;
    virtual Point cellBaselineOffset() const { return Point(); }
    // The frame the cell takes in a line: its size at the origin.
    Rect cellFrame() const { return Rect(Point(), cellSize()); }
    // Draws the cell into frame, in the current coordinates of the current
    // graphics context (which tells whether they are flipped).
    virtual void drawWithFrame(const Rect& frame) = 0;
    // Follows a press (event, in view's window) on the cell drawn in frame
    // (view's coordinates), until the mouse goes up or, without
    // untilMouseUp, until the pointer leaves the frame. Answers whether the
    // press ended on the cell; a cell that takes no clicks answers false.
    virtual bool trackMouse(const Event& event, const Rect& frame, View* view, bool untilMouseUp) { return false; }

    // What draws an attachment cell of a kind a layer below the user
    // interface describes: a drawn cell standing for it, or nothing when the
    // cell is not of the drawer's kind.
    using Drawer = std::function<std::shared_ptr<DrawnTextAttachmentCell>(const std::shared_ptr<TextAttachmentCell>&)>;
    // Adds a drawer (main thread, before text is shown; kept for the process).
    static void addDrawer(Drawer drawer);
    // The cell that draws cell in text: the cell itself when it draws, else
    // the first registered drawer's cell for it; nothing when none draws it.
    static std::shared_ptr<DrawnTextAttachmentCell> drawnCell(const std::shared_ptr<TextAttachmentCell>& cell);
    // The drawn cell of an attachment (see drawnCell); nothing without one.
    static std::shared_ptr<DrawnTextAttachmentCell> drawnCellOf(const std::shared_ptr<TextAttachment>& attachment);
};

} // namespace platform
