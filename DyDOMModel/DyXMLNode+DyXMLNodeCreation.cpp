/*
 * Reduces a selection to its topmost nodes, climbing from each to the highest selected parent in
 * an unbroken chain.
 */
#include "DyDOMModel/DyXMLNode.h"

#include "DyDOMModel/ArrayDyXMLExtensions.h"

#include <algorithm>

DyXMLNodeList DyXMLNode::minimumNodeCoverFromNodesInArray(const DyXMLNodeList& nodes)
{
    DyXMLNodeList work = nodes;
    DyXMLNodeList result;
    auto removeFromWork = [&work](const DyXMLNode* node) {
        work.erase(std::remove_if(work.begin(), work.end(), [node](const DyXMLNodeRef& n) { return n.get() == node; }),
                   work.end());
    };
    while (!work.empty()) {
        DyXMLNodeRef n = work.front();
        work.erase(work.begin());
        while (n) {
            DyXMLNode* parent = n->parentNode();
            if (!parent || !ArrayDyXMLExtensions::containsObjectIdenticalTo(work, parent))
                break;
            removeFromWork(n.get());
            n = std::static_pointer_cast<DyXMLNode>(parent->shared_from_this());
        }
        // For a over b over c, selecting (a, c) stops c at once, as b is absent; a in the result
        // then covers it.
        if (n && !n->isDescendantOfNodeInArray(result))
            result.push_back(n);
        // Clears further copies of n, or every null entry.
        removeFromWork(n.get());
    }
    return result;
}
