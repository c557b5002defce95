#pragma once

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

// How the keys of a domain class are read from an element: the type name of
// each attribute key, the to-one keys with their type names, and the to-many
// keys with the class of their elements. Type names are "NSString",
// "NSNumber", "NSCalendarDate" (or "NSDate"), "NSTextStorage" (or
// "NSAttributedString") and domain class names.
//
// The descriptions of the domain classes come from the resource
// "ClassDescriptions.plist": a dictionary from class name to a dictionary
// with "Superclass" (its keys are inherited), "Attributes", "ToOne" and
// "ToMany" (each key -> type name).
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

    // The description of a class with its inherited keys; nullptr when the
    // class has none.
    static std::shared_ptr<const DyXMLKeyDescription> descriptionForClass(const QString& className);
    // Adds or replaces the description of a class (its keys as given, no
    // inheritance), for classes the resource does not describe.
    static void registerDescription(const DyXMLKeyDescription& description);
};
