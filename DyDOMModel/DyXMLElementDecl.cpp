/*
 * Answers questions about an element declaration from the groups of its content model: whether
 * text or a given element may occur in it, and which tokens are to-one or to-many keys. The groups
 * come from childNodes, which has the document expand the specification text when the list is
 * still empty. The validity checks share one search that also looks through parameter entities,
 * while the key lists look one entity deep and are then kept. Writing the declaration uses the
 * specification text as it stands and needs no groups.
 */
#include "DyDOMModel/DyXMLElementDecl.h"

#include "DyDOMModel/DyXMLDocument.h"
#include "DyDOMModel/DyXMLElementDeclGroup.h"
#include "DyXMLParser/StringStringExtensions.h"
#include "platform/core/Log.h"

#include <QSet>

namespace {

const QString kPCDATA = QStringLiteral("#PCDATA");

// Whether some group of the node's content model, or of the parameter
// entities it references (each entity searched once, so that entities that
// reference each other end the search), has a token the test accepts.
template <class Test> bool anyGroupToken(const DyXMLNode* node, Test test)
{
    if (!node)
        return false;
    // Lists are told apart by address, which works because an entity hands out the same list each
    // time it is asked. The starting list counts as visited too, so an entity that refers back to
    // itself is not searched again.
    std::vector<const DyXMLNodeList*> pending{&node->childNodes()};
    QSet<const DyXMLNodeList*> visited{pending.front()};
    while (!pending.empty()) {
        const DyXMLNodeList* groups = pending.back();
        pending.pop_back();
        for (const DyXMLNodeRef& group : *groups) {
            if (!group)
                continue;
            const QString token = group->stringValue();
            if (test(token))
                return true;
            // Only entity references are followed. The children of an element token are the groups
            // of that element's own declaration, and searching them would accept what is allowed
            // merely in a descendant.
            if (StringStringExtensions::isEntityReference(token)) {
                const DyXMLNodeList* referenced = &group->childNodes();
                if (!visited.contains(referenced)) {
                    visited.insert(referenced);
                    pending.push_back(referenced);
                }
            }
        }
    }
    return false;
}

// A node that is no group counts as having no operator, which makes it to-one below.
unsigned operatorOf(const DyXMLNode& group)
{
    auto* g = dynamic_cast<const DyXMLElementDeclGroup*>(&group);
    return g ? g->groupOperator() : 0;
}

} // namespace

QString DyXMLElementDecl::className() const { return QStringLiteral("DyXMLElementDecl"); }
QString DyXMLElementDecl::classType() { return QStringLiteral("#element-decl"); }
QString DyXMLElementDecl::type() const { return classType(); }
DyXMLNodeRef DyXMLElementDecl::newInstance() const { return std::make_shared<DyXMLElementDecl>(); }

std::shared_ptr<DyXMLElementDecl> DyXMLElementDecl::elementDeclForKey(const QString& name, const QString& contentSpecification)
{
    return nodeWithName<DyXMLElementDecl>(name, contentSpecification);
}

bool DyXMLElementDecl::isTextDataAllowedInNode(const DyXMLNode* node)
{
    return anyGroupToken(node, [](const QString& token) { return token == kPCDATA; });
}

bool DyXMLElementDecl::isTextDataAllowed() const { return isTextDataAllowedInNode(this); }

bool DyXMLElementDecl::isValidNode(const DyXMLNode* node) const
{
    // A text search in the specification, so it expands no groups; an empty name is refused first
    // because it would be found in any string.
    return node && !node->name().isEmpty() && contentSpecification().contains(node->name());
}

bool DyXMLElementDecl::isValidElementForParent(const DyXMLElementDecl* declaration, const DyXMLNode* parent)
{
    if (!declaration)
        return false;
    const QString name = declaration->name();
    return anyGroupToken(parent, [&name](const QString& token) { return token == name; });
}

bool DyXMLElementDecl::isValidElement(const DyXMLElementDecl* declaration) const
{
    if (isValidElementForParent(declaration, this))
        return true;
    // Both texts go into a single arg call: the description may hold '%' from entity references,
    // and chained calls could take such text for a place marker.
    platform::log(QStringLiteral("%1 not allowed in %2")
                      .arg(declaration ? declaration->name() : QStringLiteral("(null)"), description()));
    return false;
}

QString DyXMLElementDecl::description() const
{
    return QLatin1String("<!ELEMENT ") + name() + QLatin1Char(' ') + contentSpecification() + QLatin1Char('>');
}

// Expanded at first use; a model that gave no group is read again at the
// next request. "EMPTY" has no groups.
const DyXMLNodeList& DyXMLElementDecl::childNodes() const
{
    const DyXMLNodeList& groups = DyXMLNode::childNodes();
    if (groups.empty() && !m_expanding && contentSpecification() != QLatin1String("EMPTY")
        && !contentSpecification().isEmpty()) {
        // While this is set, a call that comes back here during the expansion gets the list as it
        // stands instead of starting a second expansion.
        m_expanding = true;
        DyXMLDocument::expandDeclaration(const_cast<DyXMLElementDecl&>(*this), contentSpecification(),
                                         DyXMLDocument::ContentModel);
        m_expanding = false;
    }
    return DyXMLNode::childNodes();
}

// To-one keys are the tokens without "*", to-many keys those with it; a
// parameter entity's tokens count when the reference has the same kind.
QStringList DyXMLElementDecl::relationshipKeys(bool toMany) const
{
    QStringList keys;
    // Only '*' makes a token to-many; '?', '+' and no operator count as to-one. "(summary?, note?,
    // attachments*)" gives summary and note for to-one, attachments for to-many.
    auto ofKind = [toMany](const DyXMLNode& group) { return (operatorOf(group) == '*') == toMany; };
    for (const DyXMLNodeRef& group : childNodes()) {
        if (!group)
            continue;
        const QString token = group->stringValue();
        // The reference is replaced by its inner tokens of the same kind. With "%common;" standing
        // for "a, b*" and no operator on the reference, a is a to-one key and b is in neither
        // list.
        if (StringStringExtensions::isEntityReference(token) && ofKind(*group)) {
            for (const DyXMLNodeRef& inner : group->childNodes())
                if (inner && ofKind(*inner))
                    keys.append(inner->stringValue());
        } else if (ofKind(*group)) {
            keys.append(token);
        }
    }
    return keys;
}

const QStringList& DyXMLElementDecl::toOneRelationshipKeys() const
{
    // An unset optional means not yet computed, so an empty result is kept as well. Setting
    // another content specification later does not renew the keys.
    if (!m_toOneRelationshipKeys)
        m_toOneRelationshipKeys = relationshipKeys(false);
    return *m_toOneRelationshipKeys;
}

const QStringList& DyXMLElementDecl::toManyRelationshipKeys() const
{
    if (!m_toManyRelationshipKeys)
        m_toManyRelationshipKeys = relationshipKeys(true);
    return *m_toManyRelationshipKeys;
}
