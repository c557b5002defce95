#pragma once

#include "DyDOMModel/DyXMLText.h"

// A kind of text with no behaviour of its own (the parser never makes one).
class DyXMLCDATASection : public DyXMLText {
public:
    QString className() const override { return QStringLiteral("DyXMLCDATASection"); }
    static QString classType() { return QStringLiteral("#cdata-section"); }
    QString type() const override { return classType(); }

protected:
    DyXMLNodeRef newInstance() const override { return std::make_shared<DyXMLCDATASection>(); }
};
