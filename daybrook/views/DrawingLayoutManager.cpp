/*
 * Sends measuring and drawing through one store of finished layouts, looked up by text and width
 * with the height left open. The height comes in only afterwards, when a finished layout is asked
 * which of its lines fit. Laying out ahead fills the same store, so later calls find their text
 * there.
 */
#include "daybrook/views/DrawingLayoutManager.h"

#include "DyXMLInterface/DyXMLUserDefaultAttributes.h"
#include "platform/ui/TextLayout.h"

#include <algorithm>

DrawingLayoutManager& DrawingLayoutManager::sharedDrawingLayoutManager()
{
    // Made at the first call and kept until the program ends; the language lets only one thread
    // build it.
    static const std::shared_ptr<DrawingLayoutManager> shared = std::make_shared<DrawingLayoutManager>();
    return *shared;
}

namespace {

// The room a text is laid out in for a container width: as high as it needs.
platform::Size roomOf(double width)
{
    return platform::Size(width, platform::TextLayout::Unlimited);
}

std::shared_ptr<const platform::TextLayout> laidOut(const platform::AttributedString& text, const platform::Size& room)
{
    return std::make_shared<const platform::TextLayout>(
        text, platform::TextLayout::Container{room, DrawingLayoutManager::lineFragmentPadding});
}

bool hasAttachment(const platform::AttributedString& text)
{
    const auto& runs = text.runs();
    return std::any_of(runs.begin(), runs.end(), [](const auto& run) { return bool(run.attributes.attachment); });
}

} // namespace

std::shared_ptr<const platform::TextLayout> DrawingLayoutManager::layout(const platform::AttributedString& text, double width) const
{
    // The room and the 0 have to match what layOutAhead requests, or a text laid out ahead would
    // be laid out again here.
    const platform::Size room = roomOf(width);
    return m_layouts.layout(text, room, 0, [&] { return laidOut(text, room); });
}

void DrawingLayoutManager::layOutAhead(const std::vector<TextInWidth>& texts) const
{
    std::vector<platform::KeptTextLayouts::Request> requests;
    requests.reserve(texts.size());
    for (const TextInWidth& t : texts)
        if (!hasAttachment(t.text))
            requests.push_back({t.text, roomOf(t.width), 0});
    m_layouts.layOutAhead(requests, [](const platform::KeptTextLayouts::Request& r) { return laidOut(r.text, r.room); });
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
    // Either the rect is lower than the first line or the text has no lines. The dots go through
    // the same store for the same width, so later cells of that width reuse them, and they take
    // the given color too.
    if (lines->fittingLineCount(rect.height()) == 0) {
        platform::TextAttributes attributes;
        attributes.font = DyXMLUserDefaultAttributes::displayUserFont();
        lines = layout(platform::AttributedString(QStringLiteral("..."), attributes), rect.width());
    }
    lines->drawInContainer(rect.origin, rect.height(), color);
}
