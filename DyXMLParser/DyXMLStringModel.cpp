/*
 * Serializes parser callbacks into one growing string. Constructs are formatted as markup and
 * appended through write, so nesting in the output comes purely from the order of the calls; the
 * parent arguments are ignored. startParsing begins a fresh text, and contentString gives the
 * result.
 */
#include "DyXMLParser/DyXMLStringModel.h"

using platform::ObjectRef;

DyXMLStringModel::DyXMLStringModel()
    : m_content(std::make_shared<Content>())
{
}

ObjectRef DyXMLStringModel::write(const QString& text)
{
    m_content->text.append(text);
    return m_content;
}

ObjectRef DyXMLStringModel::rootElement() { return m_content; }

void DyXMLStringModel::startParsing()
{
    // A new object rather than a cleared one: a reference handed out during an earlier parse keeps
    // the text it had.
    m_content = std::make_shared<Content>();
    m_content->text.reserve(80);
}

ObjectRef DyXMLStringModel::createTextNode(const QString& text, const ObjectRef&) { return write(text); }

ObjectRef DyXMLStringModel::createElement(const QString& name, std::optional<DyXMLAttributeDictionary> attributes,
                                          bool& isEmpty, const ObjectRef&)
{
    QString tag = name;
    // isEmpty is the caller's own variable, so an override that changes it decides both the ending
    // written below and what the caller sees afterwards.
    if (!normalizeTag(tag, isEmpty, true))
        return m_content;
    QString text = QStringLiteral("<") + tag;
    if (attributes)
        for (const auto& [key, value] : *attributes) {
            QString attributeName = key;
            QString attributeValue = value;
            // The hook gets the tag as normalizeTag left it and edits copies, so the dictionary
            // stays untouched.
            if (normalizeAttribute(attributeName, attributeValue, tag))
                text += QStringLiteral(" %1=\"%2\"").arg(attributeName, attributeValue);
        }
    text += isEmpty ? QStringLiteral("/>") : QStringLiteral(">");
    return write(text);
}

ObjectRef DyXMLStringModel::createComment(const QString& text, const ObjectRef&)
{
    return write(QStringLiteral("<!-- %1 -->").arg(text));
}

ObjectRef DyXMLStringModel::createPI(const QString& name, std::optional<DyXMLAttributeDictionary>, const ObjectRef&)
{
    return write(QStringLiteral("<?%1?>").arg(name));
}

ObjectRef DyXMLStringModel::createEntity(const QString&, const QString&, const ObjectRef&) { return m_content; }

ObjectRef DyXMLStringModel::createEndTag(const QString& name, const ObjectRef&)
{
    QString tag = name;
    bool isEmpty = false;
    normalizeTag(tag, isEmpty, false);
    return write(QStringLiteral("</%1>").arg(tag));
}

ObjectRef DyXMLStringModel::createDocumentType(const QString& name, const QString& systemID, const QString& publicID,
                                               const QString&, const QString&, const ObjectRef&)
{
    // The public identifier is written before the system one, the reverse of the parameter order.
    return write(QStringLiteral("<!DOCTYPE %1 PUBLIC \"%2\" \"%3\">").arg(name, publicID, systemID));
}

bool DyXMLStringModel::normalizeTag(QString&, bool&, bool) { return true; }

bool DyXMLStringModel::normalizeAttribute(QString&, QString&, const QString&) { return true; }
