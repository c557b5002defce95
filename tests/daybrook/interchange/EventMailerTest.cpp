// E-mail of an item through the mail scripts beside the program, here
// recording stand-ins: what each script is given, and the item's calendar
// file while the script runs.
#include <daybrook/interchange/EventMailer.h>

#include <DyFoundation/UserDefaultTimeUtilities.h>
#include <DyXMLControl/DyXMLGenericRecord.h>
#include <daybrookLogic/Appointment.h>
#include <platform/core/LocaleInfo.h>
#include <platform/core/PrivateTemporaryDirectory.h>
#include <support/QtPrinters.h>
#include <support/TestDates.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using platform::AttributedString;

// Each run records its name and arguments (NUL-separated) in calls/N/args and
// keeps a copy of every .ics file it is given as it is while it runs.
const QByteArray kRecordingScript = R"sh(#!/bin/sh
dir=$(dirname "$0")/calls/$(ls "$(dirname "$0")/calls" | wc -l)
mkdir -p "$dir"
printf '%s\0' "$(basename "$0")" "$@" > "$dir/args"
for value; do
    case $value in *.ics) if [ -f "$value" ]; then cp "$value" "$dir/"; fi ;; esac
done
)sh";
const QByteArray kFailingScript = "#!/bin/sh\necho 'no mail program here' >&2\nexit 3\n";

class EventMailerTest : public ::testing::Test {
protected:
    EventMailerTest()
    {
        platform::LocaleInfo::setCurrent(platform::LocaleInfo::english());
        UserDefaultTimeUtilities::resetCaches();
        QDir(m_folder.path()).mkpath("calls");
        for (const char* name : {"mailScript", "mailScriptWithAttachment"})
            writeScript(name, kRecordingScript);
        m_event->setStartTime(dateOf("2005-03-10 15:30:00"));
        m_event->setEndTime(dateOf("2005-03-10 16:30:00"));
        m_event->setSummary(AttributedString("Lunch & <talk>"));
    }
    ~EventMailerTest() override
    {
        platform::LocaleInfo::resetCurrent();
        UserDefaultTimeUtilities::resetCaches();
    }

