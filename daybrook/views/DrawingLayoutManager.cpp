#include "daybrook/views/DrawingLayoutManager.h"

#include "DyXMLInterface/DyXMLUserDefaultAttributes.h"
#include "platform/ui/TextLayout.h"

DrawingLayoutManager& DrawingLayoutManager::sharedDrawingLayoutManager()
{
    static const std::shared_ptr<DrawingLayoutManager> shared = std::make_shared<DrawingLayoutManager>();
    return *shared;
}

std::shared_ptr<const platform::TextLayout> DrawingLayoutManager::layout(const platform::AttributedString& text, double width) const
{
    const platform::Size room(width, platform::TextLayout::Unlimited);
    return m_layouts.layout(text, room, 0, [&] {
        return std::make_shared<const platform::TextLayout>(text, platform::TextLayout::Container{room, lineFragmentPadding});
    });
}

platform::Size DrawingLayoutManager::requiredSizeForString(const platform::AttributedString& text,
                                                           const platform::Size& containerSize) const
{
    return layout(text, containerSize.width)->usedRect(containerSize.height).size;
}

void DrawingLayoutManager::drawString(const platform::AttributedString& text, const platform::Rect& rect,
                                      const std::optional<platform::Color>& color) const
{
    std::shared_ptr<const platform::TextLayout> lines = layout(text, rect.width());
    if (lines->fittingLineCount(rect.height()) == 0) {
        platform::TextAttributes attributes;
        attributes.font = DyXMLUserDefaultAttributes::displayUserFont();
        lines = layout(platform::AttributedString(QStringLiteral("..."), attributes), rect.width());
    }
    lines->drawInContainer(rect.origin, rect.height(), color);
}
