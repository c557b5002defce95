#include "PrintPanelFixture.h"

#include "daybrook/model/DyCalendar.h"
#include "DyXMLControl/DyXMLEditingContext.h"
#include "DyDOMModel/DyDocumentLocation.h"
#include "DyFoundation/DayUtilities.h"
#include "daybrook/model/DayModel.h"
#include "daybrook/printing/DyCalPrintController.h"
#include "daybrook/printing/DyCalPrintPreview.h"
#include "daybrook/printing/DyCalendarListView.h"
#include "daybrook/printing/DyMiniCalView.h"
#include "daybrook/printing/DyControllerConfig.h"
#include "daybrook/printing/DyPrintCalContainerController.h"
#include "daybrook/printing/DyPrintCalMonthController.h"
#include "daybrook/printing/DyPrintCalWeekController.h"
#include "Datefold/DyDateField.h"
#include "daybrook/interchange/DySearchSupport.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Slider.h"
#include "platform/ui/ViewPageImage.h"
#include "DyFoundation/WeekUtilities.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Cell.h"
#include "platform/ui/Matrix.h"
#include "platform/ui/PageLayoutPanel.h"
#include "platform/ui/PopUpButton.h"
#include "platform/ui/PrintOperation.h"
#include "platform/ui/SavePanel.h"
#include "platform/ui/Stepper.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewWidget.h"

#include "support/Alerts.h"
#include "support/EventLoop.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace {

// A pane that keeps the base class's answers (it never asks for a new layout).
class QuietPane : public DyPrintController {
public:
    QString className() const override { return QStringLiteral("QuietPane"); }
};
const platform::ClassRegistration<DyPrintController, QuietPane> quietPane(QStringLiteral("QuietPane"));

using DyCalPrintControllerTest = PrintPanelFixture;

} // namespace

// Each request opens on the style of the window's type with the window's
// title and range, and every close gives the window's model back.
TEST_F(DyCalPrintControllerTest, OpensOnTheWindowsStyleAndGivesTheModelBack)
{
    const auto month = windowOf(QStringLiteral("Month"), day(2005, 3, 10));
    const auto week = windowOf(QStringLiteral("Week"), day(2005, 3, 16));
    const auto agenda = windowOf(QStringLiteral("Agenda"), day(2005, 3, 16));
    week->title = QStringLiteral("Second window");
    const auto panel = std::make_shared<DyCalPrintController>();
    struct Case {
        std::shared_ptr<WindowDouble> window;
        int tag;
        const char* paneClass;
    };
    for (const Case& c : {Case{month, 2, "DyPrintCalMonthController"}, Case{week, 1, "DyPrintCalWeekController"},
                          Case{agenda, 0, "DyPrintCalWeekController"}}) {
        const DyCalendarViewRange before = c.window->model->calendarRange();
        ASSERT_TRUE(panel->beginPrintWithDelegate(c.window));
        EXPECT_EQ(panel->selectedControllerTag(), c.tag) << c.window->type.toStdString();
        EXPECT_EQ(panel->selectionTag(), c.tag);
        ASSERT_TRUE(panel->currentPrintController());
        EXPECT_EQ(panel->currentPrintController()->className(), QString::fromLatin1(c.paneClass));
        EXPECT_EQ(panel->printInfo(), c.window->info);
        EXPECT_EQ(panel->printPreview()->preview().get(), panel->currentPrintView());
        EXPECT_EQ(panel->outlets().maxPageTextField->stringValue(), QStringLiteral("1"));
        // The style already shown: nothing changes.
        choose(*panel, c.tag);
        EXPECT_EQ(panel->selectionTag(), c.tag);
        panel->cancel(nullptr);
        EXPECT_FALSE(panel->isRunning());
        EXPECT_TRUE(c.window->model->isEqualToRange(before)) << c.window->type.toStdString();
        EXPECT_FALSE(panel->printWindow());
    }
    // The window's own stored layout never changed.
    EXPECT_EQ(month->layout->cols(), CalendarLayout::layoutForTheme(QStringLiteral("Month"), QStringLiteral("Vertical"))->cols());
}

