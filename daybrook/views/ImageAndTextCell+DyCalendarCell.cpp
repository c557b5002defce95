/*
 * Picks the cell's icon by the kind of a calendar object, testing for iCalendar first, and clears
 * it for any other kind.
 */
#include "daybrook/views/ImageAndTextCell.h"

#include "platform/ui/Image.h"

void ImageAndTextCell::setImageForCalendar(const DyCalendarRef& calendar)
{
    if (!calendar)
        return;
    if (calendar->isICalendar())
        setImage(platform::Image::imageNamed(QStringLiteral("icaldoc16")));
    else if (calendar->isXMLCalendar())
        setImage(platform::Image::imageNamed(QStringLiteral("Calendar")));
    else
        setImage(nullptr);
}
