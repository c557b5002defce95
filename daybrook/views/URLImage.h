#pragma once

#include "platform/ui/Image.h"

// An image that draws the link badge ("Link") over itself.
class URLImage : public platform::Image {
public:
    using Image::Image;

    QString className() const override { return QStringLiteral("URLImage"); }

    // The shared "Link" badge (loaded once, kept for the process).
    static std::shared_ptr<platform::Image> linkImage();
    using Image::imageNamed;

    // Draws the image at point, then the badge at the same point with the same operation.
    void compositeToPoint(const platform::Point& point, platform::CompositingOperation op, double fraction = 1.0) const;
};
