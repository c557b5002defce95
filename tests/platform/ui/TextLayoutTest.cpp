#include "platform/ui/DrawnTextAttachmentCell.h"
#include "platform/ui/FixedFontMetrics.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/View.h"
#include "platform/ui/QtFont.h"
#include "platform/ui/StringDrawing.h"
#include "platform/ui/TextKey.h"
#include "platform/ui/TextLayout.h"

#include "UITestSupport.h"

#include <QThread>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Every character 5 wide at 10 points; lines 10 high (ascent 8).
struct FixedMetrics : ::testing::Test {
    std::shared_ptr<const FontMetrics> previous;
    TextAttributes attributes;

    void SetUp() override
    {
        previous = FontMetrics::setShared(std::make_shared<FixedFontMetrics>(0.5));
        attributes.font = QtFont::systemFontOfSize(10);
    }
    void TearDown() override { FontMetrics::setShared(previous); }

    std::vector<QString> lines(const TextLayout& layout)
    {
        std::vector<QString> texts;
        for (const auto& line : layout.lines()) {
            QString text;
            for (const auto& fragment : line.fragments)
                text += fragment.text;
            texts.push_back(text);
        }
        return texts;
    }
};

TEST_F(FixedMetrics, MeasuresAndWrapsWithTheInstalledMetrics)
{
    const quint64 generation = FontMetrics::generation();
    FontMetrics::setShared(std::make_shared<FixedFontMetrics>(0.5));
    EXPECT_NE(FontMetrics::generation(), generation) << "installing metrics is told by a new generation";

    EXPECT_EQ(StringDrawing::sizeWithAttributes(QStringLiteral("Hello"), attributes), Size(25, 10));
    EXPECT_EQ(StringDrawing::sizeWithAttributes(QString(), attributes), Size(0, 0));
    EXPECT_EQ(StringDrawing::sizeWithAttributes(QStringLiteral("ab\ncdef"), attributes), Size(20, 20));

    struct Case {
        const char* text;
        double width;
        LineBreakMode mode;
        std::vector<QString> lines;
    };
    const Case cases[] = {
        {"one two three", 40, LineBreakMode::WordWrap, {"one two ", "three"}},
        {"one two three", 30, LineBreakMode::WordWrap, {"one ", "two ", "three"}},
        {"abcdefghij", 20, LineBreakMode::WordWrap, {"abcd", "efgh", "ij"}},
        {"abcdef", 20, LineBreakMode::CharWrap, {"abcd", "ef"}},
        {"one two three", 40, LineBreakMode::Clip, {"one two three"}},
        {"one two three", 40, LineBreakMode::TruncateTail, {"one two\u2026"}},
        {"a\n\nb", 100, LineBreakMode::WordWrap, {"a", "", "b"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lines(TextLayout(QString::fromUtf8(c.text), attributes, c.width, c.mode)), c.lines) << c.text << " in " << c.width;

    const TextLayout wrapped(QStringLiteral("one two three"), attributes, 40);
    EXPECT_EQ(wrapped.usedSize(), Size(35, 20)) << "trailing spaces take no room";
    EXPECT_EQ(wrapped.lines()[1].top, 10);
    EXPECT_EQ(wrapped.lines()[0].ascent, 8);
}

// Fixed metrics that count what they measure.
struct CountingMetrics : FixedFontMetrics {
    mutable qsizetype calls = 0;
    mutable qsizetype characters = 0;
    double widthOfString(const QString& text, const QFont& font) const override
    {
        ++calls;
        characters += text.size();
        return FixedFontMetrics::widthOfString(text, font);
    }
};

TEST_F(FixedMetrics, ALongTextIsCutOrWrappedWithAFewMeasurements)
{
    // Every character 5 wide: 19 characters and the ellipsis fill 100.
    const QString longName(30000, u'x');
    const QString paired = QString::fromUcs4(U"\U0001F600", 1).repeated(15000);
    struct Case {
        QString text;
        double width;
        LineBreakMode mode;
        qsizetype lines;
        QString firstLine;
        qsizetype mostCalls;       // measurements in all
        qsizetype mostPerCharacter; // characters measured per character of the text
    };
    const Case cases[] = {
        {longName, 100, LineBreakMode::TruncateTail, 1, QString(19, u'x') + u'\u2026', 80, 10},
        {longName + u'\n' + longName, 100, LineBreakMode::TruncateTail, 2, QString(19, u'x') + u'\u2026', 160, 10},
        // 20 units on a line in 100, never half a pair: 10 faces.
        {paired, 100, LineBreakMode::WordWrap, 1500, paired.left(20), 1500 * 20, 10},
        {longName, 500, LineBreakMode::CharWrap, 300, QString(100, u'x'), 40000, 10},
        {longName, 500, LineBreakMode::WordWrap, 300, QString(100, u'x'), 300 * 20, 10},
    };
    for (const Case& c : cases) {
        auto counting = std::make_shared<CountingMetrics>();
        FontMetrics::setShared(counting);
        const TextLayout layout(c.text, attributes, c.width, c.mode);
        const auto texts = lines(layout);
        ASSERT_EQ(qsizetype(texts.size()), c.lines) << c.width;
        EXPECT_EQ(texts.front(), c.firstLine) << c.width;
        EXPECT_LE(layout.usedSize().width, c.width);
        EXPECT_LE(counting->calls, c.mostCalls) << c.width << ": a few measurements per line, however long the text";
        EXPECT_LE(counting->characters, c.mostPerCharacter * c.text.size()) << c.width;
    }
}

// A text too wide for one line is measured word by word once, for the line
// it did not fit and the wrap alike, and wraps as measured afresh would.
TEST_F(FixedMetrics, AWrappedTextMeasuresEachWordOnce)
{
    struct Case {
        const char* text;
        double width;
        std::vector<QString> lines;
        qsizetype calls;  // a word with blanks twice (with and without them), the last once
    };
    const Case cases[] = {
        {"one two three", 40, {"one two ", "three"}, 5},
        {"  lead and tail  ", 30, {"  lead ", "and ", "tail  "}, 7},
        {"Team meeting", 1000, {"Team meeting"}, 3},
    };
    for (const Case& c : cases) {
        auto counting = std::make_shared<CountingMetrics>();
        FontMetrics::setShared(counting);
        const TextLayout layout(QString::fromUtf8(c.text), attributes, c.width);
        EXPECT_EQ(lines(layout), c.lines) << c.text;
        EXPECT_EQ(counting->calls, c.calls) << c.text;
    }
}

// The measuring caches look texts up where they lie (a word inside a longer
// text) and keep a copy of their own: the text changing after leaves them right.
TEST(MeasuringCaches, KeepTheirOwnCopyOfABorrowedText)
{
    const QFont font = TextLayout::defaultFont();
    TextCache<int> cache(16);
    QString source = QStringLiteral("meeting room");
    EXPECT_EQ(cache.value(QString::fromRawData(source.constData(), 7), font, [] { return 1; }), 1);
    source.fill(u'x');
    EXPECT_EQ(cache.value(QStringLiteral("meeting"), font, [] { return 2; }), 1);
    EXPECT_EQ(cache.value(QStringLiteral("xxxxxxx"), font, [] { return 3; }), 3);
}

TEST_F(FixedMetrics, RunsOfAttributesKeepTheirFontsAndColours)
{
    TextAttributes big = attributes;
    big.font = QtFont::systemFontOfSize(20);
    big.foregroundColor = RGBColor{255, 0, 0, 255};
    MutableAttributedString text(QStringLiteral("ab"), attributes);
    text.append(QStringLiteral("CD"), big);
    const TextLayout layout(text, TextLayout::Unlimited);
    ASSERT_EQ(layout.lines().size(), 1u);
    const auto& fragments = layout.lines()[0].fragments;
    ASSERT_EQ(fragments.size(), 2u);
    EXPECT_EQ(fragments[1].x, 10);
    EXPECT_EQ(fragments[1].width, 20);
    EXPECT_EQ(fragments[1].color, Color(1, 0, 0));
    EXPECT_EQ(layout.usedSize(), Size(30, 20)) << "the line is as high as its tallest font";
    EXPECT_EQ(layout.lines()[0].ascent, 16);
    EXPECT_EQ(StringDrawing::size(text), Size(30, 20));
    EXPECT_EQ(StringDrawing::sizeForWidth(text, 15), Size(10, 50)) << "a word wider than the line breaks between characters: ab, C, D";
}

// A container of 50 points with 5 points of padding lays the text out in 40.
TEST_F(FixedMetrics, AContainerHoldsTheLinesThatFitWholeIntoItsHeight)
{
    const AttributedString text(QStringLiteral("one two three"), attributes);
    struct Case {
        double height;
        size_t lines;
        bool whole;
        Rect used;
    };
    const Case cases[] = {
        {25, 2, true, Rect(0, 0, 45, 20)},   // "one two ", "three"
        {20, 2, true, Rect(0, 0, 45, 20)},   // exactly
        {19.9, 1, false, Rect(0, 0, 45, 10)},
        {10, 1, false, Rect(0, 0, 45, 10)},
        {9, 0, false, Rect()},               // nothing fits
        {0, 0, false, Rect()},
    };
    for (const Case& c : cases) {
        const TextLayout layout(text, TextLayout::Container{Size(50, c.height), 5});
        EXPECT_EQ(layout.lines().size(), 2u) << c.height;
        EXPECT_EQ(layout.fittingLineCount(), c.lines) << c.height;
        EXPECT_EQ(layout.fitsWhole(), c.whole) << c.height;
        EXPECT_EQ(layout.usedRect(), c.used) << c.height;
    }

    // An empty text fits whatever the container: no lines, nothing used.
    const TextLayout empty(AttributedString(), TextLayout::Container{Size(50, 0), 5});
    EXPECT_TRUE(empty.lines().empty());
    EXPECT_TRUE(empty.fitsWhole());
    EXPECT_EQ(empty.usedRect(), Rect());

    // Without padding the lines wrap to the whole width.
    const TextLayout wide(text, TextLayout::Container{Size(40, 100), 0});
    EXPECT_EQ(wide.usedRect(), Rect(0, 0, 35, 20));
    // A layout for a width counts all its lines.
    const TextLayout plain(text, 40);
    EXPECT_EQ(plain.fittingLineCount(), 2u);
    EXPECT_EQ(plain.usedRect(), Rect(0, 0, 35, 20));
}

// Drawn in a flipped view: the first line (with its yellow run behind
// "b c") and nothing of the second, which does not fit.
TEST_F(FixedMetrics, AContainerDrawsExactlyItsLinesWithTheirBackgrounds)
{
    TextAttributes marked = attributes;
    marked.backgroundColor = RGBColor{255, 255, 0, 255};
    MutableAttributedString text(QStringLiteral("a "), attributes);
    text.append(QStringLiteral("b c"), marked);
    text.append(QStringLiteral(" dddddddd"), attributes);
    const TextLayout layout(text, TextLayout::Container{Size(60, 15), 5});
    ASSERT_EQ(layout.lines().size(), 2u);
    ASSERT_EQ(layout.fittingLineCount(), 1u);

    struct Canvas : uitest::FlippedView {
        const TextLayout* layout = nullptr;
        using FlippedView::FlippedView;
        void drawRect(const Rect&) override { layout->drawInContainer(Point(10, 10)); }
    };
    auto canvas = std::make_shared<Canvas>(Rect(0, 0, 80, 40));
    canvas->layout = &layout;
    const QImage image = canvas->renderToImage(canvas->bounds(), 1.0, Color::whiteColor());
    uitest::savePNG(image, QStringLiteral("text-container"));
    // The run "b c" starts 5 + 10 points in: its blank (x 30 ... 35) shows the background.
    EXPECT_TRUE(uitest::pixelIs(image, 32, 15, Color::yellowColor()));
    EXPECT_TRUE(uitest::pixelIs(image, 22, 15, Color::whiteColor())) << "the blank after \"a\" has none";
    // Nothing below the first line.
    for (int x = 0; x < image.width(); ++x)
        for (int y = 20; y < image.height(); ++y)
            ASSERT_TRUE(uitest::pixelIs(image, x, y, Color::whiteColor(), 0)) << x << ", " << y;
}

// Metrics that lay out and draw other text whenever they measure a word of
// the text "outer": layouts nested in a layout's work, as text attachment
// cells do, must leave the outer layout's result alone.
TEST_F(FixedMetrics, LayoutsNestedInAnotherLayoutsWorkDoNotDisturbIt)
{
    struct NestingMetrics : FixedFontMetrics {
        using FixedFontMetrics::FixedFontMetrics;
        mutable int depth = 0;
        mutable int nested = 0;
        double widthOfString(const QString& text, const QFont& font) const override
        {
            if (text.startsWith(QLatin1String("outer")) && depth == 0) {
                ++depth;
                TextAttributes small;
                small.font = QtFont::systemFontOfSize(20);
                const TextLayout inner(AttributedString(QStringLiteral("inner text here"), small),
                                       TextLayout::Container{Size(30, 1000), 0});
                if (inner.lines().size() > 1 && inner.fitsWhole())
                    ++nested;
                --depth;
            }
            return FixedFontMetrics::widthOfString(text, font);
        }
    };
    const AttributedString text(QStringLiteral("outer words outer words"), attributes);
    const TextLayout alone(text, TextLayout::Container{Size(60, 100), 5});
    auto nesting = std::make_shared<NestingMetrics>(0.5);
    FontMetrics::setShared(nesting);
    const TextLayout nested(text, TextLayout::Container{Size(60, 100), 5});
    EXPECT_GT(nesting->nested, 0);
    EXPECT_EQ(nested.usedRect(), alone.usedRect());
    ASSERT_EQ(nested.lines().size(), alone.lines().size());
    for (size_t i = 0; i < alone.lines().size(); ++i)
        EXPECT_EQ(nested.lines()[i].width, alone.lines()[i].width) << i;
}

TEST(TextShadow, TextCastsTheShadowOfItsAttributeAndOnlyThat)
{
    struct Canvas : uitest::FlippedView {
        using FlippedView::FlippedView;
        AttributedString text;
        bool contextShadow = false;
        void drawRect(const Rect&) override
        {
            if (contextShadow)
                Shadow{Size(0, -6), 0, Color::blackColor()}.set();
            StringDrawing::drawAtPoint(text, Point(2, 2));
        }
    };
    TextAttributes white;
    white.font = QtFont::boldSystemFontOfSize(16);
    white.foregroundColor = RGBColor{255, 255, 255, 255};
    TextAttributes shadowed = white;
    shadowed.shadow = TextShadow{3, -3, 0, RGBColor{0, 0, 0, 255}};
    EXPECT_NE(shadowed, white);
    EXPECT_TRUE(shadowed.description().contains(QStringLiteral("shadow")));

    // Dark pixels (the shadow: the text itself is white on white) left and right of x = split.
    auto darkness = [](const QImage& image, int split) {
        std::pair<int, int> counts;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y).lightness() < 128)
                    ++(x < split ? counts.first : counts.second);
        return counts;
    };
    auto canvas = std::make_shared<Canvas>(Rect(0, 0, 120, 30));
    MutableAttributedString text(QStringLiteral("MMM"), shadowed);
    const double split = StringDrawing::size(text).width + 2;
    text.append(QStringLiteral("MMM"), white);
    canvas->text = text;
    const QImage image = canvas->renderToImage(canvas->bounds(), 1.0, Color::whiteColor());
    uitest::savePNG(image, QStringLiteral("text-shadow"));
    const auto [left, right] = darkness(image, int(split) + 2);
    EXPECT_GT(left, 20) << "the first run casts its shadow";
    EXPECT_EQ(right, 0) << "the second has none";

    // A shadow without a colour casts nothing, even while the drawing has one set.
    TextAttributes none = white;
    none.shadow = TextShadow{3, -3, 0, std::nullopt};
    MutableAttributedString mixed(QStringLiteral("MMM"), none);
    mixed.append(QStringLiteral("MMM"), white);
    canvas->text = mixed;
    canvas->contextShadow = true;
    const auto [noShadow, drawingsShadow] = darkness(canvas->renderToImage(canvas->bounds(), 1.0, Color::whiteColor()), int(split) + 2);
    EXPECT_EQ(noShadow, 0);
    EXPECT_GT(drawingsShadow, 20) << "text without the attribute casts the drawing's shadow";
}

} // namespace

