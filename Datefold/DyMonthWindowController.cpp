/*
 * Runs the one floating month picker that the date fields share. Its content is built in a plain
 * window and then moved into a FadeOutWindow, which is what gets shown. Showing sets the month
 * from the field's value, places the picker under the field and remembers the field; hiding
 * forgets the field first and then fades the window or takes it away at once.
 */
#include "Datefold/DyMonthWindowController.h"

#include "Datefold/FadeOutWindow.h"
#include "Datefold/IBMonthView.h"
#include "DyFoundation/MonthUtilities.h"
#include "platform/ui/PopUpButton.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

using platform::CalendarDate;
using platform::Rect;

DyMonthWindowController* DyMonthWindowController::sharedMonthWindowController()
{
    // Kept for the life of the process, never destroyed.
    static auto* const shared = new std::shared_ptr<DyMonthWindowController>(std::make_shared<DyMonthWindowController>());
    return shared->get();
}

DyMonthWindowController::DyMonthWindowController()
{
    // The call fills m_monthView through its reference before setWindow runs, which needs it.
    setWindow(loadContentWindow(m_monthView));
}

DyMonthWindowController::~DyMonthWindowController() = default;

std::shared_ptr<platform::Window> DyMonthWindowController::loadContentWindow(std::shared_ptr<IBMonthView>& monthView)
{
    auto window = std::make_shared<platform::Window>(Rect(platform::Point(), ContentSize), platform::BorderlessWindowMask);
    const auto content = window->contentView();
    auto months = std::make_shared<platform::PopUpButton>(Rect(4, 126, 96, 16));
    auto years = std::make_shared<platform::PopUpButton>(Rect(104, 126, 60, 16));
    monthView = std::make_shared<IBMonthView>(Rect(4, 4, 160, 120));
    content->addSubview(months);
    content->addSubview(years);
    content->addSubview(monthView);
    monthView->setMonthField(months.get());
    monthView->setYearField(years.get());
    months->setAction(QStringLiteral("monthAction:"), monthView.get());
    years->setAction(QStringLiteral("yearAction:"), monthView.get());
    // Comes after the outlets and actions are set, as awakeFromNib expects.
    monthView->awakeFromNib();
    return window;
}

void DyMonthWindowController::setWindow(const std::shared_ptr<platform::Window>& window)
{
    if (!window)
        return;
    // This shared pointer keeps the content alive between being taken out of the old window and
    // put into the new one.
    const auto content = window->contentView();
    m_window = std::make_shared<FadeOutWindow>(window->frame(), platform::BorderlessWindowMask);
    m_window->setHasShadow(true);
    m_window->setHidesOnDeactivate(true);
    m_window->setLevel(platform::windowLevelForKey(9));
    m_window->setOpaque(false);
    m_window->setAlphaValue(0.95);
    window->setContentView(nullptr);
    m_window->setContentView(content);
    if (m_monthView)
        m_monthView->setSynchronizeWithDateRange(true);
    window->close();
}

platform::TextField* DyMonthWindowController::control() const
{
    // Null as soon as the window is hidden by whatever means, even if a field is still remembered.
    // The reference is weak, so a destroyed field gives null too.
    return m_window && m_window->isVisible() ? dynamic_cast<platform::TextField*>(m_control.lock().get()) : nullptr;
}

void DyMonthWindowController::showHelpWindowForControl(platform::TextField* control)
{
    // A control outside a window has no place on the screen, so the picker is left as it is.
    platform::Window* controlWindow = control ? control->window() : nullptr;
    if (!controlWindow || !m_window)
        return;
    CalendarDate date = control->objectValue().value<CalendarDate>();
    if (date.isValid())
        date.setCalendarFormat(CalendarDate::ZonedDateTimeFormat);

    // The control's rect on the screen, y up.
    const Rect inBase = control->superview() ? control->superview()->convertRectToView(control->frame(), nullptr) : control->frame();
    const platform::Point origin = controlWindow->convertBaseToScreen(inBase.origin);
    const Rect rect(origin, inBase.size);
    // Centred under the field, with y growing upwards: a field 100 wide at x 200 and a picker 168
    // wide give 200 - 34 = 166. The picker's top edge lies one point below the field's bottom
    // edge.
    const Rect target(rect.x() - (ContentSize.width - rect.width()) / 2, rect.y() - ContentSize.height - 1, ContentSize.width,
                      ContentSize.height);

    if (m_monthView) {
        // A field without a date shows the current month, and the invalid date passed on selects
        // no day.
        const CalendarDate shown = date.isValid() ? date : CalendarDate::now();
        m_monthView->setViewedRangeFrom(MonthUtilities::firstOfMonth(shown), MonthUtilities::lastOfMonth(shown), date);
        if (!date.isValid())
            m_monthView->setSelectedDate(CalendarDate(), false);
    }
    // A fade of an earlier closing must not take the picker away again.
    FadeOutWindow::releaseTimer();
    // A hidden picker starts at the field's own rect and moves from there to the target; one
    // already open goes to the new field from where it stands.
    if (!m_window->isVisible()) {
        m_window->setFrame(rect, false);
        m_window->orderFront();
    }
    // An interrupted fade may have left the window more transparent.
    m_window->setAlphaValue(0.95);
    m_window->setFrame(target, true, true);
    // A weak reference: the picker does not keep the field alive.
    m_control = control->weak_from_this();
}

void DyMonthWindowController::hideWindowForControl(platform::TextField* control, bool fadeOut)
{
    // Cleared before the fade, so control() already answers null while the window is still
    // visible. The control passed in is not compared with the one served: the picker closes for
    // whichever field is named.
    m_control.reset();
    if (fadeOut)
        fadeOutWindowForControl(control);
    else if (m_window)
        m_window->orderOut();
}

void DyMonthWindowController::fadeOutWindowForControl(platform::TextField*)
{
    // The window is reached through the month view, which setWindow moved into the FadeOutWindow;
    // in a window of another class nothing fades.
    if (m_monthView && m_monthView->window())
        if (auto* window = dynamic_cast<FadeOutWindow*>(m_monthView->window()))
            window->fadeOutWindow();
}
