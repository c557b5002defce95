/*
 * Holds a DTD's text and the declarations read from it. Setting the system identifier loads the
 * text from the resources; setParser then has a parser read it with this node as parent, and
 * appendChild files the declarations by name. expandDeclarations comes after that: it forces what
 * the declarations work out lazily and fills the validation answers. From then on look-ups only
 * read, and a further declaration makes the whole expansion run again.
 */
#include "DyDOMModel/DyXMLDocumentType.h"

#include "DyDOMModel/DyXMLAttributeDecl.h"
#include "DyDOMModel/DyXMLDocument.h"
#include "DyDOMModel/DyXMLElementDecl.h"
#include "DyDOMModel/DyXMLEntity.h"
#include "DyXMLParser/StringDyXMLExtensions.h"
#include "DyXMLParser/StringStringExtensions.h"
#include "platform/core/Log.h"
#include "platform/core/PathText.h"
#include "platform/core/Resources.h"

QString DyXMLDocumentType::className() const { return QStringLiteral("DyXMLDocumentType"); }
QString DyXMLDocumentType::classType() { return QStringLiteral("#doctype"); }
QString DyXMLDocumentType::type() const { return classType(); }
DyXMLNodeRef DyXMLDocumentType::newInstance() const { return std::make_shared<DyXMLDocumentType>(); }

void DyXMLDocumentType::init(const QString& name, const QString& systemID, const QString& publicID, const QString& ndata,
                             const QString& internal)
{
    // The name has to be set before the system identifier, because a failed DTD look-up logs
    // description(), which writes the name.
    setName(name);
    setSystemID(systemID);
    setPublicID(publicID);
    setNdata(ndata);
    setInternal(internal);
}

void DyXMLDocumentType::setSystemID(const QString& systemID)
{
    m_systemID = systemID;
    readDTD();
}

// Only the application's own resource is read: a document's system
// identifier is outside input and is never fetched.
void DyXMLDocumentType::readDTD()
{
    // Only the last component counts: an identifier "dtds/sample.dtd" looks up the resource
    // "sample.dtd".
    const QByteArray dtd = platform::Resources::dataForResource(platform::PathText::lastPathComponent(m_systemID));
    // The test is for null, not for empty: an empty resource counts as found and sets an empty
    // text, and setParser then turns to the internal subset. When nothing is found, the node's
    // text stays as it was.
    if (!dtd.isNull()) {
        setStringValue(QString::fromUtf8(dtd));
        return;
    }
    platform::log(QStringLiteral("Can't find local or global DTD: %1").arg(description()));
}

// The document type is shared by every document of the process that names
// it, so the internal subset of whichever document came first must not
// change it: where the application has the DTD, that alone is read; the
// internal subset counts only for a document type the application does not
// know.
void DyXMLDocumentType::setParser(DyXMLParser& parser, DyXMLParserAction action)
{
    const QString text = stringValue().isEmpty() ? m_internal : stringValue();
    // With no text or a null action nothing is parsed. shared_from_this requires that a shared
    // pointer already owns this node, so it cannot be one on the stack.
    if (!text.isEmpty() && action)
        (parser.*action)(text, shared_from_this());
}

void DyXMLDocumentType::appendChild(const DyXMLNodeRef& node)
{
    // Each node goes to the base class, whatever its kind; the casts below only decide whether it
    // is also filed. A comment returns early and leaves the stored answers alone.
    DyXMLNode::appendChild(node);
    if (auto entity = std::dynamic_pointer_cast<DyXMLEntity>(node))
        m_entities.insert(entity->name(), entity);
    else if (auto element = std::dynamic_pointer_cast<DyXMLElementDecl>(node))
        m_elementDecl.insert(element->name(), element);
    else if (auto attlist = std::dynamic_pointer_cast<DyXMLAttributeDecl>(node))
        m_attlistDecl.insert(attlist->name(), attlist);
    else
        return;
    // Stored answers may no longer hold. If text under "note" was refused while "note" was
    // undeclared, the stored false would outlive the declaration that allows it.
    m_validChildren.clear();
    m_textAllowed.clear();
    ++m_declarationChanges;
    // Once expanded, missed answers are not stored any more, so the tables just cleared must be
    // refilled here. This writes to shared hashes and must not overlap with validation on another
    // thread.
    if (m_expanded)
        expandDeclarations();
}

