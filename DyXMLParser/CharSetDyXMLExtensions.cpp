/*
 * Builds each set in a function-local static, so its address stays the same and the parser can
 * recognise a skip set by comparing pointers.
 */
#include "DyXMLParser/CharSetDyXMLExtensions.h"

namespace CharSetDyXMLExtensions {

const platform::CharacterSet& xmlNewlineCharacterSet()
{
    static const platform::CharacterSet set = platform::CharacterSet::fromCharacters(u"\t\n\r");
    return set;
}

const platform::CharacterSet& xmlWhitespaceAndNewlineCharacterSet()
{
    static const platform::CharacterSet set = platform::CharacterSet::fromCharacters(u" \n\r\t");
    return set;
}

} // namespace CharSetDyXMLExtensions
