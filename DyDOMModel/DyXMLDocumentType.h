#pragma once

#include "DyDOMModel/DyXMLBranchNode.h"
#include "DyXMLParser/DyXMLModel.h"

#include <QHash>
#include <QStringList>

class DyXMLAttributeDecl;
class DyXMLElementDecl;
class DyXMLEntity;

// The document type named by a DOCTYPE: its name, its DTD text (the node's
// text) and the declarations read from it. Its children are the declaration
// nodes and the DTD's comments; entities, element and attribute-list
// declarations are also filed by name.
//
// The DTD is read only from the application's own resource named by the last
// path component of the system identifier; a system identifier is never
// fetched. One document type per name is read per process and shared by all
// documents (see DyXMLDocument).
class DyXMLDocumentType : public DyXMLBranchNode, public DyXMLParserProtocol {
public:
    QString className() const override;
    static QString classType();
    QString type() const override;
    bool isDeclarationNode() const override { return true; }

    // Sets the name, then the system identifier (which reads the DTD), then
    // the other three.
    void init(const QString& name, const QString& systemID, const QString& publicID, const QString& ndata,
              const QString& internal);

    // --- DyXMLDocumentTypeCreation
    // Name only; no DTD is read.
    static std::shared_ptr<DyXMLDocumentType> documentTypeWithName(const QString& name);
    static std::shared_ptr<DyXMLDocumentType> documentTypeWithName(const QString& name, const QString& systemID,
                                                                   const QString& publicID, const QString& ndata,
                                                                   const QString& internal);

    // Reads the resource named like the system identifier's last path
    // component into the node's text; logs "Can't find local or global DTD: %@"
    // when there is none.
    void readDTD();
    QString systemID() const { return m_systemID; }
    void setSystemID(const QString& systemID);
    QString publicID() const { return m_publicID; }
    void setPublicID(const QString& publicID) { m_publicID = publicID; }
    QString ndata() const { return m_ndata; }
    void setNdata(const QString& ndata) { m_ndata = ndata; }
    QString internal() const { return m_internal; }
    void setInternal(const QString& internal) { m_internal = internal; }

    // Has the parser read the DTD text, with this node as the parent of the
    // declarations; the internal subset only when there is no DTD text.
    void setParser(DyXMLParser& parser, DyXMLParserAction action) override;
    // Appends and files declarations by name (a later one replaces an earlier one).
    void appendChild(const DyXMLNodeRef& node) override;
    // Expands every declaration now (content models, attribute lists, the
    // parameter entities they name, relationship and attribute keys) and
    // answers every validation question about declared names in advance.
    // Afterwards validation only reads, so documents may be parsed against
    // this document type on several threads at once; a declaration appended
    // later is answered for at once again.
    void expandDeclarations();
    // Counts the declarations filed, so that answers kept elsewhere can tell
    // whether they still hold.
    quint64 declarationChanges() const { return m_declarationChanges; }

    const QHash<QString, std::shared_ptr<DyXMLEntity>>& entities() const { return m_entities; }
    // By bare name.
    std::shared_ptr<DyXMLEntity> entityWithName(const QString& name) const;
    // By bare name or parameter-entity reference ("%name;"); nothing when undeclared.
    QString valueForEntityWithName(const QString& nameOrReference) const;
    const QHash<QString, DyXMLNodeRef>& notations() const { return m_notations; }
    const QHash<QString, std::shared_ptr<DyXMLElementDecl>>& elementDeclaration() const { return m_elementDecl; }
    std::shared_ptr<DyXMLElementDecl> elementDeclarationForKey(const QString& name) const;
    std::optional<QStringList> toOneRelationshipKeysForElement(const QString& name) const;
    std::optional<QStringList> toManyRelationshipKeysForElement(const QString& name) const;
    const QHash<QString, std::shared_ptr<DyXMLAttributeDecl>>& attributeDeclaration() const { return m_attlistDecl; }
    std::shared_ptr<DyXMLAttributeDecl> attributeDeclarationForKey(const QString& name) const;
    std::optional<QStringList> attributeKeysForElement(const QString& name) const;

    // <!DOCTYPE name PUBLIC "public" "system">; the internal subset is not written.
    QString description() const override;
    void appendDescription(QString& out) const override;

    // --- DyXMLDocumentValidation
    std::shared_ptr<DyXMLElementDecl> elementDeclarationForName(const QString& name) const { return elementDeclarationForKey(name); }
    // Whether the node may be appended under the parent: elements by their
    // parent's content model (rejections are logged), text where the parent's
    // model holds #PCDATA; every other node, and any node under a parent that
    // is not an element, is valid.
    bool isValidNode(const DyXMLNode* node, const DyXMLNode* parent) const;
    // Whether the section's declaration allows the declaration named after
    // the object's class name.
    bool isValidNodeForEntityNamed(const platform::Object* object, const QString& sectionName) const;
    // Text under an element of that name (no declaration allows none).
    bool isTextAllowedInElementNamed(const QString& name) const;

    // The document type of the node's owner document, if any.
    static DyXMLDocumentType* documentTypeOfNode(const DyXMLNode& node);

protected:
    DyXMLNodeRef newInstance() const override;

private:
    bool isValidChildCached(const QString& parentName, const DyXMLElementDecl& parent, const DyXMLElementDecl& child) const;
    void answerValidationInAdvance();

    QHash<QString, std::shared_ptr<DyXMLEntity>> m_entities;
    QHash<QString, DyXMLNodeRef> m_notations;
    QHash<QString, std::shared_ptr<DyXMLElementDecl>> m_elementDecl;
    QHash<QString, std::shared_ptr<DyXMLAttributeDecl>> m_attlistDecl;
    QString m_systemID;
    QString m_publicID;
    QString m_ndata;
    QString m_internal;

    // Validation answers by parent and child name; a new declaration clears
    // them. Filled lazily until the declarations are expanded, complete after.
    mutable QHash<QString, QHash<QString, bool>> m_validChildren;
    mutable QHash<QString, bool> m_textAllowed;
    bool m_expanded = false;
    quint64 m_declarationChanges = 0;
};
