#pragma once

#include "TestDomainObjects.h"

#include "DyDOMModel/DyXMLDocument.h"
#include "DyXMLControl/DyXMLEditingContext.h"
#include "DyXMLControl/DyXMLGenericRecord.h"
#include "DyDOMModel/DyDocumentLocation.h"
#include "DyXMLInterface/DyXMLUserDefaultAttributes.h"
#include "platform/core/CalendarDate.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

inline const QStringList kEntities = {QStringLiteral("events"), QStringLiteral("todos"), QStringLiteral("notes")};

// The calendar at a path or URL text, as the program makes it where the
// text enters.
inline DyDocumentLocation at(const QString& path) { return DyDocumentLocation::withDocumentPath(path); }

inline QString testDataPath(const QString& relative) { return QStringLiteral(DY_TEST_DATA_DIR "/") + relative; }

// Styled text as the store reads it: the default text attributes and
// paragraph style throughout.
inline QVariant styledText(const QString& text)
{
    platform::TextAttributes attributes = DyXMLUserDefaultAttributes::defaultXMLUserAttributes();
    attributes.paragraphStyle = platform::ParagraphStyle::defaultStyle();
    return QVariant::fromValue(platform::AttributedString(text, attributes));
}

// A copy of the calendar package tests/data/store/Home.calendar in a
// temporary folder, known to the store by its URL text; the store forgets it
// after each test. Dates are read in UTC.
class StoreTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        TestDomainObject::registerClasses();
        DyXMLGenericRecord::installAsElementClass();
    }

    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_packageFolder = copyPackage(QStringLiteral("Home.calendar"));
        m_package = packageURLText(m_packageFolder);
    }

    void TearDown() override
    {
        for (const QString& path : m_opened)
            context().closeDocumentsForPath(at(path), kEntities);
        context().closeDocumentsForPath(at(m_package), kEntities);
    }

    static DyXMLEditingContext& context() { return DyXMLEditingContext::defaultEditingContext(); }

    // Copies the fixture package into the temporary folder under the name.
    QString copyPackage(const QString& name)
    {
        const QString target = m_folder.filePath(name);
        QDir().mkpath(target);
        for (const QString& entity : kEntities)
            QFile::copy(testDataPath(QStringLiteral("store/Home.calendar/%1.xml").arg(entity)),
                        target + QStringLiteral("/%1.xml").arg(entity));
        return DyDocumentLocation::resolvedPath(target);
    }

    // The URL text by which the application names a package; the store
    // forgets it after the test.
    QString packageURLText(const QString& folder)
    {
        const QString text = DyDocumentLocation::withPath(folder).key();
        m_opened.append(text);
        return text;
    }

    QString entityFile(const QString& entity) const { return m_packageFolder + QStringLiteral("/%1.xml").arg(entity); }

    // The items of an entity, loading the calendar.
    DyXMLNodeList items(const QString& entity)
    {
        const auto found = context().loadElementsForDocumentPath(at(m_package), entity);
        return found.value_or(DyXMLNodeList());
    }

    std::shared_ptr<DyXMLGenericRecord> item(const QString& entity, size_t index)
    {
        const DyXMLNodeList all = items(entity);
        return index < all.size() ? std::dynamic_pointer_cast<DyXMLGenericRecord>(all[index]) : nullptr;
    }

    platform::DefaultTimeZoneScope m_utc{"UTC"};
    QTemporaryDir m_folder;
    QString m_packageFolder;
    QString m_package;
    QStringList m_opened;
};
