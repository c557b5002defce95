/*
 * Builds the colour menus from a named colour list and remembers which list was changed last. A
 * menu asks for the current list, which falls back to the custom list, and that one is created,
 * registered and written on first need. Edits come in through customColorListChanged, which stores
 * the list's name for the next menu built; a menu built earlier is not updated.
 */
#include "daybrook/views/DyCustomColorExtensions.h"

#include "daybrook/views/DyColorImage.h"
#include "platform/core/Log.h"
#include "platform/core/StringsTable.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/ColorList.h"
#include "platform/ui/ColorPanel.h"
#include "platform/ui/Image.h"
#include "platform/ui/Menu.h"


using platform::Color;
using platform::ColorList;

namespace DyCustomColorExtensions {

namespace {

QString colorsText(const QString& key) { return platform::StringsTable::localizedString(key, kColorsTable); }

// The static inside the function is built on first use, and the returned reference serves both
// reading and replacing the maker.
SwatchMaker& swatchMaker()
{
    static SwatchMaker maker;
    return maker;
}

std::shared_ptr<platform::Image> swatch(const Color& color, const platform::Size& size)
{
    // An empty maker is the initial state; setting an empty one brings DyColorImage back.
    if (swatchMaker())
        return swatchMaker()(color, size);
    return DyColorImage::imageWithColor(color, size);
}

void save(ColorList& list)
{
    QString error;
    // A failed write is only logged, and callers go on with the list they hold.
    if (!list.writeToFile(QString(), &error))
        platform::log(QStringLiteral("colour list %1 not saved: %2").arg(list.name(), error));
}

} // namespace

std::shared_ptr<ColorList> customColorList()
{
    // The lookup comes first so that the built-in colours never replace a list the user has
    // edited.
    if (auto list = ColorList::colorListNamed(kCustomColorListName))
        return list;
    const std::pair<const char*, Color> builtIn[] = {
        {"Orange", Color::orangeColor()}, {"Red", Color::redColor()},         {"Green", Color::greenColor()},
        {"Blue", Color::blueColor()},     {"Cyan", Color::cyanColor()},       {"Yellow", Color::yellowColor()},
        {"Magenta", Color::magentaColor()}, {"Purple", Color::purpleColor()}, {"Brown", Color::brownColor()},
        {"LightGray", Color::lightGrayColor()}, {"Gray", Color::grayColor()}, {"DarkGray", Color::darkGrayColor()},
    };
    ColorList::Entries entries;
    // The translated name becomes the entry's key, so the list keeps the names of the language it
    // was made in.
    for (const auto& [name, color] : builtIn)
        entries.emplace_back(colorsText(QString::fromLatin1(name)), color);
    auto list = std::make_shared<ColorList>(kCustomColorListName, std::move(entries));
    ColorList::add(list);
    save(*list);
    return list;
}

std::shared_ptr<ColorList> currentColorList()
{
    const QString name = platform::UserDefaults::standard().stringForKey(kColorListNameKey);
    // A stored name whose list no longer exists falls through to the custom list.
    if (!name.isEmpty())
        if (auto list = ColorList::colorListNamed(name))
            return list;
    return customColorList();
}

std::shared_ptr<platform::Menu> customColorListMenu()
{
    auto menu = std::make_shared<platform::Menu>(colorsText(QStringLiteral("Colors")));
    const QString action = QStringLiteral("colorMenuAction:");
    // This item gets no represented object, which sets it apart from the colour items.
    menu->addItemWithTitle(colorsText(QStringLiteral("No Color")), action);
    const auto list = currentColorList();
    for (const QString& key : list->allKeys()) {
        const auto item = menu->addItemWithTitle(colorsText(key), action);
        if (const auto color = list->colorWithKey(key)) {
            item->setRepresentedObject(QVariant::fromValue(color->toQt()));
            item->setImage(swatch(*color, {22, 18}));
        }
    }
    menu->addItem(platform::MenuItem::separatorItem());
    menu->addItemWithTitle(colorsText(QStringLiteral("Edit Colors")), QStringLiteral("orderFrontCustomColorPanel:"));
    return menu;
}

void orderFrontCustomColorPanel()
{
    const auto panel = platform::ColorPanel::sharedColorPanel();
    panel->attachColorList(currentColorList());
    panel->setMode(platform::ColorPanel::ColorListMode);
    panel->orderFront();
}

void customColorListChanged(ColorList& list)
{
    // Other lists are not written here; only their name is remembered.
    if (list.name() == kCustomColorListName)
        save(list);
    platform::UserDefaults::standard().setObject(list.name(), kColorListNameKey);
}

void setSwatchMaker(SwatchMaker maker) { swatchMaker() = std::move(maker); }

} // namespace DyCustomColorExtensions
