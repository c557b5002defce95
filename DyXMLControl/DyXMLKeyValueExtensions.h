#pragma once

#include "platform/core/Object.h"

#include <QStringList>
#include <QVariant>
#include <QVariantMap>

// Key-value access to any object of the store: an XML node answers its
// attributes (a record its domain object's values), a platform::KeyValueCoding
// object its keys, anything else nothing. A value that holds an object is
// asked through that object. Value dictionaries stand for missing values
// with the null placeholder (DyXMLNullValue).
namespace DyXMLKeyValueExtensions {

QVariant valueForKey(const platform::Object* object, const QString& key);
QVariant valueForKey(const QVariant& value, const QString& key);
// Storing to an object that answers no keys logs like an unknown key.
void takeValue(platform::Object* object, const QVariant& value, const QString& key);

// The object's values for the keys; the placeholder where one is missing.
QVariantMap valueDictionaryForKeys(const platform::Object* object, const QStringList& keys);
// Stores the value; the placeholder stores nothing (no value).
void takeXMLValue(platform::Object* object, const QVariant& value, const QString& key);
void takeXMLValuesFromDictionary(platform::Object* object, const QVariantMap& values);

} // namespace DyXMLKeyValueExtensions
