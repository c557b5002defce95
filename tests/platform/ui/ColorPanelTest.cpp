/*
 * Tests colour lists, the shared colour panel and colour wells, from storage up to the user's
 * clicks. List tests go through the real save folder and drop the lists held in memory to stand
 * for a new start of the program. Panel tests act for the user by emitting widget signals or
 * calling the choosing methods, then check what reaches the shown list, the active well and its
 * action target. Announcements are gathered by a recorder registered with the notification centre,
 * so a test creates it just before the changes it wants to count.
 */
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/PropertyList.h"
#include "platform/ui/ColorArchiving.h"
#include "platform/ui/ColorList.h"
#include "platform/ui/ColorPanel.h"
#include "platform/ui/ColorWell.h"
#include "platform/ui/Window.h"

#include "UITestSupport.h"
#include "support/EventLoop.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Records the announcements of one name: their objects, in order.
struct Recorder {
    // Stands for the observer: its address is what the destructor hands back to end the
    // registration.
    std::shared_ptr<int> token = std::make_shared<int>(0);
    std::vector<ObjectRef> objects;
    explicit Recorder(const QString& name)
    {
        // The callback holds this, so a recorder must stay where it was made and must not be
        // copied.
        NotificationCenter::defaultCenter().addObserver(token, name, QVariant(),
                                                        [this](const Notification& n) { objects.push_back(n.objectRef()); });
    }
    ~Recorder() { NotificationCenter::defaultCenter().removeObserver(token.get()); }
};

struct ColorListTest : ::testing::Test {
    void SetUp() override
    {
        // Deletes the whole folder of saved lists, so XDG_CONFIG_HOME has to point at a scratch
        // folder. The reset then drops the lists already held in memory, which would otherwise
        // outlive their files.
        QDir(ColorList::defaultFolder()).removeRecursively();
        ColorList::resetForTests();
    }
    void TearDown() override { ColorList::resetForTests(); }
};

const Color orange = Color::orangeColor();
const Color teal{0.0, 0.5, 0.5};

} // namespace

TEST_F(ColorListTest, KeysKeepTheirOrderAndEveryChangeAnnouncesTheList)
{
    Recorder changes(ColorList::kDidChangeNotification);
    auto list = std::make_shared<ColorList>(QStringLiteral("Work"));
    list->setColorForKey(orange, QStringLiteral("Orange"));
    list->setColorForKey(teal, QStringLiteral("Teal"));
    list->insertColor(Color::redColor(), QStringLiteral("Red"), 0);
    list->setColorForKey(Color::blueColor(), QStringLiteral("Orange")); // replaced in place
    list->insertColor(teal, QStringLiteral("Teal"), 99);                 // moved to the end
    list->removeColorWithKey(QStringLiteral("Missing"));                 // nothing changes, nothing is announced
    // Red went in at 0, and Orange kept its place when its colour changed. The index 99 is past
    // the end and simply means last.
    EXPECT_EQ(list->allKeys(), (QStringList{"Red", "Orange", "Teal"}));
    EXPECT_EQ(list->colorWithKey(QStringLiteral("Orange")), Color::blueColor());
    EXPECT_EQ(list->colorWithKey(QStringLiteral("Missing")), std::nullopt);
    // Two sets, one insert, one replacement and one move make five; the removal of a missing key
    // adds none.
    ASSERT_EQ(changes.objects.size(), 5u);
    for (const auto& object : changes.objects)
        EXPECT_EQ(object, list);
}

