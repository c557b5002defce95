#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"

#include <QString>
#include <functional>
#include <memory>

namespace platform {
class ColorList;
class Image;
class Menu;
} // namespace platform

// The program's own colour list and the "Colors" menus built from it. The
// list "daybrook" holds twelve standard colours until the user edits it; the
// list the user changed last (its name kept in "ColorListName") is the one
// the menus show. Main thread.
namespace DyCustomColorExtensions {

inline const QString kCustomColorListName = QStringLiteral("daybrook");
inline const QString kColorListNameKey = QStringLiteral("ColorListName");
// The string table of the colour names and the menu's texts.
inline const QString kColorsTable = QStringLiteral("Colors");

// The list "daybrook"; made with the twelve standard colours and saved when missing.
std::shared_ptr<platform::ColorList> customColorList();
// The list named in "ColorListName" when it exists, else the custom list.
std::shared_ptr<platform::ColorList> currentColorList();
// A new "Colors" menu: "No Color", one item per colour of the current list
// (the colour as represented object, a swatch as image), a separator and
// "Edit Colors"; every action goes to the first responder.
std::shared_ptr<platform::Menu> customColorListMenu();
// The shared colour panel in colour-list mode on the current list.
void orderFrontCustomColorPanel();
// A colour list changed: the custom list is saved again, and the changed
// list becomes the current one.
void customColorListChanged(platform::ColorList& list);

// The image of a colour in the menus (the views' colour swatch unless
// another maker is set).
using SwatchMaker = std::function<std::shared_ptr<platform::Image>(const platform::Color&, const platform::Size&)>;
void setSwatchMaker(SwatchMaker maker);

} // namespace DyCustomColorExtensions
