/*
 * Turns a key character and its modifier flags into the name of an editing action by one hash
 * lookup. An event is first reduced to a single character; character and flags are then normalised
 * and packed into one number, which is the key of the hash. The hash is built at the first lookup
 * and only read after that. A combination without an entry gives a null string.
 */
#include "platform/ui/KeyBindings.h"

#include <QHash>

namespace platform::KeyBindings {

namespace {

// The modifiers that tell bindings apart. key() masks off other flags an event may carry, so they
// cannot make a lookup miss.
constexpr quint32 relevant = ShiftKeyMask | ControlKeyMask | AlternateKeyMask | CommandKeyMask;

quint64 key(char16_t c, quint32 flags)
{
    // The character fills the low 16 bits and the flags start at bit 16, so two different pairs
    // never give the same number. Widening to 64 bits before the shift keeps the high flag bits,
    // which a 32-bit shift would push out.
    return (quint64(flags & relevant) << 16) | c;
}

const QHash<quint64, QString>& table()
{
    // A function-local static is built once, even when several threads make the first call
    // together.
    static const QHash<quint64, QString> bindings = [] {
        QHash<quint64, QString> t;
        // insert() replaces an existing value, so a pair bound twice would keep the later action.
        auto bind = [&t](char16_t c, quint32 flags, const char* action) { t.insert(key(c, flags), QString::fromLatin1(action)); };
        const quint32 shift = ShiftKeyMask, option = AlternateKeyMask, command = CommandKeyMask, control = ControlKeyMask;

        bind(UpArrowFunctionKey, 0, "moveUp:");
        bind(DownArrowFunctionKey, 0, "moveDown:");
        bind(LeftArrowFunctionKey, 0, "moveLeft:");
        bind(RightArrowFunctionKey, 0, "moveRight:");
        bind(UpArrowFunctionKey, shift, "moveUpAndModifySelection:");
        bind(DownArrowFunctionKey, shift, "moveDownAndModifySelection:");
        bind(LeftArrowFunctionKey, shift, "moveLeftAndModifySelection:");
        bind(RightArrowFunctionKey, shift, "moveRightAndModifySelection:");
        bind(LeftArrowFunctionKey, option, "moveWordBackward:");
        bind(RightArrowFunctionKey, option, "moveWordForward:");
        bind(LeftArrowFunctionKey, option | shift, "moveWordBackwardAndModifySelection:");
        bind(RightArrowFunctionKey, option | shift, "moveWordForwardAndModifySelection:");
        bind(UpArrowFunctionKey, option, "moveBackward:");
        bind(DownArrowFunctionKey, option, "moveForward:");
        bind(LeftArrowFunctionKey, command, "moveToBeginningOfLine:");
        bind(RightArrowFunctionKey, command, "moveToEndOfLine:");
        bind(UpArrowFunctionKey, command, "moveToBeginningOfDocument:");
        bind(DownArrowFunctionKey, command, "moveToEndOfDocument:");
        bind(LeftArrowFunctionKey, command | shift, "moveToBeginningOfLineAndModifySelection:");
        bind(RightArrowFunctionKey, command | shift, "moveToEndOfLineAndModifySelection:");
        bind(UpArrowFunctionKey, command | shift, "moveToBeginningOfDocumentAndModifySelection:");
        bind(DownArrowFunctionKey, command | shift, "moveToEndOfDocumentAndModifySelection:");

        bind(PageUpFunctionKey, 0, "scrollPageUp:");
        bind(PageDownFunctionKey, 0, "scrollPageDown:");
        bind(HomeFunctionKey, 0, "scrollToBeginningOfDocument:");
        bind(EndFunctionKey, 0, "scrollToEndOfDocument:");
        bind(PageUpFunctionKey, shift, "pageUpAndModifySelection:");
        bind(PageDownFunctionKey, shift, "pageDownAndModifySelection:");

        bind(TabCharacter, 0, "insertTab:");
        // Back-tab with or without Shift and Tab with Shift all give one action, whichever way the
        // key is reported.
        bind(BackTabCharacter, 0, "insertBacktab:");
        bind(BackTabCharacter, shift, "insertBacktab:");
        bind(TabCharacter, shift, "insertBacktab:");
        bind(TabCharacter, option, "insertTabIgnoringFieldEditor:");
        bind(CarriageReturnCharacter, 0, "insertNewline:");
        bind(EnterCharacter, 0, "insertNewline:");
        bind(CarriageReturnCharacter, option, "insertNewlineIgnoringFieldEditor:");
        bind(CarriageReturnCharacter, shift, "insertNewline:");
        bind(DeleteCharacter, 0, "deleteBackward:");
        bind(DeleteCharacter, shift, "deleteBackward:");
        bind(DeleteCharacter, option, "deleteWordBackward:");
        bind(DeleteCharacter, command, "deleteToBeginningOfLine:");
        bind(BackspaceCharacter, 0, "deleteBackward:");
        bind(DeleteFunctionKey, 0, "deleteForward:");
        bind(DeleteFunctionKey, option, "deleteWordForward:");
        bind(EscapeCharacter, 0, "cancelOperation:");
        // Modifiers must match exactly: a full stop is no letter and keeps its Shift, so
        // Command-Shift-. does not find this entry.
        bind(u'.', command, "cancelOperation:");

        // The Control-key (Meta) bindings of text editing.
        bind(u'a', control, "moveToBeginningOfParagraph:");
        // Letters bound with Control must be written in lower case here, since actionForKey lowers
        // them before the lookup and would never find an upper-case entry.
        bind(u'e', control, "moveToEndOfParagraph:");
        bind(u'b', control, "moveBackward:");
        bind(u'f', control, "moveForward:");
        bind(u'p', control, "moveUp:");
        bind(u'n', control, "moveDown:");
        bind(u'd', control, "deleteForward:");
        bind(u'h', control, "deleteBackward:");
        bind(u'k', control, "deleteToEndOfParagraph:");
        bind(u'l', control, "centerSelectionInVisibleArea:");
        bind(u't', control, "transpose:");
        bind(u'o', control, "insertNewlineIgnoringFieldEditor:");
        bind(u'v', control, "pageDown:");
        bind(u'y', control, "yank:");
        return t;
    }();
    return bindings;
}

} // namespace

QString actionForKey(QChar c, quint32 modifierFlags)
{
    quint32 flags = modifierFlags;
    char16_t ch = c.unicode();
    // Letters bound with Control or Command match whatever the case.
    if ((flags & (ControlKeyMask | CommandKeyMask)) && c.isLetter()) {
        ch = c.toLower().unicode();
        // Shift goes along with the case: Control-Shift-A becomes a plain "a" with Control and
        // finds the same entry as Control-A.
        flags &= ~ShiftKeyMask;
    }
    const auto it = table().constFind(key(ch, flags));
    return it == table().constEnd() ? QString() : *it;
}

QString actionForKeyEvent(const Event& event)
{
    const QString& chars = event.charactersIgnoringModifiers().isEmpty() ? event.characters() : event.charactersIgnoringModifiers();
    // A binding is for exactly one UTF-16 unit. Empty text, longer text and a character made of a
    // surrogate pair give a null string.
    if (chars.size() != 1)
        return QString();
    return actionForKey(chars[0], event.modifierFlags());
}

} // namespace platform::KeyBindings
