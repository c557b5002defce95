// The iCalendar converter: reading calendar data into the three documents,
// and writing them back as iCalendar that we, libical and python-icalendar
// read alike.
#include "InterchangeTestSupport.h"
#include "ItemFields.h"

#include <daybrook/interchange/DyiCalendarConverter.h>

#include <DyXMLControl/DyCalendarDocumentTypes.h>
#include <DyXMLControl/DyXMLDocumentManager.h>
#include <daybrook/model/DyCalendar.h>
#include <platform/core/Clock.h>
#include <platform/core/Log.h>
#include <support/TestFiles.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

extern "C" {
#include <libical/icalrestriction.h>
}

namespace {

// Each name serves as the file name in a package, as the element that holds the items, and as the
// key in a converted calendar. The order matters as well, since items are later compared by
// position.
const QStringList kEntities{"events", "todos", "notes"};

// The macro is a string literal joined to its neighbour by the compiler, so it has to expand to a
// quoted path.
QString dataPath(const QString& name) { return QStringLiteral(DY_TEST_DATA_DIR "/interchange/") + name; }

// The documents of the calendar package, as the store reads them.
DyXMLDocumentConverter::DocumentList packageDocuments(const QString& package)
{
    DyXMLDocumentConverter::DocumentList documents;
    for (const QString& entity : kEntities) {
        // A file that fails to load is reported but still added as a null pointer, which
        // fieldsOfDocuments passes over. ASSERT_TRUE cannot be used here because it returns
        // without a value.
        auto document = DyXMLDocument::documentWithContentsOfFile(dataPath(package) + "/" + entity + ".xml");
        EXPECT_TRUE(document) << entity.toStdString();
        documents.push_back(document);
    }
    return documents;
}

// Flattens the documents into one list: by document, then by entity, then in the order of the
// child nodes. Each document is searched for all three sections, so it does not matter which
// document holds which entity. Null documents and nodes that are not records are skipped.
std::vector<ItemFields> fieldsOfDocuments(const DyXMLDocumentConverter::DocumentList& documents)
{
    std::vector<ItemFields> fields;
    for (const auto& document : documents)
        for (const QString& entity : kEntities)
            if (const auto section = document ? document->elementWithName(entity) : nullptr)
                for (const DyXMLNodeRef& node : section->childNodes())
                    if (auto record = std::dynamic_pointer_cast<DyXMLGenericRecord>(node)) {
                        record->valueForKey("uid");
                        fields.push_back(fieldsOf(*std::dynamic_pointer_cast<Event>(record->userObjectRef())));
                    }
    return fields;
}

// Reads data through a fresh converter; no value means the read failed. The URL names no file that
// is opened here, but it appears in the log message that DataWithoutCalendarIsAFailedRead looks
// for.
std::optional<DyXMLDocumentConverter::ConvertedCalendar> converted(const QByteArray& data)
{
    DyiCalendarConverter converter;
    converter.initWithData(data, QUrl("file:///tmp/x.ics"));
    return converter.convertedDocumentsByEntity();
}

// The calendar's documents saved as iCalendar.
QByteArray savedData(const DyXMLDocumentConverter::ConvertedCalendar& calendar)
{
    // Documents go in as a list in the order of kEntities, because the map they come from sorts
    // its keys by name.
    DyXMLDocumentConverter::DocumentList documents;
    for (const QString& entity : kEntities)
        documents.push_back(calendar.documents.value(entity));
    // A failed save becomes empty bytes. Two failed saves would thus compare equal, so the tests
    // look for known lines in the first save as well as comparing it with later ones.
    return DyiCalendarConverter().dataForDocuments(documents, DyiCalendarDocumentType, {}).value_or(QByteArray());
}

// Goes the whole way from bytes to documents to comparable fields. An empty result can mean a
// calendar without items or a failed read, but the failed read is also recorded as a test failure.
std::vector<ItemFields> fieldsOfData(const QByteArray& data)
{
    const auto calendar = converted(data);
    EXPECT_TRUE(calendar);
    if (!calendar)
        return {};
    DyXMLDocumentConverter::DocumentList documents;
    for (const QString& entity : kEntities)
        documents.push_back(calendar->documents.value(entity));
    return fieldsOfDocuments(documents);
}

// Turns one item printed by the Python script into our form. A missing key, or a value that is not
// a JSON string, becomes a null text, so numbers such as the sequence and the priority have to be
// printed as strings.
ItemFields fieldsOfJson(const QJsonObject& item)
{
    auto list = [&](const char* key) {
        QStringList values;
        for (const QJsonValue& value : item.value(QLatin1String(key)).toArray())
            values.append(value.toString());
        return values;
    };
    ItemFields f;
    f.kind = item.value("kind").toString();
    f.uid = item.value("uid").toString();
    f.summary = item.value("summary").toString();
    f.note = item.value("note").toString();
    f.location = item.value("location").toString();
    f.start = item.value("start").toString();
    f.end = item.value("end").toString();
    f.due = item.value("due").toString();
    f.created = item.value("created").toString();
    f.sequence = item.value("sequence").toString();
    f.priority = item.value("priority").toString();
    f.status = item.value("status").toString();
    f.rule = item.value("rule").toString();
    f.exceptions = list("exceptions");
    f.alarms = list("alarms");
    f.people = list("people");
    f.attachments = list("attachments");
    return f;
}

// Our fields in the form another reader gives them: no value is an empty text.
ItemFields withEmptyTexts(ItemFields f)
{
    // Works on a copy through pointers to its members, so the caller's fields stay as they were.
    // The list fields need no such step. A new text field in ItemFields has to be added here to be
    // treated alike.
    for (QString* text : {&f.kind, &f.uid, &f.summary, &f.note, &f.location, &f.start, &f.end, &f.due, &f.created,
                          &f.sequence, &f.priority, &f.status, &f.rule})
        if (text->isNull())
            *text = QStringLiteral("");
    return f;
}

// libical's reading of data we wrote, which it reads without an error and
// finds nothing in that RFC 5545 forbids; floating times in the zone.
std::vector<ItemFields> checkedLibicalFields(const QByteArray& data, const char* zone)
{
    // The parsed component belongs to this function and is freed at the end. When parsing gives
    // null there is nothing to free.
    icalcomponent* calendar = icalparser_parse_string(data.constData());
    EXPECT_TRUE(calendar);
    if (!calendar)
        return {};
    // The parser does not stop at a bad line but puts an error property into the component, which
    // this counts. The restriction check may add such properties too, hence the second count after
    // it.
    EXPECT_EQ(icalcomponent_count_errors(calendar), 0) << icalcomponent_as_ical_string(calendar);
    EXPECT_TRUE(icalrestriction_check(calendar)) << icalcomponent_as_ical_string(calendar);
    EXPECT_EQ(icalcomponent_count_errors(calendar), 0) << icalcomponent_as_ical_string(calendar);
    // The fields have to be taken before the component is freed. The built-in zone belongs to
    // libical and is not freed here.
    std::vector<ItemFields> fields = itemFieldsOfCalendar(calendar, icaltimezone_get_builtin_timezone(zone));
    icalcomponent_free(calendar);
    return fields;
}

// Runs its tests once for each zone in the instantiation below, as the meaning of floating times
// and of midnight depends on the default zone. The parameter is the zone's name.
class DyiCalendarConverterTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { DyiCalendarConverter::registerConverter(); }

