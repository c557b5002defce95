#pragma once

#include "DyDOMModel/DyXMLNode.h"

// The base of the kinds that hold children and attributes (elements, the
// document type and its declarations): they keep them in place, where the
// kinds that seldom have any keep them aside (see DyXMLNode::Content).
class DyXMLBranchNode : public DyXMLNode {
public:
    DyXMLBranchNode() : DyXMLNode(ContentInPlace{}) {}
    // Made with its name and attributes at once.
    DyXMLBranchNode(const QString& name, DyXMLAttributes&& attributes)
        : DyXMLNode(ContentInPlace{}, name)
        , m_content{{}, std::move(attributes)}
    {
    }
    ~DyXMLBranchNode() override;

private:
    friend class DyXMLNode;
    Content m_content;
};

inline const DyXMLNode::Content* DyXMLNode::contentIfAny() const
{
    return has(kContentInPlace) ? &static_cast<const DyXMLBranchNode*>(this)->m_content : contentAside();
}

inline DyXMLNode::Content* DyXMLNode::contentIfAny() { return const_cast<Content*>(std::as_const(*this).contentIfAny()); }

// Every parsed node is listed here: in line.
inline void DyXMLNode::listAhead(DyXMLNode& node)
{
    // A new node, as every parsed one, has no parent and no children yet.
    const Content* nodeContent = node.has(kContentInPlace) || node.has(kHasContentAside) ? node.contentIfAny() : nullptr;
    if (node.m_parent.load(std::memory_order_relaxed) == 0 && (!nodeContent || nodeContent->childNodes.empty()))
        node.m_parent.store(reinterpret_cast<std::uintptr_t>(this), std::memory_order_relaxed);
    else
        node.listUnder(this);
}
