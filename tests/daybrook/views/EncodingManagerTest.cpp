/*
 * Tests how the shared encoding manager, the encoding pop-ups and a save panel's accessory work
 * together. The manager holds the list of enabled encodings and keeps the user's choice in the
 * standard defaults under "Encodings"; pop-ups fill themselves from that list, and a tick in the
 * manager's panel stores the new list and refills pop-ups already open. Manager and defaults are
 * shared by the whole process, so the fixture reverts them around each test. The accessory adds a
 * second path: the chosen file type sets the panel's extension and switches the encoding pop-up on
 * or off.
 */
#include "daybrook/views/EncodingManager.h"
#include "daybrook/views/EncodingPopUpButton.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/TextEncoding.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Panel.h"
#include "platform/ui/PopUpButton.h"
#include "platform/ui/SavePanel.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QString kCustomize = QStringLiteral("Customize Encodings List...");
const QString kSeparator = QStringLiteral("---");

// The pop-up's items as titles, a separator shown as "---".
QStringList titles(const platform::PopUpButton& popUp)
{
    QStringList shown;
    for (int index = 0; index < popUp.numberOfItems(); ++index) {
        const QString title = popUp.itemTitleAtIndex(index);
        // An empty title alone is not taken for a separator; the tag must be -1 too, so an
        // untitled ordinary item still shows up as a mismatch.
        shown += title.isEmpty() && popUp.tagOfItemAtIndex(index) == -1 ? kSeparator : title;
    }
    return shown;
}

QString name(quint32 number) { return platform::TextEncoding::localizedNameOfEncoding(number); }

// The built-in list's titles, with the system's encoding when it is another one.
QStringList defaultTitles()
{
    QStringList shown{name(4), name(5), name(12)};
    // An unknown system encoding, or one already listed, adds nothing: 4 leaves three titles,
    // while a number outside the list gives four.
    if (const auto system = platform::TextEncoding::systemEncodingNumber(); system && *system != 4 && *system != 5 && *system != 12)
        shown += name(*system);
    return shown;
}

class EncodingManagerTest : public ::testing::Test {
protected:
    // Reverting before as well as after gives a known start even when earlier code in the process
    // changed the list.
    void SetUp() override { manager().revertToDefault(); }
    void TearDown() override { manager().revertToDefault(); }
    static EncodingManager& manager() { return *EncodingManager::sharedInstance(); }
};

// The tests use these positions: "ics" is expected at index 1, and the cases choose items 0 to 2.
const std::vector<DyEncodingManagerSupport::FileType> kFileTypes{
    {QStringLiteral("Calendar"), QStringLiteral("calendar")},
    {QStringLiteral("iCalendar files"), QStringLiteral("ics")},
    {QStringLiteral("vCal files"), QStringLiteral("vcs")},
};

} // namespace

