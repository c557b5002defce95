#include "DocumentDoubles.h"
#include "DocumentFixture.h"

#include "DyXMLControl/DyXMLGenericRecord.h"
#include "daybrook/model/DayModel.h"
#include "daybrookLogic/Appointment.h"
#include "platform/core/AttributedString.h"
#include "support/Alerts.h"

#include <QRegularExpression>
#include <QTimeZone>

using platform::CalendarDate;

namespace {

CalendarDate at(int year, int month, int day, int hour = 0)
{
    return CalendarDate::dateWithYear(year, month, day, hour, 0, 0, QTimeZone::systemTimeZone());
}

// Shared.calendar: a talk on Tuesday, a lunch on Wednesday.
const char* const kSharedEvents =
    "<Appointment startTime=\"2006-05-02 10:00:00\" endTime=\"2006-05-02 11:00:00\" sequence=\"0\" uid=\"A-1\">"
    "<summary>Talk</summary></Appointment>\n"
    "<Appointment startTime=\"2006-05-03 12:00:00\" endTime=\"2006-05-03 13:00:00\" sequence=\"0\" uid=\"B-1\">"
    "<summary>Lunch</summary></Appointment>\n";

// Two windows of one package in this program; the test plays the other
// program, which writes the package's files.
class CalendarDocumentChangesOnDiskTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        m_shared = writeCalendar(QStringLiteral("Shared"), kSharedEvents);
        writeTree(QStringLiteral("<Category uid=\"S\" name=\"Shared\" display=\"true\" "
                                 "href=\"file://@DIR@/Shared.calendar\"/>\n"));
        CalendarWindowControllerDouble::nextCategory =
            DyCalendarController::rootCategory()->childMatchingAttribute(QStringLiteral("S"), QStringLiteral("uid"), true);
        m_first = open(m_shared);
        ASSERT_TRUE(m_first);
        m_second = openAnother(m_shared);
        ASSERT_TRUE(m_second);
        bothWeeks(); // the week both windows show
        // The first save writes the package as this program writes it.
        rename("A-1", "Talk");
        saveFirst();
    }
    void TearDown() override
    {
        closeAlerts();
        DocumentFixture::TearDown();
    }

    QString eventsFile() const { return QDir(m_shared).filePath(QStringLiteral("events.xml")); }
    QString events() const { return QString::fromUtf8(readTestFile(eventsFile())); }

    // The other program's save: the file's text with one part replaced.
    void theySave(const QString& before, const QString& after)
    {
        QString text = events();
        ASSERT_TRUE(text.contains(before)) << before.toStdString();
        text.replace(before, after);
        ASSERT_TRUE(writeTestFile(eventsFile(), text.toUtf8()));
    }
    void theyAdd(const QString& item) { theySave(QStringLiteral("</events>"), item + QStringLiteral("\n</events>")); }
    // The other program's save without the item, however the file writes it.
    void theyRemove(const char* uid)
    {
        QString text = events();
        const QRegularExpression item(QStringLiteral("<Appointment[^>]* uid=\"%1\">.*?</Appointment>").arg(QLatin1String(uid)),
                                      QRegularExpression::DotMatchesEverythingOption);
        ASSERT_TRUE(text.contains(item)) << uid;
        text.remove(item);
        ASSERT_TRUE(writeTestFile(eventsFile(), text.toUtf8()));
    }

    std::shared_ptr<Event> item(const char* uid) const
    {
        for (const DyXMLNodeRef& element : m_first->events().value_or(DyXMLNodeList())) {
            const auto record = std::dynamic_pointer_cast<DyXMLGenericRecord>(element);
            const auto event = record ? std::dynamic_pointer_cast<Event>(record->boundUserObject()) : nullptr;
            if (event && event->uid() == QLatin1String(uid))
                return event;
        }
        return nullptr;
    }
    // An edit of the summary through the document, as the inspector makes it.
    void rename(const char* uid, const QString& summary)
    {
        const auto event = item(uid);
        ASSERT_TRUE(event) << uid;
        m_first->willUpdateEventKey(event, QStringLiteral("summary"));
        event->setSummary(platform::AttributedString(summary));
        m_first->updateEvent(event);
    }
    void insertMine()
    {
        auto mine = std::make_shared<Appointment>();
        mine->setUid(QStringLiteral("M-1"));
        mine->setStartTime(at(2006, 5, 4, 9));
        mine->setEndTime(at(2006, 5, 4, 10));
        mine->setSummary(platform::AttributedString(QStringLiteral("Mine")));
        m_first->insertEvents({mine});
    }
    void saveFirst()
    {
        m_first->saveDocument(nullptr);
        ASSERT_TRUE(openAlerts().isEmpty());
        ASSERT_FALSE(m_first->calendarModel()->hasChanges()) << m_first->lastSaveError().toStdString();
    }

    // The week Monday to Sunday as a window's model files it: the summaries
    // of each day ("-" for none), days apart by "|".
    static QString week(const CalendarDocument& document)
    {
        QStringList days;
        for (const auto& day : document.calendarModel()->dayModelsFromDate(at(2006, 5, 1), at(2006, 5, 7))) {
            QStringList summaries;
            for (const auto& event : day->events())
                summaries += event->summary() ? event->summary()->string() : event->uid();
            summaries.sort();
            days += summaries.isEmpty() ? QStringLiteral("-") : summaries.join(u',');
        }
        return days.join(QStringLiteral(" | "));
    }
    QString bothWeeks() const
    {
        const QString first = week(*m_first);
        EXPECT_EQ(first, week(*m_second)) << "the windows disagree";
        return first;
    }

    DocumentDoubles doubles;
    QString m_shared;
    CalendarDocumentRef m_first, m_second;
};