// Switching styles: a pane is made once per style; a pane answering NO keeps
// the layout; a style whose pane class is unknown makes no pane and the
// pop-up goes back.
TEST_F(DyCalPrintControllerTest, SwitchingStyles)
{
    const auto window = windowOf(QStringLiteral("Month"), day(2005, 3, 10));
    const auto panel = panelFor(window);
    const auto config = DyCalPrintController::configController();
    const QVariantMap year = *config->configurationForTag(3);
    QVariantMap quiet = year;
    quiet.remove(QStringLiteral("inspector"));
    quiet.insert(QStringLiteral("controllerClass"), QStringLiteral("QuietPane"));
    config->setConfiguration(quiet, 3);

    choose(*panel, 1);
    EXPECT_EQ(panel->selectionTag(), 1);
    EXPECT_EQ(panel->currentCalendarLayout()->layoutTheme(), QStringLiteral("Week"));
    DyPrintController* weekPane = panel->currentPrintController();
    choose(*panel, 2);
    choose(*panel, 1);
    EXPECT_EQ(panel->currentPrintController(), weekPane) << "one pane per style";

    choose(*panel, 3);
    EXPECT_EQ(panel->selectionTag(), 3);
    EXPECT_EQ(panel->currentPrintController()->className(), QStringLiteral("QuietPane"));
    EXPECT_EQ(panel->currentCalendarLayout()->layoutTheme(), QStringLiteral("Week")) << "a quiet pane keeps the layout";

    const QVariantMap list = *config->configurationForTag(4);
    QVariantMap missing = list;
    missing.remove(QStringLiteral("inspector"));
    missing.insert(QStringLiteral("controllerClass"), QStringLiteral("MissingPane"));
    config->setConfiguration(missing, 4);
    platform::LogCapture log;
    choose(*panel, 4);
    EXPECT_EQ(panel->selectionTag(), 3);
    EXPECT_EQ(panel->selectedControllerTag(), 3) << "the pop-up went back";
    EXPECT_TRUE(log.contains(QStringLiteral("MissingPane"))) << log.lines().join("\n").toStdString();
    panel->cancel(nullptr);
    config->setConfiguration(year, 3);
    config->setConfiguration(list, 4);
}

// The ranges the calendar panes print around a date, the fields that show
// them, and the number of units.
TEST_F(DyCalPrintControllerTest, RangesUnitsAndFields)
{
    const auto window = windowOf(QStringLiteral("Week"), day(2005, 3, 16));
    const auto panel = panelFor(window);
    auto* week = pane<DyPrintCalWeekController>(*panel);
    ASSERT_TRUE(week);
    const auto layout = panel->selectedCalendarLayout();
    ASSERT_TRUE(layout && layout->canChangeLayout());
    // Three columns print the week of the next day, so that Wednesday is in
    // the page's first half; seven print the date's week.
    for (const auto& [cols, asked] : {std::pair{3, day(2004, 3, 11)}, std::pair{7, day(2004, 3, 10)}}) {
        layout->setCols(cols);
        const DyCalendarViewRange computed = week->calcRangeFrom(day(2004, 3, 10)).computed;
        const DyCalendarViewRange expected = CalendarRanges::rangeForDate(asked, *layout, QStringLiteral("Week"));
        EXPECT_EQ(computed.start, expected.start) << cols;
        EXPECT_EQ(computed.end, expected.end) << cols;
    }

    // The week stepper at 0 gives one column.
    layout->setCols(7);
    week->colStepper()->setIntValue(0);
    week->colsChangeAction(week->colStepper());
    EXPECT_EQ(layout->cols(), 1);
    EXPECT_EQ(week->colField()->stringValue(), QStringLiteral("1"));
    EXPECT_EQ(week->colStepper()->intValue(), 1);

    // The month from the 17th of February 2004: the month's own days.
    choose(*panel, 2);
    auto* month = pane<DyPrintCalMonthController>(*panel);
    ASSERT_TRUE(month);
    month->setObjectValue(day(2004, 2, 17));
    EXPECT_TRUE(DayUtilities::isSameDay(fieldDate(month->fromDate()), day(2004, 2, 1)));
    EXPECT_TRUE(DayUtilities::isSameDay(fieldDate(month->toDate()), day(2004, 2, 29)));
    EXPECT_TRUE(DayUtilities::isSameDay(window->model->calendarRange().start, day(2004, 2, 1)));

    // Pages 0 and -1 read as one.
    for (const char* typed : {"0", "-1", "2", "1"}) {
        month->pageValueField()->setStringValue(QString::fromLatin1(typed));
        month->pageValueAction(month->pageValueField());
        const int expected = QString::fromLatin1(typed).toInt() > 0 ? QString::fromLatin1(typed).toInt() : 1;
        EXPECT_EQ(month->pagesToPrint(), expected) << typed;
        EXPECT_EQ(month->pageValueField()->stringValue(), QString::number(expected)) << typed;
        EXPECT_EQ(panel->outlets().maxPageTextField->stringValue(), QString::number(expected)) << typed;
    }
}

