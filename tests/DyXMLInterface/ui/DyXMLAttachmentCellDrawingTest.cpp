/*
 * Draws form controls held by attachment cells into images, and checks their looks, frames and
 * tool tips and what mouse clicks do to them. A test parses an element into a cell with place,
 * which also gives it a frame in the view, and then calls render. The drawing makes the control
 * that the cell's view() returns, so a test must render before it reaches for a control. Clicks
 * travel through the window to the view's mouseDown, which keeps the answers of the tracking for
 * the test to read.
 */
#include "DyXMLInterface/DyXMLAttachmentCell.h"
#include "DyXMLInterface/DyXMLAttributedStringExtensions.h"
#include "DyXMLInterface/DyXMLControlCell.h"
#include "DyXMLInterface/ui/DyXMLAttachmentCell+Drawing.h"
#include "DyXMLInterface/ui/DyXMLAttachmentControl.h"
#include "platform/core/Log.h"
#include "platform/ui/Event.h"
#include "platform/ui/Window.h"
#include "tests/DyXMLInterface/RichTextFixture.h"
#include "tests/DyXMLInterface/RichTextTree.h"
#include "tests/platform/ui/UITestSupport.h"

#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

using namespace platform;
using DyXMLAttributedStringExtensions::attributedString;

namespace {

// A flipped view standing for the text view: it draws attachment cells in
// their frames and hands a press on one of them to the cell's tracking, as a
// text view does with the attachments of its text.
class AttachmentsView : public uitest::FlippedView {
public:
    explicit AttachmentsView(const Rect& frame) : FlippedView(frame) {}

    // The rectangle to redraw is ignored and every cell is drawn, so a single render makes the
    // controls of all placed cells.
    void drawRect(const Rect&) override
    {
        for (std::size_t i = 0; i < cells.size(); ++i)
            DyXMLAttachmentCellDrawing::drawWithFrame(*cells[i].first, cells[i].second, this, qsizetype(i));
    }
    // A press outside all frames adds no answer. The loop does not stop at the first hit, so
    // overlapping frames would each track the same press; the tests keep their frames apart and
    // expect one answer for a press.
    void mouseDown(const Event& event) override
    {
        // The null view stands for window coordinates, the same ones that click converts its
        // points to.
        const Point point = convertPointFromView(event.locationInWindow(), nullptr);
        for (std::size_t i = 0; i < cells.size(); ++i)
            if (mouseInRect(point, cells[i].second))
                answers.push_back(DyXMLAttachmentCellDrawing::trackMouse(*cells[i].first, event, cells[i].second, this,
                                                                         qsizetype(i), untilMouseUp));
    }

    // The frame is kept beside the cell, so a test can change it here and the next drawing moves
    // the control.
    std::vector<std::pair<std::shared_ptr<DyXMLAttachmentCell>, Rect>> cells;
    // Answers pile up over several presses, so a test clears them before a press whose answer it
    // counts.
    std::vector<bool> answers;
    // When false, the tracking may end with a NO as soon as the pointer leaves the cell, without
    // waiting for the release.
    bool untilMouseUp = true;
};

class AttachmentCellDrawingTest : public RichTextFixture {
protected:
    void SetUp() override
    {
        // The base class clears the settings, so it must run first: after useDejaVuSans it would
        // remove the font name again.
        RichTextFixture::SetUp();
        useDejaVuSans();
        ASSERT_TRUE(m_dir.isValid());
        // A new QImage has undefined pixels until it is filled. The picture holds 20 by 20, or
        // 400, red pixels, the number that redPixels is later measured against.
        QImage red(20, 20, QImage::Format_ARGB32);
        red.fill(Qt::red);
        m_picture = m_dir.filePath(QStringLiteral("red.png"));
        ASSERT_TRUE(red.save(m_picture));
        m_window->setContentView(m_view);
        m_window->makeKeyWindow();
    }

