// The alarm window drawn offscreen: the list of each display type with its
// time colours and row buttons, the buttons at work, revealing an item, and
// the widening for the alarm movie while fired alarms are listed.
#include "AlarmFixture.h"

#include "daybrook/app/DyAlarmWindow.h"
#include "daybrook/views/CalendarItemCell.h"
#include "daybrook/views/DyEventTableController.h"
#include "daybrook/views/DyEventTableView.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Document.h"
#include "platform/ui/MovieView.h"
#include "platform/ui/WindowController.h"

#include "tests/daybrook/views/CalendarWindowControllerStub.h"
#include "tests/platform/ui/TableTestSupport.h"
#include "tests/platform/ui/UITestSupport.h"

#include <QApplication>
#include <QMenu>
#include <QTableView>
#include <QWidget>

namespace {

using AlarmWindowDrawingTest = AlarmFixture;

QImage shown(DyAlarmWindow& window) { return window.host()->grab().toImage(); }

// Pixels of the part of the image that differ from the pixel at its corner.
int pixelsUnlikeTheBackground(const QImage& image, const QRect& area, QRgb background)
{
    int other = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            other += image.pixel(x, y) != background;
    return other;
}

// Pixels of the bell's gold in the part of the image.
int goldPixels(const QImage& image, const QRect& area)
{
    int gold = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            gold += qRed(p) > 150 && qGreen(p) > 100 && qBlue(p) < 90;
        }
    return gold;
}

// Where a cell of the list is in the window's picture.
QRect cellInWindow(DyAlarmWindow& window, const char* column, int row)
{
    DyEventTableView& table = window.tableView();
    const platform::Rect frame = table.frameOfCellAtColumn(table.columnWithIdentifier(QString::fromLatin1(column)), row);
    const QPoint origin = table.tableWidget()->viewport()->mapTo(window.host(), QPoint(0, 0));
    return frame.toQt().toAlignedRect().translated(origin);
}

// The darkest grey of the area: the colour of the text drawn in it.
int darkest(const QImage& image, const QRect& area)
{
    int value = 255;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            value = std::min(value, qGray(image.pixel(x, y)));
    return value;
}

// A point of a row button's disc clear of its white mark: the image sits 2
// points in from the cell's left at its top.
QRgb discOf(const QImage& image, const QRect& cell) { return image.pixel(cell.left() + 10, cell.top() + 2); }

enum class Disc { Dismiss, Snooze, Reveal, Unavailable };

Disc discColour(QRgb pixel)
{
    const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
    if (r > 150 && g < 90 && b < 90)
        return Disc::Dismiss;
    if (b > 150 && r < 90)
        return Disc::Snooze;
    if (g > 120 && r < 90 && b < 90)
        return Disc::Reveal;
    return Disc::Unavailable;
}

} // namespace

