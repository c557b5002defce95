/*
 * Draws an element's icon and opens its link on a double click. The element and the delegate are
 * locked from weak pointers when needed, so drawing and opening do nothing once the element has
 * gone. The picture comes from AttachmentDrawingExtensions, and so does the link unless the
 * delegate supplies another.
 */
#include "daybrook/views/AttachmentCell.h"

#include "daybrook/views/AttachmentDrawingExtensions.h"
#include "platform/core/Assertion.h"
#include "platform/core/URLText.h"
#include "platform/ui/Event.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/URLOpener.h"
#include "platform/ui/View.h"

#include <algorithm>

using platform::Rect;
using platform::Size;

namespace {
constexpr double kSmallestSide = 16;
}

AttachmentCell::AttachmentCell(const std::shared_ptr<platform::Object>& urlAttachment,
                               const std::shared_ptr<platform::Object>& delegate)
    : m_urlAttachment(urlAttachment), m_delegate(delegate)
{
}

std::shared_ptr<platform::Image> AttachmentCell::image() const
{
    const auto element = urlAttachment();
    // Callers must make sure of the element first, as drawWithFrame does.
    DY_ASSERT(element, QStringLiteral("urlAttachment == nil"));
    return AttachmentDrawingExtensions::image(*element);
}

platform::Size AttachmentCell::cellSize() const
{
    // A text size of 40 by 12 gives a cell of 40 by 16.
    return Size(std::max(m_textSize.width, kSmallestSide), std::max(m_textSize.height, kSmallestSide));
}

void AttachmentCell::drawWithFrame(const Rect& frame)
{
    if (!urlAttachment())
        return;
    const std::shared_ptr<platform::Image> picture = image();
    if (!picture)
        return;
    platform::GraphicsContext& context = platform::GraphicsContext::current();
    // The picture object may be in use elsewhere, so its flipped state is noted here and put back
    // after drawing.
    const bool wasFlipped = picture->isFlipped();
    picture->setFlipped(context.isFlipped());
    if (context.isDrawingToScreen()) {
        picture->drawInRect(frame, Rect(), platform::CompositingOperation::SourceOver, 1.0);
    } else {
        // In print, the representation that suits the frame, drawn upright as well.
        const QTransform& device = context.painter().transform();
        // The root of the determinant is the mean scale of the transform: 4 in both directions
        // gives a determinant of 16 and a scale of 4, so a frame of 16 asks for a representation
        // of 64. fabs is needed because a mirrored transform has a negative determinant.
        const double scale = std::sqrt(std::fabs(device.determinant()));
        platform::Image best(picture->bestRepresentationForSize(Size(frame.width() * scale, frame.height() * scale)));
        best.setFlipped(context.isFlipped());
        best.drawInRect(frame, Rect(), platform::CompositingOperation::SourceOver, 1.0);
    }
    picture->setFlipped(wasFlipped);
}

QString AttachmentCell::actionStringForAttachment(const platform::Object& element) const
{
    return AttachmentDrawingExtensions::urlString(element);
}

bool AttachmentCell::trackMouse(const platform::Event& event, const Rect& cellFrame, platform::View* view, bool)
{
    const platform::Point location = view ? view->convertPointFromView(event.locationInWindow(), nullptr) : event.locationInWindow();
    // Without a view there is no frame to test in, and the press counts as inside.
    const bool inside = !view || platform::mouseInRect(location, cellFrame, view->isFlipped());
    // The count must be exactly 2, so the third click of a triple click does not open the link
    // again.
    if (event.clickCount() != 2)
        return inside;
    const auto element = urlAttachment();
    if (!element)
        return inside;
    const auto* delegate = dynamic_cast<const AttachmentCellDelegate*>(this->delegate().get());
    const QString text = delegate ? delegate->actionStringForAttachment(*element) : actionStringForAttachment(*element);
    if (text.isEmpty())
        return inside;
    if (const QUrl url = platform::URLText::urlWithString(text); url.isValid())
        platform::URLOpener::openURL(url);
    else
        platform::URLOpener::openFile(text);
    return inside;
}
