/*
 * Checks how a pasteboard turns its type names into MIME types, leaves the making of data to an
 * owner until something reads it, and shares its content with Qt's clipboard. Data goes out
 * through declareTypes and the setters and is read back through QMimeData, or comes in as a
 * QMimeData and is read through the pasteboard. The general pasteboard and the clipboard outlive a
 * single test, so a test that looks at them first puts content of its own there. Unique
 * pasteboards and one built over a getter show the same reading without the clipboard.
 */
#include "platform/core/PropertyList.h"
#include "platform/ui/Pasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// TextOwner builds its plain text from the data under this type, so a test has to set that data
// before it asks for text.
const QString kOwnType = QStringLiteral("DyXMLPasteboard");

// An owner that makes the text forms when asked, and counts what it was asked.
class TextOwner : public PasteboardOwner {
public:
    // Answers by writing into the pasteboard that asks, so the read that caused the request finds
    // the value when this returns. It reads kOwnType in the middle of that request; kOwnType
    // matches neither branch, so a request for it would set nothing.
    void pasteboardProvideDataForType(Pasteboard& pasteboard, const QString& type) override
    {
        // Noted before the branches, so a request that yields nothing counts as well.
        asked << type;
        if (type == StringPboardType)
            pasteboard.setString(QStringLiteral("plain of ") + pasteboard.stringForType(kOwnType), type);
        else if (type == HTMLPboardType)
            pasteboard.setString(QStringLiteral("<p>html</p>"), type);
        // RTF: the owner has nothing to give.
    }
    void pasteboardChangedOwner(Pasteboard&) override { ++lost; }

    QStringList asked;
    int lost = 0;
};

// Another program's data on the clipboard (Qt takes it over).
void copyFromAnotherProgram(QMimeData* data)
{
    // The object must come from the heap, and a test must not touch it once the clipboard's
    // content has been replaced.
    QGuiApplication::clipboard()->setMimeData(data);
}

} // namespace

TEST(PasteboardTest, TheGeneralPasteboardOffersDeclaredTypesAndMakesTextOnlyWhenAProgramAsks)
{
    const auto pasteboard = Pasteboard::generalPasteboard();
    const auto owner = std::make_shared<TextOwner>();
    // Compared as a difference, since earlier tests in the same process may have raised the count
    // already.
    const int before = pasteboard->changeCount();
    // The order given here is the order in which the MIME formats are expected below.
    pasteboard->declareTypes({kOwnType, HTMLPboardType, RTFPboardType, StringPboardType}, owner);
    EXPECT_GT(pasteboard->changeCount(), before);
    ASSERT_TRUE(pasteboard->setData("<events/>", kOwnType));

    // What every program sees: the table's MIME types, nothing made yet.
    const QMimeData* shown = QGuiApplication::clipboard()->mimeData();
    // The object belongs to the clipboard, so it is not used again after the second declaration
    // replaces the content.
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->formats(), QStringList({"application/x-daybrook-xml", "text/html", "text/rtf", "text/plain"}));
    EXPECT_TRUE(owner->asked.isEmpty());

    // A program asks for text: made from the own data then on the pasteboard, once.
    EXPECT_EQ(shown->text(), QStringLiteral("plain of <events/>"));
    // The second read must be served from the value the first one stored; otherwise the owner
    // would have noted two requests.
    EXPECT_EQ(shown->text(), QStringLiteral("plain of <events/>"));
    EXPECT_EQ(owner->asked, QStringList({StringPboardType}));
    EXPECT_EQ(pasteboard->stringForType(StringPboardType), QStringLiteral("plain of <events/>"));
    // A type the owner leaves without data stays without.
    EXPECT_FALSE(pasteboard->dataForType(RTFPboardType));
    // Through Qt, missing data shows as an empty byte array, where the pasteboard itself answers
    // with no data.
    EXPECT_TRUE(shown->data(QStringLiteral("text/rtf")).isEmpty());
    // The order of the question decides, not that of the declaration: kOwnType was declared first,
    // yet HTML is asked for earlier and wins. HTML is merely promised at this point, which is
    // enough to be available.
    EXPECT_EQ(pasteboard->availableTypeFromArray({QStringLiteral("Other"), HTMLPboardType, kOwnType}), HTMLPboardType);
    EXPECT_EQ(owner->lost, 0);

    // A second declaration replaces the first and tells the old owner.
    pasteboard->declareTypes({StringPboardType}, nullptr);
    EXPECT_EQ(owner->lost, 1);
    // The data set under the first declaration goes with it.
    EXPECT_FALSE(pasteboard->dataForType(kOwnType));
    EXPECT_FALSE(pasteboard->setData("x", kOwnType)) << "a type not declared takes no data";
}

