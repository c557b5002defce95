/*
 * Links a content-model token to what it names. Each request for children looks the token up in
 * the document type and answers the list of the entity or declaration found, so nothing is stored
 * in the group. Because of these links the model can be cyclic: in a declaration of a with the
 * model "(a*)", the group a has itself as a child, and a full walk needs its own end condition.
 */
#include "DyDOMModel/DyXMLElementDeclGroup.h"

#include "DyDOMModel/DyXMLDocumentType.h"
#include "DyDOMModel/DyXMLElementDecl.h"
#include "DyDOMModel/DyXMLEntity.h"
#include "DyXMLParser/StringStringExtensions.h"

namespace {

QString characterOrBlank(unsigned code) { return QString(code ? QChar(char16_t(code)) : QLatin1Char(' ')); }

} // namespace

QString DyXMLElementDeclGroup::className() const { return QStringLiteral("DyXMLElementDeclGroup"); }
QString DyXMLElementDeclGroup::classType() { return QStringLiteral("#element-decl-group"); }
QString DyXMLElementDeclGroup::type() const { return classType(); }
DyXMLNodeRef DyXMLElementDeclGroup::newInstance() const { return std::make_shared<DyXMLElementDeclGroup>(); }

const DyXMLNodeList& DyXMLElementDeclGroup::childNodes() const
{
    static const DyXMLNodeList none;
    const DyXMLDocumentType* documentType = DyXMLDocumentType::documentTypeOfNode(*this);
    if (!documentType)
        return none;
    const QString token = stringValue();
    if (StringStringExtensions::isEntityReference(token)) {
        // Drops the first and last character of the reference: "%common;" has 8, so mid(1, 6)
        // gives "common".
        const auto entity = documentType->entityWithName(token.mid(1, token.size() - 2));
        return entity ? entity->childNodes() : none;
    }
    const auto declaration = documentType->elementDeclarationForKey(token);
    return declaration ? declaration->childNodes() : none;
}

QString DyXMLElementDeclGroup::description() const
{
    // The indentation of level - 3 counts from the group's place under a
    // declaration under the document type; shallower groups get none.
    const QString indentation = StringStringExtensions::indentationStringWithLevel(unsigned(std::max<qsizetype>(0, level() - 3)));
    // Empty for a token that nothing declares, and also for a declared element without groups,
    // such as an "EMPTY" one.
    const bool linked = !childNodes().empty();
    return QStringLiteral("%1%2 (%3)%4 { %5 }\n")
        .arg(indentation, characterOrBlank(groupType()), stringValue(), characterOrBlank(groupOperator()),
             linked ? QStringLiteral("node") : QStringLiteral("*Leaf*"));
}
