// vCards of 2.1, 3.0 and 4.0 as other programs write them, read into cards
// and address-book records; and cards from outside that may be anything.
#include "InterchangeTestSupport.h"

#include <daybrook/interchange/ABRecord.h>
#include <daybrook/interchange/VCard.h>

#include <support/TestFiles.h>

#include <platform/core/Log.h>

#include <QRandomGenerator>
#include <QUuid>

using StringVContentParsingExtension::vContentWithData;

namespace {

// The parser fills the list passed as its third argument, and its return value, which holds the
// calendar content, is dropped here. Pass a configuration to give the cards their sources.
std::vector<VCard> cardsOf(const QByteArray& text, QVariantMap* configuration = nullptr)
{
    std::vector<VCard> cards;
    vContentWithData(text, configuration, &cards);
    return cards;
}

// Wraps the property lines in one card envelope. END:VCARD is appended directly, so the lines must
// bring their own line end, or the last property would swallow it. The size check records a
// failure without stopping, so an empty list returns a blank card instead of calling front() on
// nothing.
VCard cardOf(const QByteArray& lines)
{
    const std::vector<VCard> cards = cardsOf("BEGIN:VCARD\r\n" + lines + "END:VCARD\r\n");
    EXPECT_EQ(cards.size(), 1u) << lines.toStdString();
    return cards.empty() ? VCard() : cards.front();
}

// The directory macro must be a string literal, since it is joined to the path at compile time.
QByteArray fixture(const QString& name) { return readTestFile(QStringLiteral(DY_TEST_DATA_DIR "/addressbook/") + name); }

// Reads one file and turns its cards into records. The second argument of recordWithCard stands in
// for a missing UID, so the position, counted from 1, keeps such cards of one file apart:
// "team.vcf#1", then "team.vcf#2". Renaming a file or reordering its cards would change those
// keys.
std::vector<ABRecordRef> recordsOf(const QString& fileName)
{
    std::vector<ABRecordRef> records;
    const std::vector<VCard> cards = cardsOf(fixture(fileName));
    for (size_t i = 0; i < cards.size(); ++i)
        records.push_back(ABRecord::recordWithCard(cards[i], fileName + u'#' + QString::number(i + 1)));
    return records;
}

} // namespace