TEST_F(EncodingManagerTest, PopUpsListTheEnabledEncodingsAndTheCustomiseItem)
{
    // Reverting leaves no stored value, so the built-in list comes from the manager itself.
    EXPECT_FALSE(platform::UserDefaults::standard().objectForKey(QStringLiteral("Encodings")).isValid());
    // Only the first three are compared, because the system's encoding may follow as a fourth.
    EXPECT_EQ(manager().enabledEncodings().mid(0, 3), (QList<quint32>{4, 5, 12}));
    struct Case {
        const char* what;
        quint32 selected;
        bool automatic;
        QStringList items;
        int selectedIndex;
    };
    const QStringList builtIn = defaultTitles();
    // An encoding that is not enabled goes right after the built-in ones, so its index equals
    // their count, for example 3 after indexes 0 to 2.
    const std::vector<Case> cases{
        {"UTF-8 selected", 4, false, builtIn + QStringList{kSeparator, kCustomize}, 0},
        {"Windows Latin 1 selected", 12, false, builtIn + QStringList{kSeparator, kCustomize}, 2},
        {"an encoding not enabled joins this pop-up", 9, false, builtIn + QStringList{name(9), kSeparator, kCustomize},
         int(builtIn.size())},
        {"no encoding", EncodingManager::kNoEncoding, false, builtIn + QStringList{kSeparator, kCustomize}, 0},
        {"Automatic", EncodingManager::kNoEncoding, true,
         QStringList{QStringLiteral("Automatic")} + builtIn + QStringList{kSeparator, kCustomize}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto popUp = EncodingPopUpButton::make();
        popUp->setEncoding(c.selected, c.automatic);
        EXPECT_EQ(titles(*popUp), c.items);
        EXPECT_EQ(popUp->indexOfSelectedItem(), c.selectedIndex);
    }
    // The list of the other pop-ups stays as it was.
    EXPECT_FALSE(manager().enabledEncodings().contains(9u));

    // Cleared: a pop-up with nothing to select holds only the customise item.
    manager().clearAll();
    const auto cleared = EncodingPopUpButton::make();
    cleared->setEncoding(EncodingManager::kNoEncoding, false);
    EXPECT_EQ(titles(*cleared), QStringList{kCustomize});
    EXPECT_EQ(platform::UserDefaults::standard().objectForKey(QStringLiteral("Encodings")).toList(), QVariantList());
}

TEST_F(EncodingManagerTest, TickedEncodingsAreStoredAndRefillEveryOpenPopUp)
{
    // The two pop-ups end up with different selections, 4 and 5, so the refill must keep each
    // one's own.
    const auto first = EncodingPopUpButton::make();
    first->setEncoding(4, false);
    const auto second = EncodingPopUpButton::make();
    second->setEncoding(4, false);
    second->chooseItemAtIndex(1); // ISO Latin 1
    ASSERT_EQ(second->selectedEncoding(), 5u);

    manager().showPanel();
    const auto& boxes = manager().encodingCheckBoxes();
    const QList<quint32>& all = EncodingManager::allAvailableStringEncodings();
    // Boxes stand in the order of the available encodings, so a number's position in that list is
    // also the index of its box.
    ASSERT_EQ(boxes.size(), size_t(all.size()));
    const qsizetype latin2 = all.indexOf(9u);
    // A missing number gives -1, which as an unsigned index would reach far outside the boxes.
    ASSERT_GE(latin2, 0);
    EXPECT_EQ(boxes[size_t(all.indexOf(5u))]->state(), 1);
    EXPECT_EQ(boxes[size_t(latin2)]->state(), 0);
    boxes[size_t(latin2)]->performClick();

    // Stored as numbers in display order, and read back by a fresh look at the default.
    QList<quint32> expected;
    // Walking the full list puts 9 at its place there, not last as the newest tick. Matching
    // titles also lets in the system's encoding.
    for (const quint32 number : all)
        if (number == 9 || defaultTitles().contains(name(number)))
            expected += number;
    const QVariantList stored = platform::UserDefaults::standard().objectForKey(QStringLiteral("Encodings")).toList();
    ASSERT_EQ(stored.size(), expected.size());
    for (qsizetype index = 0; index < stored.size(); ++index)
        EXPECT_EQ(stored[index].toULongLong(), expected[index]);
    // This separate manager has not seen the click, so its list shows what was stored.
    EncodingManager reader;
    EXPECT_EQ(reader.enabledEncodings(), expected);

    for (const auto& popUp : {first, second}) {
        EXPECT_TRUE(titles(*popUp).contains(name(9)));
        EXPECT_EQ(popUp->itemTitleAtIndex(popUp->numberOfItems() - 1), kCustomize);
    }
    // Compared by encoding, since a refill can move an item to another index.
    EXPECT_EQ(first->selectedEncoding(), 4u);
    EXPECT_EQ(second->selectedEncoding(), 5u);

    // Choosing the customise item keeps the encoding chosen before.
    second->chooseItemAtIndex(second->numberOfItems() - 1);
    EXPECT_EQ(second->selectedEncoding(), 5u);
    manager().panel()->close();
}

TEST_F(EncodingManagerTest, FileTypesSetTheExtensionAndTheEncodingPopUpFollows)
{
    platform::SavePanel panel;
    // Set before the accessory is made, which takes its starting file type from the panel.
    panel.setRequiredFileType(QStringLiteral("ics"));
    std::unique_ptr<QWidget> accessory(manager().encodingAccessory(4, false, kFileTypes, &panel));
    ASSERT_TRUE(accessory);
    const auto types = manager().fileTypesPopupButton();
    const auto encodings = manager().encodingPopupButton();
    ASSERT_TRUE(types && encodings);
    EXPECT_EQ(types->itemTitles(), (QStringList{QStringLiteral("Calendar"), QStringLiteral("iCalendar files"),
                                                QStringLiteral("vCal files")}));
    EXPECT_EQ(types->indexOfSelectedItem(), 1);
    EXPECT_TRUE(encodings->isEnabled());
    // There is no Automatic item here to shift the list, so index 1 is the second built-in
    // encoding, 5.
    encodings->chooseItemAtIndex(1);
    EXPECT_EQ(manager().selectedEncoding(), 5);

    struct Case {
        int index;
        const char* extension;
        bool encodingEnabled;
    };
    // "calendar" comes twice, so the pop-up goes off, on, off and on again.
    for (const Case& c : {Case{0, "calendar", false}, Case{2, "vcs", true}, Case{0, "calendar", false}, Case{1, "ics", true}}) {
        SCOPED_TRACE(c.extension);
        types->chooseItemAtIndex(c.index);
        EXPECT_EQ(panel.requiredFileType(), QString::fromLatin1(c.extension));
        EXPECT_EQ(encodings->isEnabled(), c.encodingEnabled);
    }

    // A panel of the package type starts with the encodings off.
    platform::SavePanel package;
    package.setRequiredFileType(QStringLiteral("calendar"));
    std::unique_ptr<QWidget> second(manager().encodingAccessory(4, false, kFileTypes, &package));
    // The manager now hands out the second accessory's pop-ups; the first one's file type was left
    // at index 1.
    EXPECT_EQ(manager().fileTypesPopupButton()->indexOfSelectedItem(), 0);
    EXPECT_FALSE(manager().encodingPopupButton()->isEnabled());
    // The manager must still answer after the widget is gone, and does so with UTF-8, not the 5
    // chosen in the first accessory, which still exists.
    second.reset();
    EXPECT_EQ(manager().selectedEncoding(), DyEncodingManagerSupport::kUTF8Encoding);
}
