#include "DyDOMModel/DyXMLBranchNode.h"

// The children go before the list that holds them, and without recursion.
// Most nodes that go have none left (a parent's release takes them first):
// they make no call.
DyXMLBranchNode::~DyXMLBranchNode()
{
    DyXMLNodeList& children = m_content.childNodes;
    if (!children.empty())
        releaseChildren(children);
    m_content.attributes.clear();
    // Which leaves the list empty: told so, the list's own destructor has
    // no child to visit, nor registers to save for the visit.
    if (!children.empty())
        __builtin_unreachable();
}
