/*
 * Builds a one-row matrix of date buttons and a menu with the same commands, both from one table,
 * so that the two cannot drift apart. Buttons and menu items share a single action, and the tag
 * alone tells which step is meant. The builder hands the matrix and its container to the owner's
 * outlets and the command menu to the navigator. Static objects register the class and the builder
 * by name.
 */
#include "daybrook/window/CalendarNavigator.h"

#include "daybrook/views/DyNavigatorCell.h"
#include "daybrook/views/DyNavigatorMatrix.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/StringsTable.h"
#include "platform/ui/Image.h"
#include "platform/ui/Menu.h"
#include "platform/ui/ViewBuilders.h"

#include <iterator>

using platform::Rect;

namespace {

const platform::ClassRegistration<ToolbarItemController, CalendarNavigator> registration(QStringLiteral("CalendarNavigator"));

// The buttons in order: the date command's tag, the image, the text shown
// instead of the image and the command's title in menus.
struct Button {
    int tag;
    const char* image;
    const char* text;
    const char* title;
};
// The sign of a tag gives the direction and its size the unit: 2 is a day, 3 a week, 4 a month,
// and 0 is today. So -3 goes back a week and 3 goes on a week. The row order is also the order of
// the buttons from left to right.
constexpr Button kButtons[] = {
    {-4, "NavigatorBackMonth", "-M", "Last Month"}, {-3, "NavigatorBackWeek", "-W", "Last Week"},
    {-2, "NavigatorBackDay", "-D", "Previous Day"}, {0, "NavigatorToday", "Today", "Today"},
    {2, "NavigatorOnDay", "+D", "Next Day"},        {3, "NavigatorOnWeek", "+W", "Next Week"},
    {4, "NavigatorOnMonth", "+M", "Next Month"},
};

// The text is both the lookup key and Latin-1 input, so table entries have to stay within that
// character set.
QString localized(const char* text)
{
    return platform::StringsTable::localizedString(QString::fromLatin1(text));
}

// The matrix's own menu: symbols (tag 0), text (tag 1), hide or show (tag 2).
std::shared_ptr<platform::Menu> matrixMenu(platform::Responder* matrix)
{
    // These items target the matrix itself, unlike the date commands, which get no target here.
    auto menu = std::make_shared<platform::Menu>(localized("Navigator"));
    menu->addItemWithTitle(localized("Symbols"), QStringLiteral("showSymbols:"), 0)->setTarget(matrix);
    menu->addItemWithTitle(localized("Text"), QStringLiteral("showText:"), 1)->setTarget(matrix);
    menu->addItemWithTitle(localized("Hide"), QStringLiteral("hideNavigator:"), 2)->setTarget(matrix);
    return menu;
}

bool buildNavigator(platform::Object& owner)
{
    auto* outlets = dynamic_cast<ToolbarItemOutlets*>(&owner);
    if (!outlets)
        return false;
    // The count follows the table, so a new row widens the matrix, the container and the menu
    // together; seven rows at 36 give a width of 252.
    constexpr int kCount = int(std::size(kButtons));
    constexpr double kCellWidth = 36, kHeight = 22;
    auto prototype = std::make_shared<DyNavigatorCell>();
    prototype->setButtonType(platform::ButtonType::MomentaryPushIn);
    prototype->setImagePosition(platform::CellImagePosition::ImageOnly);
    auto matrix = std::make_shared<DyNavigatorMatrix>(Rect(0, 1, kCount * kCellWidth, kHeight), platform::MatrixMode::Highlight,
                                                      prototype, 1, kCount);
    matrix->setCellSize(platform::Size(kCellWidth, kHeight));
    matrix->setIntercellSpacing(platform::Size(0, 0));
    // The item's action, when it has one, replaces this one.
    matrix->setAction(CalendarNavigator::kAction);
    auto commands = std::make_shared<platform::Menu>(localized("Navigate"));
    for (int column = 0; column < kCount; ++column) {
        const Button& button = kButtons[column];
        const platform::CellRef cell = matrix->cellAtRow(0, column);
        cell->setTag(button.tag);
        // Each cell gets its text as well as its image, although the prototype shows images only,
        // so both are at hand when the display changes.
        cell->setTitle(localized(button.text));
        cell->setImage(platform::Image::imageNamed(QString::fromLatin1(button.image)));
        commands->addItemWithTitle(localized(button.title), CalendarNavigator::kAction, button.tag);
    }
    matrix->setMenu(matrixMenu(matrix.get()));
    auto container = std::make_shared<platform::View>(Rect(0, 0, kCount * kCellWidth, kHeight + 2));
    container->addSubview(matrix);
    outlets->setContentView(matrix);
    outlets->setNibView(container);
    // Another kind of owner still gets the buttons; the command menu is then dropped when the
    // function returns.
    if (auto* navigator = dynamic_cast<CalendarNavigator*>(&owner))
        navigator->setMenu(commands);
    return true;
}

const platform::ViewBuilders::Registration interface(CalendarNavigator::kNibName, buildNavigator);

} // namespace
