/*
 * Fills the inspector's chooser with panes and checks that the titles come in the right order,
 * that each fits its cell, and that the matrix is exactly as wide as its columns.
 */
#include "tests/platform/ui/UITestSupport.h"

#include "daybrook/inspector/InspectorChooserController.h"
#include "platform/ui/ButtonCell.h"
#include "platform/ui/Matrix.h"

#include <gtest/gtest.h>

namespace {

QVariantMap pane(int tag, const char* label)
{
    return {{QStringLiteral("tag"), tag}, {QStringLiteral("label"), QString::fromLatin1(label)}};
}

TEST(InspectorChooserControllerTest, EveryPaneNameFitsItsCell)
{
    struct Case {
        const char* name;
        QVariantMap panes;
        QStringList titles;
    };
    // QVariantMap sorts by key, so the second case would begin with Attachments if the map's order
    // were used. The titles expected follow the tags 0, 3, 5 instead: Details, Attachments,
    // Category.
    const Case cases[] = {
        {"short names keep the usual cells",
         {{QStringLiteral("Details"), pane(0, "Details")}, {QStringLiteral("Note"), pane(4, "Note")}},
         {QStringLiteral("Details"), QStringLiteral("Note")}},
        {"a long name widens every cell",
         {{QStringLiteral("Details"), pane(0, "Details")},
          {QStringLiteral("Attachments"), pane(3, "Attachments")},
          {QStringLiteral("Category"), pane(5, "Category")}},
         {QStringLiteral("Details"), QStringLiteral("Attachments"), QStringLiteral("Category")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto prototype = std::make_shared<platform::ButtonCell>();
        // Starts with a single cell; the further columns must come from fillChooser().
        platform::Matrix matrix(platform::Rect(0, 0, 74, 22), platform::MatrixMode::Radio, prototype, 1, 1);
        matrix.setCellSize(platform::Size(74, 22));
        matrix.setIntercellSpacing(platform::Size(0, 0));
        InspectorChooserController::fillChooser(matrix, {{QStringLiteral("DefaultInspectors"), c.panes}});
        double widest = 0;
        for (int column = 0; column < c.titles.size(); ++column) {
            const platform::CellRef cell = matrix.cellAtRow(0, column);
            EXPECT_EQ(cell->title(), c.titles[column]);
            EXPECT_LE(cell->cellSize().width, matrix.cellSize().width) << cell->title().toStdString();
            widest = std::max(widest, cell->cellSize().width);
        }
        // Rounded up to whole points and never under 74: a widest title of 80.3 gives 81, one of
        // 60.5 leaves 74.
        EXPECT_EQ(matrix.cellSize().width, std::max(74.0, std::ceil(widest)));
        // Holds because the spacing is 0: two cells of 74 make 148.
        EXPECT_EQ(matrix.frame().size.width, c.titles.size() * matrix.cellSize().width);
    }
}

} // namespace
