#pragma once

#include "DyDOMModel/DyXMLElementGroupProtocol.h"
#include "DyDOMModel/DyXMLBranchNode.h"

// An entity declaration: its name and its value (the node's text). Its
// children are the groups of the value read as a content model, made at
// first use.
class DyXMLEntity : public DyXMLBranchNode, public DyXMLElementGroup {
public:
    QString className() const override;
    static QString classType();
    QString type() const override;
    bool isDeclarationNode() const override { return true; }

    static std::shared_ptr<DyXMLEntity> entityForKey(const QString& name, const QString& value);

    const DyXMLNodeList& childNodes() const override;

    // <!ENTITY % name<tab>"value">
    QString description() const override;

protected:
    DyXMLNodeRef newInstance() const override;

private:
    mutable bool m_expanded = false;
};
