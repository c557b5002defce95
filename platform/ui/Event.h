/*
 * Defines the input event as a plain value, with the kinds, masks, modifier bits and key
 * characters it is described by. An event is made by one of the static factories, one per family
 * of kinds, and has no setters afterwards. Fields of another family can still be read and give
 * their defaults. Code that waits for events combines mask bits and tests them with matches.
 */
#pragma once

#include "platform/ui/Geometry.h"

#include <QString>
#include <QVariant>
#include <Qt>

namespace platform {

class Window;

// Event kinds with the original platform's numbers; a mask bit is 1 << kind.
enum class EventType {
    LeftMouseDown = 1,
    LeftMouseUp = 2,
    RightMouseDown = 3,
    RightMouseUp = 4,
    MouseMoved = 5,
    LeftMouseDragged = 6,
    RightMouseDragged = 7,
    MouseEntered = 8,
    MouseExited = 9,
    KeyDown = 10,
    KeyUp = 11,
    FlagsChanged = 12,
    AppKitDefined = 13,
    SystemDefined = 14,
    ApplicationDefined = 15,
    Periodic = 16,
    CursorUpdate = 17,
    ScrollWheel = 22,
    OtherMouseDown = 25,
    OtherMouseUp = 26,
    OtherMouseDragged = 27,
};

using EventMask = quint32;
// LeftMouseUp is 2, so its bit is 1 << 2 = 4; the highest kind here, 27, gives 0x08000000. The
// shift is done on an unsigned value, so bit 31 would be well defined too.
constexpr EventMask eventMaskFromType(EventType type)
{
    return EventMask(1) << int(type);
}
constexpr EventMask LeftMouseDownMask = eventMaskFromType(EventType::LeftMouseDown);
constexpr EventMask LeftMouseUpMask = eventMaskFromType(EventType::LeftMouseUp);
constexpr EventMask RightMouseDownMask = eventMaskFromType(EventType::RightMouseDown);
constexpr EventMask RightMouseUpMask = eventMaskFromType(EventType::RightMouseUp);
constexpr EventMask MouseMovedMask = eventMaskFromType(EventType::MouseMoved);
constexpr EventMask LeftMouseDraggedMask = eventMaskFromType(EventType::LeftMouseDragged);
constexpr EventMask RightMouseDraggedMask = eventMaskFromType(EventType::RightMouseDragged);
constexpr EventMask MouseEnteredMask = eventMaskFromType(EventType::MouseEntered);
constexpr EventMask MouseExitedMask = eventMaskFromType(EventType::MouseExited);
constexpr EventMask KeyDownMask = eventMaskFromType(EventType::KeyDown);
constexpr EventMask KeyUpMask = eventMaskFromType(EventType::KeyUp);
constexpr EventMask FlagsChangedMask = eventMaskFromType(EventType::FlagsChanged);
// Kinds without a constant in this list, such as CursorUpdate or the other-button ones, get their
// bit from eventMaskFromType.
constexpr EventMask ApplicationDefinedMask = eventMaskFromType(EventType::ApplicationDefined);
constexpr EventMask PeriodicMask = eventMaskFromType(EventType::Periodic);
constexpr EventMask ScrollWheelMask = eventMaskFromType(EventType::ScrollWheel);
// Sets all 32 bits, so kinds added later match as well.
constexpr EventMask AnyEventMask = 0xffffffffu;

// Modifier flags with the original's bits.
enum ModifierFlag : quint32 {
    // Caps lock. modifierFlagsFromQt does not set it, as Qt's keyboard modifiers have no such
    // flag.
    AlphaShiftKeyMask = 1u << 16,
    ShiftKeyMask = 1u << 17,
    ControlKeyMask = 1u << 18,
    AlternateKeyMask = 1u << 19,
    CommandKeyMask = 1u << 20,
    NumericPadKeyMask = 1u << 21,
    HelpKeyMask = 1u << 22,
    FunctionKeyMask = 1u << 23,
    // A mask, not a modifier: it keeps the upper 16 bits, where all the flags above lie. 0x120102
    // masked with it leaves 0x120000, Command with Shift.
    DeviceIndependentModifierFlagsMask = 0xffff0000u,
};

// The characters of keys that type none: code points of the private-use
// area, one per key, which key events carry in their characters.
enum FunctionKey : char16_t {
    UpArrowFunctionKey = 0xF700,
    DownArrowFunctionKey = 0xF701,
    LeftArrowFunctionKey = 0xF702,
    RightArrowFunctionKey = 0xF703,
    // Start of a run: charactersForQtKey counts F2 to F35 up from here, filling 0xF705 to 0xF726.
    // No other key may take a value in that range.
    F1FunctionKey = 0xF704,
    InsertFunctionKey = 0xF727,
    // The forward delete key. The key that deletes backwards gives DeleteCharacter instead.
    DeleteFunctionKey = 0xF728,
    HomeFunctionKey = 0xF729,
    EndFunctionKey = 0xF72B,
    PageUpFunctionKey = 0xF72C,
    PageDownFunctionKey = 0xF72D,
    HelpFunctionKey = 0xF746,
};
// The keypad's Enter; the main Return key gives CarriageReturnCharacter.
constexpr char16_t EnterCharacter = 0x03;
constexpr char16_t BackspaceCharacter = 0x08;
constexpr char16_t TabCharacter = 0x09;
constexpr char16_t NewlineCharacter = 0x0a;
constexpr char16_t CarriageReturnCharacter = 0x0d;
// Tab pressed with Shift, which Qt reports as a key of its own.
constexpr char16_t BackTabCharacter = 0x19;
constexpr char16_t EscapeCharacter = 0x1b;
// What charactersForQtKey gives for Backspace, despite the constant named after that key above.
constexpr char16_t DeleteCharacter = 0x7f;

// Qt's modifiers and daybrook's: Command is Ctrl, Option (Alternate) is Alt,
// Control is Meta.
quint32 modifierFlagsFromQt(Qt::KeyboardModifiers modifiers);
// The reverse mapping. Flags without a Qt counterpart are dropped, so flags taken there and back
// may lose bits.
Qt::KeyboardModifiers qtModifiersFromFlags(quint32 flags);
// The characters a key delivers: the function-key character for keys
// without text, the control character for Return, Tab, Escape and the
// like, else text.
QString charactersForQtKey(int key, const QString& text);

// An input event with the original's fields. Location in window coordinates
// (y up). The window is found by number, so an event never keeps a window alive.
class Event {
public:
    // An ApplicationDefined event at the origin with window number 0 and all other fields empty or
    // zero.
    Event() = default;

