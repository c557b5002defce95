/*
 * Stores one comparison (key, operation, object) and describes it as text, but does not evaluate
 * it. Operator text is turned into its number once, during construction, so both ways of building
 * end in the same three fields.
 */
#include "DyXMLControl/DyXMLExpression.h"

#include "platform/core/KeyValueCoding.h"

#include <QHash>

// The number is stored unchecked, so a value outside the enum, such as 5, is kept as given.
DyXMLExpression::DyXMLExpression(const QString& key, const QVariant& object, qint32 operation)
    : m_key(key), m_object(object), m_operation(operation)
{
}

DyXMLExpression::DyXMLExpression(const QString& key, const QVariant& object, const QString& operationString)
    : DyXMLExpression(key, object, operationForString(operationString))
{
}

std::shared_ptr<DyXMLExpression> DyXMLExpression::expressionWithKey(const QString& key, const QVariant& object, qint32 operation)
{
    return std::make_shared<DyXMLExpression>(key, object, operation);
}

std::shared_ptr<DyXMLExpression> DyXMLExpression::expressionWithKey(const QString& key, const QVariant& object,
                                                                    const QString& operationString)
{
    return std::make_shared<DyXMLExpression>(key, object, operationString);
}

qint32 DyXMLExpression::operationForString(const QString& operationString)
{
    static const QHash<QString, qint32> operations = {
        {QStringLiteral("="), Equal},        {QStringLiteral("<"), Less},
        {QStringLiteral(">"), Greater},      {QStringLiteral("<="), LessOrEqual},
        {QStringLiteral(">="), GreaterOrEqual}, {QStringLiteral("!="), NotEqual},
    };
    // The explicit default matters: without it an unknown text such as "==" would yield 0, which
    // is Equal. Matching is exact, so surrounding spaces also give Invalid.
    return operations.value(operationString, Invalid);
}

QString DyXMLExpression::className() const { return QStringLiteral("DyXMLExpression"); }

QString DyXMLExpression::description() const
{
    // The operation appears as its number, so "<=" prints as operation=3.
    return QStringLiteral("DyXMLExpression: key=%1, operation=%2, object=%3")
        .arg(m_key)
        .arg(m_operation)
        .arg(platform::valueDescription(m_object));
}
