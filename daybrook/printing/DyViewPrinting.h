#pragma once

#include "daybrook/views/DyViewPrintingSupport.h"
#include "platform/ui/PrintInfo.h"

#include <memory>

class DyCalContainer;
class DyCalPrintView;
namespace platform {
class Window;
}

// The program's printing of a view. A calendar page prints what it shows:
// a print view one printed page large, its title over a container with a
// copy of the page's layout and the page's calendar model, printed through
// the print dialog; the model's days are given back afterwards. Any other
// view prints its bounds as one page.
class DyViewPrinting : public DyViewPrintingSupport {
public:
    void printView(platform::View& view, platform::Object* sender) override;

    // The print view of the page as it would be printed with info, in the
    // off-screen window it draws in (the day views make their items only
    // in a window); page 1 not loaded yet.
    struct PrintPage {
        std::shared_ptr<platform::Window> window;
        std::shared_ptr<DyCalPrintView> view;
    };
    static PrintPage printViewForPage(DyCalContainer& page, const platform::PrintInfo& info);
    // The size of a printed page's content: the paper inside the margins,
    // divided by the scaling factor.
    static platform::Size pageContentSize(const platform::PrintInfo& info);

    // The title line's height at the top of the page.
    static constexpr double TitleHeight = 30;
};
