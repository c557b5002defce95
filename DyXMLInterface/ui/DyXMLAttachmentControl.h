#pragma once

#include "platform/core/Object.h"
#include "platform/ui/Cell.h"
#include "platform/ui/Geometry.h"

#include <QStringList>
#include <memory>

class DyXMLAttachmentCell;

// The control an attachment cell of styled text stands for, made at the
// cell's first drawing from the description of its inner cell: a platform
// cell that draws and tracks it (a bezeled text field, a push button with a
// rounded bezel, an image button with its image above the title and a border
// only while the pointer is inside, or a pop-up showing its title beside an
// arrow), the tool tip and the pop-up's items, and the frame it was last
// drawn in.
class DyXMLAttachmentControl : public platform::Object {
public:
    // Nothing for an attachment cell without an inner cell.
    static std::shared_ptr<DyXMLAttachmentControl> controlForCell(const DyXMLAttachmentCell& cell);

    QString className() const override { return QStringLiteral("DyXMLAttachmentControl"); }

    const platform::CellRef& cell() const { return m_cell; }
    const QString& toolTip() const { return m_toolTip; }
    // The pop-up's menu items (empty for other controls).
    const QStringList& itemTitles() const { return m_itemTitles; }
    const platform::Rect& frame() const { return m_frame; }
    void setFrame(const platform::Rect& frame) { m_frame = frame; }

private:
    platform::CellRef m_cell;
    QString m_toolTip;
    QStringList m_itemTitles;
    platform::Rect m_frame;
};
