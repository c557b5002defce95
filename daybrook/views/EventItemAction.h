#pragma once

namespace platform {
class Object;
}

// The actions a double click on a part of an item stands for. Items answer
// which one a click means (EventItem::actionForEvent); the views that show
// items perform it on themselves. Each takes the sender and answers whether
// it did something; the defaults do nothing.
class EventItemAction {
public:
    // One of the operations below, or nullptr for none.
    using Selector = bool (EventItemAction::*)(platform::Object* sender);

    virtual ~EventItemAction() = default;

    virtual bool performItemDoubleAction(platform::Object* sender) { return false; }
    virtual bool performInfoAction(platform::Object* sender) { return false; }
    virtual bool performItemAction(platform::Object* sender) { return false; }
    virtual bool performAttachmentAction(platform::Object* sender) { return false; }
    virtual bool performSummaryAction(platform::Object* sender) { return false; }
    virtual bool performToggleAction(platform::Object* sender) { return false; }
    virtual bool performTipRectAction(platform::Object* sender) { return false; }

    // Performs the selector on this object; false for none.
    bool perform(Selector selector, platform::Object* sender) { return selector ? (this->*selector)(sender) : false; }
};
