/*
 * Breaks styled text into lines of fragments, measures them and draws them. The constructors turn
 * their input into runs and call layout(), which makes one style per run, tries a single line
 * first, and otherwise cuts the runs into pieces, fills lines, truncates if asked and stacks the
 * lines from the top. Positions are kept in text coordinates, with y growing downwards from the
 * first line; drawLines() maps them to the context and draws backgrounds, then text, then
 * attachment cells. Measuring and drawing both read the finished lines, so a change to how widths
 * are summed affects wrapping, alignment and strikethrough together.
 */
#include "platform/ui/TextLayout.h"

#include "platform/ui/DrawnTextAttachmentCell.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/QtFont.h"
#include "platform/ui/TextKey.h"
#include "platform/ui/WordGlyphs.h"

#include <QPaintDevice>
#include <QStaticText>
#include <algorithm>
#include <functional>

namespace platform {

namespace {

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029);
}

bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t';
}

// A part of a text that borrows its characters, for measuring in place:
// words are looked up in the measuring caches without a copy of each
// (valid while the text lives, never kept).
QString borrowed(const QString& text, qsizetype from, qsizetype length)
{
    return QString::fromRawData(text.constData() + from, length);
}

QString withoutTrailingSpaces(const QString& text)
{
    // Text made of blanks alone gives an empty result, which measureWord relies on.
    qsizetype n = text.size();
    while (n > 0 && isSpace(text[n - 1]))
        --n;
    return borrowed(text, 0, n);
}

const QString ellipsis = QStringLiteral("\u2026");

// The most characters of text from `from` on that fit (fits answers whether
// a part does; a longer part is never narrower), never ending between the
// two halves of a surrogate pair. A hint (the length that fitted last time)
// is tried first, with one more character: lines of like text cost two
// measurements. Without it, or past it, the length is found by growing in
// doubling steps, then halving, so a text of any length costs a few
// measurements of parts at most about twice the answer long.
qsizetype fittingLength(const QString& text, qsizetype from, const std::function<bool(const QString&)>& fits, qsizetype hint = 0)
{
    const qsizetype available = text.size() - from;
    // The answer lies from good up to, but not including, bad; each probe moves one of the two
    // until they are neighbours.
    qsizetype good = 0;  // fits
    qsizetype bad = available + 1;  // does not (or lies past the end)
    const auto probe = [&](qsizetype n) {
        if (fits(text.mid(from, n)))
            good = n;
        else
            bad = n;
    };
    // If the hint fits and one more character does not, both bounds are settled here. If the hint
    // fails, it becomes the upper bound and only the halving below is left.
    if (hint > 0 && hint <= available) {
        probe(hint);
        if (good == hint && hint < available)
            probe(hint + 1);
    }
    // Growing goes on while no length has failed. With 10 characters of which 5 fit, and no hint,
    // it tries 1, 3 and 7; 7 fails, and the halving tries 5 and 6 and answers 5.
    for (qsizetype step = std::max<qsizetype>(1, good); bad > available && good < available; step *= 2)
        probe(std::min(available, good + step));
    while (bad - good > 1)
        probe(good + (bad - good) / 2);
    if (good > 0 && good < available && text[from + good - 1].isHighSurrogate() && text[from + good].isLowSurrogate())
        --good;
    return good;
}

// Shaped text, so that text drawn again is not shaped again.
const QStaticText& shaped(const QString& text, const QFont& font)
{
    // The reference points into the cache, so it is to be used before the next lookup, which may
    // move or clear the entries.
    static TextCache<QStaticText> cache(4096);
    return cache.value(text, font, [&] {
        QStaticText staticText(text);
        // Without this QStaticText would guess the format, and text that looks like markup would
        // be shown as rich text.
        staticText.setTextFormat(Qt::PlainText);
        return staticText;
    });
}

} // namespace