// "Show all days": the model holds whole weeks while its range stays the
// month; without it only the month's days.
TEST_F(DyCalPrintControllerTest, ShowAllDaysBuildsWholeWeeks)
{
    const auto window = windowOf(QStringLiteral("Month"), day(2005, 3, 10));
    const auto panel = panelFor(window);
    auto* month = pane<DyPrintCalMonthController>(*panel);
    ASSERT_TRUE(month && month->showAllDaysButton());
    for (const int state : {1, 0}) {
        month->showAllDaysButton()->setState(state);
        month->showAllDaysAction(month->showAllDaysButton());
        const auto& days = window->model->days();
        ASSERT_FALSE(days.empty());
        // March 2005 runs from a Tuesday to a Thursday.
        EXPECT_EQ(days.front()->date().dayOfMonth(), state ? WeekUtilities::firstOfWeek(day(2005, 3, 1)).dayOfMonth() : 1)
            << state;
        EXPECT_EQ(days.back()->date().monthOfYear(), state ? 4 : 3) << state;
        EXPECT_TRUE(DayUtilities::isSameDay(window->model->calendarRange().start, day(2005, 3, 1))) << state;
        EXPECT_TRUE(DayUtilities::isSameDay(window->model->calendarRange().end, day(2005, 3, 31))) << state;
    }
}

// Cancel gives the window its model back: its range when a pane moved it,
// its calendars when they were unticked; the stored layout stays.
TEST_F(DyCalPrintControllerTest, CancelGivesTheWindowItsModelBack)
{
    for (const char* change : {"nothing", "range", "calendars"}) {
        const auto window = windowOf(QStringLiteral("Month"), day(2005, 3, 10));
        const DyCalendarViewRange before = window->model->calendarRange();
        const DyCalendarList shown = window->model->calendarsToDisplay();
        const auto panel = panelFor(window);
        auto* month = pane<DyPrintCalMonthController>(*panel);
        ASSERT_TRUE(month);
        if (QLatin1String(change) == "range") {
            month->setObjectValue(day(2005, 5, 3));
            EXPECT_TRUE(DayUtilities::isSameDay(window->model->calendarRange().start, day(2005, 5, 1)));
        } else if (QLatin1String(change) == "calendars") {
            month->tableController().setSelection({});
            month->selectionForCalendar(shown.front(), false, 0);
        }
        panel->cancel(nullptr);
        EXPECT_TRUE(window->model->isEqualToRange(before)) << change;
        EXPECT_EQ(window->model->calendarsToDisplay(), shown) << change;
        EXPECT_FALSE(window->model->days().empty()) << change;
        EXPECT_TRUE(window->model->containsModelForDate(day(2005, 3, 10))) << change;
        EXPECT_FALSE(window->model->dayModelForDate(day(2005, 3, 10))->events().empty()) << change;
    }
}

// A window closing takes its panel with it; the direct entry without a
// window prints nothing.
TEST_F(DyCalPrintControllerTest, TheWindowGoingTakesThePanel)
{
    auto window = windowOf(QStringLiteral("Week"), day(2005, 3, 16));
    const auto panel = panelFor(window);
    panel->delegateWillClose(*window);
    EXPECT_FALSE(panel->isRunning());
    window.reset();
    platform::LogCapture log;
    EXPECT_FALSE(panel->printShowingPrintPanel(false));
    EXPECT_TRUE(log.contains(QStringLiteral("Can't run print operation"))) << log.lines().join("\n").toStdString();
}

