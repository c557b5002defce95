// People and files dropped on an item: vCards become attendees, other files
// and links attachments.
#include "InterchangeTestSupport.h"

#include <daybrook/interchange/Event+FileAttachmentExtensions.h>

#include <support/TestFiles.h>

#include <DyDOMModel/DyDocumentLocation.h>
#include <daybrookLogic/Appointment.h>
#include <daybrookLogic/Attachment.h>
#include <daybrookLogic/Attendee.h>
#include <platform/core/Log.h>
#include <platform/core/URLText.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace FileAttachmentExtensions;

namespace {

// The three attendee values the tests compare. The defaulted comparison lets a whole list be
// checked in one EXPECT_EQ, so the number and order of attendees count as well as their values.
struct AttendeeFields {
    QString name;
    QString href;
    QString src;
    bool operator==(const AttendeeFields&) const = default;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// AttendeeFields; without it a failed comparison would show raw bytes instead of the three texts.
void PrintTo(const AttendeeFields& p, std::ostream* out)
{
    *out << '{' << p.name.toStdString() << " | " << p.href.toStdString() << " | " << p.src.toStdString() << '}';
}

// Keeps the order in which the item holds its attendees; the expected lists below rely on it.
std::vector<AttendeeFields> attendeesOf(const Event& event)
{
    std::vector<AttendeeFields> people;
    for (const auto& attendee : event.attendees())
        people.push_back({attendee->name(), attendee->href(), attendee->src()});
    return people;
}

// Runs the real parser, so the tests start from card text and not from hand-built cards. The
// parser's own result is dropped: text that yields no card shows up as an empty list.
std::vector<VCard> cardsOf(const QByteArray& text, QVariantMap* configuration = nullptr)
{
    std::vector<VCard> cards;
    StringVContentParsingExtension::vContentWithData(text, configuration, &cards);
    return cards;
}

// The link expected for a local file. Symbolic links are resolved before the URL is made, so a
// path through a linked folder gives the same text as the path to the real file.
QString fileLink(const QString& path)
{
    return DyDocumentLocation::absoluteString(platform::URLText::fileURLWithPath(DyDocumentLocation::resolvedPath(path)));
}

// Each test gets its own folder, log capture and empty item, so nothing carries over from one test
// to the next.
class DroppedOnAnItem : public ::testing::Test {
protected:
    QString path(const QString& name) const { return m_folder.filePath(name); }
    // The copy lets a test choose the file name, which matters for blanks, upper-case endings and
    // the expected source. QFile::copy neither overwrites nor creates folders, so the name must be
    // unused and its folder must exist.
    QString copyFixture(const QString& fixture, const QString& name) const
    {
        EXPECT_TRUE(QFile::copy(QStringLiteral(DY_TEST_DATA_DIR "/addressbook/") + fixture, path(name)));
        return path(name);
    }
    // Link and title of each attachment in the item's order. Reading them also checks that the
    // title carries no text attributes; that check is an EXPECT because ASSERT cannot be used in a
    // function that returns a value.
    std::vector<std::pair<QString, QString>> attachments() const
    {
        std::vector<std::pair<QString, QString>> links;
        for (const auto& attachment : m_event->attachments()) {
            EXPECT_EQ(attachment->summary()->attributesAtIndex(0), platform::TextAttributes()) << "plain text";
            links.emplace_back(attachment->href(), attachment->summary()->string());
        }
        return links;
    }

