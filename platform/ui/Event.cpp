/*
 * Builds input events and translates between Qt's keys and modifiers and the platform's own. The
 * factories share make for the fields common to all events, then add those of their kind; the rest
 * keep their defaults. Window, modifier and pointer queries ask the live system, while everything
 * else reads what the event stored.
 */
#include "platform/ui/Event.h"

#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

#include <QCursor>
#include <QGuiApplication>

namespace platform {

// Control and Meta cross over: Qt's Control sets the Command bit and Qt's Meta the Control bit.
// Qt's Control with Shift gives 0x100000 | 0x20000 = 0x120000. Modifiers without a line here are
// dropped.
quint32 modifierFlagsFromQt(Qt::KeyboardModifiers m)
{
    quint32 flags = 0;
    if (m & Qt::ShiftModifier)
        flags |= ShiftKeyMask;
    if (m & Qt::ControlModifier)
        flags |= CommandKeyMask;
    if (m & Qt::AltModifier)
        flags |= AlternateKeyMask;
    if (m & Qt::MetaModifier)
        flags |= ControlKeyMask;
    if (m & Qt::KeypadModifier)
        flags |= NumericPadKeyMask;
    return flags;
}

// Undoes modifierFlagsFromQt for the same five modifiers, so those survive a round trip. Caps
// lock, Help and Function bits have no counterpart here and are lost. A modifier added to one
// function needs its line in the other.
Qt::KeyboardModifiers qtModifiersFromFlags(quint32 flags)
{
    Qt::KeyboardModifiers m;
    if (flags & ShiftKeyMask)
        m |= Qt::ShiftModifier;
    if (flags & CommandKeyMask)
        m |= Qt::ControlModifier;
    if (flags & AlternateKeyMask)
        m |= Qt::AltModifier;
    if (flags & ControlKeyMask)
        m |= Qt::MetaModifier;
    if (flags & NumericPadKeyMask)
        m |= Qt::KeypadModifier;
    return m;
}

// The key decides before the text does: for the keys listed, whatever text Qt delivered is
// ignored.
QString charactersForQtKey(int key, const QString& text)
{
    auto one = [](char16_t c) { return QString(QChar(c)); };
    switch (key) {
    case Qt::Key_Up: return one(UpArrowFunctionKey);
    case Qt::Key_Down: return one(DownArrowFunctionKey);
    case Qt::Key_Left: return one(LeftArrowFunctionKey);
    case Qt::Key_Right: return one(RightArrowFunctionKey);
    case Qt::Key_Insert: return one(InsertFunctionKey);
    // Forward delete gives a function-key character, while Backspace below gives DeleteCharacter
    // (0x7f), not BackspaceCharacter (0x08).
    case Qt::Key_Delete: return one(DeleteFunctionKey);
    case Qt::Key_Home: return one(HomeFunctionKey);
    case Qt::Key_End: return one(EndFunctionKey);
    case Qt::Key_PageUp: return one(PageUpFunctionKey);
    case Qt::Key_PageDown: return one(PageDownFunctionKey);
    case Qt::Key_Help: return one(HelpFunctionKey);
    // Return and the keypad's Enter stay distinguishable: 0x0d for the first, 0x03 for the second.
    case Qt::Key_Return: return one(CarriageReturnCharacter);
    case Qt::Key_Enter: return one(EnterCharacter);
    case Qt::Key_Tab: return one(TabCharacter);
    case Qt::Key_Backtab: return one(BackTabCharacter);
    case Qt::Key_Escape: return one(EscapeCharacter);
    case Qt::Key_Backspace: return one(DeleteCharacter);
    default: break;
    }
    // Qt numbers F1 to F35 without gaps, as do the characters: F5 gives 0xF704 + 4 = 0xF708. F35
    // ends at 0xF726, just below InsertFunctionKey, so a longer range would run into it.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return one(char16_t(F1FunctionKey + (key - Qt::Key_F1)));
    return text;
}

Event Event::make(EventType type, const Point& location, quint32 flags, double timestamp, int windowNumber)
{
    Event e;
    e.m_type = type;
    e.m_location = location;
    e.m_modifierFlags = flags;
    e.m_timestamp = timestamp;
    e.m_windowNumber = windowNumber;
    return e;
}

Event Event::mouseEvent(EventType type, const Point& location, quint32 flags, double timestamp, int windowNumber,
                        int clickCount, double pressure)
{
    Event e = make(type, location, flags, timestamp, windowNumber);
    e.m_clickCount = clickCount;
    e.m_pressure = pressure;
    // The button follows from the kind. Left button and plain move events keep the default 0, and
    // every other button is reported as 2, whichever it was.
    switch (type) {
    case EventType::RightMouseDown:
    case EventType::RightMouseUp:
    case EventType::RightMouseDragged: e.m_buttonNumber = 1; break;
    case EventType::OtherMouseDown:
    case EventType::OtherMouseUp:
    case EventType::OtherMouseDragged: e.m_buttonNumber = 2; break;
    default: break;
    }
    return e;
}

// The type is stored as given, without a check that it is a key kind. Both strings come ready from
// the caller; nothing is derived from keyCode or the flags.
Event Event::keyEvent(EventType type, const Point& location, quint32 flags, double timestamp, int windowNumber,
                      const QString& characters, const QString& charactersIgnoringModifiers, bool isARepeat, quint16 keyCode)
{
    Event e = make(type, location, flags, timestamp, windowNumber);
    e.m_characters = characters;
    e.m_charactersIgnoringModifiers = charactersIgnoringModifiers;
    e.m_isARepeat = isARepeat;
    e.m_keyCode = keyCode;
    return e;
}

Event Event::scrollWheelEvent(const Point& location, quint32 flags, double timestamp, int windowNumber, double deltaX,
                              double deltaY)
{
    // The one factory that fixes the type itself. Only the x and y deltas are set; z stays 0.
    Event e = make(EventType::ScrollWheel, location, flags, timestamp, windowNumber);
    e.m_deltaX = deltaX;
    e.m_deltaY = deltaY;
    return e;
}

Event Event::enterExitEvent(EventType type, const Point& location, quint32 flags, double timestamp, int windowNumber,
                            int trackingNumber, const QVariant& userData)
{
    Event e = make(type, location, flags, timestamp, windowNumber);
    e.m_trackingNumber = trackingNumber;
    e.m_userData = userData;
    return e;
}

Event Event::otherEvent(EventType type, const Point& location, quint32 flags, double timestamp, int windowNumber,
                        short subtype, qint64 data1, qint64 data2)
{
    Event e = make(type, location, flags, timestamp, windowNumber);
    e.m_subtype = subtype;
    e.m_data1 = data1;
    e.m_data2 = data2;
    return e;
}

Window* Event::window() const
{
    // Looked up at each call, so the answer can turn to null during the event's life. Callers
    // check it every time.
    return Window::windowWithNumber(m_windowNumber);
}

bool Event::isMouseEvent() const
{
    // Buttons, moves and drags only. Entering, leaving, cursor updates and the scroll wheel answer
    // false although they also come from the pointer.
    switch (m_type) {
    case EventType::LeftMouseDown:
    case EventType::LeftMouseUp:
    case EventType::RightMouseDown:
    case EventType::RightMouseUp:
    case EventType::MouseMoved:
    case EventType::LeftMouseDragged:
    case EventType::RightMouseDragged:
    case EventType::OtherMouseDown:
    case EventType::OtherMouseUp:
    case EventType::OtherMouseDragged: return true;
    default: return false;
    }
}

QString Event::description() const
{
    // The typed characters are put in last: each arg call fills the lowest marker left, so a "%1"
    // typed by the user is not taken for a marker.
    return QStringLiteral("Event type=%1 loc=%2 flags=0x%3 time=%4 win=%5 clicks=%6 chars=\"%7\"")
        .arg(int(m_type))
        .arg(toString(m_location))
        .arg(m_modifierFlags, 0, 16)
        .arg(m_timestamp)
        .arg(m_windowNumber)
        .arg(m_clickCount)
        .arg(m_characters);
}

quint32 Event::currentModifierFlags()
{
    // Asks the system for the keys held at this moment, which may differ from the flags stored in
    // an event handled late.
    return modifierFlagsFromQt(QGuiApplication::queryKeyboardModifiers());
}

Point Event::mouseLocation()
{
    // Qt counts y downwards from the top, so the point is converted to the platform's screen
    // coordinates.
    return Screen::pointFromQt(QCursor::pos());
}

} // namespace platform
