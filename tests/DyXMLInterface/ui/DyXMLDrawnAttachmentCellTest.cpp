// The form controls of styled text where the text is shown: laid out at
// their cells' sizes and drawn as controls by text layouts, and shown,
// kept and tracked by the editable text view.
#include "DyXMLInterface/DyXMLAttachmentCell.h"
#include "DyXMLInterface/DyXMLAttributedStringExtensions.h"
#include "DyXMLInterface/ui/DyXMLAttachmentControl.h"
#include "DyXMLInterface/ui/DyXMLDrawnAttachmentCell.h"
#include "platform/core/Log.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "tests/DyXMLInterface/RichTextFixture.h"
#include "tests/DyXMLInterface/RichTextTree.h"
#include "tests/platform/ui/UITestSupport.h"

#include <gtest/gtest.h>

using namespace platform;
using DyXMLAttributedStringExtensions::attributedString;

namespace {

// A view that draws one text layout with its top left at (10, 10).
class LayoutView : public uitest::FlippedView {
public:
    LayoutView(const Rect& frame, const TextLayout& layout) : FlippedView(frame), m_layout(layout) {}
    void drawRect(const Rect&) override { m_layout.draw(Rect(10, 10, bounds().width() - 20, bounds().height() - 20)); }

private:
    const TextLayout& m_layout;
};

class DrawnAttachmentCellTest : public RichTextFixture {
protected:
    void SetUp() override
    {
        RichTextFixture::SetUp();
        useDejaVuSans();
        DyXMLDrawnAttachmentCell::drawFormControlsInText();
        m_text = attributedString(parseRichText(
            QStringLiteral("<note>Press <do label=\"Send\"/> or pick <select><option>Red</option></select></note>")));
        ASSERT_TRUE(m_text);
        for (qsizetype i = 0; i < m_text->length(); ++i)
            if (const auto& attachment = m_text->attributesAtIndex(i).attachment)
                m_cells.push_back(std::dynamic_pointer_cast<DyXMLAttachmentCell>(attachment->attachmentCell()));
        ASSERT_EQ(m_cells.size(), 2u);
    }

    static std::shared_ptr<DyXMLAttachmentCell> formControlOf(const std::shared_ptr<DrawnTextAttachmentCell>& cell)
    {
        const auto drawn = std::dynamic_pointer_cast<DyXMLDrawnAttachmentCell>(cell);
        return drawn ? drawn->attachmentCell() : nullptr;
    }

    std::optional<AttributedString> m_text;
    std::vector<std::shared_ptr<DyXMLAttachmentCell>> m_cells;
};

// A push button's rounded bezel at rest, 3 points in from its left edge
// halfway down; a pop-up's bezel between its arrows, 8 points in from its right.
void expectControlsDrawn(const QImage& image, const Rect& button, const Rect& popUp)
{
    EXPECT_TRUE(uitest::pixelIs(image, int(button.minX()) + 3, int(button.midY()), Color::controlColor()));
    EXPECT_TRUE(uitest::pixelIs(image, int(popUp.maxX()) - 8, int(popUp.midY()), Color::controlColor(), 20));
}

TEST_F(DrawnAttachmentCellTest, TextLayoutsLayOutAndDrawTheControls)
{
    const TextLayout layout(*m_text, 600);
    const std::vector<TextLayout::CellFrame> frames = layout.cellFrames();
    ASSERT_EQ(frames.size(), 2u);
    const Size sizes[] = {Size(85, 20), Size(150, 21)};
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(formControlOf(frames[i].cell), m_cells[i]);
        EXPECT_EQ(frames[i].frame.size, sizes[i]);
    }
    EXPECT_GE(layout.lines().at(0).height, 21);

    const auto window = std::make_shared<Window>(Rect(100, 100, 640, 80));
    const auto view = std::make_shared<LayoutView>(Rect(0, 0, 640, 80), layout);
    window->setContentView(view);
    const QImage image = view->renderToImage(view->bounds(), 1.0, Color::whiteColor());
    uitest::savePNG(image, QStringLiteral("form-controls-in-a-text-layout"));
    for (const auto& cell : m_cells)
        EXPECT_TRUE(std::dynamic_pointer_cast<DyXMLAttachmentControl>(cell->view())) << "made at the first drawing";
    expectControlsDrawn(image, frames[0].frame.offsetBy(10, 10), frames[1].frame.offsetBy(10, 10));
}

TEST_F(DrawnAttachmentCellTest, ATextViewShowsKeepsAndTracksTheControls)
{
    const auto window = std::make_shared<Window>(Rect(100, 100, 640, 120));
    const auto view = std::make_shared<TextView>(Rect(0, 0, 640, 120));
    window->setContentView(view);
    window->makeKeyWindow();
    view->setAttributedString(*m_text);
    window->orderFront();

    const std::vector<TextView::CellFrame> frames = view->drawnCellFrames();
    ASSERT_EQ(frames.size(), 2u);
    for (size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ(formControlOf(frames[i].cell), m_cells[i]);
    const QImage image = view->renderToImage(view->bounds(), 1.0, Color::whiteColor());
    uitest::savePNG(image, QStringLiteral("form-controls-in-a-text-view"));
    expectControlsDrawn(image, frames[0].frame, frames[1].frame);

    // The text comes back with its attachments, so that it is written back
    // as it was read.
    const AttributedString shown = view->attributedString();
    EXPECT_EQ(shown.string(), m_text->string());
    for (qsizetype i = 0; i < m_text->length(); ++i)
        EXPECT_EQ(shown.attributesAtIndex(i).attachment, m_text->attributesAtIndex(i).attachment) << i;

    // A click on the button reaches its element; the selection stays.
    const TextRange selection = view->selectedRange();
    LogCapture log;
    uitest::click(*window, view->convertPointToView(Point(frames[0].frame.midX(), frames[0].frame.midY()), nullptr));
    EXPECT_TRUE(log.contains(QStringLiteral("trackMouse=YES"))) << log.lines().join(u'\n').toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("push button \"Send\""))) << log.lines().join(u'\n').toStdString();
    EXPECT_EQ(view->selectedRange(), selection);
    // A click on the text beside it selects as before.
    LogCapture beside;
    uitest::click(*window, view->convertPointToView(Point(frames[0].frame.minX() - 20, frames[0].frame.maxY() - 4), nullptr));
    EXPECT_FALSE(beside.contains(QStringLiteral("trackMouse=")));
    EXPECT_LT(view->selectedRange().location, selection.location);
}

} // namespace
