#pragma once

#include "DyDOMModel/DyXMLBranchNode.h"

#include <QStringList>

// An element declaration: the element's name and its content specification
// (the node's text, e.g. "(summary?, note?, attachments*)" or "EMPTY"). Its
// children are the groups of the content model, one per token in order,
// made at first use.
class DyXMLElementDecl : public DyXMLBranchNode {
public:
    QString className() const override;
    static QString classType();
    QString type() const override;
    bool isDeclarationNode() const override { return true; }

    static std::shared_ptr<DyXMLElementDecl> elementDeclForKey(const QString& name, const QString& contentSpecification);

    QString contentSpecification() const { return stringValue(); }
    void setContentSpecification(const QString& specification) { setStringValue(specification); }

    // Whether some group of the node's content model, or of a parameter entity
    // it references, is "#PCDATA".
    static bool isTextDataAllowedInNode(const DyXMLNode* node);
    bool isTextDataAllowed() const;
    // Whether the node's name occurs anywhere in the content specification.
    bool isValidNode(const DyXMLNode* node) const;
    // Whether some group of the node's content model, or of a parameter entity
    // it references, names the declared element.
    static bool isValidElementForParent(const DyXMLElementDecl* declaration, const DyXMLNode* parent);
    // The same with this declaration as parent; logs "%@ not allowed in %@" when not.
    bool isValidElement(const DyXMLElementDecl* declaration) const;

    // <!ELEMENT name content>
    QString description() const override;
    const DyXMLNodeList& childNodes() const override;

    // Tokens of the content model without "*" (to-one) and with "*" (to-many);
    // a parameter entity's tokens count where the reference has the same
    // kind. Computed once.
    const QStringList& toOneRelationshipKeys() const;
    const QStringList& toManyRelationshipKeys() const;

protected:
    DyXMLNodeRef newInstance() const override;

private:
    QStringList relationshipKeys(bool toMany) const;

    mutable std::optional<QStringList> m_toOneRelationshipKeys;
    mutable std::optional<QStringList> m_toManyRelationshipKeys;
    mutable bool m_expanding = false;
};