QFont TextLayout::defaultFont()
{
    static const QFont font = QtFont::toQFont(QtFont::systemFontOfSize(12));
    return font;
}

namespace {

// Each run gets a string of its own. The pieces in layout() borrow from these strings, so the
// vector must live until layout() returns.
std::vector<std::pair<QString, TextAttributes>> runsOf(const AttributedString& text)
{
    std::vector<std::pair<QString, TextAttributes>> runs;
    for (const auto& run : text.runs())
        runs.emplace_back(text.string().mid(run.range.location, run.range.length), run.attributes);
    return runs;
}

} // namespace

TextLayout::TextLayout(const AttributedString& text, double width, LineBreakMode mode)
{
    layout(runsOf(text), width, mode);
}

TextLayout::TextLayout(const QString& text, const TextAttributes& attributes, double width, LineBreakMode mode)
{
    layout({{text, attributes}}, width, mode);
}

TextLayout::TextLayout(const AttributedString& text, const Container& container) : m_container(container)
{
    // The padding is taken off both sides: a container 100 wide with a padding of 5 wraps at 90.
    // The two results below replace those layout() set for all lines.
    layout(runsOf(text), std::max(0.0, container.size.width - 2 * container.lineFragmentPadding), LineBreakMode::WordWrap);
    m_fittingLines = fittingLineCount(container.size.height);
    m_usedRect = usedRect(container.size.height);
}

size_t TextLayout::fittingLineCount(double containerHeight) const
{
    // The first lines whose bottom lies inside the container's height (a
    // line that is higher only by the rounding of its sums fits).
    constexpr double tolerance = 1e-6;
    size_t count = 0;
    while (count < m_lines.size() && m_lines[count].top + m_lines[count].height <= containerHeight + tolerance)
        ++count;
    return count;
}

Rect TextLayout::usedRect(double containerHeight) const
{
    const size_t count = fittingLineCount(containerHeight);
    // When no line fits the rectangle is empty, without even the padding.
    if (count == 0)
        return Rect();
    double widest = 0;
    for (size_t i = 0; i < count; ++i)
        widest = std::max(widest, m_lines[i].width);
    // With a widest line of 70 and a padding of 5 the width is 80; lines that do not fit are not
    // looked at.
    const double padding = m_container ? m_container->lineFragmentPadding : 0;
    return Rect(0, 0, widest + 2 * padding, m_lines[count - 1].top + m_lines[count - 1].height);
}

