#include "EditingGridFixture.h"

#include "DyDOMModel/DyXMLDocument.h"
#include "daybrookLogic/Attachment.h"
#include "daybrookLogic/Attendee.h"
#include "platform/core/Log.h"
#include "platform/core/PrivateTemporaryDirectory.h"
#include "platform/ui/Beep.h"
#include "platform/ui/DragSession.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "daybrook/views/EventItemPasteboard.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <cmath>

using platform::EventType;
using platform::Point;
using platform::Rect;

namespace {

// A document that records the undo step of a whole item change, as the real
// document does: undoing gives the item its values from before the step.
class UndoingDocument : public EditingDocumentDouble {
public:
    void willUpdateEvent(const std::shared_ptr<Event>& event) override
    {
        ++steps;
        const auto before = event->copy();
        undoManager()->registerUndo(this, [event, before] { event->setValuesFromOtherObject(*before); });
    }
    int steps = 0;
};

QString people(const Event& event)
{
    QStringList names;
    for (const auto& attendee : event.attendees())
        names << attendee->name();
    for (const auto& attachment : event.attachments())
        names << (attachment->summary() ? attachment->summary()->string() : attachment->href());
    return names.join(',');
}

// Items dragged between the grids of 10 and 11 March side by side in one
// window (at screen x 100 and 300) and the grid of 12 March in a second
// window (at screen x 600); other programs' data dropped through Qt's drag
// events on a list view of 10 March.
class EventClientViewDraggingTest : public EditingGridFixture {
protected:
    std::shared_ptr<EditingDocumentDouble> makeDocument() override { return std::make_shared<UndoingDocument>(); }

    void SetUp() override
    {
        EditingGridFixture::SetUp();
        m_editing->followsModel = true;
        auto controller = std::make_shared<WindowControllerDouble>(platform::Size(400, 500));
        controller->setDocument(m_document);
        m_controllers.push_back(controller);
        m_grid = columnOn(*controller->window(), 10, 0);
        m_nextColumn = columnOn(*controller->window(), 11, 200);
        m_window = controller->window();
        m_window->orderFront();
        m_window->display();
        ASSERT_TRUE(m_window->makeFirstResponder(m_grid.get()));
        EventClientView::setLastEventHandled(false);
        m_other = gridOn<MoveRecordingGrid>(12);
        m_other->window()->setFrameOrigin(Point(600, 100));
        m_other->window()->orderFront();
        m_other->window()->display();
        m_team = itemNamedIn(*m_grid, QStringLiteral("Team meeting"))->event();
        m_uid = m_team->uid();
    }
    void TearDown() override { platform::DragSession::setOutsideDragHandler(nullptr); }

    std::shared_ptr<MoveRecordingGrid> columnOn(platform::Window& window, int dayOfMonth, double x)
    {
        auto grid = CalendarClientView::create<MoveRecordingGrid>(Rect(0, 0, 200, 970),
                                                                  m_model->dayModelForDate(day(2005, 3, dayOfMonth)), gridLayout());
        grid->setFocus(true);
        auto cell = std::make_shared<DayCellDouble>(Rect(x, 0, 200, 500), 30);
        cell->clip->setDocumentView(grid);
        window.contentView()->addSubview(cell);
        return grid;
    }

    // Presses "Team meeting" at 9:30 on the 10th and drags it sideways by
    // dx (in the first grid's points), down by dy, and lets go.
    void dragTeamBy(double dx, double dy)
    {
        // Laid out, as the user sees it, before the press.
        m_window->display();
        m_grid->setSelectedItem(itemNamedIn(*m_grid, QStringLiteral("Team meeting")));
        ASSERT_TRUE(m_window->makeFirstResponder(m_grid.get()));
        EventClientView::setLastEventHandled(false);
        play({{EventType::LeftMouseDown, Point(30, 385)},
              {EventType::LeftMouseDragged, Point(31, 385)},
              {EventType::LeftMouseDragged, Point(45, 385)},
              {EventType::LeftMouseDragged, Point(30 + dx, 385)},
              {EventType::LeftMouseDragged, Point(30 + dx, 385 + dy)},
              {EventType::LeftMouseUp, Point(30 + dx, 385 + dy)}});
    }