// The panel's print job through the print dialog, answered with a PDF file:
// the month's title and items on one Letter page; page set-up to A4
// landscape lays the page out anew and prints it on 842 x 595 points.
TEST_F(DyCalPrintControllerTest, PrintsThroughTheDialogAndTheNewPageSetup)
{
    const auto window = windowOf(QStringLiteral("Month"), day(2005, 3, 10));
    const auto panel = panelFor(window);
    const QString letterPath = m_folder.filePath(QStringLiteral("panel-letter.pdf"));
    panel->runPrintJobAction(nullptr);
    answerPrintDialog(*panel, letterPath);
    ASSERT_TRUE(runUntil([&] { return QFileInfo(letterPath).size() > 0; })) << panel->currentOperation()->failureReason().toStdString();
    EXPECT_TRUE(panel->isRunning()) << "the panel stays open";
    PDFProbes::Info printed = PDFProbes::info(letterPath);
    EXPECT_EQ(printed.pages, 1);
    EXPECT_NEAR(printed.pageSize.width(), 612, 1);
    const QString text = PDFProbes::pageText(PDFProbes::words(letterPath), 1);
    EXPECT_TRUE(text.contains(QStringLiteral("March 2005"))) << text.toStdString();
    for (const char* summary : {"Conference", "Dentist"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(summary))) << summary << " in " << text.toStdString();
    // The page matches the preview: the preview's picture of the printable
    // area against the paper's, at probes over the page above its footer.
    ASSERT_TRUE(panel->printPreview()->imageRep());
    const QImage shown = panel->printPreview()->imageRep()->renderedImage(540, 720);
    const QImage paper = PDFProbes::pageImage(letterPath, 1, 72).copy(36, 36, 540, 720);
    int probes = 0, same = 0;
    for (int y = 20; y < 640; y += 20)
        for (int x = 10; x < 540; x += 20, ++probes) {
            const QColor a = shown.pixelColor(x, y), b = paper.pixelColor(x, y);
            same += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 60;
        }
    EXPECT_GT(same, probes * 9 / 10) << same << " of " << probes;

    // A4 landscape from the page set-up sheet.
    panel->runPageLayoutAction(nullptr);
    ASSERT_TRUE(runUntil([] { return platform::PageLayoutPanel::runningPanel() != nullptr; }));
    QPageSetupDialog* setup = platform::PageLayoutPanel::runningPanel();
    setup->printer()->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(36, 36, 36, 36),
                                                QPageLayout::Point));
    setup->done(QDialog::Accepted);
    ASSERT_TRUE(runUntil([&] { return panel->printInfo().orientation() == platform::PrintInfo::LandscapeOrientation; }));
    EXPECT_EQ(window->info.paperName(), panel->printInfo().paperName()) << "the document keeps the new page";
    EXPECT_NEAR(panel->currentPrintView()->frame().width(), 842 - 72, 1) << "laid out anew";
    EXPECT_EQ(panel->outlets().orientationMatrix->selectedCell()->tag(), platform::PrintInfo::LandscapeOrientation)
        << "the orientation shown follows";
    const QString a4Path = m_folder.filePath(QStringLiteral("panel-a4.pdf"));
    panel->runPrintJobAction(nullptr);
    answerPrintDialog(*panel, a4Path);
    ASSERT_TRUE(runUntil([&] { return QFileInfo(a4Path).size() > 0; }));
    printed = PDFProbes::info(a4Path);
    EXPECT_NEAR(printed.pageSize.width(), 842, 1);
    EXPECT_NEAR(printed.pageSize.height(), 595, 1);
    if (qEnvironmentVariableIsSet("DAYBROOK_TEST_PNG_DIR")) {
        QFile::copy(letterPath, qEnvironmentVariable("DAYBROOK_TEST_PNG_DIR") + QStringLiteral("/panel-letter.pdf"));
        QFile::copy(a4Path, qEnvironmentVariable("DAYBROOK_TEST_PNG_DIR") + QStringLiteral("/panel-a4.pdf"));
    }

    // A refused dialog changes nothing and shows no alert.
    panel->runPrintJobAction(nullptr);
    answerPrintDialog(*panel, a4Path, false);
    QCoreApplication::processEvents();
    EXPECT_TRUE(openAlerts().isEmpty());
    EXPECT_TRUE(panel->isRunning());
}

