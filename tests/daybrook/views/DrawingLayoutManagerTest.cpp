#include "tests/platform/ui/UITestSupport.h"

#include "DyXMLInterface/DyXMLUserDefaultAttributes.h"
#include "daybrook/views/DrawingLayoutManager.h"
#include "daybrook/views/EventItem.h"
#include "platform/ui/FixedFontMetrics.h"
#include "platform/ui/QtFont.h"

#include <functional>
#include <optional>

using platform::AttributedString;
using platform::Color;
using platform::Point;
using platform::Rect;
using platform::Size;

namespace {

// Texts of 12 points measured with fixed metrics: every character 6 wide,
// lines 12 high. Lines have 5 points of padding at either end.
class DrawingLayoutManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previous = platform::FontMetrics::setShared(std::make_shared<platform::FixedFontMetrics>(0.5));
        m_attributes.font = platform::QtFont::systemFontOfSize(12);
    }
    void TearDown() override { platform::FontMetrics::setShared(m_previous); }

    AttributedString text(const char* plain) const { return AttributedString(QString::fromUtf8(plain), m_attributes); }

    // What drawString draws for the rect in a flipped 100 × 40 view.
    static QImage drawn(const QString& name, const AttributedString& string, const Rect& rect,
                        const std::optional<Color>& color = std::nullopt)
    {
        struct Canvas : uitest::FlippedView {
            std::function<void()> draw;
            using FlippedView::FlippedView;
            void drawRect(const Rect&) override { draw(); }
        };
        auto canvas = std::make_shared<Canvas>(Rect(0, 0, 100, 40));
        canvas->draw = [&] { DrawingLayoutManager::sharedDrawingLayoutManager().drawString(string, rect, color); };
        const QImage image = canvas->renderToImage(canvas->bounds(), 1.0, Color::whiteColor());
        uitest::savePNG(image, name);
        return image;
    }

    // The pixels that are not white, as the rect around them (empty: none).
    static Rect ink(const QImage& image)
    {
        int left = image.width(), top = image.height(), right = -1, bottom = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        return right < 0 ? Rect() : Rect(left, top, right - left + 1, bottom - top + 1);
    }

    std::shared_ptr<const platform::FontMetrics> m_previous;
    platform::TextAttributes m_attributes;
};

TEST_F(DrawingLayoutManagerTest, SummariesAreMeasuredInTheirContainer)
{
    const DrawingLayoutManager& manager = DrawingLayoutManager::sharedDrawingLayoutManager();
    EXPECT_EQ(&manager, &DrawingLayoutManager::sharedDrawingLayoutManager());
    struct Case {
        const char* text;
        Size container;
        Size required;
    };
    const Case cases[] = {
        {"Team meeting", Size(200, 100), Size(72 + 10, 12)},   // one line
        {"Team meeting", Size(60, 100), Size(42 + 10, 24)},    // "Team ", "meeting"
        {"Team meeting", Size(60, 20), Size(24 + 10, 12)},     // only the first line fits
        {"Team meeting", Size(200, 11), Size()},               // lower than a line
        {"Lunch\nwith Carla", Size(200, 100), Size(60 + 10, 24)},
        {"", Size(200, 100), Size()},
    };
    for (const Case& c : cases) {
        const AttributedString string = text(c.text);
        const Size required = manager.requiredSizeForString(string, c.container);
        EXPECT_NEAR(required.width, c.required.width, 1e-6) << c.text << " in " << c.container.width;
        EXPECT_NEAR(required.height, c.required.height, 1e-6) << c.text << " in " << c.container.width;
        EXPECT_EQ(string, text(c.text)) << "the text passed in is unchanged";
    }
}

// Kept layouts answer as a new layout would: after other metrics are
// installed a text is measured with them.
TEST_F(DrawingLayoutManagerTest, KeptLayoutsFollowTheInstalledMetrics)
{
    const DrawingLayoutManager& manager = DrawingLayoutManager::sharedDrawingLayoutManager();
    EXPECT_EQ(manager.requiredSizeForString(text("Lunch"), Size(200, 100)).width, 30 + 10);
    platform::FontMetrics::setShared(std::make_shared<platform::FixedFontMetrics>(1.0));
    EXPECT_EQ(manager.requiredSizeForString(text("Lunch"), Size(200, 100)).width, 60 + 10);
    platform::FontMetrics::setShared(std::make_shared<platform::FixedFontMetrics>(0.5));
    EXPECT_EQ(manager.requiredSizeForString(text("Lunch"), Size(200, 100)).width, 30 + 10);
    // Another container or other attributes are another layout.
    EXPECT_NEAR(manager.requiredSizeForString(text("Lunch"), Size(25, 100)).height, 36, 1e-6) << "\"Lu\", \"nc\", \"h\"";
    platform::TextAttributes big = m_attributes;
    big.font = platform::QtFont::systemFontOfSize(24);
    EXPECT_EQ(manager.requiredSizeForString(AttributedString(QStringLiteral("Lunch"), big), Size(200, 100)).width, 60 + 10);
}

