#pragma once

#include <QString>
#include <QStringView>

namespace platform {

// Many short texts kept in a few blocks of characters rather than each in an
// allocation of its own: a reader copies the values it hands out into the
// block being filled, one after the other, and each value is a QString that
// shares its block (as sharedPart shares a whole text). A block goes back to
// the heap with the last value in it; a value that is changed gets characters
// of its own (Qt's copy on write). Values long enough to fill a good part of a
// block, and empty ones, are ordinary copies. One thread fills a store at a
// time; the values it made may go to any thread.
class TextStore {
public:
    explicit TextStore(qsizetype blockSize = 8192);

    // A text with the characters of part.
    QString text(QStringView part);

private:
    qsizetype m_blockSize;
    QString m_block; // the block being filled; its size is its capacity
    char16_t* m_free = nullptr; // its first character not given to a value yet
    qsizetype m_left = 0;
};

} // namespace platform
