#pragma once

#include "DyXMLInterface/DyXMLControlCell.h"
#include "platform/core/AttributedString.h"

#include <QSizeF>
#include <QStringList>
#include <memory>

class DyXMLNode;

// The attachment cell that stands in styled text for a form-control element
// ("input", "do", "select", "img"). It describes the control (the inner cell)
// without drawing it; the view layer (DyXMLAttachmentCellDrawing in
// DyXMLInterface/ui) makes the control at the first drawing, keeps it in
// view(), draws it and tracks the mouse on it.
class DyXMLAttachmentCell : public platform::TextAttachmentCell {
public:
    DyXMLAttachmentCell() = default;
    explicit DyXMLAttachmentCell(const std::shared_ptr<DyXMLNode>& element);

    QString className() const override { return QStringLiteral("DyXMLAttachmentCell"); }
    QString description() const override;

    // A new cell sharing this one's element, inner cell, control and title.
    std::shared_ptr<DyXMLAttachmentCell> copy() const;

    const std::shared_ptr<DyXMLNode>& element() const { return m_element; }
    void setElement(const std::shared_ptr<DyXMLNode>& element) { m_element = element; }

    const std::shared_ptr<DyXMLControlCell>& attachmentCell() const { return m_attachmentCell; }
    void setAttachmentCell(const std::shared_ptr<DyXMLControlCell>& cell) { m_attachmentCell = cell; }

    // The control made at the first drawing (kept by the user-interface layer).
    const std::shared_ptr<platform::Object>& view() const { return m_view; }
    void setView(const std::shared_ptr<platform::Object>& view) { m_view = view; }

    // The inner cell's title when the attachment was made; written back as
    // the "src" of an "img" element.
    QString title() const override { return m_title; }
    void setTitle(const QString& title) { m_title = title; }

    // For an "img" element, the source its image was read from: its "src"
    // with references resolved, empty when it has none. Null for other
    // elements. Written back as the "src", so an image keeps its full URL.
    QString imageSource() const;

    bool wantsToTrackMouse() const { return true; }

    // The control's tool tip: for a pop-up and for a button of an element
    // other than "img", the element's "title"; for a text field its "title",
    // else its "name"; for an "img" button its "alt", else its "src". Null
    // when the element has none of them or the cell has no inner cell.
    QString toolTip() const;
    // The pop-up's menu items: the text of each "option" child, in order
    // (empty for other controls).
    QStringList popUpItemTitles() const;
    // The size the cell takes in the text: pop-up 150 x 21, text field
    // 100 x 22, image button its image's size or 64 x 64 without image, other
    // buttons 85 x 20, anything else 100 x 22. The origin is (0, 0).
    QSizeF cellSize() const;

private:
    std::shared_ptr<DyXMLNode> m_element;
    std::shared_ptr<DyXMLControlCell> m_attachmentCell;
    std::shared_ptr<platform::Object> m_view;
    QString m_title;
};
