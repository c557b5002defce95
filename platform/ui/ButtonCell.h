#pragma once

#include "platform/ui/Cell.h"

namespace platform {

// How a button behaves and shows its state, with the original's numbers.
enum class ButtonType {
    MomentaryLight = 0,
    PushOnPushOff = 1,
    Toggle = 2,
    Switch = 3,
    Radio = 4,
    MomentaryChange = 5,
    OnOff = 6,
    MomentaryPushIn = 7,
};

// Where a button's image goes relative to its title.
enum class CellImagePosition {
    NoImage = 0,
    ImageOnly = 1,
    ImageLeft = 2,
    ImageRight = 3,
    ImageBelow = 4,
    ImageAbove = 5,
    ImageOverlaps = 6,
};

// A button drawn as a cell: a push button with a rounded bezel (shown
// always, or only while the pointer is inside), a check box (switch) with
// on, off and mixed states, or a radio button; with a title and an image.
// Its value is its state. A tracked click that ends inside gives buttons
// that keep a state their next one.
class ButtonCell : public Cell {
public:
    explicit ButtonCell(const QString& title = QString());

    QString className() const override { return QStringLiteral("NSButtonCell"); }
    std::shared_ptr<Cell> copy() const override;

    ButtonType buttonType() const { return m_buttonType; }
    // Switches and radio buttons lose the bezel and show their box left of the title.
    void setButtonType(ButtonType type);
    // Kept for those that ask; a bordered button draws its rounded bezel.
    int bezelStyle() const { return m_bezelStyle; }
    void setBezelStyle(int style) { m_bezelStyle = style; }
    CellImagePosition imagePosition() const { return m_imagePosition; }
    void setImagePosition(CellImagePosition position) { m_imagePosition = position; }
    // The bezel shows exactly while the pointer is inside, bordered or not.
    bool showsBorderOnlyWhileMouseInside() const { return m_borderOnlyWhileMouseInside; }
    void setShowsBorderOnlyWhileMouseInside(bool flag) { m_borderOnlyWhileMouseInside = flag; }
    // Shown while a button that keeps its state is in (on or mixed), and
    // while a momentary-change button is pressed.
    const std::shared_ptr<Image>& alternateImage() const { return m_alternateImage; }
    void setAlternateImage(const std::shared_ptr<Image>& image) { m_alternateImage = image; }

    QVariant objectValue() const override { return state(); }
    void setObjectValue(const QVariant& value) override { setState(value.toInt()); }
    QString title() const override { return m_title; }
    void setTitle(const QString& title) override { m_title = title; }
    // Whether the button keeps a state between clicks (not a momentary one).
    bool keepsState() const;
    // A bezel button that keeps its state and is on or mixed: drawn pressed in.
    bool isPressedIn() const;

    Size cellSize() const override;
    void drawWithFrame(const Rect& frame, View* controlView) override;
    void drawInteriorWithFrame(const Rect& frame, View* controlView) override;
    // Draws the button's own look (bezel and interior) with the flag set;
    // an interior a subclass draws is not called.
    void highlight(bool flag, const Rect& frame, View* controlView) override;

    bool isTrackable() const override { return true; }
    bool prefersTrackingUntilMouseUp() const override { return true; }
    void performClickState() override;

    // The side of a check box or radio button for the control size.
    double boxSize() const;
    // Where the check box or radio button goes in frame.
    Rect boxRectForBounds(const Rect& frame) const;

protected:
    ButtonCell(const ButtonCell& other) = default;

private:
    bool isSwitchOrRadio() const { return m_buttonType == ButtonType::Switch || m_buttonType == ButtonType::Radio; }
    std::shared_ptr<Image> shownImage() const;
    // The background colour and the bezel.
    void drawBezel(const Rect& frame) const;
    void drawBox(const Rect& box) const;

    ButtonType m_buttonType = ButtonType::MomentaryPushIn;
    int m_bezelStyle = 1;
    CellImagePosition m_imagePosition = CellImagePosition::NoImage;
    bool m_borderOnlyWhileMouseInside = false;
    std::shared_ptr<Image> m_alternateImage;
    QString m_title;
};

} // namespace platform
