#include "daybrook/views/DrawingLayoutManager.h"

#include "DyXMLInterface/DyXMLUserDefaultAttributes.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/TextLayout.h"

namespace {

// Finished layouts kept at most; the store starts afresh when it is full.
constexpr qsizetype kKeptLayouts = 4096;

} // namespace

DrawingLayoutManager& DrawingLayoutManager::sharedDrawingLayoutManager()
{
    static const std::shared_ptr<DrawingLayoutManager> shared = std::make_shared<DrawingLayoutManager>();
    return *shared;
}

std::shared_ptr<const platform::TextLayout> DrawingLayoutManager::layout(const platform::AttributedString& text,
                                                                        const platform::Size& size) const
{
    Key key{text, size, platform::FontMetrics::generation()};
    if (const auto it = m_layouts.constFind(key); it != m_layouts.constEnd())
        return *it;
    // Laid out before it is stored: a call made meanwhile finds the store as it was.
    auto made = std::make_shared<const platform::TextLayout>(text, platform::TextLayout::Container{size, lineFragmentPadding});
    if (m_layouts.size() >= kKeptLayouts)
        m_layouts.clear();
    m_layouts.insert(std::move(key), made);
    return made;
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