// One alarm done at 7:00, one fired at 7:30, two waiting at 9:00 and 11:00,
// as the window lists them for each display type: earliest first, the time
// black when fired, dark grey when waiting and light grey when done, and
// the done alarm's dismiss and snooze buttons greyed out.
TEST_F(AlarmWindowDrawingTest, EachDisplayTypeListsItsRowsWithTimeColoursAndButtons)
{
    struct Made {
        const char* summary;
        int hour, minute;
    };
    std::map<QString, std::shared_ptr<Appointment>> items;
    for (const Made& m : {Made{"Breakfast", 7, 0}, Made{"Call", 7, 30}, Made{"Standup", 9, 0}, Made{"Review", 11, 0}}) {
        auto event = item(at(10, m.hour, m.minute), {{0, {}}});
        event->setSummary(platform::AttributedString(QString::fromLatin1(m.summary)));
        items[QString::fromLatin1(m.summary)] = event;
    }
    items["Breakfast"]->reminders()[0]->setStatusType(Reminder::Clean);
    for (const char* name : {"Review", "Standup", "Call", "Breakfast"})
        registerItem(items[QString::fromLatin1(name)]);
    advance(1);
    ASSERT_TRUE(controller->isWindowVisible());
    DyAlarmWindow& window = *controller->window();
    // The window style by the setting (off here), key but never main, above document windows.
    EXPECT_TRUE(window.styleMask() & platform::UnifiedTitleAndToolbarWindowMask);
    EXPECT_TRUE(window.canBecomeKeyWindow());
    EXPECT_FALSE(window.canBecomeMainWindow());
    EXPECT_EQ(window.level(), platform::ModalPanelWindowLevel);

    enum Time { Fired, Waiting, Done };
    struct Row {
        const char* summary;
        Time time;
    };
    const std::tuple<int, const char*, std::vector<Row>> types[] = {
        {Controller::DisplayCurrent, "current", {{"Call", Fired}}},
        {Controller::DisplayWaiting, "waiting", {{"Standup", Waiting}, {"Review", Waiting}}},
        {Controller::DisplayInactive, "inactive", {{"Breakfast", Done}}},
        {Controller::DisplayAll, "all", {{"Breakfast", Done}, {"Call", Fired}, {"Standup", Waiting}, {"Review", Waiting}}},
    };
    for (const auto& [type, name, rows] : types) {
        SCOPED_TRACE(name);
        controller->displayTypeAction(type);
        advance(1); // the window's new width
        const QImage image = shown(window);
        uitest::savePNG(image, QStringLiteral("alarm-window-list-%1").arg(QString::fromLatin1(name)));
        DyEventTableView& table = window.tableView();
        ASSERT_EQ(table.numberOfRows(), int(rows.size()));
        for (int row = 0; row < int(rows.size()); ++row) {
            SCOPED_TRACE(row);
            const Row& expected = rows[size_t(row)];
            // The item cell of the row holds the row's item.
            const auto itemCell = std::dynamic_pointer_cast<CalendarItemCell>(table.preparedCellAtColumn(0, row));
            ASSERT_TRUE(itemCell && itemCell->event() && itemCell->event()->summary());
            EXPECT_EQ(itemCell->event()->summary()->string(), QString::fromLatin1(expected.summary));
            // The item's summary is drawn in its column.
            EXPECT_LT(darkest(image, cellInWindow(window, "event", row)), 100);
            const int time = darkest(image, cellInWindow(window, "time", row));
            switch (expected.time) {
            case Fired:
                EXPECT_LT(time, 50);
                break;
            case Waiting:
                EXPECT_GT(time, 60);
                EXPECT_LT(time, 115);
                break;
            case Done:
                EXPECT_GT(time, 140);
                EXPECT_LT(time, 200);
                break;
            }
            const bool pending = expected.time != Done;
            EXPECT_EQ(discColour(discOf(image, cellInWindow(window, "dismiss", row))), pending ? Disc::Dismiss : Disc::Unavailable);
            EXPECT_EQ(discColour(discOf(image, cellInWindow(window, "snooze", row))), pending ? Disc::Snooze : Disc::Unavailable);
            EXPECT_EQ(discColour(discOf(image, cellInWindow(window, "reveal", row))), Disc::Reveal);
        }
    }
}

