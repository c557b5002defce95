#include "DyDOMModel/DyXMLBranchNode.h"

// The children go before the list that holds them, and without recursion.
// Most nodes that go have none left (a parent's release takes them first):
// they make no call.
DyXMLBranchNode::~DyXMLBranchNode()
{
    if (!m_content.childNodes.empty())
        releaseChildren(m_content.childNodes);
}