TEST_F(FixedMetrics, MetricsOfTheInstalledFonts)
{
    const QFont font = QtFont::toQFont(*attributes.font);
    const FontMetrics& metrics = FontMetrics::shared();
    EXPECT_EQ(metrics.lineHeight(font), 10);
    EXPECT_EQ(metrics.descender(font), -2);
    EXPECT_EQ(metrics.xHeight(font), 5);
    // Qt's metrics answer the same things of a real font.
    FontMetrics::setShared(nullptr);
    const FontMetrics& real = FontMetrics::shared();
    EXPECT_GT(real.xHeight(font), 0);
    EXPECT_LT(real.xHeight(font), real.ascent(font));
    EXPECT_LT(real.descender(font), 0);
}

namespace {

// A cell that fills its frame with a colour and remembers where it drew.
struct BoxCell : DrawnTextAttachmentCell {
    Size size;
    Point offset;
    std::vector<Rect> drawn;
    BoxCell(const Size& size, const Point& offset) : size(size), offset(offset) {}
    Size cellSize() const override { return size; }
    Point cellBaselineOffset() const override { return offset; }
    void drawWithFrame(const Rect& frame) override
    {
        drawn.push_back(frame);
        Color::redColor().set();
        GraphicsContext::current().fillRect(frame);
    }
};

AttributedString withCell(const std::shared_ptr<TextAttachmentCell>& cell, const TextAttributes& attributes)
{
    auto attachment = std::make_shared<TextAttachment>();
    attachment->setAttachmentCell(cell);
    TextAttributes withAttachment = attributes;
    withAttachment.attachment = attachment;
    return AttributedString(QString(QChar(AttributedString::AttachmentCharacter)), withAttachment);
}

// A view of the size that draws the layout in a container at the point.
struct LayoutCanvas : View {
    const TextLayout* layout = nullptr;
    Point origin;
    bool flipped = true;
    using View::View;
    bool isFlipped() const override { return flipped; }
    void drawRect(const Rect&) override { layout->drawInContainer(origin); }
};

QImage drawLayout(const TextLayout& layout, const Size& size, const Point& origin, bool flipped, const QString& name)
{
    auto canvas = std::make_shared<LayoutCanvas>(Rect(Point(), size));
    canvas->layout = &layout;
    canvas->origin = origin;
    canvas->flipped = flipped;
    const QImage image = canvas->renderToImage(canvas->bounds(), 1.0, Color::whiteColor());
    uitest::savePNG(image, name);
    return image;
}

// The rows of the column whose pixels are not white.
std::vector<int> inkedRows(const QImage& image, int x)
{
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y)
        if (image.pixel(x, y) != qRgb(255, 255, 255))
            rows.push_back(y);
    return rows;
}

} // namespace