// The steps depend on each other: styles come first because measuring reads them by run number,
// lines get their heights as they are finished, and truncation must come before the widest line is
// taken for m_size.
void TextLayout::layout(const std::vector<std::pair<QString, TextAttributes>>& runs, double width, LineBreakMode mode)
{
    const FontMetrics& metrics = FontMetrics::shared();
    for (const auto& [text, attributes] : runs) {
        RunStyle style;
        style.font = attributes.font ? QtFont::toQFont(*attributes.font) : defaultFont();
        style.color = attributes.foregroundColor ? Color::fromRGBColor(*attributes.foregroundColor) : Color::blackColor();
        if (attributes.backgroundColor)
            style.background = Color::fromRGBColor(*attributes.backgroundColor);
        // Only the low byte decides whether there is a line; higher bits alone do not turn it on.
        style.underline = attributes.underlineStyle && (*attributes.underlineStyle & 0xff) != UnderlineStyleNone;
        // The underline goes into the font, so the font comparison in append() also keeps
        // underlined and plain text in separate fragments.
        if (style.underline)
            style.font.setUnderline(true);
        if (attributes.shadow) {
            const TextShadow& shadow = *attributes.shadow;
            style.shadow = Shadow{Size(shadow.offsetWidth, shadow.offsetHeight), shadow.blurRadius,
                                  shadow.color ? std::optional<Color>(Color::fromRGBColor(*shadow.color)) : std::nullopt};
        }
        style.strikethrough = attributes.strikethroughStyle && (*attributes.strikethroughStyle & 0xff) != UnderlineStyleNone;
        style.baselineOffset = attributes.baselineOffset.value_or(0);
        style.cell = DrawnTextAttachmentCell::drawnCellOf(attributes.attachment);
        // One style per run in the same order, so that a run's number is also its index here.
        m_styles.push_back(style);
    }
    // The first run's paragraph style sets the alignment of the whole layout.
    if (!runs.empty() && runs.front().second.paragraphStyle)
        m_alignment = runs.front().second.paragraphStyle->alignment;

    // Without a container every line counts.
    const auto finish = [this] {
        m_fittingLines = m_lines.size();
        m_usedRect = Rect(Point(), m_size);
    };

    // One run on one line (the usual label): measured once.
    QVarLengthArray<Measured, 16> words;
    // On failure words may still hold the measurements taken so far, which the wrapping below can
    // use.
    if (runs.size() == 1 && layoutSingleLine(runs.front().first, width, mode, words)) {
        finish();
        return;
    }

    // Pieces: words with their trailing spaces (single characters when
    // breaking by character), each ending the line when a hard break follows.
    std::vector<Piece> pieces;
    for (size_t r = 0; r < runs.size(); ++r) {
        const QString& text = runs[r].first;
        qsizetype start = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (isLineBreak(c)) {
                // Two breaks in a row give an empty piece, and so an empty line. A break at the
                // very end of the text starts no further line.
                pieces.push_back({borrowed(text, start, i - start), r, true});
                // A carriage return followed by a line feed is one break, not two.
                if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                    ++i;
                start = i + 1;
            } else if (mode == LineBreakMode::CharWrap || (isSpace(c) && (i + 1 == text.size() || !isSpace(text[i + 1])))) {
                // The cut comes after the last blank of a group: "ab  cd" gives "ab  " and "cd". A
                // run is cut on its own, so a piece has one style.
                pieces.push_back({borrowed(text, start, i + 1 - start), r, false});
                start = i + 1;
            }
        }
        if (start < text.size())
            pieces.push_back({borrowed(text, start, text.size() - start), r, false});
    }

    // Pieces of a character wrap are single characters, so measurements of words cannot stand for
    // them.
    const bool reuse = mode != LineBreakMode::CharWrap && !words.empty() && size_t(words.size()) == pieces.size();
    const bool wrap = (mode == LineBreakMode::WordWrap || mode == LineBreakMode::CharWrap) && width < Unlimited;
    Line line;
    auto append = [&](const QString& text, size_t run, double w) {
        const RunStyle& style = m_styles[run];
        const Fragment* last = line.fragments.empty() ? nullptr : &line.fragments.back();
        // Neighbouring text that looks the same becomes one fragment and is drawn in one go. Cells
        // are not joined, so each cell fragment keeps its own cell and position.
        if (last && !last->cell && !style.cell && last->font == style.font && last->color == style.color
            && last->background == style.background && last->baselineOffset == style.baselineOffset
            && last->shadow == style.shadow && last->strikethrough == style.strikethrough) {
            line.fragments.back().text += text;
            line.fragments.back().width += w;
        } else {
            // A fragment keeps characters of its own (the pieces borrow the runs').
            line.fragments.push_back(fragment(QString(text.constData(), text.size()), run, line.width, w));
        }
        line.width += w;
    };
    size_t lastRun = 0;
    // The width of the blanks that end the line so far.
    double trailing = 0;
    // finishLine leaves an empty line behind, so the count of blanks has to start again with it.
    const auto endLine = [&](size_t run) {
        finishLine(line, m_lines, m_styles[run], trailing);
        trailing = 0;
    };
    for (const Piece& piece : pieces) {
        lastRun = piece.run;
        // Words measured for one line that did not fit are the pieces of the
        // wrap (the same splitting at blanks): measured once.
        const size_t index = size_t(&piece - pieces.data());
        const Measured measured = piece.text.isEmpty() ? Measured()
                                  : reuse             ? words[index]
                                                      : measureWord(piece.text, piece.run);
        // The room the word needs: its trailing spaces may hang past the line's end.
        const double needed = wrap ? measured.width - measured.trailing : 0;
        // An empty line is not ended here, or a long first word would leave a blank line above it.
        if (wrap && !line.fragments.empty() && line.width + needed > width)
            endLine(piece.run);
        // The line is empty at this point, since a word wider than the whole width has just ended
        // any line in progress. With 10 per character and a width of 50, a word of 12 characters
        // is cut into 5, 5 and 2, and the next word may follow the last 2.
        if (wrap && needed > width) {
            // A word longer than the line: as many characters per line as fit (at least one).
            const QString& word = piece.text;
            qsizetype from = 0;
            qsizetype n = 0;  // the length of the line before
            while (from < word.size()) {
                const double room = width - line.width;
                // The minimum of one keeps the loop moving when nothing fits. The length of the
                // line before serves as the hint.
                n = std::max<qsizetype>(
                    1, fittingLength(word, from, [&](const QString& part) { return measure(part, piece.run) <= room; }, n));
                const QString part = word.mid(from, n);
                const Measured partMeasured = measureWord(part, piece.run);
                append(part, piece.run, partMeasured.width);
                // A part made only of blanks adds to the blanks before it; anything else starts
                // the count afresh with its own. After a trailing 4, a blank part of 8 gives 12.
                trailing = partMeasured.width == partMeasured.trailing ? trailing + partMeasured.width : partMeasured.trailing;
                from += n;
                if (from < word.size())
                    endLine(piece.run);
            }
        } else if (!piece.text.isEmpty()) {
            append(piece.text, piece.run, measured.width);
            trailing = measured.width == measured.trailing ? trailing + measured.width : measured.trailing;
        }
        if (piece.breakAfter)
            endLine(piece.run);
    }
    if (!line.fragments.empty()) {
        const RunStyle plain{.font = defaultFont(), .color = Color::blackColor(), .background = {}, .shadow = {}, .cell = {}};
        finishLine(line, m_lines, m_styles.empty() ? plain : m_styles[lastRun], trailing);
    }

    // Works backwards from the last fragment. With a width of 100, an ellipsis of 10 and a last
    // fragment at 60, that fragment has room for 30; if none of its characters fit, it is dropped
    // and the one before gets the ellipsis. Heights stay as they were set before the cut.
    if (mode == LineBreakMode::TruncateTail && width < Unlimited) {
        for (Line& l : m_lines) {
            if (l.width <= width || l.fragments.empty())
                continue;
            while (!l.fragments.empty()) {
                Fragment& last = l.fragments.back();
                if (last.cell) {
                    // A cell is kept whole or left out.
                    if (l.fragments.size() == 1)
                        break;
                    // The width falls back to where the cell began, which is the end of the
                    // fragment before it.
                    l.width = last.x;
                    l.fragments.pop_back();
                    continue;
                }
                const double room = width - last.x - metrics.widthOfString(ellipsis, last.font);
                const qsizetype n = fittingLength(
                    last.text, 0, [&](const QString& part) { return metrics.widthOfString(part, last.font) <= room; });
                // The only fragment left gets the ellipsis even when no character fits, so such a
                // line can still be wider than the width.
                if (n > 0 || l.fragments.size() == 1) {
                    last.text = last.text.left(n) + ellipsis;
                    // Measured again as a whole, since the joined text need not be as wide as the
                    // sum of its parts.
                    last.width = metrics.widthOfString(last.text, last.font);
                    l.width = last.x + last.width;
                    break;
                }
                l.fragments.pop_back();
            }
        }
    }

    double top = 0;
    double widest = 0;
    for (Line& l : m_lines) {
        l.top = top;
        top += l.height;
        widest = std::max(widest, l.width);
    }
    m_size = {widest, top};
    finish();
}