    QTemporaryDir m_folder;
    platform::LogCapture m_log;
    std::shared_ptr<Appointment> m_event = std::make_shared<Appointment>();
};

} // namespace

TEST_F(DroppedOnAnItem, CardsBecomeAttendees)
{
    // In the first card the N line wins over FN, giving "John Doe" and not "Mr Doe", and the
    // address marked PREF wins over the one listed before it.
    addVCards(*m_event, cardsOf("BEGIN:VCARD\nN:Doe;John;;;\nFN:Mr Doe\nEMAIL:first@x.example\nEMAIL;TYPE=PREF:pref@x.example\nEND:VCARD\n"
                                // An address but no name: named by the address.
                                "BEGIN:VCARD\nEMAIL:jörg@x.example\nEND:VCARD\n"
                                // Neither name nor address still adds an attendee.
                                "BEGIN:VCARD\nN:;;;;\nEND:VCARD\n"),
              "dropped");
    // The name keeps the letter ö as it is, while the link carries its two UTF-8 bytes
    // percent-encoded, %C3%B6.
    EXPECT_EQ(attendeesOf(*m_event), (std::vector<AttendeeFields>{{"John Doe", "mailto:pref@x.example", "dropped"},
                                                           {"jörg@x.example", "mailto:j%C3%B6rg@x.example", "dropped"},
                                                           {" ", "", "dropped"}})); // the empty first and last name
}

TEST_F(DroppedOnAnItem, ACardsOwnSourceHoldsForTheCardsAfterIt)
{
    // One source per card, matched by position. The first is empty with nothing before it, so that
    // card has no source; the third is empty too but takes over "record 2" from the second.
    QVariantMap configuration{{"sources", QStringList{"", "record 2", ""}}};
    // The three cards are identical, so the source is all that can differ between the attendees.
    const std::vector<VCard> cards = cardsOf(QByteArray("BEGIN:VCARD\nFN:One\nEND:VCARD\n").repeated(3), &configuration);
    addVCards(*m_event, cards);
    EXPECT_EQ(attendeesOf(*m_event), (std::vector<AttendeeFields>{{"One", "", ""},
                                                           {"One", "", "addressbook://record%202"},
                                                           {"One", "", "addressbook://record%202"}}));
}

TEST_F(DroppedOnAnItem, AVCardFileGivesOneAttendeePerCardWithTheFileAsSource)
{
    const QString lower = copyFixture("several.vcf", "people one.vcf");
    const QString upper = copyFixture("UPPER.VCF", "OTHERS.VCF");
    // One file is given as a plain path, the other as a file URL; both forms must be read as
    // cards, whatever the case of the ending.
    addFileAttachment(*m_event, lower);
    addFileAttachment(*m_event, platform::URLText::fileURLWithPath(upper).toString());
    const QString source = fileLink(lower);
    // Checks against a literal ending, since the expected source comes from a helper and a missing
    // %20 there would otherwise go unnoticed.
    EXPECT_TRUE(source.endsWith("/people%20one.vcf")) << source.toStdString();
    EXPECT_EQ(attendeesOf(*m_event), (std::vector<AttendeeFields>{{"Dana Wu", "mailto:dana@wu.example", source},
                                                           {"Eli", "mailto:eli@example.org", source},
                                                           {"nobody@example.net", "mailto:nobody@example.net", source},
                                                           {"Olga Owner", "mailto:olga@owner.example", source},
                                                           {"Uma Upper", "mailto:uma@upper.example", fileLink(upper)}}));
    EXPECT_TRUE(m_event->attachments().empty());
}

TEST_F(DroppedOnAnItem, OtherFilesAndLinksBecomeOneAttachment)
{
    ASSERT_TRUE(QDir(m_folder.path()).mkdir("real"));
    ASSERT_TRUE(writeTestFile(path("real/Report A.pdf"), "%PDF-1.4"));
    // "linked" points to the folder "real", so linked/Report A.pdf and real/Report A.pdf are one
    // file.
    ASSERT_TRUE(QFile::link(path("real"), path("linked")));
    // Two files with a card ending but no card inside: both are to end up as ordinary attachments.
    ASSERT_TRUE(writeTestFile(path("empty.vcf"), ""));
    ASSERT_TRUE(writeTestFile(path("letter.vcf"), "Dear Anna,\nsee you soon.\n"));
    copyFixture("anna-berg.vcf", "real/anna.vcf");

    addFileAttachment(*m_event, path("linked/Report A.pdf"));
    addFileAttachment(*m_event, platform::URLText::fileURLWithPath(path("linked/../linked/Report A.pdf")).toString(QUrl::FullyEncoded));
    addFileAttachment(*m_event, "file://" + path("linked/Report A.pdf")); // as some programs drop it
    addFileAttachment(*m_event, "https://example.com/docs/agenda.html?week=12");
    addFileAttachment(*m_event, path("empty.vcf"));
    addFileAttachment(*m_event, path("letter.vcf"));
    // Adds nothing: the seven calls leave six attachments.
    addFileAttachment(*m_event, "");
    const QString report = fileLink(path("real/Report A.pdf"));
    EXPECT_TRUE(report.endsWith("/real/Report%20A.pdf")) << report.toStdString();
    // The same file dropped three times stays three times, with one resolved link for all
    // spellings. A file's title loses its ending ("Report A"), while a web link's title keeps it
    // and drops the query ("agenda.html").
    EXPECT_EQ(attachments(), (std::vector<std::pair<QString, QString>>{{report, "Report A"},
                                                                        {report, "Report A"},
                                                                        {report, "Report A"},
                                                                        {"https://example.com/docs/agenda.html?week=12", "agenda.html"},
                                                                        {fileLink(path("empty.vcf")), "empty"},
                                                                        {fileLink(path("letter.vcf")), "letter"}}));
    EXPECT_TRUE(m_log.contains("no cards in " + path("letter.vcf") + ": attached as a file")) << m_log.lines().join("\n").toStdString();
    EXPECT_TRUE(m_event->attendees().empty());

    // Cards through a symbolic link name their resolved file.
    addFileAttachment(*m_event, path("linked/anna.vcf"));
    EXPECT_EQ(attendeesOf(*m_event), (std::vector<AttendeeFields>{{"Anna Berg", "mailto:anna@home.example", fileLink(path("real/anna.vcf"))}}));
}

// A group card stands for its members: the cards of the same drop that it
// names by UID (with or without "urn:uuid:", any case) or by address, else
// the addresses it names; each person once, also through groups naming
// each other. A group that names nobody it can find refuses all the cards.
TEST_F(DroppedOnAnItem, AGroupCardGivesItsMembersOrRefusesTheCards)
{
    // The UIDs differ in form on purpose: this one has the prefix and capitals, the next has
    // neither, and the group names both with the prefix in lower case.
    const QByteArray ada = "BEGIN:VCARD\nVERSION:4.0\nFN:Ada Lovelace\nUID:urn:uuid:A1B2C3D4-0000-4000-8000-000000000001\n"
                           "EMAIL:ada@engines.example\nEND:VCARD\n";
    const QByteArray grace = "BEGIN:VCARD\nVERSION:3.0\nN:Hopper;Grace;;;\nUID:0f0e0d0c-0000-4000-8000-000000000002\n"
                             "EMAIL:grace@navy.example\nEND:VCARD\n";
    // Five MEMBER lines for three people: the third names Ada again by address, the fourth has no
    // card and is known by address alone, and the last matches nothing and is passed over.
    const QByteArray crew = "BEGIN:VCARD\nVERSION:4.0\nKIND:group\nFN:Crew\nUID:urn:uuid:c0c0c0c0-0000-4000-8000-000000000003\n"
                            "MEMBER:urn:uuid:a1b2c3d4-0000-4000-8000-000000000001\n"
                            "MEMBER:urn:uuid:0f0e0d0c-0000-4000-8000-000000000002\n"
                            "MEMBER:mailto:ada@engines.example\n"
                            "MEMBER:mailto:kj@orbit.example\n"
                            "MEMBER:urn:uuid:ffffffff-0000-4000-8000-00000000000f\n"
                            "END:VCARD\n";
    // Two groups naming each other, one with an address of its own.
    const QByteArray circle = "BEGIN:VCARD\nVERSION:4.0\nKIND:group\nFN:Outer\nUID:outer\nMEMBER:urn:uuid:inner\nEND:VCARD\n"
                              "BEGIN:VCARD\nVERSION:4.0\nKIND:group\nFN:Inner\nUID:inner\nMEMBER:urn:uuid:outer\n"
                              "MEMBER:mailto:dorothy@orbit.example\nEND:VCARD\n";
    const AttendeeFields adaLovelace{"Ada Lovelace", "mailto:ada@engines.example", ""};
    const AttendeeFields graceHopper{"Grace Hopper", "mailto:grace@navy.example", ""};
    const AttendeeFields kj{"kj@orbit.example", "mailto:kj@orbit.example", ""};
    const AttendeeFields dorothy{"dorothy@orbit.example", "mailto:dorothy@orbit.example", ""};
    struct Case {
        const char* name;
        QByteArray text;
        bool taken;
        std::vector<AttendeeFields> people;
    };
    // Members take the group's place in the order of its MEMBER lines, unless their card came
    // earlier: with Grace's card first the result is Grace, Ada, kj. In the circle, Outer leads to
    // Inner, whose way back to Outer adds nobody, leaving Dorothy once. In the two refused cases
    // the ordinary card beside the group is lost as well, hence the empty lists.
    const Case cases[] = {
        {"members before their cards", crew + ada + grace, true, {adaLovelace, graceHopper, kj}},
        {"a member's card before the group", grace + crew + ada, true, {graceHopper, adaLovelace, kj}},
        {"only addresses found", crew, true, {{"ada@engines.example", "mailto:ada@engines.example", ""}, kj}},
        {"groups naming each other", circle, true, {dorothy}},
        {"no MEMBER lines", "BEGIN:VCARD\nVERSION:4.0\nKIND:group\nFN:Nobody\nEND:VCARD\n" + ada, false, {}},
        {"members found nowhere", "BEGIN:VCARD\nKIND:GROUP\nFN:Strangers\nMEMBER:urn:uuid:12345678-0000-4000-8000-000000000000\n"
                                  "MEMBER:tel:+1-555-0100\nEND:VCARD\n" + grace, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cards are added to the attendees already there, so each case needs a fresh item.
        m_event = std::make_shared<Appointment>();
        EXPECT_EQ(addVCards(*m_event, cardsOf(c.text)), c.taken);
        EXPECT_EQ(attendeesOf(*m_event), c.people);
    }

    // A card file of a group that names nobody is neither people nor an attachment.
    m_event = std::make_shared<Appointment>();
    ASSERT_TRUE(writeTestFile(path("nobody.vcf"), "BEGIN:VCARD\nVERSION:4.0\nKIND:group\nFN:Nobody\nEND:VCARD\n"));
    // Unlike letter.vcf above, this file does hold a card, so the refusal does not fall back to
    // attaching it: the call answers false and the item stays unchanged.
    EXPECT_FALSE(addFileAttachment(*m_event, path("nobody.vcf")));
    EXPECT_TRUE(m_event->attendees().empty());
    EXPECT_TRUE(m_event->attachments().empty());
    EXPECT_TRUE(m_log.contains("the group card \"Nobody\" names no member: the cards are refused")) << m_log.lines().join("\n").toStdString();
}
