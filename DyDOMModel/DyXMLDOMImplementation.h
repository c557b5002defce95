/*
 * Answers false to a feature query whatever feature and version are given, reading neither
 * argument.
 */
#pragma once

#include "platform/core/Object.h"

// Supports no optional feature.
class DyXMLDOMImplementation : public platform::Object {
public:
    QString className() const override { return QStringLiteral("DyXMLDOMImplementation"); }
    bool hasFeature(const QString& feature, const QString& version) const { return false; }
};