// Answers false without measuring for empty text or text with a line break. When the text is too
// wide it also answers false, but words then holds a measurement for each word.
bool TextLayout::layoutSingleLine(const QString& text, double width, LineBreakMode mode, QVarLengthArray<Measured, 16>& words)
{
    if (text.isEmpty() || std::any_of(text.begin(), text.end(), isLineBreak))
        return false;
    const RunStyle& style = m_styles.front();
    // Word by word, so that a new text of words measured before costs no shaping.
    double w = 0, trailing = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Goes on until the last blank after a word or the end of the text, the same cuts that
        // layout() makes.
        if (i + 1 < text.size() && !(isSpace(text[i]) && !isSpace(text[i + 1])))
            continue;
        const Measured word = measureWord(borrowed(text, start, i + 1 - start), 0);
        words.push_back(word);
        w += word.width;
        trailing = word.width == word.trailing ? trailing + word.width : word.trailing;
        start = i + 1;
    }
    // The sum includes trailing blanks, so text that is too wide only by those goes on to the
    // general path, where it can still end up on one line. Clip stays on one line at any width.
    if (w > width && mode != LineBreakMode::Clip)
        return false;
    Line line;
    line.fragments.push_back(fragment(text, 0, 0, w));
    line.width = w;
    finishLine(line, m_lines, style, trailing);
    // Read from the stored line, because finishLine has emptied the local one.
    m_size = {m_lines.front().width, m_lines.front().height};
    return true;
}

