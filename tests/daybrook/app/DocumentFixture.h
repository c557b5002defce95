/*
 * Runs calendar documents against the real document controller, calendar manager and loader in a
 * temporary folder, with a recording double in place of the main window's controller. SetUp
 * redirects the folder settings, empties state shared by the whole process, installs the
 * controller and registers the double. A test then writes or copies calendar packages and opens
 * them, which waits until the loader is done. TearDown closes the documents first and only then
 * takes away what they use, so that the next test starts clean.
 */
#pragma once

#include "daybrook/app/CalendarDocument.h"
#include "daybrook/app/CalendarDocumentController.h"
#include "daybrook/model/DyCalendarController.h"
#include "daybrook/model/DyCalendarManager.h"
#include "daybrook/views/DyCalendarWindowControllerSupport.h"
#include "DyXMLControl/DyCalendarDocumentTypes.h"
#include "DyXMLControl/DyXMLDocumentManager.h"
#include "DyXMLControl/DyXMLEditingContext.h"
#include "DyDOMModel/DyDocumentLocation.h"
#include "platform/core/Bundle.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/URLText.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/DocumentController.h"
#include "platform/ui/View.h"
#include "platform/ui/WindowController.h"
#include "support/EventLoop.h"
#include "support/QtPrinters.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>


// The main window's controller as the calendar document sees it: it records
// what it is told, selects the category it was made with, and has a
// calendar view of a settable size.
class CalendarWindowControllerDouble : public platform::WindowController, public DyCalendarWindowControllerSupport {
public:
    // What every new double starts with.
    static inline DyXMLNodeRef nextCategory;
    // The registry makes the double by class with no arguments, so values reach it through these
    // statics. Set them before opening a document; an existing double keeps its own copies.
    static inline QString nextCalendarName;
    static inline QStringList* log = nullptr;

    CalendarWindowControllerDouble() : m_view(std::make_shared<platform::View>(platform::Rect(0, 0, 300, 200))) {}

    void setSheetCount(unsigned count) override { m_sheetCount = count; }
    unsigned sheetCount() const override { return m_sheetCount; }
    // Follows the sheet count, so windows with different counts have different keys: "Layout 0" at
    // first, "Layout 2" after setSheetCount(2).
    QString calendarLayoutKey() const override { return QStringLiteral("Layout %1").arg(m_sheetCount); }
    QString calendarName() const override { return calendarNameText; }
    CalendarLayout* calendarLayout() const override { return nullptr; }
    // The double keeps ownership; the pointer is good only as long as the double lives.
    platform::View* calendarView() const override { return m_view.get(); }
    DyXMLNodeRef selectedCategory() const override { return category; }
    void newBookmark(platform::Object*) override { note(QStringLiteral("newBookmark")); }
    void newCalendarOfType(const QString& type, bool display) override
    {
        note(QStringLiteral("newCalendarOfType %1 %2").arg(type).arg(display));
    }
    void saveLayout() override { note(QStringLiteral("saveLayout")); }
    void updateViews(bool flag) override { note(QStringLiteral("updateViews %1").arg(flag)); }
    void willRemove() override { note(QStringLiteral("willRemove")); }

    // Prefixes the call with the window's sheet count at that moment, since all doubles write to
    // one list: "2 updateViews 1" comes from the window numbered 2 then.
    void note(const QString& call) const
    {
        // Without a log the call is dropped. A double that outlives the fixture therefore does not
        // write to a list that is gone.
        if (log)
            log->append(QStringLiteral("%1 %2").arg(m_sheetCount).arg(call));
    }

    DyXMLNodeRef category = nextCategory;
    QString calendarNameText = nextCalendarName;
    std::shared_ptr<platform::View> m_view;

private:
    unsigned m_sheetCount = 0;
};

