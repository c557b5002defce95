#pragma once

#include "platform/ui/ScrollView.h"

#include <memory>

namespace platform {
class Image;
}

// A scroll view that can draw an image straight into itself, outside the
// display cycle (the page transitions lay their pictures over it this way).
class DyCalendarScrollView : public platform::ScrollView {
public:
    using ScrollView::ScrollView;

    QString className() const override { return QStringLiteral("DyCalendarScrollView"); }

    // Draws the part from of the image into rect; logs a line when the view cannot draw now.
    void drawImage(const platform::Image& image, const platform::Rect& rect, const platform::Rect& from);
};
