#include "AddressBookDouble.h"
#include "EditingGridFixture.h"

#include "daybrook/interchange/DyABSupport.h"
#include "daybrook/views/DyHistoryManager.h"
#include "daybrook/views/DyInspectorSupport.h"
#include "daybrook/views/DyPriorityImage.h"
#include "daybrook/views/EventItemCommands.h"
#include "daybrook/views/EventMenuExtensions.h"
#include "daybrook/views/MoveRecurrenceWindowController.h"
#include "daybrookLogic/Attendee.h"
#include "platform/ui/Application.h"
#include "platform/ui/ColorPanel.h"
#include "platform/ui/TextField.h"
#include "platform/ui/URLOpener.h"

#include "support/Alerts.h"
#include "support/EventLoop.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrlQuery>

using platform::EventType;
using platform::Menu;
using platform::MenuItem;
using platform::Point;
using platform::Rect;

namespace {

// A grid that notes when a new item is opened for typing its summary, and
// takes pasted items as the pasteboard commands of the item views do.
class MenuGrid : public MoveRecordingGrid {
public:
    explicit MenuGrid(const Rect& frame) : MoveRecordingGrid(frame)
    {
        registerAction(QStringLiteral("paste:"), [](platform::Object*) {});
    }
    bool performSummaryAction(platform::Object* sender) override
    {
        const auto* item = dynamic_cast<EventItem*>(sender);
        summaryEdits.push_back(item ? item->event() : nullptr);
        return true;
    }
    std::vector<std::shared_ptr<Event>> summaryEdits;
};

// The inspector as the item views open it.
class InspectorDouble : public DyInspectorSupport {
public:
    void showWindow() override
    {
        ++shown;
        panel->orderFront();
    }
    bool isVisible() const override { return panel->isVisible(); }
    void showInspectorByTag(int tag) override { tags.push_back(tag); }
    platform::Window* window() const override { return panel.get(); }
    bool isEditingColor() const override { return editingColor; }

    std::shared_ptr<platform::Window> panel = std::make_shared<platform::Window>(Rect(500, 100, 200, 300));
    int shown = 0;
    std::vector<int> tags;
    bool editingColor = false;
};

// An address book that knows nobody but offers its menu for any attendee.
class PersonMenuAddressBook : public AddressBookDouble {
public:
    std::shared_ptr<Menu> menuForAttendee(const std::shared_ptr<Attendee>& attendee) override
    {
        auto menu = std::make_shared<Menu>(QStringLiteral("Person"));
        menu->addItemWithTitle(QStringLiteral("Send Email To Attendee"), QStringLiteral("sendEmail:"));
        menu->addItemWithTitle(QStringLiteral("Add To Address Book"), QStringLiteral("addToAddressBook:"));
        return menu;
    }
};

QStringList titlesOf(const Menu& menu)
{
    QStringList titles;
    for (const auto& item : menu.items())
        titles << (item->isSeparatorItem() ? QStringLiteral("-") : item->title());
    return titles;
}

QStringList textsOf(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text().section(QLatin1Char('\t'), 0, 0));
    return texts;
}

// The item menu on the grid of 10 March ("Team meeting" 9-10 selected, as
// the window's selected item), the window key and the grid its first responder.
class EventClientViewContextMenuTest : public EditingGridFixture {
protected:
    void SetUp() override
    {
        EditingGridFixture::SetUp();
        m_menuGrid = gridOn<MenuGrid>(10);
        m_grid = m_menuGrid;
        m_window = m_grid->window();
        m_window->orderFront();
        m_window->makeKeyWindow();
        m_window->display();
        ASSERT_TRUE(m_window->makeFirstResponder(m_grid.get()));
        m_controller = controllerOf(*m_grid);
        m_team = itemNamedIn(*m_grid, QStringLiteral("Team meeting"));
        select(QStringLiteral("Team meeting"));
        DyHistoryManager::historyManager().clearHistory();
    }
    void TearDown() override
    {
        if (QMenu* open = uitest::openMenu())
            open->close();
        closeAlerts();
        MoveRecurrenceWindowController::sharedController()->close();
        platform::Application::setMainMenu(nullptr);
        DyInspectorSupport::install(nullptr);
        DyABSupport::setSharedAddressBook(nullptr);
    }

    // Selects the item as a click does and makes its event the window's.
    std::shared_ptr<EventItem> select(const QString& summary)
    {
        auto item = itemNamedIn(*m_grid, summary);
        m_grid->setSelectedItem(item);
        m_controller->selected = item->event();
        return item;
    }

    void rightClick(const Point& point)
    {
        play({{EventType::RightMouseDown, point}, {EventType::RightMouseUp, point}});
    }
    static Point centre(const Rect& rect) { return Point(rect.x() + rect.width() / 2, rect.y() + rect.height() / 2); }

