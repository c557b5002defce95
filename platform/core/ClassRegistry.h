#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>

namespace platform {

// Classes found by name at run time ("Appointment" + "Item", a converter's
// class name, a plug-in's principal class): a registry of factories by class
// name, one per base type and constructor arguments.
//
//   ClassRegistry<EventItem, Event*>::shared().registerClass<AppointmentItem>("AppointmentItem");
//   auto item = ClassRegistry<EventItem, Event*>::shared().create("AppointmentItem", event);
//
// An unknown name creates nothing (nullptr); the caller decides whether that
// is an error. Registering a name again replaces its factory. Safe to use from
// any thread. The shared instance is one per process: the libraries are
// shared objects with default symbol visibility, so every library sees the
// same one.
template <class Base, class... Args>
class ClassRegistry {
public:
    using Factory = std::function<std::shared_ptr<Base>(Args...)>;

    static ClassRegistry& shared()
    {
        static ClassRegistry registry;
        return registry;
    }

    void registerClass(const QString& name, Factory factory)
    {
        std::lock_guard lock(m_mutex);
        m_factories.insert(name, std::move(factory));
    }

    // Registers Derived, made with the arguments.
    template <class Derived>
    void registerClass(const QString& name)
    {
        static_assert(std::is_base_of_v<Base, Derived>, "a registered class derives from the registry's base");
        registerClass(name, [](Args... args) -> std::shared_ptr<Base> {
            return std::make_shared<Derived>(std::forward<Args>(args)...);
        });
    }

    void unregisterClass(const QString& name)
    {
        std::lock_guard lock(m_mutex);
        m_factories.remove(name);
    }

    bool contains(const QString& name) const
    {
        std::lock_guard lock(m_mutex);
        return m_factories.contains(name);
    }

    // The factory registered under the name; an empty one when none is.
    Factory factory(const QString& name) const
    {
        std::lock_guard lock(m_mutex);
        return m_factories.value(name);
    }

    // The registered names, sorted.
    QStringList names() const
    {
        std::lock_guard lock(m_mutex);
        QStringList result = m_factories.keys();
        result.sort();
        return result;
    }

    // A new object of the named class, or nullptr when no class has that name.
    std::shared_ptr<Base> create(const QString& name, Args... args) const
    {
        Factory factory;
        {
            std::lock_guard lock(m_mutex);
            factory = m_factories.value(name);
        }
        // The factory runs unlocked: it may itself create registered classes.
        return factory ? factory(std::forward<Args>(args)...) : nullptr;
    }

private:
    mutable std::mutex m_mutex;
    QHash<QString, Factory> m_factories;
};

// Registers a class when its library is loaded:
//   static const platform::ClassRegistration<EventItem, AppointmentItem, Event*> registration("AppointmentItem");
template <class Base, class Derived, class... Args>
struct ClassRegistration {
    explicit ClassRegistration(const QString& name) { ClassRegistry<Base, Args...>::shared().template registerClass<Derived>(name); }
};

} // namespace platform