// Sets the line's height from its tallest and deepest parts, moves it into lines and resets it for
// the next one. The given style matters only for a line without fragments, which takes its height
// from that style's font.
void TextLayout::finishLine(Line& line, std::vector<Line>& lines, const RunStyle& style, double trailingBlanks) const
{
    const FontMetrics& metrics = FontMetrics::shared();
    double ascent = 0, descent = 0, leading = 0;
    // Raised text reaches higher and less deep; a cell stands on its offset.
    if (line.fragments.empty()) {
        ascent = std::max(0.0, metrics.ascent(style.font) + style.baselineOffset);
        descent = std::max(0.0, metrics.descent(style.font) - style.baselineOffset);
        leading = metrics.leading(style.font);
    }
    for (Fragment& f : line.fragments) {
        if (f.cell) {
            // A cell 20 high with an offset of -3 reaches 17 above the baseline and 3 below it.
            const double offset = f.cell->cellBaselineOffset().y;
            ascent = std::max(ascent, f.cell->cellSize().height + offset);
            descent = std::max(descent, -offset);
            continue;
        }
        f.ascent = metrics.ascent(f.font);
        // Text with an ascent of 10 and a descent of 3, raised by 4, reaches 14 up; its depth of
        // -1 loses to the 0 the descent starts from.
        ascent = std::max(ascent, f.ascent + f.baselineOffset);
        descent = std::max(descent, metrics.descent(f.font) - f.baselineOffset);
        leading = std::max(leading, metrics.leading(f.font));
    }
    // Spaces at the end of a line take no room.
    if (!line.fragments.empty() && !line.fragments.back().cell)
        line.width = std::max(0.0, line.width - trailingBlanks);
    line.ascent = ascent;
    line.height = ascent + descent + leading;
    lines.push_back(std::move(line));
    // The moved-from line is replaced because the caller goes on filling the same object.
    line = Line();
}

void TextLayout::draw(const Rect& box, double maxHeight) const
{
    size_t count = 0;
    while (count < m_lines.size() && m_lines[count].top < maxHeight)
        ++count;
    drawLines(box, count);
}

void TextLayout::drawInContainer(const Point& origin) const
{
    drawInContainer(origin, m_container ? m_container->size.height : m_size.height);
}

