#pragma once

#include "DyDOMModel/DyXMLBranchNode.h"

#include <QStringList>

// An attribute-list declaration: the element's name and its definitions
// text (the node's text). Its children are the definition groups, made at
// first use.
class DyXMLAttributeDecl : public DyXMLBranchNode {
public:
    QString className() const override;
    static QString classType();
    QString type() const override;
    bool isDeclarationNode() const override { return true; }

    static std::shared_ptr<DyXMLAttributeDecl> attributeDeclForKey(const QString& name, const QString& definitions);

    const DyXMLNodeList& childNodes() const override;
    // The attribute names in declaration order, those of referenced parameter
    // entities in their place. Computed once.
    const QStringList& attributeKeys() const;

    // <!ATTLIST name definitions>
    QString description() const override;

protected:
    DyXMLNodeRef newInstance() const override;

private:
    mutable bool m_expanded = false;
    mutable std::optional<QStringList> m_attributeKeys;
};
