#include "daybrook/views/CellDyCellDrawingEffects.h"

#include "platform/core/UserDefaults.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

namespace CellDyCellDrawingEffects {

namespace {

// A copy of "Glass" of its own: its size follows the cells it covers
// without resizing the image the items share. Made on first use.
const std::shared_ptr<platform::Image>& glassImage()
{
    static const std::shared_ptr<platform::Image> glass = [] {
        const auto named = platform::Image::imageNamed(QStringLiteral("Glass"));
        return named ? platform::Image::withRepresentations(named->representations(), named->size()) : nullptr;
    }();
    return glass;
}

bool wantsEffects()
{
    const auto& defaults = platform::UserDefaults::standard();
    const QVariant cells = defaults.objectForKey(QStringLiteral("DrawCellEffects"));
    return defaults.boolForKey(QStringLiteral("DrawEffects")) && (!cells.isValid() || defaults.boolForKey(QStringLiteral("DrawCellEffects")));
}

} // namespace

void drawEffectInRect(const platform::Rect& rect, platform::View* controlView)
{
    if (!wantsEffects())
        return;
    const std::shared_ptr<platform::Image>& glass = glassImage();
    if (!glass)
        return;
    if (controlView && controlView->isFlipped() && !glass->isFlipped())
        glass->setFlipped(true);
    if (glass->size() != rect.size)
        glass->setSize(rect.size);
    glass->drawInRect(rect, platform::Rect(platform::Point(), glass->size()), platform::CompositingOperation::SourceOver, 1.0);
}

} // namespace CellDyCellDrawingEffects
