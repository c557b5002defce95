/*
 * Draws a picture either as a stretched portion or unscaled, where just the part under the dirty
 * rectangle is drawn.
 */
#include "daybrook/views/DyImageView.h"

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"

using platform::CompositingOperation;

DyImageView::DyImageView(const Rect& frame)
    : View(frame), m_sourceRect(frame)
{
}

void DyImageView::drawRect(const Rect& rect)
{
    if (!m_image)
        return;
    const platform::Size size = m_image->size();
    // In a picture 100 high, a portion at y 10 with height 30 has maxY 40 and so starts 60 from
    // the bottom.
    if (m_useSourceRect) {
        // The portion is given from the top; the picture counts from the bottom.
        const Rect from(m_sourceRect.x(), size.height - m_sourceRect.maxY(), m_sourceRect.width(), m_sourceRect.height());
        if (!from.isEmpty())
            m_image->drawInRect(bounds(), from, CompositingOperation::SourceOver, 1.0);
        return;
    }
    const Rect part = rect.intersection(Rect(0, 0, size.width, size.height));
    if (!part.isEmpty())
        m_image->drawInRect(part, part, CompositingOperation::SourceOver, 1.0);
}
