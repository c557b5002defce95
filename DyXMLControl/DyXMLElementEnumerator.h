#pragma once

#include "DyDOMModel/DyXMLNode.h"

// Receives the items of an entity document one by one
// (DyXMLEditingContext::enumerateObjectsInDocumentPath).
class DyXMLElementEnumerator {
public:
    virtual ~DyXMLElementEnumerator();
    virtual void enumerateElement(const DyXMLNodeRef& element) = 0;
};
