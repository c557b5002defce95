/*
 * Makes comment nodes from a text and writes them back between comment marks, with
 * appendDescription() doing the writing for description() too.
 */
#include "DyDOMModel/DyXMLComment.h"

#include "DyXMLParser/StringStringExtensions.h"

QString DyXMLComment::className() const { return QStringLiteral("DyXMLComment"); }
QString DyXMLComment::classType() { return QStringLiteral("#comment"); }
QString DyXMLComment::type() const { return classType(); }
DyXMLNodeRef DyXMLComment::newInstance() const { return std::make_shared<DyXMLComment>(); }

std::shared_ptr<DyXMLComment> DyXMLComment::commentWithString(const QString& text)
{
    return nodeWithStringValue<DyXMLComment>(text);
}

QString DyXMLComment::description() const
{
    QString out;
    appendDescription(out);
    return out;
}

void DyXMLComment::appendDescription(QString& out) const
{
    out += QLatin1String("<!-- ");
    // Only the output is stripped; the node keeps its text, so "note " is written as <!-- note
    // -->.
    out += StringStringExtensions::strippedString(QStringView(stringValue()));
    out += QLatin1String(" -->");
}
