#pragma once

#include "daybrook/views/DyMouseOverMatrix.h"

// The matrix of navigation buttons, shown with symbols or with text, or
// hidden, by the settings "UseTextNavigator" and "HideNavigator"; its context
// menu switches between them (items tagged 0 symbols, 1 text, 2 hide/show).
class DyNavigatorMatrix : public DyMouseOverMatrix {
public:
    DyNavigatorMatrix(const platform::Rect& frame, platform::MatrixMode mode, const platform::CellRef& prototype, int rows, int columns);

    QString className() const override { return QStringLiteral("DyNavigatorMatrix"); }

    // Without a superview every item is refused. Otherwise tag 0 is on in
    // symbol mode, tag 1 in text mode (the first cell shows no image), tag 2
    // reads "Hide" or "Show"; every item is enabled.
    std::optional<bool> validateUserInterfaceItem(platform::UserInterfaceItem& item) override;

    // Hides or shows the navigator (flips "HideNavigator").
    void hideNavigator(platform::Object* sender);
    // Text or symbols, shown.
    void showText(platform::Object* sender);
    void showSymbols(platform::Object* sender);

    void viewDidMoveToWindow() override;
    // Applies the settings: symbol mode shows the cells' images, text mode
    // their titles; hidden takes the navigator out of view.
    virtual void configureMatrix();
};
