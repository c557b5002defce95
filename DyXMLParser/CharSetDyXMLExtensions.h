#pragma once

#include "platform/core/CharacterSet.h"

// The character sets of XML white space. Both are created once, on first use
// (safe when first use comes from two threads), and kept for the process.
namespace CharSetDyXMLExtensions {

// Tab, line feed and carriage return. It holds the tab although its name
// speaks of new lines.
const platform::CharacterSet& xmlNewlineCharacterSet();

// Blank, line feed, carriage return and tab.
const platform::CharacterSet& xmlWhitespaceAndNewlineCharacterSet();

} // namespace CharSetDyXMLExtensions