    // Members are built before SetUp runs and in the order written, so the zone is already in
    // place when the clock is made and the converter registered.
    platform::DefaultTimeZoneScope m_zone{GetParam()};
    platform::FixedClock m_clock{QDateTime(QDate(2024, 6, 1), QTime(12, 0), Qt::UTC)};
    platform::LogCapture m_log;
};

// Every kind of item with awkward texts, written and read back by us, by
// libical and by python-icalendar: the same fields, and no complaint.
TEST_P(DyiCalendarConverterTest, ExportsReadBackAlikeEverywhere)
{
    const auto documents = packageDocuments("Awkward.calendar");
    const std::vector<ItemFields> original = fieldsOfDocuments(documents);
    // Fixes the number of items, so that a package read as empty cannot let the comparisons below
    // pass without comparing anything.
    ASSERT_EQ(original.size(), 6u);
    const std::optional<QByteArray> data = DyiCalendarConverter().dataForDocuments(documents, DyiCalendarDocumentType, {});
    ASSERT_TRUE(data);

    // Ours.
    const std::vector<ItemFields> ours = fieldsOfData(*data);
    // The sizes have to agree before items are compared by index. The comparison by position also
    // requires that writing and reading keep the items in order.
    ASSERT_EQ(ours.size(), original.size());
    for (size_t i = 0; i < ours.size(); ++i)
        EXPECT_EQ(ours[i], original[i]) << "item " << i;

    // libical: no errors, nothing RFC 5545 forbids, the same fields.
    const std::vector<ItemFields> theirs = checkedLibicalFields(*data, GetParam());
    ASSERT_EQ(theirs.size(), original.size());
    for (size_t i = 0; i < theirs.size(); ++i)
        EXPECT_EQ(withEmptyTexts(original[i]), withEmptyTexts(theirs[i])) << "libical, item " << i;

    // python-icalendar.
    QTemporaryDir folder;
    // The script reads from a path, so the export goes to a file. The folder has to outlive the
    // process, which it does as a local of the test.
    ASSERT_TRUE(writeTestFile(folder.filePath("export.ics"), *data));
    QProcess python;
    python.start(QStringLiteral(DY_PYTHON3), {QStringLiteral(DY_SOURCE_DIR "/tests/daybrook/interchange/read_with_icalendar.py"),
                                               folder.filePath("export.ics")});
    // Waits at most 60 seconds. A process that never started or did not finish in time fails here,
    // before its exit code is looked at.
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    // Output that is not a JSON array becomes an empty array, which the size check on the next
    // line catches.
    const QJsonArray items = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    ASSERT_EQ(size_t(items.size()), original.size());
    for (size_t i = 0; i < original.size(); ++i)
        EXPECT_EQ(withEmptyTexts(original[i]), withEmptyTexts(fieldsOfJson(items[qsizetype(i)].toObject())))
            << "python-icalendar, item " << i;
}