    // A menu item standing for a value, as the submenus send it.
    static std::shared_ptr<MenuItem> sender(int tag, const QVariant& object = QVariant())
    {
        auto item = std::make_shared<MenuItem>(QStringLiteral("sender"), QStringLiteral("x:"));
        item->setTag(tag);
        item->setRepresentedObject(object);
        return item;
    }

    static QString historyName() { return DyHistoryManager::historyManager().nameAtIndex(0); }
    // The item commands of the grid's window.
    EventItemCommands& commands() { return EventItemCommands::forView(*m_grid); }
    EventAttributeActions& attributes() { return commands().attributes(); }

    // The context menu validated as it opens.
    std::shared_ptr<Menu> validatedMenu()
    {
        auto menu = EventItemMenu::contextMenu();
        for (const int tag : {EventItemMenu::MoveMenuTag})
            commands().menu().updateSubmenuOfItem(*m_grid, *menu->itemWithTag(tag), m_controller->selected);
        menu->update();
        return menu;
    }

    std::shared_ptr<MenuGrid> m_menuGrid;
    WindowControllerDouble* m_controller = nullptr;
    std::shared_ptr<EventItem> m_team;
};

// Right clicks through the window's queue open a real menu at the pointer:
// the New menu alone on empty space (the selection cleared) or inside the
// rubber band (which stays), the Attachments menu alone on the attachment
// badge, and the whole menu on another item, which becomes selected while
// a hidden info window stays hidden.
TEST_F(EventClientViewContextMenuTest, ARightClickOpensTheMenuOfWhatLiesUnderThePointer)
{
    // 18:20, below the day's items and in sight.
    const QStringList newMenu{"Appointment", "To Do", "Note"};
    rightClick(Point(100, 740));
    QMenu* open = uitest::openMenu();
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(textsOf(open), newMenu);
    EXPECT_EQ(m_grid->selectedItem(), nullptr);
    open->close();

    const Rect band(20, 720, 150, 60);
    m_menuGrid->setRubberband(band);
    rightClick(Point(100, 740));
    ASSERT_NE(open = uitest::openMenu(), nullptr);
    EXPECT_EQ(textsOf(open), newMenu);
    EXPECT_EQ(m_grid->rubberbandRect(), band);
    open->close();
    m_menuGrid->setRubberband(Rect());

    select(QStringLiteral("Team meeting"));
    const Rect badge = m_team->attachmentRect();
    ASSERT_GT(badge.width(), 0);
    rightClick(centre(badge));
    ASSERT_NE(open = uitest::openMenu(), nullptr);
    EXPECT_EQ(open->title(), "Attachments");
    EXPECT_TRUE(textsOf(open).contains("Add Attachment...")) << textsOf(open).join(',').toStdString();
    open->close();

    UserSetting clock(QStringLiteral("ShowClock"), true);
    const auto review = itemNamedIn(*m_grid, QStringLiteral("Design review"));
    // 10:30, below "Team meeting".
    rightClick(Point(centre(review->frame()).x, 425));
    ASSERT_NE(open = uitest::openMenu(), nullptr);
    EXPECT_EQ(m_grid->selectedItem(), review);
    EXPECT_TRUE(m_grid->wantsInfoWindow());
    EXPECT_FALSE(m_grid->infoWindow() && m_grid->infoWindow()->isVisible());
    const QStringList whole = textsOf(open);
    EXPECT_EQ(whole.mid(0, 3), (QStringList{"New", "Info", "Colors"}));
    EXPECT_TRUE(whole.contains("Clone event") && whole.contains("History"));
    const QAction* priority = open->actions()[whole.indexOf("Priority")];
    ASSERT_NE(priority->menu(), nullptr);
    EXPECT_EQ(priority->menu()->actions().size(), 6);
    open->close();
}

// A class chosen with keys in the open New menu creates an item of it on
// the day through the document, selects it, records "Inserted Event" and
// opens its summary for typing a moment later; a day that refuses new
// items records the command but creates nothing.
TEST_F(EventClientViewContextMenuTest, KeysChosenInTheNewMenuCreateAnItemThatStartsEditingItsSummary)
{
    rightClick(Point(100, 740));
    QMenu* open = uitest::openMenu();
    ASSERT_NE(open, nullptr);
    uitest::pressKeyInMenu(open, Qt::Key_Down);
    uitest::pressKeyInMenu(open, Qt::Key_Down);
    uitest::pressKeyInMenu(open, Qt::Key_Return);
    ASSERT_EQ(m_editing->inserts.size(), 1);
    // On the time grid a new item starts at the pointer's snapped time and lasts an hour.
    EXPECT_TRUE(m_editing->inserts[0].startsWith(" 10 13:45-14:45")) << m_editing->inserts[0].toStdString();
    const auto created = m_grid->selectedItem();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->event()->className(), "ToDo");
    EXPECT_FALSE(created->event()->uid().isEmpty());
    EXPECT_EQ(historyName(), "Inserted Event");
    EXPECT_TRUE(m_menuGrid->summaryEdits.empty()) << "not at once";
    ASSERT_TRUE(runUntil([&] { return !m_menuGrid->summaryEdits.empty(); }, 2000));
    EXPECT_EQ(m_menuGrid->summaryEdits[0], created->event());

    DyHistoryManager::historyManager().clearHistory();
    m_editing->insertable = false;
    commands().menuCommands().newItem(*m_grid, sender(0).get());
    EXPECT_EQ(m_editing->inserts.size(), 1);
    EXPECT_EQ(historyName(), "Inserted Event");
    // The parent item of the New submenu does nothing and records nothing.
    commands().menuCommands().newItem(*m_grid, sender(EventItemMenu::NewMenuTag).get());
    EXPECT_EQ(DyHistoryManager::historyManager().historyCount(), 1);
}

