#include "daybrook/views/DrawingLayoutManager.h"

#include "DyXMLInterface/DyXMLUserDefaultAttributes.h"
#include "platform/ui/TextLayout.h"

DrawingLayoutManager& DrawingLayoutManager::sharedDrawingLayoutManager()
{
    static const std::shared_ptr<DrawingLayoutManager> shared = std::make_shared<DrawingLayoutManager>();
    return *shared;
}

std::shared_ptr<const platform::TextLayout> DrawingLayoutManager::layout(const platform::AttributedString& text,
                                                                        const platform::Size& size) const
{
    return m_layouts.layout(text, size, 0, [&] {
        return std::make_shared<const platform::TextLayout>(text, platform::TextLayout::Container{size, lineFragmentPadding});
    });
}

platform::Size DrawingLayoutManager::requiredSizeForString(const platform::AttributedString& text,
                                                           const platform::Size& containerSize) const
{
    return layout(text, containerSize)->usedRect().size;
}

void DrawingLayoutManager::drawString(const platform::AttributedString& text, const platform::Rect& rect) const
{
    std::shared_ptr<const platform::TextLayout> lines = layout(text, rect.size);
    if (lines->fittingLineCount() == 0) {
        platform::TextAttributes attributes;
        attributes.font = DyXMLUserDefaultAttributes::displayUserFont();
        lines = layout(platform::AttributedString(QStringLiteral("..."), attributes), rect.size);
    }
    lines->drawInContainer(rect.origin);
}
