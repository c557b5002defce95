/*
 * Runs a small panel in which a date is typed or picked and then sent to the main calendar window
 * as a "DateSelected" notification. The date field holds the authoritative value: a pick in the
 * month view is written to the field first, and goToDate reads it from there. updateMonthView
 * carries the field's date back to the month view, with m_ignoreFlag stopping the two from
 * triggering each other. The panel is built in code by makeWindow, and the control pointers stay
 * null until then.
 */
#include "daybrook/views/GoToDateController.h"

#include "Datefold/DyDateField.h"
#include "Datefold/DyDateTextView.h"
#include "Datefold/IBMonthView.h"
#include "daybrook/views/DyCalendarWindowControllerSupport.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/StringsTable.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Panel.h"
#include "platform/ui/PopUpButton.h"

using platform::CalendarDate;
using platform::Rect;

namespace {

// The calendar window controller of the main window, or nullptr.
DyCalendarWindowControllerSupport* mainCalendarController()
{
    platform::Window* main = platform::Application::mainWindow();
    return main ? dynamic_cast<DyCalendarWindowControllerSupport*>(main->delegate()) : nullptr;
}

} // namespace

const std::shared_ptr<GoToDateController>& GoToDateController::sharedController()
{
    // Kept for the life of the process, never destroyed.
    static auto* const shared = new std::shared_ptr<GoToDateController>(std::make_shared<GoToDateController>());
    return *shared;
}

GoToDateController::GoToDateController()
{
    // Binds each action name to a member. The names must match those given to setAction in
    // makeWindow. The parameter type picks the overload taking a platform::Object, as moveUp and
    // moveDown also exist with a text field.
    const auto action = [this](const char* name, void (GoToDateController::*member)(platform::Object*)) {
        registerAction(QString::fromLatin1(name), [this, member](platform::Object* sender) { (this->*member)(sender); });
    };
    action("goToDate:", &GoToDateController::goToDate);
    action("cancel:", &GoToDateController::cancel);
    action("moveUp:", &GoToDateController::moveUp);
    action("moveDown:", &GoToDateController::moveDown);
}

GoToDateController::~GoToDateController() = default;

std::shared_ptr<platform::Window> GoToDateController::makeWindow()
{
    auto panel = std::make_shared<platform::Panel>(Rect(200, 400, 180, 252));
    panel->setTitle(platform::StringsTable::localizedString(QStringLiteral("Go to Date")));
    const auto content = panel->contentView();
    // The content's y grows upwards: the field on top, the buttons at the bottom.
    auto field = std::make_shared<DyDateField>(Rect(10, 220, 160, 22));
    // Called by hand because the controls are made in code and no nib is loaded that would do it.
    field->awakeFromNib();
    field->setDelegate(this);
    field->setAction(QStringLiteral("goToDate:"), this);
    auto months = std::make_shared<platform::PopUpButton>(Rect(10, 196, 96, 16));
    auto years = std::make_shared<platform::PopUpButton>(Rect(110, 196, 60, 16));
    auto monthView = std::make_shared<IBMonthView>(Rect(10, 72, 160, 120));
    // The month view is connected to both pop-ups before its awakeFromNib, the order a nib would
    // give: outlets first, then awakening.
    monthView->setMonthField(months.get());
    monthView->setYearField(years.get());
    months->setAction(QStringLiteral("monthAction:"), monthView.get());
    years->setAction(QStringLiteral("yearAction:"), monthView.get());
    monthView->awakeFromNib();
    // Its picks come to the panel alone, not to the windows' notifications.
    monthView->setUseNotifications(false);
    monthView->setUseDelegate(true);
    monthView->setDelegate(this);
    std::vector<std::shared_ptr<platform::View>> views{field, months, years, monthView};
    // The year pop-up lists a few years around today; these steps reach any
    // other year (and the pop-up takes it in).
    const std::pair<const char*, const char*> steps[] = {
        {"\u00ab", "yearMinus:"}, {"\u2039", "monthMinus:"}, {"\u203a", "monthPlus:"}, {"\u00bb", "yearPlus:"}};
    double x = 10;
    for (const auto& [title, action] : steps) {
        auto step = std::make_shared<platform::Button>(Rect(x, 44, 36, 22));
        step->setTitle(QString::fromUtf8(title));
        // The step buttons act on the month view directly, while Cancel and Go act on this
        // controller.
        step->setAction(QString::fromLatin1(action), monthView.get());
        views.push_back(step);
        // Four buttons 36 wide start at 10, 51.33, 92.66 and 133.99, so the last one ends at about
        // 170, level with the right edge of the field and the month view.
        x += 41.33;
    }
    auto cancelButton = std::make_shared<platform::Button>(Rect(10, 10, 75, 26));
    cancelButton->setTitle(platform::StringsTable::localizedString(QStringLiteral("Cancel")));
    cancelButton->setAction(QStringLiteral("cancel:"), this);
    auto goButton = std::make_shared<platform::Button>(Rect(95, 10, 75, 26));
    goButton->setTitle(platform::StringsTable::localizedString(QStringLiteral("Go")));
    goButton->setAction(QStringLiteral("goToDate:"), this);
    views.push_back(cancelButton);
    views.push_back(goButton);
    for (const std::shared_ptr<platform::View>& view : views)
        content->addSubview(view);
    // Plain pointers to controls that belong to the panel's content, usable only as long as the
    // panel keeps them. The other methods test them for null because they may be called before the
    // panel is made.
    m_dateField = field.get();
    m_monthView = monthView.get();
    return panel;
}

