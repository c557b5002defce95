/*
 * Checks the menu bar that ApplicationDelegate::makeMainMenu() builds, first as data and then as a
 * working route for keys. The first test looks items up by title path through itemAt() and
 * compares action, tag, key and modifiers. The second installs the bar application-wide, opens a
 * document whose window is key, and sends key presses that should travel through the bar to the
 * document's undo manager, its save command or the delegate responder. The bar and the delegate
 * are global state, so the fixture clears both after each test.
 */
#include "DocumentFixture.h"

#include "DyXMLControl/DyXMLGenericRecord.h"
#include "daybrook/app/ApplicationDelegate.h"
#include "daybrookLogic/Appointment.h"
#include "platform/core/UndoManager.h"
#include "platform/ui/Application.h"
#include "platform/ui/Event.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/UITestSupport.h"

#include <QCoreApplication>
#include <QTimeZone>

using platform::AlternateKeyMask;
using platform::CommandKeyMask;
using platform::ControlKeyMask;
using platform::Menu;
using platform::MenuItem;
using platform::ShiftKeyMask;

namespace {

// The item of the menu bar at the path of titles ("Edit/Undo").
std::shared_ptr<MenuItem> itemAt(const Menu& bar, const QString& path)
{
    const Menu* menu = &bar;
    std::shared_ptr<MenuItem> item;
    for (const QString& title : path.split(u'/')) {
        // An item without a submenu leaves menu null, so a path that goes on below it, such as
        // "Edit/Undo/More", gives null here instead of reading through a null pointer.
        item = menu ? menu->itemWithTitle(title) : nullptr;
        if (!item)
            return nullptr;
        menu = item->submenu().get();
    }
    return item;
}

// Stands in for the application's delegate at the end of the chains: it
// notes the quit command instead of ending the test.
class QuitRecorder : public platform::Responder {
public:
    QuitRecorder()
    {
        registerAction(QStringLiteral("terminate:"), [this](platform::Object* sender) {
            // A sender that is not a menu item still adds an entry, an empty one, so the list
            // counts each quit and its text shows whether the menu item itself was passed along as
            // sender.
            quits += dynamic_cast<MenuItem*>(sender) ? dynamic_cast<MenuItem*>(sender)->title() : QString();
        });
    }
    QStringList quits;
};

class MainMenuTest : public DocumentFixture {
protected:
    // Both are set on the application and would outlive the test. The delegate is cleared only
    // when it is still this fixture's recorder, which is destroyed with the fixture and must not
    // stay reachable as a responder; the base fixture is torn down last.
    void TearDown() override
    {
        platform::Application::setMainMenu(nullptr);
        if (platform::Application::delegateResponder() == &m_quit)
            platform::Application::setDelegateResponder(nullptr);
        DocumentFixture::TearDown();
    }
    QuitRecorder m_quit;
};

} // namespace

