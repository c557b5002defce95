#pragma once

#include "platform/core/AttributedString.h"
#include "platform/core/CalendarDate.h"
#include "platform/core/Object.h"
#include "platform/core/OrderedDictionary.h"

#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

using ObjectList = std::vector<ObjectRef>;

class KeyValueCoding;

// Values to and from QVariant in the forms key-value access uses. "Nothing"
// is an invalid QVariant both ways: a null QString, an invalid date, an empty
// optional and a null object all give an invalid QVariant, and an invalid
// QVariant reads back as those. Objects travel as ObjectRef; a list of objects
// as a QVariantList of ObjectRef values. (Qt 6 keeps any copyable type in a
// QVariant without a metatype declaration.)
template <class T, class = void> struct VariantConversion {
    static QVariant toVariant(const T& value) { return QVariant::fromValue(value); }
    static T fromVariant(const QVariant& value) { return value.value<T>(); }
};

template <> struct VariantConversion<QVariant> {
    static QVariant toVariant(const QVariant& value) { return value; }
    static QVariant fromVariant(const QVariant& value) { return value; }
};

template <> struct VariantConversion<QString> {
    static QVariant toVariant(const QString& value) { return value.isNull() ? QVariant() : QVariant(value); }
    static QString fromVariant(const QVariant& value);
};

template <> struct VariantConversion<CalendarDate> {
    static QVariant toVariant(const CalendarDate& value) { return value.isValid() ? QVariant::fromValue(value) : QVariant(); }
    static CalendarDate fromVariant(const QVariant& value) { return value.value<CalendarDate>(); }
};

template <class T> struct VariantConversion<std::optional<T>> {
    static QVariant toVariant(const std::optional<T>& value)
    {
        return value ? VariantConversion<T>::toVariant(*value) : QVariant();
    }
    static std::optional<T> fromVariant(const QVariant& value)
    {
        if (!value.isValid())
            return std::nullopt;
        return VariantConversion<T>::fromVariant(value);
    }
};

template <class T> struct VariantConversion<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Object, T>>> {
    static QVariant toVariant(const std::shared_ptr<T>& value)
    {
        return value ? QVariant::fromValue(ObjectRef(value)) : QVariant();
    }
    static std::shared_ptr<T> fromVariant(const QVariant& value)
    {
        return std::dynamic_pointer_cast<T>(value.value<ObjectRef>());
    }
};

// A list of objects. Reading keeps the elements of the wanted class and
// drops the rest.
template <class T> struct VariantConversion<std::vector<std::shared_ptr<T>>, std::enable_if_t<std::is_base_of_v<Object, T>>> {
    static QVariant toVariant(const std::vector<std::shared_ptr<T>>& list)
    {
        QVariantList result;
        result.reserve(qsizetype(list.size()));
        for (const auto& element : list)
            result.append(QVariant::fromValue(ObjectRef(element)));
        return result;
    }
    static std::vector<std::shared_ptr<T>> fromVariant(const QVariant& value)
    {
        std::vector<std::shared_ptr<T>> result;
        const QVariantList list = value.toList();
        for (const QVariant& element : list)
            if (auto object = std::dynamic_pointer_cast<T>(element.value<ObjectRef>()))
                result.push_back(std::move(object));
        return result;
    }
};

template <class T> QVariant toVariant(const T& value) { return VariantConversion<T>::toVariant(value); }
template <class T> T fromVariant(const QVariant& value) { return VariantConversion<T>::fromVariant(value); }
// An object the caller has by pointer, as the shared object it is (nothing
// for none, or for one no shared pointer holds).
inline QVariant objectVariant(const Object* object)
{
    return object ? toVariant(std::const_pointer_cast<Object>(object->weak_from_this().lock())) : QVariant();
}

// The object a value holds, or nullptr.
ObjectRef objectFromVariant(const QVariant& value);
// The text form of a value, as the store writes it and logs name it: texts as
// they are, numbers in their shortest decimal form (3 for 3.0), flags as 1
// or 0, dates in their own format, styled text as its characters, objects by
// their description, lists as "(a, b)". Nothing gives a null text.
QString valueDescription(const QVariant& value);

// The keys of one class: name -> getter and setter over QVariant, in the
// order they were declared. A derived class starts from its base's table.
class KeyTableBase {
public:
    using Getter = std::function<QVariant(const KeyValueCoding&)>;
    using Setter = std::function<void(KeyValueCoding&, const QVariant&)>;
    struct Accessors {
        Getter get;
        Setter set; // empty for a read-only key
    };

