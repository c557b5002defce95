// The real iCalendar converter in the calendar model: opening ".ics" files,
// refusing data that holds no calendar, and saving in a chosen encoding.
#include "InterchangeTestSupport.h"

#include <daybrook/interchange/DyiCalendarConverter.h>

#include <DyXMLControl/DyCalendarDocumentTypes.h>
#include <DyDOMModel/DyDocumentLocation.h>
#include <DyXMLControl/DyXMLDocumentManager.h>
#include <daybrook/model/CalendarModel.h>
#include <daybrook/model/CategoryExtensions.h>
#include <daybrook/model/DyCalendarManager.h>
#include <platform/core/Log.h>
#include <platform/core/URLText.h>
#include <support/TestFiles.h>
#include <tests/daybrook/model/RegistryDoubles.h>

#include <QDir>
#include <QTemporaryDir>

namespace {

// These names serve both as the file names inside a calendar package and as the entities under
// which the editing context keeps its documents.
const QStringList kEntities{"events", "todos", "notes"};

DyXMLEditingContext& context() { return DyXMLEditingContext::defaultEditingContext(); }

// A missing document or section gives an empty list, so a failed load shows up as a readable
// difference in the comparison and not as a crash. The order of the nodes is kept, and the tests
// compare it.
QStringList uidsOf(const std::shared_ptr<DyXMLDocument>& document, const QString& entity)
{
    QStringList uids;
    if (const auto section = document ? document->elementWithName(entity) : nullptr)
        for (const DyXMLNodeRef& node : section->childNodes())
            uids.append(node->attributeValueForName("uid"));
    return uids;
}

// The editing context and the calendar manager are shared by the whole process and outlive a test.
// Each test therefore adds every path it opens to m_opened, in the form urlText() gives, so that
// TearDown can close the documents. The zone is held at Berlin for as long as the fixture lives.
class ConverterInTheModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        DyiCalendarConverter::registerConverter();
        DyCalendarManager::sharedCalendarManager().reset();
    }
    void TearDown() override
    {
        // The temporary folder is a member and goes only after TearDown, so the files are still on
        // disk while their documents are closed. A path whose loading failed is listed too, so
        // closing has to accept one without documents.
        for (const QString& path : m_opened)
            context().closeDocumentsForPath(DyDocumentLocation::withDocumentPath(path), kEntities);
        DyCalendarManager::sharedCalendarManager().reset();
    }

    QString path(const QString& relative) const { return DyDocumentLocation::resolvedPath(m_dir.filePath(relative)); }
    QString urlText(const QString& file) { return platform::URLText::fileURLWithPath(file).toString(); }

    // A copy of a package of tests/data/interchange, registered as a calendar of a document.
    DyCalendarRef addPackage(const QString& name)
    {
        const QString folder = path(name);
        // QFile::copy makes no folders, so the target folder has to exist first. Working on a copy
        // keeps the test data out of reach of a save.
        QDir().mkpath(folder);
        for (const QString& entity : kEntities)
            QFile::copy(QStringLiteral(DY_TEST_DATA_DIR "/interchange/%1/%2.xml").arg(name, entity), folder + "/" + entity + ".xml");
        m_opened.append(urlText(folder));
        auto node = DyXMLElement::elementWithTagName(CategoryExtensions::kCategoryTag);
        // The uid and the name are fixed, so this suits one package per test: a second call would
        // register another calendar under the same uid. The name comes back as X-WR-CALNAME in the
        // saved file.
        node->setStringValueForAttributeWithName("awkward", "uid");
        node->setStringValueForAttributeWithName(urlText(folder), "href");
        node->setStringValueForAttributeWithName("Awkward", "name");
        // The fixture holds on to the node and, below, to the document, so both live as long as
        // the test whatever the calendar itself keeps.
        m_nodes.push_back(node);
        auto calendar = DyCalendar::calendarWithCategory(node);
        m_document = std::make_shared<TestDocument>(urlText(folder));
        DyCalendarManager::sharedCalendarManager().registerCalendar(calendar, m_document);
        return calendar;
    }

    QTemporaryDir m_dir;
    QStringList m_opened;
    std::vector<std::shared_ptr<DyXMLElement>> m_nodes;
    std::shared_ptr<TestDocument> m_document;
    platform::DefaultTimeZoneScope m_zone{"Europe/Berlin"};
    platform::LogCapture m_log;
};