// Calendars in a temporary folder (also the library, documents, calendars
// and download folder), the application's document controller installed,
// and the window double registered by the main window's name. The registry
// and the loader start empty.
class DocumentFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Symbolic links are resolved once here, so paths built from the root compare equal to
        // canonical ones even where the temporary folder is reached through a link.
        m_root = QFileInfo(m_dir.path()).canonicalFilePath();
        for (const char* folder : {"Library", "Docs", "Downloads"})
            QDir().mkpath(path(QString::fromLatin1(folder)));
        auto& defaults = platform::UserDefaults::standard();
        // The folders are redirected before the controller is installed, so that nothing set up
        // from here on picks up the user's own. Docs serves as both the document and the calendar
        // folder.
        defaults.setVolatileObject(path("Library"), QStringLiteral("LibraryPath"));
        defaults.setVolatileObject(path("Docs"), QStringLiteral("DocumentPath"));
        defaults.setVolatileObject(path("Docs"), QStringLiteral("CalendarPath"));
        defaults.setVolatileObject(path("Downloads"), QStringLiteral("DownloadPath"));
        // Categories, manager and loader are shared by the process and would otherwise carry over
        // what an earlier test left.
        DyCalendarController::forgetCategories();
        manager().reset();
        manager().loader().resetLoading();

        m_controller = CalendarDocumentController::install();
        CalendarWindowControllerDouble::nextCategory = nullptr;
        CalendarWindowControllerDouble::nextCalendarName = QString();
        // The list belongs to the fixture, so TearDown has to clear this pointer before the
        // fixture is destroyed.
        CalendarWindowControllerDouble::log = &m_windowCalls;
        platform::ClassRegistry<platform::WindowController>::shared().registerClass<CalendarWindowControllerDouble>(
            DyCalendarWindowControllerSupport::kClassName);
    }

    void TearDown() override
    {
        // Goes through a copy, because closing a document may change the controller's own list
        // during the loop. Closing comes first, while the controller, manager and log are still in
        // place.
        for (const auto& document : std::vector<platform::DocumentRef>(m_controller->documents()))
            document->close();
        platform::ClassRegistry<platform::WindowController>::shared().unregisterClass(
            DyCalendarWindowControllerSupport::kClassName);
        CalendarWindowControllerDouble::log = nullptr;
        CalendarWindowControllerDouble::nextCategory = nullptr;
        // The controller is registered in two places, for the platform and for the calendar code.
        // Both are cleared before the fixture lets go of its own reference.
        platform::DocumentController::setSharedDocumentController(nullptr);
        DyDocumentControllerSupport::setSharedDocumentController(nullptr);
        m_controller.reset();
        manager().loader().resetLoading();
        manager().reset();
        // The default editing context outlives the test, so the documents of each package made by
        // copyCalendar() or writeCalendar() are closed by path. A package created in another way
        // is not covered.
        for (const QString& calendar : m_calendars)
            DyXMLEditingContext::defaultEditingContext().closeDocumentsForPath(
                DyDocumentLocation::withPath(calendar), CalendarModel::entities());
        DyCalendarController::forgetCategories();
        // The categories document is held under its own location and is not among the calendars
        // closed above.
        DyXMLDocumentManager::sharedDocumentManager().forgetDocumentAt(DyDocumentLocation::withString(DyCalendarController::categoriesPath()));
    }

    static DyCalendarManager& manager() { return DyCalendarManager::sharedCalendarManager(); }
    QString path(const QString& relative) const { return QDir(m_root).filePath(relative); }

    // Copies tests/data/logic/<name>.calendar into the folder; its path.
    QString copyCalendar(const QString& name, const QString& as = QString())
    {
        // copyCalendar("Work", "Copy") reads Work.calendar from the test data and writes
        // Copy.calendar; without the second name the copy is called Work.calendar.
        const QString target = path((as.isEmpty() ? name : as) + QStringLiteral(".calendar"));
        QDir().mkpath(target);
        const QString source = QStringLiteral(DY_TEST_DATA_DIR "/logic/") + name + QStringLiteral(".calendar");
        // Copies just the XML file of each entity the model knows; other files in the source
        // package are left behind.
        for (const QString& entity : CalendarModel::entities()) {
            const QString file = entity + QStringLiteral(".xml");
            EXPECT_TRUE(writeTestFile(QDir(target).filePath(file), readTestFile(QDir(source).filePath(file))));
        }
        m_calendars += target;
        return target;
    }

    // Writes a calendar package with the items of each entity (XML elements).
    QString writeCalendar(const QString& name, const QString& events, const QString& todos = QString(),
                          const QString& notes = QString())
    {
        const QString target = path(name + QStringLiteral(".calendar"));
        QDir().mkpath(target);
        const std::pair<QString, QString> documents[] = {{QStringLiteral("events"), events},
                                                         {QStringLiteral("todos"), todos},
                                                         {QStringLiteral("notes"), notes}};
        for (const auto& [entity, items] : documents) {
            // Both values are put in together, so a "%1" inside the items is not taken for a
            // placeholder.
            const QString text =
                DyXMLEditingContext::documentHeader() + QStringLiteral("<%1>\n%2</%1>\n").arg(entity, items);
            EXPECT_TRUE(writeTestFile(QDir(target).filePath(entity + QStringLiteral(".xml")), text.toUtf8()));
        }
        m_calendars += target;
        return target;
    }

    // The calendar tree of the library ("@DIR@" is the folder).
    void writeTree(const QString& categories)
    {
        QString text = DyXMLEditingContext::documentHeader() + QStringLiteral("<categories>\n%1</categories>\n").arg(categories);
        // Replaced after the categories are in place, so the marker works inside them:
        // "@DIR@/Work.calendar" becomes the full path of that package.
        text.replace(QStringLiteral("@DIR@"), m_root);
        // A failed write ends only this method, not the test that called it. ASSERT needs a void
        // function, which is why the helpers that return a value use EXPECT.
        ASSERT_TRUE(writeTestFile(path("Library/categories.xml"), text.toUtf8()));
        // Drops categories read earlier, so the next use has to take them from the new file.
        DyCalendarController::forgetCategories();
    }

    // Opens the path through the document controller, shown, and waits until
    // its calendar's data has arrived.
    CalendarDocumentRef open(const QString& file)
    {
        // Null when opening fails or yields another kind of document. The expectation below
        // records the failure but does not stop the test, so the caller can receive null.
        const auto document = std::dynamic_pointer_cast<CalendarDocument>(
            m_controller->openDocumentWithContentsOfFile(file, true));
        EXPECT_TRUE(document);
        // Waits for both conditions: the model having data does not by itself show that the
        // loader's thread has finished.
        if (document)
            EXPECT_TRUE(runUntil([&] { return document->calendarModel()->hasData() && manager().loader().isThreadLoadingDone(); }));
        return document;
    }

    // A further document of the calendar at the path (as a group's window
    // makes one), shown, once its data has arrived.
    CalendarDocumentRef openAnother(const QString& file)
    {
        // Built by hand instead of through the controller's open call, to get a second document
        // for a path that may already be open. The steps that call would take follow here in
        // order: load, add, make the windows, show them.
        auto document = std::make_shared<CalendarDocument>();
        EXPECT_TRUE(document->initWithContentsOfURL(platform::URLText::fileURLWithPath(file), DyXMLCalendarDocumentType));
        // Also what lets TearDown find this document and close it.
        m_controller->addDocument(document);
        document->makeWindowControllers();
        document->showWindows();
        EXPECT_TRUE(runUntil([&] { return document->calendarModel()->hasData() && manager().loader().isThreadLoadingDone(); }));
        return document;
    }

    // Declared first and so destroyed last: the folder is removed only after the other members are
    // gone.
    QTemporaryDir m_dir;
    QString m_root;
    QStringList m_calendars;
    // Calls of all window doubles in the order they came, each with its sheet count in front.
    QStringList m_windowCalls;
    std::shared_ptr<CalendarDocumentController> m_controller;
};
