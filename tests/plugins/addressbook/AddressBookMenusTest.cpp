// The address book's menus and their actions, over a folder of cards made
// for them (tests/data/addressbook-menus), the plug-in loaded as the plug-in
// loader opens it.
#include "support/PlugInLoading.h"
#include "CardFolder.h"

#include <daybrook/interchange/ABRecord.h>
#include <daybrook/interchange/DyABSupport.h>

#include <daybrookLogic/Attendee.h>
#include <platform/core/KeyValueCoding.h>
#include <platform/core/Log.h>
#include <platform/core/RTFText.h>
#include <platform/core/UserDefaults.h>
#include <platform/ui/Application.h>
#include <platform/ui/Menu.h>
#include <platform/ui/Pasteboard.h>
#include <platform/ui/Responder.h>
#include <platform/ui/URLOpener.h>
#include <platform/ui/Window.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Appends the suffix that person records carry. The group's id ends in ":ABGroup" instead and is
// therefore written out in full.
QString idOf(const char* key) { return QString::fromLatin1(key) + QStringLiteral(":ABPerson"); }

const QString kFriends = QStringLiteral("11111111-1111-4111-8111-111111111111:ABGroup");
const QString kLena = idOf("22222222-2222-4222-8222-222222222222");
const QString kMax = idOf("33333333-3333-4333-8333-333333333333");
const QString kIda = idOf("44444444-4444-4444-8444-444444444444");
const QString kOtto = idOf("55555555-5555-4555-8555-555555555555");
const QString kWim = idOf("66666666-6666-4666-8666-666666666666");

// A menu as lines: "title [action] >level => represented", "---" for a separator.
QStringList linesOf(const std::shared_ptr<platform::Menu>& menu)
{
    // Keeps a missing menu apart from an empty one, which still gives its "# title" line.
    if (!menu)
        return {QStringLiteral("(none)")};
    QStringList lines{QStringLiteral("# ") + menu->title()};
    for (const auto& item : menu->items()) {
        if (item->isSeparatorItem()) {
            lines << QStringLiteral("---");
            continue;
        }
        // An item without an action shows as "[]", which is how the headers appear in the expected
        // lines.
        QString line = QStringLiteral("%1 [%2] >%3").arg(item->title(), item->action()).arg(item->indentationLevel());
        const QVariant represented = item->representedObject();
        // An object of any other type adds nothing to the line. The attendee behind "Add To
        // Address Book" is such a case and is compared separately.
        if (const auto record = platform::fromVariant<ABRecordRef>(represented))
            line += QStringLiteral(" => record ") + record->uniqueId();
        else if (represented.typeId() == QMetaType::QUrl)
            line += QStringLiteral(" => ") + represented.toUrl().toString();
        else if (represented.typeId() == QMetaType::QString)
            line += QStringLiteral(" => ") + represented.toString().replace(u'\n', QStringLiteral("|"));
        lines << line;
    }
    return lines;
}

// Counts down skip on matching items only, because the action is compared first: with skip 1 the
// first match is passed over and the second returned. A null menu or too few matches give null,
// which perform() reports as false.
std::shared_ptr<platform::MenuItem> itemWithAction(const std::shared_ptr<platform::Menu>& menu, const QString& action, int skip = 0)
{
    for (const auto& item : menu ? menu->items() : std::vector<std::shared_ptr<platform::MenuItem>>())
        if (item->action() == action && skip-- == 0)
            return item;
    return nullptr;
}

// Drives menu items against one plug-in instance and one card folder shared by the whole suite, so
// a card added by one test remains for those that run later. The responders, the list of opened
// URLs and the log capture are new for each test.
class AddressBookMenus : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The tests work in a folder of their own because adding an attendee writes a card file
        // into it.
        s_folder = cardFolderCopy(QStringLiteral("addressbook-menus"));
        // Held through a raw pointer so that the instance is released in TearDownTestSuite, not
        // during static destruction at program exit. If the object is not a DyABSupport, the cast
        // below gives null and SetUp reports it.
        s_instance = new std::shared_ptr<platform::Object>(loadPlugIn(QStringLiteral("AddressBookPlugIn")).instance);
        DyABSupport::setSharedAddressBook(std::dynamic_pointer_cast<DyABSupport>(*s_instance));
    }
    static void TearDownTestSuite()
    {
        // The shared book is unset before the instance is released, and the folder goes last, so
        // the cards are still there while the book is being taken down.
        DyABSupport::setSharedAddressBook(nullptr);
        delete s_instance;
        delete s_folder;
    }
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so the tests can use book()
        // without checking it again.
        ASSERT_TRUE(book());
        // Records each URL instead of opening it and reports success. The fully encoded form is
        // kept so that an escaped character such as %3F stays visible in the comparisons.
        platform::URLOpener::setHandler([this](const QUrl& url) {
            m_opened << url.toString(QUrl::FullyEncoded);
            return true;
        });
        // The chain an item's action travels: a view and its window.
        m_view.setNextResponder(&m_window);
    }
    // The handler captures this fixture and must not remain set after it is gone.
    void TearDown() override { platform::URLOpener::setHandler(nullptr); }

    static std::shared_ptr<DyABSupport> book() { return DyABSupport::sharedAddressBook(); }
    // True means that a responder in the chain took the action, not that the action had an effect:
    // a refused web address also gives true.
    bool perform(const std::shared_ptr<platform::MenuItem>& item)
    {
        return item && m_view.tryToPerform(item->action(), item.get());
    }

    static QTemporaryDir* s_folder;
    static std::shared_ptr<platform::Object>* s_instance;
    QStringList m_opened;
    platform::Responder m_view;
    platform::Responder m_window;
    // Collects log messages, through which the tests see that an action was refused.
    platform::LogCapture m_log;
};

