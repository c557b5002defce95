#include "DyDOMModel/DyXMLElement.h"

#include "DyDOMModel/DyXMLDocument.h"
#include "DyDOMModel/DyXMLDocumentType.h"

namespace {

const DyXMLDocumentType* documentTypeOf(const DyXMLNode& node)
{
    const DyXMLDocument* document = node.ownerDocument();
    return document ? document->documentType().get() : nullptr;
}

} // namespace

std::optional<QStringList> DyXMLElement::attributeKeys() const
{
    const DyXMLDocumentType* documentType = documentTypeOf(*this);
    return documentType ? documentType->attributeKeysForElement(name()) : std::nullopt;
}

std::optional<QStringList> DyXMLElement::toOneRelationshipKeys() const
{
    const DyXMLDocumentType* documentType = documentTypeOf(*this);
    return documentType ? documentType->toOneRelationshipKeysForElement(name()) : std::nullopt;
}

std::optional<QStringList> DyXMLElement::toManyRelationshipKeys() const
{
    const DyXMLDocumentType* documentType = documentTypeOf(*this);
    return documentType ? documentType->toManyRelationshipKeysForElement(name()) : std::nullopt;
}
