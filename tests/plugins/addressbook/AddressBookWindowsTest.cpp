// The address book's windows with the plug-in's code built in: the people
// picker over the cards of tests/data/addressbook-menus, and the large-type
// window with its sizes, frame and drawing.
#include "tests/platform/ui/UITestSupport.h"
#include "CardFolder.h"

#include <plugins/addressbook/ABAddressBook.h>
#include <plugins/addressbook/DyABPeoplePicker.h>
#include <plugins/addressbook/AddressBookSupport.h>
#include <plugins/addressbook/DyScreenInfoView.h>
#include <plugins/addressbook/DyScreenInfoWindow.h>

#include <daybrookLogic/Attendee.h>
#include <platform/core/KeyValueCoding.h>
#include <platform/core/Log.h>
#include <platform/core/NotificationCenter.h>
#include <platform/core/UserDefaults.h>
#include <platform/ui/Application.h>
#include <platform/ui/ApplicationActivation.h>
#include <platform/ui/Button.h>
#include <platform/ui/Screen.h>
#include <platform/ui/SearchField.h>
#include <platform/ui/URLOpener.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

using namespace AddressBookPlugIn;

namespace {

const QString kMax = QStringLiteral("33333333-3333-4333-8333-333333333333:ABPerson");
const QString kIda = QStringLiteral("44444444-4444-4444-8444-444444444444:ABPerson");
const QString kWim = QStringLiteral("66666666-6666-4666-8666-666666666666:ABPerson");
const QString kFriends = QStringLiteral("11111111-1111-4111-8111-111111111111:ABGroup");

// Takes what a modal run answers.
struct SelectionResponder : DyABSelection {
    // One entry for each call, so the length of the vector tells how often the responder was
    // answered and not just with whom.
    std::vector<QStringList> selected;
    int aborted = 0;
    void recordsSelected(const std::vector<std::shared_ptr<Attendee>>& attendees) override
    {
        QStringList names;
        for (const auto& attendee : attendees)
            names << attendee->name();
        selected.push_back(names);
    }
    void selectionAborted(platform::Object*) override { ++aborted; }
};

QStringList attendeeNames(const QVariant& object)
{
    QStringList names;
    for (const QVariant& value : object.toList())
        if (const auto attendee = std::dynamic_pointer_cast<Attendee>(platform::objectFromVariant(value)))
            names << attendee->name() + QStringLiteral(" <") + attendee->href() + u'>';
    return names;
}

// The picker under test is one shared object that lives on between these tests, while the record
// of posted notifications is new for each. The first test relies on running before other uses of
// the picker, as it asserts that the window is not loaded yet.
class PeoplePicker : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Besides copying the cards this sets the address book's folder, so it has to come before
        // the first use of the address book in SetUp. The suite owns the folder it returns.
        s_folder = cardFolderCopy(QStringLiteral("addressbook-menus"));
    }
    static void TearDownTestSuite() { delete s_folder; }
    void SetUp() override
    {
        ASSERT_TRUE(AddressBookPlugIn::AddressBookSupport::sharedABSupport());
        platform::NotificationCenter::defaultCenter().addObserver(
            m_token, DyABPeoplePicker::kRecordsSelectedNotification, QVariant(),
            [this](const platform::Notification& note) { m_posted.push_back(attendeeNames(note.object)); });
    }
    // The observer's lambda holds this fixture's pointer, so it is removed by its token before the
    // fixture is destroyed.
    void TearDown() override { platform::NotificationCenter::defaultCenter().removeObserver(m_token.get()); }

    static ABRecordRef record(const QString& id) { return ABAddressBook::sharedAddressBook().recordForUniqueId(id); }
    static DyABPeoplePicker& picker() { return *DyABPeoplePicker::sharedPeoplePicker(); }

    static QTemporaryDir* s_folder;
    // Serves as the identity under which the observer is registered and removed; the number in it
    // is not read.
    std::shared_ptr<int> m_token = std::make_shared<int>(0);
    std::vector<QStringList> m_posted;
};

QTemporaryDir* PeoplePicker::s_folder = nullptr;

} // namespace

