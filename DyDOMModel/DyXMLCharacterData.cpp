/*
 * Answers the class name and type text for character data, and makes new instances that start
 * without any text.
 */
#include "DyDOMModel/DyXMLCharacterData.h"

QString DyXMLCharacterData::className() const { return QStringLiteral("DyXMLCharacterData"); }
QString DyXMLCharacterData::classType() { return QStringLiteral("#characterData"); }
QString DyXMLCharacterData::type() const { return classType(); }
DyXMLNodeRef DyXMLCharacterData::newInstance() const { return std::make_shared<DyXMLCharacterData>(); }
