#pragma once

#include "platform/ui/Cursor.h"
#include "platform/ui/ScrollView.h"

// A scroll view whose document the user drags with an open hand when it is
// larger than what shows, and that zooms its document about the centre of
// the visible part.
class DyDraggableScrollView : public platform::ScrollView {
public:
    using Rect = platform::Rect;
    using Size = platform::Size;

    explicit DyDraggableScrollView(const Rect& frame = Rect());

    QString className() const override { return QStringLiteral("DyDraggableScrollView"); }

    // The open hand, made once.
    static const platform::Cursor& dragCursor();
    // Whether the document is taller or wider than the part shown.
    bool canScroll() const;
    // The hand over a document that can scroll, else the arrow.
    void resetCursor();
    // Follows the mouse until the button goes up: the document moves with
    // the pointer (the same way in a flipped document). Whether the mouse
    // moved more than 1 point either way.
    bool dragDocumentWithMouseDown(const platform::Event& event);
    // The document's frame becomes z times the visible size, keeping the
    // same part in the middle.
    void setZoom(double z);

    void resizeSubviewsWithOldSize(const Size& oldSize) override;
};