void DyXMLDocumentType::expandDeclarations()
{
    // A group's children are those of the declaration or entity it names,
    // expanded on the way.
    auto expand = [](const DyXMLNode& declaration) {
        // childNodes() is called for its effect alone: it makes the group expand now instead of on
        // first use, which could fall in the middle of a threaded parse.
        for (const DyXMLNodeRef& group : declaration.childNodes())
            if (group)
                group->childNodes();
    };
    for (const auto& entity : std::as_const(m_entities))
        expand(*entity);
    for (const auto& declaration : std::as_const(m_elementDecl)) {
        expand(*declaration);
        // The returned keys are dropped on purpose; the calls make the declaration work them out
        // now, before several threads ask for them.
        declaration->toOneRelationshipKeys();
        declaration->toManyRelationshipKeys();
    }
    for (const auto& declaration : std::as_const(m_attlistDecl)) {
        expand(*declaration);
        declaration->attributeKeys();
    }
    // The flag is set last. While it is false, a missed answer may still be stored; once it is
    // true, readers count on both tables being complete for the declared names.
    answerValidationInAdvance();
    m_expanded = true;
}

std::shared_ptr<DyXMLEntity> DyXMLDocumentType::entityWithName(const QString& name) const { return m_entities.value(name); }

QString DyXMLDocumentType::valueForEntityWithName(const QString& nameOrReference) const
{
    // Drops the first and last character of a reference: "%content;" has 9 characters, so mid(1,
    // 7) gives "content". Any other text is taken as the name itself.
    const QString name = StringStringExtensions::isEntityReference(nameOrReference)
                             ? nameOrReference.mid(1, nameOrReference.size() - 2)
                             : nameOrReference;
    const auto entity = entityWithName(name);
    return entity ? entity->stringValue() : QString();
}

std::shared_ptr<DyXMLElementDecl> DyXMLDocumentType::elementDeclarationForKey(const QString& name) const
{
    // value() answers a null pointer for an undeclared name and adds no entry, so the look-up does
    // not change the hash.
    return m_elementDecl.value(name);
}

std::optional<QStringList> DyXMLDocumentType::toOneRelationshipKeysForElement(const QString& name) const
{
    const auto declaration = elementDeclarationForKey(name);
    // An undeclared element gives nullopt, whereas a declared one gives its list even when that is
    // empty; callers can tell the two apart.
    return declaration ? std::optional<QStringList>(declaration->toOneRelationshipKeys()) : std::nullopt;
}

std::optional<QStringList> DyXMLDocumentType::toManyRelationshipKeysForElement(const QString& name) const
{
    const auto declaration = elementDeclarationForKey(name);
    return declaration ? std::optional<QStringList>(declaration->toManyRelationshipKeys()) : std::nullopt;
}

std::shared_ptr<DyXMLAttributeDecl> DyXMLDocumentType::attributeDeclarationForKey(const QString& name) const
{
    return m_attlistDecl.value(name);
}

std::optional<QStringList> DyXMLDocumentType::attributeKeysForElement(const QString& name) const
{
    const auto declaration = attributeDeclarationForKey(name);
    return declaration ? std::optional<QStringList>(declaration->attributeKeys()) : std::nullopt;
}

QString DyXMLDocumentType::description() const
{
    QString out;
    appendDescription(out);
    return out;
}

void DyXMLDocumentType::appendDescription(QString& out) const
{
    out += QLatin1String("<!DOCTYPE ");
    out += name();
    out += QLatin1String(" PUBLIC ");
    StringDyXMLExtensions::appendQuotedLiteral(out, m_publicID);
    out += QLatin1Char(' ');
    StringDyXMLExtensions::appendQuotedLiteral(out, m_systemID);
    out += QLatin1Char('>');
}

DyXMLDocumentType* DyXMLDocumentType::documentTypeOfNode(const DyXMLNode& node)
{
    const DyXMLDocument* document = node.ownerDocument();
    // The raw pointer outlasts the temporary shared pointer because the document holds its own. It
    // is borrowed: do not keep it once the document may have been destroyed or given another type.
    return document ? document->documentType().get() : nullptr;
}

// ================= DyXMLDocumentTypeCreation

std::shared_ptr<DyXMLDocumentType> DyXMLDocumentType::documentTypeWithName(const QString& name)
{
    return nodeWithName<DyXMLDocumentType>(name);
}

std::shared_ptr<DyXMLDocumentType> DyXMLDocumentType::documentTypeWithName(const QString& name, const QString& systemID,
                                                                           const QString& publicID, const QString& ndata,
                                                                           const QString& internal)
{
    auto documentType = std::make_shared<DyXMLDocumentType>();
    // Afterwards the DTD text is present if it was found, but no declaration is filed until
    // setParser has a parser read it.
    documentType->init(name, systemID, publicID, ndata, internal);
    return documentType;
}
