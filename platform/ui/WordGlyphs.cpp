#include "platform/ui/WordGlyphs.h"

#include "platform/core/PerThread.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/TextKey.h"

#include <QTextLayout>
#include <algorithm>

namespace platform {

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Below the first right-to-left script, less the combining marks and the
// controls: letters that neither join nor reorder nor combine.
bool isPlain(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x0590 && (u >= 0x20 || u == u'\t') && !(u >= 0x7f && u < 0xa0) && !(u >= 0x0300 && u < 0x0370)
           && !(u >= 0x0483 && u < 0x048a);
}

struct Word {
    std::vector<QGlyphRun> runs;  // on the baseline, from 0
    double advance = 0;
};

Word shapedWord(const QString& word, const QFont& font)
{
    QTextLayout layout(word, font, FontMetrics::referenceDevice());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    Word shaped;
    shaped.advance = line.horizontalAdvance();
    for (QGlyphRun run : line.glyphRuns()) {
        QList<QPointF> positions = run.positions();
        for (QPointF& p : positions)
            p.ry() -= line.ascent();
        run.setPositions(positions);
        shaped.runs.push_back(run);
    }
    return shaped;
}

using Words = TextCache<Word>;

// The words shaped on this thread. Glyphs hold the fonts of the thread that
// shaped them (Qt's font engines and glyph caches are per thread), so each
// thread keeps its own.
Words& words()
{
    static PerThread<Words> words([](bool mainThread) { return new Words(mainThread ? 8192 : 2048); });
    return words.local();
}

const Word& word(const QString& text, const QFont& font)
{
    return words().value(text, font, [&] { return shapedWord(text, font); });
}

} // namespace

bool WordGlyphs::suits(const QString& text, const QFont& font)
{
    return !font.underline() && !font.strikeOut() && !font.overline() && font.letterSpacing() == 0
           && font.wordSpacing() == 0 && font.capitalization() == QFont::MixedCase
           && std::all_of(text.begin(), text.end(), isPlain);
}

std::vector<QGlyphRun> WordGlyphs::glyphRuns(const QString& text, const QFont& font)
{
    // One word (a time, a number, a one-word summary): its runs as shaped,
    // shared rather than copied glyph by glyph.
    if (text.isEmpty())
        return {};
    const auto blank = std::find_if(text.begin(), text.end(), isBlank);
    if (blank == text.end() || std::all_of(blank, text.end(), isBlank))
        return word(text, font).runs;
    struct Pending {
        QRawFont font;
        QList<quint32> glyphs;
        QList<QPointF> positions;
    };
    std::vector<Pending> pending;
    double x = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool last = i + 1 == text.size();
        if (!last && !(isBlank(text[i]) && !isBlank(text[i + 1])))
            continue;
        // The word looked up in place (the cache keeps a copy of a new one).
        const Word& shaped = word(QString::fromRawData(text.constData() + start, i + 1 - start), font);
        for (const QGlyphRun& run : shaped.runs) {
            if (pending.empty() || !(pending.back().font == run.rawFont())) {
                pending.push_back({run.rawFont(), {}, {}});
                // About a glyph a letter: room for the rest of the text at once.
                pending.back().glyphs.reserve(text.size() - start);
                pending.back().positions.reserve(text.size() - start);
            }
            Pending& into = pending.back();
            into.glyphs.append(run.glyphIndexes());
            for (const QPointF& p : run.positions())
                into.positions.emplace_back(p.x() + x, p.y());
        }
        x += shaped.advance;
        start = i + 1;
    }
    std::vector<QGlyphRun> runs;
    runs.reserve(pending.size());
    for (Pending& p : pending) {
        QGlyphRun run;
        run.setRawFont(p.font);
        run.setGlyphIndexes(p.glyphs);
        run.setPositions(p.positions);
        runs.push_back(run);
    }
    return runs;
}

} // namespace platform