// Files of other programs read, written back and read by libical: zoned
// series (UTC, a zone of the file's own, IANA zones, floating, days), to-dos
// with a due date alone with their rules and alarms, and a series with extra
// dates (which the model does not keep: the export holds what was kept).
TEST_P(DyiCalendarConverterTest, ReadFilesWriteBackWhatLibicalReadsAlike)
{
    for (const char* file : {"zoned-series.ics", "due-only-todos.ics"}) {
        SCOPED_TRACE(file);
        const std::vector<ItemFields> original = fieldsOfData(readTestFile(dataPath(QString::fromLatin1(file))));
        ASSERT_FALSE(original.empty());
        // The file is read a second time because fieldsOfData returns the fields and not the
        // documents, and the export needs the documents.
        const auto calendar = converted(readTestFile(dataPath(QString::fromLatin1(file))));
        ASSERT_TRUE(calendar);
        DyXMLDocumentConverter::DocumentList documents;
        for (const QString& entity : kEntities)
            documents.push_back(calendar->documents.value(entity));
        const std::optional<QByteArray> data = DyiCalendarConverter().dataForDocuments(documents, DyiCalendarDocumentType, {});
        ASSERT_TRUE(data);
        // The export is measured against what the first reading kept, not against the file itself,
        // so details the model drops do not count as differences.
        EXPECT_EQ(fieldsOfData(*data), original);
        const std::vector<ItemFields> theirs = checkedLibicalFields(*data, GetParam());
        ASSERT_EQ(theirs.size(), original.size());
        for (size_t i = 0; i < theirs.size(); ++i)
            EXPECT_EQ(withEmptyTexts(original[i]), withEmptyTexts(theirs[i])) << "libical, item " << i;
    }
    // The due-only to-do's rule and both alarms made it, the relative one
    // counting from the due date.
    const std::vector<ItemFields> items = fieldsOfData(readTestFile(dataPath("due-only-todos.ics")));
    ASSERT_EQ(items.size(), 3u);
    const ItemFields& weekly = items[1];
    ASSERT_EQ(weekly.uid, "due-only-weekly");
    EXPECT_EQ(weekly.rule, "freq=weekly;interval=1;count=4;wkst=mo");
    // One alarm is an offset and the other a fixed moment, marked with T: and given in UTC. The
    // expected text is the same in both test zones, so neither may be shifted by the default zone.
    EXPECT_EQ(weekly.alarms, (QStringList{"display -1800", "sound T:2024-06-10T12:00:00Z"}));
    ASSERT_EQ(items[2].uid, "due-only-day");
    EXPECT_EQ(items[2].alarms, QStringList{"display -86400"});
}

