#pragma once

#include "platform/core/AttributedString.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

#include <QFont>
#include <limits>
#include <vector>

namespace platform {

enum class LineBreakMode { WordWrap, CharWrap, Clip, TruncateTail };

// Lines of styled text laid out for a width, measured with the shared font
// metrics. Text space: origin at the top left of the laid-out text, y down.
class TextLayout {
public:
    static constexpr double Unlimited = std::numeric_limits<double>::infinity();

    struct Fragment {
        QString text;
        double x = 0;
        double width = 0;
        QFont font;
        Color color;
        bool underline = false;
        double ascent = 0;  // the font's
    };
    struct Line {
        std::vector<Fragment> fragments;
        double top = 0;
        double ascent = 0;
        double height = 0;
        double width = 0;
    };

    // width: the room for each line (Unlimited: lines end only at line breaks).
    TextLayout(const AttributedString& text, double width, LineBreakMode mode = LineBreakMode::WordWrap);
    TextLayout(const QString& text, const TextAttributes& attributes, double width, LineBreakMode mode = LineBreakMode::WordWrap);

    const std::vector<Line>& lines() const { return m_lines; }
    // The width of the widest line and the height of all lines.
    Size usedSize() const { return m_size; }

    // Draws the lines whose top lies above maxHeight with the current graphics
    // context, the text space's origin at the top left of box (in the
    // current coordinates; the text is upright either way) and aligned in
    // the box's width. maxHeight: the part of the text to draw.
    void draw(const Rect& box, double maxHeight = Unlimited) const;

    // The attributes daybrook draws text with when a run has none.
    static QFont defaultFont();

private:
    struct Piece {
        QString text;
        size_t run = 0;
        bool breakAfter = false;  // a hard line break follows
    };
    struct RunStyle {
        QFont font;
        Color color;
        bool underline = false;
    };

    void layout(const std::vector<std::pair<QString, TextAttributes>>& runs, double width, LineBreakMode mode);
    // Lays out text of the one run as one line when it has no line break and fits; false otherwise.
    bool layoutSingleLine(const QString& text, double width, LineBreakMode mode);
    void finishLine(Line& line, std::vector<Line>& lines, const RunStyle& style) const;

    std::vector<RunStyle> m_styles;
    std::vector<Line> m_lines;
    Size m_size;
    TextAlignment m_alignment = TextAlignment::Natural;
};

} // namespace platform
