#pragma once

#include "platform/ui/OutlineView.h"

// The outline of the source list. The editing commands that the calendar
// views and the event list answer too (delete, new group, colours, publish)
// reach its delegate only while the outline has the focus; Return ends a
// name edit on the same row.
class DyCategoryOutlineView : public platform::OutlineView {
public:
    static inline const QString DidEndAllEditingNotification = QStringLiteral("DyTableViewDidEndAllEditingNotification");
    // The colour submenu's item.
    static constexpr int kColorMenuTag = 993;

    explicit DyCategoryOutlineView(const platform::Rect& frame = platform::Rect());
    QString className() const override { return QStringLiteral("DyCategoryOutlineView"); }

    // The delegate as a responder (commands are passed to it by name).
    platform::Responder* delegateResponder() const;
    // Whether the outline is its window's first responder.
    bool isFirstResponderOfWindow() const;

    std::optional<bool> validateMenuItem(platform::MenuItem& item) override;
    // The context menu acts on the row under the pointer: a row outside
    // the selection is selected alone first, and the outline takes the focus.
    std::shared_ptr<platform::Menu> menuForEvent(const platform::Event& event) override;
    // Return ends the edit without editing the next row; the outline takes
    // the focus, posts DidEndAllEditingNotification and has the delegate's
    // "tableViewDidEndAllEditing:" run on the next pass of the loop.
    void textDidEndEditing(platform::TextMovement movement) override;
};