// Text raised by a baseline offset makes its line higher by the offset and
// is drawn that much higher; a struck-through run gets a line through it.
TEST_F(FixedMetrics, BaselineOffsetAndStrikeThrough)
{
    TextAttributes raised = attributes;
    raised.baselineOffset = 2.0;
    MutableAttributedString text(QStringLiteral("ab"), attributes);
    text.append(QStringLiteral("cd"), raised);
    const TextLayout layout(text, TextLayout::Unlimited);
    ASSERT_EQ(layout.lines().size(), 1u);
    EXPECT_EQ(layout.lines()[0].ascent, 10) << "8 and the offset";
    EXPECT_EQ(layout.lines()[0].height, 12);
    ASSERT_EQ(layout.lines()[0].fragments.size(), 2u) << "raised text is a fragment of its own";
    EXPECT_EQ(layout.lines()[0].fragments[1].baselineOffset, 2);
    TextAttributes lowered = attributes;
    lowered.baselineOffset = -3.0;
    const TextLayout low(AttributedString(QStringLiteral("ab"), lowered), TextLayout::Unlimited);
    EXPECT_EQ(low.lines()[0].ascent, 5);
    EXPECT_EQ(low.lines()[0].height, 10) << "lowered text reaches deeper by what it lost at the top";

    // Drawn: the same letters lie two pixels higher with the offset.
    TextAttributes big = attributes;
    big.font = QtFont::systemFontOfSize(20);
    TextAttributes bigRaised = big;
    bigRaised.baselineOffset = 2.0;
    const TextLayout plainI(AttributedString(QStringLiteral("I"), big), TextLayout::Container{Size(40, 40), 0});
    const TextLayout raisedI(AttributedString(QStringLiteral("I"), bigRaised), TextLayout::Container{Size(40, 40), 0});
    // Both in a line of the raised height: the plain one below a raised empty run.
    MutableAttributedString plainInRaisedLine(QStringLiteral("I"), big);
    plainInRaisedLine.append(QStringLiteral(" "), bigRaised);
    const TextLayout reference(plainInRaisedLine, TextLayout::Container{Size(40, 40), 0});
    const QImage up = drawLayout(raisedI, Size(40, 40), Point(), true, QStringLiteral("text-raised"));
    const QImage down = drawLayout(reference, Size(40, 40), Point(), true, QStringLiteral("text-not-raised"));
    int column = -1;
    for (int x = 0; x < 40 && column < 0; ++x)
        if (!inkedRows(down, x).empty())
            column = x;
    ASSERT_GE(column, 0);
    const std::vector<int> rowsUp = inkedRows(up, column);
    const std::vector<int> rowsDown = inkedRows(down, column);
    ASSERT_FALSE(rowsUp.empty());
    EXPECT_EQ(rowsUp.front() + 2, rowsDown.front());
    EXPECT_EQ(rowsUp.back() + 2, rowsDown.back());
    EXPECT_EQ(plainI.lines()[0].ascent + 2, raisedI.lines()[0].ascent);

    // A struck-through run shows its line through the blanks between the
    // letters too (x 30 lies between the two "I"); not past its last letter.
    TextAttributes struck = big;
    struck.strikethroughStyle = UnderlineStyleSingle;
    const TextLayout blanks(AttributedString(QStringLiteral("I      I  "), big), TextLayout::Container{Size(120, 40), 0});
    const TextLayout struckBlanks(AttributedString(QStringLiteral("I      I  "), struck), TextLayout::Container{Size(120, 40), 0});
    EXPECT_TRUE(inkedRows(drawLayout(blanks, Size(120, 40), Point(), true, QStringLiteral("text-blanks")), 30).empty());
    const QImage line = drawLayout(struckBlanks, Size(120, 40), Point(), true, QStringLiteral("text-struck"));
    const std::vector<int> rows = inkedRows(line, 30);
    ASSERT_FALSE(rows.empty());
    // Through the middle of the lower-case letters: 5 (half the x-height) above the baseline (16).
    EXPECT_GE(rows.front(), 9);
    EXPECT_LE(rows.back(), 12);
    EXPECT_TRUE(inkedRows(line, 85).empty()) << "the trailing blanks are not struck";
    const TextAttributes same = struck;
    EXPECT_EQ(same, struck);
    EXPECT_NE(big, struck) << "the attribute takes part in comparisons";
}

