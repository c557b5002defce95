#pragma once

#include <QString>
#include <memory>

class DyEventEditingDocument;
class Event;
class InspectorContentView;

// What a pane may ask of the inspector that shows it. The standard edit of
// one key from a pane: canUpdateEvent (which may substitute the document's
// own object of the item), the document's willUpdateEventKey (the undo),
// the change on the item, then updateEventKey (the document stores it and
// "EventChanged" goes out). A pane that writes several values in one action
// holds isUpdatingData meanwhile and asks for one refresh at the end with
// setNeedsUpdate.
class InspectorViewDelegate {
public:
    virtual ~InspectorViewDelegate() = default;

    // The document that owns the inspected item; nullptr when none does.
    virtual DyEventEditingDocument* inspectedDocument() = 0;
    // The document that owns the item (the inspected one or another).
    virtual DyEventEditingDocument* documentForEvent(const std::shared_ptr<Event>&) { return inspectedDocument(); }
    // The panel's content view, which draws the focus card.
    virtual InspectorContentView* contentView() const = 0;
    // A refresh of the panel at its next update.
    virtual void setNeedsUpdate(bool flag) = 0;
    virtual void setIsUpdatingData(bool flag) = 0;
    virtual bool isUpdatingData() const = 0;
    // Whether the inspected item is locked (false without item).
    virtual bool isLocked() const = 0;
    // Makes another item the inspected one, with the full series of hooks.
    virtual void setEvent(const std::shared_ptr<Event>& event) = 0;
    virtual std::shared_ptr<Event> event() const = 0;
    // Records the finished change with the document and posts "EventChanged".
    virtual void updateEventKey(const std::shared_ptr<Event>& event, const QString& key) = 0;
    // Asks the item's document whether the item may change now. On true,
    // event holds the document's own object of the item (which the inspector
    // then inspects); on false it holds nothing.
    virtual bool canUpdateEvent(std::shared_ptr<Event>& event) = 0;
};
