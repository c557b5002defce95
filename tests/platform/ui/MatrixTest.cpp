/*
 * Exercises a grid of button cells through window events and reads back cell states, sent actions
 * and drawn pixels. The fixture's content view registers the action that the matrix sends and
 * records each arrival. A test places a matrix in that view, clicks at matrix coordinates and then
 * compares. The recorded actions add up over a test's clicks, so the expected counts are totals;
 * each test starts with a fresh fixture and an empty list.
 */
#include "platform/ui/ButtonCell.h"
#include "platform/ui/Image.h"
#include "platform/ui/Matrix.h"
#include "platform/ui/Window.h"

#include "UITestSupport.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// A window whose content receives the matrix's action; clicks go through the window's queue.
struct MatrixFixture : ::testing::Test {
    struct Content : View {
        std::vector<std::pair<int, Object*>> actions;  // selected tag, sender
        Content() : View(Rect(0, 0, 200, 100))
        {
            registerAction(QStringLiteral("choose:"), [this](Object* sender) {
                auto* matrix = dynamic_cast<Matrix*>(sender);
                // The selection is read when the action arrives, so the recorded tag shows that
                // the matrix selects before it sends. A sender that is no matrix, or has no
                // selected cell, is recorded as -1.
                actions.emplace_back(matrix && matrix->selectedCell() ? matrix->selectedCell()->tag() : -1, sender);
            });
        }
        // place() sets an action name but no target, so the content takes part as a responder: it
        // accepts first responder status here and SetUp gives it that status.
        bool acceptsFirstResponder() const override { return true; }
    };

    std::shared_ptr<Window> window = std::make_shared<Window>(Rect(100, 100, 200, 100));
    std::shared_ptr<Content> content = std::make_shared<Content>();

    void SetUp() override
    {
        window->setContentView(content);
        window->makeKeyWindow();
        window->makeFirstResponder(content.get());
    }

    std::shared_ptr<Matrix> place(MatrixMode mode, ButtonType type, int rows, int columns)
    {
        auto prototype = std::make_shared<ButtonCell>();
        prototype->setButtonType(type);
        auto matrix = std::make_shared<Matrix>(Rect(0, 0, 200, 100), mode, prototype, rows, columns);
        // With 40 by 20 cells and gaps of 2, column c starts at x 42c and row r at y 22r. The
        // points used in the tests follow from this.
        matrix->setCellSize(Size(40, 20));
        matrix->setIntercellSpacing(Size(2, 2));
        // Tags start at 10, so a tag cannot be mistaken for an index or a column: index 2 has tag
        // 12.
        for (int i = 0; i < rows * columns; ++i)
            matrix->cells()[size_t(i)]->setTag(10 + i);
        matrix->setAction(QStringLiteral("choose:"));
        content->addSubview(matrix);
        return matrix;
    }

    // A press at one point (matrix coordinates, flipped) and the release at another.
    void click(Matrix& matrix, const Point& down, const Point& up)
    {
        auto base = [&](const Point& p) { return matrix.convertPointToView(p, nullptr); };
        // All three events are queued before any is dispatched, so code that tracks the mouse from
        // the press finds the drag and the release already waiting.
        window->postEvent(Event::mouseEvent(EventType::LeftMouseDown, base(down), 0, 0, window->windowNumber(), 1));
        window->postEvent(Event::mouseEvent(EventType::LeftMouseDragged, base(up), 0, 0, window->windowNumber(), 1));
        window->postEvent(Event::mouseEvent(EventType::LeftMouseUp, base(up), 0, 0, window->windowNumber(), 1));
        window->dispatchQueuedEvents();
    }
};

TEST_F(MatrixFixture, ARadioMatrixKeepsOneCellOnAndFindsCellsByTag)
{
    auto matrix = place(MatrixMode::Radio, ButtonType::Radio, 1, 3);
    EXPECT_EQ(matrix->selectedCell()->tag(), 10) << "a radio matrix starts with its first cell";
    EXPECT_EQ(matrix->cellFrameAtRow(0, 2), Rect(84, 0, 40, 20));
    EXPECT_EQ(matrix->cellWithTag(12), matrix->cellAtRow(0, 2));
    EXPECT_EQ(matrix->cellWithTag(99), nullptr);

    EXPECT_TRUE(matrix->selectCellWithTag(11));
    // An unknown tag is refused without touching the selection, so tag 11 is still the one that is
    // on below.
    EXPECT_FALSE(matrix->selectCellWithTag(99));
    std::vector<int> states;
    for (const CellRef& cell : matrix->cells())
        states.push_back(cell->state());
    EXPECT_EQ(states, (std::vector<int>{0, 1, 0}));
    matrix->deselectAllCells();
    EXPECT_EQ(matrix->selectedColumn(), 1) << "a radio matrix keeps its selection";

    // Both points lie in column 2, which spans x 84 to 124, so a small movement within the cell
    // still counts as a click.
    click(*matrix, Point(90, 10), Point(95, 12));
    EXPECT_EQ(matrix->selectedColumn(), 2);
    EXPECT_EQ(matrix->cellAtRow(0, 1)->state(), OffState);
    EXPECT_EQ(matrix->cellAtRow(0, 2)->state(), OnState);
    ASSERT_EQ(content->actions.size(), 1u);
    EXPECT_EQ(content->actions[0], std::make_pair(12, static_cast<Object*>(matrix.get())));

    // Released elsewhere, or pressed between cells: nothing changes, nothing is sent.
    click(*matrix, Point(5, 10), Point(150, 60));
    // x 41 falls in the gap between column 0, ending at 40, and column 1, starting at 42.
    click(*matrix, Point(41, 10), Point(41, 10));
    EXPECT_EQ(matrix->selectedColumn(), 2);
    EXPECT_EQ(content->actions.size(), 1u);
}