// The entries that depend on the selected event take their titles and
// states from it, and without one are disabled.
TEST_F(EventClientViewContextMenuTest, ValidationFollowsTheSelectedEvent)
{
    struct Case {
        QString summary;
        QString note;
        QString end;
        bool endEnabled;
        QString lock;
    };
    const std::vector<Case> cases{
        {"Team meeting", "Edit Note", "Remove End", true, "Lock"},
        {"Call the bank", "Add Note", "Add End", true, "Lock"},
        {"Board meeting", "Add Note", "Remove End", true, "Unlock"},
        {"Night shift", "Add Note", "Remove End", true, "Lock"},
    };
    for (const Case& c : cases) {
        select(c.summary);
        const auto menu = validatedMenu();
        const auto note = menu->itemAtIndex(menu->indexOfItemWithTitle(c.note));
        ASSERT_NE(note, nullptr) << c.summary.toStdString() << ": " << titlesOf(*menu).join(',').toStdString();
        EXPECT_TRUE(note->isEnabled());
        const auto end = menu->itemWithTitle(c.end);
        ASSERT_NE(end, nullptr) << c.summary.toStdString();
        EXPECT_EQ(end->isEnabled(), c.endEnabled) << c.summary.toStdString();
        ASSERT_NE(menu->itemWithTitle(c.lock), nullptr) << c.summary.toStdString();
        // The own kind is marked and cannot be chosen.
        const auto convert = menu->itemWithTag(EventItemMenu::ConvertMenuTag)->submenu();
        for (const auto& kind : convert->items()) {
            const bool own = kind->title() == m_controller->selected->className();
            EXPECT_EQ(kind->state(), own ? 1 : 0) << c.summary.toStdString() << " " << kind->title().toStdString();
            EXPECT_EQ(kind->isEnabled(), !own);
        }
    }

    // An item of a whole day: no end to switch.
    m_controller->selected = eventNamed(QStringLiteral("Holiday"));
    const auto whole = validatedMenu();
    EXPECT_FALSE(whole->itemAtIndex(whole->indexOfItemWithTitle(QStringLiteral("Remove End")) >= 0
                                        ? whole->indexOfItemWithTitle(QStringLiteral("Remove End"))
                                        : whole->indexOfItemWithTitle(QStringLiteral("Add End")))
                     ->isEnabled());

    // Without a selected event the item entries keep their titles and are off.
    m_controller->selected = nullptr;
    const auto menu = validatedMenu();
    for (const char* title : {"Cut", "Copy", "Clone event", "Delete", "Edit Note", "Remove End", "Lock", "As Template",
                              "Attachments", "Priority", "Status", "Convert", "Move", "Colors"})
        EXPECT_FALSE(menu->itemWithTitle(QString::fromUtf8(title))->isEnabled()) << title;
    EXPECT_TRUE(menu->itemWithTitle(QStringLiteral("History"))->isEnabled());
    const auto info = menu->itemWithTitle(QStringLiteral("Info"))->submenu();
    EXPECT_TRUE(info->itemWithTitle(QStringLiteral("Show Info"))->isEnabled());
    EXPECT_FALSE(info->itemWithTitle(QStringLiteral("Details"))->isEnabled());
    for (const auto& kind : menu->itemWithTitle(QStringLiteral("New"))->submenu()->items())
        EXPECT_TRUE(kind->isEnabled()) << kind->title().toStdString();

    // Paste only with the program's own items on the pasteboard.
    QGuiApplication::clipboard()->setText(QStringLiteral("plain"));
    EXPECT_FALSE(validatedMenu()->itemWithTitle(QStringLiteral("Paste"))->isEnabled());
    auto* own = new QMimeData;
    own->setData(EventClientView::XMLPasteboardType, "<events/>");
    QGuiApplication::clipboard()->setMimeData(own);
    EXPECT_TRUE(validatedMenu()->itemWithTitle(QStringLiteral("Paste"))->isEnabled());
    QGuiApplication::clipboard()->clear();
}

