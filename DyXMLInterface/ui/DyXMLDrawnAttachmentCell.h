#pragma once

#include "platform/ui/DrawnTextAttachmentCell.h"

#include <memory>

class DyXMLAttachmentCell;

// Stands for the attachment cell of a form control where styled text is
// laid out and shown: sized as the cell says, drawn as its control, and a
// press on it tracked by the control. The styled text keeps the attachment
// cell itself, so that it is written back as it was read.
class DyXMLDrawnAttachmentCell : public platform::DrawnTextAttachmentCell {
public:
    explicit DyXMLDrawnAttachmentCell(const std::shared_ptr<DyXMLAttachmentCell>& cell);

    QString className() const override { return QStringLiteral("DyXMLDrawnAttachmentCell"); }
    QString title() const override;
    const std::shared_ptr<DyXMLAttachmentCell>& attachmentCell() const { return m_cell; }

    platform::Size cellSize() const override;
    // Draws the control into frame (made at the first drawing).
    void drawWithFrame(const platform::Rect& frame) override;
    bool trackMouse(const platform::Event& event, const platform::Rect& frame, platform::View* view,
                    bool untilMouseUp) override;

    // Lets text layouts and text views draw and track the form controls of
    // styled text (once per process, on the main thread, before text is shown).
    static void drawFormControlsInText();

private:
    std::shared_ptr<DyXMLAttachmentCell> m_cell;
};
