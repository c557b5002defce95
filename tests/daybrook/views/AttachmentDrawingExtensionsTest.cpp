/*
 * Checks which label, link and picture an attendee or attachment gets, first without an address
 * book and then with one that knows a single person. The address book is shared by the whole
 * process: a test installs a DoraAddressBook and the fixture's destructor takes it away, so the
 * tests that expect none can run in whatever order. Pictures are compared by pointer against the
 * named images "Person" and "html" and the book's own picture, so the tests ask for the very same
 * image and not for an equal one.
 */
#include "AddressBookDouble.h"
#include "ItemFixture.h"

#include "daybrook/interchange/DyABSupport.h"
#include "daybrook/views/AttachmentDrawingExtensions.h"
#include "daybrook/views/EmailImageExtensions.h"
#include "daybrookLogic/Attachment.h"
#include "daybrookLogic/Attendee.h"
#include "platform/core/Exception.h"
#include "platform/ui/Image.h"

#include <QFile>
#include <QTemporaryDir>

using platform::Image;
namespace AD = AttachmentDrawingExtensions;

namespace {

// An address book of one person, "dora@example.org", with a picture of
// her own, found by her record id or her address.
class DoraAddressBook : public AddressBookDouble {
public:
    static inline const QString doraID = QStringLiteral("0A1B2C3D-0000-4000-8000-000000000001:ABPerson");
    std::shared_ptr<Image> picture = std::make_shared<Image>(QImage(8, 8, QImage::Format_ARGB32_Premultiplied));
    std::vector<QString> asked;

    ABRecordRef searchWithString(const QString& text) override
    {
        asked.push_back(text);
        // Either text matches. A fresh, empty record is made for each hit, so a record's identity
        // means nothing here, only whether it is null.
        return text == QLatin1String("dora@example.org") || text == doraID ? std::make_shared<ABRecord>() : nullptr;
    }
    QString uriForRecord(const ABRecordRef& record) override
    {
        // A non-null record is taken to be Dora's, as the search finds no other.
        return record ? QStringLiteral("addressbook://") + doraID : QString();
    }
    std::shared_ptr<Image> imageForID(const QString& text) override
    {
        asked.push_back(text);
        // Goes through the search, so the address leads to the picture as well as the record id
        // does.
        return searchWithString(text) ? picture : nullptr;
    }
};

class AttachmentDrawingExtensionsTest : public ItemFixture {
protected:
    // Without this the book would stay installed, and a later test that expects
    // addressbookSupport() to be null would fail.
    ~AttachmentDrawingExtensionsTest() override { DyABSupport::setSharedAddressBook(nullptr); }

    static std::shared_ptr<Attendee> attendee(const QString& name, const QString& href, const QString& src = QString())
    {
        auto person = std::make_shared<Attendee>();
        person->setName(name);
        person->setHref(href);
        person->setSrc(src);
        return person;
    }
    static std::shared_ptr<Attachment> attachment(const QString& href, const QString& summary = QString())
    {
        auto link = std::make_shared<Attachment>();
        link->setHref(href);
        // Tests for null, not for empty: the default argument leaves the summary unset, while an
        // empty string that is not null is still set as a summary.
        if (!summary.isNull())
            link->setSummary(platform::AttributedString(summary));
        return link;
    }

