/*
 * Lets the user set the columns and rows of the printed day or week page and collapse its empty
 * days. A field or stepper sends its action to keepEqual, which matches the two controls and then
 * has updateLayout store the counts and refresh the panel. Before a preview, willDisplayPreview
 * goes the other way and shows the layout's counts in the controls, while the collapse state still
 * goes from the check box to the layout. The constructor takes the controls out of the accessory,
 * and updateAndReload puts them back.
 */
#include "daybrook/printing/DyPrintCalWeekController.h"

#include "Datefold/IBMonthView.h"
#include "daybrook/model/CalendarLayout.h"
#include "daybrook/printing/DyPrintControllerDelegate.h"
#include "daybrook/views/DyCalContainer.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/StringsTable.h"
#include "platform/ui/Button.h"
#include "platform/ui/Stepper.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewBuilders.h"

#include <algorithm>

using platform::Rect;

namespace {

const platform::ClassRegistration<DyPrintController, DyPrintCalWeekController> weekPaneRegistration(
    QStringLiteral("DyPrintCalWeekController"));

// The accessory: a box with the columns and rows, and the collapse check box
// beside it (the pane adds both to the accessory as the layout allows).
bool buildWeekPane(platform::Object& owner)
{
    auto* pane = dynamic_cast<DyPrintCalWeekController*>(&owner);
    if (!pane)
        return false;
    const auto text = [](const char* key) { return platform::StringsTable::localizedString(QString::fromLatin1(key)); };
    auto accessory = std::make_shared<platform::View>(Rect(0, 0, 250, 60));
    auto box = std::make_shared<platform::View>(Rect(0, 30, 250, 30));
    struct Pair {
        platform::TextField* field;
        platform::Stepper* stepper;
    };
    // Makes one label, field and stepper in a row from x on. With x = 125 the label starts at 125,
    // the field at 187 and the stepper at 223, ending at 241 within the box's 250. Field and
    // stepper share one action, so the handler tells them apart by the sender.
    const auto pair = [&](const char* title, double x, const char* action) {
        box->addSubview(platform::TextField::labelWithString(text(title), Rect(x, 4, 60, 20)));
        auto field = std::make_shared<platform::TextField>(Rect(x + 62, 4, 34, 22));
        field->setAction(QString::fromLatin1(action), pane);
        auto stepper = std::make_shared<platform::Stepper>(Rect(x + 98, 3, 18, 24));
        // The stepper can reach 0, but updateLayout raises that to 1.
        stepper->setMinValue(0);
        stepper->setMaxValue(31);
        stepper->setValueWraps(false);
        stepper->setAction(QString::fromLatin1(action), pane);
        box->addSubview(field);
        box->addSubview(stepper);
        return Pair{field.get(), stepper.get()};
    };
    const Pair cols = pair("Columns:", 0, "colsChangeAction:");
    const Pair rows = pair("Rows:", 125, "rowsChangeAction:");
    auto collapse = std::make_shared<platform::Button>(Rect(0, 4, 250, 20), platform::Button::Type::Switch);
    collapse->setTitle(text("Collapse empty days"));
    collapse->setAction(QStringLiteral("collapseEmptyViews:"), pane);
    accessory->addSubview(box);
    accessory->addSubview(collapse);
    pane->setAccessoryView(accessory);
    pane->setOutlets(collapse, box, cols.field, cols.stepper, rows.field, rows.stepper);
    return true;
}

const platform::ViewBuilders::Registration weekPaneInterface(DyPrintCalWeekController::kNibName, buildWeekPane);

} // namespace

DyPrintCalWeekController::DyPrintCalWeekController()
{
    registerAction(QStringLiteral("colsChangeAction:"), [this](Object* sender) { colsChangeAction(sender); });
    registerAction(QStringLiteral("rowsChangeAction:"), [this](Object* sender) { rowsChangeAction(sender); });
    registerAction(QStringLiteral("collapseEmptyViews:"), [this](Object* sender) { collapseEmptyViews(sender); });
    if (smallCalendar())
        smallCalendar()->setCanSelectRange(false);
    // The builder calls setOutlets during this load. If it fails, the box and check box are still
    // null, so the constructor must return before taking them out.
    if (!platform::ViewBuilders::loadNibNamed(kNibName, *this)) {
        platform::log(QStringLiteral("can't load nib file PrintWeekController.nib"));
        return;
    }
    // The panel places the box and the check box itself, as the layout allows.
    m_layoutBox->removeFromSuperview();
    m_collapseEmptyButton->removeFromSuperview();
}