// The items of a calendar unticked in the pane's table are not on the
// printed page, the other calendar's are; ticked again, they are back.
TEST_F(DyCalPrintControllerTest, AnUntickedCalendarsItemsAreNotPrinted)
{
    // A second calendar with one item on the 23rd, at times no other item has.
    const QString package = m_folder.filePath(QStringLiteral("Lectures.calendar"));
    ASSERT_TRUE(QDir().mkpath(package));
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    const std::pair<const char*, QByteArray> files[] = {
        {"events.xml", head + "<events>\n<Appointment startTime=\"2005-03-23 13:00:00\" endTime=\"2005-03-23 14:00:00\" "
                              "uid=\"lecture-1\" sequence=\"0\"><summary>Lecture</summary></Appointment>\n</events>\n"},
        {"todos.xml", head + "<todos>\n</todos>\n"},
        {"notes.xml", head + "<notes>\n</notes>\n"},
    };
    for (const auto& [name, bytes] : files) {
        QFile file(package + u'/' + QString::fromLatin1(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    }
    const DyDocumentLocation location = DyDocumentLocation::withPath(package);
    ASSERT_TRUE(DyXMLEditingContext::defaultEditingContext().documentsFromPath(location, CalendarModel::entities()));
    const std::shared_ptr<void> close(nullptr, [&](void*) {
        DyXMLEditingContext::defaultEditingContext().closeDocumentsForPath(location, CalendarModel::entities());
    });
    const DyCalendarRef lectures = DyCalendar::calendarWithURL(location);

    const auto window = windowOf(QStringLiteral("Month"), day(2005, 3, 10));
    const DyCalendarRef march = window->model->calendarsToDisplay().front();
    window->calendars = {march, lectures};
    window->model->setCalendarsToDisplay(window->calendars);
    const auto panel = panelFor(window);
    auto* month = pane<DyPrintCalMonthController>(*panel);
    ASSERT_TRUE(month);
    const auto printed = [&](const QString& name) {
        const QString path = m_folder.filePath(name + QStringLiteral(".pdf"));
        panel->runPrintJobAction(nullptr);
        answerPrintDialog(*panel, path);
        EXPECT_TRUE(runUntil([&] { return QFileInfo(path).size() > 0; }));
        return PDFProbes::pageText(PDFProbes::words(path), 1);
    };
    struct Step {
        const char* name;
        DyCalendarList ticked;
        bool lecture;
    };
    const Step steps[] = {
        {"both", {march, lectures}, true},
        {"lectures-unticked", {march}, false},
        {"lectures-ticked", {march, lectures}, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        month->tableController().setSelection(step.ticked);
        month->selectionForCalendar(lectures, step.lecture, 1);
        const QString text = printed(QString::fromLatin1(step.name));
        EXPECT_TRUE(text.contains(QStringLiteral("March 2005"))) << text.toStdString();
        // The month's narrow cell shows the lecture's times, its summary elided.
        EXPECT_EQ(text.contains(QStringLiteral("13:00 - 14:00")), step.lecture) << text.toStdString();
        for (const char* summary : {"Conference", "Dentist"})
            EXPECT_TRUE(text.contains(QString::fromLatin1(summary))) << summary << " in " << text.toStdString();
    }
}

// A job that cannot be written: from the panel an alert and the panel
// stays; from the direct entry false and no alert. The direct entry
// prints to the page set-up's file.
TEST_F(DyCalPrintControllerTest, FailedJobsAndTheDirectEntry)
{
    const auto window = windowOf(QStringLiteral("Week"), day(2005, 3, 16));
    const QString nowhere = m_folder.filePath(QStringLiteral("missing/folder/week.pdf"));
    {
        const auto panel = panelFor(window);
        panel->runPrintJobAction(nullptr);
        answerPrintDialog(*panel, nowhere);
        ASSERT_TRUE(runUntil([] { return !openAlerts().isEmpty(); }));
        EXPECT_TRUE(panel->isRunning());
        for (QMessageBox* alert : openAlerts())
            alert->done(0);
        panel->cancel(nullptr);
    }
    const auto panel = std::make_shared<DyCalPrintController>();
    m_panels.push_back(panel);
    panel->beginPrintWithDelegate(window);
    panel->cancel(nullptr);
    panel->setJobSavingPath(nowhere);
    EXPECT_FALSE(panel->printShowingPrintPanel(false));
    QCoreApplication::processEvents();
    EXPECT_TRUE(openAlerts().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(nowhere));

    const QString direct = m_folder.filePath(QStringLiteral("direct.pdf"));
    panel->setJobSavingPath(direct);
    EXPECT_TRUE(panel->printShowingPrintPanel(false));
    EXPECT_EQ(PDFProbes::info(direct).pages, 1);
    const QString text = PDFProbes::pageText(PDFProbes::words(direct), 1);
    EXPECT_TRUE(text.contains(QStringLiteral("Dentist"))) << text.toStdString();
}

// The direct entry with the print dialog shows the panel's options in a tab
// of the dialog, and the panel has them back afterwards.
TEST_F(DyCalPrintControllerTest, TheDirectEntryShowsThePanelsOptionsInTheDialog)
{
    const auto window = windowOf(QStringLiteral("Month"), day(2005, 3, 10));
    const auto panel = std::make_shared<DyCalPrintController>();
    m_panels.push_back(panel);
    panel->beginPrintWithDelegate(window);
    panel->cancel(nullptr);
    const std::shared_ptr<platform::View> options = panel->window()->contentView();
    ASSERT_TRUE(options);
    EXPECT_TRUE(panel->printShowingPrintPanel(true));
    ASSERT_TRUE(panel->currentOperation() && panel->currentOperation()->printPanel());
    QPrintDialog* dialog = panel->currentOperation()->printPanel();
    auto* tab = platform::ViewWidget::viewWidgetsIn(*dialog).value(0);
    ASSERT_TRUE(tab);
    EXPECT_EQ(tab->view(), options);
    EXPECT_TRUE(dialog->isAncestorOf(panel->outlets().titleField->widget()));
    const QString path = m_folder.filePath(QStringLiteral("direct-dialog.pdf"));
    answerPrintDialog(*panel, path);
    ASSERT_TRUE(runUntil([&] { return QFileInfo(path).size() > 0; }));
    const QString text = PDFProbes::pageText(PDFProbes::words(path), 1);
    EXPECT_TRUE(text.contains(QStringLiteral("March 2005"))) << text.toStdString();
    EXPECT_EQ(panel->window()->contentView(), options);
    EXPECT_TRUE(panel->window()->host()->isAncestorOf(panel->outlets().titleField->widget()));
}

// HTML export of the shown page: the week with its title (a calendar
// page's title is its range's) through the save panel, written whole;
// without the search plug-in the summary is 1.0; no page to export or a
// folder that is not there: an alert and no file.
TEST_F(DyCalPrintControllerTest, ExportsThePageAsHTML)
{
    const auto window = windowOf(QStringLiteral("Week"), day(2005, 3, 16));
    const auto panel = panelFor(window);
    const QString title = panel->outlets().titleField->stringValue();
    EXPECT_TRUE(title.startsWith(QStringLiteral("March 13"))) << title.toStdString();
    EXPECT_EQ(panel->HTMLOptions(), (QVariantMap{{QStringLiteral("SummarizeValue"), 1.0}, {QStringLiteral("Title"), title}}));
    EXPECT_TRUE(panel->outlets().exportHTMLButton->isEnabled());

    const QString path = m_folder.filePath(QStringLiteral("week.html"));
    panel->exportHTMLAction(nullptr);
    ASSERT_TRUE(panel->exportPanel() && panel->exportPanel()->isRunning());
    EXPECT_EQ(panel->exportPanel()->nameFieldStringValue(), title + QStringLiteral(".html"));
    panel->exportPanel()->dialog()->selectFile(path);
    panel->exportPanel()->ok();
    ASSERT_TRUE(runUntil([&] { return QFileInfo(path).size() > 0; }));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(html.contains(QStringLiteral("<title>") + title + QStringLiteral("</title>"))) << html.left(300).toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("class=\"calendar-title\""))) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("week-container")));

    // Without the title the options hold the summary alone.
    panel->outlets().displayTitleButton->setState(0);
    EXPECT_EQ(panel->HTMLOptions(), (QVariantMap{{QStringLiteral("SummarizeValue"), 1.0}}));

    struct Case {
        const char* name;
        QString path;
        bool close;
    };
    for (const Case& c : {Case{"a folder that is not there", m_folder.filePath(QStringLiteral("missing/week.html")), false},
                          Case{"no page", m_folder.filePath(QStringLiteral("empty.html")), true}}) {
        if (c.close)
            panel->cancel(nullptr);
        platform::LogCapture log;
        EXPECT_FALSE(panel->exportHTMLToPath(c.path)) << c.name;
        EXPECT_FALSE(QFileInfo::exists(c.path)) << c.name;
        EXPECT_TRUE(log.contains(QStringLiteral("Generating HTML failed"))) << c.name;
        ASSERT_TRUE(runUntil([] { return !openAlerts().isEmpty(); })) << c.name;
        for (QMessageBox* alert : openAlerts())
            alert->done(0);
        QCoreApplication::processEvents();
    }
}