// The move menu marks the item's own calendar; an item of whole days moves
// only by whole days; the New classes list the shown calendars when there
// are several, the window's selected one marked.
TEST_F(EventClientViewContextMenuTest, MoveAndCalendarSubmenusMarkTheirOwnEntries)
{
    auto otherNode = DyXMLElement::elementWithTagName(CategoryExtensions::kCategoryTag);
    otherNode->setStringValueForAttributeWithName(QStringLiteral("Work"), QStringLiteral("name"));
    otherNode->setStringValueForAttributeWithName(QStringLiteral("file:///tmp/Work.calendar"), QStringLiteral("href"));
    const DyCalendarRef other = DyCalendar::calendarWithCategory(otherNode);
    const DyCalendarRef own = m_calendar;
    m_controller->moveMenu = [own, other] {
        auto menu = std::make_shared<Menu>(QStringLiteral("Move"));
        for (const auto& calendar : {own, other})
            menu->addItemWithTitle(calendar->localizedName(), QStringLiteral("moveToCalendar:"))
                ->setRepresentedObject(platform::toVariant(calendar));
        for (const int seconds : {-86400, -3600, 3600, 86400})
            menu->addItemWithTitle(QString::number(seconds), QStringLiteral("moveByTimeAction:"), seconds);
        return menu;
    };
    struct Case {
        QString summary;
        std::vector<bool> enabled;  // own, other, -1 day, -1 hour, +1 hour, +1 day
    };
    for (const Case& c : {Case{"Team meeting", {false, true, true, true, true, true}},
                          Case{"Holiday", {false, true, true, false, false, true}}}) {
        m_controller->selected = eventNamed(c.summary);
        const auto move = validatedMenu()->itemWithTag(EventItemMenu::MoveMenuTag)->submenu();
        ASSERT_EQ(move->numberOfItems(), 6);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(move->itemAtIndex(i)->isEnabled(), c.enabled[size_t(i)]) << c.summary.toStdString() << " " << i;
        EXPECT_EQ(move->itemAtIndex(0)->state(), 1);
        EXPECT_EQ(move->itemAtIndex(1)->state(), 0);
    }

    // One calendar shown: a class lists its templates, if there are any.
    m_controller->shownCalendars = {own};
    auto newItems = validatedMenu()->itemWithTitle(QStringLiteral("New"))->submenu();
    if (const auto templates = newItems->itemAtIndex(0)->submenu()) {
        EXPECT_EQ(templates->title(), "Appointment");
        for (const auto& entry : templates->items())
            EXPECT_EQ(entry->action(), "addEventWithTemplate:");
    }
    // Two: each class lists both, the window's selected calendar marked.
    m_controller->shownCalendars = {own, other};
    m_model->setSelectedCalendar(other);
    newItems = validatedMenu()->itemWithTitle(QStringLiteral("New"))->submenu();
    const auto calendars = newItems->itemAtIndex(1)->submenu();
    ASSERT_NE(calendars, nullptr);
    EXPECT_EQ(calendars->title(), "ToDo");
    EXPECT_EQ(titlesOf(*calendars), (QStringList{own->localizedName(), other->localizedName()}));
    EXPECT_EQ(calendars->itemAtIndex(0)->state(), 0);
    EXPECT_EQ(calendars->itemAtIndex(1)->state(), 1);
    EXPECT_TRUE(calendars->itemAtIndex(1)->isEnabled());
    // Choosing one selects that calendar in the window and creates the item there.
    calendars->performActionForItemAtIndex(1);
    EXPECT_EQ(m_controller->calendarsSelected, QStringList{other->uniqueID()});
    EXPECT_EQ(m_editing->inserts.size(), 1);
    m_model->setSelectedCalendar(nullptr);
}

// With the item menu in the main menu, its keys reach the selected item:
// Command-D duplicates it under a new uid, Command-Shift-T switches its end
// and Command-Shift-L locks it.
TEST_F(EventClientViewContextMenuTest, KeyEquivalentsOfTheMainMenuReachTheSelectedItem)
{
    auto main = std::make_shared<Menu>();
    main->addItemWithTitle(QStringLiteral("Item"), QString())->setSubmenu(EventItemMenu::contextMenu());
    platform::Application::setMainMenu(main);

    uitest::pressKey(*m_window, QStringLiteral("d"), platform::CommandKeyMask);
    ASSERT_EQ(m_editing->inserts.size(), 1);
    const auto duplicate = m_grid->selectedItem();
    ASSERT_NE(duplicate, m_team);
    EXPECT_NE(duplicate->event()->uid(), m_team->event()->uid());
    EXPECT_EQ(EditingDocumentDouble::summaryOf(*duplicate->event()), "Team meeting");
    EXPECT_EQ(historyName(), "Duplicate Event");

    select(QStringLiteral("Team meeting"));
    uitest::pressKey(*m_window, QStringLiteral("T"), platform::CommandKeyMask | platform::ShiftKeyMask);
    ASSERT_EQ(m_editing->updates.size(), 1);
    EXPECT_TRUE(m_editing->updates[0].startsWith("Team meeting 9:00-")) << m_editing->updates[0].toStdString();
    EXPECT_EQ(historyName(), "Toggled End Time");

    select(QStringLiteral("Team meeting"));
    uitest::pressKey(*m_window, QStringLiteral("L"), platform::CommandKeyMask | platform::ShiftKeyMask);
    EXPECT_TRUE(m_team->event()->isLocked());
    EXPECT_EQ(m_editing->changes, (QStringList{"will Team meeting locked", "update Team meeting"}));
    // The second time unlocks it (the change rebuilt the items; drawing
    // selects the window's item again).
    m_window->display();
    uitest::pressKey(*m_window, QStringLiteral("L"), platform::CommandKeyMask | platform::ShiftKeyMask);
    EXPECT_FALSE(m_team->event()->isLocked());
}

