/*
 * Adapts a form control's attachment cell to the interface through which styled text lays out,
 * draws and tracks its attachments. Title, size, drawing and tracking are all forwarded to the
 * shared m_cell, which must not be null because they dereference it. Instances come from the
 * drawer that drawFormControlsInText registers, one for each cell it is asked about that is a
 * DyXMLAttachmentCell.
 */
#include "DyXMLInterface/ui/DyXMLDrawnAttachmentCell.h"

#include "DyXMLInterface/DyXMLAttachmentCell.h"
#include "DyXMLInterface/ui/DyXMLAttachmentCell+Drawing.h"

DyXMLDrawnAttachmentCell::DyXMLDrawnAttachmentCell(const std::shared_ptr<DyXMLAttachmentCell>& cell) : m_cell(cell) {}

QString DyXMLDrawnAttachmentCell::title() const
{
    return m_cell->title();
}

platform::Size DyXMLDrawnAttachmentCell::cellSize() const
{
    const QSizeF size = m_cell->cellSize();
    return platform::Size(size.width(), size.height());
}

void DyXMLDrawnAttachmentCell::drawWithFrame(const platform::Rect& frame)
{
    DyXMLAttachmentCellDrawing::drawWithFrame(*m_cell, frame, nullptr, 0);
}

bool DyXMLDrawnAttachmentCell::trackMouse(const platform::Event& event, const platform::Rect& frame, platform::View* view,
                                          bool untilMouseUp)
{
    return DyXMLAttachmentCellDrawing::trackMouse(*m_cell, event, frame, view, 0, untilMouseUp);
}

void DyXMLDrawnAttachmentCell::drawFormControlsInText()
{
    // The initializer of a static runs once, so repeated calls do not add a second drawer.
    static const bool added = [] {
        addDrawer([](const std::shared_ptr<platform::TextAttachmentCell>& cell) -> std::shared_ptr<DrawnTextAttachmentCell> {
            if (auto formControl = std::dynamic_pointer_cast<DyXMLAttachmentCell>(cell))
                return std::make_shared<DyXMLDrawnAttachmentCell>(formControl);
            return nullptr;
        });
        return true;
    }();
    (void)added;
}
