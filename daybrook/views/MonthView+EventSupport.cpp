/*
 * Lets a month control stand where an item view is expected: it refuses every event and takes its
 * month from the model's date.
 */
#include "daybrook/views/MonthView+EventSupport.h"

#include "Datefold/MonthView.h"
#include "daybrook/model/DayModel.h"

namespace MonthViewEventSupport {

bool acceptsEvent(const MonthView&, const Event&)
{
    return false;
}

void setDayModel(MonthView& view, const DayModel& model)
{
    view.setCurrentDate(model.date());
    view.setNeedsDisplay(true);
}

} // namespace MonthViewEventSupport
