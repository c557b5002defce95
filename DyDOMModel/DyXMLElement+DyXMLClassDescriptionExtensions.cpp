/*
 * Answers which attribute and relationship keys an element has by looking its name up in its owner
 * document's type. The answer is nullopt when there is no document, no document type or no
 * declaration for the name.
 */
#include "DyDOMModel/DyXMLElement.h"

#include "DyDOMModel/DyXMLDocumentType.h"

std::optional<QStringList> DyXMLElement::attributeKeys() const
{
    const DyXMLDocumentType* documentType = DyXMLDocumentType::documentTypeOfNode(*this);
    return documentType ? documentType->attributeKeysForElement(name()) : std::nullopt;
}

std::optional<QStringList> DyXMLElement::toOneRelationshipKeys() const
{
    const DyXMLDocumentType* documentType = DyXMLDocumentType::documentTypeOfNode(*this);
    return documentType ? documentType->toOneRelationshipKeysForElement(name()) : std::nullopt;
}

std::optional<QStringList> DyXMLElement::toManyRelationshipKeys() const
{
    const DyXMLDocumentType* documentType = DyXMLDocumentType::documentTypeOfNode(*this);
    return documentType ? documentType->toManyRelationshipKeysForElement(name()) : std::nullopt;
}
