#pragma once

#include "platform/core/AttributedString.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/GraphicsContext.h"

#include <QFont>
#include <QGlyphRun>
#include <QVarLengthArray>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

class DrawnTextAttachmentCell;

enum class LineBreakMode { WordWrap, CharWrap, Clip, TruncateTail };

// Lines of styled text laid out for a width, measured with the shared font
// metrics. Text space: origin at the top left of the laid-out text, y down.
//
// A layout keeps no state outside itself (the measuring caches answer
// values), so text may be laid out or drawn while another layout draws.
// Text without attachments (whose cells measure themselves) may be laid
// out on any thread: the fonts and measuring caches are each thread's own,
// and measure alike.
class TextLayout {
public:
    static constexpr double Unlimited = std::numeric_limits<double>::infinity();

    // A rectangle text is laid out in: lines wrap to its width less the
    // padding at either end, and only lines that lie whole inside its height
    // count. The text starts the padding in from the container's left edge.
    struct Container {
        Size size;
        double lineFragmentPadding = 0;
    };

    // A stretch of one line in one style. Text is raised by its baseline
    // offset; an attachment whose cell is drawn (cell set) is a box of the
    // cell's size per attachment character instead of text.
    struct Fragment {
        QString text;
        double x = 0;
        double width = 0;
        QFont font;
        Color color;
        bool underline = false;
        double ascent = 0;  // the font's
        std::optional<Color> background;
        std::optional<Shadow> shadow;  // cast by the text (nothing: the drawing's own)
        double baselineOffset = 0;
        // A line through the text, in its colour.
        bool strikethrough = false;
        std::shared_ptr<DrawnTextAttachmentCell> cell;
        // The glyphs of text shaped word by word, made when first drawn.
        mutable std::optional<std::vector<QGlyphRun>> glyphs;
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
    // Laid out in the container (word wrap).
    TextLayout(const AttributedString& text, const Container& container);

    const std::vector<Line>& lines() const { return m_lines; }
    // The width of the widest line and the height of all lines.
    Size usedSize() const { return m_size; }

    // In a container: the number of first lines that lie whole inside its
    // height (all lines without a container), and whether that is all of
    // them. An empty text has no lines and fits; a text none of whose
    // lines fits has lines and does not.
    size_t fittingLineCount() const { return m_fittingLines; }
    bool fitsWhole() const { return m_fittingLines == m_lines.size(); }
    // The area the fitting lines use in the container: from its top left,
    // as wide as the widest of them with the padding at both ends and as
    // high as they are together; the zero rect when no line fits.
    Rect usedRect() const { return m_usedRect; }
    // The same for a container as wide and of another height: the lines
    // stay as they are, only fewer or more of them fit.
    size_t fittingLineCount(double containerHeight) const;
    Rect usedRect(double containerHeight) const;

    // Draws the lines whose top lies above maxHeight with the current graphics
    // context, the text space's origin at the top left of box (in the
    // current coordinates; the text is upright either way) and aligned in
    // the box's width. maxHeight: the part of the text to draw. Runs with a
    // background colour get it painted behind their text.
    void draw(const Rect& box, double maxHeight = Unlimited) const;
    // Draws exactly the fitting lines in a container placed at origin (its
    // top left in flipped coordinates, its bottom left otherwise).
    void drawInContainer(const Point& origin) const;
    // The same in a container as wide and of another height; color, when
    // given, in place of the colours of all runs.
    void drawInContainer(const Point& origin, double containerHeight, const std::optional<Color>& color = std::nullopt) const;

    // The attachment cells of the fitting lines and their frames in text
    // space, in text order.
    struct CellFrame {
        std::shared_ptr<DrawnTextAttachmentCell> cell;
        Rect frame;
    };
    std::vector<CellFrame> cellFrames() const;

    // The attributes daybrook draws text with when a run has none.
    static QFont defaultFont();

private:
    struct Piece {
        QString text;  // borrows the characters of its run's text
        size_t run = 0;
        bool breakAfter = false;  // a hard line break follows
    };
    struct RunStyle {
        QFont font;
        Color color;
        bool underline = false;
        std::optional<Color> background;
        std::optional<Shadow> shadow;
        double baselineOffset = 0;
        bool strikethrough = false;
        std::shared_ptr<DrawnTextAttachmentCell> cell;
    };

    void layout(const std::vector<std::pair<QString, TextAttributes>>& runs, double width, LineBreakMode mode);
    // Draws the first lineCount lines in box (see draw).
    void drawLines(const Rect& box, size_t lineCount, const std::optional<Color>& color = std::nullopt) const;
    // Where a fragment's line through the text lies in text space, the line
    // drawn dx in.
    static QRectF strikethroughRect(const Line& line, const Fragment& f, double dx);
    // Draws the text of the fitting lines that casts no shadow of its own
    // through drawFromAnyThread, when all of it is drawn word by word, and
    // answers true; false, drawing nothing, otherwise.
    bool drawGlyphsFromAnyThread(GraphicsContext& context, const QTransform& textToUser, const Rect& bounds,
                                 double boxWidth, size_t lineCount, const std::optional<Color>& color) const;
    // A word with its blanks: its width and the width of the blanks (all of
    // it when it is blanks only; none in a cell's run).
    struct Measured {
        double width = 0;
        double trailing = 0;
    };
    // Lays out text of the one run as one line when it has no line break and
    // fits; false otherwise, with the words measured on the way in words
    // (the pieces of a word wrap, in order) when it had no line break.
    bool layoutSingleLine(const QString& text, double width, LineBreakMode mode, QVarLengthArray<Measured, 16>& words);
    // trailingBlanks: the width of the blanks the line ends with, which take no room.
    void finishLine(Line& line, std::vector<Line>& lines, const RunStyle& style, double trailingBlanks = 0) const;
    // The width of text of the run (a cell's width per attachment character).
    double measure(const QString& text, size_t run) const;
    Measured measureWord(const QString& word, size_t run) const;
    Fragment fragment(const QString& text, size_t run, double x, double width) const;
    // Where a line starts in a box of the width, by the alignment.
    double indent(const Line& line, double boxWidth) const;
    // The frame of a cell fragment of the line in text space.
    static Rect cellFrame(const Line& line, const Fragment& fragment);

    std::vector<RunStyle> m_styles;
    std::vector<Line> m_lines;
    Size m_size;
    TextAlignment m_alignment = TextAlignment::Natural;
    std::optional<Container> m_container;
    size_t m_fittingLines = 0;
    Rect m_usedRect;
};

} // namespace platform
