// Merging a local calendar into its server copy: which items the published
// copy holds, the state the delegate hears, and what is logged.
#include "InterchangeTestSupport.h"

#include <daybrook/interchange/DyMergeController.h>
#include <daybrook/interchange/DyMergeDelegate.h>
#include <daybrook/interchange/DyiCalendarConverter.h>

#include <DyDOMModel/DyDocumentLocation.h>
#include <daybrook/model/DyCalendar.h>
#include <platform/core/Log.h>
#include <platform/core/URLText.h>
#include <support/TestFiles.h>

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// local() writes one document for each of these names and TearDown closes documents by the same
// names, so both have to work from one list.
const QStringList kEntities{"events", "todos", "notes"};

// Keeps the calls in the order they arrive. It derives from platform::Object as well as the
// delegate interface because mergeCalendar also accepts a plain Object, as the last test shows.
class DelegateDouble : public platform::Object, public DyMergeDelegate {
public:
    void mergeHasConflict(int state) override { conflicts.push_back(state); }
    void mergeCompleteWithData(const QByteArray& data, int state) override { completed.push_back({data, state}); }
    std::vector<int> conflicts;
    std::vector<std::pair<QByteArray, int>> completed;
};

// An item of the server copy or the local calendar.
struct Item {
    // An empty string, not null, means the item has no uid: both writers look at its first
    // character.
    const char* uid;
    const char* summary;
    int sequence = -1; // none
    // Null for none, otherwise written like "2024-03-12 10:00:00", which goes into the local XML
    // as it stands.
    const char* recurid = nullptr;
};

// Values go into the XML unescaped, so test items have to keep clear of quotes, ampersands and
// angle brackets.
QString xmlOf(const Item& item)
{
    QString xml = QStringLiteral(R"(<Appointment startTime="2024-03-05 10:00:00")");
    if (*item.uid)
        xml += QStringLiteral(R"( uid="%1")").arg(QString::fromLatin1(item.uid));
    // Only a negative number leaves the attribute out; a sequence of 0 would be written.
    if (item.sequence >= 0)
        xml += QStringLiteral(R"( sequence="%1")").arg(item.sequence);
    if (item.recurid)
        xml += QStringLiteral(R"( recurid="%1")").arg(QString::fromLatin1(item.recurid));
    return xml + QStringLiteral("><summary>%1</summary></Appointment>").arg(QString::fromLatin1(item.summary));
}

// Writes the same kind of item as iCalendar text, with the CRLF line ends that format requires. An
// empty list still gives a calendar, only one without events.
QByteArray serverData(const std::vector<Item>& items)
{
    QString text = QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\n");
    for (const Item& item : items) {
        text += QStringLiteral("BEGIN:VEVENT\r\n");
        if (*item.uid)
            text += QStringLiteral("UID:%1\r\n").arg(QString::fromLatin1(item.uid));
        if (item.sequence >= 0)
            text += QStringLiteral("SEQUENCE:%1\r\n").arg(item.sequence);
        // Turns the XML form of the date into the iCalendar one: "2024-03-12 10:00:00" loses its
        // dashes and colons, then the space becomes T, giving 20240312T100000.
        if (item.recurid)
            text += QStringLiteral("RECURRENCE-ID;TZID=Europe/Berlin:%1\r\n").arg(QString::fromLatin1(item.recurid).remove('-').remove(':').replace(' ', 'T'));
        text += QStringLiteral("DTSTART;TZID=Europe/Berlin:20240305T100000\r\nSUMMARY:%1\r\nEND:VEVENT\r\n").arg(QString::fromLatin1(item.summary));
    }
    return (text + QStringLiteral("END:VCALENDAR\r\n")).toUtf8();
}

// The items of published data as "uid summary".
QStringList itemsOf(const QByteArray& data)
{
    QStringList items;
    // Reads the published bytes back through the parser and takes the first child of each record
    // as its summary. An item without uid comes out as " Summary" with a leading space, which
    // PublishedCopy relies on to tell it apart.
    for (const VContentRecord& record : StringVContentParsingExtension::vContentWithData(data, nullptr))
        items.append(record.attribute("uid") + u' ' + record.children()[0].childrenXMLString());
    return items;
}

