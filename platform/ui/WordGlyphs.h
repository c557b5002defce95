#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QString>
#include <vector>

namespace platform {

// Glyphs of text shaped word by word, each word once per font and kept, so
// that a text never drawn before, made of words drawn before, is drawn
// without shaping it. A word is its letters with the blanks after them.
//
// Word by word is whole text shaped apart at its blanks: true for scripts
// that run left to right without joining or reordering, and for fonts
// without decorations or extra spacing. Other text is shaped whole.
class WordGlyphs {
public:
    // Whether text in the font is drawn the same shaped word by word.
    static bool suits(const QString& text, const QFont& font);

    // The glyphs of text in the font, placed from the origin on the
    // baseline, one run per font the glyphs come from (a fallback font for
    // letters the font lacks). On any thread: the glyphs are that thread's,
    // to be drawn on it.
    static std::vector<QGlyphRun> glyphRuns(const QString& text, const QFont& font);
};

} // namespace platform
