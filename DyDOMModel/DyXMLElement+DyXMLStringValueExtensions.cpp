/*
 * Splits the node's own text into a tag name and attributes, and does nothing when attributes are
 * already set. Text without a tag name raises a DOMException.
 */
#include "DyDOMModel/DyXMLElement.h"

#include "DyXMLParser/CharSetDyXMLExtensions.h"
#include "DyXMLParser/ScannerDyXMLExtensions.h"
#include "DyXMLParser/StringStringExtensions.h"
#include "platform/core/Exception.h"
#include "platform/core/Scanner.h"

void DyXMLElement::parseAttributes()
{
    if (!attributes().isEmpty())
        return;
    platform::Scanner scanner(stringValue());
    QString tag;
    if (!scanner.scanUpToCharactersFromSet(CharSetDyXMLExtensions::xmlWhitespaceAndNewlineCharacterSet(), &tag))
        platform::raise(QStringLiteral("DOMException"), QStringLiteral("Can't scan tag name"));
    setTagName(tag);
    DyXMLAttributes parsed;
    while (!scanner.isAtEnd()) {
        QString attributeName;
        QString value;
        if (!scanner.scanUpToString(u"=", &attributeName) || !scanner.scanString(u"=")
            || !ScannerDyXMLExtensions::scanEscapedString(scanner, &value))
            break;
        // The loop ends at the first pair that cannot be read, and the pairs before it are kept. A
        // repeated name goes through insert again.
        parsed.insert(StringStringExtensions::strippedString(attributeName), value);
    }
    if (!parsed.isEmpty())
        setAttributes(std::move(parsed));
}