// The event's own submenus: six priorities with the own one marked and
// badges of the user's colours (red when one is missing or unreadable), the
// statuses of its kind in order, and its attendees and attachments.
TEST_F(EventClientViewContextMenuTest, TheItemsSubmenusShowItsPriorityStatusAndAttachments)
{
    UserSetting colours(QStringLiteral("PriorityColors"), QVariantMap{{"high", QByteArray("not a colour")}});
    const auto priorities = EventMenuExtensions::priorityMenu(*m_team->event());
    ASSERT_EQ(priorities->numberOfItems(), 6);
    for (int type = 0; type <= 5; ++type) {
        const auto item = priorities->itemAtIndex(type);
        EXPECT_EQ(item->tag(), type);
        EXPECT_EQ(item->state(), type == 2 ? 1 : 0) << type;
        const auto badge = std::dynamic_pointer_cast<DyPriorityImage>(item->image());
        EXPECT_EQ(badge != nullptr, type > 0) << type;
        if (badge) {
            EXPECT_EQ(badge->priority(), type);
            EXPECT_EQ(badge->drawColor(), platform::Color::redColor()) << type;
        }
    }
    EXPECT_EQ(priorities->itemAtIndex(0)->title(), "no priority");

    struct StatusCase {
        QString summary;
        QStringList titles;
        int own;
    };
    for (const StatusCase& c : {StatusCase{"Buy tickets", {"None", "Needs Action", "Completed", "In Process", "Cancelled ToDo"}, 3},
                                StatusCase{"Ideas", {"None", "Draft", "Final", "Cancelled Note"}, 2},
                                StatusCase{"Team meeting", {"None", "Tentative", "Confirmed", "Cancelled Event"}, 2}}) {
        const auto statuses = EventMenuExtensions::statusMenu(*eventNamed(c.summary));
        ASSERT_NE(statuses, nullptr);
        EXPECT_EQ(titlesOf(*statuses), c.titles) << c.summary.toStdString();
        for (int i = 0; i < statuses->numberOfItems(); ++i) {
            EXPECT_EQ(statuses->itemAtIndex(i)->tag(), i);
            EXPECT_EQ(statuses->itemAtIndex(i)->state(), i == c.own ? 1 : 0) << c.summary.toStdString() << i;
        }
    }

    // Two attendees and one web link, without the address book.
    const auto event = m_team->event();
    ASSERT_EQ(event->attendees().size(), 2u);
    ASSERT_EQ(event->attachments().size(), 1u);
    auto attachments = EventMenuExtensions::attachmentMenu(event);
    QStringList titles = titlesOf(*attachments);
    ASSERT_EQ(titles.size(), 7) << titles.join(',').toStdString();
    EXPECT_EQ(titles.mid(2, 4), (QStringList{"Send As Email To All Attendees", "Delete All Attendees", "-", "Add Attachment..."}));
    EXPECT_FALSE(titles.contains("Open All Attachments"));
    EXPECT_FALSE(attachments->itemAtIndex(0)->hasSubmenu()) << "no address book, no menu of the person";
    const auto link = attachments->itemAtIndex(6);
    EXPECT_EQ(link->action(), "openAttachmentFromMenu:");
    ASSERT_TRUE(link->hasSubmenu());
    EXPECT_EQ(titlesOf(*link->submenu()), (QStringList{"Open Attachment", "Delete Attachment"})) << "a web link is not revealed";

    // With the address book: "Add Attendee..." first, and its menu for a
    // person it does not know.
    DyABSupport::setSharedAddressBook(std::make_shared<PersonMenuAddressBook>());
    attachments = EventMenuExtensions::attachmentMenu(event);
    titles = titlesOf(*attachments);
    EXPECT_EQ(titles.first(), "Add Attendee...");
    ASSERT_TRUE(attachments->itemAtIndex(1)->hasSubmenu());
    EXPECT_EQ(titlesOf(*attachments->itemAtIndex(1)->submenu()), (QStringList{"Send Email To Attendee", "Add To Address Book"}));

    // An item with nothing attached.
    DyABSupport::setSharedAddressBook(nullptr);
    EXPECT_EQ(titlesOf(*EventMenuExtensions::attachmentMenu(eventNamed(QStringLiteral("Board meeting")))),
              QStringList{"Add Attachment..."});
}

