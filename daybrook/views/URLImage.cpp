/*
 * Composites an image and then one shared badge on top of it.
 */
#include "daybrook/views/URLImage.h"

std::shared_ptr<platform::Image> URLImage::linkImage()
{
    // Looked up on the first call only. If that finds nothing, null is kept and images are drawn
    // without the badge.
    static const std::shared_ptr<platform::Image> link = Image::imageNamed(QStringLiteral("Link"));
    return link;
}

void URLImage::compositeToPoint(const platform::Point& point, platform::CompositingOperation op, double fraction) const
{
    Image::compositeToPoint(point, op, fraction);
    if (const auto link = linkImage())
        link->compositeToPoint(point, op, fraction);
}
