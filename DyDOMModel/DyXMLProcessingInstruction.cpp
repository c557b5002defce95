/*
 * Turns a processing instruction back into markup. appendDescription does the work at the end of a
 * caller's string, and description gives it an empty string to work on. The target decides the
 * form: "xml" with a version becomes a declaration that carries an encoding, and other
 * instructions get their attributes as they stand.
 */
#include "DyDOMModel/DyXMLProcessingInstruction.h"

#include "DyDOMModel/DictionaryDyXMLExtensions.h"
#include "DyXMLParser/StringDyXMLExtensions.h"

QString DyXMLProcessingInstruction::className() const { return QStringLiteral("DyXMLProcessingInstruction"); }
QString DyXMLProcessingInstruction::classType() { return QStringLiteral("#pi"); }
QString DyXMLProcessingInstruction::type() const { return classType(); }
DyXMLNodeRef DyXMLProcessingInstruction::newInstance() const { return std::make_shared<DyXMLProcessingInstruction>(); }

// The target is not checked here; one that is no XML name still makes a node, which
// appendDescription then writes as nothing.
std::shared_ptr<DyXMLProcessingInstruction> DyXMLProcessingInstruction::piWithName(const QString& target,
                                                                                 const DyXMLAttributes& attributes)
{
    auto pi = nodeWithName<DyXMLProcessingInstruction>(target);
    pi->setAttributes(attributes);
    return pi;
}

QString DyXMLProcessingInstruction::description() const
{
    QString out;
    appendDescription(out);
    return out;
}

void DyXMLProcessingInstruction::appendDescription(QString& out) const
{
    const QString target = name();
    // Only a target that reads back as one: "<?" and a blank would not.
    if (!StringDyXMLExtensions::isXMLName(target))
        return;
    const DyXMLAttributes& attrs = attributes();
    if (target == QLatin1String("xml")) {
        const QString version = attributeValueForName(QStringLiteral("version"));
        const QString encoding = attributeValueForName(QStringLiteral("encoding"));
        // The test is for null, not for empty: an attribute present with an empty value counts as
        // given and is written as it is.
        if (!version.isNull() && !encoding.isNull()) {
            // The version first, then the other pseudo-attributes as they
            // stand, so that a declaration written once reads back the same.
            DyXMLAttributes declaration;
            declaration.insert(QStringLiteral("version"), version);
            for (const auto& [name, value] : attrs)
                if (name != QLatin1String("version"))
                    declaration.insert(name, value);
            out += QLatin1String("<?") + target;
            DictionaryDyXMLExtensions::appendAttributesOfTag(out, declaration);
            out += QLatin1String("?>");
            return;
        }
        // Only the encoding can be missing here, so it is added: version 1.0 alone gives <?xml
        // version="1.0" encoding="utf-8"?>. The node's own attributes stay unchanged.
        if (!version.isNull()) {
            out += QLatin1String("<?") + target;
            DictionaryDyXMLExtensions::appendAttributesOfTag(out, attrs);
            out += QLatin1String(" encoding=\"utf-8\"?>");
            return;
        }
    }
    // An "xml" target without a version also ends up here, and no encoding is added to it.
    out += QLatin1String("<?") + target;
    DictionaryDyXMLExtensions::appendAttributesOfTag(out, attrs);
    out += QLatin1String("?>");
}