void TextLayout::drawInContainer(const Point& origin, double containerHeight, const std::optional<Color>& color) const
{
    // Without a container the layout's own size stands in, and all lines are drawn whatever height
    // is passed; the height then only shapes the box.
    const Container container = m_container.value_or(Container{m_size, 0});
    const double padding = container.lineFragmentPadding;
    drawLines(Rect(origin.x + padding, origin.y, std::max(0.0, container.size.width - 2 * padding), containerHeight),
              m_container ? fittingLineCount(containerHeight) : m_fittingLines, color);
}

// A 16 point font gives a thickness of 1, and sizes below 8 points stay at 0.5. The line width
// already leaves out trailing blanks, so limiting by it stops the stroke at the last letter.
QRectF TextLayout::strikethroughRect(const Line& line, const Fragment& f, double dx)
{
    // Through the middle of the lower-case letters, as wide as the text (not its trailing blanks).
    const double thickness = std::max(0.5, f.font.pointSizeF() / 16);
    const double middle = line.top + line.ascent - f.baselineOffset - FontMetrics::shared().xHeight(f.font) / 2;
    return QRectF(dx + f.x, middle - thickness / 2, std::min(f.width, line.width - f.x), thickness);
}

// Either takes on all the text without a shadow or answers false before anything is drawn, so that
// the caller can draw it in full by the other way without doubling any of it.
bool TextLayout::drawGlyphsFromAnyThread(GraphicsContext& context, const QTransform& textToUser, const Rect& bounds,
                                         double boxWidth, size_t lineCount, const std::optional<Color>& color) const
{
    // What the drawing needs, held by value: the layout may be gone when
    // it is done, on another thread that shapes the words with fonts of
    // its own (the same glyphs at the same places).
    struct Glyphs {
        QPointF origin;
        QString text;
        QFont font;
        QColor pen;
        QRectF strikethrough;
    };
    std::vector<Glyphs> pieces;
    for (size_t i = 0; i < lineCount; ++i) {
        const Line& line = m_lines[i];
        const double dx = indent(line, boxWidth);
        const double baseline = line.top + line.ascent;
        for (const Fragment& f : line.fragments) {
            if (f.shadow || f.cell)
                continue;
            if (!WordGlyphs::suits(f.text, f.font))
                return false;
            Glyphs piece{QPointF(dx + f.x, baseline - f.baselineOffset), f.text, f.font, color.value_or(f.color).toQt(), {}};
            if (f.strikethrough)
                piece.strikethrough = strikethroughRect(line, f, dx);
            pieces.push_back(std::move(piece));
        }
    }
    // With nothing to draw the work counts as done, and the caller skips its own pass.
    if (pieces.empty())
        return true;
    context.drawFromAnyThread(bounds, CompositingOperation::SourceOver, [pieces = std::move(pieces), textToUser](QPainter& p) {
        p.setTransform(textToUser * p.transform());
        for (const Glyphs& piece : pieces) {
            p.setPen(piece.pen);
            for (const QGlyphRun& run : WordGlyphs::glyphRuns(piece.text, piece.font))
                p.drawGlyphRun(piece.origin, run);
            // Empty when there is no strikethrough, or when the fragment holds only trailing
            // blanks.
            if (!piece.strikethrough.isEmpty())
                p.fillRect(piece.strikethrough, piece.pen);
        }
    });
    return true;
}

