/*
 * Reads a property list into a dictionary in memory and answers lookups by entry name or by
 * integer tag. Tag lookups first find the entry's name by a linear search and then go through the
 * lookup by name. Changes made with setConfiguration stay in this object's dictionary and are not
 * written back.
 */
#include "daybrook/printing/DyControllerConfig.h"

#include "platform/core/Log.h"
#include "platform/core/PropertyList.h"
#include "platform/core/Resources.h"

namespace {

const QString kTag = QStringLiteral("tag");
const QString kConfigExtension = QStringLiteral("config");

} // namespace

// Each call reads the resource again and returns a separate object, so entries replaced in one are
// not seen in another. Callers who want to keep them must hold on to the object.
std::shared_ptr<DyControllerConfig> DyControllerConfig::configForName(const QString& name)
{
    return std::make_shared<DyControllerConfig>(name);
}

std::optional<QVariantMap> DyControllerConfig::configDictionaryWithName(const QString& name)
{
    const QByteArray data = platform::Resources::dataForResource(name, kConfigExtension);
    // A missing resource is passed over silently; only one that exists but cannot be used is
    // logged.
    if (data.isNull())
        return std::nullopt;
    QString error;
    const QVariant root = platform::PropertyList::propertyListFromData(data, &error);
    if (root.typeId() != QMetaType::QVariantMap) {
        platform::log(QStringLiteral("The configuration %1.config cannot be read: %2")
                          .arg(name, error.isEmpty() ? QStringLiteral("its root is no dictionary") : error));
        return std::nullopt;
    }
    return root.toMap();
}

DyControllerConfig::DyControllerConfig(const QString& name) : m_configDictionary(configDictionaryWithName(name)) {}

DyControllerConfig::DyControllerConfig(std::optional<QVariantMap> dictionary) : m_configDictionary(std::move(dictionary)) {}

std::optional<int> DyControllerConfig::tagValue(const QVariant& value)
{
    bool ok = false;
    // Text is trimmed and must then be a whole number: " 3 " gives 3, "3a" gives nothing. An entry
    // without a tag arrives here as an invalid variant and gives nothing as well.
    const int tag = value.typeId() == QMetaType::QString ? value.toString().trimmed().toInt(&ok) : value.toInt(&ok);
    return ok ? std::optional<int>(tag) : std::nullopt;
}

std::optional<QStringList> DyControllerConfig::allKeys() const
{
    if (!m_configDictionary)
        return std::nullopt;
    QStringList keys;
    // The dictionary's size bounds the search, so tags outside 0 to size - 1 are not listed:
    // entries tagged 0, 1 and 5 yield two names. Of two entries sharing a tag, only the one found
    // first appears.
    for (int tag = 0; tag < int(m_configDictionary->size()); ++tag) {
        const QString name = configNameForTag(tag);
        if (!name.isNull())
            keys.append(name);
    }
    if (keys.isEmpty())
        return std::nullopt;
    return keys;
}

QString DyControllerConfig::configNameForTag(int tag) const
{
    if (!m_configDictionary)
        return QString();
    // QVariantMap iterates in key order, so a duplicate tag goes to the entry whose name sorts
    // first, whatever the order in the resource.
    for (auto it = m_configDictionary->cbegin(); it != m_configDictionary->cend(); ++it)
        if (it.value().typeId() == QMetaType::QVariantMap && tagValue(it.value().toMap().value(kTag)) == tag)
            return it.key();
    return QString();
}

std::optional<QVariantMap> DyControllerConfig::configurationForTag(int tag) const
{
    const QString name = configNameForTag(tag);
    if (name.isNull())
        return std::nullopt;
    return configurationForKey(name);
}

std::optional<QVariantMap> DyControllerConfig::configurationForKey(const QString& name) const
{
    if (!m_configDictionary)
        return std::nullopt;
    const auto it = m_configDictionary->constFind(name);
    if (it == m_configDictionary->cend() || it.value().typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return it.value().toMap();
}

void DyControllerConfig::setConfiguration(const QVariantMap& entry, int tag)
{
    const QString name = configNameForTag(tag);
    if (name.isNull())
        return;
    // A name was found, so the dictionary exists. The entry is replaced whole, not merged: the new
    // one must carry its "tag" again, or later lookups by tag will miss it.
    m_configDictionary->insert(name, entry);
}

QVariant DyControllerConfig::valueForKeyConfigTag(const QString& key, int tag) const
{
    const std::optional<QVariantMap> entry = configurationForTag(tag);
    return entry ? entry->value(key) : QVariant();
}

QVariant DyControllerConfig::valueForKeyConfigKey(const QString& key, const QString& name) const
{
    const std::optional<QVariantMap> entry = configurationForKey(name);
    return entry ? entry->value(key) : QVariant();
}
