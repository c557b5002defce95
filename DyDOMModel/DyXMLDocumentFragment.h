/*
 * A branch node that changes nothing but its class and type names and the kind of object
 * newInstance makes, which is another fragment.
 */
#pragma once

#include "DyDOMModel/DyXMLBranchNode.h"

// No behaviour of its own.
class DyXMLDocumentFragment : public DyXMLBranchNode {
public:
    QString className() const override { return QStringLiteral("DyXMLDocumentFragment"); }
    static QString classType() { return QStringLiteral("#document-fragment"); }
    QString type() const override { return classType(); }

protected:
    DyXMLNodeRef newInstance() const override { return std::make_shared<DyXMLDocumentFragment>(); }
};