void TextLayout::drawLines(const Rect& box, size_t lineCount, const std::optional<Color>& color) const
{
    if (lineCount == 0)
        return;
    GraphicsContext& context = GraphicsContext::current();
    // Text coordinates run downwards. In a context that is not flipped, y is mirrored from the top
    // of the box: with maxY at 150, a line top of 10 lands at 140.
    const QTransform textToUser = context.isFlipped() ? QTransform(1, 0, 0, 1, box.x(), box.y())
                                                      : QTransform(1, 0, 0, -1, box.x(), box.maxY());
    const double boxWidth = box.width();
    // Text may be larger than its box, so the bounds join the box with the text block laid from
    // the box's top left corner.
    const Rect bounds = box.united(Rect(box.x(), context.isFlipped() ? box.y() : box.maxY() - m_size.height, m_size.width, m_size.height));
    bool hasCells = false;
    // The backgrounds of the runs first, then the text over them. Text with
    // a shadow of its own is drawn apart, with that shadow set; the rest
    // casts the drawing's current shadow, if any.
    const bool backgrounds = std::any_of(m_lines.begin(), m_lines.begin() + std::ptrdiff_t(lineCount), [](const Line& line) {
        return std::any_of(line.fragments.begin(), line.fragments.end(), [](const Fragment& f) { return bool(f.background); });
    });
    if (backgrounds) {
        context.draw(bounds, CompositingOperation::SourceOver, [&](QPainter& p) {
            p.setTransform(textToUser * p.transform());
            for (size_t i = 0; i < lineCount; ++i) {
                const Line& line = m_lines[i];
                for (const Fragment& f : line.fragments)
                    if (f.background)
                        p.fillRect(QRectF(indent(line, boxWidth) + f.x, line.top, f.width, line.height), f.background->toQt());
            }
        });
    }
    // Lists each distinct shadow once, in order of appearance, with "no shadow" as an entry of its
    // own. Each entry gets one drawing pass below.
    std::vector<std::optional<Shadow>> shadows;
    for (size_t i = 0; i < lineCount; ++i)
        for (const Fragment& f : m_lines[i].fragments)
            if (std::find(shadows.begin(), shadows.end(), f.shadow) == shadows.end())
                shadows.push_back(f.shadow);
    for (size_t i = 0; i < lineCount; ++i)
        for (const Fragment& f : m_lines[i].fragments)
            hasCells = hasCells || f.cell;
    for (const std::optional<Shadow>& shadow : shadows) {
        if (shadow) {
            context.saveGraphicsState();
            context.setShadow(shadow);
        }
        // Skipping the rest is right here because the state is saved only for a shadow, so there
        // is nothing to restore.
        if (!shadow && drawGlyphsFromAnyThread(context, textToUser, bounds, boxWidth, lineCount, color))
            continue;
        context.draw(bounds, CompositingOperation::SourceOver, [&](QPainter& p) {
            p.setTransform(textToUser * p.transform());
            const int dpi = p.device()->logicalDpiY();
            for (size_t i = 0; i < lineCount; ++i) {
                const Line& line = m_lines[i];
                const double dx = indent(line, boxWidth);
                const double baseline = line.top + line.ascent;
                for (const Fragment& f : line.fragments) {
                    if (f.shadow != shadow)
                        continue;
                    if (f.cell)
                        continue;
                    // A given colour replaces that of the text and its strikethrough, but not of
                    // the backgrounds drawn above.
                    const QColor pen = color.value_or(f.color).toQt();
                    p.setPen(pen);
                    if (WordGlyphs::suits(f.text, f.font)) {
                        // The shaped glyphs stay with the fragment, so drawing the same layout
                        // again does not shape them again.
                        if (!f.glyphs)
                            f.glyphs = WordGlyphs::glyphRuns(f.text, f.font);
                        for (const QGlyphRun& run : *f.glyphs)
                            p.drawGlyphRun(QPointF(dx + f.x, baseline - f.baselineOffset), run);
                    } else {
                        QFont font = f.font;
                        // Makes one point equal one unit whatever the device: 12 points at 96 dpi
                        // become 9, which the device draws 12 pixels high.
                        if (dpi != 72)
                            font.setPointSizeF(f.font.pointSizeF() * 72.0 / dpi);
                        p.setFont(font);
                        // Shaped text is placed by its top; the font's ascent takes it to the baseline.
                        p.drawStaticText(QPointF(dx + f.x, baseline - f.baselineOffset - f.ascent), shaped(f.text, font));
                    }
                    if (f.strikethrough)
                        p.fillRect(strikethroughRect(line, f, dx), pen);
                }
            }
        });
        if (shadow)
            context.restoreGraphicsState();
    }
    if (!hasCells)
        return;
    // Cells draw themselves in the current coordinates, after the text.
    for (size_t i = 0; i < lineCount; ++i) {
        const Line& line = m_lines[i];
        for (const Fragment& f : line.fragments) {
            // The cell is drawn once for each character of the fragment, side by side, matching
            // the width that measure() gives it.
            for (qsizetype n = 0; f.cell && n < f.text.size(); ++n) {
                Rect frame = cellFrame(line, f);
                frame.origin.x += box.x() + indent(line, boxWidth) + double(n) * frame.width();
                // A frame is placed by its lower edge when y grows upwards: with the box's maxY at
                // 150, a frame from 10 to 30 starts at 120.
                frame.origin.y = context.isFlipped() ? box.y() + frame.y() : box.maxY() - frame.maxY();
                f.cell->drawWithFrame(frame);
            }
        }
    }
}