// The legend and the mini calendar come and go with their check boxes; the
// same views come back, placed in the band under the title.
TEST_F(DyCalPrintControllerTest, LegendAndMiniCalendarAreKept)
{
    const auto window = windowOf(QStringLiteral("Month"), day(2005, 3, 10));
    const auto panel = panelFor(window);
    EXPECT_FALSE(panel->legendView());
    panel->outlets().displayLegendButton->setState(1);
    panel->outlets().displayMiniCalButton->setState(1);
    panel->updateAction(nullptr);
    DyCalendarListView* legend = panel->legendView();
    ASSERT_TRUE(legend && panel->miniCalendarView());
    EXPECT_EQ(legend->superview(), panel->currentPrintView());
    EXPECT_DOUBLE_EQ(legend->frame().height(), DyPrintPageLayout::BandHeight);
    EXPECT_DOUBLE_EQ(panel->miniCalendarView()->frame().x(), legend->frame().maxX());
    panel->outlets().displayLegendButton->setState(0);
    panel->updateAction(nullptr);
    EXPECT_FALSE(legend->superview());
    panel->outlets().displayLegendButton->setState(1);
    panel->updateAction(nullptr);
    EXPECT_EQ(panel->legendView(), legend);
    EXPECT_EQ(legend->superview(), panel->currentPrintView());
}