// A cell of 16 x 16 raised by 2 in 10-point text ("a", cell, "b"): the line
// is 18 high above the baseline and 2 below; the cell stands 5 in, its
// bottom 2 above the baseline, and is drawn there in flipped and unflipped
// views alike.
TEST_F(FixedMetrics, AttachmentCellsStandInTheLineAndDrawThemselves)
{
    auto cell = std::make_shared<BoxCell>(Size(16, 16), Point(0, 2));
    MutableAttributedString text(QStringLiteral("a"), attributes);
    text.append(withCell(cell, attributes));
    text.append(QStringLiteral("b"), attributes);
    const TextLayout layout(text, TextLayout::Container{Size(60, 40), 5});
    ASSERT_EQ(layout.lines().size(), 1u);
    EXPECT_EQ(layout.lines()[0].ascent, 18);
    EXPECT_EQ(layout.lines()[0].height, 20);
    EXPECT_EQ(layout.usedRect(), Rect(0, 0, 36, 20)) << "5 + 16 + 5 wide with the padding";
    const auto frames = layout.cellFrames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].cell, cell);
    EXPECT_EQ(frames[0].frame, Rect(5, 0, 16, 16));

    // Drawn in a container at (10, 10): the text starts 5 in, the cell 5 later.
    for (const bool flipped : {true, false}) {
        cell->drawn.clear();
        const QImage image = drawLayout(layout, Size(80, 60), Point(10, 10), flipped,
                                        flipped ? QStringLiteral("text-cell-flipped") : QStringLiteral("text-cell"));
        ASSERT_EQ(cell->drawn.size(), 1u) << flipped;
        if (flipped) {
            EXPECT_EQ(cell->drawn[0], Rect(20, 10, 16, 16));
        } else {
            // The container's bottom left is at (10, 10): its top at 50.
            EXPECT_EQ(cell->drawn[0], Rect(20, 34, 16, 16));
        }
        // On the screen the cell is 16 pixels from the container's top either way.
        EXPECT_TRUE(uitest::pixelIs(image, 28, 12, Color::redColor())) << flipped;
        EXPECT_TRUE(uitest::pixelIs(image, 28, 25, Color::redColor())) << flipped;
        EXPECT_TRUE(uitest::pixelIs(image, 28, 27, Color::whiteColor())) << flipped;
    }

    // Cells take their width in wrapping; a cell lowered by 3 deepens the line.
    auto low = std::make_shared<BoxCell>(Size(10, 6), Point(0, -3));
    MutableAttributedString words(QStringLiteral("ab "), attributes);
    words.append(withCell(low, attributes));
    words.append(withCell(low, attributes));
    const TextLayout wrapped(words, TextLayout::Container{Size(24, 100), 0});
    ASSERT_EQ(wrapped.lines().size(), 2u) << "a cell does not fit after \"ab \" in 24: ab / cells";
    EXPECT_EQ(wrapped.lines()[1].width, 20);
    EXPECT_EQ(wrapped.lines()[1].height, 3 + 3) << "3 above the baseline, 3 below";
    EXPECT_EQ(wrapped.cellFrames().size(), 2u);
    EXPECT_EQ(wrapped.cellFrames()[1].frame, Rect(10, 10, 10, 6));

    // An attachment whose cell is not drawn is the attachment character in the run's font.
    const TextLayout plain(withCell(std::make_shared<TextAttachmentCell>(), attributes), TextLayout::Unlimited);
    EXPECT_EQ(plain.usedSize(), Size(5, 10));
    EXPECT_TRUE(plain.cellFrames().empty());
}

