/*
 * Builds the search item in two stages. The registered builder makes a container with a plain view
 * and hands both to the owner through its outlets; awakeFromNib then swaps that view for the
 * configured search field. The content view is the only record of the stage reached, and
 * searchField reads it by its type.
 */
#include "daybrook/window/SearchPanel.h"

#include "platform/core/ClassRegistry.h"
#include "platform/core/StringsTable.h"
#include "platform/ui/Menu.h"
#include "platform/ui/SearchField.h"
#include "platform/ui/ViewBuilders.h"

using platform::Rect;

namespace {

const platform::ClassRegistration<ToolbarItemController, SearchPanel> registration(QStringLiteral("SearchPanel"));

// A placeholder in a container; the controller puts the field in its place.
bool buildSearchPanel(platform::Object& owner)
{
    // An owner without the outlets cannot take the views, so the build reports failure before
    // making them.
    auto* outlets = dynamic_cast<ToolbarItemOutlets*>(&owner);
    if (!outlets)
        return false;
    auto container = std::make_shared<platform::View>(Rect(0, 0, 160, 24));
    // The 22 high placeholder leaves 1 above and below in the container of 24, and the field later
    // takes over its frame.
    auto placeholder = std::make_shared<platform::View>(Rect(0, 1, 160, 22));
    container->addSubview(placeholder);
    outlets->setContentView(placeholder);
    outlets->setNibView(container);
    return true;
}

const platform::ViewBuilders::Registration interface(SearchPanel::kNibName, buildSearchPanel);

// The template of the recent searches menu, by the search field's tags.
std::shared_ptr<platform::Menu> searchMenuTemplate()
{
    auto menu = std::make_shared<platform::Menu>(QStringLiteral("Search Menu"));
    const auto text = [](const char* key) { return platform::StringsTable::localizedString(QString::fromLatin1(key)); };
    menu->addItemWithTitle(text("Recent Searches"), QStringLiteral("limitOne:"), platform::SearchField::RecentsTitleMenuItemTag);
    menu->addItemWithTitle(text("Recents"), QStringLiteral("limitTwo:"), platform::SearchField::RecentsMenuItemTag);
    menu->addItem(platform::MenuItem::separatorItem());
    menu->addItemWithTitle(text("Clear Searches"), QStringLiteral("limitThree:"), platform::SearchField::ClearRecentsMenuItemTag);
    return menu;
}

} // namespace

void SearchPanel::awakeFromNib()
{
    const auto placeholder = contentView();
    // A content view that is already a search field means the swap was done, so a repeated call
    // changes nothing.
    if (!placeholder || dynamic_cast<platform::SearchField*>(placeholder.get()))
        return;
    auto field = std::make_shared<platform::SearchField>(placeholder->frame());
    field->setSendsWholeSearchString(true);
    field->setMaximumRecents(kMaximumRecents);
    field->setRecentsAutosaveName(kRecentsAutosaveName);
    field->setSearchMenuTemplate(searchMenuTemplate());
    // The local pointer keeps the placeholder alive while it leaves the container and the outlet.
    placeholder->removeFromSuperview();
    setContentView(field);
    if (nibView())
        nibView()->addSubview(field);
}

platform::SearchField* SearchPanel::searchField() const
{
    // Null until awakeFromNib has run, since the placeholder is not a search field.
    return dynamic_cast<platform::SearchField*>(contentView().get());
}