    void writeScript(const char* name, const QByteArray& text)
    {
        QFile file(m_folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    struct Call {
        QStringList arguments; // the script's name first
        QMap<QString, QByteArray> files; // the .ics files as they were during the run
    };
    std::vector<Call> calls() const
    {
        std::vector<Call> recorded;
        for (int i = 0; QFileInfo::exists(m_folder.filePath(QStringLiteral("calls/%1/args").arg(i))); ++i) {
            QDir dir(m_folder.filePath(QStringLiteral("calls/%1").arg(i)));
            QFile args(dir.filePath("args"));
            args.open(QIODevice::ReadOnly);
            Call call;
            for (const QByteArray& value : args.readAll().split('\0'))
                call.arguments << QString::fromUtf8(value);
            call.arguments.removeLast(); // after the last NUL
            for (const QString& name : dir.entryList({"*.ics"})) {
                QFile file(dir.filePath(name));
                file.open(QIODevice::ReadOnly);
                call.files.insert(name, file.readAll());
            }
            recorded.push_back(call);
        }
        return recorded;
    }

    bool send(const QVariantMap& info, QVariantMap* errors = nullptr)
    {
        return EventMailer(m_folder.path()).sendEmailWithUserInfo(m_event, info, errors);
    }

    QTemporaryDir m_folder;
    std::shared_ptr<Appointment> m_event = std::make_shared<Appointment>();
    // The item's element, as every item of a calendar has one.
    std::shared_ptr<DyXMLGenericRecord> m_record = DyXMLGenericRecord::recordWithUserObject(m_event);
};

} // namespace

// Subject and body as the item reads: title, date line, summary, location,
// note, extra text, the links among the attachments, a closing line feed;
// with AM/PM the time reads as a twelve-hour time.
TEST_F(EventMailerTest, SubjectAndBodyLayOutTheItem)
{
    m_event->setLocation("Harbour");
    m_event->setNote(AttributedString("Bring the plans.\nAll of them."));
    m_event->addAttachmentWithUrlString("https://example.org/plans?a=1", AttributedString("Plans"));
    const QVariantMap info{{"Title", "Reminder"}, {"BodyMessage", "See you."}, {"SendAttachments", true}};
    EXPECT_EQ(EventMailer::subject(*m_event, info), "Reminder - Lunch & <talk>");
    QStringList files;
    EXPECT_EQ(EventMailer::body(*m_event, info, &files), "Reminder for Thursday, March 10, 2005 at 15:30:\n"
                                                         "\nLunch & <talk>\n"
                                                         "Location: Harbour\n"
                                                         "\nBring the plans.\nAll of them.\n"
                                                         "\nSee you.\n"
                                                         "\nAttachments:\nPlans: https://example.org/plans?a=1\n"
                                                         "\n");
    EXPECT_TRUE(files.isEmpty());

    platform::LocaleInfo twelveHours = platform::LocaleInfo::english();
    twelveHours.timeFormat = "%I:%M:%S %p";
    platform::LocaleInfo::setCurrent(twelveHours);
    UserDefaultTimeUtilities::resetCaches();
    EXPECT_TRUE(EventMailer::body(*m_event, {}, nullptr).startsWith("Appointment for Thursday, March 10, 2005 at 03:30 PM:\n"));

    m_event->setSummary(std::nullopt);
    m_event->setStartTime(platform::CalendarDate());
    EXPECT_EQ(EventMailer::subject(*m_event, {}), "Appointment") << "no summary: the title alone";
    EXPECT_EQ(EventMailer::body(*m_event, {}, nullptr), "Appointment\n\nLocation: Harbour\n\nBring the plans.\nAll of them.\n\n")
        << "no date line, an empty summary line";
}

// Three arguments and mailScript without attachments; four (the files
// after "--") and mailScriptWithAttachment with them: the item's calendar
// file first, present while the script runs and gone after, then the
// item's files with links resolved.
TEST_F(EventMailerTest, TheScriptsGetTheirArgumentsAndTheItemsFile)
{
    QTemporaryDir files;
    QFile document(files.filePath("plans.txt"));
    ASSERT_TRUE(document.open(QIODevice::WriteOnly));
    ASSERT_TRUE(QFile::link(document.fileName(), files.filePath("link.txt")));
    m_event->addAttachmentWithUrlString(QUrl::fromLocalFile(files.filePath("link.txt")).toString(), AttributedString("Plans"));
    const QStringList recipients{"ann@example.org", "Family"};

    ASSERT_TRUE(send({{"Recipients", recipients}, {"SendEventAttachment", true}}));
    ASSERT_TRUE(send({{"Recipients", recipients}, {"SendEventAttachment", true}, {"SendAttachments", true}, {"SendInBackground", true}}));
    const std::vector<Call> recorded = calls();
    ASSERT_EQ(recorded.size(), 2u);

    const QString body = EventMailer::body(*m_event, {}, nullptr);
    EXPECT_EQ(recorded[0].arguments, QStringList({"mailScript", "send_message", "Appointment - Lunch & <talk>", body,
                                                  "ann@example.org", "Family"}));
    const QString eventFile = recorded[1].arguments.value(7);
    EXPECT_EQ(recorded[1].arguments,
              QStringList({"mailScriptWithAttachment", "send_reminder", "Appointment - Lunch & <talk>",
                           EventMailer::body(*m_event, {{"SendAttachments", true}}, nullptr), "ann@example.org", "Family", "--",
                           eventFile, QFileInfo(document.fileName()).canonicalFilePath()}));
    EXPECT_EQ(QFileInfo(eventFile).fileName(), "daybrook-20050310.ics");
    EXPECT_EQ(QFileInfo(eventFile).path(), platform::PrivateTemporaryDirectory::path());
    ASSERT_TRUE(recorded[1].files.contains("daybrook-20050310.ics"));
    EXPECT_TRUE(recorded[1].files.value("daybrook-20050310.ics").contains("SUMMARY:Lunch & <talk>"));
    EXPECT_FALSE(QFileInfo::exists(eventFile)) << "removed after the script";
}

// Asked for its files without any, the script still gets the empty list;
// a second item of the same day while the first's file exists gets a name
// of its own.
TEST_F(EventMailerTest, AnEmptyFileListAndASecondFileOfTheSameDay)
{
    ASSERT_TRUE(send({{"Recipients", QStringList{"ann@example.org"}}, {"SendAttachments", true}}));
    const QString first = EventMailer::writeEventFile(m_event);
    ASSERT_TRUE(send({{"Recipients", QStringList{"ann@example.org"}}, {"SendAttachments", true}, {"SendEventAttachment", true}}));
    const std::vector<Call> recorded = calls();
    ASSERT_EQ(recorded.size(), 2u);
    EXPECT_EQ(recorded[0].arguments.mid(4), QStringList({"ann@example.org", "--"}));
    EXPECT_EQ(QFileInfo(first).fileName(), "daybrook-20050310.ics");
    EXPECT_EQ(recorded[1].files.keys(), QStringList({"daybrook-20050310-1.ics"}));
    EXPECT_TRUE(QFileInfo::exists(first)) << "the other file is left alone";
    QFile::remove(first);
}

// A recipient that is no bare address or group name stops the mail before
// any script runs; a script that fails answers false with its error text,
// and so does a missing one.
TEST_F(EventMailerTest, RefusedRecipientsAndFailingScriptsAreReported)
{
    struct Case {
        const char* recipient;
        bool accepted;
    };
    const Case cases[] = {{"ann@example.org", true},
                          {"Family", true},
                          {"Team A-B", true},
                          {"ann@example.org?attach=/home/ann/.ssh/id_rsa", false},
                          {"mailto:ann@example.org", false},
                          {"ann@example.org,bob@example.org", false},
                          {"--attach", false},
                          {"Ann <ann@example.org>", false},
                          {"a@b@c", false},
                          {"@example.org", false},
                          {"ann @example.org", false},
                          {"ann@example.org\nBcc: x@y", false},
                          {"", false}};
    for (const Case& c : cases)
        EXPECT_EQ(EventMailer::isAcceptableRecipient(QString::fromUtf8(c.recipient)), c.accepted) << c.recipient;

    QVariantMap errors;
    EXPECT_FALSE(send({{"Recipients", QStringList{"ann@example.org", "x@y?attach=/etc/passwd"}}}, &errors));
    EXPECT_TRUE(errors.value("NSPlatformScriptErrorMessage").toString().contains("x@y?attach=/etc/passwd"));
    EXPECT_TRUE(calls().empty());

    writeScript("mailScript", kFailingScript);
    errors.clear();
    EXPECT_FALSE(send({{"Recipients", QStringList{"ann@example.org"}}}, &errors));
    EXPECT_EQ(errors.value("NSPlatformScriptErrorMessage").toString(), "no mail program here");

    QFile::remove(m_folder.filePath("mailScript"));
    errors.clear();
    EXPECT_FALSE(send({{"Recipients", QStringList{"ann@example.org"}}}, &errors));
    EXPECT_TRUE(errors.value("NSPlatformScriptErrorMessage").toString().contains("mailScript"));
}
