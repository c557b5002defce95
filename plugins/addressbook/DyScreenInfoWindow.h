#pragma once

#include <platform/core/AttributedString.h>
#include <platform/ui/Window.h>

#include <functional>
#include <memory>

namespace AddressBookPlugIn {

// A text (a phone number) across the screen in large white type on a dark
// translucent plate, to be read from a distance: a borderless window above
// normal windows, gone at the first click in it, when another window
// becomes key or when the application goes inactive. Each text gets a new
// window, kept until it closes. Main thread only.
class DyScreenInfoWindow : public platform::Window {
public:
    // The sizes tried, largest first, until the text fits.
    static constexpr float kFontSizes[] = {200, 144, 96, 90, 84, 72, 64};
    // Measures a text in the bold system font of a size.
    using Measure = std::function<platform::Size(const QString& text, float size)>;

    // Shows the text centred on the screen's visible frame; an empty text
    // shows nothing. Answers the window (nothing for an empty text).
    static std::shared_ptr<DyScreenInfoWindow> showString(const QString& text);
    // The first size at which the text is no wider than 90 % of the visible
    // width (the last size when none is).
    static float fontSizeForText(const QString& text, double visibleWidth, const Measure& measure);
    // The window's frame for a text of that size on that visible frame:
    // as tall as the text, a twentieth of the visible width wider, centred.
    static platform::Rect frameForTextSize(const platform::Size& textSize, const platform::Rect& visibleFrame);
    // The text in the bold system font of the size, white.
    static platform::AttributedString attributedInfoString(const QString& text, float size);

    DyScreenInfoWindow(const platform::AttributedString& text, const platform::Rect& contentRect);

    QString className() const override { return QStringLiteral("DyScreenInfoWindow"); }
    bool canBecomeKeyWindow() const override { return true; }
    bool canBecomeMainWindow() const override { return false; }
    bool acceptsFirstResponder() const override { return false; }
    void close() override;

    // The windows shown and not yet closed, oldest first.
    static const std::vector<std::shared_ptr<DyScreenInfoWindow>>& shownWindows();

private:
    void observe();
};

} // namespace AddressBookPlugIn
