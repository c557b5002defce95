/*
 * Holds one item's value, state and look, with default measuring, drawing, tracking and editing
 * that subclasses can override. Text runs from the object value through stringValue and title into
 * both cellSize and the drawing, and both use textAttributes, so measured and drawn text agree.
 * drawWithFrame paints the border and then calls the virtual interior, which lets a subclass
 * replace the content alone.
 */
#include "platform/ui/Cell.h"

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/QtFont.h"
#include "platform/ui/StringDrawing.h"
#include "platform/ui/View.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// The system font's size for each control size.
float systemFontSize(ControlSize size)
{
    switch (size) {
    case ControlSize::Small:
        return 11;
    case ControlSize::Mini:
        return 9;
    case ControlSize::Regular:
        break;
    }
    return 13;
}

// Room left and right of a text cell's text.
constexpr double TextMargin = 2.0;

} // namespace

Cell::Cell(CellType type) : m_type(type) {}

Cell::~Cell() = default;

std::shared_ptr<Cell> Cell::copy() const
{
    return std::shared_ptr<Cell>(new Cell(*this));
}

QString Cell::stringValue() const
{
    const QVariant value = objectValue();
    if (!value.isValid())
        return QString();
    // An attributed string is a custom type that QVariant's toString doesn't turn into its text,
    // so its plain characters are taken out here.
    if (value.metaType() == QMetaType::fromType<AttributedString>())
        return value.value<AttributedString>().string();
    return value.toString();
}

void Cell::setState(int state)
{
    // Any value other than 0 and -1 counts as on, so 5 is stored as 1. This keeps m_state to the
    // three values that nextState handles.
    if (state == MixedState)
        m_state = m_allowsMixedState ? MixedState : OnState;
    else
        m_state = state != OffState ? OnState : OffState;
}

int Cell::nextState() const
{
    switch (m_state) {
    case OnState:
        return OffState;
    case OffState:
        return m_allowsMixedState ? MixedState : OnState;
    // Reached from mixed, including a cell left mixed after setAllowsMixedState(false), which
    // doesn't touch the state.
    default:
        return OnState;
    }
}

Font Cell::font() const
{
    // Worked out on each call, so a later change of control size also changes the font as long as
    // none was set.
    return m_font.isNull() ? QtFont::systemFontOfSize(systemFontSize(m_controlSize)) : m_font;
}

TextAttributes Cell::textAttributes() const
{
    TextAttributes attributes;
    attributes.font = font();
    attributes.paragraphStyle = ParagraphStyle{m_alignment};
    attributes.foregroundColor = (m_enabled ? Color::controlTextColor() : Color::grayColor()).toRGBColor();
    return attributes;
}

Size Cell::cellSize() const
{
    switch (m_type) {
    case CellType::Text: {
        const Size text = StringDrawing::sizeWithAttributes(title(), textAttributes());
        const double border = m_bordered || m_bezeled ? 2.0 : 0.0;
        // This is the reverse of titleRectForBounds. Bordered text of 30.2 by 15 needs 31 + 4 + 4
        // = 39 by 19, and insetting that by 4 and 2 gives back 31 by 15.
        return {std::ceil(text.width) + 2 * TextMargin + 2 * border, std::ceil(text.height) + 2 * border};
    }
    case CellType::Image:
        return m_image ? m_image->size() : Size();
    case CellType::Null:
        break;
    }
    return {};
}

void Cell::drawWithFrame(const Rect& frame, View* controlView)
{
    if (m_bordered || m_bezeled) {
        GraphicsContext& context = GraphicsContext::current();
        context.saveGraphicsState();
        // When both flags are set, the bezel's colour wins over the plain black border.
        context.setFillColor(m_bezeled ? Color::controlShadowColor() : Color::blackColor());
        context.frameRect(frame, 1.0, CompositingOperation::SourceOver);
        context.restoreGraphicsState();
    }
    drawInteriorWithFrame(frame, controlView);
}

void Cell::drawInteriorWithFrame(const Rect& frame, View*)
{
    switch (m_type) {
    case CellType::Text:
        drawTitleInRect(title(), titleRectForBounds(frame));
        break;
    case CellType::Image:
        if (m_image)
            drawImageFitted(*m_image, frame, m_enabled ? 1.0 : 0.5);
        break;
    case CellType::Null:
        break;
    }
}

void Cell::drawImageFitted(const Image& image, const Rect& rect, double fraction)
{
    const Size size = image.size();
    // Guards the divisions below against an image with no width or height.
    if (size.width <= 0 || size.height <= 0 || rect.isEmpty())
        return;
    // The smallest ratio keeps the proportions, and 1.0 prevents enlarging. A 32 by 16 image in a
    // 16 by 16 rect scales by 0.5 to 16 by 8, with 4 left free above and below.
    const double scale = std::min({1.0, rect.width() / size.width, rect.height() / size.height});
    const Size shown(size.width * scale, size.height * scale);
    image.drawInRect(Rect(rect.midX() - shown.width / 2, rect.midY() - shown.height / 2, shown.width, shown.height), Rect(),
                     CompositingOperation::SourceOver, fraction, true);
}

void Cell::highlight(bool flag, const Rect& frame, View* controlView)
{
    // The flag outlasts the drawing, so later draws look the same until it is changed.
    m_highlighted = flag;
    drawWithFrame(frame, controlView);
}

std::optional<Color> Cell::highlightColorWithFrame(const Rect&, View*) const
{
    return Color::selectedControlColor();
}

Rect Cell::titleRectForBounds(const Rect& frame) const
{
    const double border = m_bordered || m_bezeled ? 2.0 : 0.0;
    return frame.insetBy(TextMargin + border, border);
}

void Cell::drawTitleInRect(const QString& text, const Rect& rect) const
{
    // While the editor is over the cell, drawing the text too would show it twice.
    if (m_beingEdited || text.isEmpty())
        return;
    StringDrawing::drawInRect(text, rect, textAttributes(), m_wraps ? LineBreakMode::WordWrap : LineBreakMode::Clip);
}

bool Cell::startTrackingAt(const Point&, View*)
{
    return true;
}

bool Cell::continueTracking(const Point&, const Point&, View*)
{
    return true;
}

void Cell::stopTracking(const Point&, const Point&, View*, bool) {}

void Cell::editWithFrame(const Rect& frame, View*, CellEditor& editor, const Event*)
{
    // An empty range at 0 selects nothing; selectWithFrame is the variant that passes on a
    // selection.
    editor.editInFrame(frame, TextRange{0, 0});
}

void Cell::selectWithFrame(const Rect& frame, View*, CellEditor& editor, qsizetype start, qsizetype length)
{
    editor.editInFrame(frame, TextRange{start, length});
}

} // namespace platform