// Text laid out on a worker thread, with Qt's metrics and fonts of the
// worker's own, is the text laid out on the main thread: the same lines,
// pieces and places, drawn to the same bits.
TEST(TextLayoutOnWorkers, IsTheLayoutOfTheMainThread)
{
    TextAttributes plain;
    plain.font = QtFont::systemFontOfSize(11);
    TextAttributes bold = plain;
    bold.font = QtFont::boldSystemFontOfSize(13);
    bold.foregroundColor = RGBColor{200, 0, 0, 255};
    bold.strikethroughStyle = 1;
    MutableAttributedString mixed(QStringLiteral("Team meeting "), plain);
    mixed.append(QStringLiteral("with Anna and the whole design group"), bold);
    const std::vector<AttributedString> texts = {
        AttributedString(QStringLiteral("Review of the design"), plain),
        AttributedString(QStringLiteral("Donaudampfschifffahrtsgesellschaftskapit\u00e4nsm\u00fctze"), plain),  // broken inside
        AttributedString(QStringLiteral("\u0412\u0441\u0442\u0440\u0435\u0447\u0430 \u0441 \u0410\u043d\u043d\u043e\u0439 \u4f1a\u8b70\u5ba4 \u0e1b\u0e23\u0e30\u0e0a\u0e38\u0e21"), plain),
        AttributedString(QStringLiteral("Lunch \U0001F37D\uFE0F with \U0001F469\u200D\U0001F4BB team \U0001F389"), plain),
        AttributedString(QStringLiteral("\u05e4\u05d2\u05d9\u05e9\u05d4 \u05e2\u05dd \u05d0\u05e0\u05d4 \u0627\u062c\u062a\u0645\u0627\u0639 \u0645\u0639 \u0622\u0646\u0627 about Q3"), plain),
        AttributedString(QStringLiteral("first line\nsecond line\u2028third\r\n\nafter a blank one"), plain),
        mixed,
        AttributedString(QStringLiteral("   "), plain),
        AttributedString(),
    };
    const TextLayout::Container container{Size(120, 60), 5};
    std::vector<std::shared_ptr<const TextLayout>> onMain, onWorker;
    for (const AttributedString& text : texts)
        onMain.push_back(std::make_shared<const TextLayout>(text, container));
    QThread* worker = QThread::create([&] {
        for (const AttributedString& text : texts)
            onWorker.push_back(std::make_shared<const TextLayout>(text, container));
    });
    worker->start();
    ASSERT_TRUE(worker->wait(60000));
    delete worker;  // gone with its fonts before what it laid out is drawn
    ASSERT_EQ(onWorker.size(), texts.size());

    struct Canvas : uitest::FlippedView {
        const TextLayout* layout = nullptr;
        using FlippedView::FlippedView;
        void drawRect(const Rect&) override { layout->drawInContainer(Point(0, 0)); }
    };
    auto canvas = std::make_shared<Canvas>(Rect(0, 0, 120, 60));
    const auto drawn = [&](const TextLayout& layout) {
        canvas->layout = &layout;
        return canvas->renderToImage(canvas->bounds(), 1.0, Color::whiteColor());
    };
    for (size_t t = 0; t < texts.size(); ++t) {
        SCOPED_TRACE(texts[t].string().toStdString());
        const TextLayout& main = *onMain[t];
        const TextLayout& work = *onWorker[t];
        EXPECT_EQ(work.usedSize(), main.usedSize());
        EXPECT_EQ(work.usedRect(), main.usedRect());
        EXPECT_EQ(work.fittingLineCount(), main.fittingLineCount());
        ASSERT_EQ(work.lines().size(), main.lines().size());
        for (size_t l = 0; l < main.lines().size(); ++l) {
            const TextLayout::Line& a = work.lines()[l];
            const TextLayout::Line& b = main.lines()[l];
            EXPECT_EQ(a.top, b.top);
            EXPECT_EQ(a.ascent, b.ascent);
            EXPECT_EQ(a.height, b.height);
            EXPECT_EQ(a.width, b.width);
            ASSERT_EQ(a.fragments.size(), b.fragments.size());
            for (size_t f = 0; f < a.fragments.size(); ++f) {
                EXPECT_EQ(a.fragments[f].text, b.fragments[f].text);
                EXPECT_EQ(a.fragments[f].x, b.fragments[f].x);
                EXPECT_EQ(a.fragments[f].width, b.fragments[f].width);
                EXPECT_EQ(a.fragments[f].font, b.fragments[f].font);
            }
        }
        const QImage mainImage = drawn(main);
        EXPECT_EQ(drawn(work), mainImage) << "drawn to the same bits";
        uitest::savePNG(mainImage, QStringLiteral("text-worker-%1").arg(t));
    }
    EXPECT_GT(onMain[1]->lines().size(), 1u) << "the long word is broken";
    EXPECT_GE(onMain[5]->lines().size(), 4u) << "the line breaks";
}