    // The attachment cell of a control element read from a summary.
    static std::shared_ptr<DyXMLAttachmentCell> cellOf(const QString& controlXML)
    {
        // The control is the first content of the summary, so its attachment stands at index 0 of
        // the text.
        const auto text = attributedString(parseRichText(QStringLiteral("<summary>%1</summary>").arg(controlXML)));
        // A fatal ASSERT cannot be used in a function that returns a value. The failure is
        // recorded here, and the same condition is tested again to return null before anything is
        // dereferenced.
        EXPECT_TRUE(text && !text->isEmpty() && text->attributesAtIndex(0).attachment) << controlXML.toStdString();
        if (!text || text->isEmpty() || !text->attributesAtIndex(0).attachment)
            return nullptr;
        return std::dynamic_pointer_cast<DyXMLAttachmentCell>(text->attributesAtIndex(0).attachment->attachmentCell());
    }

    // A cell that could not be read is not added to the view, and null is returned. The view's
    // list follows the order of the calls, which tests rely on when they index it.
    std::shared_ptr<DyXMLAttachmentCell> place(const QString& controlXML, const Rect& frame)
    {
        auto cell = cellOf(controlXML);
        if (cell)
            m_view->cells.emplace_back(cell, frame);
        return cell;
    }

    QImage render(const QString& name) const
    {
        // At a scale of 1.0 one image pixel is one point of the view, so tests can use frame
        // coordinates as pixel positions. The white background is what shows wherever a control
        // draws nothing.
        const QImage image = m_view->renderToImage(m_view->bounds(), 1.0, Color::whiteColor());
        uitest::savePNG(image, name);
        return image;
    }

    // A press at one point of the view and the release at another, through
    // the window's queue.
    void click(const Point& down, const Point& up)
    {
        const auto base = [&](const Point& p) { return m_view->convertPointToView(p, nullptr); };
        uitest::drag(*m_window, base(down), {base(up)});
    }

    // The right and bottom edges are left out, so frames that touch share no pixels: one covering
    // y 40 to 70 counts rows 40 to 69, and the next starts at row 70.
    static int redPixels(const QImage& image, const Rect& frame)
    {
        int count = 0;
        for (int y = int(frame.minY()); y < int(frame.maxY()); ++y)
            for (int x = int(frame.minX()); x < int(frame.maxX()); ++x)
                if (uitest::pixelIs(image, x, y, Color::redColor(), 8))
                    ++count;
        return count;
    }

