/*
 * Builds a page-sized view tree for a calendar page and runs a print operation on it, while other
 * views go to the operation as they are. The printed container works on the same model object as
 * the page on screen, so printing can move the days that page shows. printView therefore notes the
 * model's range and its first and last day beforehand and restores them afterwards. One content
 * size, worked out from the print info, sets the window, the print view and the container alike.
 */
#include "daybrook/printing/DyViewPrinting.h"

#include "daybrook/model/CalendarLayout.h"
#include "daybrook/model/CalendarModel.h"
#include "daybrook/model/DayModel.h"
#include "daybrook/printing/DyCalPrintView.h"
#include "daybrook/printing/DyPrintTitleView.h"
#include "daybrook/views/DyCalContainer.h"
#include "platform/core/Log.h"
#include "platform/ui/PrintOperation.h"
#include "platform/ui/Window.h"

using platform::PrintInfo;
using platform::Rect;
using platform::Size;

platform::Size DyViewPrinting::pageContentSize(const PrintInfo& info)
{
    const Size paper = info.paperSize();
    const bool landscape = info.orientation() == PrintInfo::LandscapeOrientation;
    // The margins belong to the upright sheet: in landscape the top and bottom ones come off the
    // width, the left and right ones off the height.
    const double horizontal = landscape ? info.topMargin() + info.bottomMargin() : info.leftMargin() + info.rightMargin();
    const double vertical = landscape ? info.leftMargin() + info.rightMargin() : info.topMargin() + info.bottomMargin();
    const double s = info.scalingFactor();
    // With a paper width of 600, margins of 50 on both sides and a factor of 0.5, the width is
    // (600 - 100) / 0.5 = 1000, which fills the 500 again once scaled. The factor must not be
    // zero.
    return Size((paper.width - horizontal) / s, (paper.height - vertical) / s);
}

DyViewPrinting::PrintPage DyViewPrinting::printViewForPage(DyCalContainer& page, const PrintInfo& info)
{
    const Size size = pageContentSize(info);
    // Never ordered in: it only gives the page's views a window.
    auto window = std::make_shared<platform::Window>(Rect(0, 0, size.width, size.height), platform::BorderlessWindowMask);
    auto printView = std::make_shared<DyCalPrintView>(Rect(0, 0, size.width, size.height));
    printView->setPrintInfo(info);
    printView->setScaleValue(float(info.scalingFactor()));

    auto title = std::make_shared<DyPrintTitleView>(Rect(0, 0, size.width, TitleHeight));
    title->setAutoresizingMask(platform::ViewWidthSizable);
    printView->addSubview(title);
    printView->setTitleView(title.get());

    // A content height of 800 leaves 770 for the container; a page lower than the title gives 0
    // instead of a negative height.
    auto container = std::make_shared<DyCalContainer>(Rect(0, TitleHeight, size.width, std::max(0.0, size.height - TitleHeight)));
    container->setPrinting(true);
    if (page.calendarLayout())
        container->setCalendarLayout(CalendarLayout::mutableCalendarLayout(*page.calendarLayout()));
    container->setCalendarModel(page.calendarModel());
    container->setCalendarRange(page.calendarRange());
    printView->addSubview(container);
    printView->setPrintContainer(container.get());

    printView->setPrintRange(page.calendarRange());
    printView->setPagesToPrint(1);
    window->contentView()->addSubview(printView);
    return {window, printView};
}

void DyViewPrinting::printView(platform::View& view, platform::Object*)
{
    const PrintInfo info = PrintInfo::sharedPrintInfo();
    auto* page = dynamic_cast<DyCalContainer*>(&view);
    // Without a model or a layout there is nothing to build a print page from, so such a page
    // prints like any other view.
    if (!page || !page->calendarModel() || !page->calendarLayout()) {
        const auto operation = platform::PrintOperation::printOperationWithView(view, info);
        operation->runOperation();
        return;
    }
    // The page's own model loads the printed days; its days come back after.
    const std::shared_ptr<CalendarModel> model = page->calendarModel();
    const DyCalendarViewRange range = model->calendarRange();
    const auto& days = model->days();
    // The dates are copied out now, because printing may replace the day models that days refers
    // to.
    const std::optional<platform::CalendarDate> firstDay = days.empty() ? std::nullopt : std::optional(days.front()->date());
    const std::optional<platform::CalendarDate> lastDay = days.empty() ? std::nullopt : std::optional(days.back()->date());

    const PrintPage printPage = printViewForPage(*page, info);
    const auto operation = platform::PrintOperation::printOperationWithView(*printPage.view, info);
    operation->runOperation();
    printPage.view->removeFromSuperviewWithoutNeedingDisplay();

    const auto& now = model->days();
    // Comparing emptiness first keeps front() and back() off an empty list: if there were days
    // before and none now, the first test already settles it. Days 3 to 9 that became 10 to 16
    // count as moved.
    const bool moved = now.empty() != !firstDay
                       || (firstDay && (now.front()->date() != *firstDay || now.back()->date() != *lastDay));
    if (moved && firstDay)
        model->buildDayModelsFromDate(*firstDay, *lastDay);
    model->setCalendarRange(range);
    page->setNeedsDisplay(true);
}
