/*
 * Passes events along the responder chain and finds the receivers of named actions. Key events
 * given to interpretKeyEvents() become either text for insertText() or an action for
 * doCommandBySelector(), which searches the chain through tryToPerform() and targetForAction(). A
 * responder looks in its own table first and then in the one shared by the whole process. What
 * reaches the end of the chain unhandled ends in noResponderFor() or a beep.
 */
#include "platform/ui/Responder.h"

#include "platform/ui/Menu.h"

#include "platform/ui/Beep.h"
#include "platform/ui/KeyBindings.h"

namespace platform {

// Defines the default handler of one event. The method's name with a colon added, such as
// "keyDown:", is what the last responder hands to noResponderFor(), which compares against that
// spelling.
#define DY_FORWARD_EVENT(method)                       \
    void Responder::method(const Event& event)         \
    {                                                  \
        if (Responder* next = nextResponder())         \
            next->method(event);                       \
        else                                           \
            noResponderFor(QStringLiteral(#method ":")); \
    }

DY_FORWARD_EVENT(mouseDown)
DY_FORWARD_EVENT(mouseUp)
DY_FORWARD_EVENT(mouseDragged)
DY_FORWARD_EVENT(mouseMoved)
DY_FORWARD_EVENT(mouseEntered)
DY_FORWARD_EVENT(mouseExited)
DY_FORWARD_EVENT(rightMouseDown)
DY_FORWARD_EVENT(rightMouseUp)
DY_FORWARD_EVENT(rightMouseDragged)
DY_FORWARD_EVENT(otherMouseDown)
DY_FORWARD_EVENT(otherMouseUp)
DY_FORWARD_EVENT(otherMouseDragged)
DY_FORWARD_EVENT(scrollWheel)
DY_FORWARD_EVENT(keyDown)
DY_FORWARD_EVENT(keyUp)
DY_FORWARD_EVENT(flagsChanged)

#undef DY_FORWARD_EVENT

namespace {

QHash<QString, Responder::SharedAction>& sharedActions()
{
    // Built on first use, so an action can be registered from another file's static initialiser.
    static QHash<QString, Responder::SharedAction> actions;
    return actions;
}

} // namespace

void Responder::registerSharedAction(const QString& action, SharedAction perform)
{
    sharedActions().insert(action, std::move(perform));
}

void Responder::unregisterSharedAction(const QString& action)
{
    sharedActions().remove(action);
}

void Responder::registerAction(const QString& action, Action perform)
{
    m_actions.insert(action, std::move(perform));
}

bool Responder::respondsToAction(const QString& action) const
{
    return m_actions.contains(action) || sharedActions().contains(action);
}

// Looks up in the same order as respondsToAction(). A subclass that answers further names must
// override both, since targetForAction() asks the one and tryToPerform() then calls the other.
bool Responder::performAction(const QString& action, Object* sender)
{
    const auto it = m_actions.constFind(action);
    if (it == m_actions.constEnd()) {
        const auto shared = sharedActions().constFind(action);
        if (shared == sharedActions().constEnd())
            return false;
        // Copied, as the action may unregister itself and so destroy the table's function while it
        // runs.
        const SharedAction perform = *shared;
        perform(*this, sender);
        return true;
    }
    // A copy: the action may replace the table's entry while it runs.
    const Action perform = *it;
    perform(sender);
    return true;
}

Responder* Responder::targetForAction(const QString& action)
{
    for (Responder* r = this; r; r = r->nextResponder())
        if (r->respondsToAction(action))
            return r;
    return nullptr;
}

bool Responder::tryToPerform(const QString& action, Object* sender)
{
    Responder* target = targetForAction(action);
    // Only the first responder that answers is tried; if its performAction() returns false, the
    // search does not go on up the chain.
    return target && target->performAction(action, sender);
}

std::optional<bool> Responder::validateUserInterfaceItem(UserInterfaceItem&)
{
    return std::nullopt;
}

std::optional<bool> Responder::validateMenuItem(MenuItem& item)
{
    if (item.action().isEmpty())
        return std::nullopt;
    // Validation works on a copy. Title and state are written back even when the answer is
    // nothing, so a responder can change them without judging the item.
    UserInterfaceItem validated{item.action(), item.tag(), item.title(), item.state()};
    const std::optional<bool> answer = validateUserInterfaceItem(validated);
    item.setTitle(validated.title);
    item.setState(validated.state);
    return answer;
}

void Responder::interpretKeyEvents(const std::vector<Event>& events)
{
    for (const Event& event : events) {
        if (event.type() != EventType::KeyDown)
            continue;
        const QString action = KeyBindings::actionForKeyEvent(event);
        if (!action.isNull()) {
            doCommandBySelector(action);
            continue;
        }
        const QString& text = event.characters();
        // Only unbound keys get here. A plain "a" is inserted; Command with a letter, or a control
        // character such as a tab, is sent as "noop:" instead, which beeps unless a responder
        // answers it.
        const bool typesText = !text.isEmpty() && !(event.modifierFlags() & (CommandKeyMask | ControlKeyMask))
                               && text.front().isPrint();
        if (typesText)
            insertText(text);
        else
            doCommandBySelector(QStringLiteral("noop:"));
    }
}

void Responder::insertText(const QString& text)
{
    if (Responder* next = nextResponder())
        next->insertText(text);
    else
        noResponderFor(QStringLiteral("insertText:"));
}

void Responder::doCommandBySelector(const QString& action)
{
    if (!tryToPerform(action, this))
        beep();
}

void Responder::noResponderFor(const QString& action)
{
    // A key nobody took beeps; other events end silently.
    if (action == QLatin1String("keyDown:") || action == QLatin1String("insertText:"))
        beep();
}

} // namespace platform
