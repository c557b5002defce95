#include "StoreFixture.h"
#include "tests/platform/core/ChildProcess.h"

#include "platform/core/KeyValueCoding.h"
#include "platform/core/Log.h"

#include <QRegularExpression>

#include <cstdio>
#include <random>

// A save killed at any moment must leave the package whole: the documents of
// one save, never events.xml of one save beside todos.xml of another, and
// nothing left beside it once the next save has run. A child process saves
// the package in a loop and is killed at moments drawn with a fixed seed.

namespace {

const QString kPackageVariable = QStringLiteral("DY_KILL_TEST_PACKAGE");
const QString kChildTest = QStringLiteral("PackageKillChild.DISABLED_SavesThePackageInALoop");
const std::pair<QString, QString> kItemClasses[] = {{QStringLiteral("events"), QStringLiteral("Appointment")},
                                                    {QStringLiteral("todos"), QStringLiteral("ToDo")},
                                                    {QStringLiteral("notes"), QStringLiteral("Note")}};
constexpr int kItems = 20;
// A file of the package the store does not write: every save carries it over
// into the new package, so a good part of a save is spent building the
// package beside the old one, where a kill leaves a whole copy behind.
constexpr qsizetype kAttachmentBytes = 8 << 20;

// An entity document whose items all carry the save's number as "sequence".
QByteArray entityDocument(const QString& entity, const QString& itemClass, int generation)
{
    QString text = DyXMLEditingContext::documentHeader() + QStringLiteral("<%1>").arg(entity);
    for (int i = 0; i < kItems; ++i)
        text += QStringLiteral("\n    <%1 sequence=\"%2\" uid=\"%3-%4\" startTime=\"2006-05-02 10:00:00\"/>")
                    .arg(itemClass)
                    .arg(generation)
                    .arg(entity)
                    .arg(i);
    return (text + QStringLiteral("\n</%1>\n").arg(entity)).toUtf8();
}

// One save: every item of every entity takes the next number, and the store
// commits and writes the package. Answers the number saved.
int saveNextGeneration(const QString& package)
{
    DyXMLEditingContext& context = DyXMLEditingContext::defaultEditingContext();
    int next = 0;
    for (const auto& [entity, itemClass] : kItemClasses) {
        for (const DyXMLNodeRef& node : context.loadElementsForDocumentPath(DyDocumentLocation::withSearchPath(package), entity).value_or(DyXMLNodeList())) {
            const auto record = std::dynamic_pointer_cast<DyXMLGenericRecord>(node);
            if (!record)
                continue;
            const QVariant sequence = record->valueForKey(QStringLiteral("sequence")); // binds the object
            if (next == 0)
                next = sequence.toInt() + 1;
            platform::keyValueCoding(record->userObjectRef().get())->takeValue(next, QStringLiteral("sequence"));
            context.updateObject(record->userObjectRef(), at(package), entity);
        }
    }
    QString error;
    EXPECT_TRUE(context.commitDocumentsForPathToFile(at(package), kEntities, &error)) << error.toStdString();
    return next;
}

// The number of the save a package holds, when it is whole: every document
// reads, holds all its items, and every item carries the same number; -1
// otherwise.
int wholeGeneration(const QString& folder)
{
    int generation = -1;
    for (const auto& [entity, itemClass] : kItemClasses) {
        const auto document = DyXMLDocument::documentWithData(readTestFile(folder + QStringLiteral("/%1.xml").arg(entity)));
        const auto section = document ? document->elementWithName(entity) : nullptr;
        if (!section || section->numberOfChildren() != kItems)
            return -1;
        for (const DyXMLNodeRef& item : section->childNodes()) {
            const int number = item->attributeValueForName(QStringLiteral("sequence")).toInt();
            if (generation >= 0 && number != generation)
                return -1;
            generation = number;
        }
    }
    return generation;
}

// The last "saved N" line a child wrote; `otherwise` when there is none.
int lastReportedSave(const QByteArray& output, int otherwise)
{
    int last = otherwise;
    static const QRegularExpression saved(QStringLiteral("^saved (\\d+)$"), QRegularExpression::MultilineOption);
    for (const QRegularExpressionMatch& match : saved.globalMatch(QString::fromLatin1(output)))
        last = match.captured(1).toInt();
    return last;
}

class PackageKillTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        TestDomainObject::registerClasses();
        DyXMLGenericRecord::installAsElementClass();
    }

    QStringList besideThePackage() const
    {
        return QDir(m_folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    platform::DefaultTimeZoneScope m_utc{"UTC"};
    QTemporaryDir m_folder;
};

} // namespace