// Colours: the colour the item has changes nothing and posts nothing; no
// colour is stored as none; the colour panel recolours the selected item
// unless the inspector edits a colour with it.
TEST_F(EventClientViewContextMenuTest, ColoursChangeTheItemOnlyWhenTheyDiffer)
{
    const auto changed = PostedNotifications::observing(EventClientView::EventChangedNotification);
    const auto event = m_team->event();
    const QString blue = event->color();
    ASSERT_FALSE(blue.isEmpty());
    attributes().colorMenuAction(*m_grid, sender(0, QVariant::fromValue(QColor(blue))).get());
    EXPECT_TRUE(changed->seen.empty());
    EXPECT_TRUE(m_editing->changes.isEmpty());
    EXPECT_EQ(historyName(), "Changed Color");

    attributes().colorMenuAction(*m_grid, sender(0).get());
    EXPECT_TRUE(event->color().isEmpty());
    EXPECT_FALSE(m_team->backgroundColor().has_value());
    EXPECT_EQ(changed->seen.size(), 1u);
    EXPECT_EQ(m_editing->changes, (QStringList{"will Team meeting color", "update Team meeting"}));
    // The change rebuilt the items: the item is selected again as a click does.
    select(QStringLiteral("Team meeting"));

    auto inspector = std::make_shared<InspectorDouble>();
    inspector->editingColor = true;
    DyInspectorSupport::install(inspector);
    const auto panel = platform::ColorPanel::sharedColorPanel();
    panel->chooseColor(platform::Color(1, 0, 0));
    EXPECT_TRUE(event->color().isEmpty()) << "the panel serves the inspector";
    inspector->editingColor = false;
    panel->chooseColor(platform::Color(1, 0, 0));
    EXPECT_EQ(event->color(), "#ff0000");
    EXPECT_EQ(historyName(), "Changed Color");
}

// Priority and status go through the document, tags above 900 are no
// values, a repeated item's change goes to the occurrence dialog, and a
// recorded "Changed Priority" applies again to another item.
TEST_F(EventClientViewContextMenuTest, PriorityAndStatusActionsAndTheirReplayFromTheHistory)
{
    attributes().setPriorityFromMenuItem(*m_grid, sender(EventItemMenu::PriorityMenuTag).get());
    EXPECT_EQ(DyHistoryManager::historyManager().historyCount(), 0);

    attributes().setPriorityFromMenuItem(*m_grid, sender(4).get());
    EXPECT_EQ(m_team->event()->priorityType(), 4);
    EXPECT_EQ(historyName(), "Changed Priority");

    const auto review = select(QStringLiteral("Design review"));
    ASSERT_NE(review->event()->priorityType(), 4);
    m_editing->changes.clear();
    ASSERT_TRUE(DyHistoryManager::historyManager().invokeActionWithTarget(m_grid, 0));
    EXPECT_EQ(review->event()->priorityType(), 4);
    EXPECT_EQ(m_editing->changes, (QStringList{"will Design review priority", "update Design review"}));
    // Again on the item that has it: nothing.
    ASSERT_TRUE(DyHistoryManager::historyManager().invokeActionWithTarget(m_grid, 0));
    EXPECT_EQ(m_editing->changes.size(), 2);

    select(QStringLiteral("Design review"));
    attributes().setStatusFromMenuItem(*m_grid, sender(2).get());
    EXPECT_EQ(review->event()->statusType(), 2);
    EXPECT_EQ(m_editing->changes.last(), "status Design review 2");
    EXPECT_EQ(historyName(), "Changed Status");

    // A later occurrence of the weekly "Yoga": the dialog decides.
    m_menuGrid = gridOn<MenuGrid>(22);
    m_grid = m_menuGrid;
    const auto yoga = select(QStringLiteral("Yoga"));
    m_editing->changes.clear();
    attributes().setPriorityFromMenuItem(*m_grid, sender(1).get());
    EXPECT_TRUE(MoveRecurrenceWindowController::sharedController()->hasRecord());
    EXPECT_TRUE(m_editing->changes.isEmpty());
    EXPECT_NE(yoga->event()->priorityType(), 1);
}

