#pragma once

#include "platform/core/AttributedString.h"
#include "platform/core/Font.h"
#include "platform/core/Object.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

#include <QVariant>
#include <memory>
#include <optional>

namespace platform {

class Event;
class Image;
class Menu;
class View;

// What a cell shows: nothing, its text or its image.
enum class CellType { Null = 0, Text = 1, Image = 2 };
// The size of a control's parts (check boxes, text): regular, small or mini.
enum class ControlSize { Regular = 0, Small = 1, Mini = 2 };
// Cell states: off, on and the mixed state of a three-state cell.
enum CellState : int { MixedState = -1, OffState = 0, OnState = 1 };

// Where a control that hosts a cell edits its text. The cell decides the
// frame (control view coordinates) and the selected range.
class CellEditor {
public:
    virtual ~CellEditor() = default;
    virtual void editInFrame(const Rect& frame, const TextRange& selection) = 0;
};

// A cell: the drawing, tracking and value of one item of a control (a table
// row's column, a matrix's button), drawn with the layer's drawing into a
// frame of its control view. One cell may serve many places: the control
// sets its value and state before each drawing. Copies share nothing but
// the image and the represented object.
class Cell : public Object {
public:
    explicit Cell(CellType type = CellType::Text);
    ~Cell() override;

    QString className() const override { return QStringLiteral("NSCell"); }
    // A new cell of the same class with the same values.
    virtual std::shared_ptr<Cell> copy() const;

    CellType type() const { return m_type; }
    void setType(CellType type) { m_type = type; }

