#include "InspectorAlarmFixture.h"

#include "daybrook/inspector/InspectorAlarmEmailController.h"
#include "daybrook/interchange/DyABSupport.h"
#include "daybrookLogic/Attendee.h"
#include "platform/ui/Application.h"

#include "support/EventLoop.h"
#include "support/PlugInLoading.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>
#include <QTimer>

namespace {

// The cards of the address book: a person with two labelled addresses, a
// group with her, and a person without address.
const char* const kCards[][2] = {
    {"anna.vcf", "BEGIN:VCARD\nVERSION:3.0\nN:Berg;Anna;;;\nFN:Anna Berg\n"
                 "EMAIL;TYPE=INTERNET,WORK:anna@work.example\nEMAIL;TYPE=INTERNET,HOME:anna@home.example\n"
                 "UID:aaaaaaaa-1111-4111-8111-111111111111\nEND:VCARD\n"},
    {"team.vcf", "BEGIN:VCARD\nVERSION:3.0\nKIND:group\nFN:Team\nN:Team;;;;\n"
                 "MEMBER:urn:uuid:aaaaaaaa-1111-4111-8111-111111111111\nUID:bbbbbbbb-2222-4222-8222-222222222222\nEND:VCARD\n"},
    {"bo.vcf", "BEGIN:VCARD\nVERSION:3.0\nN:Leer;Bo;;;\nFN:Bo Leer\nUID:cccccccc-3333-4333-8333-333333333333\nEND:VCARD\n"},
};

// The real Address Book plug-in over those cards, installed before the
// panel makes its panes; the user's own address is "me@own.example".
class InspectorAlarmEmailControllerTest : public InspectorAlarmFixture {
protected:
    static void SetUpTestSuite()
    {
        s_cards = new QTemporaryDir();
        for (const auto& card : kCards)
            ASSERT_TRUE(writeTestFile(s_cards->filePath(QString::fromLatin1(card[0])), card[1]));
        platform::UserDefaults::standard().setObject(s_cards->path(), QStringLiteral("AddressBookFolder"));
        s_plugIn = new std::shared_ptr<platform::Object>(loadPlugIn(QStringLiteral("AddressBookPlugIn")).instance);
    }
    static void TearDownTestSuite()
    {
        delete s_plugIn;
        delete s_cards;
    }
    void SetUp() override
    {
        DyABSupport::setSharedAddressBook(withPlugIn ? std::dynamic_pointer_cast<DyABSupport>(*s_plugIn) : nullptr);
        platform::UserDefaults::standard().setObject(QStringLiteral("me@own.example"), QStringLiteral("Organizer"));
        InspectorAlarmFixture::SetUp();
    }
    void TearDown() override
    {
        InspectorAlarmFixture::TearDown();
        DyABSupport::setSharedAddressBook(nullptr);
    }

    InspectorAlarmEmailController& email() const { return *dynamic_cast<InspectorAlarmEmailController*>(m_page->emailController()); }
    static std::shared_ptr<Attendee> picked(const char* text)
    {
        const auto book = DyABSupport::sharedAddressBook();
        return book->attendeeFromRecord(book->searchWithString(QString::fromLatin1(text)));
    }
    // Titles of the pop-up's items, "-" for a separator, the chosen one marked "*".
    static QStringList items(const platform::PopUpButton& popUp)
    {
        QStringList titles;
        for (int i = 0; i < popUp.numberOfItems(); ++i)
            titles << (popUp.isSeparatorItemAtIndex(i) ? QStringLiteral("-") : popUp.itemTitleAtIndex(i))
                          + (i == popUp.indexOfSelectedItem() ? QStringLiteral(" *") : QString());
        return titles;
    }
    bool popUpShown() const { return email().emailPopUpButton()->superview() != nullptr; }

