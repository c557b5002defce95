#pragma once

#include "DyXMLControl/DyXMLUserObject.h"
#include "platform/core/KeyValueCoding.h"

#include <QHash>
#include <atomic>

// A stand-in for the domain classes (Appointment, Reminder, Person, ...): an
// object of a class named as the real one whose keys are the keys of that
// class's key description, each holding whatever value it is given. It is
// registered by name as the domain library registers its classes, and the
// descriptions are the domain library's own, read from its resource file.
class TestDomainObject : public platform::Object, public platform::KeyValueCoding, public DyXMLUserObject {
public:
    explicit TestDomainObject(const QString& className);

    QString className() const override { return m_className; }
    QString description() const override;
    const platform::KeyTableBase& keyTable() const override;

    std::shared_ptr<DyXMLElement> XMLElement() const override { return m_element.lock(); }
    void setXMLElement(const std::shared_ptr<DyXMLElement>& element) override { m_element = element; }

    // Registers every class that has a key description (once).
    static void registerClasses();
    // How many objects were made so far.
    static int instancesMade() { return s_made.load(); }

    static std::shared_ptr<TestDomainObject> make(const QString& className, const QVariantMap& values = {});

private:
    friend class TestDomainKeys;
    QString m_className;
    const platform::KeyTableBase* m_keys;
    QVariantMap m_values; // small: a map, not a hash
    std::weak_ptr<DyXMLElement> m_element;
    static std::atomic<int> s_made;
};
