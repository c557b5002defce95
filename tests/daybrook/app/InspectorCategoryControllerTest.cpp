#include "InspectorCategoryFixture.h"

#include <QFileDialog>
#include <functional>

namespace {

TEST_F(InspectorCategoryControllerTest, TheControlsShowTheKindOfNode)
{
    struct Case {
        const char* uid;
        const char* label;
        const char* location;
        bool sync, move, well, menu;
        const char* menuTitle;
        const char* published;
        bool lastLoadShown;
    };
    const Case cases[] = {
        {"W", "Work", "file://@DIR@/Work.calendar", true, true, true, true, "Custom Color", "", false},
        {"T", "Trips", "file://@DIR@/Trips.ics", false, true, true, true, "No Color", "", false},
        {"R", "Team", "http://127.0.0.1:9/feeds/Team.ics", false, false, true, true, "No Color", "", false},
        {"P", "Shared", "file://@DIR@/Shared.calendar", true, true, true, true, "No Color", "http://127.0.0.1/dav/Shared.ics",
         true},
        {"G", "Projects", "", false, false, false, false, "No Color", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uid);
        show(node(c.uid));
        EXPECT_EQ(m_pane->labelField()->stringValue(), QString::fromLatin1(c.label));
        EXPECT_EQ(m_pane->urlField()->stringValue(), QString::fromLatin1(c.location).replace(QStringLiteral("@DIR@"), m_root));
        EXPECT_EQ(m_pane->syncFileButton()->isEnabled(), c.sync);
        EXPECT_EQ(m_pane->moveButton()->isEnabled(), c.move);
        EXPECT_EQ(m_pane->colorWell()->isEnabled(), c.well);
        EXPECT_EQ(m_pane->colorMenuButton()->isEnabled(), c.menu);
        EXPECT_EQ(m_pane->colorMenuButton()->titleOfSelectedItem(), QString::fromLatin1(c.menuTitle));
        EXPECT_EQ(m_pane->publishedField()->stringValue(), QString::fromLatin1(c.published));
        EXPECT_EQ(m_pane->publishedLabel()->superview() != nullptr, *c.published != 0);
        EXPECT_EQ(m_pane->lastLoadedLabel()->superview() != nullptr, c.lastLoadShown);
        if (c.lastLoadShown)
            EXPECT_TRUE(m_pane->lastLoadedField()->stringValue().startsWith(QStringLiteral("Today: ")))
                << m_pane->lastLoadedField()->stringValue().toStdString();
    }
    // Without a node: the document's own name and place, nothing to edit.
    show(nullptr);
    EXPECT_EQ(m_pane->labelField()->stringValue(), QStringLiteral("Work.calendar"));
    EXPECT_FALSE(m_pane->colorWell()->isEnabled());
    EXPECT_EQ(m_pane->colorMenuButton()->titleOfSelectedItem(), QStringLiteral("No Color"));
}

TEST_F(InspectorCategoryControllerTest, NamesAndLocationsChangeThroughTheTreesSafeRenaming)
{
    struct Case {
        const char* name;
        const char* uid;
        // Typed into the name field, or (with a leading '>') the location field.
        const char* typed;
        const char* button; // "" when no alert is expected
        const char* alert;
        const char* savedKeys;
        const char* nameAfter;
        const char* locationAfter; // of the node, "@DIR@" the folder
        const char* existing;      // files that must exist afterwards
        const char* missing;       // files that must not
    };
    const Case cases[] = {
        {"the subscriptions keep their name", "S", "Mine", "", "no alert", "", "Subscribed Calendars", "", "", ""},
        {"an unchanged name saves nothing", "W", "Work", "", "no alert", "", "Work", "file://@DIR@/Work.calendar",
         "Work.calendar", ""},
        {"Cancel puts the name back", "W", "Home", "Cancel", "Rename Calendar", "", "Work", "file://@DIR@/Work.calendar",
         "Work.calendar", "Home.calendar"},
        {"Don't Rename File keeps the file", "W", "Home", "Don't Rename File", "Rename Calendar", "URL", "Home",
         "file://@DIR@/Work.calendar", "Work.calendar", "Home.calendar"},
        {"Rename File moves the package", "W", "Home", "Rename File", "Rename Calendar", "URL", "Home",
         "file://@DIR@/Home.calendar", "Home.calendar", "Work.calendar"},
        {"a name with a slash stays one file in the folder", "W", "a/../b", "Rename File", "Rename Calendar", "URL", "a/../b",
         "file://@DIR@/a_.._b.calendar", "a_.._b.calendar", "Work.calendar"},
        {"a remote calendar is renamed without a file", "R", "Crew", "Rename File", "Rename Calendar", "URL", "Crew",
         "http://127.0.0.1:9/feeds/Team.ics", "", ""},
        {"a free location moves the file", "T", ">file://@DIR@/Docs/Trips.ics", "", "no alert", "URL", "Trips",
         "file://@DIR@/Docs/Trips.ics", "Docs/Trips.ics", "Trips.ics"},
        {"a taken location: Rename File uses what is there", "W", ">file://@DIR@/Taken.calendar", "Rename File", "Rename File",
         "URL", "Work", "file://@DIR@/Taken.calendar", "Work.calendar Taken.calendar", ""},
        {"a taken location: Cancel changes nothing", "W", ">file://@DIR@/Taken.calendar", "Cancel", "Rename File", "", "Work",
         "file://@DIR@/Work.calendar", "Work.calendar Taken.calendar", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOver(&c == cases);
        const DyXMLNodeRef shown = node(c.uid);
        ASSERT_TRUE(shown);
        show(shown);
        const QByteArray before = tree();
        QString typed = QString::fromUtf8(c.typed).replace(QStringLiteral("@DIR@"), m_root);
        if (typed.startsWith(u'>'))
            type(m_pane->urlField(), typed.mid(1));
        else
            type(m_pane->labelField(), typed);
        EXPECT_EQ(*c.button ? answer(QString::fromUtf8(c.button)) : QString(openAlerts().isEmpty() ? "no alert" : "an alert"),
                  QString::fromUtf8(c.alert));
        EXPECT_EQ(m_saves.join(u' '), QString::fromLatin1(c.savedKeys));
        if (!*c.savedKeys)
            EXPECT_EQ(tree(), before) << "nothing written";
        EXPECT_EQ(Cat::categoryName(*shown), QString::fromUtf8(c.nameAfter));
        if (*c.locationAfter)
            EXPECT_EQ(Cat::categoryURLString(*shown), QString::fromLatin1(c.locationAfter).replace(QStringLiteral("@DIR@"), m_root));
        for (const QString& file : QString::fromLatin1(c.existing).split(u' ', Qt::SkipEmptyParts))
            EXPECT_TRUE(QFileInfo::exists(path(file))) << file.toStdString();
        for (const QString& file : QString::fromLatin1(c.missing).split(u' ', Qt::SkipEmptyParts))
            EXPECT_FALSE(QFileInfo::exists(path(file))) << file.toStdString();
    }
}

// A subscription's login is never on the page; a location typed for the
// same server keeps it, one for another server does not carry it there.
TEST_F(InspectorCategoryControllerTest, ALinksLoginIsNeverShownAndAnEditForItsServerKeepsIt)
{
    const DyXMLNodeRef remote = node("R");
    ASSERT_TRUE(remote);
    const struct {
        const char* typed;
        const char* stored;
    } cases[] = {
        {"http://127.0.0.1:9/feeds/Crew.ics", "http://me:secret@127.0.0.1:9/feeds/Crew.ics"},
        {"http://127.0.0.2:9/feeds/Crew.ics", "http://127.0.0.2:9/feeds/Crew.ics"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        remote->setStringValueForAttributeWithName(QStringLiteral("http://me:secret@127.0.0.1:9/feeds/Team.ics"), QStringLiteral("href"));
        show(remote);
        EXPECT_EQ(m_pane->urlField()->stringValue(), QStringLiteral("http://127.0.0.1:9/feeds/Team.ics"));
        type(m_pane->urlField(), QString::fromLatin1(c.typed));
        closeAlerts();
        EXPECT_EQ(Cat::categoryURLString(*remote), QString::fromLatin1(c.stored));
    }
}

TEST_F(InspectorCategoryControllerTest, ARenamedCalendarTakesItsDocumentAlongAndThePageFollowsTheSelection)
{
    const DyXMLNodeRef work = node("W");
    const DyCalendarRef calendar = m_pane->calendarForNode(work);
    ASSERT_TRUE(calendar);
    show(work);
    // After its own save the page shows the window's selected node.
    m_window->category = node("T");
    type(m_pane->labelField(), QStringLiteral("Home"));
    EXPECT_EQ(answer(QStringLiteral("Rename File")), QStringLiteral("Rename Calendar"));
    EXPECT_EQ(calendar->location().url(), platform::URLText::fileURLWithPath(path("Home.calendar")));
    EXPECT_EQ(m_pane->calendarForNode(work), calendar) << "the document keeps the calendar under its new path";
    EXPECT_TRUE(tree().contains("Home.calendar"));
    EXPECT_EQ(m_pane->category(), node("T"));
    EXPECT_EQ(m_pane->labelField()->stringValue(), QStringLiteral("Trips"));
}

TEST_F(InspectorCategoryControllerTest, ColoursApplyOnlyWhenChosenAndNew)
{
    const DyXMLNodeRef work = node("W");
    show(work);
    struct Case {
        const char* name;
        std::function<void(InspectorCategoryController&)> choose;
        const char* saved;
        const char* colorAfter;
    };
    const Case cases[] = {
        {"the well while inactive does nothing",
         [](auto& pane) {
             pane.colorWell()->setColor(platform::Color(1, 0, 0));
             pane.categoryColorAction(nullptr);
         },
         "", "#3366cc"},
        {"the present colour saves nothing",
         [](auto& pane) {
             pane.colorWell()->activate(true);
             pane.colorWell()->setColor(platform::Color::fromRGBColor({0x33, 0x66, 0xcc, 255}));
             pane.categoryColorAction(nullptr);
         },
         "", "#3366cc"},
        {"the panel while the well is active",
         [](auto&) { platform::ColorPanel::sharedColorPanel()->chooseColor(platform::Color(0, 1, 0)); }, "Color", "#00ff00"},
        {"white removes the colour",
         [](auto& pane) {
             pane.colorWell()->setColor(platform::Color::whiteColor());
             pane.categoryColorAction(nullptr);
             pane.colorWell()->deactivate();
         },
         "Color", ""},
        {"a colour from the menu applies at once",
         [](auto& pane) { pane.colorMenuButton()->chooseItemAtIndex(2); }, "Color", "*"},
        {"No Color from the menu removes it", [](auto& pane) { pane.colorMenuButton()->chooseItemAtIndex(0); }, "Color", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_saves.clear();
        c.choose(*m_pane);
        // The panel tells of a chosen colour once the loop has finished its pass.
        runUntil([&] { return !m_saves.isEmpty(); }, 500);
        EXPECT_EQ(m_saves.join(u' '), QString::fromLatin1(c.saved));
        if (QString::fromLatin1(c.colorAfter) == QLatin1String("*"))
            EXPECT_FALSE(Cat::colorString(*work).isEmpty());
        else
            EXPECT_EQ(Cat::colorString(*work), QString::fromLatin1(c.colorAfter));
    }
    EXPECT_FALSE(m_pane->isEditingColor());
}

TEST_F(InspectorCategoryControllerTest, TheSyncFileIsNamedAfterTheCalendarInTheCalendarFolder)
{
    struct Case {
        const char* name;
        const char* calendarFolder; // relative to the test folder
        const char* alert;
    };
    const Case cases[] = {
        {"a missing folder is made", "Exports/ics", "no alert"},
        {"a folder that cannot be made is told", "Trips.ics/inside", "Can't create directories"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOver(&c == cases);
        const QString folder = path(QString::fromLatin1(c.calendarFolder));
        platform::UserDefaults::standard().setVolatileObject(folder, QStringLiteral("CalendarPath"));
        const DyXMLNodeRef work = node("W");
        show(work);
        m_pane->syncFileButton()->setState(1);
        m_pane->syncFileButton()->sendAction();
        EXPECT_EQ(work->attributeValueForName(QStringLiteral("sync")), QStringLiteral("yes"));
        EXPECT_EQ(Cat::syncPath(*work), folder + QStringLiteral("/Work.ics"));
        EXPECT_EQ(m_saves.join(u' '), QStringLiteral("sync"));
        EXPECT_EQ(answer(QStringLiteral("Ok")), QString::fromLatin1(c.alert));
        EXPECT_TRUE(QFileInfo(folder).isDir() || QString::fromLatin1(c.alert) != QLatin1String("no alert"));
    }
}

TEST_F(InspectorCategoryControllerTest, AFailedWriteOfTheTreeIsToldAndTheChangeStays)
{
    const DyXMLNodeRef work = node("W");
    show(work);
    // The tree's file is replaced by a folder: nothing can be written there.
    ASSERT_TRUE(QFile::remove(DyCalendarController::categoriesPath()));
    ASSERT_TRUE(QDir().mkpath(DyCalendarController::categoriesPath()));
    m_pane->colorMenuButton()->chooseItemAtIndex(0);
    EXPECT_TRUE(answer(QStringLiteral("Ok")).startsWith(QStringLiteral("Can't write categories to file")));
    EXPECT_TRUE(m_saves.isEmpty());
    EXPECT_TRUE(Cat::colorString(*work).isEmpty()) << "the change stays for the next save";
    QDir(DyCalendarController::categoriesPath()).removeRecursively();
}

TEST_F(InspectorCategoryControllerTest, DefaultFilesAreOneSafeNameInTheirSettingsFolder)
{
    struct Case {
        const char* location;
        QString type;
        QString expected;
    };
    const Case cases[] = {
        {"file:///elsewhere/Work.calendar", DyiCalendarDocumentType, path("Docs/Work.ics")},
        {"file:///elsewhere/Work%20Plans.calendar", DyXMLCalendarDocumentType, path("Docs/Work Plans.calendar")},
        {"http://127.0.0.1:9/feeds/..%2F..%2Fetc.ics", DyiCalendarDocumentType, path("Docs/.._.._etc.ics")},
        {"file:///elsewhere/Work.calendar", DyvCalDocumentType, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        EXPECT_EQ(InspectorCategoryController::defaultFilePath(QString::fromLatin1(c.location), c.type), c.expected);
    }
}

TEST_F(InspectorCategoryControllerTest, MoveTakesTheCalendarFileIntoTheChosenFolder)
{
    struct Case {
        const char* name;
        const char* uid;
        bool panel;         // a folder panel opens
        const char* chosen; // relative to the test folder; nullptr: Cancel
        const char* saved;
        const char* locationAfter;
        const char* existing;
        const char* missing;
    };
    const Case cases[] = {
        {"a package into a folder", "W", true, "Docs", "URL", "file://@DIR@/Docs/Work.calendar", "Docs/Work.calendar", "Work.calendar"},
        {"an iCalendar file into a folder", "T", true, "Docs", "URL", "file://@DIR@/Docs/Trips.ics", "Docs/Trips.ics", "Trips.ics"},
        {"Cancel moves nothing", "W", true, nullptr, "", "file://@DIR@/Work.calendar", "Work.calendar", "Docs/Work.calendar"},
        {"a file is no folder to move into", "W", true, "Trips.ics", "", "file://@DIR@/Work.calendar", "Work.calendar Trips.ics", ""},
        {"a remote calendar has no file to move", "R", false, nullptr, "", "http://127.0.0.1:9/feeds/Team.ics", "", ""},
        {"a group has none either", "G", false, nullptr, "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOver(&c == cases);
        ASSERT_TRUE(QDir().mkpath(path("Docs")));
        const DyXMLNodeRef shown = node(c.uid);
        ASSERT_TRUE(shown);
        const DyCalendarRef calendar = m_pane->calendarForNode(shown);
        show(shown);
        const QByteArray before = tree();
        m_pane->moveCalendarAction(m_pane->moveButton());
        platform::OpenPanel* panel = m_pane->movePanel();
        ASSERT_EQ(panel != nullptr, c.panel);
        if (panel) {
            const QString file = QUrl(Cat::categoryURLString(*shown)).toLocalFile();
            EXPECT_EQ(panel->title(), "Move: " + file);
            EXPECT_EQ(QFileInfo(panel->directory()).canonicalFilePath(), QFileInfo(m_root).canonicalFilePath());
            EXPECT_TRUE(panel->canChooseDirectories());
            if (c.chosen) {
                panel->dialog()->selectFile(path(QString::fromLatin1(c.chosen)));
                panel->ok();
            } else {
                panel->cancel();
            }
            EXPECT_FALSE(m_pane->movePanel());
        }
        EXPECT_EQ(m_saves.join(u' '), QString::fromLatin1(c.saved));
        if (!*c.saved)
            EXPECT_EQ(tree(), before) << "nothing written";
        EXPECT_EQ(Cat::categoryURLString(*shown), QString::fromLatin1(c.locationAfter).replace(QStringLiteral("@DIR@"), m_root));
        if (calendar && *c.saved) {
            EXPECT_EQ(calendar->location().url(), platform::URLText::urlWithString(Cat::categoryURLString(*shown)));
            EXPECT_EQ(m_pane->calendarForNode(shown), calendar) << "the document keeps the calendar at its new place";
        }
        for (const QString& file : QString::fromLatin1(c.existing).split(u' ', Qt::SkipEmptyParts))
            EXPECT_TRUE(QFileInfo::exists(path(file))) << file.toStdString();
        for (const QString& file : QString::fromLatin1(c.missing).split(u' ', Qt::SkipEmptyParts))
            EXPECT_FALSE(QFileInfo::exists(path(file))) << file.toStdString();
    }
}

TEST_F(InspectorCategoryControllerTest, ThePageFollowsTheFrontWindowAndTheSourceList)
{
    auto& center = platform::NotificationCenter::defaultCenter();
    const auto post = [&](const QString& name, const QVariantMap& info) { center.postNotificationName(name, info); };
    const auto windowObject = [](const std::shared_ptr<platform::Window>& window) {
        return QVariant::fromValue(platform::ObjectRef(window));
    };
    const auto category = [&](const char* uid) { return QVariantMap{{"Category", platform::toVariant(node(uid))}}; };
    show(node("W"));

    // The source list selects another node: shown and filled.
    post(InspectorCategoryController::kCategorySelected, category("T"));
    EXPECT_EQ(m_pane->category(), node("T"));
    EXPECT_EQ(m_pane->labelField()->stringValue(), QStringLiteral("Trips"));
    // Selecting the node shown again refreshes nothing.
    node("T")->setStringValueForAttributeWithName(QStringLiteral("Voyages"), QStringLiteral("name"));
    post(InspectorCategoryController::kCategorySelected, category("T"));
    EXPECT_EQ(m_pane->labelField()->stringValue(), QStringLiteral("Trips"));
    // A changed tree refreshes, whoever tells: its node, else the window's selection.
    post(InspectorCategoryController::kCategoriesChanged, category("T"));
    EXPECT_EQ(m_pane->labelField()->stringValue(), QStringLiteral("Voyages"));
    m_window->category = node("P");
    post(InspectorCategoryController::kCategoriesChanged, {});
    EXPECT_EQ(m_pane->category(), node("P"));
    EXPECT_EQ(m_pane->labelField()->stringValue(), QStringLiteral("Shared"));

    // A calendar window that becomes main shows its selection.
    m_window->category = node("W");
    const int refreshes = m_panel.refreshes;
    center.postNotificationName(platform::Window::DidBecomeMainNotification, windowObject(m_window->window()->sharedAs<platform::Window>()));
    EXPECT_EQ(m_pane->category(), node("W"));
    EXPECT_EQ(m_panel.refreshes, refreshes + 1);
    // Another kind of window changes nothing.
    auto other = std::make_shared<platform::Window>(platform::Rect(0, 0, 100, 100), platform::TitledWindowMask);
    center.postNotificationName(platform::Window::DidBecomeMainNotification, windowObject(other));
    EXPECT_EQ(m_pane->category(), node("W"));
    EXPECT_EQ(m_panel.refreshes, refreshes + 1);
    // The inspector's own panel resigning keeps the node; another window
    // resigning empties the page and asks for a refresh.
    auto inspector = std::make_shared<platform::Window>(platform::Rect(0, 0, 300, 400), platform::TitledWindowMask);
    inspector->contentView()->addSubview(m_pane->contentView());
    center.postNotificationName(platform::Window::DidResignMainNotification, windowObject(inspector));
    EXPECT_EQ(m_pane->category(), node("W"));
    center.postNotificationName(platform::Window::DidResignMainNotification, windowObject(m_window->window()->sharedAs<platform::Window>()));
    EXPECT_EQ(m_pane->category(), nullptr);
    EXPECT_EQ(m_panel.refreshes, refreshes + 2);
    m_pane->contentView()->removeFromSuperview();

    // Not in the panel: nothing is followed any more.
    m_pane->willRemoveContentView();
    post(InspectorCategoryController::kCategorySelected, category("T"));
    EXPECT_EQ(m_pane->category(), nullptr);
    m_pane->willAddContentView();
}

TEST(NSBundleExtensionsTest, TheDeclaredDocumentTypesHaveTheirIcons)
{
    struct Case {
        const char* type;
        const char* icon;
    };
    const Case cases[] = {
        {"daybrook Calendar Document", "Calendar"},
        {"iCalendar files", "icaldoc16"},
        {"vCal files", "icaldoc16"},
        {"Unknown Document", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const auto image = NSBundleExtensions::imageForDocumentType(QString::fromLatin1(c.type));
        if (c.icon) {
            ASSERT_TRUE(image);
            EXPECT_EQ(image, platform::Image::imageNamed(QString::fromLatin1(c.icon)));
        } else {
            EXPECT_FALSE(image);
        }
    }
}

} // namespace