TEST_F(PeoplePicker, ModelessAdditionsPostAttendeesAndStayOpen)
{
    // Selecting before the first show loads the window.
    ASSERT_FALSE(picker().isWindowLoaded());
    picker().selectRecord(record(kWim));
    ASSERT_TRUE(picker().isWindowLoaded());
    EXPECT_EQ(picker().selectedRecords(), std::vector<ABRecordRef>{record(kWim)});

    AddressBookPlugIn::AddressBookSupport::sharedABSupport()->showPeoplePicker(nullptr);
    EXPECT_TRUE(picker().window()->isVisible());
    // The window that takes the attendees stays the main window.
    EXPECT_FALSE(picker().window()->canBecomeMainWindow());
    // Two people of a group, and the group: the people count.
    picker().selectGroup(record(kFriends));
    // The order matters for the next two lines, which choose rows: Ida stands in row 0 and Max in
    // row 1.
    EXPECT_EQ(picker().shownPeople(), (std::vector<ABRecordRef>{record(kIda), record(kMax)}));
    picker().peopleTable()->selectRow(0, false);
    // With true the row is added to the selection, with false as above it replaces it. Both people
    // are chosen now, and one click posts them together in one notification.
    picker().peopleTable()->selectRow(1, true);
    picker().addButton()->performClick();
    // The group alone gives one attendee named after it, without address.
    picker().selectGroup(record(kFriends));
    picker().addButton()->performClick();
    // Nothing chosen: nothing happens.
    picker().groupsTable()->selectRow(0, false);
    picker().peopleTable()->deselectAll();
    picker().addButton()->performClick();
    // Two entries for three clicks. The first holds both people and no attendee for the group that
    // was also selected, the second holds the group alone, and the click with nothing chosen
    // posted nothing.
    EXPECT_EQ(m_posted, (std::vector<QStringList>{{"Ida Haus <>", "Max Post <mailto:max@work.example>"}, {"Friends <>"}}));
    EXPECT_TRUE(picker().window()->isVisible());

    // The search field narrows the people.
    picker().searchField()->setStringValue("wim");
    // Setting the text is followed by the field's action, sent by hand in place of a user typing.
    picker().searchField()->sendAction();
    EXPECT_EQ(picker().shownPeople(), std::vector<ABRecordRef>{record(kWim)});
    picker().searchField()->setStringValue(QString());
    picker().searchField()->sendAction();
    // An empty search text brings back the people of the chosen row 0 in the groups table.
    EXPECT_EQ(picker().shownPeople().size(), 5u);

    // The card's file opens with the desktop's handler.
    QStringList opened;
    // Returns true to report the URL as opened. The lambda refers to the local list, so the
    // handler is taken away again before the test ends.
    platform::URLOpener::setHandler([&opened](const QUrl& url) {
        opened << url.toLocalFile();
        return true;
    });
    picker().selectRecord(record(kMax));
    picker().editInAddressBook(nullptr);
    picker().selectInAddressBook(nullptr);
    platform::URLOpener::setHandler(nullptr);
    // The same path twice, because editing and selecting a record both open the file of its card.
    EXPECT_EQ(opened, QStringList(2, s_folder->filePath("max-post.vcf")));

    // Closing the modeless picker sends nothing and keeps it for later.
    picker().window()->performClose();
    EXPECT_FALSE(picker().window()->isVisible());
    EXPECT_FALSE(picker().window()->isClosed());
}

TEST_F(PeoplePicker, AModalRunAnswersItsResponderOnce)
{
    auto responder = std::make_shared<SelectionResponder>();
    // Queued before the modal call, because that call does not return until the run has ended. The
    // timer fires inside the run and makes the choice there; placed after the call, it would come
    // too late.
    QTimer::singleShot(0, [] {
        picker().selectRecord(record(kMax));
        picker().addButton()->performClick();
    });
    AddressBookPlugIn::AddressBookSupport::sharedABSupport()->showModalPeoplePicker(responder);
    EXPECT_EQ(responder->selected, std::vector<QStringList>{{"Max Post"}});
    EXPECT_EQ(responder->aborted, 0);
    EXPECT_FALSE(picker().window()->isVisible());
    EXPECT_EQ(platform::Application::modalWindow(), nullptr);

    // Closing with the window's control gives up the choice.
    QTimer::singleShot(0, [] { picker().window()->performClose(); });
    AddressBookPlugIn::AddressBookSupport::sharedABSupport()->showModalPeoplePicker(responder);
    QTimer::singleShot(0, [] { picker().cancel(nullptr); });
    AddressBookPlugIn::AddressBookSupport::sharedABSupport()->showModalPeoplePicker(responder);
    // One for closing the window and one for cancel; both count as giving up the choice, and
    // neither adds to the selected list.
    EXPECT_EQ(responder->aborted, 2);
    EXPECT_EQ(responder->selected.size(), 1u);
    // The choice of a modal run goes to its responder alone and is not also posted as a
    // notification.
    EXPECT_TRUE(m_posted.empty());

    // A responder gone during the run is not called.
    auto gone = std::make_shared<SelectionResponder>();
    // Drops the test's reference while the run is on. The capture by reference is valid then,
    // since the call below has not returned. The run still has to end, which the missing modal
    // window shows.
    QTimer::singleShot(0, [&gone] {
        gone.reset();
        picker().cancel(nullptr);
    });
    AddressBookPlugIn::AddressBookSupport::sharedABSupport()->showModalPeoplePicker(gone);
    EXPECT_EQ(platform::Application::modalWindow(), nullptr);
}

