/*
 * Remembers the range applied last, passes it on to the panel, and keeps a number field and its
 * stepper showing the same value.
 */
#include "daybrook/printing/DyPrintController.h"

#include "DyFoundation/DayUtilities.h"
#include "daybrook/printing/DyPrintControllerDelegate.h"
#include "platform/core/ClassRegistry.h"
#include "platform/ui/Stepper.h"
#include "platform/ui/TextField.h"

namespace {
const platform::ClassRegistration<DyPrintController, DyPrintController> basePaneRegistration(QStringLiteral("DyPrintController"));
}

void DyPrintController::setDateRange(const DyCalendarViewRange& range)
{
    m_dateRange = range;
    if (m_delegate)
        m_delegate->setDateRange(range);
}

bool DyPrintController::needsUpdateForRange(const DyCalendarViewRange& range) const
{
    // With no stored start, as after forgetDateRange, every range counts as new.
    if (!m_dateRange.start.isValid())
        return true;
    // Only days are compared, so another time on the same day is no change.
    return !(DayUtilities::isSameDay(m_dateRange.start, range.start) && DayUtilities::isSameDay(m_dateRange.end, range.end));
}

void DyPrintController::keepFieldAndStepperEqual(platform::Object* sender, platform::TextField* field, platform::Stepper* stepper)
{
    if (!field || !stepper)
        return;
    // Text that is not a number gives 0.
    if (sender == field)
        stepper->setIntValue(field->stringValue().toInt());
    else if (auto* other = dynamic_cast<platform::Stepper*>(sender))
        field->setStringValue(QString::number(other->intValue()));
}
