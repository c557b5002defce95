#pragma once

#include "DyXMLControl/DyXMLUserObject.h"
#include "platform/core/AttributedString.h"
#include "platform/core/CalendarDate.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/Log.h"

#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

// The key tables of the domain classes. Keys read and write through the
// class's getters and setters, as platform::KeyTable does, and a value given
// by key must have the key's type: a value of another type changes nothing
// and logs one line; a list keeps its elements of the right class and logs
// each other one. A plain text is taken as unstyled text for a styled-text
// key, and any number for a number key. No value (an invalid QVariant)
// always stores "nothing".
namespace DomainKeyValues {

template <class V> struct Traits {
    static bool accepts(const QVariant& value) { return value.metaType() == QMetaType::fromType<V>(); }
    static V convert(const QVariant& value, const QString&, const QString&) { return platform::fromVariant<V>(value); }
};

bool isNumber(const QVariant& value);
void logRefused(const QString& className, const QString& key, const QVariant& value);

template <class V> struct NumberTraits {
    static bool accepts(const QVariant& value) { return isNumber(value); }
    static V convert(const QVariant& value, const QString&, const QString&) { return V(value.toDouble()); }
};
template <> struct Traits<int> : NumberTraits<int> {};
template <> struct Traits<qlonglong> : NumberTraits<qlonglong> {};
template <> struct Traits<double> : NumberTraits<double> {};

template <> struct Traits<platform::AttributedString> {
    static bool accepts(const QVariant& value)
    {
        return value.metaType() == QMetaType::fromType<platform::AttributedString>() ||
               value.metaType() == QMetaType::fromType<QString>();
    }
    static platform::AttributedString convert(const QVariant& value, const QString&, const QString&)
    {
        if (value.metaType() == QMetaType::fromType<QString>())
            return platform::AttributedString(value.toString());
        return value.value<platform::AttributedString>();
    }
};

template <class V> struct Traits<std::optional<V>> {
    static bool accepts(const QVariant& value) { return Traits<V>::accepts(value); }
    static std::optional<V> convert(const QVariant& value, const QString& className, const QString& key)
    {
        return Traits<V>::convert(value, className, key);
    }
};

template <class U> struct Traits<std::shared_ptr<U>> {
    static bool accepts(const QVariant& value)
    {
        return std::dynamic_pointer_cast<U>(platform::objectFromVariant(value)) != nullptr;
    }
    static std::shared_ptr<U> convert(const QVariant& value, const QString&, const QString&)
    {
        return std::dynamic_pointer_cast<U>(platform::objectFromVariant(value));
    }
};

template <class U> struct Traits<std::vector<std::shared_ptr<U>>> {
    static bool accepts(const QVariant& value) { return value.metaType() == QMetaType::fromType<QVariantList>(); }
    static std::vector<std::shared_ptr<U>> convert(const QVariant& value, const QString& className, const QString& key)
    {
        std::vector<std::shared_ptr<U>> list;
        for (const QVariant& element : value.toList()) {
            if (auto object = std::dynamic_pointer_cast<U>(platform::objectFromVariant(element)))
                list.push_back(std::move(object));
            else
                logRefused(className, key, element);
        }
        return list;
    }
};

} // namespace DomainKeyValues

template <class T> class DomainKeyTable : public platform::KeyTable<T> {
public:
    DomainKeyTable() = default;
    explicit DomainKeyTable(const platform::KeyTableBase& base) : platform::KeyTable<T>(base) {}

    // The getter's result type is the key's type; the setter takes it.
    template <class Get, class Set> DomainKeyTable& add(const QString& key, Get getter, Set setter)
    {
        using Value = std::decay_t<std::invoke_result_t<Get, const T&>>;
        using Traits = DomainKeyValues::Traits<Value>;
        this->insert(key, {[getter](const platform::KeyValueCoding& object) {
                               return platform::toVariant<Value>(std::invoke(getter, static_cast<const T&>(object)));
                           },
                           [setter, key](platform::KeyValueCoding& object, const QVariant& value) {
                               T& target = static_cast<T&>(object);
                               if (!value.isValid()) {
                                   std::invoke(setter, target, Value());
                                   return;
                               }
                               if (!Traits::accepts(value)) {
                                   DomainKeyValues::logRefused(target.className(), key, value);
                                   return;
                               }
                               std::invoke(setter, target, Traits::convert(value, target.className(), key));
                           }});
        return *this;
    }

    template <class Get> DomainKeyTable& addReadOnly(const QString& key, Get getter)
    {
        platform::KeyTable<T>::addReadOnly(key, getter);
        return *this;
    }
};

// Registers a domain class by its name in the store's registry of domain
// classes (DyXMLDomainClassRegistry) when the library loads.
template <class T> using DomainClassRegistration = platform::ClassRegistration<platform::Object, T>;
