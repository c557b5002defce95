#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <memory>
#include <optional>

// A panel's pane configuration: a property-list resource "NAME.config"
// whose root dictionary maps entry names to entries ("tag", "label",
// "controllerClass", optionally "nibFile"). The panel stores the pane it
// creates for an entry back into the entry under "inspector", so that each
// pane is made once per process; the resource itself never changes.
// Without the resource every lookup answers nothing. Main thread only.
class DyControllerConfig {
public:
    static std::shared_ptr<DyControllerConfig> configForName(const QString& name);
    // The whole resource; nothing when it is missing or is no dictionary.
    static std::optional<QVariantMap> configDictionaryWithName(const QString& name);

    explicit DyControllerConfig(const QString& name);
    // A configuration of the dictionary given (nothing: as for a missing resource).
    explicit DyControllerConfig(std::optional<QVariantMap> dictionary);

    const std::optional<QVariantMap>& configDictionary() const { return m_configDictionary; }

    // The entry names ordered by tag, 0 to n - 1 for n entries, tags without
    // an entry left out; nothing when none is left.
    std::optional<QStringList> allKeys() const;
    // The first entry, in the dictionary's order, whose "tag" (a number or a
    // text) has that integer value; a null text / nothing when none has.
    QString configNameForTag(int tag) const;
    std::optional<QVariantMap> configurationForTag(int tag) const;
    std::optional<QVariantMap> configurationForKey(const QString& name) const;
    // Replaces the entry that has the tag; nothing for a tag without one.
    void setConfiguration(const QVariantMap& entry, int tag);
    // An entry's value; an invalid QVariant when there is no such entry or key.
    QVariant valueForKeyConfigTag(const QString& key, int tag) const;
    QVariant valueForKeyConfigKey(const QString& key, const QString& name) const;

    // The integer of a "tag" value written as a number or as a text.
    static std::optional<int> tagValue(const QVariant& value);

private:
    std::optional<QVariantMap> m_configDictionary;
};