TEST_F(ColorListTest, SavedListsAreFoundByNameInTheUsersColourFolder)
{
    auto list = std::make_shared<ColorList>(QStringLiteral("a/b"));
    list->setColorForKey(teal, QStringLiteral("Teal"));
    list->setColorForKey(orange.withAlphaComponent(0.25), QStringLiteral("Glass"));
    EXPECT_EQ(ColorList::colorListNamed(QStringLiteral("a/b")), nullptr); // not saved yet
    QString error;
    // Without a path the list goes to its default file; from then on the lookup by name returns
    // this very object.
    ASSERT_TRUE(list->writeToFile(QString(), &error)) << error.toStdString();
    EXPECT_EQ(ColorList::colorListNamed(QStringLiteral("a/b")), list);
    // One file, inside the folder, whatever the name holds.
    EXPECT_EQ(QDir(ColorList::defaultFolder()).entryList(QDir::Files), QStringList{"a_b.plist"});
    EXPECT_TRUE(list->defaultPath().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/daybrook/Colors/")));

    // Another start of the program reads it back: same keys, same colours.
    ColorList::resetForTests();
    const auto read = ColorList::colorListNamed(QStringLiteral("a/b"));
    ASSERT_TRUE(read);
    // A different object with the same content shows that it came from the file and not from
    // memory; the alpha of 0.25 has to survive too.
    EXPECT_NE(read, list);
    EXPECT_EQ(read->allKeys(), (QStringList{"Teal", "Glass"}));
    EXPECT_EQ(read->colorWithKey(QStringLiteral("Glass")), orange.withAlphaComponent(0.25));
    EXPECT_EQ(ColorList::colorListNamed(QStringLiteral("a/b")), read);
    ASSERT_EQ(ColorList::availableColorLists().size(), 1u);

    EXPECT_TRUE(read->removeFile());
    EXPECT_EQ(ColorList::colorListNamed(QStringLiteral("a/b")), nullptr);
}

TEST_F(ColorListTest, FilesThatAreNoListsAndEntriesThatDoNotReadAreLeftOut)
{
    const QString folder = ColorList::defaultFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile junk(folder + QStringLiteral("/junk.plist"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("<plist><dict>");
    junk.close();
    // Of the four entries one is whole; the others have colour bytes that do not read, no key, or
    // are no dictionary at all. One bad entry must not cost the list its good ones.
    const QVariantList colors{QVariantMap{{"Key", "Good"}, {"Color", ColorArchiving::archivedDataWithColor(teal)}},
                              QVariantMap{{"Key", "Bad"}, {"Color", QByteArray("xyz")}},
                              QVariantMap{{"Color", ColorArchiving::archivedDataWithColor(teal)}},
                              QStringLiteral("not an entry")};
    ASSERT_TRUE(PropertyList::writeFile(QVariantMap{{"Name", "Mixed"}, {"Colors", colors}}, folder + QStringLiteral("/Mixed.plist")));

    // Has to exist before the folder is read, as the messages are logged during that call.
    LogCapture log;
    const auto lists = ColorList::availableColorLists();
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists.front()->name(), QStringLiteral("Mixed"));
    EXPECT_EQ(lists.front()->allKeys(), QStringList{"Good"});
    EXPECT_TRUE(log.contains(QStringLiteral("not a colour list")));
    EXPECT_TRUE(log.contains(QStringLiteral("left out")));
}

namespace {

struct ColorPanelTest : ColorListTest {
    // One panel serves all these tests, so SetUp puts back its settings and attached lists, and
    // TearDown lets go of the wells and closes it.
    std::shared_ptr<ColorPanel> panel = ColorPanel::sharedColorPanel();
    void SetUp() override
    {
        ColorListTest::SetUp();
        panel->setContinuous(true);
        panel->setMode(ColorPanel::WheelMode);
        // Walks a copy, because detaching changes the list being walked.
        for (const auto& list : std::vector<ColorListRef>(panel->attachedColorLists()))
            panel->detachColorList(list);
    }
    void TearDown() override
    {
        for (ColorWell* well : ColorWell::activeWells())
            well->deactivate();
        panel->close();
        ColorListTest::TearDown();
    }
};

// Records the actions it receives with their sender.
class ActionTarget : public Responder {
public:
    std::vector<Object*> senders;
    ActionTarget() { registerAction(QStringLiteral("takeColor:"), [this](Object* sender) { senders.push_back(sender); }); }
};

} // namespace

TEST_F(ColorPanelTest, TheUsersColoursAreAnnouncedAtOnceOrOncePerPassWhenNotContinuous)
{
    Recorder changes(ColorPanel::kColorDidChangeNotification);
    panel->orderFront();
    EXPECT_TRUE(panel->isVisible());
    panel->setColor(teal); // in code: nothing announced
    EXPECT_TRUE(changes.objects.empty());
    panel->colorDialog()->setCurrentColor(QColor(255, 0, 0)); // the user's choice in the chooser
    ASSERT_EQ(changes.objects.size(), 1u);
    EXPECT_EQ(changes.objects[0], panel);
    EXPECT_EQ(panel->color(), Color::redColor());

    // Now three choices in a row give no announcement at once and a single one later, when the
    // event loop runs; the panel then holds blue, the last of the three.
    panel->setContinuous(false);
    panel->chooseColor(teal);
    panel->chooseColor(orange);
    panel->colorDialog()->setCurrentColor(QColor(0, 0, 255));
    EXPECT_EQ(changes.objects.size(), 1u);
    ASSERT_TRUE(runUntil([&] { return changes.objects.size() == 2; }));
    // One more pass, to catch a second announcement that comes late.
    QCoreApplication::processEvents();
    EXPECT_EQ(changes.objects.size(), 2u);
    EXPECT_EQ(panel->color(), Color::blueColor());
}

TEST_F(ColorPanelTest, InColourListModeTheUserPicksAndEditsTheShownList)
{
    auto list = std::make_shared<ColorList>(QStringLiteral("daybrook"));
    list->setColorForKey(orange, QStringLiteral("Orange"));
    list->setColorForKey(teal, QStringLiteral("Teal"));
    // This list is both saved and attached, yet the pop-up must offer it once: two entries with
    // Other, not three.
    ASSERT_TRUE(list->writeToFile());
    auto other = std::make_shared<ColorList>(QStringLiteral("Other"));
    ASSERT_TRUE(other->writeToFile());

    panel->attachColorList(list);
    panel->setMode(ColorPanel::ColorListMode);
    panel->orderFront();
    EXPECT_TRUE(panel->listWidget()->isVisible());
    EXPECT_EQ(panel->shownColorList(), list);
    ASSERT_EQ(panel->listWidget()->count(), 2);
    EXPECT_EQ(panel->listWidget()->item(1)->text(), QStringLiteral("Teal"));
    EXPECT_EQ(panel->listPopUp()->count(), 2); // the attached list and the other saved one

    // A click on an entry chooses its colour.
    Recorder colors(ColorPanel::kColorDidChangeNotification);
    Recorder edits(ColorList::kDidChangeNotification);
    // Emitted by hand in place of a mouse click; selecting a row in code would not send this
    // signal.
    emit panel->listWidget()->itemClicked(panel->listWidget()->item(1));
    EXPECT_EQ(panel->selectedKey(), QStringLiteral("Teal"));
    EXPECT_EQ(panel->color(), teal);
    EXPECT_EQ(colors.objects.size(), 1u);

    // Edits change the list, which announces itself.
    panel->chooseColor(Color::redColor());
    panel->setColorOfSelectedKey();
    EXPECT_EQ(list->colorWithKey(QStringLiteral("Teal")), Color::redColor());
    // The new entry is named Color, and the next one gets a number because that name is taken, so
    // keys stay unique.
    EXPECT_EQ(panel->addColorToShownList(), QStringLiteral("Color"));
    EXPECT_EQ(panel->addColorToShownList(), QStringLiteral("Color 2"));
    // Setting the text makes the widget report a changed item, as typing in the row does, so this
    // takes the path of a user's rename. The selection has to follow to the new key.
    panel->listWidget()->item(1)->setText(QStringLiteral("Scarlet")); // renamed in place
    EXPECT_EQ(list->allKeys(), (QStringList{"Orange", "Scarlet", "Color", "Color 2"}));
    EXPECT_EQ(panel->selectedKey(), QStringLiteral("Scarlet"));
    panel->removeSelectedKey();
    EXPECT_EQ(list->allKeys(), (QStringList{"Orange", "Color", "Color 2"}));
    EXPECT_EQ(panel->listWidget()->count(), 3);
    ASSERT_FALSE(edits.objects.empty());
    for (const auto& object : edits.objects)
        EXPECT_EQ(object, list);

    // A list that may not be edited refuses.
    list->setEditable(false);
    panel->showColorList(list);
    EXPECT_TRUE(panel->addColorToShownList().isNull());
    EXPECT_EQ(list->allKeys().size(), 3);

    // The pop-up shows another list; other modes hide the lists.
    panel->listPopUp()->setCurrentIndex(1);
    emit panel->listPopUp()->activated(1);
    EXPECT_EQ(panel->shownColorList(), other);
    panel->setMode(ColorPanel::WheelMode);
    EXPECT_FALSE(panel->listWidget()->isVisible());
}

TEST_F(ColorPanelTest, OneWellIsActiveAtATimeAndTakesTheChosenColours)
{
    Window window(Rect(100, 100, 200, 100));
    auto first = std::make_shared<ColorWell>(Rect(10, 10, 40, 30));
    auto second = std::make_shared<ColorWell>(Rect(60, 10, 40, 30));
    first->setColor(teal);
    second->setColor(orange);
    ActionTarget target;
    first->setAction(QStringLiteral("takeColor:"), &target);
    second->setAction(QStringLiteral("takeColor:"), &target);
    window.contentView()->addSubview(first);
    window.contentView()->addSubview(second);
    window.orderFront();

    // The first well spans x 10 to 50 and the second 60 to 100, both y 10 to 40; the clicks at 30
    // and 80 hit their middles.
    uitest::click(window, {30, 25});
    EXPECT_TRUE(first->isActive());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->color(), teal); // the panel starts from the well's colour
    panel->chooseColor(Color::redColor());
    EXPECT_EQ(first->color(), Color::redColor());
    EXPECT_EQ(second->color(), orange);
    // Opening the panel with the well's own colour sends no action; the one sender comes from the
    // chosen red.
    ASSERT_EQ(target.senders.size(), 1u);
    EXPECT_EQ(target.senders[0], first.get());

    uitest::click(window, {80, 25});
    EXPECT_FALSE(first->isActive());
    EXPECT_TRUE(second->isActive());
    EXPECT_EQ(ColorWell::activeWells(), std::vector<ColorWell*>{second.get()});
    panel->chooseColor(Color::blueColor());
    EXPECT_EQ(first->color(), Color::redColor());
    EXPECT_EQ(second->color(), Color::blueColor());

    // A click on the active well deactivates it; the panel's colours then reach no well.
    uitest::click(window, {80, 25});
    EXPECT_TRUE(ColorWell::activeWells().empty());
    panel->chooseColor(teal);
    EXPECT_EQ(second->color(), Color::blueColor());
    EXPECT_EQ(target.senders.size(), 2u);

    // Drawn: the swatch inside its frame.
    window.display();
    const QImage pixels = window.pixelsInRect(Rect(0, 0, 200, 100));
    uitest::savePNG(pixels, QStringLiteral("color_wells"));
    // Window y counts up from the bottom and image rows from the top, so y 25 is row 75.
    EXPECT_TRUE(uitest::pixelIs(pixels, 30, 100 - 25, Color::redColor()));
    EXPECT_TRUE(uitest::pixelIs(pixels, 80, 100 - 25, Color::blueColor()));
}
