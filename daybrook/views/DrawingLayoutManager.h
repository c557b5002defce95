#pragma once

#include "platform/core/AttributedString.h"
#include "platform/core/Object.h"
#include "platform/ui/Geometry.h"

// Measures and draws the texts of items (summaries, times, notes) in a
// container of a given size, the one text layout every item goes through.
// Each call lays its text out on its own, so a call may be made while
// another draws (a text attachment measuring its label, say); the text
// passed in is never changed.
class DrawingLayoutManager : public platform::Object {
public:
    // The blank at either end of each line, as the platform's text
    // containers keep it.
    static constexpr double lineFragmentPadding = 5;

    static DrawingLayoutManager& sharedDrawingLayoutManager();

    QString className() const override { return QStringLiteral("DrawingLayoutManager"); }

    // The size of the area the text uses in a container of that size: the
    // lines that fit whole, as wide as the widest with the padding.
    platform::Size requiredSizeForString(const platform::AttributedString& text, const platform::Size& containerSize) const;
    // Draws the lines that fit whole into a container of the rect's size at
    // the rect's origin; when none does (or the text is empty), "..." in the
    // user's display font, if that fits.
    void drawString(const platform::AttributedString& text, const platform::Rect& rect) const;
};
