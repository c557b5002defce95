/*
 * Checks the cells that stand for form controls and images inside styled text. Each control is
 * parsed from a small piece of XML, read into an attributed string, and its cell is taken from the
 * attachment on the first character. The tests then look at the outer cell and at the inner
 * control cell it wraps, which carries the kind, image and font. The last test goes the other way
 * and writes images back as XML.
 */
#include "DyXMLInterface/DyXMLAttachmentCell.h"
#include "DyXMLInterface/DyXMLAttributedStringExtensions.h"
#include "DyXMLInterface/DyXMLAttributedStringRepresentation.h"
#include "RichTextFixture.h"
#include "RichTextTree.h"

#include <QImage>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

using namespace platform;
using namespace DyXMLAttributedStringExtensions;
using DyXMLAttributedStringRepresentation::xmlStringRepresentation;

namespace {

class AttachmentCellTest : public RichTextFixture {
protected:
    // The attachment cell of the first control of a summary.
    static std::shared_ptr<DyXMLAttachmentCell> cellOf(const QString& controlXML)
    {
        // The control is wrapped in a summary, so its attachment character lands at index 0.
        const auto text = attributedString(parseRichText(QStringLiteral("<summary>%1</summary>").arg(controlXML)));
        // The empty check has to come before the attributes at index 0 are asked for. Callers get
        // null for a control that left no attachment and assert on it.
        if (!text || text->isEmpty() || !text->attributesAtIndex(0).attachment)
            return nullptr;
        // The cast gives null when the attachment holds some other class of cell.
        return std::dynamic_pointer_cast<DyXMLAttachmentCell>(text->attributesAtIndex(0).attachment->attachmentCell());
    }
};

TEST_F(AttachmentCellTest, ImageButtonsLoadLocalImagesOnlyAndFallBackToText)
{
    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("pic.png"));
    // The odd size of 5 by 7 cannot be mistaken for the fixed sizes 64 by 64 and 32 by 32 in the
    // table below.
    ASSERT_TRUE(QImage(5, 7, QImage::Format_ARGB32).save(picture));
    const QString fileURL = QUrl::fromLocalFile(picture).toString();
    const QString missingURL = QUrl::fromLocalFile(dir.filePath(QStringLiteral("missing.png"))).toString();

    struct Case {
        QString src;  // null: no "src" attribute
        bool hasImage;
        QSizeF size;
        QString title;
    };
    // Three outcomes are covered. A local picture that loads gives the cell its own size and its
    // path as title. A source that gives no picture leaves a 64 by 64 cell with text, which is the
    // path for a URL and the source itself otherwise. No source, or an empty one, gives a 32 by 32
    // cell that does have an image.
    const Case cases[] = {
        {fileURL, true, QSizeF(5, 7), picture},
        {missingURL, false, QSizeF(64, 64), dir.filePath(QStringLiteral("missing.png"))},
        // Never fetched while reading: the path is shown instead.
        {QStringLiteral("http://example.com/images/logo.png"), false, QSizeF(64, 64), QStringLiteral("/images/logo.png")},
        {QStringLiteral("NoSuchImage"), false, QSizeF(64, 64), QStringLiteral("NoSuchImage")},
        {QStringLiteral("not a url"), false, QSizeF(64, 64), QStringLiteral("not a url")},
        {QString(), true, QSizeF(32, 32), QStringLiteral("No image")},
        {QStringLiteral(""), true, QSizeF(32, 32), QStringLiteral("No image")},
    };
    for (const Case& c : cases) {
        // A null string stands for an absent attribute and an empty one for src="", so testing for
        // empty here would merge the last two cases.
        const QString xml = c.src.isNull() ? QStringLiteral("<img/>") : QStringLiteral("<img src=\"%1\"/>").arg(c.src);
        const auto cell = cellOf(xml);
        ASSERT_TRUE(cell) << xml.toStdString();
        const DyXMLControlCell& inner = *cell->attachmentCell();
        EXPECT_EQ(inner.kind(), DyXMLControlCell::Kind::ImageButton);
        EXPECT_EQ(!inner.image.isNull(), c.hasImage) << xml.toStdString();
        // Without an image the position stays 0, which leaves the cell showing its title alone.
        EXPECT_EQ(inner.imagePosition, c.hasImage ? DyXMLControlCell::ImageAbove : 0);
        EXPECT_EQ(cell->cellSize(), c.size) << xml.toStdString();
        EXPECT_EQ(cell->title(), c.title) << xml.toStdString();
        EXPECT_EQ(inner.title(), c.title);
        EXPECT_FALSE(inner.isBordered);
        EXPECT_TRUE(inner.showsBorderOnlyWhileMouseInside);
        EXPECT_TRUE(inner.font->hasTrait(BoldFontMask));
        EXPECT_EQ(inner.font->pointSize(), 11);
    }
}

