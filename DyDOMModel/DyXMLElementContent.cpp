/*
 * Builds and prints content-model particles: a name, a sequence or a choice, with a repetition
 * character code beside it. The static makers fix the content type, and those for sequences and
 * choices share one helper that also gives the node its "#" name. Printing starts in description,
 * which puts the joined children of a group in parentheses, the content type picking the
 * delimiter. A repetition character is written by the parent for its children, so a particle's own
 * text leaves out its own.
 */
#include "DyDOMModel/DyXMLElementContent.h"

DyXMLElementContent::DyXMLElementContent(const QString& name, unsigned contentType, unsigned repititionType)
    : m_contentType(contentType), m_repititionType(repititionType)
{
    setName(name);
}

QString DyXMLElementContent::className() const { return QStringLiteral("DyXMLElementContent"); }
QString DyXMLElementContent::classType() { return QStringLiteral("#element-content"); }
QString DyXMLElementContent::type() const { return classType(); }
DyXMLNodeRef DyXMLElementContent::newInstance() const { return std::make_shared<DyXMLElementContent>(); }

std::shared_ptr<DyXMLElementContent> DyXMLElementContent::elementNameContent(const QString& name, unsigned repititionType)
{
    return std::make_shared<DyXMLElementContent>(name, NameContent, repititionType);
}

namespace {

// Names the node after its type and attaches children only when a list is given; with a null
// childs the new group stays empty for the caller to fill.
std::shared_ptr<DyXMLElementContent> group(DyXMLElementContent::ContentType type, const DyXMLNodeList* childs,
                                           unsigned repititionType)
{
    auto content = std::make_shared<DyXMLElementContent>(
        type == DyXMLElementContent::SequenceContent ? QStringLiteral("#sequence") : QStringLiteral("#choice"), type,
        repititionType);
    if (childs)
        content->setChildNodes(*childs);
    return content;
}

} // namespace

std::shared_ptr<DyXMLElementContent> DyXMLElementContent::elementSequenceContent(unsigned repititionType)
{
    return group(SequenceContent, nullptr, repititionType);
}

std::shared_ptr<DyXMLElementContent> DyXMLElementContent::elementSequenceContentWithChilds(const DyXMLNodeList& childs,
                                                                                         unsigned repititionType)
{
    return group(SequenceContent, &childs, repititionType);
}

std::shared_ptr<DyXMLElementContent> DyXMLElementContent::elementChoiceContent(unsigned repititionType)
{
    return group(ChoiceContent, nullptr, repititionType);
}

std::shared_ptr<DyXMLElementContent> DyXMLElementContent::elementChoiceContentWithChilds(const DyXMLNodeList& childs,
                                                                                       unsigned repititionType)
{
    return group(ChoiceContent, &childs, repititionType);
}

QString DyXMLElementContent::childDescriptionWithDelimiter(const QString& delimiter) const
{
    QString out;
    const DyXMLNodeList& children = childNodes();
    for (size_t i = 0; i < children.size(); ++i) {
        if (!children[i])
            continue;
        out += children[i]->name();
        // A code of 0 means no repetition and adds nothing: children a with '?' and b with 0,
        // joined by ", ", give "a?, b".
        if (auto* content = dynamic_cast<const DyXMLElementContent*>(children[i].get()); content && content->repititionType())
            out += QChar(char16_t(content->repititionType()));
        if (i + 1 < children.size())
            out += delimiter;
    }
    return out;
}

QString DyXMLElementContent::childDescription() const
{
    switch (m_contentType) {
    case SequenceContent:
        return childDescriptionWithDelimiter(QStringLiteral(", "));
    case ChoiceContent:
        return childDescriptionWithDelimiter(QStringLiteral(" | "));
    // Reached by a name particle, and by a number outside the enum, since the type is kept as a
    // plain unsigned.
    default:
        return QString();
    }
}

QString DyXMLElementContent::description() const
{
    if (m_contentType == NameContent)
        return name();
    return QLatin1Char('(') + childDescription() + QLatin1Char(')');
}
