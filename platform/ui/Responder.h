#pragma once

#include "platform/core/Object.h"
#include "platform/ui/Event.h"

#include <QHash>
#include <functional>
#include <optional>
#include <vector>

namespace platform {

class MenuItem;

// What a menu item or control that sends an action tells the validation:
// its action name, tag and title. Validation may change title and state.
struct UserInterfaceItem {
    QString action;
    int tag = 0;
    QString title;
    int state = 0;  // 0 off, 1 on, -1 mixed
};

// An object in a responder chain: views, windows and controllers. Events a
// responder does not handle go on to its next responder; actions are sent
// by name ("moveUp:", "insertTab:") to the first responder that answers them.
class Responder : public Object {
public:
    using Action = std::function<void(Object* sender)>;

    QString className() const override { return QStringLiteral("NSResponder"); }

    virtual Responder* nextResponder() const { return m_nextResponder; }
    void setNextResponder(Responder* responder) { m_nextResponder = responder; }

    virtual bool acceptsFirstResponder() const { return false; }
    virtual bool becomeFirstResponder() { return true; }
    virtual bool resignFirstResponder() { return true; }

    // Events; each passes the event to the next responder unless overridden.
    virtual void mouseDown(const Event& event);
    virtual void mouseUp(const Event& event);
    virtual void mouseDragged(const Event& event);
    virtual void mouseMoved(const Event& event);
    virtual void mouseEntered(const Event& event);
    virtual void mouseExited(const Event& event);
    virtual void rightMouseDown(const Event& event);
    virtual void rightMouseUp(const Event& event);
    virtual void rightMouseDragged(const Event& event);
    virtual void otherMouseDown(const Event& event);
    virtual void otherMouseUp(const Event& event);
    virtual void otherMouseDragged(const Event& event);
    virtual void scrollWheel(const Event& event);
    virtual void keyDown(const Event& event);
    virtual void keyUp(const Event& event);
    virtual void flagsChanged(const Event& event);

    // An action every responder answers (a plug-in's menu actions, which
    // travel the chain from whichever view shows the menu): it is given the
    // responder that performs it. A responder's own action of that name
    // comes first. Main thread.
    using SharedAction = std::function<void(Responder& receiver, Object* sender)>;
    static void registerSharedAction(const QString& action, SharedAction perform);
    static void unregisterSharedAction(const QString& action);

    // Actions by name. A responder answers the actions registered with it
    // and the shared ones.
    virtual bool respondsToAction(const QString& action) const;
    // Performs the action when this responder answers it.
    virtual bool performAction(const QString& action, Object* sender);
    // Performs the action on the first responder from this one along the
    // chain that answers it; false when none does.
    bool tryToPerform(const QString& action, Object* sender);
    // The responder from this one along the chain that answers the action.
    Responder* targetForAction(const QString& action);

    // Whether an item that sends action to this responder is enabled; nothing
    // when this responder does not judge it (the item is then enabled).
    virtual std::optional<bool> validateUserInterfaceItem(UserInterfaceItem& item);
    // The same for a menu item, which the responder may change further (its
    // submenu too). Here: an item with an action goes to
    // validateUserInterfaceItem; one that only opens a submenu is not judged.
    virtual std::optional<bool> validateMenuItem(MenuItem& item);

    // Turns key-down events into text (insertText) and actions
    // (doCommandBySelector) through the key bindings.
    void interpretKeyEvents(const std::vector<Event>& events);
    virtual void insertText(const QString& text);
    // Performs the action along the chain from this responder; beeps when nobody answers.
    virtual void doCommandBySelector(const QString& action);
    virtual void noResponderFor(const QString& action);

protected:
    void registerAction(const QString& action, Action perform);

private:
    Responder* m_nextResponder = nullptr;
    QHash<QString, Action> m_actions;
};

} // namespace platform
