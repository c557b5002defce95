#pragma once

#include "platform/core/Object.h"

#include <QVariant>
#include <memory>

// The placeholder that stands for "no value" inside dictionaries and lists,
// which cannot hold nothing. One shared instance, recognised by identity.
class DyXMLNullValue : public platform::Object {
public:
    QString className() const override;
    QString description() const override;

    static const std::shared_ptr<DyXMLNullValue>& nullValue();
    // The placeholder as a value.
    static QVariant nullVariant();
    static bool isNullValue(const QVariant& value);
};