void DyPrintCalWeekController::setOutlets(const std::shared_ptr<platform::Button>& collapse,
                                          const std::shared_ptr<platform::View>& layoutBox, platform::TextField* colField,
                                          platform::Stepper* colStepper, platform::TextField* rowField,
                                          platform::Stepper* rowStepper)
{
    // These two are held by shared pointers because they leave the accessory and must outlive
    // that; the fields and steppers stay inside the box and are plain pointers.
    m_collapseEmptyButton = collapse;
    m_layoutBox = layoutBox;
    m_colField = colField;
    m_colStepper = colStepper;
    m_rowField = rowField;
    m_rowStepper = rowStepper;
}

void DyPrintCalWeekController::keepEqual(platform::Object* sender, platform::TextField* field, platform::Stepper* stepper)
{
    if (!field || !stepper)
        return;
    // This must come before updateLayout, which reads the steppers and not the fields.
    keepFieldAndStepperEqual(sender, field, stepper);
    updateLayout();
}

void DyPrintCalWeekController::colsChangeAction(platform::Object* sender) { keepEqual(sender, m_colField, m_colStepper); }

void DyPrintCalWeekController::rowsChangeAction(platform::Object* sender) { keepEqual(sender, m_rowField, m_rowStepper); }

void DyPrintCalWeekController::updateLayout()
{
    CalendarLayout* layout = currentLayout();
    if (!layout || !layout->canChangeLayout() || !m_colStepper || !m_rowStepper)
        return;
    // Text that is no number becomes 0 in the stepper and so counts as 1 here.
    const int cols = std::max(1, m_colStepper->intValue());
    const int rows = std::max(1, m_rowStepper->intValue());
    // Equal counts end here, so confirming a field without changing it does not lay the page out
    // again.
    if (layout->cols() == cols && layout->rows() == rows)
        return;
    layout->setCols(cols);
    layout->setRows(rows);
    // The page gets the layout before update() lays it out.
    if (DyCalContainer* container = printContainer())
        container->setCalendarLayout(delegate()->selectedCalendarLayout());
    delegate()->update();
}

void DyPrintCalWeekController::updateAndReload(bool reload, bool relayout)
{
    const std::shared_ptr<platform::View>& accessory = accessoryView();
    // The superview test keeps the box from being added again at each update.
    if (accessory && m_layoutBox && m_layoutBox->superview() != accessory.get())
        accessory->addSubview(m_layoutBox);
    CalendarLayout* layout = currentLayout();
    // Collapsing needs columns side by side, so the check box is not added for a single column.
    if (accessory && m_collapseEmptyButton && layout && layout->cols() > 1
        && m_collapseEmptyButton->superview() != accessory.get())
        accessory->addSubview(m_collapseEmptyButton);
    DyPrintCalContainerController::updateAndReload(reload, relayout);
}

void DyPrintCalWeekController::willDisplayPreview()
{
    CalendarLayout* layout = currentLayout();
    if (!layout || !m_collapseEmptyButton)
        return;
    // The check box decides over the layout, so a state chosen earlier carries over to a layout
    // that differs from it.
    const bool collapse = m_collapseEmptyButton->state() == 1;
    if (collapse != layout->autoCollapseViews()) {
        layout->setAutoCollapseViews(collapse);
        if (DyCalContainer* container = printContainer()) {
            container->setNeedsRelayout(true);
            container->setNeedsDisplay(true);
        }
    }
    // One column leaves nothing to collapse sideways, and the layout itself may rule collapsing
    // out; either disables the check box.
    m_collapseEmptyButton->setEnabled(layout->canCollapseViews() && layout->cols() > 1);
    // A layout count of 0 or less is shown as 1, the same lower bound that updateLayout uses.
    const int cols = std::max(1, layout->cols());
    const int rows = std::max(1, layout->rows());
    m_colField->setStringValue(QString::number(cols));
    m_colStepper->setIntValue(cols);
    m_rowField->setStringValue(QString::number(rows));
    m_rowStepper->setIntValue(rows);
    // A layout with fixed counts still shows them, but the four controls are disabled.
    const bool changeable = layout->canChangeLayout();
    for (platform::HostedView* control : std::initializer_list<platform::HostedView*>{m_colField, m_colStepper, m_rowField, m_rowStepper})
        control->setEnabled(changeable);
}

void DyPrintCalWeekController::collapseEmptyViews(platform::Object* sender)
{
    auto* button = dynamic_cast<platform::Button*>(sender);
    if (!button || !delegate())
        return;
    // The state goes into the panel's layout here at once; willDisplayPreview compares it with
    // currentLayout() before the preview.
    if (CalendarLayout* layout = delegate()->calendarLayout())
        layout->setAutoCollapseViews(button->state() == 1);
    if (DyCalContainer* container = printContainer())
        container->setNeedsRelayout(true);
    delegate()->update();
}
