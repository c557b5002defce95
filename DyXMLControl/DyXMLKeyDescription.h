#pragma once

#include <QHash>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <vector>

// How the keys of a domain class are read from an element: the type name of
// each attribute key, the to-one keys with their type names, and the to-many
// keys with the class of their elements. Type names are "NSString",
// "NSNumber", "NSCalendarDate" (or "NSDate"), "NSTextStorage" (or
// "NSAttributedString") and domain class names.
//
// The library that owns the domain classes registers their descriptions when
// it loads, as a dictionary from class name to a dictionary with
// "Superclass" (its keys are inherited), "Attributes", "ToOne" and "ToMany"
// (each key -> type name).
class DyXMLKeyDescription {
public:
    struct Key {
        QString name;
        QString type;
    };

    QString className;
    QHash<QString, QString> attributeTypes;
    std::vector<Key> toOneKeys;
    std::vector<Key> toManyKeys;

    // The type of an attribute key; a null text when the class has none.
    QString attributeType(const QString& key) const { return attributeTypes.value(key); }
    bool hasRelationshipKeys() const { return !toOneKeys.empty() || !toManyKeys.empty(); }
    // Whether the key is one of the class's attribute, to-one or to-many keys.
    bool hasKey(const QString& key) const;

    // The description of a class with its inherited keys; nullptr when the
    // class has none.
    static std::shared_ptr<const DyXMLKeyDescription> descriptionForClass(const QString& className);
    // Adds or replaces the description of a class (its keys as given, no
    // inheritance).
    static void registerDescription(const DyXMLKeyDescription& description);
    // Adds the classes of a dictionary in the form above, each with the keys
    // of its superclasses. The source is read on the first lookup after the
    // registration, so a library may register while it loads, before its
    // resources are.
    static void registerDescriptions(std::function<QVariantMap()> source);
    // Grows with every registration, never 0: a caller keeping a description
    // looks it up again once this has changed.
    static quint64 generation();
};