void GoToDateController::showWindow(platform::Object* sender)
{
    // Noted before the panel comes forward (a panel never becomes main, but
    // it may take the key status).
    const DyCalendarWindowControllerSupport* controller = mainCalendarController();
    // Asking for the window makes it on first use, so that m_dateField is set by the time it is
    // tested below.
    window();
    WindowController::showWindow(sender);
    if (!controller || !m_dateField)
        return;
    const CalendarDate selected = controller->selectedDate();
    // Writes to the field itself and not through this class's setObjectValue, which would go on to
    // goToDate and post a date nobody has chosen yet.
    if (selected.isValid())
        m_dateField->setObjectValue(platform::toVariant(selected.withCalendarFormat(kCalendarFormat)));
}

void GoToDateController::goToDate(platform::Object*)
{
    platform::Window* main = platform::Application::mainWindow();
    // Also covers the case of no main window, since mainCalendarController is null then; main can
    // be used below without a test of its own.
    if (!mainCalendarController() || !m_dateField)
        return;
    const CalendarDate date = platform::fromVariant<CalendarDate>(m_dateField->objectValue());
    if (!date.isValid())
        return;
    // The notification goes out to every observer, so "Window" names the calendar window the date
    // is meant for.
    const QVariantMap info{{QStringLiteral("Window"), platform::toVariant(main->sharedAs<platform::Object>())},
                           {QStringLiteral("Date"), platform::toVariant(date.withCalendarFormat(kCalendarFormat))}};
    platform::NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("DateSelected"), info);
    // The month control shows the month gone to (its year pop-up takes in a year it did not list).
    updateMonthView();
}

void GoToDateController::updateMonthView()
{
    if (!m_monthView || !m_dateField)
        return;
    // Setting the date can make the month view report it to its delegate, this controller. Without
    // the flag setObjectValue would call goToDate, which calls this method again and posts the
    // date once more.
    m_ignoreFlag = true;
    m_monthView->setSelectedDate(platform::fromVariant<CalendarDate>(m_dateField->objectValue()));
    m_ignoreFlag = false;
}

// Takes a date picked in the month view. The field must be written before goToDate, which reads
// the date from there; the month view is then set to the same date under the flag, and the round
// ends.
void GoToDateController::setObjectValue(const CalendarDate& date)
{
    if (m_ignoreFlag || !m_dateField)
        return;
    m_dateField->setObjectValue(platform::toVariant(date));
    goToDate(nullptr);
}

// The test for a loaded window keeps a cancel without a panel from building one just to hide it.
void GoToDateController::cancel(platform::Object*)
{
    // Ordered out rather than closed for good: the same panel opens again.
    if (isWindowLoaded())
        window()->orderOut();
}

platform::FieldEditor* GoToDateController::windowWillReturnFieldEditor(platform::Window*, platform::Object* client)
{
    // Only the date field gets the special editor; null leaves other clients with the window's
    // standard one. The test of client keeps a null client from matching m_dateField while that is
    // still null.
    return client && client == m_dateField ? DyDateField::fieldEditor() : nullptr;
}

// Brings the month view in line with the field without posting "DateSelected", so the calendar
// window stays where it is until goToDate runs.
bool GoToDateController::moveUp(platform::TextField*)
{
    updateMonthView();
    return true;
}

// Does the same as moveUp: the date is read from the field, so the direction makes no difference
// here.
bool GoToDateController::moveDown(platform::TextField*)
{
    updateMonthView();
    return true;
}
