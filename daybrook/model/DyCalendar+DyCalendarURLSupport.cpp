#include "daybrook/model/CategoryExtensions.h"
#include "daybrook/model/DyCalendar.h"

namespace Cat = CategoryExtensions;

DyCalendarList DyCalendar::calendarsToLoad() const
{
    if (!m_category)
        return {std::const_pointer_cast<DyCalendar>(sharedAs<DyCalendar>())};
    DyCalendarList list{calendarWithCategory(m_category)};
    addCalendarsToLoad(list, *m_category);
    return list;
}

// Depth first in tree order: a hidden calendar or smart group hides everything
// below it; a node that is neither is searched only when it is not shown.
void DyCalendar::addCalendarsToLoad(DyCalendarList& list, const DyXMLNode& startNode)
{
    for (const DyXMLNodeRef& child : startNode.childEnumerator()) {
        if (!child || !child->isElementNode())
            continue;
        const bool shown = Cat::shouldDisplay(*child);
        const bool calendar = Cat::isCalendar(*child);
        if (shown && calendar)
            list.push_back(calendarWithCategory(child));
        if (!child->hasChildNodes())
            continue;
        const bool container = calendar || Cat::isSmartGroup(*child);
        if (shown == container)
            addCalendarsToLoad(list, *child);
    }
}
