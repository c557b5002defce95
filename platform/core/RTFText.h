#pragma once

#include "platform/core/AttributedString.h"

#include <QByteArray>
#include <optional>

// Rich text (RTF) that other programs offer, read for its text.
namespace RTFText {

// The text of RTF data in the given attributes. Groups and control words
// are read past; destinations that hold no text (font, colour and style
// tables, document information, pictures, "\*" groups) are left out;
// "\par" and "\line" break the line, "\tab" is a tab, "\'hh" a byte of the
// document's code page ("\ansicpg", Windows-1252 by default), "\uN" a
// UTF-16 unit (its "\ucN" replacement characters skipped). One pass over
// the data. Nothing for data that is no RTF.
std::optional<platform::AttributedString> attributedStringWithRTF(const QByteArray& data,
                                                                  const platform::TextAttributes& attributes);
std::optional<QString> stringWithRTF(const QByteArray& data);

// Plain text as an RTF document that other programs read as that text: one
// run in the default font, line breaks as "\par", tabs as "\tab", "\", "{"
// and "}" escaped, every character outside ASCII as "\uN?" of its UTF-16
// units. The data is ASCII.
QByteArray rtfWithString(const QString& text);

} // namespace RTFText
