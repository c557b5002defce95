#include "platform/ui/KeyCharacters.h"

#include "platform/ui/Event.h"

#include <algorithm>

namespace platform {

namespace {

// The character a printable key stands for (Qt names them by their Latin-1
// code, letters in upper case); nothing for other keys.
QChar printableKeyCharacter(int key)
{
    if ((key >= Qt::Key_Space && key <= Qt::Key_AsciiTilde) || (key >= Qt::Key_nobreakspace && key <= Qt::Key_ydiaeresis))
        return QChar(char16_t(key));
    return QChar();
}

bool isControlText(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
}

} // namespace

KeyCharacters KeyCharacters::forQtKey(int key, quint32 modifierFlags, const QString& text)
{
    KeyCharacters result;
    result.characters = charactersForQtKey(key, text);
    result.charactersIgnoringModifiers = result.characters;
    const QChar printable = printableKeyCharacter(key);
    if (printable.isNull())
        return result;
    QString plain(printable);
    if (printable.isLetter())
        plain = (modifierFlags & ShiftKeyMask) ? plain.toUpper() : plain.toLower();
    if (isControlText(result.characters))
        result.characters = plain;
    if (printable.isLetter() || isControlText(result.charactersIgnoringModifiers))
        result.charactersIgnoringModifiers = plain;
    return result;
}

} // namespace platform
