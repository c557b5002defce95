/*
 * Checks the size a text needs in a text view, given a measuring width and a minimum and maximum
 * size. A table of cases runs through one loop, and each case brings its own check of the result.
 * The loop adds two rules that hold for the whole table: the text passed in stays unchanged, and a
 * repeated call gives the same size.
 */
#include "daybrook/views/DyTextStorage.h"

#include "platform/ui/TextLayout.h"

#include "tests/platform/ui/UITestSupport.h"

#include <functional>
#include <gtest/gtest.h>

using platform::AttributedString;
using platform::Size;
using platform::TextAttributes;

namespace {

AttributedString text(const QString& string)
{
    TextAttributes attributes;
    attributes.font = platform::Font(QStringLiteral("DejaVu Sans"), 12);
    return AttributedString(string, attributes);
}

// The height of one line of the test text.
double lineHeight()
{
    // Measured rather than written as a number, so the height checks follow the metrics of the
    // font in use.
    return platform::TextLayout(text(QStringLiteral("x")), platform::TextLayout::Unlimited).usedSize().height;
}

TEST(DyTextStorageTest, RequiredSizeStaysBetweenTheBoundsAndTheContainer)
{
    const QString sentence = QStringLiteral("Planning meeting with the whole team about the spring schedule");
    QString lines;
    for (int i = 0; i < 30; ++i)
        lines += QStringLiteral("line %1\n").arg(i);
    struct Case {
        const char* name;
        AttributedString storage;
        double maxWidth;
        Size minSize;
        Size maxSize;
        std::function<void(const Size&)> check;
    };
    const std::vector<Case> cases = {
        {"an empty text needs the minimum exactly, even at width 0", AttributedString(), 0, Size(40, 17), Size(200, 100),
         [](const Size& size) { EXPECT_EQ(size, Size(40, 17)); }},
        {"a width above the maximum's measures at the maximum's", text(sentence), 1000, Size(10, 10), Size(120, 400),
         [&](const Size& size) {
             EXPECT_LE(size.width, 120);
             EXPECT_GT(size.height, 2 * lineHeight()) << "the sentence wraps";
             // The width 1000 counts as the maximum's 120, so asking with 120 outright must give
             // the identical size.
             EXPECT_EQ(size, DyTextStorage::requiredTextViewSize(text(sentence), 120, Size(10, 10), Size(120, 400)));
         }},
        {"a narrower width than the maximum's is the measuring width", text(sentence), 80, Size(10, 10), Size(120, 400),
         [](const Size& size) { EXPECT_LE(size.width, 80); }},
        {"a text taller than the maximum height gets no more than the container holds", text(lines), 200, Size(10, 10),
         Size(200, 60), [](const Size& size) {
             EXPECT_LE(size.height, 60);
             // The height may fall short of 60 by up to one line, which leaves room for a result
             // that ends at a whole line.
             EXPECT_GE(size.height, 60 - lineHeight());
         }},
        {"one character is raised to the minimum", text(QStringLiteral("x")), 200, Size(40, 30), Size(200, 100),
         [](const Size& size) { EXPECT_EQ(size, Size(40, 30)); }},
        {"one character without a minimum: its width with the line padding", text(QStringLiteral("x")), 200, Size(0, 0),
         Size(200, 100), [](const Size& size) {
             // The bounds are loose because the advance of the letter depends on the font; the
             // height can be exact since it is compared with a measured line.
             EXPECT_GT(size.width, 10);
             EXPECT_LT(size.width, 30);
             EXPECT_DOUBLE_EQ(size.height, lineHeight());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken before the first call, because the comparison below needs the text as it was.
        const AttributedString before = c.storage;
        const Size size = DyTextStorage::requiredTextViewSize(c.storage, c.maxWidth, c.minSize, c.maxSize);
        c.check(size);
        EXPECT_EQ(c.storage, before) << "the storage is unchanged";
        EXPECT_EQ(DyTextStorage::requiredTextViewSize(c.storage, c.maxWidth, c.minSize, c.maxSize), size)
            << "a second call answers the same";
    }
}

} // namespace
