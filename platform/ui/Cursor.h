#pragma once

#include "platform/ui/Geometry.h"

#include <QCursor>
#include <QString>
#include <memory>

namespace platform {

class Image;

// A mouse cursor: one of the system's shapes or an image with a hot spot.
// Cursors compare by what they show.
class Cursor {
public:
    explicit Cursor(Qt::CursorShape shape = Qt::ArrowCursor, const QString& name = QString());
    // hotSpot in the image's own coordinates, from its top-left corner.
    Cursor(const std::shared_ptr<Image>& image, const Point& hotSpot, const QString& name = QString());

    static Cursor arrowCursor();
    static Cursor IBeamCursor();
    static Cursor pointingHandCursor();
    static Cursor openHandCursor();
    static Cursor closedHandCursor();
    static Cursor crosshairCursor();
    static Cursor resizeLeftRightCursor();
    static Cursor resizeUpDownCursor();
    static Cursor operationNotAllowedCursor();

    // Shows this cursor (in the window under the pointer) until another is set.
    void set() const;
    // The cursor shown now.
    static Cursor currentCursor();

    const QString& name() const { return m_name; }
    Point hotSpot() const { return m_hotSpot; }
    QCursor toQt() const;

    bool operator==(const Cursor& other) const;

private:
    Qt::CursorShape m_shape = Qt::ArrowCursor;
    std::shared_ptr<Image> m_image;
    Point m_hotSpot;
    QString m_name;
};

} // namespace platform