QTemporaryDir* AddressBookMenus::s_folder = nullptr;
std::shared_ptr<platform::Object>* AddressBookMenus::s_instance = nullptr;

} // namespace

TEST_F(AddressBookMenus, RecordMenus)
{
    const QString open = QStringLiteral("Open In Address Book [abOpenInAddressBook:] >0 => record ");
    const QString remove = QStringLiteral("Delete Attendee [abDeleteAttendee:] >0 => record ");
    const QString send = QStringLiteral("Send Email To Attendee [sendEmailToAttendee:] >0 => record ");
    // The title line and the three items that begin each menu expected here, all representing the
    // same record.
    auto head = [&](const QString& id) { return QStringList{"# Address Book", open + id, remove + id, send + id}; };
    struct Case {
        QString search;
        QStringList lines;
    };
    const Case cases[] = {
        // A group: exactly the three items.
        {"Friends", head(kFriends)},
        // A person with nothing to offer: the caller shows its own menu.
        {kLena, {"(none)"}},
        {"nobody@nowhere.example", {"(none)"}},
        // One e-mail address is enough; its work label is shown.
        {"max@work.example", head(kMax) + QStringList{"---", "Email Addresses [] >0", "Work: max@work.example [abEmailSelected:] >1"}},
        // One address: the map item is titled with the name, not indented, no headers.
        {kIda, head(kIda) + QStringList{"---", "Google Map for Ida Haus [abLocationSelected:] >0 => Hauptstr. 1, 10115, Berlin",
                                        "Copy Address Label: Hauptstr. 1, 10115, Berlin [abCopyAddressLabel:] >0 => "
                                        "Ida Haus|Hauptstr. 1|10115 Berlin|"}},
        // Several: headers and indented items titled by their labels; one
        // without ZIP code; one without street is left out.
        {kOtto, head(kOtto) + QStringList{"---", "Google Map [] >0",
                                          "Work: Am Hafen 5, 20457, Hamburg [abLocationSelected:] >1 => Am Hafen 5, 20457, Hamburg",
                                          "Home: Dorfweg 2, Kleinau [abLocationSelected:] >1 => Dorfweg 2, Kleinau",
                                          "Copy Address Label [] >0",
                                          "Work: Am Hafen 5, 20457, Hamburg [abCopyAddressLabel:] >1 => Otto Zwei|Am Hafen 5|20457 Hamburg|",
                                          "Home: Dorfweg 2, Kleinau [abCopyAddressLabel:] >1 => Otto Zwei|Dorfweg 2|Kleinau|"}},
        // Phones and any number of web addresses; a bare host name gets "http://".
        {kWim, head(kWim) + QStringList{"---", "Email Addresses [] >0",
                                        "Home: wim@home.example?attach=/etc/passwd [abEmailSelected:] >1", "---",
                                        "Phone Numbers [] >0", "Cell: +49 170 7654321 [abPhoneSelected:] >1", "---",
                                        "Go to Web Site [] >0", "Other: www.wim.example [abURLSelected:] >1 => http://www.wim.example",
                                        "Home: https://home.wim.example/ [abURLSelected:] >1 => https://home.wim.example/",
                                        "Work: file:///etc/passwd [abURLSelected:] >1 => file:///etc/passwd"}},
    };
    // Each menu is compared as one string, so a failure prints both menus in full.
    for (const Case& c : cases)
        EXPECT_EQ(linesOf(book()->menuForRecordID(c.search)).join(u'\n').toStdString(), c.lines.join(u'\n').toStdString())
            << c.search.toStdString();
    // Headers cannot be chosen.
    const auto menu = book()->menuForRecordID(kOtto);
    EXPECT_FALSE(menu->itemWithTitle("Google Map")->isEnabled());
}