TEST_F(AttachmentCellTest, ToolTipsSizesAndMenuItemsFollowTheControl)
{
    struct Case {
        const char* xml;
        const char* toolTip;  // nullptr: none
        QSizeF size;
    };
    // For an input the title wins over the name, and for an image the alternative text wins over
    // the source. The size depends on the kind of control and not on its attributes.
    const Case cases[] = {
        {"<input title=\"Your name\" name=\"n\"/>", "Your name", QSizeF(100, 22)},
        {"<input name=\"n\"/>", "n", QSizeF(100, 22)},
        {"<input/>", nullptr, QSizeF(100, 22)},
        {"<do title=\"Sends it\"/>", "Sends it", QSizeF(85, 20)},
        {"<do/>", nullptr, QSizeF(85, 20)},
        {"<select title=\"Choose\"/>", "Choose", QSizeF(150, 21)},
        {"<img alt=\"A &amp; B\" src=\"x\"/>", "A & B", QSizeF(64, 64)},
        {"<img src=\"x\"/>", "x", QSizeF(64, 64)},
    };
    for (const Case& c : cases) {
        const auto cell = cellOf(QString::fromUtf8(c.xml));
        ASSERT_TRUE(cell) << c.xml;
        EXPECT_EQ(cell->toolTip(), c.toolTip ? QString::fromUtf8(c.toolTip) : QString()) << c.xml;
        // Qt treats a null string and an empty one as equal, so the comparison above cannot tell
        // "no tool tip" from an empty one.
        EXPECT_EQ(cell->toolTip().isNull(), c.toolTip == nullptr) << c.xml;
        EXPECT_EQ(cell->cellSize(), c.size) << c.xml;
        EXPECT_TRUE(cell->wantsToTrackMouse());
    }

    const auto popUp = cellOf(QStringLiteral("<select><option>One</option><other>x</other><option>Fish &amp; chips</option>"
                                             "<option/></select>"));
    ASSERT_TRUE(popUp);
    EXPECT_EQ(popUp->title(), QStringLiteral("select"));
    EXPECT_FALSE(popUp->attachmentCell()->pullsDown);
    // Children other than options are skipped, entities are decoded, and an empty option keeps its
    // place in the list, so item indexes still match the options.
    EXPECT_EQ(popUp->popUpItemTitles(), (QStringList{QStringLiteral("One"), QStringLiteral("Fish & chips"), QString()}));
    EXPECT_TRUE(cellOf(QStringLiteral("<do/>"))->popUpItemTitles().isEmpty());

    const auto button = cellOf(QStringLiteral("<do/>"));
    EXPECT_EQ(button->attachmentCell()->bezelStyle, DyXMLControlCell::RoundedBezelStyle);
    // A cell made without any element falls back to the size of a text field.
    EXPECT_EQ(DyXMLAttachmentCell().cellSize(), QSizeF(100, 22));
}

TEST_F(AttachmentCellTest, CopySharesEveryField)
{
    const auto cell = cellOf(QStringLiteral("<do label=\"Go\"/>"));
    ASSERT_TRUE(cell);
    auto control = std::make_shared<Object>();
    cell->setView(control);
    const auto copy = cell->copy();
    EXPECT_NE(copy, cell);
    EXPECT_EQ(copy->element(), cell->element());
    // The copy is shallow: both cells point to one inner control cell, so a change made to it
    // through the copy shows in the original too.
    EXPECT_EQ(copy->attachmentCell(), cell->attachmentCell());
    EXPECT_EQ(copy->view(), control);
    EXPECT_EQ(copy->title(), QStringLiteral("Go"));
}

// An image element is written back with the source it was read from, so
// neither the scheme nor the host of its URL is lost; values are escaped.
TEST_F(AttachmentCellTest, ImagesAreWrittenWithTheirSourceEscaped)
{
    // An image without a source is written with an empty one, not with the "No image" title its
    // cell displays.
    const std::pair<const char*, const char*> cases[] = {
        {"<img src=\"http://example.com/a.png?x=1&amp;y=2\"/>", "<img src=\"http://example.com/a.png?x=1&amp;y=2\" />"},
        {"<img src=\"say &quot;cheese&quot; &lt;now&gt;\"/>", "<img src=\"say &quot;cheese&quot; &lt;now&gt;\" />"},
        {"<img/>", "<img src=\"\" />"},
    };
    for (const auto& [xml, written] : cases) {
        const auto text = attributedString(parseRichText(QStringLiteral("<summary>%1</summary>").arg(QString::fromUtf8(xml))));
        ASSERT_TRUE(text) << xml;
        EXPECT_EQ(xmlStringRepresentation(*text), QString::fromUtf8(written)) << xml;
        // What was written is read and written once more: the output must be a fixed point, or
        // escapes such as &amp; would pile up with every save.
        const auto again = attributedString(parseRichText(QStringLiteral("<summary>%1</summary>").arg(QString::fromUtf8(written))));
        EXPECT_EQ(xmlStringRepresentation(*again), QString::fromUtf8(written)) << xml;
    }
}

} // namespace
