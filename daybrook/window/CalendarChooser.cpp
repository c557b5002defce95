/*
 * Builds the row of four radio buttons that picks a page type and hands its cells to the
 * controller that owns it. Two static objects register the class and the builder under names
 * during static initialisation, so nothing here calls either directly. The builder fills the owner
 * through its ToolbarItemOutlets side first, then passes the cells to setButtons, whose members
 * stay null until that has happened.
 */
#include "daybrook/window/CalendarChooser.h"

#include "platform/core/ClassRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/StringsTable.h"
#include "platform/ui/ButtonCell.h"
#include "platform/ui/Matrix.h"
#include "platform/ui/ViewBuilders.h"

using platform::Rect;

namespace {

const platform::ClassRegistration<ToolbarItemController, CalendarChooser> registration(QStringLiteral("CalendarChooser"));

// One row of radio buttons in a container.
bool buildChooser(platform::Object& owner)
{
    // An owner without the outlets has nowhere to put the views, so the build fails before
    // anything is made.
    auto* outlets = dynamic_cast<ToolbarItemOutlets*>(&owner);
    if (!outlets)
        return false;
    constexpr double kCellWidth = 48, kHeight = 22;
    auto prototype = std::make_shared<platform::ButtonCell>();
    prototype->setButtonType(platform::ButtonType::PushOnPushOff);
    auto matrix = std::make_shared<platform::Matrix>(Rect(0, 1, 4 * kCellWidth, kHeight), platform::MatrixMode::Radio, prototype, 1, 4);
    matrix->setCellSize(platform::Size(kCellWidth, kHeight));
    matrix->setIntercellSpacing(platform::Size(0, 0));
    // The position in this array becomes the cell's tag, so the order must stay that of the page
    // types: "Month" at index 2 gets tag 2.
    const char* titles[] = {"Day", "Week", "Month", "Year"};
    for (int tag = 0; tag < 4; ++tag) {
        const platform::CellRef cell = matrix->cellAtRow(0, tag);
        cell->setTitle(platform::StringsTable::localizedString(QString::fromLatin1(titles[tag])));
        cell->setTag(tag);
    }
    // The container is 192 by 24, which leaves one unit free above and below the 22 high matrix
    // placed at y 1.
    auto container = std::make_shared<platform::View>(Rect(0, 0, 4 * kCellWidth, kHeight + 2));
    container->addSubview(matrix);
    outlets->setContentView(matrix);
    outlets->setNibView(container);
    if (auto* chooser = dynamic_cast<CalendarChooser*>(&owner))
        chooser->setButtons(matrix->cellWithTag(0), matrix->cellWithTag(1), matrix->cellWithTag(2), matrix->cellWithTag(3));
    return true;
}

const platform::ViewBuilders::Registration interface(CalendarChooser::kNibName, buildChooser);

} // namespace

void CalendarChooser::setButtons(const platform::CellRef& day, const platform::CellRef& week, const platform::CellRef& month,
                                 const platform::CellRef& year)
{
    m_dayButton = day;
    m_weekButton = week;
    m_monthButton = month;
    m_yearButton = year;
}

void CalendarChooser::validate() const
{
    platform::log(QStringLiteral("CalendarChooser: -validate called"));
}

// The item is not looked at; the answer is true for each one.
bool CalendarChooser::validateToolbarItem(const platform::ToolbarItem&) const
{
    platform::log(QStringLiteral("CalendarChooser: -(BOOL)validateToolbarItem:(NSToolbarItem *)theItem called"));
    return true;
}
