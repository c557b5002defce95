#pragma once

#include "platform/core/Object.h"

#include <QString>
#include <QVariant>
#include <memory>

// One comparison of a qualifier: an item's value for the key against the
// object, by the operation.
class DyXMLExpression : public platform::Object {
public:
    // The operations and their operator texts; any other text is Invalid,
    // which never holds (as does any number outside these).
    enum Operation : qint32 {
        Invalid = -1,
        Equal = 0,          // "="
        Less = 1,           // "<"  (the value comes before the object)
        Greater = 2,        // ">"
        LessOrEqual = 3,    // "<="
        GreaterOrEqual = 4, // ">="
        NotEqual = 7,       // "!="
    };

    DyXMLExpression() = default;
    DyXMLExpression(const QString& key, const QVariant& object, qint32 operation);
    DyXMLExpression(const QString& key, const QVariant& object, const QString& operationString);
    static std::shared_ptr<DyXMLExpression> expressionWithKey(const QString& key, const QVariant& object, qint32 operation);
    static std::shared_ptr<DyXMLExpression> expressionWithKey(const QString& key, const QVariant& object,
                                                              const QString& operationString);

    static qint32 operationForString(const QString& operationString);

    QString className() const override;
    QString description() const override;

    const QString& key() const { return m_key; }
    void setKey(const QString& key) { m_key = key; }
    qint32 operation() const { return m_operation; }
    void setOperation(qint32 operation) { m_operation = operation; }
    const QVariant& object() const { return m_object; }
    void setObject(const QVariant& object) { m_object = object; }

private:
    QString m_key;
    QVariant m_object;
    qint32 m_operation = Invalid;
};
