#pragma once

#include "platform/ui/DrawnTextAttachmentCell.h"

#include <memory>

namespace platform {
class Event;
class Image;
class View;
} // namespace platform

// What an attachment cell asks first for the text that opens an element
// (items answer it: an appointment turns e-mail links into invitations).
class AttachmentCellDelegate {
public:
    virtual ~AttachmentCellDelegate() = default;
    virtual QString actionStringForAttachment(const platform::Object& element) const = 0;
};

// The icon of one attendee or attachment in an item's line of links: as
// high as a line of text (at least 16 points), standing 2 points above the
// baseline; a double click opens its link. The cell holds the element and
// the delegate weakly: the item that made the text keeps both.
class AttachmentCell : public platform::DrawnTextAttachmentCell, public AttachmentCellDelegate {
public:
    AttachmentCell() = default;
    // The element (an Attachment or an Attendee) and the delegate, which
    // is asked when it is an AttachmentCellDelegate.
    explicit AttachmentCell(const std::shared_ptr<platform::Object>& urlAttachment,
                            const std::shared_ptr<platform::Object>& delegate = nullptr);

    QString className() const override { return QStringLiteral("AttachmentCell"); }

    std::shared_ptr<platform::Object> urlAttachment() const { return m_urlAttachment.lock(); }
    void setUrlAttachment(const std::shared_ptr<platform::Object>& element) { m_urlAttachment = element; }
    std::shared_ptr<platform::Object> delegate() const { return m_delegate.lock(); }
    void setDelegate(const std::shared_ptr<platform::Object>& delegate) { m_delegate = delegate; }

    platform::Size textSize() const { return m_textSize; }
    void setTextSize(const platform::Size& size) { m_textSize = size; }

    // The element's picture; asking without an element is a programming error.
    std::shared_ptr<platform::Image> image() const;
    // The text size, each side at least 16.
    platform::Size cellSize() const override;
    platform::Point cellBaselineOffset() const override { return platform::Point(0, 2); }
    bool wantsToTrackMouse() const { return true; }
    // The icon upright in the frame: on the screen the picture, in print its
    // best representation for the frame.
    void drawWithFrame(const platform::Rect& frame) override;
    // The element's link.
    QString actionStringForAttachment(const platform::Object& element) const override;
    // A press on the cell in its frame (the view's coordinates): answers
    // whether it lies in the frame; a double click opens the delegate's text
    // for the element (else the cell's own) as a URL, or else as a file.
    bool trackMouse(const platform::Event& event, const platform::Rect& cellFrame, platform::View* view, bool untilMouseUp) override;

private:
    std::weak_ptr<platform::Object> m_urlAttachment;
    std::weak_ptr<platform::Object> m_delegate;
    platform::Size m_textSize;
};
