/*
 * Builds test objects whose keys come from a property list instead of hand-written accessors. The
 * first object of a class has the descriptions registered and a key table made for its class name;
 * later objects of that class share the table, while each holds its own values in a map.
 * registerClasses adds factories by name, so the registry can make the same objects.
 */
#include "TestDomainObjects.h"

#include "DyXMLControl/DyXMLKeyDescription.h"
#include "platform/core/PropertyList.h"

#include <mutex>

std::atomic<int> TestDomainObject::s_made{0};

namespace {

// The names registerClasses gives to the registry; make() does not consult this list.
const QStringList kClasses = {
    QStringLiteral("Event"),      QStringLiteral("Appointment"), QStringLiteral("ToDo"),     QStringLiteral("Note"),
    QStringLiteral("TravelTime"), QStringLiteral("WorkTime"),    QStringLiteral("Expense"),  QStringLiteral("Reminder"),
    QStringLiteral("Recurrence"), QStringLiteral("DayRule"),     QStringLiteral("Attachment"), QStringLiteral("Attendee"),
    QStringLiteral("Reference"),  QStringLiteral("Person"),      QStringLiteral("Customer"), QStringLiteral("Enterprise"),
    QStringLiteral("Employee"),   QStringLiteral("Project"),     QStringLiteral("Task"),     QStringLiteral("User"),
};

// The descriptions the domain library registers, read from its resource file
// (once).
void registerDescriptions()
{
    static std::once_flag once;
    // Reached from registerClasses and from the making of a table, whichever comes first. The flag
    // is separate from the one in registerClasses, whose body calls this function and would
    // otherwise wait on itself.
    std::call_once(once, [] {
        DyXMLKeyDescription::registerDescriptions([] {
            return platform::PropertyList::readFile(
                       QString::fromUtf8(DY_SOURCE_DIR "/daybrookLogic/resources/ClassDescriptions.plist"))
                .toMap();
        });
    });
}

} // namespace

// One table per class name, made from the class's key description.
class TestDomainKeys : public platform::KeyTable<TestDomainObject> {
public:
    explicit TestDomainKeys(const QString& className)
    {
        registerDescriptions();
        const auto description = DyXMLKeyDescription::descriptionForClass(className);
        // A class without a description gets no keys added.
        if (!description)
            return;
        // Attributes, to-one and to-many keys end in one list because they share the same
        // accessors, which keep a value as given, without conversion.
        QStringList keys = description->attributeTypes.keys();
        for (const auto& key : description->toOneKeys)
            keys.append(key.name);
        for (const auto& key : description->toManyKeys)
            keys.append(key.name);
        for (const QString& key : keys)
            add(
                key, [key](const TestDomainObject& o) { return o.m_values.value(key); },
                [key](TestDomainObject& o, const QVariant& v) {
                    o.willChange();
                    // An invalid value removes the entry, so a cleared key reads the same as one
                    // never set.
                    if (v.isValid())
                        o.m_values.insert(key, v);
                    else
                        o.m_values.remove(key);
                });
    }
};

// The table of a class, made on first use and kept.
static const platform::KeyTableBase& keysOfClass(const QString& className)
{
    static std::mutex mutex;
    static QHash<QString, std::shared_ptr<TestDomainKeys>> tables;
    std::lock_guard lock(mutex);
    // For a new name this inserts a null pointer, filled just below while the lock is still held.
    auto& table = tables[className];
    if (!table)
        table = std::make_shared<TestDomainKeys>(className);
    // Stays valid after the lock is released: the table lives behind a shared pointer that is
    // never removed, so objects can keep its plain address.
    return *table;
}

TestDomainObject::TestDomainObject(const QString& className) : m_className(className), m_keys(&keysOfClass(className))
{
    // Counts constructions only; destroying an object does not lower it.
    ++s_made;
}

QString TestDomainObject::description() const { return QStringLiteral("<%1>").arg(m_className); }

const platform::KeyTableBase& TestDomainObject::keyTable() const { return *m_keys; }

void TestDomainObject::registerClasses()
{
    static std::once_flag once;
    std::call_once(once, [] {
        registerDescriptions();
        for (const QString& name : kClasses)
            DyXMLDomainClassRegistry::shared().registerClass(
                name, [name]() -> platform::ObjectRef { return std::make_shared<TestDomainObject>(name); });
    });
}

std::shared_ptr<TestDomainObject> TestDomainObject::make(const QString& className, const QVariantMap& values)
{
    auto object = std::make_shared<TestDomainObject>(className);
    object->takeValuesFromDictionary(values);
    return object;
}