// A locked item refuses to be converted or moved with a beep, but the
// command is in the history; an unlocked one goes to the document.
TEST_F(EventClientViewContextMenuTest, ConvertingOrMovingALockedItemBeepsButIsRecorded)
{
    select(QStringLiteral("Board meeting"));
    platform::BeepCapture beeps;
    commands().menuCommands().convertItem(*m_grid, sender(1).get());
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_EQ(historyName(), "Convert Event");
    commands().menuCommands().moveByTimeAction(*m_grid, sender(3600).get());
    EXPECT_EQ(beeps.count(), 2);
    EXPECT_EQ(historyName(), "Moved Event");
    EXPECT_TRUE(m_editing->changes.isEmpty());

    select(QStringLiteral("Team meeting"));
    commands().menuCommands().convertItem(*m_grid, sender(1).get());
    commands().menuCommands().moveByTimeAction(*m_grid, sender(-86400).get());
    commands().menuCommands().moveToCalendar(*m_grid, sender(0, platform::toVariant(m_calendar)).get());
    EXPECT_EQ(m_editing->changes, (QStringList{"convert Team meeting to ToDo", "move Team meeting by -86400",
                                               QStringLiteral("move Team meeting to %1").arg(m_calendar->uniqueID())}));
    // The parents of the submenus and an offset of nothing do nothing.
    const int recorded = DyHistoryManager::historyManager().historyCount();
    commands().menuCommands().convertItem(*m_grid, sender(EventItemMenu::ConvertMenuTag).get());
    commands().menuCommands().moveToCalendar(*m_grid, sender(EventItemMenu::MoveMenuTag).get());
    commands().menuCommands().moveByTimeAction(*m_grid, sender(0).get());
    EXPECT_EQ(DyHistoryManager::historyManager().historyCount(), recorded);
    EXPECT_EQ(beeps.count(), 2);
}

// Opening the inspector ends an edit in the window first, shows the
// inspector and makes it key; a visible one is only made key.
TEST_F(EventClientViewContextMenuTest, ShowInspectorEndsEditingFirst)
{
    auto inspector = std::make_shared<InspectorDouble>();
    DyInspectorSupport::install(inspector);
    auto field = std::make_shared<platform::TextField>(Rect(0, 0, 100, 22));
    m_window->contentView()->addSubview(field);
    ASSERT_TRUE(m_window->makeFirstResponder(field.get()));
    ASSERT_NE(m_window->firstResponder(), m_grid.get());

    m_grid->showInspector(m_grid.get());
    EXPECT_EQ(m_window->firstResponder(), m_window);
    EXPECT_EQ(inspector->shown, 1);
    EXPECT_EQ(platform::Application::keyWindow(), inspector->panel.get());

    m_window->makeKeyWindow();
    m_grid->showInspectorByTag(sender(3).get());
    EXPECT_EQ(inspector->shown, 1);
    EXPECT_EQ(inspector->tags, std::vector<int>{3});
    EXPECT_EQ(platform::Application::keyWindow(), inspector->panel.get());
    inspector->panel->close();
}

// "Send To Google" and "Search Google Maps" are the window's commands: the
// item menu offers them to whoever answers them along the responder chain
// from the view, which judges them too; with nobody answering they are
// off. Chosen in the menu or by the key, they reach that responder with
// the menu item.
TEST_F(EventClientViewContextMenuTest, TheWebEntriesTravelTheChainToTheWindowsSide)
{
    // The window's side of the chain, as its controller will answer.
    struct WebCommands : platform::Responder {
        WebCommands()
        {
            for (const QString action : {QStringLiteral("sendToGoogle:"), QStringLiteral("findGoogleMap:")})
                registerAction(action, [this, action](platform::Object* sender) {
                    const auto* item = dynamic_cast<MenuItem*>(sender);
                    sent << action + QLatin1Char(' ') + (item ? item->title() : QString());
                });
        }
        std::optional<bool> validateUserInterfaceItem(platform::UserInterfaceItem& item) override
        {
            return item.action == QLatin1String("sendToGoogle:") || mapsPossible;
        }
        QStringList sent;
        bool mapsPossible = false;
    };
    const auto enabled = [](const Menu& menu) {
        return std::pair{menu.itemWithTitle(QStringLiteral("Send To Google"))->isEnabled(),
                         menu.itemWithTitle(QStringLiteral("Search Google Maps"))->isEnabled()};
    };
    EXPECT_EQ(enabled(*validatedMenu()), std::pair(false, false)) << "nobody answers them";

    WebCommands web;
    struct InChain {
        platform::Window& window;
        platform::Responder* next;
        ~InChain() { window.setNextResponder(next); }
    } inChain{*m_window, m_window->nextResponder()};
    web.setNextResponder(inChain.next);
    m_window->setNextResponder(&web);
    EXPECT_EQ(enabled(*validatedMenu()), std::pair(true, false));
    web.mapsPossible = true;
    const auto menu = validatedMenu();
    EXPECT_EQ(enabled(*menu), std::pair(true, true));

    menu->performActionForItemAtIndex(menu->indexOfItemWithTitle(QStringLiteral("Search Google Maps")));
    auto main = std::make_shared<Menu>();
    main->addItemWithTitle(QStringLiteral("Item"), QString())->setSubmenu(EventItemMenu::contextMenu());
    platform::Application::setMainMenu(main);
    uitest::pressKey(*m_window, QStringLiteral("g"), platform::CommandKeyMask | platform::AlternateKeyMask);
    EXPECT_EQ(web.sent, (QStringList{"findGoogleMap: Search Google Maps", "sendToGoogle: Send To Google"}));
    EXPECT_TRUE(m_editing->changes.isEmpty()) << "the item view itself does nothing with them";
}

