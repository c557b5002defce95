/*
 * Switches a matrix of buttons between text and images, and shows or hides it, by two user
 * defaults. The actions write the defaults and then call configureMatrix, which reads them back
 * and applies them. The same call runs when the view's window changes, so a new matrix takes up
 * the stored choice.
 */
#include "daybrook/views/DyNavigatorMatrix.h"

#include "platform/core/StringsTable.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/ButtonCell.h"

namespace {

const QString kUseTextNavigator = QStringLiteral("UseTextNavigator");
const QString kHideNavigator = QStringLiteral("HideNavigator");

} // namespace

DyNavigatorMatrix::DyNavigatorMatrix(const platform::Rect& frame, platform::MatrixMode mode, const platform::CellRef& prototype,
                                     int rows, int columns)
    : DyMouseOverMatrix(frame, mode, prototype, rows, columns)
{
    registerAction(QStringLiteral("hideNavigator:"), [this](platform::Object* sender) { hideNavigator(sender); });
    registerAction(QStringLiteral("showText:"), [this](platform::Object* sender) { showText(sender); });
    registerAction(QStringLiteral("showSymbols:"), [this](platform::Object* sender) { showSymbols(sender); });
}

std::optional<bool> DyNavigatorMatrix::validateUserInterfaceItem(platform::UserInterfaceItem& item)
{
    if (!superview())
        return false;
    // The mode is read from the first cell, as configureMatrix left it; a first cell that is no
    // button counts as image mode.
    const auto first = std::dynamic_pointer_cast<platform::ButtonCell>(cellAtRow(0, 0));
    const bool textMode = first && first->imagePosition() == platform::CellImagePosition::NoImage;
    // Tags 0 and 1 stand for opposite modes: in text mode 0 gets state 0 and 1 gets state 1. Other
    // tags pass unchanged.
    switch (item.tag) {
    case 0:
        item.state = textMode ? 0 : 1;
        break;
    case 1:
        item.state = textMode ? 1 : 0;
        break;
    case 2:
        // The title names what hideNavigator would do next, so a hidden navigator offers "Show".
        item.title = platform::StringsTable::localizedString(
            platform::UserDefaults::standard().boolForKey(kHideNavigator) ? QStringLiteral("Show") : QStringLiteral("Hide"));
        break;
    default:
        break;
    }
    return true;
}

void DyNavigatorMatrix::hideNavigator(platform::Object*)
{
    auto& defaults = platform::UserDefaults::standard();
    defaults.setObject(!defaults.boolForKey(kHideNavigator), kHideNavigator);
    configureMatrix();
}

void DyNavigatorMatrix::showText(platform::Object*)
{
    auto& defaults = platform::UserDefaults::standard();
    defaults.setObject(true, kUseTextNavigator);
    // Choosing a mode also brings a hidden navigator back; showSymbols does the same.
    defaults.setObject(false, kHideNavigator);
    configureMatrix();
}

void DyNavigatorMatrix::showSymbols(platform::Object*)
{
    auto& defaults = platform::UserDefaults::standard();
    defaults.setObject(false, kUseTextNavigator);
    defaults.setObject(false, kHideNavigator);
    configureMatrix();
}

void DyNavigatorMatrix::viewDidMoveToWindow()
{
    DyMouseOverMatrix::viewDidMoveToWindow();
    configureMatrix();
}

void DyNavigatorMatrix::configureMatrix()
{
    const auto& defaults = platform::UserDefaults::standard();
    const bool text = defaults.boolForKey(kUseTextNavigator);
    for (const platform::CellRef& cell : cells())
        if (const auto button = std::dynamic_pointer_cast<platform::ButtonCell>(cell))
            button->setImagePosition(text ? platform::CellImagePosition::NoImage : platform::CellImagePosition::ImageOnly);
    // Hiding leaves the cells configured, so the chosen mode is in place when the matrix is shown
    // again.
    setHidden(defaults.boolForKey(kHideNavigator));
    setNeedsDisplay(true);
}
