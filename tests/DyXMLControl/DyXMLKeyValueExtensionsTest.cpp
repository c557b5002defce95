/*
 * Reads and writes keys on domain objects, records and plain values through the same functions,
 * and checks the placeholder that stands for a missing value in dictionaries. Values go from one
 * object into a dictionary and from there into a second object. Writes to unknown keys are
 * followed through a log capture, and the last test derives global identifiers from an id or from
 * the object.
 */
#include "support/QtPrinters.h"
#include "TestDomainObjects.h"

#include "DyXMLControl/DyXMLGenericRecord.h"
#include "DyXMLControl/DyXMLGlobalID.h"
#include "DyXMLControl/DyXMLKeyValueExtensions.h"
#include "DyXMLControl/DyXMLNullValue.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

namespace {

class DyXMLKeyValueExtensionsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { TestDomainObject::registerClasses(); }
};

} // namespace

TEST_F(DyXMLKeyValueExtensionsTest, ValueDictionariesStandForMissingValuesWithThePlaceholder)
{
    const auto object = TestDomainObject::make(QStringLiteral("Reference"), {{QStringLiteral("refID"), QStringLiteral("A-1")}});
    // The object has no source, yet the dictionary keeps an entry for it, so the receiver can
    // learn that the value is missing.
    const QVariantMap values = DyXMLKeyValueExtensions::valueDictionaryForKeys(object.get(), {QStringLiteral("refID"), QStringLiteral("source")});
    EXPECT_EQ(values.value(QStringLiteral("refID")), QVariant(QStringLiteral("A-1")));
    EXPECT_TRUE(DyXMLNullValue::isNullValue(values.value(QStringLiteral("source"))));

    // Starts with a source of its own; without it the check below could not tell clearing from
    // leaving alone.
    const auto copy = TestDomainObject::make(QStringLiteral("Reference"), {{QStringLiteral("source"), QStringLiteral("old")}});
    DyXMLKeyValueExtensions::takeXMLValuesFromDictionary(copy.get(), values);
    EXPECT_EQ(copy->valueForKey(QStringLiteral("refID")), QVariant(QStringLiteral("A-1")));
    EXPECT_FALSE(copy->valueForKey(QStringLiteral("source")).isValid()) << "the placeholder stores no value";
    // An invalid variant is not the placeholder, so the two must not be swapped.
    EXPECT_FALSE(DyXMLNullValue::isNullValue(QVariant()));
}

TEST_F(DyXMLKeyValueExtensionsTest, ObjectsAndRecordsAnswerKeysAlike)
{
    const auto object = TestDomainObject::make(QStringLiteral("Reference"), {{QStringLiteral("refID"), QStringLiteral("A-1")}});
    const auto record = DyXMLGenericRecord::recordWithUserObject(object);
    EXPECT_EQ(DyXMLKeyValueExtensions::valueForKey(record.get(), QStringLiteral("refID")), QVariant(QStringLiteral("A-1")));
    EXPECT_EQ(DyXMLKeyValueExtensions::valueForKey(QVariant::fromValue(platform::ObjectRef(object)), QStringLiteral("refID")),
              QVariant(QStringLiteral("A-1")));
    // A plain text has no keys; asking it gives an invalid variant and no failure.
    EXPECT_FALSE(DyXMLKeyValueExtensions::valueForKey(QVariant(QStringLiteral("text")), QStringLiteral("refID")).isValid());

    // Has to exist before the two writes, whose messages it collects.
    platform::LogCapture log;
    DyXMLKeyValueExtensions::takeValue(object.get(), QStringLiteral("x"), QStringLiteral("colour"));
    // The placeholder object knows no refID, so the write is logged like a misspelt key.
    DyXMLKeyValueExtensions::takeValue(DyXMLNullValue::nullValue().get(), QStringLiteral("y"), QStringLiteral("refID"));
    EXPECT_EQ(log.lines(), QStringList({QStringLiteral("-(void)handleTakeValue:x forUnboundKey:\"colour\""),
                                        QStringLiteral("-(void)handleTakeValue:y forUnboundKey:\"refID\"")}));
}

TEST_F(DyXMLKeyValueExtensionsTest, GlobalIdentifiersComeFromTheIdKeyOrTheObject)
{
    const auto object = TestDomainObject::make(QStringLiteral("Reference"));
    EXPECT_TRUE(DyXMLGlobalID::globalIDForObject(object.get())->value().startsWith(QStringLiteral("ID-")));
    // Two objects without an id get different identifiers.
    EXPECT_NE(DyXMLGlobalID(object.get()).value(), DyXMLGlobalID(DyXMLNullValue::nullValue().get()).value());
    auto element = DyXMLGenericRecord::recordWithUserObject(QVariant(), QStringLiteral("Category"));
    // An element's id attribute is taken as it stands, without the "ID-" prefix.
    element->setStringValueForAttributeWithName(QStringLiteral("C-7"), QStringLiteral("id"));
    EXPECT_EQ(DyXMLGlobalID::globalIDForObject(element.get())->description(), QStringLiteral("C-7"));
}