    const Accessors* find(const QString& key) const { return m_keys.find(key); }
    bool contains(const QString& key) const { return m_keys.contains(key); }
    QStringList keys() const;

protected:
    void insert(const QString& key, Accessors accessors) { m_keys.insert(key, std::move(accessors)); }

private:
    OrderedDictionary<QString, Accessors> m_keys;
};

// The table of class T (which derives from KeyValueCoding):
//
//   static const KeyTable<Reminder> table = KeyTable<Reminder>()
//       .add("unit", &Reminder::unit, &Reminder::setUnit)
//       .add("note", &Reminder::note, &Reminder::setNote);
//   static const KeyTable<Attendee> derived = KeyTable<Attendee>(Person::personKeys())
//       .add("src", &Attendee::src, &Attendee::setSrc);
//
// Getters and setters are member functions or callables; their value type
// converts through VariantConversion.
template <class T> class KeyTable : public KeyTableBase {
public:
    KeyTable() = default;
    // Starts from the table of a base class of T.
    explicit KeyTable(const KeyTableBase& base) : KeyTableBase(base) {}

    template <class Get, class Set> KeyTable& add(const QString& key, Get getter, Set setter)
    {
        using Value = std::decay_t<std::invoke_result_t<Get, const T&>>;
        insert(key, Accessors{[getter](const KeyValueCoding& object) {
                                  return toVariant<Value>(std::invoke(getter, static_cast<const T&>(object)));
                              },
                              [setter](KeyValueCoding& object, const QVariant& value) {
                                  std::invoke(setter, static_cast<T&>(object), fromVariant<Value>(value));
                              }});
        return *this;
    }

    template <class Get> KeyTable& addReadOnly(const QString& key, Get getter)
    {
        using Value = std::decay_t<std::invoke_result_t<Get, const T&>>;
        insert(key, Accessors{[getter](const KeyValueCoding& object) {
                                  return toVariant<Value>(std::invoke(getter, static_cast<const T&>(object)));
                              },
                              Setter()});
        return *this;
    }
};

// Access to an object's values by key name. A class declares its table
// (keyTable()) and gets valueForKey / takeValue over it. Reading a key the
// class does not have answers nothing; storing to one changes nothing and is
// logged. Storing to a read-only key is treated like an unknown key.
class KeyValueCoding {
public:
    virtual ~KeyValueCoding();

    virtual const KeyTableBase& keyTable() const = 0;

    bool hasKey(const QString& key) const { return keyTable().contains(key); }

    virtual QVariant valueForKey(const QString& key) const;
    // Stores through the key's setter; an unknown key goes to
    // handleTakeValueForUnboundKey.
    virtual void takeValue(const QVariant& value, const QString& key);
    // The same; an unknown key goes to setValueForUndefinedKey.
    virtual void setValue(const QVariant& value, const QString& key);
    // takeValue for every entry.
    void takeValuesFromDictionary(const QVariantMap& values);

    // Unknown keys: reading answers nothing; storing logs
    // "-(void)setValue:%@ forUndefinedKey:\"%@\"" and
    // "-(void)handleTakeValue:%@ forUnboundKey:\"%@\"" (value, key).
    virtual QVariant valueForUndefinedKey(const QString& key) const;
    virtual QVariant handleQueryWithUnboundKey(const QString& key) const;
    virtual void setValueForUndefinedKey(const QVariant& value, const QString& key);
    virtual void handleTakeValueForUnboundKey(const QVariant& value, const QString& key);

    // Sent by setters before they store a value; does nothing unless a class
    // wants to know.
    virtual void willChange() {}

private:
    // Whether the key has a setter (which then stored the value).
    bool storeThroughTable(const QVariant& value, const QString& key);
};

// The log line of a store to a key that an object does not have:
// "-(void)handleTakeValue:%@ forUnboundKey:\"%@\"" (value, key).
void logUnboundKeyStore(const QVariant& value, const QString& key);

// The key-value object behind an object, or nullptr.
inline KeyValueCoding* keyValueCoding(Object* object) { return dynamic_cast<KeyValueCoding*>(object); }
inline const KeyValueCoding* keyValueCoding(const Object* object) { return dynamic_cast<const KeyValueCoding*>(object); }

} // namespace platform