double TextLayout::measure(const QString& text, size_t run) const
{
    const RunStyle& style = m_styles[run];
    if (style.cell)
        return double(text.size()) * style.cell->cellSize().width;
    return FontMetrics::shared().widthOfString(text, style.font);
}

// If "ab " is 24 wide and "ab" 20, the result is 24 with 4 trailing. For blanks alone both numbers
// are equal, which is how callers recognise such a word. Cells have no trailing part, so they do
// not hang past the line's end.
TextLayout::Measured TextLayout::measureWord(const QString& word, size_t run) const
{
    const double width = measure(word, run);
    if (m_styles[run].cell)
        return {width, 0};
    const QString letters = withoutTrailingSpaces(word);
    if (letters.size() == word.size())
        return {width, 0};
    return {width, letters.isEmpty() ? width : width - measure(letters, run)};
}

TextLayout::Fragment TextLayout::fragment(const QString& text, size_t run, double x, double width) const
{
    const RunStyle& style = m_styles[run];
    return Fragment{.text = text, .x = x, .width = width, .font = style.font, .color = style.color,
                    .underline = style.underline, .background = style.background, .shadow = style.shadow,
                    .baselineOffset = style.baselineOffset, .strikethrough = style.strikethrough, .cell = style.cell, .glyphs = {}};
}

// A line wider than the box gets a negative indent: 120 in a box of 100 starts at -20 when
// right-aligned and at -10 when centred.
double TextLayout::indent(const Line& line, double boxWidth) const
{
    if (m_alignment == TextAlignment::Right)
        return boxWidth - line.width;
    if (m_alignment == TextAlignment::Center)
        return (boxWidth - line.width) / 2;
    return 0.0;
}

// Uses the offset with the same sign as finishLine: with an ascent of 17 and an offset of -3, the
// bottom is 20 below the line's top, and a cell 20 high starts right at that top.
Rect TextLayout::cellFrame(const Line& line, const Fragment& fragment)
{
    const Size size = fragment.cell->cellSize();
    const double bottom = line.top + line.ascent - fragment.cell->cellBaselineOffset().y;
    return Rect(fragment.x, bottom - size.height, size.width, size.height);
}

std::vector<TextLayout::CellFrame> TextLayout::cellFrames() const
{
    std::vector<CellFrame> frames;
    // Cells on lines that do not fit the container are left out; a fragment of several characters
    // gives one frame for each.
    for (size_t i = 0; i < m_fittingLines; ++i)
        for (const Fragment& f : m_lines[i].fragments)
            for (qsizetype n = 0; f.cell && n < f.text.size(); ++n) {
                Rect frame = cellFrame(m_lines[i], f);
                frame.origin.x += double(n) * frame.width();
                frames.push_back({f.cell, frame});
            }
    return frames;
}

} // namespace platform
