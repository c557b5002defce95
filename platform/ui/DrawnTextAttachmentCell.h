#pragma once

#include "platform/core/AttributedString.h"
#include "platform/ui/Geometry.h"

namespace platform {

// A text attachment cell that text layouts size and draw in the line: the
// attachment character stands as a box of the cell's size whose bottom edge
// lies cellBaselineOffset().y above the line's baseline (below it for a
// negative y). The box is as wide as the cell, and the line is high enough
// for it. Attachments whose cell is not of this kind are laid out as the
// attachment character in the run's font.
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
};

} // namespace platform
