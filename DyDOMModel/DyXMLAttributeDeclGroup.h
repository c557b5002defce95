#pragma once

#include "DyDOMModel/DyXMLBranchNode.h"

// One attribute definition: the attribute's name (or a parameter-entity
// reference), its type and default, and as text the definition line (or the
// referenced entity's value). A reference has the definitions of the
// entity's value as children, made at first use.
class DyXMLAttributeDeclGroup : public DyXMLBranchNode {
public:
    QString className() const override;
    static QString classType();
    QString type() const override;
    bool isDeclarationNode() const override { return true; }

    QString typeString() const { return m_typeString; }
    void setTypeString(const QString& typeString) { m_typeString = typeString; }
    QString optionString() const { return m_optionString; }
    void setOptionString(const QString& optionString) { m_optionString = optionString; }

    const DyXMLNodeList& childNodes() const override;
    // A debugging form: ":->  name<tab>type<tab>option child=(children)".
    QString description() const override;

protected:
    DyXMLNodeRef newInstance() const override;

private:
    QString m_typeString;
    QString m_optionString;
    mutable bool m_expanded = false;
};
