#include "platform/ui/FontMetrics.h"
#include "platform/ui/QtFont.h"
#include "platform/ui/WordGlyphs.h"
#include "platform/core/ParallelLoop.h"

#include <QTextLayout>
#include <QThread>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// The glyphs of text shaped whole, on the baseline from the origin.
std::vector<QGlyphRun> shapedWhole(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font, FontMetrics::referenceDevice());
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    std::vector<QGlyphRun> runs;
    for (QGlyphRun run : line.glyphRuns()) {
        QList<QPointF> positions = run.positions();
        for (QPointF& p : positions)
            p.ry() -= line.ascent();
        run.setPositions(positions);
        runs.push_back(run);
    }
    return runs;
}

// Text put together from the glyphs of its words draws the glyphs the text
// shaped whole draws, where shaped whole draws them (within the kerning a
// blank may take away), however often its words come again.
TEST(WordGlyphsTest, WordsPutTogetherAreTheGlyphsOfTheWholeText)
{
    const QFont font = QtFont::toQFont(QtFont::systemFontOfSize(12));
    for (const QString& text : {QStringLiteral("Team meeting with Anna"), QStringLiteral("  lunch  with the bank  "),
                                QStringLiteral("Caf\u00e9 \u00fcber Stra\u00dfe #12"), QStringLiteral("meeting"),
                                QStringLiteral("Team meeting with Anna again")}) {
        SCOPED_TRACE(text.toStdString());
        ASSERT_TRUE(WordGlyphs::suits(text, font));
        const std::vector<QGlyphRun> words = WordGlyphs::glyphRuns(text, font);
        const std::vector<QGlyphRun> whole = shapedWhole(text, font);
        ASSERT_EQ(words.size(), whole.size());
        for (size_t r = 0; r < words.size(); ++r) {
            EXPECT_EQ(words[r].glyphIndexes(), whole[r].glyphIndexes());
            ASSERT_EQ(words[r].positions().size(), whole[r].positions().size());
            for (qsizetype g = 0; g < words[r].positions().size(); ++g) {
                EXPECT_NEAR(words[r].positions()[g].x(), whole[r].positions()[g].x(), 1.0);
                EXPECT_DOUBLE_EQ(words[r].positions()[g].y(), whole[r].positions()[g].y());
            }
        }
    }
}

// Text whose letters join, reorder or combine, or a font that decorates or
// spaces its text, is shaped whole.
TEST(WordGlyphsTest, TextThatWordsWouldChangeIsLeftWhole)
{
    const QFont font = QtFont::toQFont(QtFont::systemFontOfSize(12));
    EXPECT_FALSE(WordGlyphs::suits(QStringLiteral("\u05e9\u05dc\u05d5\u05dd world"), font));
    EXPECT_FALSE(WordGlyphs::suits(QStringLiteral("\u0645\u0631\u062d\u0628\u0627"), font));
    EXPECT_FALSE(WordGlyphs::suits(QStringLiteral("e\u0301te"), font));
    EXPECT_FALSE(WordGlyphs::suits(QStringLiteral("\u0928\u092e\u0938\u094d\u0924\u0947"), font));
    EXPECT_FALSE(WordGlyphs::suits(QStringLiteral("a\u200fb"), font));
    QFont underlined = font;
    underlined.setUnderline(true);
    EXPECT_FALSE(WordGlyphs::suits(QStringLiteral("plain"), underlined));
    QFont spaced = font;
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    EXPECT_FALSE(WordGlyphs::suits(QStringLiteral("plain"), spaced));
}

// Worker threads shape with caches and fonts of their own, into the glyphs
// the main thread shapes, in a font of the thread that draws them.
TEST(WordGlyphsTest, WorkerThreadsShapeTheSameGlyphsWithFontsOfTheirOwn)
{
    const QFont font = QtFont::toQFont(QtFont::systemFontOfSize(11));
    const std::vector<QString> texts = {QStringLiteral("Team meeting with Anna"), QStringLiteral("Caf\u00e9 \u00fcber"),
                                        QStringLiteral("review"), QStringLiteral("lunch call #12  ")};
    std::vector<std::vector<QGlyphRun>> onMain;
    for (const QString& text : texts)
        onMain.push_back(WordGlyphs::glyphRuns(text, font));
    std::vector<std::vector<QGlyphRun>> onWorkers(texts.size() * 8);
    std::vector<QThread*> threads(onWorkers.size());
    forEachInParallel(qsizetype(onWorkers.size()), [&](qsizetype i) {
        // Twice: the second from the thread's cache.
        WordGlyphs::glyphRuns(texts[size_t(i) % texts.size()], font);
        onWorkers[size_t(i)] = WordGlyphs::glyphRuns(texts[size_t(i) % texts.size()], font);
        threads[size_t(i)] = QThread::currentThread();
    });
    for (size_t i = 0; i < onWorkers.size(); ++i) {
        const std::vector<QGlyphRun>& main = onMain[i % texts.size()];
        ASSERT_EQ(onWorkers[i].size(), main.size());
        for (size_t r = 0; r < main.size(); ++r) {
            EXPECT_EQ(onWorkers[i][r].glyphIndexes(), main[r].glyphIndexes());
            EXPECT_EQ(onWorkers[i][r].positions(), main[r].positions());
            if (threads[i] == QThread::currentThread())
                EXPECT_EQ(onWorkers[i][r].rawFont(), main[r].rawFont()) << "the main thread's own font";
            else
                EXPECT_NE(onWorkers[i][r].rawFont(), main[r].rawFont()) << "a font of the worker's own";
        }
    }
}

} // namespace
