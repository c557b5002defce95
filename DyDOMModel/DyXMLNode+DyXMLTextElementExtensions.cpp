/*
 * Gives a node's text form, shortened to the lone text child's description where there is one.
 */
#include "DyDOMModel/DyXMLNode.h"

#include "DyXMLParser/StringDyXMLExtensions.h"

bool DyXMLNode::hasOnlyOneTextChild() const
{
    const DyXMLNodeList& children = childNodes();
    return children.size() == 1 && children.front() && children.front()->isTextNode();
}

QString DyXMLNode::stringValueByCompactingFirstTextChild() const
{
    return hasOnlyOneTextChild() ? childNodes().front()->description() : description();
}

// Without a lone text child, entities are inserted into the node's whole description.
QString DyXMLNode::xmlStringByCompactingFirstTextChild() const
{
    return StringDyXMLExtensions::insertEntities(stringValueByCompactingFirstTextChild());
}
