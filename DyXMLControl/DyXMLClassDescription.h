#pragma once

#include "platform/core/Object.h"

#include <QVariantMap>

// A small built-in class description with the keys of "Attachment", "ToDo"
// and "Appointment" ("attributeKeys", "toOneRelationshipKeys",
// "toManyRelationshipKeys"). It answers no keys itself: the store reads with
// the key descriptions of DyXMLKeyDescription. Asked for a class, it keeps
// that class's entry as its current one.
class DyXMLClassDescription : public platform::Object {
public:
    QString className() const override;

    static DyXMLClassDescription& classDescription();

    // The entry of the class becomes the current one; a class without an
    // entry is logged as "NSClassDescriptionNeededForClass: %@ not available".
    void classDescriptionNeededForClass(const QString& className);
    QVariantMap currentDictionary() const { return m_currentDict; }

private:
    QVariantMap m_currentDict;
};