// The buttons of the rows at work: the border shows while the pointer is
// over a button; dismissing the fired alarm leaves its row done with the
// buttons greyed out and a second click doing nothing; snoozing a waiting
// one chooses in the menu that pops up under its button.
// The rows of a daily item's occurrences, yesterday's missed one and
// today's: each row's item shows its own occurrence's date and times, not
// the series' first, and each starts its day.
TEST_F(AlarmWindowDrawingTest, ARowOfAnOccurrenceShowsTheOccurrencesOwnDate)
{
    const auto daily = item(at(1, 9), {{15, {}}});
    auto rule = std::make_shared<Recurrence>();
    rule->setFrequenceType(Recurrence::Daily);
    daily->setRecurrence(rule);
    registerItem(daily);
    advance(1);
    controller->displayTypeAction(Controller::DisplayAll);
    DyAlarmWindow& window = *controller->window();
    DyEventTableView& table = window.tableView();
    platform::TableColumn* column = table.tableColumnWithIdentifier(QStringLiteral("event"));
    ASSERT_NE(column, nullptr);
    auto* cell = dynamic_cast<CalendarItemCell*>(column->dataCell().get());
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(controller->numberOfEvents(), 2);
    for (const int day : {9, 10}) {
        const int row = day - 9;
        SCOPED_TRACE(row);
        window.tableController().tableViewWillDisplayCell(&table, cell, column, row);
        EXPECT_EQ(cell->startTime(), at(day, 9));
        EXPECT_EQ(cell->endTime(), at(day, 10));
        EXPECT_TRUE(cell->displayDate());
    }
}

TEST_F(AlarmWindowDrawingTest, TheRowButtonsDismissAndSnoozeOnlyPendingAlarms)
{
    const auto call = item(at(10, 7, 30), {{0, {}}});
    const auto standup = item(at(10, 9), {{0, {}}});
    registerItem(call);
    registerItem(standup);
    advance(1);
    controller->displayTypeAction(Controller::DisplayAll);
    advance(1);
    DyAlarmWindow& window = *controller->window();
    DyEventTableView& table = window.tableView();
    ASSERT_EQ(table.numberOfRows(), 2);
    const int dismiss = table.columnWithIdentifier(QStringLiteral("dismiss"));
    const int snooze = table.columnWithIdentifier(QStringLiteral("snooze"));

    // The bezel's corner, below the button's image.
    const QRect button = cellInWindow(window, "dismiss", 0);
    const QPoint corner(button.right() - 1, button.bottom() - 2);
    const QRgb plain = shown(window).pixel(corner);
    const platform::Rect frame = table.frameOfCellAtColumn(dismiss, 0);
    uitest::sendMouse(table, QEvent::MouseMove, platform::Point(frame.midX(), frame.midY()), Qt::NoButton);
    const QImage hovered = shown(window);
    uitest::savePNG(hovered, QStringLiteral("alarm-window-hover"));
    EXPECT_NE(hovered.pixel(corner), plain);
    uitest::sendMouse(table, QEvent::MouseMove, platform::Point(frame.midX(), frame.maxY() + 80), Qt::NoButton);
    EXPECT_EQ(shown(window).pixel(corner), plain);

    // Held down the button shows its pressed-in image; released it dismisses.
    uitest::sendMouse(table, QEvent::MouseButtonPress, platform::Point(frame.midX(), frame.midY()));
    const QImage pressed = shown(window);
    uitest::savePNG(pressed, QStringLiteral("alarm-window-pressed"));
    EXPECT_EQ(discColour(discOf(pressed, button)), Disc::Unavailable);
    EXPECT_EQ(call->reminders()[0]->statusType(), Reminder::NoStatus);
    uitest::sendMouse(table, QEvent::MouseButtonRelease, platform::Point(frame.midX(), frame.midY()), Qt::NoButton);
    EXPECT_EQ(call->reminders()[0]->statusType(), Reminder::Clean);
    EXPECT_EQ(document->reminderUpdates, 1);
    ASSERT_EQ(table.numberOfRows(), 2) << "the done alarm stays listed";
    const QImage done = shown(window);
    uitest::savePNG(done, QStringLiteral("alarm-window-dismissed"));
    EXPECT_EQ(discColour(discOf(done, cellInWindow(window, "dismiss", 0))), Disc::Unavailable);
    EXPECT_EQ(discColour(discOf(done, cellInWindow(window, "snooze", 0))), Disc::Unavailable);
    uitest::clickCell(table, dismiss, 0);
    uitest::clickCell(table, snooze, 0);
    EXPECT_EQ(document->reminderUpdates, 1) << "a done alarm's buttons do nothing";
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    uitest::clickCell(table, snooze, 1);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(controller->selectedRows(), std::vector<int>{1});
    ASSERT_EQ(menu->actions().size(), 6);
    menu->actions()[1]->trigger(); // 10 minutes
    menu->close();
    // Snoozed at 8:00:02 to 8:10:02; the reminder the user set stays.
    EXPECT_EQ(standup->reminders()[0]->snoozed(), at(10, 8, 10, 2));
    EXPECT_EQ(standup->reminders()[0]->value(), "0");
    EXPECT_EQ(document->reminderUpdates, 2);
}