const QString kTheirItem = QStringLiteral(
    "<Appointment startTime=\"2006-05-05 15:00:00\" endTime=\"2006-05-05 16:00:00\" sequence=\"0\" uid=\"T-1\">"
    "<summary>Theirs</summary></Appointment>");

} // namespace

TEST_F(CalendarDocumentChangesOnDiskTest, EachSideKeepsTheItemItSaved)
{
    // They save an item and change the lunch; this side adds its own item and
    // saves without having seen theirs.
    theyAdd(kTheirItem);
    theySave(QStringLiteral("Lunch"), QStringLiteral("Late lunch"));
    insertMine();
    saveFirst();

    const QString file = events();
    for (const char* kept : {"uid=\"T-1\"", "uid=\"M-1\"", "Late lunch", "uid=\"A-1\""})
        EXPECT_TRUE(file.contains(QLatin1String(kept))) << kept << "\n" << file.toStdString();
    EXPECT_EQ(bothWeeks(), "- | Talk | Late lunch | Mine | Theirs | - | -");

    // Deleted by them and unchanged here: gone here too.
    theyRemove("T-1");
    rename("M-1", QStringLiteral("Mine again")); // an unsaved change, so that the save merges
    saveFirst();
    EXPECT_FALSE(events().contains(QLatin1String("T-1")));
    EXPECT_EQ(bothWeeks(), "- | Talk | Late lunch | Mine again | - | - | -");
}

TEST_F(CalendarDocumentChangesOnDiskTest, OpenWindowsTakeWhatIsSavedMeanwhile)
{
    theyAdd(kTheirItem);
    EXPECT_TRUE(runUntil([&] { return week(*m_first).contains(QLatin1String("Theirs")); }));
    EXPECT_EQ(bothWeeks(), "- | Talk | Lunch | - | Theirs | - | -");
    EXPECT_FALSE(m_first->calendarModel()->hasChanges()) << "what is on disk needs no save";

    // An unsaved change here stays while theirs comes in.
    insertMine();
    theySave(QStringLiteral("Lunch"), QStringLiteral("Late lunch"));
    EXPECT_TRUE(runUntil([&] { return week(*m_second).contains(QLatin1String("Late lunch")); }));
    EXPECT_EQ(bothWeeks(), "- | Talk | Late lunch | Mine | Theirs | - | -");
    EXPECT_TRUE(m_first->calendarModel()->hasChanges());
    EXPECT_FALSE(events().contains(QLatin1String("M-1")));

    // The save then writes all of it.
    saveFirst();
    const QString file = events();
    for (const char* kept : {"uid=\"T-1\"", "uid=\"M-1\"", "Late lunch", "uid=\"A-1\""})
        EXPECT_TRUE(file.contains(QLatin1String(kept))) << kept << "\n" << file.toStdString();
}