    bool withPlugIn = true;
    static QTemporaryDir* s_cards;
    static std::shared_ptr<platform::Object>* s_plugIn;
};

QTemporaryDir* InspectorAlarmEmailControllerTest::s_cards = nullptr;
std::shared_ptr<platform::Object>* InspectorAlarmEmailControllerTest::s_plugIn = nullptr;

TEST_F(InspectorAlarmEmailControllerTest, AnAddressOfAPersonShowsHerAddressesInThePopUp)
{
    give({"email:anna@home.example minutes 15"});
    ASSERT_TRUE(popUpShown());
    EXPECT_EQ(email().emailAddressField()->superview(), nullptr);
    EXPECT_EQ(email().setEmailButton()->superview(), nullptr);
    EXPECT_EQ(items(*email().emailPopUpButton()),
              (QStringList{"anna@work.example (Work)", "anna@home.example (Home) *", "-", "Select...", "Text Input"}));
    EXPECT_EQ(email().emailPopUpButton()->representedObjectOfItemAtIndex(3), QVariant(QStringLiteral("Select...")));
    EXPECT_EQ(email().alarmUseButton()->title(), QStringLiteral("Send email to:"));
    ASSERT_TRUE(email().attendee());
    EXPECT_EQ(email().attendee()->src(), QStringLiteral("addressbook://AAAAAAAA-1111-4111-8111-111111111111:ABPerson"));

    // The other address is stored.
    email().emailPopUpButton()->chooseItemAtIndex(0);
    EXPECT_EQ(stored(), QStringList{QStringLiteral("email:anna@work.example minutes 15")});
    EXPECT_EQ(m_changes, QStringList{QStringLiteral("reminder")});
    EXPECT_EQ(email().emailPopUpButton()->indexOfSelectedItem(), 0);

    // "Select..." runs the people picker modally; cancelled, nothing changes
    // and the pop-up is back on the stored address.
    m_changes.clear();
    bool modal = false;
    QTimer::singleShot(0, [&modal] {
        if (platform::Window* picker = platform::Application::modalWindow()) {
            modal = true;
            picker->performClose();
        }
    });
    email().emailPopUpButton()->chooseItemAtIndex(3);
    EXPECT_TRUE(modal);
    EXPECT_TRUE(m_changes.isEmpty());
    EXPECT_EQ(email().emailPopUpButton()->indexOfSelectedItem(), 0);

    // "Text Input" switches to the field, which shows the address and takes the focus.
    email().emailPopUpButton()->chooseItemAtIndex(4);
    EXPECT_FALSE(popUpShown());
    EXPECT_EQ(email().emailAddressField()->stringValue(), QStringLiteral("anna@work.example"));
    EXPECT_EQ(m_inspector->window()->firstResponder(), email().emailAddressField());
    EXPECT_NE(email().setEmailButton()->superview(), nullptr);
}

TEST_F(InspectorAlarmEmailControllerTest, TypedAndPickedRecipients)
{
    // An address no card has: the text form.
    give({"email:nobody@else.example minutes 15"});
    EXPECT_FALSE(popUpShown());
    EXPECT_EQ(email().emailAddressField()->stringValue(), QStringLiteral("nobody@else.example"));
    EXPECT_FALSE(email().attendee());
    type(email().emailAddressField(), QStringLiteral("mailto:a@b.c"));
    EXPECT_EQ(stored(), QStringList{QStringLiteral("email:a@b.c minutes 15")});

    // A group picked alone gives its name; the refresh shows the group.
    email().recordsSelected({picked("Team")});
    EXPECT_EQ(stored(), QStringList{QStringLiteral("email:Team minutes 15")});
    EXPECT_TRUE(popUpShown());
    EXPECT_EQ(items(*email().emailPopUpButton()), (QStringList{"Team *", "-", "Select...", "Text Input"}));

    // The person whose address is stored, picked again: nothing changes.
    give({"email:anna@work.example minutes 15"});
    email().recordsSelected({picked("anna@home.example")});
    email().recordsSelected({});
    EXPECT_TRUE(m_changes.isEmpty());
    // Another person: her first address.
    give({"email:Team minutes 15"});
    email().recordsSelected({picked("anna@home.example")});
    EXPECT_EQ(stored(), QStringList{QStringLiteral("email:anna@work.example minutes 15")});

    // Without a reminder the user's own address shows; the defaults make it theirs.
    give({});
    EXPECT_EQ(email().emailAddressField()->stringValue(), QStringLiteral("me@own.example"));
    EXPECT_EQ(email().actionString(), QStringLiteral("me@own.example"));
    email().setDefaultValues(nullptr);
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey(QStringLiteral("AlarmEmailAction")), QStringLiteral("me@own.example"));
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey(QStringLiteral("Organizer")), QStringLiteral("me@own.example"));
}

class InspectorAlarmEmailWithoutAddressBookTest : public InspectorAlarmEmailControllerTest {
protected:
    void SetUp() override
    {
        withPlugIn = false;
        InspectorAlarmEmailControllerTest::SetUp();
    }
};

TEST_F(InspectorAlarmEmailWithoutAddressBookTest, OnlyTheFieldShows)
{
    give({"email:anna@home.example minutes 15"});
    EXPECT_FALSE(popUpShown());
    EXPECT_FALSE(email().setEmailButton());
    EXPECT_EQ(email().emailAddressField()->stringValue(), QStringLiteral("anna@home.example"));
    type(email().emailAddressField(), QStringLiteral("x@y.example"));
    EXPECT_EQ(stored(), QStringList{QStringLiteral("email:x@y.example minutes 15")});
    email().setEmailAction(nullptr);
    EXPECT_EQ(platform::Application::modalWindow(), nullptr);
}

} // namespace
