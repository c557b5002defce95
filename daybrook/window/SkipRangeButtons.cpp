/*
 * Builds a toolbar item's two buttons in code and registers both the controller class and this
 * builder by name, with the buttons sharing one action and told apart by their tags, -1 and 1.
 */
#include "daybrook/window/SkipRangeButtons.h"

#include "platform/core/ClassRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/ViewBuilders.h"

using platform::Rect;

namespace {

const platform::ClassRegistration<ToolbarItemController, SkipRangeButtons> registration(QStringLiteral("SkipRangeButtons"));

bool buildSkipButtons(platform::Object& owner)
{
    // An owner that has no toolbar outlets fails the build before any view is made.
    auto* outlets = dynamic_cast<ToolbarItemOutlets*>(&owner);
    if (!outlets)
        return false;
    constexpr double kButton = 28, kHeight = 22;
    auto pair = std::make_shared<platform::View>(Rect(0, 1, 2 * kButton, kHeight));
    const std::pair<int, const char*> buttons[] = {{-1, "\u25C0"}, {1, "\u25B6"}};
    double x = 0;
    for (const auto& [tag, title] : buttons) {
        auto button = std::make_shared<platform::Button>(Rect(x, 0, kButton, kHeight));
        button->setTitle(QString::fromUtf8(title));
        button->setTag(tag);
        button->setToolTip(tag < 0 ? QStringLiteral("Back") : QStringLiteral("Forward"));
        button->setAction(QStringLiteral("skipVisibleRangeByTag:"));
        pair->addSubview(button);
        x += kButton;
    }
    // The container is 24 points high around the 22-point pair, which sits at y 1, so one point
    // stays free above and below.
    auto container = std::make_shared<platform::View>(Rect(0, 0, 2 * kButton, kHeight + 2));
    container->addSubview(pair);
    outlets->setContentView(pair);
    outlets->setNibView(container);
    return true;
}

const platform::ViewBuilders::Registration interface(SkipRangeButtons::kNibName, buildSkipButtons);

} // namespace