TEST_P(DyiCalendarConverterTest, DaysStayDaysAndEveryZoneHasItsComponent)
{
    const std::optional<QByteArray> data =
        DyiCalendarConverter().dataForDocuments(packageDocuments("Awkward.calendar"), DyiCalendarDocumentType, {});
    ASSERT_TRUE(data);
    const QString text = QString::fromUtf8(*data);
    // The end day is exclusive: the 15th to the 16th is a single day. Were the day handled as a
    // moment, midnight in Berlin would be 23:00 UTC on the day before.
    EXPECT_TRUE(text.contains("DTSTART;VALUE=DATE:20240315\r\nDTEND;VALUE=DATE:20240316\r\n"));
    // An event that does have a time keeps its own zone and wall clock time, also in the run whose
    // default zone is UTC.
    EXPECT_TRUE(text.contains("DTSTART;TZID=Europe/Berlin:20240320T000000\r\n"));
    // "TZID=" is the parameter on a date and "TZID:" at the start of a line names a zone
    // component. The sets drop repeats, so a zone used by several dates counts once.
    QSet<QString> used, defined;
    for (const auto& match : QRegularExpression("TZID=([^:;]+)").globalMatch(text))
        used.insert(match.captured(1));
    for (const auto& match : QRegularExpression("\r\nTZID:([^\r]+)").globalMatch(text))
        defined.insert(match.captured(1));
    EXPECT_EQ(used, (QSet<QString>{"Europe/Berlin", "America/New_York"}));
    // Equality works both ways: no date refers to a zone without a component, and no component is
    // written for a zone that goes unused.
    EXPECT_EQ(defined, used);
    // The limit counts bytes and not characters, hence the way back to UTF-8: a character such as
    // é takes two.
    for (const QString& line : text.split("\r\n"))
        EXPECT_LE(line.toUtf8().size(), 75) << line.toStdString();
}

// The parameter cannot serve as the test name because gtest allows only letters, digits and
// underscores there, and "Europe/Berlin" holds a slash. Another zone added to the values needs a
// name of its own in the function.
INSTANTIATE_TEST_SUITE_P(Zones, DyiCalendarConverterTest, ::testing::Values("Europe/Berlin", "UTC"),
                         [](const auto& info) { return std::string(info.param) == "UTC" ? "UTC" : "Berlin"; });

// For tests that need one zone only. Unlike the other fixture it pins no clock, so expected bytes
// here must not depend on the time of the run.
class DyiCalendarConverterReading : public ::testing::Test {
protected:
    platform::DefaultTimeZoneScope m_zone{"Europe/Berlin"};
    platform::LogCapture m_log;
};