TEST_F(AddressBookMenus, EmailMenusAttendeeMenusAndOpeningByAddress)
{
    // The action is the caller's own, and the represented string is the bare address without the
    // label shown in the title.
    EXPECT_EQ(linesOf(book()->emailMenuForRecord(book()->searchWithString(kMax), "pick:")),
              (QStringList{"# Email Addresses", "max@work.example (Work) [pick:] >0 => max@work.example"}));
    // A group is offered under its name as a single item, not as a list of its members' addresses.
    EXPECT_EQ(linesOf(book()->emailMenuForRecord(book()->searchWithString(kFriends), "pick:")),
              (QStringList{"# Email Addresses", "Friends [pick:] >0 => Friends"}));
    // A person without an address gives a menu with no items, whereas a null record gives no menu
    // at all.
    EXPECT_EQ(linesOf(book()->emailMenuForRecord(book()->searchWithString(kLena), "pick:")), QStringList{"# Email Addresses"});
    EXPECT_EQ(linesOf(book()->emailMenuForRecord(nullptr, "pick:")), QStringList{"(none)"});

    // An attendee who is not in the book is offered sending and adding, in place of the open and
    // delete items of a known record.
    auto stranger = std::make_shared<Attendee>();
    stranger->setName("Dora Fisch");
    stranger->setHref("mailto:dora@fisch.example");
    const auto menu = book()->menuForAttendee(stranger);
    EXPECT_EQ(linesOf(menu), (QStringList{"# Address Book",
                                          "Send Email To Attendee [sendEmailToAttendee:] >0 => mailto:dora@fisch.example",
                                          "Add To Address Book [abAddToAddressBook:] >0"}));
    // Compares pointers: the item must hold this very attendee, since adding it later writes the
    // new record's address back into its src.
    EXPECT_EQ(platform::fromVariant<std::shared_ptr<Attendee>>(menu->itemAtIndex(1)->representedObject()), stranger);

    // An unknown verb is refused even for an address the book has, and opens nothing.
    EXPECT_FALSE(book()->handleAddress("max@work.example", "edit"));
    EXPECT_TRUE(m_opened.isEmpty());
    EXPECT_TRUE(book()->handleAddress("max@work.example", "open"));
    EXPECT_FALSE(book()->handleAddress("nobody@nowhere.example", "open"));
    // One entry in all: neither the refused verb nor the unknown address opened anything.
    EXPECT_EQ(m_opened, QStringList{QUrl::fromLocalFile(s_folder->filePath("max-post.vcf")).toString(QUrl::FullyEncoded)});
}

TEST_F(AddressBookMenus, MailWebAndOpenActionsThroughTheResponderChain)
{
    const auto wim = book()->menuForRecordID(kWim);
    ASSERT_TRUE(wim);
    EXPECT_TRUE(perform(itemWithAction(wim, "abEmailSelected:")));
    EXPECT_TRUE(perform(itemWithAction(wim, "abURLSelected:", 0)));
    EXPECT_TRUE(perform(itemWithAction(wim, "abURLSelected:", 1)));
    // A card's local file is no web page.
    EXPECT_TRUE(perform(itemWithAction(wim, "abURLSelected:", 2)));
    EXPECT_TRUE(perform(itemWithAction(wim, "abOpenInAddressBook:")));
    EXPECT_EQ(m_opened, (QStringList{// The address stays the path: no parameters from the card.
                                     "mailto:wim@home.example%3Fattach=/etc/passwd", "http://www.wim.example",
                                     "https://home.wim.example/",
                                     QUrl::fromLocalFile(s_folder->filePath("wim-netz.vcf")).toString(QUrl::FullyEncoded)}));
    // The refused URL is missing from the opened list above but is named in the log.
    EXPECT_TRUE(m_log.contains("file:///etc/passwd"));
    // Left unescaped, the question mark in the card's address would start a query, and "attach"
    // would become a parameter of the mail. As %3F it stays in the path and the query is empty.
    EXPECT_EQ(QUrl(m_opened.first()).query(), QString());

    // The work label is not part of the address mailed to.
    m_opened.clear();
    EXPECT_TRUE(perform(itemWithAction(book()->menuForRecordID(kMax), "abEmailSelected:")));
    EXPECT_EQ(m_opened, QStringList{"mailto:max@work.example"});
}