namespace {

class SearchDouble : public DySearchSupport {
public:
    bool hasSearchKit() const override { return true; }
    QString summarizeString(const QString& text, float) const override { return text; }
};

} // namespace

// The note summary slider: gone without a search plug-in; with one it sets
// "SummarizeValue" while the panel is open, follows the notes check box and
// goes into the HTML options; the value is removed at close.
TEST_F(DyCalPrintControllerTest, TheSummarySliderNeedsTheSearchPlugIn)
{
    const auto window = windowOf(QStringLiteral("Week"), day(2005, 3, 16));
    EXPECT_FALSE(panelFor(window)->outlets().summarizeSlider);
    m_panels.back()->cancel(nullptr);

    DySearchSupport::setSharedSearchManager(std::make_shared<SearchDouble>());
    const auto panel = panelFor(window);
    DySearchSupport::setSharedSearchManager(nullptr);
    platform::Slider* slider = panel->outlets().summarizeSlider;
    ASSERT_TRUE(slider);
    auto& defaults = platform::UserDefaults::standard();
    EXPECT_DOUBLE_EQ(defaults.objectForKey(QStringLiteral("SummarizeValue")).toDouble(), 1.0);
    slider->setIntValue(40);
    panel->summarizeAction(slider);
    EXPECT_DOUBLE_EQ(defaults.objectForKey(QStringLiteral("SummarizeValue")).toDouble(), 0.4);
    EXPECT_DOUBLE_EQ(panel->HTMLOptions().value(QStringLiteral("SummarizeValue")).toDouble(), 0.4);
    for (const int notes : {0, 1}) {
        panel->outlets().displayNotesButton->setState(notes);
        panel->displayNotesAction(panel->outlets().displayNotesButton);
        EXPECT_EQ(slider->isEnabled(), notes == 1);
    }
    panel->cancel(nullptr);
    EXPECT_FALSE(defaults.objectForKey(QStringLiteral("SummarizeValue")).isValid());
}
