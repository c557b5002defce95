/*
 * Replaces the clip view once and carries the document view over; a further call finds the new
 * type and returns.
 */
#include "daybrook/inspector/InspectorScrollView.h"

#include "daybrook/inspector/InspectorClipView.h"

void InspectorScrollView::awakeFromNib()
{
    platform::ClipView* old = contentView();
    if (!old || dynamic_cast<InspectorClipView*>(old))
        return;
    // This shared pointer keeps the document alive between leaving the old clip view and joining
    // the new one.
    const std::shared_ptr<platform::View> document = old->documentView() ? old->documentView()->sharedView() : nullptr;
    auto clip = std::make_shared<InspectorClipView>(old->frame());
    if (document)
        document->removeFromSuperview();
    setContentView(clip);
    if (document)
        setDocumentView(document);
}