TEST_F(ConverterInTheModel, AnICalendarFileOpensWithItsItems)
{
    const QString file = path("Family.ics");
    ASSERT_TRUE(QFile::copy(QStringLiteral(DY_TEST_DATA_DIR "/interchange/google-utc.ics"), file));
    m_opened.append(urlText(file));
    // Opening the model is what loads the documents into the shared context, where the lookups
    // below find them. The model is given the plain path, the context the URL text of the same
    // file.
    const auto model = CalendarModel::modelWithDocumentPath(DyDocumentLocation::withCalendarPath(file));
    EXPECT_EQ(model->configurationDictionary().value("x-wr-calname").toString(), "Family");
    const auto events = context().documentFromPath(DyDocumentLocation::withDocumentPath(urlText(file)), "events");
    EXPECT_EQ(uidsOf(events, "events"),
              (QStringList{"allday-dtend@google.com", "allday-duration@google.com", "daily-utc@google.com", "quarterly@google.com"}));
    EXPECT_TRUE(context().documentFromPath(DyDocumentLocation::withDocumentPath(urlText(file)), "todos"));
    EXPECT_TRUE(context().documentFromPath(DyDocumentLocation::withDocumentPath(urlText(file)), "notes"));
}

// An error page where a calendar was expected replaces nothing.
TEST_F(ConverterInTheModel, DataWithoutCalendarLoadsNothing)
{
    const QString file = path("Broken.ics");
    ASSERT_TRUE(writeTestFile(file, "<html><body>Service unavailable</body></html>"));
    m_opened.append(urlText(file));
    // The model itself is not needed; the call is made for the loading it sets off. The log line
    // checked below shows that the data was read and refused, which tells this case from a file
    // that was never opened.
    CalendarModel::modelWithDocumentPath(DyDocumentLocation::withCalendarPath(file));
    EXPECT_FALSE(context().hasDocumentsForPath(DyDocumentLocation::withDocumentPath(urlText(file))));
    EXPECT_TRUE(m_log.contains("the data holds no calendar")) << m_log.lines().join("\n").toStdString();
}

TEST_F(ConverterInTheModel, SavingInAnEncodingThatLacksTheTextFailsAndWritesNothing)
{
    const DyCalendarRef calendar = addPackage("Awkward.calendar");
    const auto model = CalendarModel::modelWithDocumentPath(DyDocumentLocation::withCalendarPath(path("Awkward.calendar")));
    // Number 5 asks for Latin-1, which lacks some of the package's characters. Leaving the key
    // out, as the second save does, gives UTF-8.
    const QVariantMap latin1{{"NSSaveOperationType", 1}, {"Encoding", 5}};
    QString error;
    EXPECT_FALSE(model->commitChangesToURL(DyDocumentLocation::withPath(path("Copy.ics")), DyXMLCalendarDocumentType, latin1, &error));
    // The failure has to come before the target file is created, as even an empty file would fail
    // this check. The second save uses the same path and model, so the refused one must leave both
    // usable.
    EXPECT_FALSE(QFile::exists(path("Copy.ics")));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(m_log.contains("cannot hold")) << m_log.lines().join("\n").toStdString();

    // In UTF-8 the copy is written, and opens with the same items.
    const QVariantMap utf8{{"NSSaveOperationType", 1}};
    // The string may still hold the text of the first failure, so success is judged by the
    // returned value alone.
    ASSERT_TRUE(model->commitChangesToURL(DyDocumentLocation::withPath(path("Copy.ics")), DyXMLCalendarDocumentType, utf8, &error)) << error.toStdString();
    const QByteArray written = readTestFile(path("Copy.ics"));
    // Comparing from the first byte also rules out a byte-order mark in front of the calendar.
    EXPECT_TRUE(written.startsWith("BEGIN:VCALENDAR\r\n"));
    EXPECT_TRUE(written.contains("X-WR-CALNAME;VALUE=TEXT:Awkward\r\n"));
    m_opened.append(urlText(path("Copy.ics")));
    CalendarModel::modelWithDocumentPath(DyDocumentLocation::withCalendarPath(path("Copy.ics")));
    // The round trip is judged by the uids and their order, read from the documents that opening
    // the copy has just loaded.
    EXPECT_EQ(uidsOf(context().documentFromPath(DyDocumentLocation::withDocumentPath(urlText(path("Copy.ics"))), "events"),
                     "events"),
              (QStringList{"awk-1@daybrook", "awk-day@daybrook", "awk-midnight@daybrook", "awk-ny@daybrook"}));
}

} // namespace