    const std::shared_ptr<Image> person = Image::imageNamed(QStringLiteral("Person"));
    const std::shared_ptr<Image> html = Image::imageNamed(QStringLiteral("html"));
};

TEST_F(AttachmentDrawingExtensionsTest, AllAttachmentsArePeopleFirstThenLinks)
{
    const auto event = eventNamed(QStringLiteral("Team meeting"));
    const auto all = AD::allAttachments(*event);
    // Three is two attendees and one link. ASSERT stops the test here if the list is shorter,
    // before the indexes below run past its end.
    ASSERT_EQ(all.size(), 3u);
    // The pointers are compared, so the list has to hold the event's own elements and not copies.
    EXPECT_EQ(all[0], event->attendees()[0]);
    EXPECT_EQ(all[1], event->attendees()[1]);
    EXPECT_EQ(all[2], event->attachments()[0]);
    EXPECT_TRUE(AD::allAttachments(*eventNamed(QStringLiteral("Design review"))).empty());
}

TEST_F(AttachmentDrawingExtensionsTest, LabelsAndLinks)
{
    const auto dora = attendee(QStringLiteral("Dora%20Lind"), QStringLiteral("mailto:dora@example.org"));
    // The name's percent escape is decoded, so "%20" reads as a space.
    EXPECT_EQ(AD::labelString(*dora), QStringLiteral("Dora Lind"));
    EXPECT_EQ(AD::attributedLabelString(*dora)->string(), QStringLiteral("Dora Lind"));
    EXPECT_EQ(AD::urlString(*dora), QStringLiteral("mailto:dora@example.org"));
    EXPECT_EQ(AD::labelString(*attendee(QStringLiteral("50%"), QString())), QStringLiteral("50%")) << "an escape that does not read stays";
    // An empty name gives a null pointer, not an empty attributed string, so callers have to test
    // it before use.
    EXPECT_FALSE(AD::attributedLabelString(*attendee(QString(), QString()))) << "no label";

    const auto agenda = attachment(QStringLiteral("http://example.org/agenda"), QStringLiteral("Agenda"));
    EXPECT_EQ(AD::labelString(*agenda), QStringLiteral("Agenda"));
    EXPECT_EQ(AD::urlString(*agenda), QStringLiteral("http://example.org/agenda"));
    // Without a summary the label is empty; the link does not step in for it.
    EXPECT_EQ(AD::labelString(*attachment(QStringLiteral("http://x.org"))), QString());
    // The forms for either answer by the element's class.
    const platform::Object& element = *agenda;
    // The argument is typed as the base class, so the answer has to come from the object's class
    // at run time. A plain Object is neither kind and gives an empty link and no image.
    EXPECT_EQ(AD::urlString(element), QStringLiteral("http://example.org/agenda"));
    EXPECT_EQ(AD::urlString(platform::Object()), QString());
    EXPECT_EQ(AD::image(platform::Object()), nullptr);
}

TEST_F(AttachmentDrawingExtensionsTest, PicturesWithoutTheAddressBook)
{
    ASSERT_TRUE(person);
    ASSERT_TRUE(html);
    EXPECT_EQ(EmailImageExtensions::addressbookSupport(), nullptr);
    for (const char* text : {"", "dora@example.org", "anything"})
        EXPECT_EQ(EmailImageExtensions::emailImage(QString::fromLatin1(text)), person) << text;
    EXPECT_EQ(EmailImageExtensions::addressBookImage(QStringLiteral("dora@example.org")), person);

    // Attachments: a web page's is "html", an e-mail link's a person's, a file's its type's icon.
    EXPECT_EQ(AD::image(*attachment(QStringLiteral("http://example.org"))), html);
    EXPECT_EQ(AD::image(*attachment(QStringLiteral("mailto:Praxis <praxis@example.org>"))), person);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("notes.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The path is turned into a file URL first, since the link is held as text. The icon depends
    // on the system, so only its being there, with representations and other than the web icon, is
    // checked.
    const auto icon = AD::image(*attachment(QUrl::fromLocalFile(path).toString()));
    ASSERT_TRUE(icon);
    EXPECT_NE(icon, html);
    EXPECT_FALSE(icon->representations().empty());
    EXPECT_EQ(AD::addressBookImage(*attachment(QStringLiteral("http://example.org"))), html);

    // Attendees: the person picture whatever they give.
    EXPECT_EQ(AD::image(*attendee(QStringLiteral("Anna"), QStringLiteral("mailto:anna@example.org"))), person);
    EXPECT_EQ(AD::addressBookImage(*attendee(QStringLiteral("Nobody"), QString())), person);
    EXPECT_EQ(AD::addressBookUID(*attendee(QStringLiteral("Anna"), QStringLiteral("mailto:anna@example.org"))), QString());
}

TEST_F(AttachmentDrawingExtensionsTest, PicturesFromTheAddressBook)
{
    auto book = std::make_shared<DoraAddressBook>();
    // The book has to be installed before the first question; it then answers for the rest of the
    // test.
    DyABSupport::setSharedAddressBook(book);
    ASSERT_EQ(EmailImageExtensions::addressbookSupport(), book);

    // By the record id of "src", by the address of "href", or the person picture.
    const auto byRecord = attendee(QStringLiteral("Dora"), QString(), QStringLiteral("addressbook://") + DoraAddressBook::doraID);
    // This attendee has no address, so only the id in "src" can lead to the record. The result
    // comes without the prefix.
    EXPECT_EQ(AD::addressBookUID(*byRecord), DoraAddressBook::doraID);
    EXPECT_EQ(AD::addressBookImage(*byRecord), book->picture);
    const auto byAddress = attendee(QStringLiteral("Dora"), QStringLiteral("mailto:dora@example.org"));
    EXPECT_EQ(AD::addressBookUID(*byAddress), DoraAddressBook::doraID) << "the record found for the address";
    EXPECT_EQ(AD::addressBookImage(*byAddress), book->picture);
    const auto stranger = attendee(QStringLiteral("Eve"), QStringLiteral("mailto:eve@example.org"));
    // The search finds no record for Eve, so the id is empty and the picture falls back to the
    // person picture.
    EXPECT_EQ(AD::addressBookUID(*stranger), QString());
    EXPECT_EQ(AD::addressBookImage(*stranger), person);
    // The plain picture is the person picture, the record's or not.
    EXPECT_EQ(AD::image(*byAddress), person);

    // An e-mail attachment shows the address book's picture of its address.
    EXPECT_EQ(AD::addressBookImage(*attachment(QStringLiteral("mailto:dora@example.org"))), book->picture);
    // A web link is no address, so it keeps its icon even with the book installed.
    EXPECT_EQ(AD::addressBookImage(*attachment(QStringLiteral("http://example.org"))), html);
}

} // namespace
