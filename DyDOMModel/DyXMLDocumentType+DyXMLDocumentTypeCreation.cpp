/*
 * Makes document types in two ways: from a name alone, which reads no DTD, or from all five parts
 * through init, which looks the DTD up while it sets the system identifier.
 */
#include "DyDOMModel/DyXMLDocumentType.h"

std::shared_ptr<DyXMLDocumentType> DyXMLDocumentType::documentTypeWithName(const QString& name)
{
    return nodeWithName<DyXMLDocumentType>(name);
}

std::shared_ptr<DyXMLDocumentType> DyXMLDocumentType::documentTypeWithName(const QString& name, const QString& systemID,
                                                                           const QString& publicID, const QString& ndata,
                                                                           const QString& internal)
{
    auto documentType = std::make_shared<DyXMLDocumentType>();
    documentType->init(name, systemID, publicID, ndata, internal);
    return documentType;
}