TEST(VCardReading, DisplayNames)
{
    struct Case {
        const char* lines;
        QString fullName;
    };
    // N holds the family name first, and fullName() puts the given name before it: "Doe;John"
    // gives "John Doe", without the "Mr." that FN would have added. In the escaped case, resolving
    // "O\;Brien" before the split would cut the family name in two. A null QString compares equal
    // to an empty one, so the EMAIL case accepts either.
    const Case cases[] = {
        {"N:Doe;John;;;\r\nFN:Mr. John Doe\r\n", "John Doe"},
        // An N without a value, or without a name in it, takes FN.
        {"N:\r\nFN:Dana Wu\r\n", "Dana Wu"},
        {"N:;;;;\r\nFN:Acme Ltd\r\n", "Acme Ltd"},
        {"FN:Only Formatted\r\n", "Only Formatted"},
        // A given name alone, a family name alone.
        {"N:;John;;;\r\n", "John"},
        {"N:Doe\r\n", "Doe"},
        // The later N wins; escapes are resolved after the split.
        {"N:First;Card\r\nN:O\\;Brien;Pat\\, Jr.;;;\r\n", "Pat, Jr. O;Brien"},
        {"EMAIL:a@b.example\r\n", QString()},
        // Quoted-printable in its charset (2.1).
        {"N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:M=C3=BCller;J=C3=BCrgen\r\n", "Jürgen Müller"},
        {"N;CHARSET=ISO-8859-1;QUOTED-PRINTABLE:M=FCller;Eva\r\n", "Eva Müller"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cardOf(c.lines).fullName(), c.fullName) << c.lines;
}

TEST(VCardReading, PreferredEmailAddress)
{
    struct Case {
        const char* lines;
        QString address;
    };
    const Case cases[] = {
        {"EMAIL:first@x.example\r\nEMAIL;TYPE=pref:second@x.example\r\n", "second@x.example"},
        // TYPE=PREF in capitals counts too.
        {"EMAIL:first@x.example\r\nEMAIL;TYPE=PREF:second@x.example\r\n", "second@x.example"},
        {"EMAIL;TYPE=INTERNET:first@x.example\r\nitem1.EMAIL;TYPE=INTERNET,PREF:second@x.example\r\n", "second@x.example"},
        {"EMAIL;type=INTERNET;type=pref;type=HOME:first@x.example\r\n", "first@x.example"},
        // A bare 2.1 type word.
        {"EMAIL;INTERNET:first@x.example\r\nEMAIL;INTERNET;PREF:second@x.example\r\n", "second@x.example"},
        // The lowest PREF=n wins; PREF=1 beats TYPE=pref written later.
        {"EMAIL;PREF=3:a@x.example\r\nEMAIL;PREF=2:b@x.example\r\nEMAIL;PREF=5:c@x.example\r\n", "b@x.example"},
        {"EMAIL;PREF=1:a@x.example\r\nEMAIL;TYPE=pref:b@x.example\r\n", "a@x.example"},
        {"EMAIL:first@x.example\r\nEMAIL:second@x.example\r\n", "first@x.example"},
        // A preferred line without a value does not count.
        {"EMAIL;TYPE=pref:\r\nEMAIL:only@x.example\r\n", "only@x.example"},
        {"EMAIL;ENCODING=QUOTED-PRINTABLE:=6Aan@x.example\r\n", "jan@x.example"},
        {"N:No;Mail\r\n", QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cardOf(c.lines).preferredEmail(), c.address) << c.lines;
}

TEST(VCardReading, LinesOfOtherProgramsWays)
{
    // at() throws on an empty list, so a fixture that gives no card fails the test here instead of
    // reading past the end.
    const VCard anna = cardsOf(fixture("anna-berg.vcf")).at(0);
    const VCard::Property* grouped = anna.emails().at(1);
    EXPECT_EQ(grouped->group, "item1");
    EXPECT_EQ(grouped->name, "email");
    // Types are expected in lower case, and the list comparison also checks their order.
    EXPECT_EQ(grouped->types(), (QStringList{"internet", "pref"}));
    EXPECT_EQ(anna.property(u"tel")->types(), (QStringList{"cell", "voice", "pref"}));
    EXPECT_EQ(anna.property(u"note")->text(), "Met at the fair, 2023\nLikes tea");
    EXPECT_EQ(anna.property(u"org")->components(), (QStringList{"Berg & Söhne", "Einkauf"}));

    const VCard juergen = cardsOf(fixture("juergen-mueller.vcf")).at(0);
    // Empty parts must stay, because the meaning of an address part lies in its position. Dropping
    // them would move "Berlin" from index 3 to index 1.
    EXPECT_EQ(juergen.property(u"adr")->components(), (QStringList{"", "", "Hauptstraße 1", "Berlin", "", "10115", "Germany"}));
    EXPECT_EQ(juergen.property(u"adr")->types(), (QStringList{"work"}));
    // A soft line break is removed without putting a space in its place, hence "onover".
    EXPECT_EQ(juergen.property(u"note")->text(), "A note that goes onover the soft line break");
    EXPECT_EQ(juergen.fullName(), "Jürgen Müller");
}

TEST(VCardReading, CardsOfATextAndTheirSources)
{
    // Sources are matched to cards by position in the text. "One" takes "first", "Two" takes the
    // empty entry, and the TEL card uses up "third" although it is not returned.
    QVariantMap configuration{{"sources", QStringList{"first", "", "third"}}};
    const std::vector<VCard> cards = cardsOf("BEGIN:VCARD\nFN:One\nEND:VCARD\n"
                                             "BEGIN:vcard\nFN:Two\nend:vCard\n"
                                             // No N, FN or EMAIL: dropped, but it counts for the sources.
                                             "BEGIN:VCARD\nTEL:123\nEND:VCARD\n"
                                             "BEGIN:VCALENDAR\nBEGIN:VEVENT\nUID:e\nEND:VEVENT\nEND:VCALENDAR\n"
                                             // A nested 2.1 AGENT card does not end its card.
                                             "BEGIN:VCARD\nFN:Four\nAGENT:\nBEGIN:VCARD\nFN:Agent\nEND:VCARD\nEMAIL:four@x.example\nEND:VCARD\n"
                                             // Cut off: what was read stays.
                                             "BEGIN:VCARD\nFN:Five\n",
                                             &configuration);
    // One, Two, Four and Five remain. The check must stop the test on failure, as the lines below
    // index into the list.
    ASSERT_EQ(cards.size(), 4u);
    EXPECT_EQ(cards[0].fullName(), "One");
    EXPECT_EQ(cards[0].source, "first");
    EXPECT_EQ(cards[1].source, "");
    EXPECT_EQ(cards[2].fullName(), "Four");
    // EMAIL stands after the END of the nested card, so finding it shows that the outer card was
    // still open. The name "Four" shows that the nested FN did not replace the outer one.
    EXPECT_EQ(cards[2].preferredEmail(), "four@x.example");
    EXPECT_EQ(cards[3].fullName(), "Five");
    // The calendar between the cards is read as before.
    std::vector<VCard> ignored;
    // Cards go to the list and are not part of the return value, so the single calendar with its
    // single event gives 1.
    EXPECT_EQ(vContentWithData("BEGIN:VCARD\nFN:A\nEND:VCARD\nBEGIN:VCALENDAR\nBEGIN:VEVENT\nUID:e\nEND:VEVENT\nEND:VCALENDAR\n", nullptr,
                               &ignored)
                  .size(),
              1u);
}

TEST(VCardReading, PicturesHeldInTheCardOnly)
{
    const QByteArray png = QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAYAAABytg0kAAAAEUlEQVR42mOQOyH3H4QZYAwARIwIDd70feEAAAAASUVORK5CYII=");
    const QByteArray base64 = png.toBase64();
    struct Case {
        QByteArray line;
        QByteArray data;
    };
    // A data URI without base64 is percent-decoded, so "hi%20there" yields a space. The last case
    // has no comma after "base64" and therefore no data part. Web and file addresses give empty
    // data too, so reading a card opens nothing that it points to.
    const Case cases[] = {
        {"PHOTO;ENCODING=BASE64;TYPE=PNG:" + base64, png},                    // 2.1
        {"PHOTO;ENCODING=b;TYPE=PNG:" + base64, png},                         // 3.0
        {"PHOTO;BASE64:" + base64, png},                                      // 2.1 bare word
        {"PHOTO:data:image/png;base64," + base64, png},                       // 4.0
        {"PHOTO:data:text/plain,hi%20there", "hi there"},                     // a data URI without base64
        {"PHOTO;VALUE=uri:https://example.com/anna.png", QByteArray()},       // remote: never fetched
        {"PHOTO;MEDIATYPE=image/png:https://example.com/a.png", QByteArray()}, // 4.0 remote
        {"PHOTO;VALUE=URL:file:///etc/passwd", QByteArray()},
        {"PHOTO:data:image/png;base64", QByteArray()},
    };
    for (const Case& c : cases) {
        // FN is needed here: a card without N, FN or EMAIL is dropped, and cardOf would then
        // report a failure.
        const VCard card = cardOf("FN:P\r\n" + c.line + "\r\n");
        EXPECT_EQ(card.property(u"photo")->inlineData(), c.data) << c.line.toStdString();
        EXPECT_EQ(ABRecord::recordWithCard(card, "p.vcf")->imageData(), c.data) << c.line.toStdString();
    }
}

TEST(AddressBookRecords, IdsKeepTheFormCallersTest)
{
    struct Case {
        const char* uidLine;
        QString key;
    };
    // A UID that is no UUID is hashed into a version 5 UUID under this fixed namespace. The
    // expected key is built here independently of keyForUID, so changing the namespace in the
    // implementation, which would change the name-based keys, fails this case.
    const QString named = QUuid::createUuidV5(QUuid(QStringLiteral("{6f0d7c2e-54a3-4b8e-9a51-3c1f2b9e8d47}")), QStringLiteral("x@host"))
                              .toString(QUuid::WithoutBraces)
                              .toUpper();
    // The first three spellings lead to one key: lower case is raised, and the urn:uuid: prefix
    // and the braces are removed. Without a UID the key comes from the name passed to
    // recordWithCard.
    const Case cases[] = {
        {"UID:6f9619ff-8b86-d011-b42d-00c04fc964ff\r\n", "6F9619FF-8B86-D011-B42D-00C04FC964FF"},
        {"UID:urn:uuid:6F9619FF-8B86-D011-B42D-00C04FC964FF\r\n", "6F9619FF-8B86-D011-B42D-00C04FC964FF"},
        {"UID:{6F9619FF-8B86-D011-B42D-00C04FC964FF}\r\n", "6F9619FF-8B86-D011-B42D-00C04FC964FF"},
        {"UID:x@host\r\n", named},
        {"", ABRecord::keyForUID("card.vcf")},
    };
    for (const Case& c : cases) {
        const ABRecordRef record = ABRecord::recordWithCard(cardOf(QByteArray("FN:X\r\n") + c.uidLine), "card.vcf");
        EXPECT_EQ(record->uniqueId(), c.key + ":ABPerson") << c.uidLine;
        // 36 characters of UUID with its hyphens plus 9 for ":ABPerson" make 45.
        EXPECT_EQ(record->uniqueId().size(), 45);
        EXPECT_TRUE(ABRecord::isRecordID(record->uniqueId()));
    }
    // Name-based keys are the same on every reading, and differ by name.
    EXPECT_EQ(ABRecord::keyForUID("card.vcf"), ABRecord::keyForUID("card.vcf"));
    // This difference is what lets recordsOf number the cards of one file.
    EXPECT_NE(ABRecord::keyForUID("card.vcf"), ABRecord::keyForUID("card.vcf#2"));
    EXPECT_TRUE(ABRecord::newPerson()->uniqueId().endsWith(":ABPerson"));
    // New people have no name to derive a key from, so two calls must give two ids.
    EXPECT_NE(ABRecord::newPerson()->uniqueId(), ABRecord::newPerson()->uniqueId());
    // The UUID part is well formed in both of these; the first is refused for its incomplete
    // suffix, the second for a hyphen where the colon belongs.
    EXPECT_FALSE(ABRecord::isRecordID("6F9619FF-8B86-D011-B42D-00C04FC964FF:AB"));
    EXPECT_FALSE(ABRecord::isRecordID("6F9619FF-8B86-D011-B42D-00C04FC964FF-ABPerson"));
}

TEST(AddressBookRecords, PeopleAndGroupsOfTheFixtures)
{
    const ABRecordRef anna = recordsOf("anna-berg.vcf").at(0);
    EXPECT_EQ(anna->className(), "ABPerson");
    EXPECT_EQ(anna->firstName(), "Anna");
    EXPECT_EQ(anna->lastName(), "Berg");
    EXPECT_EQ(anna->organization(), "Berg & Söhne");
    // The preferred address first, then the others in order, with labels.
    EXPECT_EQ(anna->emails(), (ABRecord::MultiValue{{"home", "anna@home.example"}, {"work", "anna.berg@work.example"}}));

    const ABRecordRef cora = recordsOf("cora-lind.vcf").at(0);
    EXPECT_EQ(cora->uniqueId(), "4FBE8971-0BC3-424C-9C26-36C3E1EFF6B1:ABPerson");
    EXPECT_EQ(cora->emails().first().value, "cora@lind.example");
    EXPECT_EQ(cora->emails().last().label, "work");
    // The escape \x89 ends before P because P is no hex digit.
    EXPECT_TRUE(cora->imageData().startsWith("\x89PNG\r\n")); // the folded picture joined whole

    const ABRecordRef team = recordsOf("team.vcf").at(0);
    EXPECT_TRUE(team->isGroup());
    EXPECT_EQ(team->className(), "ABGroup");
    // A group takes the suffix ":ABGroup" in place of ":ABPerson", while the key before the colon
    // is formed as for people.
    EXPECT_EQ(team->uniqueId(), "0B5D0A2C-8A1E-4F0E-9D7A-1F2E3D4C5B6A:ABGroup");
    EXPECT_EQ(team->groupName(), "Team");
    // Members are listed by bare key, without the class suffix, and in a fixed order. They can
    // thus be compared with key() of a person read from another file, but not with uniqueId().
    EXPECT_EQ(team->memberKeys(), (QStringList{cora->key(), anna->key(), "9D4E1E23-BD5B-4B1C-8F6C-5E0E6B0A7F11"}));
    // The name of a group goes to groupName() and must not appear as a person's first name as
    // well.
    EXPECT_TRUE(team->firstName().isEmpty());

    const ABRecordRef family = recordsOf("family.vcf").at(0);
    EXPECT_TRUE(family->isGroup());
    EXPECT_EQ(family->groupName(), "Family");
    EXPECT_EQ(family->memberKeys(), QStringList{anna->key()});
    // This UID is no UUID, so the group gets a name-based key just as a person would.
    EXPECT_EQ(family->key(), ABRecord::keyForUID("family-group@cards.example"));

    // A group card without any name is no group.
    const ABRecordRef nameless = ABRecord::recordWithCard(cardOf("KIND:group\r\nEMAIL:g@x.example\r\nMEMBER:urn:uuid:1\r\n"), "g.vcf");
    EXPECT_FALSE(nameless->isGroup());
    EXPECT_TRUE(nameless->uniqueId().endsWith(":ABPerson"));
    EXPECT_TRUE(nameless->memberKeys().isEmpty());
}

class VCardRobustness : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so this member lasts for one test and
    // is not shared between them.
    platform::LogCapture m_log;
};

TEST_F(VCardRobustness, CutOffCardsGiveWhatWasReadBeforeTheCut)
{
    const QByteArray whole = fixture("several.vcf") + fixture("anna-berg.vcf") + fixture("cora-lind.vcf");
    const size_t all = cardsOf(whole).size();
    // Fixes the number of cards in the three files together; a card added to one of these fixtures
    // must be counted here.
    ASSERT_EQ(all, 6u);
    // Starts with an empty text and cuts at any place, also inside names, escapes and UIDs. Each
    // pass parses its text from the beginning, so the cost grows with the square of the size; the
    // step of 3 saves two thirds of the passes.
    for (qsizetype cut = 0; cut <= whole.size(); cut += 3) {
        const std::vector<VCard> cards = cardsOf(whole.left(cut));
        // A cut may lose cards but must not create additional ones, for example by splitting one
        // in two.
        ASSERT_LE(cards.size(), all) << cut;
        for (size_t i = 0; i < cards.size(); ++i) {
            const ABRecordRef record = ABRecord::recordWithCard(cards[i], "cut.vcf");
            // A UID may be cut in the middle and no longer be a UUID, yet the record must still
            // get a well-formed id.
            EXPECT_TRUE(ABRecord::isRecordID(record->uniqueId())) << cut;
        }
    }
}

TEST_F(VCardRobustness, BinaryAndHugeLinesGiveNoCardOrAPartialOne)
{
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    QRandomGenerator random(52);
    QByteArray binary(64 * 1024, '\0');
    for (char& byte : binary)
        byte = char(random.generate() & 0xFF);
    // Random bytes hold line ends and zeros, but without a BEGIN:VCARD line nothing may come back.
    EXPECT_TRUE(cardsOf(binary).empty());
    // Binary inside a card.
    const std::vector<VCard> mixed = cardsOf("BEGIN:VCARD\nFN:Bin\nNOTE:" + binary + "\nEMAIL:bin@x.example\nEND:VCARD\n");
    // The line ends among the random bytes split NOTE into many odd lines. Both no card and one
    // card are accepted, so the check below loops instead of taking the first element.
    ASSERT_LE(mixed.size(), 1u);
    for (const VCard& card : mixed)
        EXPECT_FALSE(card.fullName().contains(QChar(0)));

    const QByteArray huge(10 * 1024 * 1024, 'x');
    const QByteArray large(1024 * 1024, 'y');
    // Puts a 10 MB value, a 1 MB parameter, a 1 MB picture and an N of 100000 separators into one
    // card, so that name, address and picture are all read at an extreme size.
    const std::vector<VCard> cards = cardsOf("BEGIN:VCARD\r\nFN:" + huge + "\r\nEMAIL;TYPE=" + large + ":big@x.example\r\nPHOTO;ENCODING=b:"
                                             + large + "\r\nN:" + QByteArray(";", 1).repeated(100000) + "\r\nEND:VCARD\r\n");
    ASSERT_EQ(cards.size(), 1u);
    // The N holds separators but no name, so FN is used. It must come back whole, with 10485760
    // characters; the filler is ASCII, so bytes and characters agree in number.
    EXPECT_EQ(cards[0].fullName().size(), huge.size());
    EXPECT_EQ(cards[0].preferredEmail(), "big@x.example");
    const ABRecordRef record = ABRecord::recordWithCard(cards[0], "huge.vcf");
    EXPECT_EQ(record->emails().size(), 1);
    // A line of 10 MB without a line end, and many empty cards.
    EXPECT_TRUE(cardsOf("BEGIN:VCARD\nN;X=" + huge).empty());
    // These cards are complete but have no N, FN or EMAIL, so all 100000 are dropped.
    EXPECT_TRUE(cardsOf(QByteArray("BEGIN:VCARD\nEND:VCARD\n").repeated(100000)).empty());
}