TEST_F(MainMenuTest, TheMenuBarNamesTheCommandsTheirTagsAndKeys)
{
    const auto bar = ApplicationDelegate::makeMainMenu();
    struct Row {
        const char* path;
        const char* action;
        int tag;
        const char* key;
        quint32 modifiers;
    };
    // Redo is told from Undo by the capital Z, with no Shift in the modifiers here. Items without
    // a key still carry the Command mask. Several Go items share one action, so the tag alone says
    // which step is meant: setSelectedDateByTag: gets -5 from Last Year and 4 from Next Month.
    const std::vector<Row> rows{
        {"daybrook/Quit daybrook", "terminate:", 0, "q", CommandKeyMask},
        {"File/Save", "saveDocument:", 0, "s", CommandKeyMask},
        {"File/Close", "performClose:", 0, "w", CommandKeyMask},
        {"File/Subscribe…", "subscribeAction:", 0, "", CommandKeyMask},
        {"Edit/Undo", "undo:", 0, "z", CommandKeyMask},
        {"Edit/Redo", "redo:", 0, "Z", CommandKeyMask},
        {"Edit/Find", "search:", 0, "f", CommandKeyMask},
        {"View/Day", "showDay:", 0, "1", CommandKeyMask},
        {"View/Week", "showWeek:", 1, "2", CommandKeyMask},
        {"View/Month", "showMonth:", 2, "3", CommandKeyMask},
        {"View/Year", "showYear:", 3, "4", CommandKeyMask},
        {"View/Show Bookmarks", "showBookmarks:", 0, "b", AlternateKeyMask | CommandKeyMask},
        {"Go/Today", "setSelectedDateByTag:", 0, "t", CommandKeyMask},
        {"Go/Last Year", "setSelectedDateByTag:", -5, "", CommandKeyMask},
        {"Go/Previous Day", "setSelectedDateByTag:", -2, "", CommandKeyMask},
        {"Go/Next Month", "setSelectedDateByTag:", 4, "", CommandKeyMask},
        {"Go/Back", "skipVisibleRangeByTag:", -1, "[", CommandKeyMask},
        {"Go/Forward", "skipVisibleRangeByTag:", 1, "]", CommandKeyMask},
        {"Go/Skip Back/Week", "earlierPeriodByTag:", 2, "", CommandKeyMask},
        {"Go/Skip Forward/Year", "laterPeriodByTag:", 4, "", CommandKeyMask},
        {"Go/Go to Date…", "showGoToDate:", 0, "g", CommandKeyMask},
        {"Event/Edit Note", "showNoteEditor:", 0, "n", ControlKeyMask | ShiftKeyMask | CommandKeyMask},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        const auto item = itemAt(*bar, QString::fromUtf8(row.path));
        ASSERT_TRUE(item);
        EXPECT_EQ(item->action(), row.action);
        EXPECT_EQ(item->tag(), row.tag);
        EXPECT_EQ(item->keyEquivalent(), row.key);
        EXPECT_EQ(item->keyEquivalentModifierMask(), row.modifiers);
    }

    // The Event menu's submenus of the selected item are filled in by the
    // window (by title) and the item views (by tag) as they are shown.
    const std::pair<const char*, int> submenus[] = {{"New", 992},     {"Attachments", 999}, {"Priority", 998},
                                                    {"Status", 997},  {"Convert", 994},     {"Move", 995},
                                                    {"History", 991}};
    for (const auto& [title, tag] : submenus) {
        const auto item = itemAt(*bar, QStringLiteral("Event/") + QString::fromLatin1(title));
        ASSERT_TRUE(item) << title;
        EXPECT_EQ(item->tag(), tag) << title;
        EXPECT_TRUE(item->action().isEmpty()) << title;
    }
}

// Ctrl with a key is Command on this desktop: the menu bar's keys undo and
// redo through the document of the key window, save it and quit.
TEST_F(MainMenuTest, KeysReachTheMenuBarUndoRedoSaveAndQuit)
{
    const QString file = writeCalendar(QStringLiteral("Work"), QString());
    writeTree(QStringLiteral("<Category uid=\"W\" name=\"Work\" display=\"true\" href=\"file://@DIR@/Work.calendar\"/>\n"));
    CalendarWindowControllerDouble::nextCategory = nullptr;
    const CalendarDocumentRef document = open(file);
    ASSERT_TRUE(document);
    platform::Window* window = document->windowControllers().front()->window();
    window->makeKeyAndOrderFront();
    platform::Application::setMainMenu(ApplicationDelegate::makeMainMenu());
    platform::Application::setDelegateResponder(&m_quit);

    auto meeting = std::make_shared<Appointment>();
    // The uid is the text looked for in the saved events.xml further down.
    meeting->setUid(QStringLiteral("M-1"));
    meeting->setStartTime(platform::CalendarDate::dateWithYear(2026, 12, 15, 9, 0, 0, QTimeZone::systemTimeZone()));
    document->insertEventSender(meeting, nullptr);
    QCoreApplication::processEvents(); // the edit's undo group closes
    const auto holds = [&] { return document->calendarModel()->containsEvent(*meeting); };
    ASSERT_TRUE(holds());

    uitest::pressKey(*window, QStringLiteral("z"), CommandKeyMask);
    EXPECT_FALSE(holds()) << "undone";
    // The capital Z comes with Shift in the event, as a keyboard would send it, while the menu
    // item lists Command alone; the key must match all the same.
    uitest::pressKey(*window, QStringLiteral("Z"), CommandKeyMask | ShiftKeyMask);
    EXPECT_TRUE(holds()) << "redone";

    // The undo stack has to survive the save, since the undo below must still find the insertion.
    uitest::pressKey(*window, QStringLiteral("s"), CommandKeyMask);
    EXPECT_FALSE(document->isDocumentEdited()) << "saved";
    EXPECT_TRUE(readTestFile(QDir(file).filePath(QStringLiteral("events.xml"))).contains("M-1"));
    // A second undo after the save takes the item out again.
    uitest::pressKey(*window, QStringLiteral("z"), CommandKeyMask);
    EXPECT_FALSE(holds());

    uitest::pressKey(*window, QStringLiteral("q"), CommandKeyMask);
    // Comparing the whole list also shows that one key press quits once, and that the item arrives
    // as the sender.
    EXPECT_EQ(m_quit.quits, QStringList{QStringLiteral("Quit daybrook")});
}
