// The rectangle items draw in: whole points vertically, no smaller than asked.

#include "daybrook/views/EventItem.h"

#include <algorithm>
#include <cmath>

platform::Rect EventItem::alignedDrawRect(const Rect& rect, const Size& minSize)
{
    return Rect(rect.x(), std::ceil(rect.y()), std::max(rect.width(), minSize.width),
                std::max(std::floor(rect.height()), minSize.height));
}