TEST(PackageKillChild, DISABLED_SavesThePackageInALoop)
{
    TestDomainObject::registerClasses();
    DyXMLGenericRecord::installAsElementClass();
    platform::DefaultTimeZoneScope utc("UTC");
    const QString folder = qEnvironmentVariable(kPackageVariable.toLatin1().constData());
    ASSERT_FALSE(folder.isEmpty());
    const QString package = DyDocumentLocation::withPath(folder).key();
    for (int round = 0; round < 100000; ++round) {
        const int saved = saveNextGeneration(package);
        std::printf("saved %d\n", saved);
        std::fflush(stdout);
    }
}

TEST_F(PackageKillTest, ASaveKilledAtAnyMomentLeavesThePackageWhole)
{
    ASSERT_TRUE(m_folder.isValid());
    const QString folder = m_folder.filePath(QStringLiteral("Kill.calendar"));
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const auto& [entity, itemClass] : kItemClasses)
        ASSERT_TRUE(writeTestFile(folder + QStringLiteral("/%1.xml").arg(entity), entityDocument(entity, itemClass, 0)));
    const QByteArray attachment(kAttachmentBytes, 'a');
    ASSERT_TRUE(writeTestFile(folder + QStringLiteral("/Attachment.bin"), attachment));

    std::mt19937 random(50);
    constexpr int kKills = 30;
    int generation = 0;
    int killsWithLeftovers = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE(kill);
        const auto child = startTestInChildProcess(QStringLiteral("PackageKillChild.DISABLED_SavesThePackageInALoop"),
                                                   {{kPackageVariable, folder}});
        ASSERT_TRUE(child->waitForStarted());
        // Once its first save is done the child saves without a pause: the
        // kill comes after a drawn number of milliseconds.
        QByteArray output;
        while (!output.contains("\nsaved ") && !output.startsWith("saved ")) {
            ASSERT_TRUE(child->waitForReadyRead(60000)) << output.toStdString();
            output += child->readAllStandardOutput();
        }
        child->waitForFinished(int(random() % 60));
        child->kill();
        ASSERT_TRUE(child->waitForFinished(60000));
        output += child->readAllStandardOutput();

        const int reported = lastReportedSave(output, generation);
        const int found = wholeGeneration(folder);
        EXPECT_TRUE(found == reported || found == reported + 1)
            << "the package holds save " << found << ", the child last reported save " << reported;
        if (found < 0)
            return;
        generation = found;
        // A kill leaves at most what one save builds beside the package.
        const QStringList beside = besideThePackage();
        EXPECT_LE(beside.size(), 3) << beside.join(u' ').toStdString();
        killsWithLeftovers += beside.size() > 1;
    }
    std::printf("%d of %d kills left a build folder\n", killsWithLeftovers, kKills);

    // The next save leaves nothing beside the package.
    platform::LogCapture log;
    const QString package = DyDocumentLocation::withPath(folder).key();
    EXPECT_EQ(saveNextGeneration(package), generation + 1);
    DyXMLEditingContext::defaultEditingContext().closeDocumentsForPath(at(package), kEntities);
    EXPECT_EQ(wholeGeneration(folder), generation + 1);
    EXPECT_EQ(besideThePackage(), QStringList{QStringLiteral("Kill.calendar")});
    EXPECT_EQ(readTestFile(folder + QStringLiteral("/Attachment.bin")), attachment);
}
