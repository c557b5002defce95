#pragma once

#include "platform/core/Object.h"

#include <memory>

// An identifier of an object: its value for the key "id" when it has one,
// else "ID-" and a number unique to the object while it lives.
class DyXMLGlobalID : public platform::Object {
public:
    explicit DyXMLGlobalID(const platform::Object* object = nullptr);
    static std::shared_ptr<DyXMLGlobalID> globalIDForObject(const platform::Object* object);

    QString className() const override;
    QString description() const override { return m_value; }
    const QString& value() const { return m_value; }

private:
    QString m_value;
};