    // The directory and the picture in it are removed when the fixture is destroyed, so the file
    // exists for the whole test.
    QTemporaryDir m_dir;
    QString m_picture;
    std::shared_ptr<Window> m_window = std::make_shared<Window>(Rect(100, 100, 400, 120));
    std::shared_ptr<AttachmentsView> m_view = std::make_shared<AttachmentsView>(Rect(0, 0, 400, 120));
};

TEST_F(AttachmentCellDrawingTest, EachControlIsMadeAtTheFirstDrawingAndDrawnInItsFrame)
{
    const auto button = place(QStringLiteral("<do label=\"Send\"/>"), Rect(10, 10, 85, 20));
    const auto field = place(QStringLiteral("<input title=\"Your name\"/>"), Rect(110, 10, 100, 22));
    const auto popUp = place(QStringLiteral("<select title=\"Colour\"><option>Red</option><option>Blue</option></select>"),
                             Rect(230, 10, 150, 21));
    const auto image = place(QStringLiteral("<img src=\"%1\" alt=\"A red square\"/>").arg(QUrl::fromLocalFile(m_picture).toString()),
                             Rect(10, 40, 90, 60));
    // With no alt text the tool tip falls back to the src, and a picture that cannot be found
    // still gives a button.
    const auto text = place(QStringLiteral("<img src=\"NoSuchImage\"/>"), Rect(130, 40, 90, 30));
    for (const auto& [cell, frame] : m_view->cells)
        ASSERT_TRUE(cell && !cell->view()) << "no control before the first drawing";

    const QImage first = render(QStringLiteral("attachment-cells"));
    struct Expected {
        std::shared_ptr<DyXMLAttachmentCell> cell;
        const char* className;
        const char* toolTip;
        QStringList items;
    };
    // The order must be that of the place calls, since the loop compares each control's frame with
    // the view's entry at the same index.
    const std::vector<Expected> controls = {
        {button, "NSButtonCell", "", {}},
        {field, "NSTextFieldCell", "Your name", {}},
        {popUp, "NSPopUpButtonCell", "Colour", {"Red", "Blue"}},
        {image, "NSButtonCell", "A red square", {}},
        {text, "NSButtonCell", "NoSuchImage", {}},
    };
    for (std::size_t i = 0; i < controls.size(); ++i) {
        SCOPED_TRACE(i);
        const auto control = std::dynamic_pointer_cast<DyXMLAttachmentControl>(controls[i].cell->view());
        ASSERT_TRUE(control);
        EXPECT_EQ(control->cell()->className(), QString::fromLatin1(controls[i].className));
        EXPECT_EQ(control->toolTip(), QString::fromLatin1(controls[i].toolTip));
        EXPECT_EQ(control->itemTitles(), controls[i].items);
        EXPECT_EQ(control->frame(), m_view->cells[i].second);
    }

    // The push button's rounded bezel at rest; the field's white inside its
    // grey border; the pop-up's two arrows at its right end with the bezel
    // between them; the image above its title; the image button without an
    // image shows its title and no border while the pointer is elsewhere.
    EXPECT_TRUE(uitest::pixelIs(first, 13, 20, Color::controlColor()));
    // Close to the top right corner of the field, inside the border and away from its left edge,
    // which the next check looks at.
    EXPECT_TRUE(uitest::pixelIs(first, 200, 13, Color::whiteColor()));
    EXPECT_TRUE(uitest::pixelIs(first, 110, 20, Color::controlShadowColor(), 30));
    // The pop-up ends at x 380, so 372 is 8 points in from its right edge. Rows 18 and 23 cross
    // the two arrows, and row 20 falls in the gap.
    EXPECT_TRUE(uitest::pixelIs(first, 372, 18, Color::blackColor(), 60));
    EXPECT_TRUE(uitest::pixelIs(first, 372, 23, Color::blackColor(), 60));
    EXPECT_TRUE(uitest::pixelIs(first, 372, 20, Color::controlColor(), 20));
    // The picture has 400 red pixels and more than 380 must be found in the upper half of the
    // frame, so a few at its edges may differ in colour.
    EXPECT_GT(redPixels(first, Rect(10, 40, 90, 30)), 380);
    EXPECT_EQ(redPixels(first, Rect(10, 70, 90, 30)), 0) << "the title goes below the image";
    // This is the left edge of the frame, halfway down, just where a border would be drawn.
    EXPECT_TRUE(uitest::pixelIs(first, 130, 55, Color::whiteColor()));

    // Drawn again elsewhere: the same control takes the new frame.
    const auto made = button->view();
    m_view->cells[0].second = Rect(10, 12, 85, 20);
    render(QStringLiteral("attachment-cells-moved"));
    // Shared pointers compare by object, so this fails if the second drawing makes a new control
    // instead of moving the first.
    EXPECT_EQ(button->view(), made);
    EXPECT_EQ(std::dynamic_pointer_cast<DyXMLAttachmentControl>(made)->frame(), Rect(10, 12, 85, 20));
}

TEST_F(AttachmentCellDrawingTest, APressedButtonShowsItsBezelAndItsBorder)
{
    const auto button = place(QStringLiteral("<do label=\"Send\"/>"), Rect(10, 10, 85, 20));
    const auto image = place(QStringLiteral("<img src=\"%1\"/>").arg(QUrl::fromLocalFile(m_picture).toString()), Rect(10, 40, 90, 60));
    // This first drawing makes the controls; before it view() is null and the loop below would
    // dereference a null pointer.
    render(QStringLiteral("attachment-cells-at-rest"));
    // Pressed as the tracking shows it: highlighted with the pointer inside.
    for (const auto& cell : {button, image}) {
        const auto& inner = std::dynamic_pointer_cast<DyXMLAttachmentControl>(cell->view())->cell();
        // The state is set by hand because the highlight is gone once a click's tracking has
        // ended, so an image taken after a real click would show the button at rest.
        inner->setHighlighted(true);
        inner->setMouseInside(true);
    }
    const QImage pressed = render(QStringLiteral("attachment-cells-pressed"));
    const Color pressedFill = Color::controlHighlightColor().shadowWithLevel(0.15);
    // The same spot has the plain control colour at rest, as the test above checks, so the press
    // must have changed the fill.
    EXPECT_TRUE(uitest::pixelIs(pressed, 13, 20, pressedFill));
    // The left edge of the image button, halfway down its height of 60.
    EXPECT_TRUE(uitest::pixelIs(pressed, 10, 70, Color::controlShadowColor(), 30)) << "the border shows while pressed";
    EXPECT_TRUE(uitest::pixelIs(pressed, 13, 95, pressedFill));
}

TEST_F(AttachmentCellDrawingTest, AScriptedClickReachesTheElementsActionAndIsLogged)
{
    const auto button = place(QStringLiteral("<do label=\"Send\"/>"), Rect(10, 10, 85, 20));
    const auto field = place(QStringLiteral("<input/>"), Rect(110, 10, 100, 22));
    const auto popUp = place(QStringLiteral("<select><option>Red</option></select>"), Rect(230, 10, 150, 21));
    // Makes all three controls, which the loop reaches through view() after each click, even for
    // the cells that were not clicked.
    render(QStringLiteral("attachment-cells-before-clicks"));

    struct Case {
        const char* name;
        Point down, up;
        bool untilMouseUp;
        bool answer;
        const char* action; // what elementAction logs as its sender; nullptr: no action
    };
    // The answer and the action are separate: the text field answers YES but sends no action. The
    // button ends at y 30, so a release at y 60 is outside and cancels it. The pop-up has no title
    // and is logged under its element name, "select".
    const std::vector<Case> cases = {
        {"button, released inside", Point(40, 20), Point(50, 22), true, true, "push button \"Send\""},
        {"button, released outside", Point(40, 20), Point(40, 60), true, false, nullptr},
        {"button, dragged out without tracking until up", Point(40, 20), Point(200, 100), false, false, nullptr},
        {"text field", Point(150, 20), Point(150, 20), true, true, nullptr},
        {"pop-up", Point(300, 20), Point(300, 20), true, true, "pop-up button \"select\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_view->answers.clear();
        m_view->untilMouseUp = c.untilMouseUp;
        // A new capture for each case, so that lines logged by an earlier click cannot satisfy the
        // checks of this one.
        LogCapture log;
        click(c.down, c.up);
        // Exactly one cell must have taken the press; this also guards the access to the first
        // answer below.
        ASSERT_EQ(m_view->answers.size(), 1u);
        EXPECT_EQ(m_view->answers[0], c.answer);
        EXPECT_TRUE(log.contains(c.answer ? QStringLiteral("trackMouse=YES") : QStringLiteral("trackMouse=NO")))
            << log.lines().join(u'\n').toStdString();
        // Checked in both directions: the action must be logged when one is expected, and must be
        // absent when it is not.
        EXPECT_EQ(log.contains(QStringLiteral("elementAction: sender=")), c.action != nullptr);
        if (c.action)
            EXPECT_TRUE(log.contains(QString::fromLatin1(c.action))) << log.lines().join(u'\n').toStdString();
        for (const auto& [cell, frame] : m_view->cells)
            EXPECT_FALSE(std::dynamic_pointer_cast<DyXMLAttachmentControl>(cell->view())->cell()->isHighlighted())
                << "the pressed look ends with the tracking";
    }
}

} // namespace