// A map entry of the address book's menus reaches the item view, which
// opens the map search of its address with the desktop, when an item is
// selected; an entry without an address opens nothing.
TEST_F(EventClientViewContextMenuTest, AnAddressChosenInTheAddressBookMenuOpensItsMap)
{
    std::vector<QUrl> opened;
    const auto previous = platform::URLOpener::setHandler([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    const QString address = QStringLiteral("Unter den Linden 5 & 7, 10117 Berlin");
    auto item = std::make_shared<MenuItem>(QStringLiteral("Map"), QStringLiteral("abLocationSelected:"));
    item->setRepresentedObject(address);
    EXPECT_TRUE(platform::Application::validateMenuItem(*item));
    EXPECT_TRUE(platform::Application::sendAction(item->action(), nullptr, item.get()));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].host(), "maps.google.com");
    EXPECT_EQ(QUrlQuery(opened[0]).queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded), address);

    item->setRepresentedObject(QVariant());
    platform::Application::sendAction(item->action(), nullptr, item.get());
    EXPECT_EQ(opened.size(), 1u) << "no address, no map";
    m_controller->selected = nullptr;
    EXPECT_FALSE(platform::Application::validateMenuItem(*item)) << "nothing selected";
    platform::URLOpener::setHandler(previous);
}

// A menu outside the calendar views gets the Attachments menu of the event
// selected in the main calendar window, and none when that window selects
// nothing or is no calendar window.
TEST_F(EventClientViewContextMenuTest, AnOutsideItemTakesTheAttachmentsMenuOfTheMainWindowsEvent)
{
    auto item = std::make_shared<MenuItem>(QStringLiteral("Attachments"), QString());
    m_window->makeMainWindow();
    EventItemMenu::updateAttachmentMenuForMenuItem(*item);
    ASSERT_TRUE(item->hasSubmenu());
    EXPECT_EQ(item->submenu()->title(), "Attachments");
    EXPECT_TRUE(titlesOf(*item->submenu()).contains("Add Attachment..."));

    m_controller->selected = nullptr;
    EventItemMenu::updateAttachmentMenuForMenuItem(*item);
    EXPECT_FALSE(item->hasSubmenu());

    m_controller->selected = m_team->event();
    auto plain = std::make_shared<platform::Window>(Rect(0, 0, 100, 100));
    plain->orderFront();
    plain->makeMainWindow();
    EventItemMenu::updateAttachmentMenuForMenuItem(*item);
    EXPECT_FALSE(item->hasSubmenu()) << "not a calendar window";
    plain->close();
}

} // namespace

namespace {

// A rubber band drawn over empty space of the time grid ends in the
// creation menu at the pointer, and a kind chosen there makes an item on
// the day. The menu opens only for the view's own band, and not
// in a view that wants no bands.
TEST_F(EventClientViewContextMenuTest, AFinishedRubberBandOpensTheCreationMenu)
{
    // From 18:20 down to 19:50, below the day's items.
    EventClientView::setLastEventHandled(false);
    drag(Point(100, 740), {741, 780, 5 + (19 + 50.0 / 60) * 40});
    ASSERT_EQ(m_menuGrid->bands.size(), 1);
    QMenu* open = uitest::openMenu();
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(textsOf(open), (QStringList{"Appointment", "To Do", "Note"}));
    uitest::pressKeyInMenu(open, Qt::Key_Down);
    uitest::pressKeyInMenu(open, Qt::Key_Return);
    ASSERT_EQ(m_editing->inserts.size(), 1);
    EXPECT_TRUE(m_editing->inserts[0].startsWith(QStringLiteral(" 10 "))) << m_editing->inserts[0].toStdString();
    ASSERT_NE(m_grid->selectedItem(), nullptr);
    EXPECT_EQ(m_grid->selectedItem()->event()->className(), "Appointment");

    const auto up = platform::Event::mouseEvent(EventType::LeftMouseUp, m_grid->convertPointToView(Point(100, 760), nullptr), 0,
                                                0, m_window->windowNumber(), 1);
    const auto other = std::make_shared<platform::Object>();
    m_grid->performRubberbandAction(other.get(), up);
    EXPECT_EQ(uitest::openMenu(), nullptr) << "another sender";
    auto plain = std::make_shared<EventClientView>(Rect(0, 0, 100, 100));
    m_window->contentView()->addSubview(plain);
    plain->endRubberbandRect(Rect(10, 10, 40, 40), up);
    EXPECT_EQ(uitest::openMenu(), nullptr) << "a view that wants no bands";
    plain->removeFromSuperview();
    m_grid->performRubberbandAction(m_grid.get(), up);
    ASSERT_NE(open = uitest::openMenu(), nullptr);
    open->close();
}

} // namespace
