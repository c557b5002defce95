#pragma once

#include "platform/ui/Geometry.h"

#include <QtGlobal>
#include <memory>

class DyXMLAttachmentCell;
class DyXMLAttachmentControl;

namespace platform {
class Event;
class View;
} // namespace platform

// Drawing and mouse tracking of the attachment cells of styled text, in the
// view that shows the text.
namespace DyXMLAttachmentCellDrawing {

// The cell's control (made and kept in the cell's view() when it has none
// yet); nothing for a cell without an inner cell.
std::shared_ptr<DyXMLAttachmentControl> controlOfCell(DyXMLAttachmentCell& cell);

// Draws the cell's control into frame of the text view, with a current
// graphics context; the control is made at the first drawing and takes the
// frame at each.
void drawWithFrame(DyXMLAttachmentCell& cell, const platform::Rect& frame, platform::View* textView,
                   qsizetype characterIndex);

// Follows a press (event, in the text view's window) on the cell drawn in
// frame through the window's queue until the mouse goes up, or, without
// untilMouseUp, until the pointer leaves the frame. The control shows itself
// pressed while the pointer is over it. A button or pop-up released inside
// sends its action to its element. Logs "trackMouse=YES" or "trackMouse=NO"
// and answers whether the click ended inside.
bool trackMouse(DyXMLAttachmentCell& cell, const platform::Event& event, const platform::Rect& frame,
                platform::View* textView, qsizetype characterIndex, bool untilMouseUp);

} // namespace DyXMLAttachmentCellDrawing
