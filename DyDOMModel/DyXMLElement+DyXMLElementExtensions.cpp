/*
 * Condenses an element to one string: its attributes in brackets and then its only text child,
 * whichever of the two it has, or an empty string.
 */
#include "DyDOMModel/DyXMLElement.h"

#include "DyDOMModel/DictionaryDyXMLExtensions.h"

QString DyXMLElement::attributeStringByCompactingFirstTextChild() const
{
    if (attributes().isEmpty())
        return hasOnlyOneTextChild() ? firstChild()->stringValue() : QString(QLatin1String(""));
    const QString attributeText = DictionaryDyXMLExtensions::xmlAttributeString(attributes());
    if (!hasOnlyOneTextChild())
        return attributeText;
    return QStringLiteral("(%1) %2").arg(attributeText, firstChild()->stringValue());
}
