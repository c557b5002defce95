/*
 * Answers just a class name and a type text; type() is virtual, so a subclass can answer its own.
 */
#pragma once

#include "platform/core/Object.h"

// No data.
class DyXMLAttributeDefinition : public platform::Object {
public:
    QString className() const override { return QStringLiteral("DyXMLAttributeDefinition"); }
    static QString classType() { return QStringLiteral("#attr-def"); }
    virtual QString type() const { return classType(); }
};
