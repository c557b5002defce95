#include "daybrook/views/DrawingLayoutManager.h"

#include "DyXMLInterface/DyXMLUserDefaultAttributes.h"
#include "platform/ui/TextLayout.h"

namespace {

platform::TextLayout::Container containerOfSize(const platform::Size& size)
{
    return {size, DrawingLayoutManager::lineFragmentPadding};
}

} // namespace

DrawingLayoutManager& DrawingLayoutManager::sharedDrawingLayoutManager()
{
    static const std::shared_ptr<DrawingLayoutManager> shared = std::make_shared<DrawingLayoutManager>();
    return *shared;
}

platform::Size DrawingLayoutManager::requiredSizeForString(const platform::AttributedString& text,
                                                           const platform::Size& containerSize) const
{
    return platform::TextLayout(text, containerOfSize(containerSize)).usedRect().size;
}

void DrawingLayoutManager::drawString(const platform::AttributedString& text, const platform::Rect& rect) const
{
    const platform::TextLayout layout(text, containerOfSize(rect.size));
    if (layout.fittingLineCount() > 0) {
        layout.drawInContainer(rect.origin);
        return;
    }
    platform::TextAttributes attributes;
    attributes.font = DyXMLUserDefaultAttributes::displayUserFont();
    const platform::TextLayout ellipsis(platform::AttributedString(QStringLiteral("..."), attributes), containerOfSize(rect.size));
    ellipsis.drawInContainer(rect.origin);
}