    // Pressure is 1 unless given, while events from the other factories report 0. The button
    // number is derived from the type.
    static Event mouseEvent(EventType type, const Point& location, quint32 modifierFlags, double timestamp, int windowNumber,
                            int clickCount, double pressure = 1.0);
    static Event keyEvent(EventType type, const Point& location, quint32 modifierFlags, double timestamp, int windowNumber,
                          const QString& characters, const QString& charactersIgnoringModifiers, bool isARepeat,
                          quint16 keyCode);
    static Event scrollWheelEvent(const Point& location, quint32 modifierFlags, double timestamp, int windowNumber,
                                  double deltaX, double deltaY);
    // For kinds tied to a tracking area: trackingNumber and userData tell the receiver which one
    // the event concerns.
    static Event enterExitEvent(EventType type, const Point& location, quint32 modifierFlags, double timestamp,
                                int windowNumber, int trackingNumber, const QVariant& userData);
    // For kinds whose meaning lies in subtype and the two data values, which are carried unread.
    static Event otherEvent(EventType type, const Point& location, quint32 modifierFlags, double timestamp, int windowNumber,
                            short subtype, qint64 data1, qint64 data2);

    EventType type() const { return m_type; }
    // Relative to the window, so the same pointer position reads differently once the window moves
    // or the event is compared with one of another window.
    Point locationInWindow() const { return m_location; }
    quint32 modifierFlags() const { return m_modifierFlags; }
    double timestamp() const { return m_timestamp; }
    int windowNumber() const { return m_windowNumber; }
    // The window, or nullptr when it is gone.
    Window* window() const;

    // Set by mouseEvent only; 0 in events from the other factories.
    int clickCount() const { return m_clickCount; }
    // 0 for left, 1 for right, 2 for any other button. Since 0 is also the default, check the type
    // before relying on it.
    int buttonNumber() const { return m_buttonNumber; }
    double pressure() const { return m_pressure; }
    const QString& characters() const { return m_characters; }
    const QString& charactersIgnoringModifiers() const { return m_charactersIgnoringModifiers; }
    bool isARepeat() const { return m_isARepeat; }
    quint16 keyCode() const { return m_keyCode; }
    double deltaX() const { return m_deltaX; }
    double deltaY() const { return m_deltaY; }
    double deltaZ() const { return m_deltaZ; }
    int trackingNumber() const { return m_trackingNumber; }
    const QVariant& userData() const { return m_userData; }
    short subtype() const { return m_subtype; }
    qint64 data1() const { return m_data1; }
    qint64 data2() const { return m_data2; }

    // True when the mask holds this kind's bit. With left-up and left-dragged the mask is 4 | 64 =
    // 68: a drag (64) matches, a key press (1024) does not.
    bool matches(EventMask mask) const { return (mask & eventMaskFromType(m_type)) != 0; }
    bool isMouseEvent() const;
    QString description() const;

    // The modifier keys held now.
    static quint32 currentModifierFlags();
    // The pointer now, in screen coordinates (y up).
    static Point mouseLocation();

private:
    // Common start of the factories. Private, as the result still lacks the fields of its kind.
    static Event make(EventType type, const Point& location, quint32 modifierFlags, double timestamp, int windowNumber);

    EventType m_type = EventType::ApplicationDefined;
    Point m_location;
    quint32 m_modifierFlags = 0;
    double m_timestamp = 0;
    // A number instead of a pointer, so an event kept after its window is gone holds nothing
    // dangling.
    int m_windowNumber = 0;
    int m_clickCount = 0;
    int m_buttonNumber = 0;
    double m_pressure = 0;
    QString m_characters;
    QString m_charactersIgnoringModifiers;
    bool m_isARepeat = false;
    quint16 m_keyCode = 0;
    double m_deltaX = 0;
    double m_deltaY = 0;
    double m_deltaZ = 0;
    int m_trackingNumber = 0;
    QVariant m_userData;
    short m_subtype = 0;
    qint64 m_data1 = 0;
    qint64 m_data2 = 0;
};

} // namespace platform