TEST(PasteboardTest, AnotherProgramsCopyReplacesOursAndIsReadThroughTheTable)
{
    const auto pasteboard = Pasteboard::generalPasteboard();
    const auto owner = std::make_shared<TextOwner>();
    pasteboard->declareTypes({kOwnType}, owner);
    // Put there so that its absence after the other program's copy means something.
    pasteboard->setData("<mine/>", kOwnType);
    const int ours = pasteboard->changeCount();

    auto* data = new QMimeData;
    // The space in the first name shows whether paths and URLs come back readable rather than
    // percent-encoded.
    data->setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a b.txt")), QUrl::fromLocalFile(QStringLiteral("/tmp/c.pdf"))});
    data->setText(QStringLiteral("two files"));
    copyFromAnotherProgram(data);

    // The loss is told by the copy itself, before the pasteboard is read.
    EXPECT_EQ(owner->lost, 1);
    EXPECT_GT(pasteboard->changeCount(), ours);
    // One URI list reads as two types, file names and URLs, listed ahead of the text.
    EXPECT_EQ(pasteboard->types(), QStringList({FilenamesPboardType, URLPboardType, StringPboardType}));
    EXPECT_EQ(pasteboard->propertyListForType(FilenamesPboardType).toStringList(),
              QStringList({"/tmp/a b.txt", "/tmp/c.pdf"}));
    EXPECT_EQ(pasteboard->propertyListForType(URLPboardType).toStringList(),
              QStringList({"file:///tmp/a b.txt", "file:///tmp/c.pdf"}));
    EXPECT_EQ(pasteboard->stringForType(StringPboardType), QStringLiteral("two files"));
    EXPECT_FALSE(pasteboard->dataForType(kOwnType));
    // A null string means that none of the wanted types is there.
    EXPECT_TRUE(pasteboard->availableTypeFromArray({kOwnType}).isNull());
    EXPECT_FALSE(pasteboard->setString(QStringLiteral("x"), StringPboardType)) << "another program's data is read only";

    // A link of the web is a URL, not a file name.
    auto* link = new QMimeData;
    link->setUrls({QUrl(QStringLiteral("https://example.org/x?y=1"))});
    copyFromAnotherProgram(link);
    // QMimeData can make text out of URLs when asked for it, but StringPboardType is not listed,
    // because no text format was set.
    EXPECT_EQ(pasteboard->types(), QStringList({URLPboardType}));
    EXPECT_EQ(pasteboard->propertyListForType(URLPboardType).toStringList(), QStringList({"https://example.org/x?y=1"}));
    // An invalid value, not an empty list, tells that the type is missing.
    EXPECT_FALSE(pasteboard->propertyListForType(FilenamesPboardType).isValid());
}

