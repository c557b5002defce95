/*
 * Puts a check box for the days around the month into the calendar pane and carries its state into
 * the printed layout. The constructor registers the action and then loads the interface, whose
 * builder hands the check box back to the pane. From there the state reaches the layout on two
 * paths: at once through showAllDaysAction, and again through willDisplayPreview before each
 * update of the print view.
 */
#include "daybrook/printing/DyPrintCalMonthController.h"

#include "Datefold/IBMonthView.h"
#include "daybrook/model/CalendarLayout.h"
#include "daybrook/printing/DyPrintControllerDelegate.h"
#include "daybrook/views/DyCalContainer.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/StringsTable.h"
#include "platform/ui/Button.h"
#include "platform/ui/ViewBuilders.h"

using platform::Rect;

namespace {

const platform::ClassRegistration<DyPrintController, DyPrintCalMonthController> monthPaneRegistration(
    QStringLiteral("DyPrintCalMonthController"));

bool buildMonthPane(platform::Object& owner)
{
    // The constructor calls this from its body, where the object already has its own dynamic type,
    // so the cast succeeds; another owner gets false.
    auto* pane = dynamic_cast<DyPrintCalMonthController*>(&owner);
    if (!pane)
        return false;
    auto accessory = std::make_shared<platform::View>(Rect(0, 0, 250, 30));
    auto button = std::make_shared<platform::Button>(Rect(0, 4, 250, 20), platform::Button::Type::Switch);
    button->setTitle(platform::StringsTable::localizedString(QStringLiteral("Show all days of the weeks")));
    // On at first: the month prints in whole weeks, as the window shows it.
    button->setState(1);
    button->setAction(QStringLiteral("showAllDaysAction:"), pane);
    accessory->addSubview(button);
    pane->setAccessoryView(accessory);
    pane->setShowAllDaysButton(button.get());
    return true;
}

const platform::ViewBuilders::Registration monthPaneInterface(DyPrintCalMonthController::kNibName, buildMonthPane);

} // namespace

DyPrintCalMonthController::DyPrintCalMonthController()
{
    registerAction(QStringLiteral("showAllDaysAction:"), [this](Object* sender) { showAllDaysAction(sender); });
    // A click in the mini month picks one date here, not a span of days.
    if (smallCalendar())
        smallCalendar()->setCanSelectRange(false);
    if (!platform::ViewBuilders::loadNibNamed(kNibName, *this))
        platform::log(QStringLiteral("can't load nib file PrintMonthController.nib"));
}

CalendarLayout* DyPrintCalMonthController::layout() const
{
    if (DyCalContainer* container = printContainer(); container && container->calendarLayout())
        return container->calendarLayout().get();
    return delegate() ? delegate()->calendarLayout() : nullptr;
}

void DyPrintCalMonthController::willDisplayPreview()
{
    CalendarLayout* calendarLayout = layout();
    if (!calendarLayout)
        return;
    // Collapsing is switched off before every preview, even when there is no check box.
    calendarLayout->setLayoutValue(false, QStringLiteral("AutoCollapseViews"));
    if (!m_showAllDaysButton)
        return;
    // All days shown means the weekdays are not aligned to the month.
    const bool align = m_showAllDaysButton->state() != 1;
    // The page is marked for layout only on a change: a checked box gives align false, so a layout
    // that still aligns is rewritten.
    if (align != calendarLayout->alignWeekday()) {
        calendarLayout->setLayoutValue(align, QStringLiteral("AlignWeekday"));
        if (DyCalContainer* container = printContainer()) {
            container->setNeedsRelayout(true);
            container->setNeedsDisplay(true);
        }
    }
}

void DyPrintCalMonthController::showAllDaysAction(platform::Object* sender)
{
    auto* button = dynamic_cast<platform::Button*>(sender);
    CalendarLayout* calendarLayout = layout();
    if (!button || !calendarLayout || !delegate())
        return;
    // The value must be stored before update(), which lays the page out with it.
    calendarLayout->setLayoutValue(button->state() != 1, QStringLiteral("AlignWeekday"));
    setNeedsUpdate(true);
    if (DyCalContainer* container = printContainer())
        container->setNeedsRelayout(true);
    delegate()->update();
}
