#pragma once

#include "platform/core/AttributedString.h"
#include "platform/core/Object.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/KeptTextLayouts.h"

#include <memory>
#include <optional>
#include <vector>

// Measures and draws the texts of items (summaries, times, notes) in a
// container of a given size, the one text layout every item goes through.
// A text laid out for a container width is kept (a few thousand at most) and
// reused while the font metrics stay the same, so measuring and then drawing
// an item's text, and drawing it again in the next frame, lay it out once.
// Calls share nothing but that store of finished layouts, so a call may be
// made while another draws (a text attachment measuring its label, say);
// the text passed in is never changed.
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
    // A text and the width of the container it will be measured or drawn in.
    struct TextInWidth {
        const platform::AttributedString& text;
        double width = 0;
    };
    // Lays out the texts not laid out yet, side by side on worker threads,
    // so that measuring and drawing them after finds them laid out: a frame
    // of many texts never drawn before (a page of new items) lays them out
    // at once instead of one by one. Text with an attachment (whose cell
    // measures itself on the main thread) waits to be measured.
    void layOutAhead(const std::vector<TextInWidth>& texts) const;
    // How many texts were laid out when measured or drawn, not found laid
    // out before (ahead or by an earlier call).
    qsizetype layoutsMadeWhenAsked() const { return m_layouts.madeWhenAsked(); }
    // Draws the lines that fit whole into a container of the rect's size at
    // the rect's origin; when none does (or the text is empty), "..." in the
    // user's display font, if that fits.
    // color, when given, in place of the text's own colours (an item's
    // text on its coloured body, laid out once with the text measured).
    void drawString(const platform::AttributedString& text, const platform::Rect& rect,
                    const std::optional<platform::Color>& color = std::nullopt) const;

private:
    // The text laid out in a container of the width, as high as it needs
    // (kept for the next call): a container of any height shows its first
    // lines, so measuring in one room and drawing in a lower one lay the
    // text out once.
    std::shared_ptr<const platform::TextLayout> layout(const platform::AttributedString& text, double width) const;

    // A few thousand at most.
    mutable platform::KeptTextLayouts m_layouts{4096};
};
