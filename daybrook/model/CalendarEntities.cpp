/*
 * Sorts an item into its entity by runtime type; whatever is neither to-do nor note counts as
 * event.
 */
#include "daybrook/model/CalendarEntities.h"

#include "daybrookLogic/Note.h"
#include "daybrookLogic/ToDo.h"

QString CalendarEntities::entityNameForEvent(const Event& event)
{
    if (dynamic_cast<const ToDo*>(&event))
        return Todos;
    if (dynamic_cast<const Note*>(&event))
        return Notes;
    return Events;
}