// A calendar window of a document: it records the items it is asked to show.
class CalendarWindowDouble : public platform::WindowController, public CalendarWindowControllerStub {
public:
    std::vector<std::shared_ptr<Event>>* shown = nullptr;
    void showEvent(const std::shared_ptr<Event>& event) override { shown->push_back(event); }
};

class WindowedDocument : public platform::Document, public AlarmTestDocument {};

class AlarmRevealTest : public AlarmFixture {
protected:
    void SetUp() override
    {
        AlarmFixture::SetUp();
        for (auto& made : windowed) {
            made = std::make_shared<WindowedDocument>();
            made->controller = controller;
            auto window = std::make_shared<CalendarWindowDouble>();
            window->shown = &shown;
            made->addWindowController(window);
            window->window();
        }
        observer = std::make_shared<int>();
        for (const char* name : {"EventSelected", "DateSelected"})
            platform::NotificationCenter::defaultCenter().addObserver(
                observer, QString::fromLatin1(name), QVariant(), [this](const platform::Notification& n) {
                    posted.emplace_back(n.name, n.objectDictionary());
                });
    }
    void TearDown() override
    {
        platform::Application::setMainWindow(nullptr);
        for (auto& made : windowed)
            made.reset();
        AlarmFixture::TearDown();
    }
    std::vector<std::shared_ptr<AlarmTestDocument>> documents() override
    {
        return {windowed[0], windowed[1]};
    }
    platform::Window* windowOf(int index) const { return windowed[size_t(index)]->windowControllers().front()->window(); }
    platform::ObjectRef windowRef(int index) const { return windowOf(index)->weak_from_this().lock(); }

    // Shows the item's alarm in the list and clicks its reveal button.
    void reveal(const std::shared_ptr<Event>& event)
    {
        registerItem(event);
        controller->showWithDisplayType(Controller::DisplayAll);
        DyEventTableView& table = controller->window()->tableView();
        ASSERT_EQ(table.numberOfRows(), 1);
        uitest::clickCell(table, table.columnWithIdentifier(QStringLiteral("reveal")), 0);
    }

    std::shared_ptr<WindowedDocument> windowed[2];
    std::vector<std::shared_ptr<Event>> shown;
    std::shared_ptr<int> observer;
    std::vector<std::pair<QString, QVariantMap>> posted;
};

// An item in one document, no calendar window main: every calendar window
// is asked to show it, the newest first.
TEST_F(AlarmRevealTest, WithoutADocumentEveryCalendarWindowShowsTheItem)
{
    const auto call = item(at(10, 9), {{0, {}}});
    windowed[0]->events.push_back(call);
    reveal(call);
    EXPECT_EQ(shown, (std::vector<std::shared_ptr<Event>>{call, call}));
    EXPECT_TRUE(posted.empty());
}