    // ---- Value. A text cell's value is its text; the state is the value of a button.
    virtual QVariant objectValue() const { return m_objectValue; }
    virtual void setObjectValue(const QVariant& value) { m_objectValue = value; }
    QString stringValue() const;
    void setStringValue(const QString& text) { setObjectValue(text); }
    int intValue() const { return objectValue().toInt(); }
    // What a button shows as its name; a text cell's title is its text.
    virtual QString title() const { return stringValue(); }
    virtual void setTitle(const QString& title) { setStringValue(title); }
    const std::shared_ptr<Image>& image() const { return m_image; }
    virtual void setImage(const std::shared_ptr<Image>& image) { m_image = image; }
    const QVariant& representedObject() const { return m_representedObject; }
    void setRepresentedObject(const QVariant& object) { m_representedObject = object; }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // ---- State: off, on, or mixed when the cell allows it (otherwise mixed becomes on).
    int state() const { return m_state; }
    virtual void setState(int state);
    bool allowsMixedState() const { return m_allowsMixedState; }
    void setAllowsMixedState(bool flag) { m_allowsMixedState = flag; }
    // The state a click gives: on → off → mixed (when allowed) → on.
    int nextState() const;
    void setNextState() { setState(nextState()); }

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool flag) { m_enabled = flag; }
    bool isEditable() const { return m_editable; }
    void setEditable(bool flag) { m_editable = flag; }
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool flag) { m_highlighted = flag; }
    bool isBordered() const { return m_bordered; }
    void setBordered(bool flag) { m_bordered = flag; }
    bool isBezeled() const { return m_bezeled; }
    void setBezeled(bool flag) { m_bezeled = flag; }

    // ---- Look. A null font is the system font of the control size.
    Font font() const;
    void setFont(const Font& font) { m_font = font; }
    ControlSize controlSize() const { return m_controlSize; }
    void setControlSize(ControlSize size) { m_controlSize = size; }
    TextAlignment alignment() const { return m_alignment; }
    void setAlignment(TextAlignment alignment) { m_alignment = alignment; }
    // The colour behind the cell (drawn by the cells that draw a background).
    const std::optional<Color>& backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const std::optional<Color>& color) { m_backgroundColor = color; }
    // The attributes the cell's text is drawn with.
    virtual TextAttributes textAttributes() const;

    // Set by the control: whether its editor is over this cell now (the
    // cell then leaves its text to the editor), and whether the pointer is
    // inside the cell.
    bool isBeingEdited() const { return m_beingEdited; }
    void setBeingEdited(bool flag) { m_beingEdited = flag; }
    // Whether a text cell wraps its text at word breaks (else it clips each line).
    bool wraps() const { return m_wraps; }
    void setWraps(bool flag) { m_wraps = flag; }
    // The menu the cell's owner pops up for it (a button's choices).
    const std::shared_ptr<Menu>& menu() const { return m_menu; }
    void setMenu(const std::shared_ptr<Menu>& menu) { m_menu = menu; }
    bool isMouseInside() const { return m_mouseInside; }
    void setMouseInside(bool flag) { m_mouseInside = flag; }

    // ---- Drawing into frame of the control view, with a current graphics context.
    // The size the cell needs (text cells: the text with a margin; image cells: the image).
    virtual Size cellSize() const;
    // The whole cell: its border or bezel, then the interior.
    virtual void drawWithFrame(const Rect& frame, View* controlView);
    // The content: text or image.
    virtual void drawInteriorWithFrame(const Rect& frame, View* controlView);
    // Draws the cell with the highlighted flag set to flag.
    virtual void highlight(bool flag, const Rect& frame, View* controlView);
    // The colour a selected row paints behind the cell; nothing: no highlight.
    virtual std::optional<Color> highlightColorWithFrame(const Rect& frame, View* controlView) const;
    // Where the text goes inside frame.
    virtual Rect titleRectForBounds(const Rect& frame) const;

    // ---- Mouse tracking (CellTracker drives it).
    // Whether a press on the cell tracks it (buttons) rather than selecting.
    virtual bool isTrackable() const { return false; }
    // Whether tracking goes on until the mouse goes up, even outside the cell.
    virtual bool prefersTrackingUntilMouseUp() const { return false; }
    // Tracking begins at point; false: the cell wants no more tracking calls.
    virtual bool startTrackingAt(const Point& point, View* controlView);
    // The pointer moved from last to current inside the cell; false stops the tracking calls.
    virtual bool continueTracking(const Point& last, const Point& current, View* controlView);
    // Tracking ended at stop, with the mouse up or (mouseIsUp false) by leaving the cell.
    virtual void stopTracking(const Point& last, const Point& stop, View* controlView, bool mouseIsUp);
    // A tracked click ended inside the cell: buttons that keep a state take their next one.
    virtual void performClickState() {}

    // ---- Text editing: the cell places the control's editor.
    // Edits in frame (the whole frame by default).
    virtual void editWithFrame(const Rect& frame, View* controlView, CellEditor& editor, const Event* event);
    // Edits in frame with the range start, length selected.
    virtual void selectWithFrame(const Rect& frame, View* controlView, CellEditor& editor, qsizetype start, qsizetype length);

protected:
    Cell(const Cell& other) = default;
    // Draws the cell's text in rect (clipped to it), unless the cell is being edited.
    void drawTitleInRect(const QString& text, const Rect& rect) const;
    // Draws image upright, scaled down to fit rect (never up) and centred in it.
    static void drawImageFitted(const Image& image, const Rect& rect, double fraction);

private:
    CellType m_type;
    QVariant m_objectValue;
    std::shared_ptr<Image> m_image;
    QVariant m_representedObject;
    int m_tag = 0;
    int m_state = OffState;
    bool m_allowsMixedState = false;
    bool m_enabled = true;
    bool m_editable = false;
    bool m_wraps = false;
    std::shared_ptr<Menu> m_menu;
    bool m_highlighted = false;
    bool m_bordered = false;
    bool m_bezeled = false;
    bool m_beingEdited = false;
    bool m_mouseInside = false;
    Font m_font;
    ControlSize m_controlSize = ControlSize::Regular;
    TextAlignment m_alignment = TextAlignment::Natural;
    std::optional<Color> m_backgroundColor;
};

using CellRef = std::shared_ptr<Cell>;

} // namespace platform
