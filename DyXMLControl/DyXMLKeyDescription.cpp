/*
 * Keeps one shared table from class name to key description, behind a mutex. Registered sources
 * wait in a list and are read into the table by the next lookup or single registration, with
 * inherited keys merged in at that point. Lookups hand out shared pointers to constant
 * descriptions, so one already held stays valid and unchanged when its class is registered again,
 * and the change number tells its holder to look again.
 */
#include "DyXMLControl/DyXMLKeyDescription.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>

namespace {

using Table = QHash<QString, std::shared_ptr<const DyXMLKeyDescription>>;

void addKeys(std::vector<DyXMLKeyDescription::Key>& keys, const QVariantMap& entries)
{
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        auto same = std::find_if(keys.begin(), keys.end(), [&](const auto& k) { return k.name == it.key(); });
        // A key redeclared by a subclass takes the new type but keeps the place of the inherited
        // one.
        if (same != keys.end())
            same->type = it.value().toString();
        else
            keys.push_back({it.key(), it.value().toString()});
    }
}

// The class's own entries over those of its superclasses.
DyXMLKeyDescription describe(const QString& name, const QVariantMap& classes, int depth = 0)
{
    DyXMLKeyDescription description;
    const QVariantMap entry = classes.value(name).toMap();
    const QString superclass = entry.value(QStringLiteral("Superclass")).toString();
    // The superclass is looked for in the same dictionary only, and the depth limit ends a chain
    // that loops back on itself.
    if (!superclass.isEmpty() && depth < 16)
        description = describe(superclass, classes, depth + 1);
    description.className = name;
    const QVariantMap attributes = entry.value(QStringLiteral("Attributes")).toMap();
    for (auto it = attributes.begin(); it != attributes.end(); ++it)
        description.attributeTypes.insert(it.key(), it.value().toString());
    addKeys(description.toOneKeys, entry.value(QStringLiteral("ToOne")).toMap());
    addKeys(description.toManyKeys, entry.value(QStringLiteral("ToMany")).toMap());
    return description;
}

struct Descriptions {
    std::mutex mutex;
    Table table;
    std::vector<std::function<QVariantMap()>> pending; // registered, not read yet
};

std::atomic<quint64> changes{1};

Descriptions& descriptions()
{
    static Descriptions shared;
    return shared;
}

// Reads the registered sources not read yet; the lock is held.
void readPending(Descriptions& d)
{
    // The list is emptied before the first source runs. The sources run under the lock, which is
    // not recursive, so a source must not look up or register descriptions itself.
    for (const auto& source : std::exchange(d.pending, {})) {
        const QVariantMap classes = source();
        for (auto it = classes.begin(); it != classes.end(); ++it)
            d.table.insert(it.key(), std::make_shared<const DyXMLKeyDescription>(describe(it.key(), classes)));
    }
}

} // namespace

bool DyXMLKeyDescription::hasKey(const QString& key) const
{
    if (attributeTypes.contains(key))
        return true;
    const auto named = [&key](const Key& relationship) { return relationship.name == key; };
    return std::any_of(toOneKeys.begin(), toOneKeys.end(), named) || std::any_of(toManyKeys.begin(), toManyKeys.end(), named);
}

// Read this before the lookup: a number read afterwards could already count a registration that
// the description found lacks.
quint64 DyXMLKeyDescription::generation() { return changes.load(std::memory_order_acquire); }

std::shared_ptr<const DyXMLKeyDescription> DyXMLKeyDescription::descriptionForClass(const QString& className)
{
    Descriptions& d = descriptions();
    std::lock_guard lock(d.mutex);
    readPending(d);
    return d.table.value(className);
}

void DyXMLKeyDescription::registerDescription(const DyXMLKeyDescription& description)
{
    Descriptions& d = descriptions();
    std::lock_guard lock(d.mutex);
    // Earlier sources go in first, since reading them later would overwrite this description.
    readPending(d);
    d.table.insert(description.className, std::make_shared<const DyXMLKeyDescription>(description));
    changes.fetch_add(1, std::memory_order_release);
}

void DyXMLKeyDescription::registerDescriptions(std::function<QVariantMap()> source)
{
    Descriptions& d = descriptions();
    std::lock_guard lock(d.mutex);
    d.pending.push_back(std::move(source));
    changes.fetch_add(1, std::memory_order_release);
}
