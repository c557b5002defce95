#pragma once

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


namespace Cat = CategoryExtensions;

// The inspector as the calendar page asks it: the document of the
// frontmost window, nothing inspected.
class InspectorPanelDouble : public InspectorViewDelegate {
public:
    DyEventEditingDocument* inspectedDocument() override { return document; }
    InspectorContentView* contentView() const override { return nullptr; }
    // Only requests to update are counted; a call with false leaves the number as it is.
    void setNeedsUpdate(bool flag) override { refreshes += flag ? 1 : 0; }
    void setIsUpdatingData(bool) override {}
    bool isUpdatingData() const override { return false; }
    bool isLocked() const override { return false; }
    void setEvent(const std::shared_ptr<Event>&) override {}
    std::shared_ptr<Event> event() const override { return nullptr; }
    void updateEventKey(const std::shared_ptr<Event>&, const QString&) override {}
    bool canUpdateEvent(std::shared_ptr<Event>&) override { return false; }

    // Borrowed, not owned: SetUp points it at the document held by m_document.
    DyEventEditingDocument* document = nullptr;
    int refreshes = 0;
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
        // No node of the tree refers to this calendar, so its name is in use on disk while the
        // tree does not know it.
        writeCalendar(QStringLiteral("Taken"), QString());
        ASSERT_TRUE(writeTestFile(path("Trips.ics"), "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nEND:VCALENDAR\r\n"));
        // The load date is computed, so the published calendar counts as loaded today on whatever
        // day the test runs.
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        // A single arg call replaces only the lowest-numbered marker. %1 takes the date, while the
        // %20 in the name of group S, which also reads as a marker, stays as written. A second arg
        // call would overwrite it.
        writeTree(QStringLiteral(
                      "<Category uid=\"W\" name=\"Work\" display=\"true\" href=\"file://@DIR@/Work.calendar\" color=\"#3366cc\"/>\n"
                      "<Category uid=\"T\" name=\"Trips\" type=\"iCalendar\" display=\"false\" href=\"file://@DIR@/Trips.ics\"/>\n"
                      "<Category uid=\"R\" name=\"Team\" type=\"iCalendar\" display=\"false\" href=\"http://127.0.0.1:9/feeds/Team.ics\"/>\n"
                      "<Category uid=\"P\" name=\"Shared\" display=\"false\" href=\"file://@DIR@/Shared.calendar\" publicType=\"WebDAV\""
                      " publicURL=\"http://127.0.0.1/dav\" publicName=\"Shared\" lastLoad=\"%1 08:30:00 +0000\"/>\n"
                      "<Category uid=\"G\" type=\"group\" name=\"Projects\" display=\"true\"/>\n"
                      "<Category uid=\"S\" type=\"group\" name=\"Subscribed%20Calendars\" display=\"true\"/>\n")
                      .arg(today));
        m_document = open(work);
        ASSERT_TRUE(m_document);
        m_window = dynamic_cast<CalendarWindowControllerDouble*>(m_document->windowControllers().front().get());
        ASSERT_TRUE(m_window);
        m_panel.document = m_document.get();

        // Created by class name through the registry. An unregistered name or a class of another
        // type ends as null and stops at the next assertion.
        m_pane = std::dynamic_pointer_cast<InspectorCategoryController>(
            platform::ClassRegistry<InspectorViewController>::shared().create(QStringLiteral("InspectorCategoryController")));
        ASSERT_TRUE(m_pane);
        // The delegate is set before loading and waking, so the page can already reach the panel's
        // document in those steps.
        m_pane->setDelegate(&m_panel);
        ASSERT_TRUE(platform::ViewBuilders::loadNibNamed(InspectorCategoryController::kNibName, *m_pane));
        m_pane->awakeFromNib();
        m_pane->willAddContentView();
        // The address of m_observer serves only as the identity of this registration; its int
        // value is not used. The handler captures the fixture, so TearDown has to remove it.
        platform::NotificationCenter::defaultCenter().addObserver(
            m_observer, InspectorCategoryController::kCategoriesChanged, QVariant(), [this](const platform::Notification& n) {
                m_saves << n.objectDictionary().value(QStringLiteral("Key")).toString();
            });
    }
    void TearDown() override
    {
        // Alerts still open are rejected first, while the page that may have raised them exists.
        for (QMessageBox* alert : openAlerts())
            alert->reject();
        platform::NotificationCenter::defaultCenter().removeObserver(m_observer.get());
        // The page can be null here when an assertion ended SetUp early.
        if (m_pane)
            m_pane->willRemoveContentView();
        m_pane.reset();
        m_document.reset();
        DocumentFixture::TearDown();
    }
    // A case of a table after the first starts over in an empty folder.
    void startOver(bool first)
    {
        // The first case uses the fixture the framework has just set up.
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
        // Searched from the root on each call, so a test sees the tree as it is now.
        return DyCalendarController::sharedController().categoryMatchingID(DyCalendarController::rootCategory(),
                                                                          QString::fromLatin1(uid));
    }
    // The window's source list selects the node; the page follows it.
    void show(const DyXMLNodeRef& shown)
    {
        m_window->category = shown;
        m_pane->updateEvent(nullptr);
        // Cleared last, so the list holds only the keys saved by what the test does next.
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
        // Read before the button is pressed, because the alert may be gone afterwards.
        const QString title = alert->text();
        EXPECT_TRUE(pressAlertButton(alert, button)) << button.toStdString();
        // Waits until no alert is left, so the next call cannot mistake this one for its own.
        EXPECT_TRUE(runUntil([] { return openAlerts().isEmpty(); }));
        return title;
    }
    // Reads the file and not the model, so a test sees what was really written.
    QByteArray tree() const { return readTestFile(DyCalendarController::categoriesPath()); }

    InspectorPanelDouble m_panel;
    CalendarDocumentRef m_document;
    // Points into the document's window controllers and is valid only while m_document lives.
    CalendarWindowControllerDouble* m_window = nullptr;
    std::shared_ptr<InspectorCategoryController> m_pane;
    std::shared_ptr<int> m_observer = std::make_shared<int>();
    QStringList m_saves;
};
