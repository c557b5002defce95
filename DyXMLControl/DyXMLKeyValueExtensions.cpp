/*
 * Routes reads and writes by key to whatever way the object offers, trying it as an XML node
 * before asking for its key-value coding. The dictionary functions are built on these and swap an
 * invalid value for the null placeholder and back, so a dictionary read from one object can be
 * stored into another with its gaps kept.
 */
#include "DyXMLControl/DyXMLKeyValueExtensions.h"

#include "DyDOMModel/DyXMLNode.h"
#include "DyXMLControl/DyXMLNullValue.h"
#include "platform/core/KeyValueCoding.h"

namespace DyXMLKeyValueExtensions {

QVariant valueForKey(const platform::Object* object, const QString& key)
{
    if (const auto* node = dynamic_cast<const DyXMLNode*>(object))
        return node->valueForKey(key);
    if (const platform::KeyValueCoding* coding = platform::keyValueCoding(object))
        return coding->valueForKey(key);
    return QVariant();
}

QVariant valueForKey(const QVariant& value, const QString& key)
{
    const platform::ObjectRef object = platform::objectFromVariant(value);
    return object ? valueForKey(object.get(), key) : QVariant();
}

void takeValue(platform::Object* object, const QVariant& value, const QString& key)
{
    if (auto* node = dynamic_cast<DyXMLNode*>(object))
        node->takeValue(value, key);
    else if (platform::KeyValueCoding* coding = platform::keyValueCoding(object))
        coding->takeValue(value, key);
    else
        platform::logUnboundKeyStore(value, key);
}

QVariantMap valueDictionaryForKeys(const platform::Object* object, const QStringList& keys)
{
    QVariantMap values;
    for (const QString& key : keys) {
        const QVariant value = valueForKey(object, key);
        // The key stays in the dictionary even without a value, so a later store still reaches it
        // and passes on an invalid value.
        values.insert(key, value.isValid() ? value : DyXMLNullValue::nullVariant());
    }
    return values;
}

void takeXMLValue(platform::Object* object, const QVariant& value, const QString& key)
{
    takeValue(object, DyXMLNullValue::isNullValue(value) ? QVariant() : value, key);
}

void takeXMLValuesFromDictionary(platform::Object* object, const QVariantMap& values)
{
    // The map is walked in key order, not in the order the keys were asked for.
    for (auto it = values.begin(); it != values.end(); ++it)
        takeXMLValue(object, it.value(), it.key());
}

} // namespace DyXMLKeyValueExtensions
