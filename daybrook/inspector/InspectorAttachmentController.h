#pragma once

#include "daybrook/inspector/InspectorViewController.h"

class DyAttachmentTableSupport;

// The attachments page: it only hands the inspected item to its table of
// attendees and attachments, which does all the work. A program without
// that table shows the page empty (one log line when it is built).
class InspectorAttachmentController : public InspectorViewController {
public:
    static inline const QString kNibName = QStringLiteral("InspectorAttachment");

    QString className() const override { return QStringLiteral("InspectorAttachmentController"); }

    DyAttachmentTableSupport* attachmentController() const { return m_attachmentController.get(); }
    void setAttachmentController(const std::shared_ptr<DyAttachmentTableSupport>& table)
    {
        m_attachmentController = table;
    }

    void didSetEvent(const std::shared_ptr<Event>& event) override;
    void willDisplayEvent(const std::shared_ptr<Event>& event) override;

private:
    std::shared_ptr<DyAttachmentTableSupport> m_attachmentController;
};