TEST_F(MatrixFixture, ATrackMatrixOfSwitchesTogglesTheClickedCellOnly)
{
    auto matrix = place(MatrixMode::Track, ButtonType::Switch, 2, 2);
    matrix->cellAtRow(1, 0)->setEnabled(false);
    // (50, 30) is in row 1, column 1; (5, 30) is in row 1, column 0, the disabled cell. That one
    // is clicked last, yet the selection stays on column 1 and just one action is sent.
    click(*matrix, Point(50, 30), Point(50, 30));
    click(*matrix, Point(5, 30), Point(5, 30));
    std::vector<int> states;
    for (const CellRef& cell : matrix->cells())
        states.push_back(cell->state());
    EXPECT_EQ(states, (std::vector<int>{0, 0, 0, 1})) << "row 1 column 1 toggled; the disabled cell did not";
    EXPECT_EQ(matrix->selectedRow(), 1);
    EXPECT_EQ(matrix->selectedColumn(), 1);
    EXPECT_EQ(content->actions.size(), 1u);

    matrix->sizeToCells();
    // Two cells and one gap each way: 2 × 40 + 2 = 82 and 2 × 20 + 2 = 42.
    EXPECT_EQ(matrix->frame().size, Size(82, 42));
    // At scale 1 a pixel is a point, so the tick is looked for at (49, 35).
    const QImage image = matrix->renderToImage(matrix->bounds(), 1.0, Color::whiteColor());
    uitest::savePNG(image, QStringLiteral("matrix-switches"));
    // Row 1 column 1's box (14 points at x 42 + 2, centred in y 22 to 42): its tick is dark.
    EXPECT_TRUE(uitest::pixelIs(image, 44 + int(14 * 0.42), 25 + int(14 * 0.72), Color::blackColor(), 90));
}

TEST_F(MatrixFixture, AThreeStateToggleCyclesThroughMixedAndShowsItsAlternateImageWhileIn)
{
    auto matrix = place(MatrixMode::Track, ButtonType::Toggle, 1, 2);
    auto solid = [](Qt::GlobalColor colour) {
        QImage pixels(16, 16, QImage::Format_ARGB32_Premultiplied);
        pixels.fill(colour);
        return std::make_shared<Image>(pixels);
    };
    for (const CellRef& cell : matrix->cells()) {
        auto* button = dynamic_cast<ButtonCell*>(cell.get());
        // Without border and title, the pixel at a cell's centre shows the image's own colour: x
        // 20 for the first cell, 42 + 20 = 62 for the second.
        button->setBordered(false);
        button->setImagePosition(CellImagePosition::ImageOnly);
        button->setImage(solid(Qt::blue));
        button->setAlternateImage(solid(Qt::red));
    }
    const CellRef toDo = matrix->cellAtRow(0, 0);
    toDo->setAllowsMixedState(true);

    // Each click takes the next state; the other toggle stays off and shows its own image.
    const struct {
        // From off, four clicks give mixed, on, off and mixed again, which covers the wrap-around.
        // Mixed shows the alternate image just as on does.
        int state;
        Color shown;
    } steps[] = {{MixedState, Color::redColor()}, {OnState, Color::redColor()}, {OffState, Color::blueColor()},
                 {MixedState, Color::redColor()}};
    for (const auto& step : steps) {
        click(*matrix, Point(20, 10), Point(20, 10));
        EXPECT_EQ(toDo->state(), step.state);
        const QImage image = matrix->renderToImage(matrix->bounds(), 1.0, Color::whiteColor());
        EXPECT_TRUE(uitest::pixelIs(image, 20, 10, step.shown, 20)) << "state " << step.state;
        EXPECT_TRUE(uitest::pixelIs(image, 62, 10, Color::blueColor(), 20));
    }
    EXPECT_EQ(matrix->cellAtRow(0, 1)->state(), OffState);
    // Each click sends the action, including the one that turns the toggle off.
    EXPECT_EQ(content->actions.size(), std::size(steps));
}

} // namespace
