// The Address Book plug-in loaded as the plug-in loader opens it, over a
// folder of hand-written cards in other programs' ways (tests/data/addressbook).
#include "support/EventLoop.h"
#include "support/PlugInLoading.h"
#include "support/QtPrinters.h"
#include "support/TestFiles.h"

#include <daybrook/interchange/ABRecord.h>
#include <daybrook/interchange/DyABSupport.h>

#include <daybrookLogic/Attendee.h>
#include <platform/core/Log.h>
#include <platform/core/UserDefaults.h>
#include <platform/ui/Image.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUrl>

namespace {

// The suffix after the 36 characters is part of the id: the search test joins the same 36
// characters of kAnna to ":ABGroup" and expects no record.
const QString kAnna = QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF:ABPerson");
const QString kCora = QStringLiteral("4FBE8971-0BC3-424C-9C26-36C3E1EFF6B1:ABPerson");
const QString kTeam = QStringLiteral("0B5D0A2C-8A1E-4F0E-9D7A-1F2E3D4C5B6A:ABGroup");
const QString kOlga = QStringLiteral("8C0F6F1E-2B7D-4C38-A0E1-5F9D3B2A6C17:ABPerson");

platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }

// A folder with copies of the fixture cards.
std::unique_ptr<QTemporaryDir> fixtureFolder()
{
    // The copies keep the fixtures' file names, because a card without UID takes its record id
    // from the name of its file. Renaming a fixture therefore changes the ids that the tests
    // compute with keyForUID.
    auto folder = std::make_unique<QTemporaryDir>();
    const QDir fixtures(QStringLiteral(DY_TEST_DATA_DIR "/addressbook"));
    for (const QString& name : fixtures.entryList(QDir::Files))
        EXPECT_TRUE(QFile::copy(fixtures.filePath(name), folder->filePath(name)));
    return folder;
}

// Records what the desktop is asked to open.
class Opener : public QObject {
    Q_OBJECT
public:
    // In the order of the calls, so that a test can compare the whole list and so also notice a
    // link that should have opened nothing.
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls this by its name, given as the string "open" to setUrlHandler, so it
    // has to stay a slot that takes one QUrl.
    void open(const QUrl& url) { opened.append(url); }
};

// One plug-in instance and one folder of cards serve the whole suite, since the module answers the
// same instance at each load. They are held by static pointers that SetUpTestSuite fills and
// TearDownTestSuite deletes. What a test changes are the user defaults, and SetUp puts these back
// before the next test runs.
class AddressBookPlugIn : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_folder = fixtureFolder().release();
        // The folder has to be set before the load. A plug-in loaded without a usable folder
        // answers no instance and keeps that answer for the process, as AddressBookUnavailableTest
        // shows, so setting it afterwards would come too late.
        defaults().setObject(s_folder->path(), QStringLiteral("AddressBookFolder"));
        const LoadedPlugIn plugIn = loadPlugIn(QStringLiteral("AddressBookPlugIn"));
        s_principalClass = new QString(plugIn.principalClass);
        s_instance = new std::shared_ptr<platform::Object>(plugIn.instance);
        // The cast gives null if the load failed or the instance is of another class. The
        // assertion in SetUp then stops the tests before they call through the pointer.
        DyABSupport::setSharedAddressBook(std::dynamic_pointer_cast<DyABSupport>(plugIn.instance));
    }
    static void TearDownTestSuite()
    {
        // The shared pointer is dropped before the suite's own reference, and the folder goes
        // last, so that the cards stay on disk for as long as the suite holds the instance that
        // reads them.
        DyABSupport::setSharedAddressBook(nullptr);
        delete s_instance;
        delete s_principalClass;
        delete s_folder;
    }
    void SetUp() override
    {
        // Tests change these three defaults, and one that ends early at an ASSERT does not reach
        // its own lines for putting them back. Without this, a later test could search a temporary
        // folder that is already deleted.
        defaults().setObject(s_folder->path(), QStringLiteral("AddressBookFolder"));
        defaults().setObject(QVariant(), QStringLiteral("AddressBookNameOrdering"));
        defaults().setObject(QVariant(), QStringLiteral("AddressBookMe"));
        ASSERT_TRUE(book());
    }

    static std::shared_ptr<DyABSupport> book() { return DyABSupport::sharedAddressBook(); }
    static ABRecordRef record(const QString& text) { return book()->searchWithString(text); }
    // Puts "(none)" in place of a null record, so that a table of cases can list hits and misses
    // in one column and a miss is not dereferenced.
    static QString idOf(const ABRecordRef& record) { return record ? record->uniqueId() : QStringLiteral("(none)"); }

    static QTemporaryDir* s_folder;
    static QString* s_principalClass;
    static std::shared_ptr<platform::Object>* s_instance;
    // A member and not a static, so a new capture starts with each test and a line found in it was
    // not logged by an earlier one.
    platform::LogCapture m_log;
};

