#pragma once

#include <QString>

namespace platform {

// The characters of a key event, made from what Qt reports of a key: its
// key code, the modifier flags and the text. The key decides wherever it
// is a printable one, not the text: with Ctrl an X server types control
// characters (Ctrl-[ is Escape, Ctrl-2 a NUL), yet Command does not change
// the character a key types. Without modifiers but Shift a letter comes
// from its key in its case; other keys as Shift made them.
struct KeyCharacters {
    QString characters;
    QString charactersIgnoringModifiers;

    static KeyCharacters forQtKey(int key, quint32 modifierFlags, const QString& text);
};

} // namespace platform