    std::shared_ptr<MoveRecordingGrid> m_nextColumn;
    std::shared_ptr<MoveRecordingGrid> m_other;
    std::shared_ptr<Event> m_team;
    QString m_uid;
};

} // namespace

TEST_F(EventClientViewDraggingTest, AnItemDraggedToAnotherDayColumnOrWindowMovesThereKeepingItsIdentity)
{
    struct Case {
        const char* name;
        double dx, dy;
        int day;
        const char* update;
    };
    const Case cases[] = {
        {"the next column, an hour later", 200, 40, 11, "Team meeting 10:00-11:00"},
        // The second window stands 500 points right of the first.
        {"the second window", 500, 0, 12, "Team meeting 9:00-10:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Back on the 10th, 9:00 to 10:00.
        m_model->deleteEventFromDayModels(m_team);
        m_team->setStartTime(day(2005, 3, 10, 9));
        m_team->setEndTime(day(2005, 3, 10, 10));
        m_model->insertEventToDayModels(m_team);
        m_grid->refetchDay();
        m_editing->updates.clear();
        m_editing->senders.clear();
        const auto selected = PostedNotifications::observing(EventClientView::EventSelectedNotification);
        dragTeamBy(c.dx, c.dy);
        EXPECT_EQ(m_editing->updates, QStringList{c.update});
        EXPECT_EQ(m_team->startTime().dayOfMonth(), c.day);
        EXPECT_EQ(m_team->uid(), m_uid) << "the same item, moved";
        ASSERT_EQ(m_editing->senders.size(), 1u);
        EXPECT_EQ(m_editing->senders[0].get(), m_grid.get()) << "the source commits the move";
        bool announced = false;
        for (const auto& n : selected->seen)
            announced |= platform::objectFromVariant(n.objectDictionary().value("Event")) == m_team
                         && platform::objectFromVariant(n.objectDictionary().value("Sender")).get() == m_grid.get();
        EXPECT_TRUE(announced);
        EXPECT_FALSE(m_nextColumn->draggingItem());
        EXPECT_FALSE(m_other->draggingItem());
    }
}

TEST_F(EventClientViewDraggingTest, ADragThatEndsInItsOwnViewIsRefusedAndChangesNothing)
{
    dragTeamBy(30, 0);
    EXPECT_TRUE(m_editing->updates.isEmpty());
    EXPECT_EQ(m_team->startTime(), day(2005, 3, 10, 9));
    EXPECT_FALSE(m_grid->draggingItem());

    // Leaving all of daybrook's windows hands the item to other programs as
    // its calendar XML, with its values as they stand: also an attendee
    // added after its record wrote its children.
    ASSERT_TRUE(m_team->XMLElement());
    ASSERT_FALSE(m_team->XMLElement()->description().contains(QStringLiteral("Dora Late")));
    auto late = std::make_shared<Attendee>();
    late->setName(QStringLiteral("Dora Late"));
    m_team->addToAttendees(late);
    ASSERT_FALSE(m_team->XMLElement()->description().contains(QStringLiteral("Dora Late"))) << "the record lags";
    QString offered;
    platform::DragSession::setOutsideDragHandler([&](const std::shared_ptr<platform::Pasteboard>& pasteboard, const QImage&,
                                                     const Point&, unsigned mask) {
        offered = pasteboard->stringForType(EventClientView::XMLPasteboardType);
        EXPECT_EQ(mask, unsigned(platform::DragOperationGeneric));
        return unsigned(platform::DragOperationNone);
    });
    dragTeamBy(-300, 0);
    EXPECT_TRUE(offered.contains(QStringLiteral("Team meeting")));
    EXPECT_TRUE(offered.contains(QStringLiteral("Dora Late"))) << offered.toStdString();
    EXPECT_TRUE(m_editing->updates.isEmpty());
}

namespace {

// A list view of 10 March in a window of its own, receiving Qt's drag events.
class QtDropTest : public EventClientViewDraggingTest {
protected:
    void SetUp() override
    {
        EventClientViewDraggingTest::SetUp();
        m_list = viewOn(10, platform::Size(200, 400));
        m_list->window()->orderFront();
        m_list->window()->display();
    }

    // Enter, move and drop at a point of the list; answers whether Qt was told the drop was taken.
    bool drop(const QMimeData& data, Qt::KeyboardModifiers modifiers, const Point& at = Point(100, 390))
    {
        return dropOn(*m_list, data, modifiers, at);
    }

    // The same at a point of any view, with the pointer there as in a real drag.
    static bool dropOn(EventClientView& view, const QMimeData& data, Qt::KeyboardModifiers modifiers, const Point& at)
    {
        QWidget* host = view.window()->host();
        const Point base = view.convertPointToView(at, nullptr);
        QCursor::setPos(platform::Screen::pointToQt(view.window()->convertBaseToScreen(base)).toPoint());
        const QPointF pos(base.x, host->height() - base.y);
        const Qt::DropActions possible = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
        QDragEnterEvent enter(pos.toPoint(), possible, &data, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(host, &enter);
        QDragMoveEvent move(pos.toPoint(), possible, &data, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(host, &move);
        QDropEvent dropped(pos, possible, &data, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(host, &dropped);
        return dropped.isAccepted();
    }

    std::shared_ptr<Event> dropped() const
    {
        const auto item = m_list->selectedItem();
        return item ? item->event() : nullptr;
    }

    std::shared_ptr<StackingItemView> m_list;
};

QString writeFile(const QString& name, const QByteArray& bytes)
{
    const QString path = platform::PrivateTemporaryDirectory::createUniqueFile(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

} // namespace

TEST_F(QtDropTest, OtherProgramsDataBecomesANewItemOfTheKindTheKeysChoose)
{
    const QString report = writeFile(QStringLiteral("report.pdf"), "%PDF");
    const QString card = writeFile(QStringLiteral("people.vcf"),
                                   "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ada Lovelace\r\nEMAIL:ada@example.org\r\nEND:VCARD\r\n");
    const QString reportName = QFileInfo(report).completeBaseName();
    const auto files = [](const QString& path) {
        auto data = std::make_shared<QMimeData>();
        data->setUrls({QUrl::fromLocalFile(path)});
        return data;
    };
    const auto typed = [](const QString& mime, const QByteArray& bytes) {
        auto data = std::make_shared<QMimeData>();
        data->setData(mime, bytes);
        return data;
    };
    // Editors offer rich text together with its plain form; the rich form wins.
    const auto richText = [](const QString& plain, const QByteArray& rtf) {
        auto data = std::make_shared<QMimeData>();
        data->setText(plain);
        data->setData(QStringLiteral("text/rtf"), rtf);
        return data;
    };
    struct Case {
        const char* name;
        std::shared_ptr<QMimeData> data;
        Qt::KeyboardModifiers modifiers;
        const char* kind;
        const char* summary;
        QString people;
    };
    const Case cases[] = {
        {"a file", files(report), Qt::NoModifier, "ToDo", "To Do", reportName},
        {"a file with Option", files(report), Qt::AltModifier, "Appointment", "Appointment", reportName},
        {"a file with Command", files(report), Qt::ControlModifier, "Note", "Note", reportName},
        // A card file is a file: the keys choose; its people attend.
        {"a card file", files(card), Qt::NoModifier, "ToDo", "To Do", "Ada Lovelace"},
        {"rich text beside its plain text", richText("Call Ada (plain)", R"({\rtf1\ansi Call {\b Ada}\par})"), Qt::NoModifier,
         "ToDo", "Call Ada", ""},
        {"a kind's name", typed("text/plain", "ToDo"), Qt::NoModifier, "ToDo", "To Do", ""},
        {"vCard text", typed("text/vcard", "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Grace Hopper\r\nEND:VCARD\r\n"), Qt::NoModifier,
         "Appointment", "Appointment", "Grace Hopper"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_editing->inserts.clear();
        EXPECT_TRUE(drop(*c.data, c.modifiers));
        ASSERT_EQ(m_editing->inserts.size(), 1) << "one insertion per drop";
        const auto event = dropped();
        ASSERT_TRUE(event);
        EXPECT_EQ(event->className(), QString::fromLatin1(c.kind));
        EXPECT_EQ(EditingDocumentDouble::summaryOf(*event), QString::fromLatin1(c.summary));
        EXPECT_EQ(people(*event), c.people);
        EXPECT_FALSE(m_list->draggingItem());
    }
}

TEST_F(QtDropTest, UnknownTextIsRefusedAndOwnItemsFromAnotherProgramAreNewItems)
{
    platform::LogCapture log;
    QMimeData text;
    text.setText(QStringLiteral("Lunch tomorrow?"));
    EXPECT_FALSE(drop(text, Qt::NoModifier));
    EXPECT_TRUE(m_editing->inserts.isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("unknown class for pasteboard types: NSStringPboardType string=<Lunch tomorrow?>")))
        << log.lines().join('\n').toStdString();

    QMimeData own;
    own.setData(QStringLiteral("application/x-daybrook-xml"), EventItemPasteboard::calendarDocumentForEvents({m_team})->description().toUtf8());
    EXPECT_TRUE(drop(own, Qt::NoModifier));
    ASSERT_EQ(m_editing->inserts.size(), 1);
    const auto event = dropped();
    ASSERT_TRUE(event);
    EXPECT_EQ(EditingDocumentDouble::summaryOf(*event), QStringLiteral("Team meeting"));
    EXPECT_NE(event->uid(), m_uid);
    EXPECT_TRUE(m_editing->updates.isEmpty()) << "no item of this program was moved";
}

// Another program hands back an item made in winter (9:00 to 10:00 on 10
// March, its times stored with their offset as new items' are); dropped on
// days of summer time it keeps its wall-clock times there, stored with the
// summer offset, once per drop.
TEST_F(QtDropTest, AnItemMadeInWinterDroppedOnASummerDayKeepsItsWallClockTimes)
{
    m_team->setStartTime(day(2005, 3, 10, 9));
    m_team->setEndTime(day(2005, 3, 10, 10));
    QMimeData own;
    own.setData(QStringLiteral("application/x-daybrook-xml"), EventItemPasteboard::calendarDocumentForEvents({m_team})->description().toUtf8());
    ASSERT_TRUE(own.data(QStringLiteral("application/x-daybrook-xml")).contains("2005-03-10 09:00:00 +0100"));
    for (int dayOfMonth : {27, 28}) {
        SCOPED_TRACE(dayOfMonth);
        m_editing->inserts.clear();
        const auto summer = viewOn(dayOfMonth);
        summer->window()->orderFront();
        summer->window()->display();
        EXPECT_TRUE(dropOn(*summer, own, Qt::NoModifier, Point(100, 390)));
        ASSERT_EQ(m_editing->inserts.size(), 1);
        const auto item = summer->selectedItem();
        ASSERT_TRUE(item && item->event());
        const auto event = item->event();
        EXPECT_NE(event->uid(), m_uid);
        const QString day = QStringLiteral("2005-03-%1 ").arg(dayOfMonth);
        EXPECT_EQ(event->startTime().description(), day + "09:00:00 +0200");
        EXPECT_EQ(event->endTime().description(), day + "10:00:00 +0200");
    }
    EXPECT_EQ(textOf(m_team->startTime()), "2005-03-10 09:00:00 +0100") << "the original stays";
}

TEST_F(QtDropTest, AnItemDroppedOnAnotherItemsIconHandsItsPeopleOverInOneUndoableChange)
{
    const auto review = itemNamedIn(*m_list, QStringLiteral("Design review"));
    const QString before = people(*review->event());
    const QString team = people(*m_team);
    ASSERT_FALSE(team.isEmpty());
    const Rect icon = review->imageRect();
    ASSERT_FALSE(icon.isEmpty());
    const Point onIcon(icon.x() + icon.width() / 2, icon.y() + icon.height() / 2);

    QMimeData own;
    own.setData(QStringLiteral("application/x-daybrook-xml"), EventItemPasteboard::calendarDocumentForEvents({m_team})->description().toUtf8());
    QWidget* host = m_list->window()->host();
    const Point base = m_list->convertPointToView(onIcon, nullptr);
    const QPointF pos(base.x, host->height() - base.y);
    const Qt::DropActions possible = Qt::CopyAction | Qt::MoveAction;

    // Hovering and leaving: the item is as it was, and nothing was stored.
    QDragEnterEvent enter(pos.toPoint(), possible, &own, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(host, &enter);
    QDragMoveEvent hover(pos.toPoint(), possible, &own, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(host, &hover);
    EXPECT_EQ(m_list->acceptedItem(), review);
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(host, &leave);
    EXPECT_EQ(people(*review->event()), before);
    EXPECT_FALSE(m_list->acceptedItem());
    EXPECT_TRUE(m_editing->stored.isEmpty());

    // The drop: one stored change with one undo step, and nothing inserted.
    auto* document = static_cast<UndoingDocument*>(m_editing.get());
    EXPECT_TRUE(drop(own, Qt::NoModifier, onIcon));
    EXPECT_EQ(m_editing->stored, QStringList{"Design review"});
    EXPECT_EQ(document->steps, 1);
    EXPECT_TRUE(m_editing->inserts.isEmpty());
    EXPECT_EQ(people(*review->event()), before.isEmpty() ? team : before + ',' + team);
    m_editing->undoManager()->endAutomaticGroup();
    m_editing->undoManager()->undo();
    EXPECT_EQ(people(*review->event()), before);
}

// Other programs' data dropped on a time grid becomes an item of an hour
// from the snapped time under the pointer, which the grid takes in. A new
// item asked for while the pointer is off the shown hours starts in their
// middle; a drawn band gives its own times.
TEST_F(QtDropTest, ADropOnTheTimeGridStartsAtThePointer)
{
    const QString report = writeFile(QStringLiteral("agenda.pdf"), "%PDF");
    QMimeData file;
    file.setUrls({QUrl::fromLocalFile(report)});
    // 10:40 on the grid, snapped to the quarter.
    EXPECT_TRUE(dropOn(*m_grid, file, Qt::AltModifier, Point(100, 5 + 10 * 40 + 27)));
    ASSERT_EQ(m_editing->inserts.size(), 1);
    EXPECT_TRUE(m_editing->inserts[0].startsWith(QStringLiteral("Appointment 10 10:"))) << m_editing->inserts[0].toStdString();
    const auto item = m_grid->selectedItem();
    ASSERT_TRUE(item && item->event());
    EXPECT_EQ(item->event()->className(), QStringLiteral("Appointment"));
    EXPECT_EQ(item->event()->duration(), 3600.0);
    EXPECT_EQ(item->event()->startTime().minuteOfHour() % 15, 0);

    struct Case {
        const char* name;
        Point pointer; // in the grid, or far off it
        bool offGrid;
        Rect band;
        QString times; // null: from the middle of the shown hours
    };
    const Rect visible = m_grid->visibleRect();
    const double middleHour = std::floor((visible.y() + visible.height() / 2 - 5) / 10) / 4;
    const QString middle = QStringLiteral("%1:%2").arg(int(middleHour)).arg(int(middleHour * 60) % 60, 2, 10, QLatin1Char('0'));
    // Ten minutes into the second hour shown.
    const int hour = int(std::ceil((visible.y() - 5) / 40)) + 1;
    const Case cases[] = {
        {"ten past an hour, rounded to the quarter", Point(100, 5 + hour * 40 + 7), false, Rect(),
         QStringLiteral("%1:00-%2:00").arg(hour).arg(hour + 1)},
        {"off the grid", Point(-5000, -5000), true, Rect(), QString()},
        {"a band from 14:00 to 15:30", Point(100, 45), false, Rect(0, 5 + 14 * 40, 200, 60), QStringLiteral("14:00-15:30")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Point base = c.offGrid ? c.pointer : m_grid->convertPointToView(c.pointer, nullptr);
        QCursor::setPos(platform::Screen::pointToQt(m_grid->window()->convertBaseToScreen(base)).toPoint());
        m_grid->setRubberbandRect(c.band, platform::Event());
        platform::CalendarDate start, end;
        m_grid->startDateEndDateForClass(&start, &end, QStringLiteral("ToDo"));
        EXPECT_EQ(start.dayOfMonth(), 10);
        const QString times = EditingDocumentDouble::hm(start) + '-' + EditingDocumentDouble::hm(end);
        if (!c.times.isNull())
            EXPECT_EQ(times, c.times);
        else
            EXPECT_TRUE(times.startsWith(middle + '-')) << times.toStdString() << " not from " << middle.toStdString();
    }
}

namespace {

QString peopleFixture(const QString& name)
{
    return QDir(QStringLiteral(DY_TEST_DATA_DIR)).filePath(QStringLiteral("views/people/") + name);
}

std::shared_ptr<QMimeData> cardFile(const QString& name)
{
    auto data = std::make_shared<QMimeData>();
    data->setUrls({QUrl::fromLocalFile(peopleFixture(name))});
    return data;
}

// The card text as another program hands it over.
std::shared_ptr<QMimeData> cardData(const QString& name)
{
    QFile file(peopleFixture(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    auto data = std::make_shared<QMimeData>();
    data->setData(QStringLiteral("text/vcard"), file.readAll());
    return data;
}

QString addresses(const Event& event)
{
    QStringList links;
    for (const auto& attendee : event.attendees())
        links << attendee->href();
    return links.join(',');
}

// Drops on an empty hour of the day's time grid (10 March is free from
// 15:00 to 22:00).
class PeopleDropTest : public QtDropTest {
protected:
    void SetUp() override
    {
        QtDropTest::SetUp();
        m_window->display();
        const Rect visible = m_grid->visibleRect();
        // An hour away from the visible edges, where a drag scrolls the grid.
        for (int hour = 15; hour < 22 && m_hour < 0; ++hour)
            if (visible.contains(Rect(0, 5 + hour * 40 - 40, 10, 120)))
                m_hour = hour;
        ASSERT_GE(m_hour, 0) << "no empty hour shown";
    }

    // Drops a few minutes past the empty hour; answers whether it was taken.
    bool dropAtTheHour(const QMimeData& data, Qt::KeyboardModifiers modifiers)
    {
        return dropOn(*m_grid, data, modifiers, Point(100, 5 + m_hour * 40 + 3));
    }

    int m_hour = -1;
};

} // namespace

// People dragged in as card text of each vCard version become an
// appointment of an hour at the hour they were dropped on, with the cards'
// people as attendees linked by "mailto:", without any key held; card files
// do so with the key that makes an appointment of a dropped file.
// A group card stands for the people it names (a card of the same drop by
// its UID, an address by itself); a group that names nobody is refused with
// a beep and makes no item.
TEST_F(PeopleDropTest, CardsOfEachVersionMakeAnAppointmentAtTheHourTheyAreDroppedOn)
{
    struct Case {
        const char* file;
        const char* people; // null: refused
        const char* addresses;
    };
    const Case cases[] = {
        {"juergen-2.1.vcf", "Jürgen Müller", "mailto:juergen@work.example"},
        {"grace-3.0.vcf", "Grace Hopper", "mailto:grace@navy.example"},
        {"katherine-4.0.vcf", "Katherine Johnson", "mailto:katherine@orbit.example"},
        {"crew-4.0.vcf", "Katherine Johnson,dorothy@orbit.example", "mailto:katherine@orbit.example,mailto:dorothy@orbit.example"},
        {"empty-group-4.0.vcf", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        for (const bool asFile : {true, false}) {
            SCOPED_TRACE(std::string(c.file) + (asFile ? " as a file" : " as card text"));
            m_editing->inserts.clear();
            platform::BeepCapture beeps;
            const auto data = asFile ? cardFile(c.file) : cardData(c.file);
            const bool taken = c.people != nullptr;
            EXPECT_EQ(dropAtTheHour(*data, asFile ? Qt::AltModifier : Qt::NoModifier), taken);
            EXPECT_EQ(beeps.count(), taken ? 0 : 1);
            EXPECT_FALSE(m_grid->draggingItem());
            if (!taken) {
                EXPECT_TRUE(m_editing->inserts.isEmpty());
                continue;
            }
            ASSERT_EQ(m_editing->inserts.size(), 1);
            const auto item = m_grid->selectedItem();
            ASSERT_TRUE(item && item->event());
            EXPECT_EQ(item->event()->className(), QStringLiteral("Appointment"));
            // An hour's appointment around the time dropped on.
            const CalendarDate dropped = day(2005, 3, 10, m_hour, 4);
            EXPECT_LE(item->event()->startTime(), dropped) << m_editing->inserts[0].toStdString();
            EXPECT_GT(item->event()->endTime(), dropped) << m_editing->inserts[0].toStdString();
            EXPECT_EQ(item->event()->endTime().timeIntervalSinceDate(item->event()->startTime()), 3600);
            EXPECT_EQ(people(*item->event()), QString::fromUtf8(c.people));
            EXPECT_EQ(addresses(*item->event()), QString::fromLatin1(c.addresses));
        }
    }
}