// The second half checks the window's frame for a text of 300 by 120 on a visible area of 1000 by
// 700 that starts at y = 40. The width is 300 + 1000 / 20 = 350, x is (1000 - 350) / 2 = 325, and
// y is 40 + (700 - 120) / 2 = 330.
TEST(LargeType, SizesStepDownUntilTheTextFits)
{
    // Each character is 0.6 of the size wide; 90 % of 1000 is allowed.
    auto measure = [](const QString& text, float size) { return platform::Size(text.size() * size * 0.6, size * 1.2); };
    struct Case {
        int characters;
        float size;
    };
    // The limit is 900. Seven characters at 200 take 7 * 120 = 840 and fit; eight take 960, so the
    // size drops to 144, where they take 691.2. Eleven at 144 would take 950.4 and go to 96. Forty
    // characters take 1536 even at 64, but 64 is the smallest size, so it is kept although the
    // text is too wide.
    const Case cases[] = {{2, 200}, {7, 200}, {8, 144}, {10, 144}, {11, 96}, {17, 84}, {20, 72}, {23, 64}, {40, 64}};
    for (const Case& c : cases)
        EXPECT_EQ(DyScreenInfoWindow::fontSizeForText(QString(c.characters, u'5'), 1000, measure), c.size) << c.characters;

    // As tall as the text, a twentieth of the visible width wider, centred.
    EXPECT_EQ(DyScreenInfoWindow::frameForTextSize(platform::Size(300, 120), platform::Rect(0, 40, 1000, 700)),
              platform::Rect(325, 330, 350, 120));
}

TEST(LargeType, APlateOfTranslucentBlackWithWhiteTextInItsMiddle)
{
    DyScreenInfoView view(platform::Rect(0, 0, 400, 120), DyScreenInfoWindow::attributedInfoString("555", 64));
    // At scale 1.0 a pixel of the image is a point of the view, and on a clear background the
    // alpha values come from the view's own drawing.
    const QImage image = view.renderToImage(view.bounds(), 1.0, platform::Color::clearColor());
    uitest::savePNG(image, "large-type");
    // Inside the plate, away from the text: black at 80 %.
    const QRgb plate = image.pixel(12, 60);
    // 80 % of 255 is 204; the tolerance leaves room for rounding.
    EXPECT_NEAR(qAlpha(plate), 204, 3);
    EXPECT_LT(qRed(plate) + qGreen(plate) + qBlue(plate), 10);
    // Outside the rounded corner: nothing.
    EXPECT_EQ(qAlpha(image.pixel(1, 1)), 0);
    EXPECT_EQ(qAlpha(image.pixel(398, 118)), 0);
    // The white text stands in the middle.
    int left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (const QRgb p = image.pixel(x, y); qAlpha(p) > 240 && qRed(p) > 230 && qGreen(p) > 230 && qBlue(p) > 230) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    // The bounds start out crossed, left at the width and right at -1, so an image without white
    // pixels fails here and not in the arithmetic below.
    ASSERT_GE(right, left);
    EXPECT_NEAR((left + right) / 2.0, 200, 6);
    EXPECT_GT(right - left, 60);
}

TEST(LargeType, TheWindowFloatsAndGoesAtAClickAnotherTextOrDeactivation)
{
    // A null string gives no window.
    EXPECT_EQ(DyScreenInfoWindow::showString(QString()), nullptr);
    const auto first = DyScreenInfoWindow::showString("+49 170 7654321");
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->level(), platform::FloatingWindowLevel);
    EXPECT_FALSE(first->isOpaque());
    EXPECT_LT(first->frame().size.width, platform::Screen::visibleFrame().size.width);

    // Another window that becomes key closes it.
    const auto second = DyScreenInfoWindow::showString("112");
    // The window can still be asked after it has closed, as the test keeps what showString
    // returned.
    EXPECT_TRUE(first->isClosed());
    EXPECT_TRUE(second->isVisible());
    // A click in it.
    uitest::click(*second, platform::Point(second->frame().size.width / 2, 5));
    EXPECT_TRUE(second->isClosed());
    // The application going inactive.
    const auto third = DyScreenInfoWindow::showString("110");
    // Posts the notification itself, so the test does not depend on the desktop really taking the
    // focus away.
    platform::NotificationCenter::defaultCenter().postNotificationName(platform::ApplicationActivation::DidResignActiveNotification);
    EXPECT_TRUE(third->isClosed());
    EXPECT_TRUE(DyScreenInfoWindow::shownWindows().empty());
}
