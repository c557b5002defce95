/*
 * Builds the platform cell that stands for a form control in styled text. The kind in the
 * description selects the cell class, button looks are applied by a shared helper, and the
 * settings common to all kinds follow; the tool tip and menu titles are stored beside the cell.
 * The description is read once, at building time, so later changes to it are not carried over
 * here. Pop-ups get their own button class, which adds a pair of arrows to the title.
 */
#include "DyXMLInterface/ui/DyXMLAttachmentControl.h"

#include "DyXMLInterface/DyXMLAttachmentCell.h"
#include "DyXMLInterface/DyXMLControlCell.h"
#include "platform/ui/BezierPath.h"
#include "platform/ui/ButtonCell.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextFieldCell.h"

#include <algorithm>

using namespace platform;

namespace {

// A pop-up drawn as a push button: the title at the left and the pop-up's
// double arrow at the right.
class PopUpCell : public ButtonCell {
public:
    using ButtonCell::ButtonCell;
    QString className() const override { return QStringLiteral("NSPopUpButtonCell"); }
    // Needed so that a copy is still a PopUpCell and keeps drawing its arrows.
    std::shared_ptr<Cell> copy() const override { return std::make_shared<PopUpCell>(*this); }

    void drawInteriorWithFrame(const Rect& frame, View* controlView) override
    {
        // The arrow area is as wide as the cell is high, up to 16. A frame of 100 by 20 gives the
        // arrows the right 16 and leaves 84 for the title before its inset.
        const double arrows = std::min(frame.height(), 16.0);
        Rect titleArea, arrowArea;
        frame.divide(&arrowArea, &titleArea, arrows, RectEdge::MaxX);
        ButtonCell::drawInteriorWithFrame(titleArea.insetBy(2, 0), controlView);

        // One arrow up and one down, centred in the arrow area.
        const double w = 3.5, h = 3, gap = 1.5;
        const double x = arrowArea.midX(), y = arrowArea.midY();
        // In a flipped context y grows downwards, so the sign keeps the first arrow above the
        // middle. With the middle at 10 and a flipped context, its base lies at 8.5 and its tip at
        // 5.5; the second arrow mirrors this at 11.5 and 14.5.
        const double up = GraphicsContext::current().isFlipped() ? -1 : 1;
        BezierPath path;
        path.moveToPoint(Point(x - w, y + up * gap));
        path.lineToPoint(Point(x + w, y + up * gap));
        path.lineToPoint(Point(x, y + up * (gap + h)));
        path.closePath();
        path.moveToPoint(Point(x - w, y - up * gap));
        path.lineToPoint(Point(x + w, y - up * gap));
        path.lineToPoint(Point(x, y - up * (gap + h)));
        path.closePath();
        GraphicsContext& context = GraphicsContext::current();
        // Saving and restoring the state keeps the arrow colour from affecting what is drawn
        // afterwards.
        context.saveGraphicsState();
        context.setFillColor(isEnabled() ? Color::controlTextColor() : Color::controlTextColor().withAlphaComponent(0.5));
        path.fill();
        context.restoreGraphicsState();
    }
};

// The button and pop-up cells share their look.
void describeButton(ButtonCell& button, const DyXMLControlCell& description)
{
    // A border shown while the pointer is inside is a border.
    button.setBordered(description.isBordered || description.showsBorderOnlyWhileMouseInside);
    button.setShowsBorderOnlyWhileMouseInside(description.showsBorderOnlyWhileMouseInside);
    button.setBezelStyle(description.bezelStyle);
    // Without an image the position is not set either, and the button keeps its own.
    if (!description.image.isNull()) {
        button.setImage(std::make_shared<Image>(description.image));
        // The description holds a plain number that is cast unchecked, so its values must match
        // those of CellImagePosition.
        button.setImagePosition(CellImagePosition(description.imagePosition));
    }
}

CellRef cellFromDescription(const DyXMLControlCell& description)
{
    // Each kind must assign a cell in the switch, because the common settings after it use the
    // pointer without a test.
    CellRef cell;
    switch (description.kind()) {
    case DyXMLControlCell::Kind::TextField: {
        auto field = std::make_shared<TextFieldCell>(description.title());
        // A bezeled field shows its text on white.
        field->setDrawsBackground(description.isBezeled);
        // Only a starting colour: one given in the description replaces it below.
        field->setBackgroundColor(Color::textBackgroundColor());
        cell = field;
        break;
    }
    // These two kinds are built alike; they differ only by the image, border and bezel values in
    // the description.
    case DyXMLControlCell::Kind::PushButton:
    case DyXMLControlCell::Kind::ImageButton: {
        auto button = std::make_shared<ButtonCell>(description.title());
        describeButton(*button, description);
        cell = button;
        break;
    }
    case DyXMLControlCell::Kind::PopUpButton: {
        auto popUp = std::make_shared<PopUpCell>(description.title());
        describeButton(*popUp, description);
        // Has to follow describeButton, which takes the border from the description and could
        // switch it off.
        popUp->setBordered(true);
        cell = popUp;
        break;
    }
    }
    cell->setBezeled(description.isBezeled);
    cell->setEditable(description.isEditable);
    // Descriptions start out disabled, so a control reacts to the mouse only if its maker enabled
    // it.
    cell->setEnabled(description.isEnabled);
    // Without a font in the description the cell keeps the one it was created with.
    if (description.font)
        cell->setFont(*description.font);
    if (description.backgroundColor)
        cell->setBackgroundColor(Color::fromRGBColor(*description.backgroundColor));
    return cell;
}

} // namespace

std::shared_ptr<DyXMLAttachmentControl> DyXMLAttachmentControl::controlForCell(const DyXMLAttachmentCell& cell)
{
    const std::shared_ptr<DyXMLControlCell>& description = cell.attachmentCell();
    // The null answer tells the drawing code that there is nothing to show or track.
    if (!description)
        return nullptr;
    // The frame is left at its initial value here and is set by the first drawing.
    auto control = std::make_shared<DyXMLAttachmentControl>();
    control->m_cell = cellFromDescription(*description);
    control->m_toolTip = cell.toolTip();
    control->m_itemTitles = cell.popUpItemTitles();
    return control;
}