// Texts laid out ahead on worker threads measure and draw as texts laid out
// when measured; a text with an attachment is left to be measured.
TEST_F(DrawingLayoutManagerTest, TextsLaidOutAheadMeasureAndDrawAsTextsLaidOutWhenMeasured)
{
    const DrawingLayoutManager& manager = DrawingLayoutManager::sharedDrawingLayoutManager();
    platform::TextAttributes attached = m_attributes;
    attached.attachment = std::make_shared<platform::TextAttachment>();
    const std::vector<AttributedString> texts = {text("Team meeting"), text("Lunch\nwith Carla"), text(""),
                                                 text("Team meeting"), AttributedString(QStringLiteral("\ufffc note"), attached)};
    std::vector<Size> sizes;
    std::vector<QImage> pictures;
    for (const AttributedString& t : texts) {
        sizes.push_back(manager.requiredSizeForString(t, Size(60, 40)));
        pictures.push_back(drawn(QStringLiteral("layout-now"), t, Rect(10, 5, 60, 30)));
    }
    // The same metrics anew: nothing laid out before is found.
    platform::FontMetrics::setShared(std::make_shared<platform::FixedFontMetrics>(0.5));
    std::vector<DrawingLayoutManager::TextInWidth> ahead;
    for (const AttributedString& t : texts)
        ahead.push_back({t, 60});
    manager.layOutAhead(ahead);
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(manager.requiredSizeForString(texts[i], Size(60, 40)), sizes[i]) << i;
        EXPECT_EQ(drawn(QStringLiteral("layout-ahead"), texts[i], Rect(10, 5, 60, 30)), pictures[i]) << i;
    }
    EXPECT_EQ(sizes[1], Size(30 + 10, 36)) << "\"Lunch\", \"with \", \"Carla\"";
}

// Metrics that measure and draw another text through the manager whenever
// they measure a word of the text "outer", as an attachment cell measures
// and draws its label inside the drawing of a summary.
TEST_F(DrawingLayoutManagerTest, CallsMadeWhileAnotherLaysOutTextAreAnsweredAlike)
{
    struct NestingMetrics : platform::FixedFontMetrics {
        using FixedFontMetrics::FixedFontMetrics;
        AttributedString label;
        mutable bool inside = false;
        mutable std::vector<Size> nested;
        double widthOfString(const QString& string, const QFont& font) const override
        {
            if (string.startsWith(QLatin1String("outer")) && !inside) {
                inside = true;
                nested.push_back(DrawingLayoutManager::sharedDrawingLayoutManager().requiredSizeForString(label, Size(40, 100)));
                inside = false;
            }
            return FixedFontMetrics::widthOfString(string, font);
        }
    };
    auto metrics = std::make_shared<NestingMetrics>(0.5);
    metrics->label = text("label text");
    platform::FontMetrics::setShared(metrics);
    const DrawingLayoutManager& manager = DrawingLayoutManager::sharedDrawingLayoutManager();
    const Size outer = manager.requiredSizeForString(text("outer words and more outer words"), Size(100, 100));
    ASSERT_FALSE(metrics->nested.empty());
    for (const Size& size : metrics->nested) {
        EXPECT_EQ(size.width, 30 + 10) << "\"label \", \"text\"";
        EXPECT_NEAR(size.height, 24, 1e-6);
    }
    platform::FontMetrics::setShared(std::make_shared<platform::FixedFontMetrics>(0.5));
    EXPECT_EQ(manager.requiredSizeForString(text("outer words and more outer words"), Size(100, 100)), outer);
}