// A calendar saved again and again stays what its first save wrote, byte for
// byte, and reads back to the same bytes: an item without UID keeps the uid
// it was given as it was read (the same data read again gives it again; two
// items of the same text get two), and text values, the uid among them, are
// unescaped once when read and escaped once when written.
TEST_F(DyiCalendarConverterReading, SavesOfACalendarWriteTheSameBytes)
{
    const QByteArray item = "DTSTAMP:20240301T080000Z\r\nDTSTART:20240305T100000Z\r\n";
    // The first two events are the same text, and the to-do has the same summary and times as they
    // do, which makes them the hardest items to give different uids. The third event's own UID
    // reads as a,b;c\d.
    const QByteArray data = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n"
                            "BEGIN:VEVENT\r\n" + item + "SUMMARY:no uid\r\nEND:VEVENT\r\n"
                            "BEGIN:VEVENT\r\n" + item + "SUMMARY:no uid\r\nEND:VEVENT\r\n"
                            "BEGIN:VEVENT\r\nUID:a\\,b\\;c\\\\d\r\n" + item + "SUMMARY:x\\, y\\; z\\\\ w\r\n"
                            "LOCATION:p\\,q\r\nEND:VEVENT\r\n"
                            "BEGIN:VTODO\r\n" + item + "SUMMARY:no uid\r\nEND:VTODO\r\n"
                            "END:VCALENDAR\r\n";
    const auto first = converted(data);
    ASSERT_TRUE(first);
    const QByteArray saved = savedData(*first);
    const QList<QByteArray> lines = saved.split('\n');
    QList<QByteArray> uids;
    for (const QByteArray& line : lines)
        if (line.startsWith("UID:"))
            uids.append(line.trimmed());
    ASSERT_EQ(uids.size(), 4) << saved.toStdString();
    EXPECT_EQ(QSet<QByteArray>(uids.begin(), uids.end()).size(), 4) << saved.toStdString();
    EXPECT_TRUE(uids.contains("UID:a\\,b\\;c\\\\d")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("SUMMARY:x\\, y\\; z\\\\ w\r\n")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("LOCATION:p\\,q\r\n")) << saved.toStdString();

    // Saving the same documents twice shows that a save does not change them. Saving a second
    // reading of the same data shows that the uids given come from the data and not from chance.
    // Reading the save back shows that a uid once written is kept.
    EXPECT_EQ(savedData(*first), saved);
    EXPECT_EQ(savedData(*converted(data)), saved);
    const auto reread = converted(saved);
    ASSERT_TRUE(reread);
    EXPECT_EQ(savedData(*reread), saved);
}

// Every text property reads as its plain text, each escape resolved once,
// and saves back to the line it was read from, however awkward the text:
// commas, semicolons, backslashes (a backslash before "n" among them), line
// breaks, colons and quotes.
TEST_F(DyiCalendarConverterReading, TextValuesReadOnceAndWriteBackTheirLines)
{
    struct Text {
        QByteArray line; // as written, escaped
        QString plain;   // as read
    };
    const std::vector<Text> texts{
        {"a\\,b", "a,b"},
        {"a\\;b", "a;b"},
        {"a\\\\b", "a\\b"},
        {"first\\nsecond", "first\nsecond"},
        {"ends in a backslash\\\\", "ends in a backslash\\"},
        {"\\\\n is no line break", "\\n is no line break"},
        {"\\\\\\,\\;\\n\\\\\\\\", "\\,;\n\\\\"},
        {"mailto:x@example.org \"quoted\"", "mailto:x@example.org \"quoted\""},
        {"Caf\xC3\xA9 \\, K\xC3\xB6ln", QString::fromUtf8("Café , Köln")},
        // A scheme with no address after it stays text as it stands.
        {"See https://\tintranet.example.org/r for it", "See https://\tintranet.example.org/r for it"},
        {"a http:// b", "a http:// b"},
    };
    // Pairs each property with the member its value ends up in, so one loop can check them all.
    // Another text property needs just a row here.
    const struct {
        QByteArray property;
        QString ItemFields::*field;
    } properties[]{
        {"UID", &ItemFields::uid},
        {"SUMMARY", &ItemFields::summary},
        {"DESCRIPTION", &ItemFields::note},
        {"LOCATION", &ItemFields::location},
    };
    for (const auto& [property, field] : properties) {
        for (const Text& text : texts) {
            const QByteArray line = property + ":" + text.line + "\r\n";
            const QByteArray data = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\n"
                                    + (property == "UID" ? QByteArray() : QByteArray("UID:u1\r\n")) + line
                                    + "DTSTAMP:20240301T080000Z\r\nDTSTART:20240305T100000Z\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
            const std::vector<ItemFields> items = fieldsOfData(data);
            ASSERT_EQ(items.size(), 1u) << line.toStdString();
            EXPECT_EQ(items[0].*field, text.plain) << line.toStdString();

            const auto calendar = converted(data);
            ASSERT_TRUE(calendar);
            const QByteArray saved = savedData(*calendar);
            // The line feed before and the line end after make this match a whole line and not
            // part of one. It relies on the line not being folded, so new texts have to fit into
            // 75 bytes together with the longest name, DESCRIPTION.
            EXPECT_TRUE(saved.contains("\n" + line)) << line.toStdString() << "\n" << saved.toStdString();
            const auto reread = converted(saved);
            ASSERT_TRUE(reread);
            EXPECT_EQ(savedData(*reread), saved) << line.toStdString();
        }
    }
}

