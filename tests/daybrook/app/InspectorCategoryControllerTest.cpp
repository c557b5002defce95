#include "DocumentFixture.h"

#include "tests/platform/ui/UITestSupport.h"

#include "daybrook/inspector/InspectorCategoryController.h"
#include "daybrook/inspector/InspectorContentView.h"
#include "daybrook/inspector/InspectorViewDelegate.h"
#include "daybrook/inspector/NSBundleExtensions.h"
#include "daybrook/model/CategoryExtensions.h"
#include "daybrook/model/DyCalendar.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ColorPanel.h"
#include "platform/ui/ColorWell.h"
#include "platform/ui/Image.h"
#include "platform/ui/PopUpButton.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewBuilders.h"
#include "platform/ui/Window.h"
#include "support/Alerts.h"

#include <functional>

namespace {

namespace Cat = CategoryExtensions;

// A point of the kind field beside its icon, above the letters of the name.
constexpr int kProbeX = 24;
constexpr int kProbeY = 4;

// The inspector as the calendar page asks it: the document of the
// frontmost window, nothing inspected.
class InspectorPanelDouble : public InspectorViewDelegate {
public:
    DyEventEditingDocument* inspectedDocument() override { return document; }
    InspectorContentView* contentView() const override { return nullptr; }
    void setNeedsUpdate(bool) override {}
    void setIsUpdatingData(bool) override {}
    bool isUpdatingData() const override { return false; }
    bool isLocked() const override { return false; }
    void setEvent(const std::shared_ptr<Event>&) override {}
    std::shared_ptr<Event> event() const override { return nullptr; }
    void updateEventKey(const std::shared_ptr<Event>&, const QString&) override {}
    bool canUpdateEvent(std::shared_ptr<Event>&) override { return false; }

    DyEventEditingDocument* document = nullptr;
};

// A tree of a package calendar "Work" (the open document), an iCalendar
// file, a remote calendar without local copy, a published calendar loaded
// today, a group and "Subscribed Calendars"; the calendar page over the
// window of "Work".
class InspectorCategoryControllerTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        const QString work = writeCalendar(QStringLiteral("Work"), QString());
        writeCalendar(QStringLiteral("Shared"), QString());
        writeCalendar(QStringLiteral("Taken"), QString());
        ASSERT_TRUE(writeTestFile(path("Trips.ics"), "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nEND:VCALENDAR\r\n"));
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        writeTree(QStringLiteral(
                      "<Category uid=\"W\" name=\"Work\" display=\"true\" href=\"file://@DIR@/Work.calendar\" color=\"#3366cc\"/>\n"
                      "<Category uid=\"T\" name=\"Trips\" type=\"iCalendar\" display=\"false\" href=\"file://@DIR@/Trips.ics\"/>\n"
                      "<Category uid=\"R\" name=\"Team\" type=\"iCalendar\" display=\"false\" href=\"http://127.0.0.1:9/feeds/Team.ics\"/>\n"
                      "<Category uid=\"P\" name=\"Shared\" display=\"false\" href=\"file://@DIR@/Shared.calendar\" publicType=\"WebDAV\""
                      " publicURL=\"http%3A//127.0.0.1%3A9/dav\" publicName=\"Shared\" lastLoad=\"%1 08:30:00 +0000\"/>\n"
                      "<Category uid=\"G\" type=\"group\" name=\"Projects\" display=\"true\"/>\n"
                      "<Category uid=\"S\" type=\"group\" name=\"Subscribed%20Calendars\" display=\"true\"/>\n")
                      .arg(today));
        m_document = open(work);
        ASSERT_TRUE(m_document);
        m_window = dynamic_cast<CalendarWindowControllerDouble*>(m_document->windowControllers().front().get());
        ASSERT_TRUE(m_window);
        m_panel.document = m_document.get();