TEST_F(AddressBookMenus, CopyingAnAddressLabelGivesTextAndRichText)
{
    const auto otto = book()->menuForRecordID(kOtto);
    // Skip 1 takes the second label item, the Home address in Dorfweg; the Work address comes
    // first.
    EXPECT_TRUE(perform(itemWithAction(otto, "abCopyAddressLabel:", 1)));
    const auto pasteboard = platform::Pasteboard::generalPasteboard();
    // This address has no ZIP code, so the last line is the town alone, with no blank before it.
    EXPECT_EQ(pasteboard->stringForType(platform::StringPboardType), "Otto Zwei\nDorfweg 2\nKleinau\n");
    // Read back, the last line's paragraph mark ends the text.
    EXPECT_EQ(RTFText::stringWithRTF(pasteboard->dataForType(platform::RTFPboardType).value_or(QByteArray())),
              "Otto Zwei\nDorfweg 2\nKleinau");
}

TEST_F(AddressBookMenus, PhoneNumbersShowInLargeType)
{
    EXPECT_TRUE(perform(itemWithAction(book()->menuForRecordID(kWim), "abPhoneSelected:")));
    platform::Window* shown = nullptr;
    // The action hands back no window, so the one it opened is looked for by class name among the
    // application's windows.
    for (platform::Window* window : platform::Application::windows())
        if (window->className() == "DyScreenInfoWindow" && window->isVisible())
            shown = window;
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->level(), platform::FloatingWindowLevel);
    // Closed here because the window would otherwise stay open for the tests that follow.
    shown->close();
}

TEST_F(AddressBookMenus, AddingAnAttendeeWritesACardTheBookFindsAndOpens)
{
    auto stranger = std::make_shared<Attendee>();
    stranger->setName("Dora Fisch");
    stranger->setHref("mailto:dora@fisch.example");
    EXPECT_TRUE(perform(itemWithAction(book()->menuForAttendee(stranger), "abAddToAddressBook:")));
    // The book finds the new card straight away, with no reload in between.
    const ABRecordRef added = book()->searchWithString("dora@fisch.example");
    ASSERT_TRUE(added);
    EXPECT_EQ(book()->nameForRecord(added), "Dora Fisch");
    // Adding also links the attendee to its record: src now holds the record's URI.
    EXPECT_EQ(book()->uriForRecord(added), stranger->src());
    const QString file = s_folder->filePath(added->key() + ".vcf");
    EXPECT_EQ(m_opened, QStringList{QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded)});
    QFile card(file);
    ASSERT_TRUE(card.open(QIODevice::ReadOnly));
    // The full name is split for the N line, so "Dora Fisch" becomes family name Fisch and given
    // name Dora. The UID is the record's key, which also names the file, and each line ends in CR
    // LF as vCard requires.
    EXPECT_EQ(card.readAll().toStdString(), QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Fisch;Dora;;;\r\nFN:Dora Fisch\r\n"
                                                           "EMAIL;TYPE=work:dora@fisch.example\r\nUID:%1\r\nEND:VCARD\r\n")
                                               .arg(added->key())
                                               .toStdString());

    // Names that need escaping stay one value each.
    auto odd = std::make_shared<Attendee>();
    // Semicolons separate the parts of a vCard name and commas separate values within a part.
    // Written unescaped, "Eva;Maria" would be read back as two parts and the first name would be
    // "Eva".
    odd->setFirstName("Eva;Maria");
    odd->setLastName("Komma, Punkt");
    EXPECT_TRUE(perform(itemWithAction(book()->menuForAttendee(odd), "abAddToAddressBook:")));
    const ABRecordRef oddRecord = book()->searchWithString(odd->src().mid(QStringLiteral("addressbook://").size()));
    ASSERT_TRUE(oddRecord);
    EXPECT_EQ(oddRecord->firstName(), "Eva;Maria");
    EXPECT_EQ(oddRecord->lastName(), "Komma, Punkt");

    // An item without an attendee, and an attendee without names or address, change nothing.
    auto item = std::make_shared<platform::MenuItem>("Add To Address Book", "abAddToAddressBook:");
    // The item represents nothing yet; the action is still taken by the chain and simply adds no
    // card.
    EXPECT_TRUE(perform(item));
    item->setRepresentedObject(platform::toVariant(std::make_shared<Attendee>()));
    EXPECT_TRUE(perform(item));
    EXPECT_TRUE(m_log.contains("can't create AddressBook record for attendee"));
    // The two cards written above and the six the folder began with make eight, so the last two
    // attempts left no file behind.
    EXPECT_EQ(QDir(s_folder->path()).entryList(QDir::Files).size(), 8);
}