// Two documents show the item: the first one's window selects it and goes
// to its day; a main calendar window's document comes before both.
TEST_F(AlarmRevealTest, TheDocumentsWindowSelectsTheItemAndShowsItsDay)
{
    const auto call = item(at(10, 9), {{0, {}}});
    for (const auto& shows : windowed)
        shows->events.push_back(call);
    reveal(call);
    EXPECT_TRUE(shown.empty());
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].first, "EventSelected");
    EXPECT_EQ(posted[0].second.value("Sender").value<platform::ObjectRef>(), platform::ObjectRef(controller));
    EXPECT_EQ(posted[0].second.value("Window").value<platform::ObjectRef>(), windowRef(0));
    EXPECT_EQ(posted[0].second.value("Event").value<platform::ObjectRef>(), platform::ObjectRef(call));
    EXPECT_EQ(posted[1].first, "DateSelected");
    EXPECT_EQ(posted[1].second.value("Window").value<platform::ObjectRef>(), windowRef(0));
    EXPECT_EQ(posted[1].second.value("Date").value<CalendarDate>(), at(10, 9));

    posted.clear();
    platform::Application::setMainWindow(windowOf(1));
    uitest::clickCell(controller->window()->tableView(), controller->window()->tableView().columnWithIdentifier(QStringLiteral("reveal")), 0);
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].second.value("Window").value<platform::ObjectRef>(), windowRef(1));
    EXPECT_EQ(posted[1].second.value("Window").value<platform::ObjectRef>(), windowRef(1));
}

TEST_F(AlarmWindowDrawingTest, TheWindowWidensForTheMovieAndNarrowsWhenItGoes)
{
    registerItem(item(at(10, 9), {{0, {}}}));
    advance(3600);
    advance(1); // the widening's frames
    ASSERT_TRUE(controller->isWindowVisible());
    DyAlarmWindow& window = *controller->window();
    ASSERT_TRUE(window.isMovieShown());
    EXPECT_TRUE(window.movieView().isPlaying());
    EXPECT_EQ(window.frame().size.width, DyAlarmWindow::kContentWidth + DyAlarmWindow::kMovieWidth);
    EXPECT_EQ(window.tableContainer().frame().origin.x, DyAlarmWindow::kMovieWidth);

    // The movie's square at the left, above the pop-up.
    const QImage wide = shown(window);
    uitest::savePNG(wide, QStringLiteral("alarm-window-movie"));
    ASSERT_EQ(wide.width(), int(DyAlarmWindow::kContentWidth + DyAlarmWindow::kMovieWidth));
    const platform::Rect movie = window.movieView().frame();
    const QRect square(int(movie.origin.x), int(DyAlarmWindow::kContentHeight - movie.origin.y - movie.size.height),
                       int(movie.size.width), int(movie.size.height));
    const QRgb background = wide.pixel(wide.width() - 2, 2);
    // The bell in the middle of the square.
    EXPECT_GT(pixelsUnlikeTheBackground(wide, square, background), square.width() * square.height() / 40);
    EXPECT_NE(wide.pixel(square.center()), background);
    EXPECT_GT(qRed(wide.pixel(square.center())), qBlue(wide.pixel(square.center())) + 60); // gold
    EXPECT_GT(goldPixels(wide, square), 100);

    // The upcoming alarms listed: no movie, the window as narrow as before.
    controller->displayTypeAction(Controller::DisplayWaiting);
    advance(1);
    EXPECT_FALSE(window.isMovieShown());
    EXPECT_FALSE(window.movieView().isPlaying());
    EXPECT_EQ(window.frame().size.width, DyAlarmWindow::kContentWidth);
    EXPECT_EQ(window.tableContainer().frame().origin.x, 0);
    const QImage narrow = shown(window);
    uitest::savePNG(narrow, QStringLiteral("alarm-window-narrow"));
    ASSERT_EQ(narrow.width(), int(DyAlarmWindow::kContentWidth));
    EXPECT_EQ(goldPixels(narrow, square), 0) << "the list where the bell was";

    // The fired alarms again: wide once more, not wider.
    controller->displayTypeAction(Controller::DisplayCurrent);
    advance(1);
    EXPECT_TRUE(window.isMovieShown());
    EXPECT_EQ(window.frame().size.width, DyAlarmWindow::kContentWidth + DyAlarmWindow::kMovieWidth);
}
