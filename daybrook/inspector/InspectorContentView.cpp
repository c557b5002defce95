/*
 * Draws the white card behind the control being edited. setControl keeps only a weak reference to
 * the focused control and asks for a redraw; drawRect then works out the card anew from
 * editorFrame, stores it through setControlRect and paints it. The card's place is therefore never
 * older than the last drawing that got past the focus tests.
 */
#include "daybrook/inspector/InspectorContentView.h"

#include "platform/ui/Color.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"

using platform::Rect;

InspectorContentView::InspectorContentView(const Rect& frame)
    : View(frame)
{
}

void InspectorContentView::setDrawDropShadowSize(const platform::Size& offset, double blurRadius,
                                                 const std::optional<platform::Color>& color)
{
    if (!canDrawShadow())
        return;
    platform::Shadow shadow;
    shadow.offset = offset;
    shadow.blurRadius = blurRadius;
    shadow.color = color;
    platform::GraphicsContext::current().setShadow(shadow);
}

void InspectorContentView::setDrawDropShadow(bool flag)
{
    if (flag)
        setDrawDropShadowSize(platform::Size(0, -4), 7.0, platform::Color::lightGrayColor().withAlphaComponent(0.66));
    else
        setDrawDropShadowSize(platform::Size(0, 0), 0.0, std::nullopt);
}

void InspectorContentView::setControl(platform::View* control)
{
    // Held weakly, so a control that goes away with its pane reads as no control at the next
    // drawing.
    m_control = control ? control->sharedView() : nullptr;
    setNeedsDisplay(true);
}

void InspectorContentView::setControlRect(const Rect& rect)
{
    // (10, 20, 100, 18) becomes (9, 19, 102, 20). An empty rectangle must stay unchanged, because
    // drawRect compares it with Rect() to know there is no card.
    m_controlRect = rect.size.width != 0 ? Rect(rect.origin.x - 1, rect.origin.y - 1, rect.size.width + 2, rect.size.height + 2)
                                         : rect;
}

std::optional<Rect> InspectorContentView::editorFrame(const platform::View& control)
{
    if (const auto* field = dynamic_cast<const platform::TextField*>(&control)) {
        // The field editor edits the field's own line: no editor, no editing.
        if (!field->currentEditor() || !field->isEditable())
            return std::nullopt;
        return field->frame();
    }
    const platform::View* editor = &control;
    if (const auto* scroll = dynamic_cast<const platform::ScrollView*>(&control))
        editor = scroll->documentView();
    // A scroll view without a document gives null here, and the cast of null falls into the same
    // answer as a view that is not a text view.
    const auto* text = dynamic_cast<const platform::TextView*>(editor);
    if (!text || !text->isEditable())
        return std::nullopt;
    // A frame is already in the superview's coordinates; only the document of a scroll view has to
    // be converted.
    if (editor == &control || !control.superview())
        return editor->frame();
    return control.superview()->convertRectFromView(editor->bounds(), editor);
}

void InspectorContentView::drawRect(const Rect& rect)
{
    View::drawRect(rect);
    platform::View* focused = control();
    if (!focused || !window() || !window()->isKeyWindow() || !focused->superview())
        return;
    const Rect controlFrame = convertRectFromView(focused->frame(), focused->superview());
    Rect card;
    if (const std::optional<Rect> editor = editorFrame(*focused)) {
        card = convertRectFromView(*editor, focused->superview());
        // A text wider than its scroll view would push the card past the control's edge.
        if (card.size.width > controlFrame.size.width)
            card.size.width = controlFrame.size.width;
    }
    // Without an editor the card is still empty here, which also clears the rectangle of the
    // control edited before.
    setControlRect(card);
    if (m_controlRect == Rect())
        return;
    auto& context = platform::GraphicsContext::current();
    setDrawDropShadow(true);
    context.setColor(platform::Color::whiteColor());
    context.fillRect(m_controlRect, platform::CompositingOperation::SourceOver);
    // Switched off before the outline is drawn, so that only the filled card casts a shadow.
    setDrawDropShadow(false);
    context.setColor(platform::Color::lightGrayColor());
    context.frameRect(m_controlRect, 1.0, platform::CompositingOperation::SourceOver);
}
