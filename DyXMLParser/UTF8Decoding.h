#pragma once

#include <QByteArrayView>

// UTF-8 bytes checked and decoded to UTF-16, the ASCII among them (nearly all
// of a document's) a block at a time.
namespace UTF8Decoding {

// The vectors blocks are read with: the widest this processor has, or those
// every processor of its kind has (both give the same answers).
enum class Vectors { Widest, Baseline };

// Whether the bytes are well-formed UTF-8: no overlong form, no surrogate,
// nothing past U+10FFFF, no sequence cut off.
bool isWellFormed(QByteArrayView data, Vectors vectors = Vectors::Widest);

// Bytes that isWellFormed accepts, written to out as UTF-16 (room for a unit
// a byte); answers the end of what was written. Nothing is checked again.
char16_t* decodeWellFormed(QByteArrayView data, char16_t* out, Vectors vectors = Vectors::Widest);

// The bytes checked as isWellFormed checks them while they are decoded as
// decodeWellFormed decodes them, in one pass: nothing (null) when they are
// not well-formed, what was written then being of no use.
char16_t* decodeChecked(QByteArrayView data, char16_t* out, Vectors vectors = Vectors::Widest);

} // namespace UTF8Decoding