TEST_F(DrawingLayoutManagerTest, WhatDoesNotFitDrawsAnEllipsisOrNothing)
{
    platform::TextAttributes display;
    display.font = DyXMLUserDefaultAttributes::displayUserFont();
    ASSERT_EQ(display.font->pointSize(), 12);

    // One line fits: it is drawn right of the padding, from the container's top.
    const QImage one = drawn(QStringLiteral("layout-one-line"), text("Team"), Rect(10, 10, 90, 30));
    const Rect line = ink(one);
    ASSERT_FALSE(line.isEmpty());
    EXPECT_GE(line.minX(), 14);
    EXPECT_LE(line.minX(), 17);
    EXPECT_GE(line.minY(), 10);
    EXPECT_LE(line.maxY(), 23);

    // Wrapped into a container 60 wide: the second line is drawn when the
    // container holds it whole (24 points), not when it is 23 high.
    const QImage two = drawn(QStringLiteral("layout-two-lines"), text("Team mate"), Rect(10, 10, 60, 24));
    EXPECT_GT(ink(two).maxY(), 25) << "the second line is drawn";
    EXPECT_LE(ink(two).maxY(), 35);
    const QImage cut = drawn(QStringLiteral("layout-cut"), text("Team mate"), Rect(10, 10, 60, 23));
    EXPECT_LE(ink(cut).maxY(), 23) << "the second line does not fit whole: it is not drawn";

    // A summary of 20 points in a container 15 high: "..." in the display
    // font (12 points), drawn as it would be on its own.
    platform::TextAttributes big = m_attributes;
    big.font = platform::QtFont::systemFontOfSize(20);
    const AttributedString bigSummary(QStringLiteral("Team meeting"), big);
    const QImage dots = drawn(QStringLiteral("layout-ellipsis"), bigSummary, Rect(10, 10, 90, 15));
    const QImage ownDots = drawn(QStringLiteral("layout-ellipsis-own"), AttributedString(QStringLiteral("..."), display),
                                 Rect(10, 10, 90, 15));
    EXPECT_FALSE(ink(dots).isEmpty());
    EXPECT_EQ(dots, ownDots);
    EXPECT_EQ(drawn(QStringLiteral("layout-empty"), text(""), Rect(10, 10, 90, 15)), ownDots) << "an empty text draws \"...\"";

    // Lower than the ellipsis's line as well: nothing.
    EXPECT_TRUE(ink(drawn(QStringLiteral("layout-nothing"), bigSummary, Rect(10, 10, 90, 11.5))).isEmpty());
    EXPECT_TRUE(ink(drawn(QStringLiteral("layout-nothing-empty"), text(""), Rect(10, 10, 90, 11.5))).isEmpty());

    // The text drawn is the caller's, untouched.
    const AttributedString summary = text("Team meeting");
    drawn(QStringLiteral("layout-unchanged"), summary, Rect(10, 10, 90, 5));
    EXPECT_EQ(summary, text("Team meeting"));
}

// An item's text on its coloured body is drawn in the colour given, as the
// text of that colour would be, once measured and drawn in its own colour
// (the kept layout serves both).
TEST_F(DrawingLayoutManagerTest, AColourGivenDrawsTheTextInThatColour)
{
    const AttributedString black = text("Team mate");
    platform::TextAttributes whiteAttributes = m_attributes;
    whiteAttributes.foregroundColor = Color::whiteColor().toRGBColor();
    const AttributedString white(QStringLiteral("Team mate"), whiteAttributes);
    const QImage own = drawn(QStringLiteral("layout-colour-own"), black, Rect(10, 10, 60, 30));
    const QImage given = drawn(QStringLiteral("layout-colour-given"), black, Rect(10, 10, 60, 30), Color::whiteColor());
    EXPECT_FALSE(ink(own).isEmpty());
    EXPECT_TRUE(ink(given).isEmpty()) << "white on white";
    EXPECT_EQ(given, drawn(QStringLiteral("layout-colour-white"), white, Rect(10, 10, 60, 30)));
    const QImage red = drawn(QStringLiteral("layout-colour-red"), white, Rect(10, 10, 60, 30), Color(1, 0, 0, 1));
    EXPECT_EQ(ink(red), ink(own)) << "the same lines, in red";
    bool reddish = false;
    for (int y = 0; y < red.height(); ++y)
        for (int x = 0; x < red.width(); ++x)
            reddish = reddish || (qRed(red.pixel(x, y)) > 200 && qGreen(red.pixel(x, y)) < 100);
    EXPECT_TRUE(reddish);
}

TEST_F(DrawingLayoutManagerTest, AlignedDrawRectangles)
{
    struct Case {
        Rect rect;
        Size minimum;
        Rect aligned;
    };
    const Case cases[] = {
        {Rect(10.4, 20.2, 30.7, 15.9), Size(), Rect(10.4, 21, 30.7, 15)},
        {Rect(10.4, 20.2, 30.7, 15.9), Size(40, 20), Rect(10.4, 21, 40, 20)},
        {Rect(10.4, 20.2, 30.7, 15.9), Size(20, 10), Rect(10.4, 21, 30.7, 15)},
        {Rect(-3.5, -2.5, -5, -3.2), Size(), Rect(-3.5, -2, 0, 0)},
        {Rect(0, 0, -5, -3.2), Size(40, 20), Rect(0, 0, 40, 20)},
        {Rect(1, 2, 3, 4), Size(), Rect(1, 2, 3, 4)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EventItem::alignedDrawRect(c.rect, c.minimum), c.aligned) << platform::toString(c.rect).toStdString();
}

} // namespace
