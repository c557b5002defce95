/*
 * Builds the row of pane buttons for the inspector's toolbar. Two registrations at start-up make
 * the holder available by class name and tie its interface name to buildChooser, which makes a
 * one-row radio matrix and has fillChooser give it cells from the shared inspector's
 * configuration. InspectorController calls fillChooser again with its own configuration once its
 * toolbar exists, so filling must also work on a matrix that already has cells.
 */
#include "daybrook/inspector/InspectorChooserController.h"

#include "daybrook/inspector/InspectorController.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/StringsTable.h"
#include "platform/ui/ButtonCell.h"
#include "platform/ui/Matrix.h"
#include "platform/ui/ViewBuilders.h"

#include <cmath>
#include <map>

using platform::Rect;

namespace {

// The least width of a cell: fillChooser starts from the matrix's present cell size and only
// widens it.
constexpr double kCellWidth = 74;
constexpr double kHeight = 22;

const platform::ClassRegistration<ToolbarItemController, InspectorChooserController> registration(
    QStringLiteral("InspectorChooserController"));

bool buildChooser(platform::Object& owner)
{
    auto* outlets = dynamic_cast<ToolbarItemOutlets*>(&owner);
    if (!outlets)
        return false;
    auto prototype = std::make_shared<platform::ButtonCell>();
    prototype->setButtonType(platform::ButtonType::PushOnPushOff);
    // The small size of a toolbar's segments: six pane names and the two
    // buttons fit the panel's width.
    prototype->setControlSize(platform::ControlSize::Small);
    auto matrix = std::make_shared<platform::Matrix>(Rect(0, 1, kCellWidth, kHeight), platform::MatrixMode::Radio, prototype, 1, 1);
    matrix->setCellSize(platform::Size(kCellWidth, kHeight));
    matrix->setIntercellSpacing(platform::Size(0, 0));
    InspectorChooserController::fillChooser(*matrix, InspectorController::sharedInspectorController()->configDictionary());
    // Made after the filling, because sizeToCells changes the matrix's width. The two extra points
    // leave one above and one below the buttons.
    auto container = std::make_shared<platform::View>(Rect(0, 0, matrix->frame().size.width, kHeight + 2));
    container->addSubview(matrix);
    outlets->setContentView(matrix);
    outlets->setNibView(container);
    return true;
}

const platform::ViewBuilders::Registration interface(InspectorChooserController::kNibName, buildChooser);

} // namespace

void InspectorChooserController::fillChooser(platform::Matrix& matrix, const QVariantMap& configuration)
{
    // The panes by tag; an entry without a readable tag has no cell.
    std::map<int, QString> labels;
    const QVariantMap panes = configuration.value(QStringLiteral("DefaultInspectors")).toMap();
    for (auto it = panes.cbegin(); it != panes.cend(); ++it) {
        const QVariantMap entry = it.value().toMap();
        bool ok = false;
        // The map sorts the panes by number, not by name. Of two entries with the same tag,
        // emplace keeps the first by name.
        const int tag = entry.value(QStringLiteral("tag")).toString().trimmed().toInt(&ok);
        if (ok)
            labels.emplace(tag, entry.value(QStringLiteral("label")).toString());
    }
    // Without any pane one cell remains, untitled and not selected here.
    matrix.renewRows(1, std::max<int>(1, int(labels.size())));
    int column = 0;
    // Every cell is as wide as the widest title needs, so that no title is cut.
    double width = matrix.cellSize().width;
    for (const auto& [tag, label] : labels) {
        const platform::CellRef cell = matrix.cellAtRow(0, column++);
        cell->setTitle(platform::StringsTable::localizedString(label));
        cell->setTag(tag);
        width = std::max(width, std::ceil(cell->cellSize().width));
    }
    matrix.setCellSize(platform::Size(width, matrix.cellSize().height));
    matrix.sizeToCells();
    if (!labels.empty())
        matrix.selectCellAtRow(0, 0);
}