// A test calls local() first, which sets m_calendar, and then merge(), which uses it.
class DyMergeControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DyiCalendarConverter::registerConverter();
        ASSERT_TRUE(m_folder.isValid());
    }
    void TearDown() override
    {
        // The default editing context is shared beyond one test, so the documents of this package
        // are closed before the temporary folder goes. The check on m_calendar matters when SetUp
        // fails, since TearDown runs even then.
        if (m_calendar)
            DyXMLEditingContext::defaultEditingContext().closeDocumentsForPath(m_calendar->usedLocation(), kEntities);
    }

    // A local calendar package of the items.
    void local(const std::vector<Item>& items)
    {
        const QString package = m_folder.filePath("Local.calendar");
        QDir().mkpath(package);
        QString events;
        for (const Item& item : items)
            events += xmlOf(item);
        // All three documents are written, though only "events" ever holds items; the other two
        // are empty root elements. ASSERT_TRUE needs a function returning void, which is why the
        // calendar is left in m_calendar and not returned.
        for (const QString& entity : kEntities)
            ASSERT_TRUE(writeTestFile(package + "/" + entity + ".xml",
                                      (DyXMLEditingContext::documentHeader() + "<" + entity + ">"
                                       + (entity == "events" ? events : QString()) + "</" + entity + ">\n")
                                          .toUtf8()));
        // The calendar is made from a category element whose href is the file URL of the package
        // just written.
        auto category = DyXMLElement::elementWithTagName("Category");
        category->setStringValueForAttributeWithName(platform::URLText::fileURLWithPath(package).toString(), "href");
        category->setStringValueForAttributeWithName("Local", "name");
        m_calendar = DyCalendar::calendarWithCategory(category);
    }

    // Each merge gets a delegate of its own, so the recorded calls belong to that merge alone.
    // Callers read them as soon as this returns.
    std::shared_ptr<DelegateDouble> merge(const std::vector<Item>& server)
    {
        auto delegate = std::make_shared<DelegateDouble>();
        DyMergeController::mergeCalendar(m_calendar, serverData(server), delegate);
        return delegate;
    }

    // The local startTime names no zone while the server's DTSTART names Europe/Berlin; with this
    // default zone both mean the same 10:00.
    platform::DefaultTimeZoneScope m_zone{"Europe/Berlin"};
    platform::LogCapture m_log;
    QTemporaryDir m_folder;
    DyCalendarRef m_calendar;
};

struct MergeCase {
    const char* name;
    std::vector<Item> local;
    std::vector<Item> server;
    // The state expected with the data. 1 does not mean that a local item won:
    // LowerLocalSequenceKeepsTheServers expects 1 although the server's text is published.
    int state;
    // Compared in order: the server's items keep their places and added local ones follow.
    QStringList published;
};

class DyMergeCases : public DyMergeControllerTest, public ::testing::WithParamInterface<MergeCase> {};

TEST_P(DyMergeCases, PublishedCopy)
{
    local(GetParam().local);
    const auto delegate = merge(GetParam().server);
    EXPECT_TRUE(delegate->conflicts.empty());
    // An ASSERT, because the lines below index the first entry.
    ASSERT_EQ(delegate->completed.size(), 1u);
    EXPECT_EQ(delegate->completed[0].second, GetParam().state);
    // "*" stands for the uid the writer gives an item that has none.
    QStringList published = itemsOf(delegate->completed[0].first);
    // "xyz Nameless" becomes "* Nameless" where the case expects a star; section from field 1
    // keeps summaries of several words whole. An item published without uid starts with a space,
    // is left alone and so fails the comparison. Stopping at the shorter list is enough, since
    // EXPECT_EQ still reports a differing length.
    for (qsizetype i = 0; i < published.size() && i < GetParam().published.size(); ++i)
        if (GetParam().published[i].startsWith("* ") && !published[i].startsWith(' '))
            published[i] = "* " + published[i].section(' ', 1);
    EXPECT_EQ(published, GetParam().published);
}

