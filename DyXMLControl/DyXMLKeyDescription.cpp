#include "DyXMLControl/DyXMLKeyDescription.h"

#include "platform/core/Log.h"
#include "platform/core/PropertyList.h"
#include "platform/core/Resources.h"

#include <QVariantMap>
#include <algorithm>
#include <mutex>

namespace {

using Table = QHash<QString, std::shared_ptr<const DyXMLKeyDescription>>;

void addKeys(std::vector<DyXMLKeyDescription::Key>& keys, const QVariantMap& entries)
{
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        auto same = std::find_if(keys.begin(), keys.end(), [&](const auto& k) { return k.name == it.key(); });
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

Table loadResource()
{
    Table table;
    const QByteArray data = platform::Resources::dataForResource(QStringLiteral("ClassDescriptions"), QStringLiteral("plist"));
    QString error;
    const QVariantMap classes = platform::PropertyList::propertyListFromData(data, &error).toMap();
    if (classes.isEmpty())
        platform::log(QStringLiteral("DyXMLKeyDescription: can't read ClassDescriptions.plist: %1").arg(error));
    for (auto it = classes.begin(); it != classes.end(); ++it)
        table.insert(it.key(), std::make_shared<const DyXMLKeyDescription>(describe(it.key(), classes)));
    return table;
}

std::mutex& tableMutex()
{
    static std::mutex mutex;
    return mutex;
}

Table& table()
{
    static Table descriptions = loadResource();
    return descriptions;
}

} // namespace

std::shared_ptr<const DyXMLKeyDescription> DyXMLKeyDescription::descriptionForClass(const QString& className)
{
    std::lock_guard lock(tableMutex());
    return table().value(className);
}

void DyXMLKeyDescription::registerDescription(const DyXMLKeyDescription& description)
{
    std::lock_guard lock(tableMutex());
    table().insert(description.className, std::make_shared<const DyXMLKeyDescription>(description));
}