TEST_F(DyiCalendarConverterReading, FilesItTakes)
{
    DyiCalendarConverter converter;
    // The ending of the path decides, in any case of letters. The scheme does not matter and a
    // query after the path is ignored.
    for (const char* url : {"file:///a/b.ics", "file:///a/b.ICS", "file:///a/b.vcs", "webcal://h/x.Vcs", "http://h/cal.ics?x=1"})
        EXPECT_TRUE(converter.canInitWithURL(QUrl(url))) << url;
    // Only the last ending counts, so b.ics.bak is not taken, and a file simply called "ics" has
    // no ending at all.
    for (const char* url : {"file:///a/b.calendar", "file:///a/b.ics.bak", "file:///a/ics", "http://h/x.html"})
        EXPECT_FALSE(converter.canInitWithURL(QUrl(url))) << url;
    EXPECT_TRUE(converter.canConvertToType(DyiCalendarDocumentType));
    EXPECT_TRUE(converter.canConvertToType(DyvCalDocumentType));
    EXPECT_FALSE(converter.canConvertToType("HTML"));
}

TEST_F(DyiCalendarConverterReading, DataWithoutCalendarIsAFailedRead)
{
    // The length is given for the third input because it begins with a zero byte, at which a plain
    // string literal would end. The last input is an event without a calendar around it, and it
    // has to stay last for the check after the loop.
    const QByteArray inputs[] = {"<html><body><h1>404 Not Found</h1></body></html>", "", QByteArray("\x00\x01\x02\xFF", 4),
                                 "BEGIN:VEVENT\nUID:x\nEND:VEVENT\n"};
    for (const QByteArray& input : inputs) {
        // Without this a message left by an earlier input could satisfy the check.
        m_log.clear();
        EXPECT_FALSE(converted(input)) << input.toStdString();
        EXPECT_TRUE(m_log.contains("cannot read file:///tmp/x.ics")) << m_log.lines().join("\n").toStdString();
    }
    // The log still holds the last input's message. Its lines are 13, 6 and 11 bytes long with
    // their line feeds, 30 in all, and each line feed is shown as a dot.
    EXPECT_TRUE(m_log.contains("the data holds no calendar (30 bytes beginning \"BEGIN:VEVENT.UID:x.END:VEVENT.\")"));
    // An empty calendar is a calendar: three empty documents.
    const auto empty = converted("BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->documents.keys(), (QStringList{"events", "notes", "todos"}));
    for (const QString& entity : kEntities)
        EXPECT_FALSE(empty->documents.value(entity)->elementWithName(entity)->hasChildNodes());
}

// The reader's records become document nodes as the text of the records
// would when parsed, without parsing.
TEST_F(DyiCalendarConverterReading, NodesEqualTheParsedText)
{
    for (const char* name : {"google-utc.ics", "outlook-windows-zones.ics", "made-up-tzid.ics", "vcalendar10-qp.vcs"}) {
        DyiCalendarConverter converter;
        converter.initWithData(readTestFile(dataPath(name)), QUrl());
        const auto reading = converter.readRecords();
        ASSERT_TRUE(reading) << name;
        // The reading is passed without being moved, so its records are still there for the loop
        // below to turn into text.
        const auto documents = DyiCalendarConverter::documentsForRecords(*reading);
        for (const QString& entity : kEntities) {
            QString items;
            const QString kind = entity == "events" ? "Appointment" : entity == "todos" ? "ToDo" : "Note";
            // Records of all kinds share one list. Picking one kind at a time keeps their order
            // within the section, which the compared texts depend on.
            for (const VContentRecord& record : reading->records)
                if (record.name() == kind)
                    items += record.xmlString();
            const auto parsed = DyXMLDocument::documentWithString(DyXMLEditingContext::documentHeader() + "<" + entity + ">"
                                                                  + items + "</" + entity + ">\n");
            ASSERT_TRUE(parsed);
            // Comparing descriptions covers the header, the nesting and the order of the nodes in
            // one go.
            EXPECT_EQ(documents.documents.value(entity)->description(), parsed->description()) << name << " " << entity.toStdString();
        }
    }
}

// The documents of a reading given to spend, and those the converter makes
// record by record as it reads, equal those of a kept reading; spent records
// go as their nodes are made, and the nodes (from the import's slabs) live on
// after the reading, the converter and their documents are gone.
TEST_F(DyiCalendarConverterReading, SpentAndStreamedReadingsGiveTheSameDocumentsWhoseNodesOutliveThem)
{
    // A node's text without the indentation its depth in a document gives it.
    const auto unindented = [](const DyXMLNode& node) {
        QStringList lines = node.description().split(u'\n');
        for (QString& line : lines)
            line = line.trimmed();
        return lines.join(QString());
    };
    for (const char* name : {"google-utc.ics", "outlook-windows-zones.ics", "vcalendar10-qp.vcs"}) {
        // Declared outside the inner block, so this reference is what remains of the import when
        // the block ends.
        DyXMLNodeRef item;
        QString itemText;
        {
            DyiCalendarConverter converter;
            converter.initWithData(readTestFile(dataPath(name)), QUrl());
            const auto kept = converter.readRecords();
            // A second reading of the same data, since one is kept as the measure and the other is
            // given away.
            auto spent = converter.readRecords();
            ASSERT_TRUE(kept && spent) << name;
            const auto expected = DyiCalendarConverter::documentsForRecords(*kept);
            const auto documents = DyiCalendarConverter::documentsForRecords(std::move(*spent));
            // Destroys what is left of the spent reading before its documents are compared, so
            // nodes that still pointed into it would not go unnoticed.
            spent.reset();
            const auto streamed = converter.convertedDocumentsByEntity();
            ASSERT_TRUE(streamed) << name;
            EXPECT_EQ(streamed->configDict, kept->configuration) << name;
            for (const QString& entity : kEntities) {
                const QString text = expected.documents.value(entity)->description();
                EXPECT_EQ(documents.documents.value(entity)->description(), text) << name << " " << entity.toStdString();
                EXPECT_EQ(streamed->documents.value(entity)->description(), text) << name << " " << entity.toStdString();
                const auto section = streamed->documents.value(entity)->elementWithName(entity);
                // Takes the last item of the first section that has one. Not each file fills each
                // section, but each has to give at least one item, as the check after the loop
                // requires.
                if (!item && section->hasChildNodes())
                    item = section->childNodes().back();
            }
            ASSERT_TRUE(item) << name;
            // The text is taken while the documents still exist, to be compared with the node's
            // text once they are gone.
            itemText = unindented(*item);
        }
        // Makes sure the node has content with closing tags, so that the comparison below is not
        // one of two empty texts.
        EXPECT_TRUE(itemText.contains("</")) << name;
        EXPECT_EQ(unindented(*item), itemText) << name;
    }
}

TEST_F(DyiCalendarConverterReading, WritesInTheChosenEncodingOrNotAtAll)
{
    // Encoding 5 is Latin 1, as the message checked below says. A character it lacks makes the
    // whole save fail instead of being replaced.
    const auto documents = packageDocuments("Awkward.calendar");
    platform::LogCapture log;
    // The calendar's texts hold characters Latin 1 lacks: no data and the reason.
    EXPECT_FALSE(DyiCalendarConverter().dataForDocuments(documents, DyiCalendarDocumentType, {{"Encoding", 5}}));
    EXPECT_TRUE(log.contains("the calendar holds text that ISO-8859-1 cannot hold")) << log.lines().join("\n").toStdString();
    const auto latin = DyXMLDocument::documentWithString(DyXMLEditingContext::documentHeader()
                                                         + R"(<events><Appointment uid="l1"><summary>Café Köln</summary></Appointment></events>)");
    // A single document is enough; the list need not hold all three. The accented letters come out
    // as one byte each, E9 and F6, where UTF-8 would need two.
    const auto bytes = DyiCalendarConverter().dataForDocuments({latin}, DyvCalDocumentType, {{"Encoding", 5}});
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(bytes->contains("SUMMARY:Caf\xE9 K\xF6ln\r\n"));
    // An unknown encoding number gives no data rather than falling back to some default.
    EXPECT_FALSE(DyiCalendarConverter().dataForDocuments({latin}, DyiCalendarDocumentType, {{"Encoding", 99}}));
}

TEST_F(DyiCalendarConverterReading, EventsTodosAndNotesInThisOrderWithTheCalendarsHeader)
{
    auto documents = packageDocuments("Awkward.calendar");
    std::reverse(documents.begin(), documents.end());
    auto category = DyXMLElement::elementWithTagName("Category");
    // Attribute values are given as XML text, so &amp; stands for a plain ampersand, and the
    // calendar name is written with "&" in the header.
    category->setStringValueForAttributeWithName("Team, \"A\" &amp; B", "name");
    category->setStringValueForAttributeWithName("cal-1", "uid");
    category->setStringValueForAttributeWithName("For the team;\nall of it", "summary");
    const QVariantMap context{{"Calendar", QVariant::fromValue(DyCalendar::calendarWithCategory(category))}};
    const QString text = QString::fromUtf8(*DyiCalendarConverter().dataForDocuments(documents, DyiCalendarDocumentType, context));
    // Pins the order of the header lines as well as their text. Commas and semicolons are escaped
    // and the line break becomes \n, while quotes stay as they are. The zone is the default one
    // that the fixture sets.
    EXPECT_TRUE(text.startsWith("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//norwent software//daybrook 3.0//EN\r\n"
                                "X-WR-CALNAME;VALUE=TEXT:Team\\, \"A\" & B\r\nX-WR-RELCALID:cal-1\r\n"
                                "X-WR-CALDESC;VALUE=TEXT:For the team\\;\\nall of it\r\nX-WR-TIMEZONE;VALUE=TEXT:Europe/Berlin\r\n"
                                "CALSCALE:GREGORIAN\r\n"))
        << text.toStdString();
    // The first place of each kind is enough for the order between the kinds. The check on the
    // ending then makes sure that a note is the last item before the calendar closes.
    const qsizetype event = text.indexOf("BEGIN:VEVENT");
    const qsizetype todo = text.indexOf("BEGIN:VTODO");
    const qsizetype note = text.indexOf("BEGIN:VJOURNAL");
    EXPECT_TRUE(event < todo && todo < note) << text.toStdString();
    EXPECT_TRUE(text.endsWith("END:VJOURNAL\r\nEND:VCALENDAR\r\n"));
}

} // namespace