// In KnownReplacementMatchesItself all four items have uid "s", so the uid alone cannot pair them.
// The recurid pairs the two replacements, local sequence 2 beats server sequence 1, and the series
// stays as it was. The names become part of the test names, so they must be unique and hold only
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Table, DyMergeCases,
    ::testing::Values(
        MergeCase{"SameItems", {{"a", "A", 1}, {"b", "B"}}, {{"a", "A", 1}, {"b", "B"}}, 0, {"a A", "b B"}},
        MergeCase{"LocalOnlyItemIsAdded", {{"a", "A"}, {"new", "New"}}, {{"a", "A"}}, 1, {"a A", "new New"}},
        // A local edit (higher sequence) is published; an older local one is not.
        MergeCase{"HigherLocalSequenceWins", {{"a", "A edited", 2}}, {{"a", "A", 1}}, 1, {"a A edited"}},
        MergeCase{"LowerLocalSequenceKeepsTheServers", {{"a", "A old", 1}}, {{"a", "A newer", 3}}, 1, {"a A newer"}},
        MergeCase{"LocalWithoutSequenceCountsAsUnchanged", {{"a", "A local"}}, {{"a", "A", 4}}, 0, {"a A"}},
        MergeCase{"ServerItemDeletedLocallyStays", {{"a", "A"}}, {{"a", "A"}, {"gone", "Gone"}}, 0, {"a A", "gone Gone"}},
        // A series and the item replacing one of its occurrences share a uid.
        MergeCase{"NewLocalReplacementIsAdded",
                  {{"s", "Series"}, {"s", "Moved", -1, "2024-03-12 10:00:00"}},
                  {{"s", "Series"}},
                  1,
                  {"s Series", "s Moved"}},
        MergeCase{"KnownReplacementMatchesItself",
                  {{"s", "Series"}, {"s", "Moved again", 2, "2024-03-12 10:00:00"}},
                  {{"s", "Series"}, {"s", "Moved", 1, "2024-03-12 10:00:00"}},
                  1,
                  {"s Series", "s Moved again"}},
        MergeCase{"ServerItemWithoutUidIsKept", {{"a", "A"}}, {{"", "Nameless"}, {"a", "A"}}, 0, {"* Nameless", "a A"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DyMergeControllerTest, WhatIsLogged)
{
    // Against the server copy below, "a" has sequence 2 over 1 and is logged as changed, while
    // "new" has no counterpart there. Two items on each side give the two counts of 2.
    local({{"a", "A", 2}, {"new", "New"}});
    const auto first = merge({{"a", "A", 1}, {"", "Nameless"}});
    EXPECT_TRUE(m_log.contains("newArray: 2 oldArray: 2")) << m_log.lines().join("\n").toStdString();
    EXPECT_TRUE(m_log.contains("element is changed: a"));
    EXPECT_TRUE(m_log.contains("element is not in old resource: new"));
    // A server item without UID is given one as it is read, made from its
    // text: no item is without uid, and every merge of the same server copy
    // publishes it under the same uid.
    EXPECT_FALSE(m_log.contains("a server item without uid is kept"));
    // Serializes the server copy afresh with the same items; a uid drawn at random would make the
    // two published lists differ.
    const auto again = merge({{"a", "A", 1}, {"", "Nameless"}});
    ASSERT_EQ(first->completed.size(), 1u);
    ASSERT_EQ(again->completed.size(), 1u);
    const QStringList published = itemsOf(first->completed[0].first);
    EXPECT_EQ(itemsOf(again->completed[0].first), published);
    // Requires at least one character of uid before the summary, so a nameless item published
    // without uid would not match.
    EXPECT_EQ(published.filter(QRegularExpression("^\\S+ Nameless$")).size(), 1) << published.join("\n").toStdString();
}

TEST_F(DyMergeControllerTest, FailuresReachTheDelegate)
{
    local({{"a", "A"}});
    // Shared by the first two failures, so the second is seen as one more entry in conflicts.
    auto delegate = std::make_shared<DelegateDouble>();
    // Data that is no calendar: no documents.
    DyMergeController::mergeCalendar(m_calendar, "<html>503</html>", delegate);
    EXPECT_EQ(delegate->conflicts, std::vector<int>{0});
    // A calendar without a place.
    DyMergeController::mergeCalendar(DyCalendar::calendarWithCategory(DyXMLElement::elementWithTagName("Category")),
                                     serverData({{"a", "A"}}), delegate);
    EXPECT_EQ(delegate->conflicts, (std::vector<int>{0, 0}));
    // A missing entity document.
    DyMergeController controller;
    DyXMLDocumentConverter::ConvertedCalendar server;
    server.documents.insert("events", DyXMLEditingContext::documentWithElements(std::nullopt, "events"));
    server.configDict = QVariantMap();
    // The empty data plays no part here: the prepared calendar goes straight to
    // mergeCalendarWithDictionary. With no delegate given, the outcome is read from the return
    // value and mergeState().
    controller.initWithCalendar(m_calendar, QByteArray(), nullptr);
    EXPECT_FALSE(controller.mergeCalendarWithDictionary(server));
    EXPECT_EQ(controller.mergeState(), DyMergeController::MissingDocument);
    EXPECT_TRUE(m_log.contains("DyMergeController: cannot create converted document"));
    // A delegate that is no merge delegate hears nothing.
    EXPECT_NO_THROW(DyMergeController::mergeCalendar(m_calendar, serverData({}), std::make_shared<platform::Object>()));
}

} // namespace
