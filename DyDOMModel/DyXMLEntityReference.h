/*
 * Gives entity references a class and type string of their own, with name, text and children
 * handled by the branch node it extends.
 */
#pragma once

#include "DyDOMModel/DyXMLBranchNode.h"

// No behaviour of its own.
class DyXMLEntityReference : public DyXMLBranchNode {
public:
    QString className() const override { return QStringLiteral("DyXMLEntityReference"); }
    static QString classType() { return QStringLiteral("#entityReference"); }
    QString type() const override { return classType(); }

protected:
    DyXMLNodeRef newInstance() const override { return std::make_shared<DyXMLEntityReference>(); }
};
