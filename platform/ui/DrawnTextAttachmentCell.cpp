/*
 * Finds the cell that can draw a text attachment. Registered drawers sit in one process-wide list
 * and are asked in the order they were added, so an earlier one wins where two would accept the
 * same cell.
 */
#include "platform/ui/DrawnTextAttachmentCell.h"

#include <vector>

namespace platform {

namespace {

std::vector<DrawnTextAttachmentCell::Drawer>& drawers()
{
    // Allocated once and never deleted, so the list stays usable while other statics are destroyed
    // at exit.
    static auto* shared = new std::vector<DrawnTextAttachmentCell::Drawer>();
    return *shared;
}

} // namespace

void DrawnTextAttachmentCell::addDrawer(Drawer drawer)
{
    drawers().push_back(std::move(drawer));
}

std::shared_ptr<DrawnTextAttachmentCell> DrawnTextAttachmentCell::drawnCell(const std::shared_ptr<TextAttachmentCell>& cell)
{
    if (!cell)
        return nullptr;
    if (auto drawn = std::dynamic_pointer_cast<DrawnTextAttachmentCell>(cell))
        return drawn;
    for (const Drawer& drawer : drawers())
        if (auto drawn = drawer(cell))
            return drawn;
    return nullptr;
}

std::shared_ptr<DrawnTextAttachmentCell> DrawnTextAttachmentCell::drawnCellOf(const std::shared_ptr<TextAttachment>& attachment)
{
    return attachment ? drawnCell(attachment->attachmentCell()) : nullptr;
}

} // namespace platform