        m_pane = std::dynamic_pointer_cast<InspectorCategoryController>(
            platform::ClassRegistry<InspectorViewController>::shared().create(QStringLiteral("InspectorCategoryController")));
        ASSERT_TRUE(m_pane);
        m_pane->setDelegate(&m_panel);
        ASSERT_TRUE(platform::ViewBuilders::loadNibNamed(InspectorCategoryController::kNibName, *m_pane));
        m_pane->awakeFromNib();
        m_pane->willAddContentView();
        platform::NotificationCenter::defaultCenter().addObserver(
            m_observer, InspectorCategoryController::kCategoriesChanged, QVariant(), [this](const platform::Notification& n) {
                m_saves << n.objectDictionary().value(QStringLiteral("Key")).toString();
            });
    }
    void TearDown() override
    {
        for (QMessageBox* alert : openAlerts())
            alert->reject();
        platform::NotificationCenter::defaultCenter().removeObserver(m_observer.get());
        if (m_pane)
            m_pane->willRemoveContentView();
        m_pane.reset();
        m_document.reset();
        DocumentFixture::TearDown();
    }
    // A case of a table after the first starts over in an empty folder.
    void startOver(bool first)
    {
        if (first)
            return;
        TearDown();
        for (const QString& entry : QDir(m_root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
            if (!QDir(path(entry)).removeRecursively())
                QFile::remove(path(entry));
        SetUp();
    }

    DyXMLNodeRef node(const char* uid) const
    {
        return DyCalendarController::sharedController().categoryMatchingID(DyCalendarController::rootCategory(),
                                                                          QString::fromLatin1(uid));
    }
    // The window's source list selects the node; the page follows it.
    void show(const DyXMLNodeRef& shown)
    {
        m_window->category = shown;
        m_pane->updateEvent(nullptr);
        m_saves.clear();
    }
    // Types into the field and ends the editing as Return does.
    static void type(platform::TextField* field, const QString& text)
    {
        field->setStringValue(text);
        field->sendAction();
    }
    // The alert's title, after pressing the button (none: no alert came).
    QString answer(const QString& button)
    {
        if (!runUntil([] { return !openAlerts().isEmpty(); }, 2000))
            return QStringLiteral("no alert");
        QMessageBox* alert = openAlerts().front();
        const QString title = alert->text();
        EXPECT_TRUE(pressAlertButton(alert, button)) << button.toStdString();
        EXPECT_TRUE(runUntil([] { return openAlerts().isEmpty(); }));
        return title;
    }
    QByteArray tree() const { return readTestFile(DyCalendarController::categoriesPath()); }

    InspectorPanelDouble m_panel;
    CalendarDocumentRef m_document;
    CalendarWindowControllerDouble* m_window = nullptr;
    std::shared_ptr<InspectorCategoryController> m_pane;
    std::shared_ptr<int> m_observer = std::make_shared<int>();
    QStringList m_saves;
};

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
        {"P", "Shared", "file://@DIR@/Shared.calendar", true, true, true, true, "No Color", "http://127.0.0.1:9/dav/Shared.ics",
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
    EXPECT_EQ(calendar->url(), platform::URLText::fileURLWithPath(path("Home.calendar")));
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
        {"the panel while the well is active", [](auto& pane) { platform::ColorPanel::sharedColorPanel()->setColor(platform::Color(0, 1, 0)); },
         "Color", "#00ff00"},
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

TEST_F(InspectorCategoryControllerTest, TheKindFieldIsDrawnOnTheCalendarsColour)
{
    const platform::Color blue = platform::Color::fromRGBColor({0x33, 0x66, 0xcc, 255});
    const platform::Color shownBlue = platform::Color::whiteColor().blendedWithFraction(0.85, blue);
    struct Case {
        const char* uid;
        platform::Color behindTheName;
    };
    const Case cases[] = {{"W", shownBlue}, {"G", platform::Color::whiteColor()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uid);
        show(node(c.uid));
        const auto& view = m_pane->contentView();
        const QImage image = view->renderToImage(view->bounds(), 1.0, platform::Color::whiteColor());
        uitest::savePNG(image, QStringLiteral("calendar-pane-%1").arg(QString::fromLatin1(c.uid)));
        const platform::Rect kind = m_pane->typeField()->frame();
        // Beside the icon, above the name's letters.
        EXPECT_TRUE(uitest::pixelIs(image, int(kind.origin.x) + kProbeX, int(kind.origin.y) + kProbeY, c.behindTheName, 16));
    }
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
