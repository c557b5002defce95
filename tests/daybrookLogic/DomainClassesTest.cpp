/*
 * Walks a fixed list of class names and, for each, has the shared registry create an object, asks
 * that object for its key-value interface and holds it against the key description looked up under
 * the same name. A described attribute or relation without a matching key fails with class and key
 * in the message.
 */
#include "LogicTestSupport.h"

#include "DyXMLControl/DyXMLKeyDescription.h"
#include "DyXMLControl/DyXMLUserObject.h"
#include "platform/core/KeyValueCoding.h"

// Every domain class is made by name for the store, and takes every key
// that its key description lets the store read from a file.
TEST(DomainClasses, EachIsRegisteredByNameAndHasEveryKeyOfItsDescription)
{
    const QStringList names = {"Event",   "Appointment", "ToDo",       "Note",       "TravelTime", "WorkTime", "Expense",
                               "Reminder", "Recurrence", "DayRule",    "Attachment", "Attendee",   "Reference", "Person",
                               "Customer", "Enterprise", "Employee",   "Project",    "Task",       "User"};
    for (const QString& name : names) {
        const platform::ObjectRef object = DyXMLDomainClassRegistry::shared().create(name);
        // Later lines dereference the object, its keys and its description, so the ASSERT checks
        // end the test at the first class that lacks one.
        ASSERT_TRUE(object) << name.toStdString();
        EXPECT_EQ(object->className(), name);
        const platform::KeyValueCoding* keys = platform::keyValueCoding(object.get());
        ASSERT_TRUE(keys) << name.toStdString();
        const auto description = DyXMLKeyDescription::descriptionForClass(name);
        ASSERT_TRUE(description) << name.toStdString();
        QStringList described = description->attributeTypes.keys();
        for (const auto& key : description->toOneKeys)
            described.append(key.name);
        for (const auto& key : description->toManyKeys)
            described.append(key.name);
        for (const QString& key : described)
            EXPECT_TRUE(keys->hasKey(key)) << name.toStdString() << "." << key.toStdString();
    }
}