TEST(PasteboardTest, TypesGoToMimeTypesAndComeBackFromThem)
{
    struct Case {
        QString type;
        // The MIME name the type goes out under. It may differ from the one read below, as several
        // formats can lead back to one type.
        QString offered;
        // Another program's format and the type it reads back as.
        QString read;
        QString readType;
    };
    // "odd name%" shows the encoding: the space becomes %20 and the percent sign %25 behind the
    // private prefix, and reading undoes both. The name with a slash goes out as it stands, and
    // image/png, which has no pasteboard name, reads back under its MIME name. The second vCard
    // type is offered as text/vcard, but vCard data comes back as VCardPboardType.
    const Case cases[] = {
        {kOwnType, "application/x-daybrook-xml", "application/x-daybrook-xml", kOwnType},
        {StringPboardType, "text/plain", "text/plain;charset=utf-8", StringPboardType},
        {HTMLPboardType, "text/html", "text/html", HTMLPboardType},
        {RTFPboardType, "text/rtf", "application/rtf", RTFPboardType},
        {VCardPboardType, "text/vcard", "text/x-vcard", VCardPboardType},
        {"ABVCardStringPBoardType", "text/vcard", "text/directory", VCardPboardType},
        {"ABPeopleUIDsPboardType", "application/x-daybrook.ABPeopleUIDsPboardType",
         "application/x-daybrook.ABPeopleUIDsPboardType", "ABPeopleUIDsPboardType"},
        {"A type/with odd:names", "A type/with odd:names", "image/png", "image/png"},
        {"odd name%", "application/x-daybrook.odd%20name%25", "application/x-daybrook.odd%20name%25", "odd name%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type.toStdString());
        EXPECT_EQ(Pasteboard::mimeTypeForType(c.type), c.offered);
        QMimeData data;
        data.setData(c.read, "value");
        // Exactly one type may come back, so an alias must not be listed beside the main name.
        EXPECT_EQ(Pasteboard::typesOfMimeData(data), QStringList({c.readType}));
        EXPECT_EQ(Pasteboard::valueOfMimeData(data, c.readType).toString(), QStringLiteral("value"));
    }
}

TEST(PasteboardTest, ValuesReadBackInEveryFormAndPrivatePasteboardsLeaveTheClipboardAlone)
{
    // A known text on the clipboard lets the end of the private part prove that nothing overwrote
    // it.
    auto* before = new QMimeData;
    before->setText(QStringLiteral("the user's clipboard"));
    copyFromAnotherProgram(before);

    const auto first = Pasteboard::pasteboardWithUniqueName();
    const auto second = Pasteboard::pasteboardWithUniqueName();
    EXPECT_NE(first->name(), second->name());
    first->declareTypes({StringPboardType, FilenamesPboardType, kOwnType}, nullptr);
    EXPECT_TRUE(first->setString(QStringLiteral("Grüße"), StringPboardType));
    EXPECT_TRUE(first->setPropertyList(QStringList({"/x/a.vcf", "/x/b"}), FilenamesPboardType));
    // Written as serialized bytes and read below as a property list, so both ways have to agree on
    // the format.
    EXPECT_TRUE(first->setData(PropertyList::dataFromPropertyList(QVariantList{1, QStringLiteral("two")}), kOwnType));

    // Strings are stored as UTF-8: five characters here, seven bytes.
    EXPECT_EQ(first->dataForType(StringPboardType), QString("Grüße").toUtf8());
    EXPECT_EQ(first->propertyListForType(StringPboardType).toString(), QStringLiteral("Grüße"));
    EXPECT_EQ(first->propertyListForType(FilenamesPboardType).toStringList(), QStringList({"/x/a.vcf", "/x/b"}));
    EXPECT_EQ(first->propertyListForType(kOwnType), QVariant(QVariantList{qlonglong(1), QStringLiteral("two")}));
    EXPECT_TRUE(second->types().isEmpty());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("the user's clipboard"));

    // What Qt is given of a pasteboard: file names as a URI list.
    std::unique_ptr<QMimeData> shown(first->makeMimeData());
    // The caller owns what makeMimeData returns, hence the unique_ptr. Plain paths have to become
    // file URLs on the way out.
    EXPECT_EQ(shown->urls(), QList<QUrl>({QUrl::fromLocalFile("/x/a.vcf"), QUrl::fromLocalFile("/x/b")}));
    EXPECT_EQ(shown->text(), QStringLiteral("Grüße"));
}

TEST(PasteboardTest, AnOwnerThatIsGoneMakesNothingAndADropKeepsWhatWasRead)
{
    const auto pasteboard = Pasteboard::pasteboardWithUniqueName();
    auto owner = std::make_shared<TextOwner>();
    pasteboard->declareTypes({StringPboardType}, owner);
    // Drops the last reference the test holds. If the pasteboard kept the owner alive, the read
    // below would get "plain of " instead of nothing.
    owner.reset();
    EXPECT_FALSE(pasteboard->dataForType(StringPboardType));
    std::unique_ptr<QMimeData> shown(pasteboard->makeMimeData());
    EXPECT_TRUE(shown->text().isEmpty());

    // A drop's data lives only while its event is handled: what was read stays.
    auto data = std::make_unique<QMimeData>();
    data->setText(QStringLiteral("ToDo"));
    const QMimeData* current = data.get();
    // The getter captures the pointer by reference, so setting it to null later looks to the
    // pasteboard like the end of the drop event.
    const auto drop = Pasteboard::pasteboardWithMimeData([&current] { return current; });
    EXPECT_EQ(drop->types(), QStringList({StringPboardType}));
    // This read has to come before the data goes, since it is what makes the text stay.
    EXPECT_EQ(drop->stringForType(StringPboardType), QStringLiteral("ToDo"));
    // Cleared before the object is destroyed, so the getter cannot hand out a dangling pointer.
    current = nullptr;
    data.reset();
    EXPECT_EQ(drop->types(), QStringList({StringPboardType}));
    EXPECT_EQ(drop->stringForType(StringPboardType), QStringLiteral("ToDo"));
    // HTML was not in the drop; asking for it now must cope with a getter that returns null.
    EXPECT_FALSE(drop->dataForType(HTMLPboardType));
}