TEST_F(CalendarDocumentChangesOnDiskTest, AMergeOvertakenByAnotherTakesNothingTwice)
{
    // Two merges of one save (as when a save's question is still open and
    // the window takes the file meanwhile): the later applied adds nothing.
    theyAdd(kTheirItem);
    const auto waiting = m_first->mergesOfChangesOnDisk(false);
    const auto meanwhile = m_first->mergesOfChangesOnDisk(false);
    ASSERT_EQ(waiting.size(), 1u);
    CalendarDocument::applyChangesOnDisk(meanwhile);
    CalendarDocument::applyChangesOnDisk(waiting);
    EXPECT_EQ(bothWeeks(), "- | Talk | Lunch | - | Theirs | - | -");
    EXPECT_FALSE(m_first->calendarModel()->hasChanges());
}

// Both change the talk; only they change the lunch, which is taken without
// asking. The answer decides the talk.
struct Answer {
    const char* button;
    const char* week;
    QStringList inFile;
    QStringList notInFile;
};

class CalendarDocumentConflictTest : public CalendarDocumentChangesOnDiskTest,
                                     public ::testing::WithParamInterface<Answer> {};

TEST_P(CalendarDocumentConflictTest, AChangeOfOneItemOnBothSidesAsks)
{
    const Answer& answer = GetParam();
    theySave(QStringLiteral("<summary>Talk</summary>"), QStringLiteral("<summary>Talk moved</summary>"));
    theySave(QStringLiteral("Lunch"), QStringLiteral("Late lunch"));
    rename("A-1", QStringLiteral("Talk here"));
    m_first->saveDocument(nullptr);
    ASSERT_EQ(openAlertContents(),
              (QStringList{"“Talk here” was changed by someone else.",
                           "Since you opened this calendar, someone else saved another version of this item. "
                           "Which version do you want to keep?",
                           "Keep Mine", "Keep Both", "Keep Theirs"}));
    EXPECT_TRUE(events().contains(QLatin1String("Talk moved"))) << "nothing is written before the answer";
    ASSERT_TRUE(pressAlertButton(openAlerts()[0], QString::fromLatin1(answer.button)));
    ASSERT_TRUE(runUntil([&] { return openAlerts().isEmpty() && !m_first->calendarModel()->hasChanges(); }));

    const QString file = events();
    for (const QString& text : answer.inFile)
        EXPECT_TRUE(file.contains(text)) << text.toStdString() << "\n" << file.toStdString();
    for (const QString& text : answer.notInFile)
        EXPECT_FALSE(file.contains(text)) << text.toStdString() << "\n" << file.toStdString();
    EXPECT_EQ(file.count(QLatin1String("uid=\"A-1\"")), 1) << "a kept copy has a uid of its own";
    EXPECT_EQ(bothWeeks(), answer.week);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, CalendarDocumentConflictTest,
    ::testing::Values(
        Answer{"Keep Mine", "- | Talk here | Late lunch | - | - | - | -", {"Talk here", "Late lunch"}, {"Talk moved"}},
        Answer{"Keep Theirs", "- | Talk moved | Late lunch | - | - | - | -", {"Talk moved", "Late lunch"}, {"Talk here"}},
        Answer{"Keep Both", "- | Talk here,Talk moved | Late lunch | - | - | - | -",
               {"Talk moved", "Talk here", "Late lunch"}, {}}),
    [](const ::testing::TestParamInfo<Answer>& info) { return QString::fromLatin1(info.param.button).remove(u' ').toStdString(); });