QTemporaryDir* AddressBookPlugIn::s_folder = nullptr;
QString* AddressBookPlugIn::s_principalClass = nullptr;
std::shared_ptr<platform::Object>* AddressBookPlugIn::s_instance = nullptr;

} // namespace

TEST_F(AddressBookPlugIn, LoadsWithItsPrincipalClass)
{
    // The principal class is the name that the loader reports for the plug-in, and the checks
    // below compare it with what the instance itself answers and with the shared address book set
    // from it.
    EXPECT_EQ(*s_principalClass, "DyABSupport");
    ASSERT_TRUE(*s_instance);
    EXPECT_EQ((*s_instance)->className(), "DyABSupport");
    EXPECT_EQ(std::dynamic_pointer_cast<DyABSupport>(*s_instance), book());
    // The module answers its one instance every time.
    EXPECT_EQ(loadPlugIn(QStringLiteral("AddressBookPlugIn")).instance, *s_instance);
}

TEST_F(AddressBookPlugIn, SearchByRecordIdAddressAndGroupName)
{
    // The expected keys are computed, not written out: keyForUID turns a text that is no record id
    // into the key of one. For a card without UID that text is its file name, and for the third
    // card of several.vcf it is the name followed by "#3".
    const QString juergen = ABRecord::keyForUID("juergen-mueller.vcf") + ":ABPerson";
    const QString nobody = ABRecord::keyForUID("several.vcf#3") + ":ABPerson";
    struct Case {
        QString text;
        QString id; // "(none)" for no record
    };
    // The rows show where the letter case counts and what is searched. An address matches in other
    // letter case, while a group name has to match exactly, so "Team" finds the group and "team"
    // does not. The name of a person is not searched, so "Anna Berg" gives no record although such
    // a card exists.
    const Case cases[] = {
        {kAnna, kAnna},
        {kTeam, kTeam},
        {juergen, juergen}, // a card without UID, named by its file
        {nobody, nobody},   // the third card of its file
        {"", "(none)"},
        {kAnna.left(36) + ":ABGroup", "(none)"},
        // 40 characters with ":AB" that name no card still search addresses and groups.
        {"123456789012345678901234567890123456:ABGroupies", ABRecord::keyForUID("odd-group") + ":ABGroup"},
        {"00000000-0000-0000-0000-000000000000:ABPerson", "(none)"},
        {"anna@home.example", kAnna},
        {"ANNA.BERG@work.example", kAnna}, // addresses in any letter case
        {"j.mueller@work.example", juergen},
        {"cora@work.example", kCora},
        {"uma@upper.example", ABRecord::keyForUID("UPPER.VCF") + ":ABPerson"},
        {"not@read.example", "(none)"}, // a file that is no ".vcf"
        {"Team", kTeam},
        {"team", "(none)"},
        {"Family", ABRecord::keyForUID("family-group@cards.example") + ":ABGroup"},
        {"Anna Berg", "(none)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(idOf(record(c.text)), c.id) << c.text.toStdString();
}

TEST_F(AddressBookPlugIn, DisplayNamesAddressesAndLinks)
{
    struct Case {
        QString search;
        QString name;
        QString email;
        QString groupName;
    };
    const Case cases[] = {
        {"anna@home.example", "Anna Berg", "anna@home.example", QString()},          // 3.0 TYPE=INTERNET,PREF, grouped
        {"j.mueller@work.example", "Jürgen Müller", "j.mueller@work.example", QString()}, // 2.1 bare PREF
        {"cora@work.example", "Cora Lind", "cora@lind.example", QString()},          // 4.0 PREF=1
        {"info@acme.example", "Acme Ltd", "info@acme.example", QString()},           // organisation only
        {"dana@wu.example", "Dana Wu", "dana@wu.example", QString()},                // empty N, FN
        {"eli@example.org", "Eli", "eli@example.org", QString()},                    // a given name alone
        {"nobody@example.net", "Attendee", "nobody@example.net", QString()},         // no name at all
        {"Team", "Team", QString(), "Team"},
    };
    // The expected names are the same under both orderings: "Anna Berg" stays "Anna Berg" with
    // LastNameFirst. That default decides how a name is taken apart for a new person, which
    // NamePartsForBothOrderings checks, and not how a card's name is shown.
    for (const QString ordering : {"FirstNameFirst", "LastNameFirst"}) {
        defaults().setObject(ordering, QStringLiteral("AddressBookNameOrdering"));
        for (const Case& c : cases) {
            const ABRecordRef found = record(c.search);
            ASSERT_TRUE(found) << c.search.toStdString();
            EXPECT_EQ(book()->nameForRecord(found), c.name) << c.search.toStdString();
            EXPECT_EQ(book()->defaultEmailAddressForRecord(found), c.email) << c.search.toStdString();
            EXPECT_EQ(book()->defaultGroupNameForRecord(found), c.groupName) << c.search.toStdString();
        }
    }
    EXPECT_EQ(book()->uriForRecord(record(kAnna)), "addressbook://" + kAnna);
    // A null record gives a null string and no crash. isNull is stricter than isEmpty here, as an
    // empty but non-null string would fail.
    EXPECT_TRUE(book()->uriForRecord(nullptr).isNull());
    EXPECT_TRUE(book()->nameForRecord(nullptr).isNull());
    EXPECT_TRUE(book()->defaultEmailAddressForRecord(nullptr).isNull());
}

TEST_F(AddressBookPlugIn, AttendeesFromRecords)
{
    const std::shared_ptr<Attendee> anna = book()->attendeeFromRecord(record(kAnna));
    ASSERT_TRUE(anna);
    EXPECT_EQ(anna->name(), "Anna Berg");
    EXPECT_EQ(anna->src(), "addressbook://" + kAnna);
    // The same link form as an attendee from a dropped card.
    EXPECT_EQ(anna->href(), "mailto:anna@home.example");
    EXPECT_FALSE(book()->attendeeFromRecord(nullptr));

    // An empty array gives no list at all instead of a list of length zero, so callers have to
    // test the result before they use it.
    EXPECT_FALSE(book()->attendeesFromArray({}));
    const auto two = book()->attendeesFromArray({record(kAnna), record(kTeam)});
    ASSERT_TRUE(two);
    ASSERT_EQ(two->size(), 2u);
    EXPECT_EQ((*two)[1]->name(), "Team");
    EXPECT_EQ((*two)[1]->src(), "addressbook://" + kTeam);
    // A group has no address of its own, so its href stays empty and is not a bare "mailto:".
    EXPECT_TRUE((*two)[1]->href().isEmpty());

    EXPECT_FALSE(book()->attendeesFromPropertyList({}));
    // The middle id has the form of a record id but names no card. It is left out and the others
    // keep their order, so three ids give two attendees: Cora at 0 and the team at 1.
    const auto dragged = book()->attendeesFromPropertyList({kCora, "FFFFFFFF-0000-0000-0000-000000000000:ABPerson", kTeam});
    ASSERT_TRUE(dragged);
    ASSERT_EQ(dragged->size(), 2u);
    EXPECT_EQ((*dragged)[0]->href(), "mailto:cora@lind.example");
    EXPECT_EQ((*dragged)[1]->name(), "Team");
}

TEST_F(AddressBookPlugIn, RecordsFromAttendees)
{
    // Named by its source: the card, the attendee unchanged.
    Attendee known;
    known.setSrc("addressbook://" + kAnna);
    EXPECT_EQ(book()->abRecordForAttendee(known), record(kAnna));
    EXPECT_EQ(known.src(), "addressbook://" + kAnna);
    Attendee bareId;
    bareId.setSrc(kCora);
    EXPECT_EQ(book()->abRecordForAttendee(bareId), record(kCora));

    // Not in the book: a new person under the work label, which the attendee's source now names.
    Attendee stranger;
    // The name equals that of a card in the book, but the address is in none. A name alone does
    // not identify a person, so this has to make a new record and not answer kAnna.
    stranger.setName("Anna Berg");
    stranger.setHref("mailto:anna.b@elsewhere.example");
    const ABRecordRef person = book()->abRecordForAttendee(stranger);
    ASSERT_TRUE(person);
    EXPECT_FALSE(person->isGroup());
    EXPECT_EQ(person->firstName(), "Anna");
    EXPECT_EQ(person->lastName(), "Berg");
    EXPECT_EQ(person->emails(), (ABRecord::MultiValue{{ABRecord::kABEmailWorkLabel, "anna.b@elsewhere.example"}}));
    // The call writes to the attendee passed in, unlike the case of a known source above, where
    // src stays as it was.
    EXPECT_EQ(stranger.src(), "addressbook://" + person->uniqueId());
    EXPECT_TRUE(ABRecord::isRecordID(person->uniqueId()));
    EXPECT_FALSE(record(person->uniqueId())); // unsaved: in no file
    // A second asking finds the person no more, and makes another.
    const ABRecordRef again = book()->abRecordForAttendee(stranger);
    ASSERT_TRUE(again);
    // The attendee's source now names the first person, but that record is in no file and cannot
    // be looked up. The search fails as before, and the second call makes a record with an id of
    // its own.
    EXPECT_NE(again->uniqueId(), person->uniqueId());

    Attendee named;
    named.setFirstName("Carl");
    named.setLastName("Stone");
    // Separate first and last names are enough for a new person, even without an address. A single
    // full name without an address is not, as the nameOnly case below shows.
    const ABRecordRef carl = book()->abRecordForAttendee(named);
    ASSERT_TRUE(carl);
    EXPECT_EQ(carl->firstName() + "|" + carl->lastName(), "Carl|Stone");
    EXPECT_TRUE(carl->emails().isEmpty());

    Attendee nameOnly;
    nameOnly.setName("Someone Else");
    EXPECT_FALSE(book()->abRecordForAttendee(nameOnly));
    EXPECT_FALSE(book()->recordFromAttendee(nullptr));
    EXPECT_TRUE(book()->recordFromAttendee(std::make_shared<Attendee>(known)));
}

TEST_F(AddressBookPlugIn, NamePartsForBothOrderings)
{
    struct Case {
        const char* ordering;
        QString name;
        QString first;
        QString last;
    };
    // The last word goes to the part that the ordering puts second, and the words before it go to
    // the other. With LastNameFirst, "Berg Anna Maria" gives the first name "Maria" and the last
    // name "Berg Anna". A single word also goes to the second part: "Berg" is a last name with
    // FirstNameFirst and a first name with LastNameFirst. Extra spaces are dropped.
    const Case cases[] = {
        {"FirstNameFirst", "Anna Maria Berg", "Anna Maria", "Berg"},
        {"FirstNameFirst", "Berg", "", "Berg"},
        {"FirstNameFirst", "Anna Anna", "Anna", "Anna"},
        {"FirstNameFirst", "  Anna   Berg ", "Anna", "Berg"},
        {"LastNameFirst", "Berg Anna", "Anna", "Berg"},
        {"LastNameFirst", "Berg Anna Maria", "Maria", "Berg Anna"},
        {"LastNameFirst", "Berg", "Berg", ""},
    };
    for (const Case& c : cases) {
        defaults().setObject(QString::fromLatin1(c.ordering), QStringLiteral("AddressBookNameOrdering"));
        Attendee attendee;
        attendee.setName(c.name);
        // No card has this address and the attendee has no source, so each pass makes a new
        // person, whose parts come from the name. The persons are not saved, so one pass does not
        // find the person of the pass before.
        attendee.setHref("x@parts.example");
        const ABRecordRef person = book()->abRecordForAttendee(attendee);
        ASSERT_TRUE(person) << c.name.toStdString();
        EXPECT_EQ(person->firstName(), c.first) << c.ordering << " " << c.name.toStdString();
        EXPECT_EQ(person->lastName(), c.last) << c.ordering << " " << c.name.toStdString();
    }
}

TEST_F(AddressBookPlugIn, TheUsersOwnCardGivesTheOrganizer)
{
    EXPECT_TRUE(book()->defaultOrganizerEmail().isNull());
    // The default is read when the organizer is asked for, so a change takes effect without
    // loading the plug-in again.
    defaults().setObject(kOlga, QStringLiteral("AddressBookMe"));
    EXPECT_EQ(book()->defaultOrganizerEmail(), "olga@owner.example");
    defaults().setObject(kTeam, QStringLiteral("AddressBookMe")); // a card without address
    EXPECT_TRUE(book()->defaultOrganizerEmail().isNull());
    defaults().setObject(QStringLiteral("no card"), QStringLiteral("AddressBookMe"));
    EXPECT_TRUE(book()->defaultOrganizerEmail().isNull());
}

TEST_F(AddressBookPlugIn, PicturesHeldInCardsAndTheGroupPicture)
{
    const std::shared_ptr<platform::Image> cora = book()->imageForID(kCora);
    ASSERT_TRUE(cora);
    EXPECT_EQ(cora->pixels().size(), QSize(3, 2));
    EXPECT_EQ(cora->pixels().pixelColor(1, 1), QColor(200, 30, 30));
    // An address that a card holds and one that no card holds both give null here, so a caller
    // cannot tell a card without picture from a missing card.
    EXPECT_FALSE(book()->imageForID("anna@home.example"));
    EXPECT_FALSE(book()->imageForID("nobody@nowhere.example"));
    const std::shared_ptr<platform::Image> team = book()->imageForID("Team");
    ASSERT_TRUE(team);
    EXPECT_EQ(team->pixels().size(), QSize(32, 32));
    // Compares the pointers: both groups answer the same image object, not two equal ones.
    EXPECT_EQ(book()->imageForID("Family"), team);
}

TEST_F(AddressBookPlugIn, RecordLinksOpenTheCardsFile)
{
    Opener opener;
    // Takes over links of the "file" scheme, so the test records them and starts no program. The
    // handler points to a local object and has to be unset before that goes out of scope. The
    // checks in between are EXPECT and not ASSERT, so a failure still reaches the unset call.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opener, "open");
    EXPECT_TRUE(book()->openRecordLink("addressbook://" + kCora));
    EXPECT_FALSE(book()->openRecordLink("addressbook://FFFFFFFF-0000-0000-0000-000000000000:ABPerson"));
    EXPECT_FALSE(book()->openRecordLink("https://example.com"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    // Exactly one URL: neither the link to an unknown record nor the web link has opened anything.
    EXPECT_EQ(opener.opened, QList<QUrl>{QUrl::fromLocalFile(s_folder->filePath("cora-lind.vcf"))});
    EXPECT_TRUE(m_log.contains("no card for addressbook://FFFFFFFF-0000-0000-0000-000000000000:ABPerson"));
}

TEST_F(AddressBookPlugIn, ChangesInTheFolderAreReadAgain)
{
    QTemporaryDir folder;
    // A changed folder default is followed at the next search, with no call to reload.
    defaults().setObject(folder.path(), QStringLiteral("AddressBookFolder"));
    EXPECT_FALSE(record("anna@home.example")); // another folder, empty
    const QString card = folder.filePath("new.vcf");
    ASSERT_TRUE(writeTestFile(card, "BEGIN:VCARD\nVERSION:3.0\nN:New;Nina\nEMAIL:nina@new.example\nUID:nina\nEND:VCARD\n"));
    // The search is repeated while events run, because a change in the folder need not be noticed
    // at the moment the file is written.
    ASSERT_TRUE(runUntil([&] { return record("nina@new.example") != nullptr; }));
    const QString id = record("nina@new.example")->uniqueId();

    // Written over in place: the new address, the same record id.
    ASSERT_TRUE(writeTestFile(card, "BEGIN:VCARD\nVERSION:3.0\nN:New;Nina\nEMAIL:nina@changed.example\nUID:nina\nEND:VCARD\n"));
    ASSERT_TRUE(runUntil([&] { return record("nina@changed.example") != nullptr; }));
    EXPECT_FALSE(record("nina@new.example"));
    EXPECT_EQ(record("nina@changed.example")->uniqueId(), id);

    // A copy with the same UID is left out, the first kept.
    ASSERT_TRUE(QFile::copy(card, folder.filePath("other.vcf")));
    ASSERT_TRUE(runUntil([&] { return record(id) && m_log.contains("second card with the id " + id); }))
        << m_log.lines().join("\n").toStdString();
    EXPECT_EQ(book()->nameForRecord(record(id)), "Nina New");

    // Both files have to go before the record is missing, since either of them alone still
    // supplies a card with the UID "nina".
    ASSERT_TRUE(QFile::remove(card));
    ASSERT_TRUE(QFile::remove(folder.filePath("other.vcf")));
    ASSERT_TRUE(runUntil([&] { return record(id) == nullptr; }));

    // Back to the fixtures.
    defaults().setObject(s_folder->path(), QStringLiteral("AddressBookFolder"));
    EXPECT_TRUE(record("anna@home.example"));
}

TEST_F(AddressBookPlugIn, CutOffCardsBinaryFilesAndHugeLinesGiveNoRecordOrAPartialOne)
{
    QTemporaryDir folder;
    defaults().setObject(folder.path(), QStringLiteral("AddressBookFolder"));
    // The zeros are only there to give the array its size of 256 KiB; the loop writes over each
    // byte. The fixed seed makes the bytes the same in each run, so a failure can be repeated.
    QByteArray binary(256 * 1024, '\0');
    QRandomGenerator random(52);
    for (char& byte : binary)
        byte = char(random.generate() & 0xFF);
    const QByteArray huge(10 * 1024 * 1024, 'h');
    // Ends in the middle of a property and has no END:VCARD. The complete lines before the cut
    // still have to give a record with name and address.
    ASSERT_TRUE(writeTestFile(folder.filePath("cut.vcf"), "BEGIN:VCARD\r\nN:Cut;Carla\r\nEMAIL:carla@cut.example\r\nEMAIL;TY"));
    // The "=" at the end of a quoted-printable line announces a continuation that does not come.
    // The record is still expected, under the key of its file name, as the card has no UID.
    ASSERT_TRUE(writeTestFile(folder.filePath("cut-qp.vcf"), "BEGIN:VCARD\nN;ENCODING=QUOTED-PRINTABLE:Q=C3=BC;=\n"));
    ASSERT_TRUE(writeTestFile(folder.filePath("binary.vcf"), binary));
    ASSERT_TRUE(writeTestFile(folder.filePath("huge.vcf"), "BEGIN:VCARD\r\nFN:" + huge + "\r\nEMAIL:huge@x.example\r\nNOTE:" + huge));
    // The letter "h" is a valid base64 digit, and the length of 10485760 divides by four, so the
    // data can be decoded. The result is no image, so the card has to answer no picture.
    ASSERT_TRUE(writeTestFile(folder.filePath("huge-photo.vcf"), "BEGIN:VCARD\nFN:Pic\nPHOTO;ENCODING=b:" + huge + "\nEND:VCARD\n"));

    const ABRecordRef carla = record("carla@cut.example");
    ASSERT_TRUE(carla);
    EXPECT_EQ(book()->nameForRecord(carla), "Carla Cut");
    EXPECT_TRUE(record(ABRecord::keyForUID("cut-qp.vcf") + ":ABPerson"));
    const ABRecordRef big = record("huge@x.example");
    ASSERT_TRUE(big);
    // The name comes through in its full 10485760 characters, neither shortened nor dropped.
    EXPECT_EQ(book()->nameForRecord(big).size(), huge.size());
    EXPECT_FALSE(book()->imageForID(ABRecord::keyForUID("huge-photo.vcf") + ":ABPerson")); // no picture in those bytes
    EXPECT_TRUE(m_log.contains("no cards in " + folder.filePath("binary.vcf")));
    defaults().setObject(s_folder->path(), QStringLiteral("AddressBookFolder"));
}

#include "AddressBookPlugInTest.moc"
