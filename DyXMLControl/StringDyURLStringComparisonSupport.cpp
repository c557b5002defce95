/*
 * Compares two location texts, first as written, then as URLs.
 */
#include "DyXMLControl/StringDyURLStringComparisonSupport.h"

#include "DyXMLControl/URLDyFileURLExtension.h"
#include "DyXMLControl/URLDyURLComparisonSupport.h"

namespace StringDyURLStringComparisonSupport {

bool isEqualToURLString(const QString& text, const QString& other)
{
    // Two empty texts are equal here; past this test an empty text becomes an invalid URL, which
    // equals nothing.
    if (text == other)
        return true;
    return URLDyURLComparisonSupport::isEqual(URLDyFileURLExtension::checkedURLWithString(text),
                                              URLDyFileURLExtension::checkedURLWithString(other));
}

} // namespace StringDyURLStringComparisonSupport
