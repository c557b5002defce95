#include "DyDOMModel/DyXMLBranchNode.h"

// The children go before the list that holds them, and without recursion.
DyXMLBranchNode::~DyXMLBranchNode() { releaseChildren(m_content.childNodes); }
