#pragma once

#include "platform/ui/PopUpButton.h"

#include <QString>

// The pop-up of duration themes: one item per stored theme, titled with the
// theme's shown name and tagged with its row (two rows showing the same name
// keep an item each); with user input allowed, a last item "Input" (tag -1)
// stands for a range typed by hand. Building selects the theme that the
// setting "UseDurationTheme" names, or row 0. The owner reacts to the
// pop-up's action itself. Main thread.
class DyDurationPopUpButton : public platform::PopUpButton {
public:
    static constexpr int kInputTag = -1;

    // Small, borderless, with its arrow at the bottom, and built.
    explicit DyDurationPopUpButton(const platform::Rect& frame = platform::Rect());
    QString className() const override { return QStringLiteral("DyDurationPopUpButton"); }

    // Rebuilds the items from the themes as they are now.
    void configureButton();

    // The expression of a row; a null text outside the themes (the "Input" item's -1 too).
    static QString durationThemeAtIndex(int index);
    // "Theme<tag>" of the selected item; with nothing selected, row 0.
    QString selectedThemeKey() const;
    // The selected row's expression; a null text for the "Input" item.
    QString selectedDurationTheme() const;
    // The index of the first item whose theme has this expression; -1 when
    // none has (the "Input" item never matches).
    int itemWithTheme(const QString& theme) const;

    bool allowUserInput() const { return m_allowUserInput; }
    // Keeps the flag and rebuilds the items.
    void setAllowUserInput(bool allow);

private:
    int selectedRow() const;

    bool m_allowUserInput = false;
};
