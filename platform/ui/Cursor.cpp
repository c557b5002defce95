/*
 * Describes a mouse cursor as a value, either a system shape or an image with a hot spot, and
 * converts it to a QCursor on demand. Setting one records a copy as the process-wide current
 * cursor, then passes it to the window under the pointer, if there is one.
 */
#include "platform/ui/Cursor.h"

#include "platform/ui/Image.h"
#include "platform/ui/Window.h"

#include <QPixmap>

namespace platform {

namespace {

Cursor& shown()
{
    static Cursor cursor = Cursor::arrowCursor();
    return cursor;
}

} // namespace

Cursor::Cursor(Qt::CursorShape shape, const QString& name) : m_shape(shape), m_name(name)
{
}

// Only a null name falls back to the image's; an empty but non-null name is kept.
Cursor::Cursor(const std::shared_ptr<Image>& image, const Point& hotSpot, const QString& name)
    : m_shape(Qt::BitmapCursor), m_image(image), m_hotSpot(hotSpot), m_name(name.isNull() && image ? image->name() : name)
{
}

Cursor Cursor::arrowCursor() { return Cursor(Qt::ArrowCursor, QStringLiteral("arrow")); }
Cursor Cursor::IBeamCursor() { return Cursor(Qt::IBeamCursor, QStringLiteral("IBeam")); }
Cursor Cursor::pointingHandCursor() { return Cursor(Qt::PointingHandCursor, QStringLiteral("pointingHand")); }
Cursor Cursor::openHandCursor() { return Cursor(Qt::OpenHandCursor, QStringLiteral("openHand")); }
Cursor Cursor::closedHandCursor() { return Cursor(Qt::ClosedHandCursor, QStringLiteral("closedHand")); }
Cursor Cursor::crosshairCursor() { return Cursor(Qt::CrossCursor, QStringLiteral("crosshair")); }
Cursor Cursor::resizeLeftRightCursor() { return Cursor(Qt::SizeHorCursor, QStringLiteral("resizeLeftRight")); }
Cursor Cursor::resizeUpDownCursor() { return Cursor(Qt::SizeVerCursor, QStringLiteral("resizeUpDown")); }
Cursor Cursor::operationNotAllowedCursor() { return Cursor(Qt::ForbiddenCursor, QStringLiteral("operationNotAllowed")); }

void Cursor::set() const
{
    shown() = *this;
    if (Window* window = Window::windowUnderPointer())
        window->showCursor(*this);
}

Cursor Cursor::currentCursor()
{
    return shown();
}

QCursor Cursor::toQt() const
{
    // Without usable pixels an image cursor becomes the arrow, because Qt::BitmapCursor names no
    // shape of its own. Hot spot fractions are cut off: 7.9 becomes 7.
    if (m_image) {
        const QImage& pixels = m_image->pixels();
        if (!pixels.isNull())
            return QCursor(QPixmap::fromImage(pixels), int(m_hotSpot.x), int(m_hotSpot.y));
    }
    return QCursor(m_shape == Qt::BitmapCursor ? Qt::ArrowCursor : m_shape);
}

bool Cursor::operator==(const Cursor& other) const
{
    // The name doesn't count, and images match by identity, not by their pixels.
    return m_shape == other.m_shape && m_image == other.m_image && m_hotSpot == other.m_hotSpot;
}

} // namespace platform
