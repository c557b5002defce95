#pragma once

#include "DyDOMModel/DyXMLElementGroupProtocol.h"
#include "DyDOMModel/DyXMLBranchNode.h"

// One token of a content model (an element name, "#PCDATA" or a
// parameter-entity reference; the node's text) with the delimiter and the
// operator that followed it. It has no children of its own: asking for them
// answers those of the declaration its token names (or of the entity it
// references), which links a content model to the declarations it mentions.
class DyXMLElementDeclGroup : public DyXMLBranchNode, public DyXMLElementGroup {
public:
    QString className() const override;
    static QString classType();
    QString type() const override;
    bool isDeclarationNode() const override { return true; }

    const DyXMLNodeList& childNodes() const override;

    // A debugging form: indentation, delimiter, token, operator, and
    // "{ node }" or "{ *Leaf* }".
    QString description() const override;

protected:
    DyXMLNodeRef newInstance() const override;
};
