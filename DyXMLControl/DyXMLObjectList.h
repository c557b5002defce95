#pragma once

#include "DyDOMModel/DyXMLNode.h"
#include "platform/core/KeyValueCoding.h"

// Lists of nodes as lists of objects and back, for the filters that take
// records and domain objects alike.
namespace DyXMLObjectList {

inline platform::ObjectList objectsFromNodes(const DyXMLNodeList& nodes)
{
    return platform::ObjectList(nodes.begin(), nodes.end());
}

// The nodes of the list, in order; other objects are left out.
inline DyXMLNodeList nodesFromObjects(const platform::ObjectList& objects)
{
    DyXMLNodeList nodes;
    nodes.reserve(objects.size());
    for (const platform::ObjectRef& object : objects)
        if (auto node = std::dynamic_pointer_cast<DyXMLNode>(object))
            nodes.push_back(std::move(node));
    return nodes;
}

} // namespace DyXMLObjectList
