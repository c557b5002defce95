#include "PrintFixture.h"

#include "DyFoundation/DayUtilities.h"
#include "daybrook/model/DayModel.h"
#include "daybrook/printing/DyCalPrintController.h"
#include "daybrook/printing/DyCalPrintPreview.h"
#include "daybrook/printing/DyControllerConfig.h"
#include "daybrook/printing/DyPrintCalContainerController.h"
#include "daybrook/printing/DyPrintCalMonthController.h"
#include "daybrook/printing/DyPrintCalWeekController.h"
#include "Datefold/DyDateField.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/PopUpButton.h"
#include "platform/ui/Stepper.h"
#include "platform/ui/TextField.h"

#include "support/Alerts.h"
#include "support/EventLoop.h"

#include <QLineEdit>
#include <QPrinter>
#include <QPrintDialog>

namespace {

// A calendar window as the panel sees it: the fixture's model, a page of
// 800 x 600 for every theme, Letter with half-inch margins.
class WindowDouble : public platform::Object, public DyCalendarPrinting {
public:
    platform::Window* window() override { return &win; }
    DyCalendarViewRange calendarViewRange() const override { return range; }
    QString displayedCalendarType() const override { return type; }
    DyCalendarList displayedCalendars() const override { return calendars; }
    QString eventListTheme() const override { return QStringLiteral("Month"); }
    std::shared_ptr<CalendarModel> calendarModel() const override { return model; }
    QString printTitle() const override { return title; }
    CalendarLayout* calendarLayout() const override { return layout.get(); }
    QString calendarLayoutKey() const override { return QStringLiteral("PrintPanelTestWindow"); }
    platform::Size documentSizeForLayoutTheme(const QString&) const override { return platform::Size(800, 600); }
    platform::Size documentSize() const override { return platform::Size(800, 600); }
    platform::PrintInfo printInfo() const override { return info; }
    void setPrintInfo(const platform::PrintInfo& value) override { info = value; }

    platform::Window win{Rect(0, 0, 400, 300)};
    std::shared_ptr<CalendarModel> model;
    DyCalendarList calendars;
    QString type = QStringLiteral("Month");
    QString title = QStringLiteral("My calendar");
    DyCalendarViewRange range;
    std::shared_ptr<CalendarLayout> layout;
    platform::PrintInfo info;
};

// A pane that keeps the base class's answers (it never asks for a new layout).
class QuietPane : public DyPrintController {
public:
    QString className() const override { return QStringLiteral("QuietPane"); }
};
const platform::ClassRegistration<DyPrintController, QuietPane> quietPane(QStringLiteral("QuietPane"));

class DyCalPrintControllerTest : public PrintFixture {
protected:
    DyCalPrintControllerTest()
    {
        info = letter();
        EXPECT_TRUE(info.setLeftMargin(36) && info.setRightMargin(36) && info.setTopMargin(36) && info.setBottomMargin(36));
    }
    ~DyCalPrintControllerTest() override
    {
        for (const auto& panel : m_panels)
            if (panel->isRunning())
                panel->cancel(nullptr);
    }

    // A window showing the theme around the date, its model holding the
    // days of March 2005.
    std::shared_ptr<WindowDouble> windowOf(const QString& type, const CalendarDate& date)
    {
        auto window = std::make_shared<WindowDouble>();
        window->type = type;
        window->layout = CalendarLayout::layoutForTheme(type, CalendarLayout::defaultOrientationForTheme(type));
        window->range = CalendarRanges::rangeForDate(date, *window->layout, type);
        window->range.selected = date;
        window->model = modelOf(day(2005, 2, 20), day(2005, 4, 10), window->range.start, window->range.end);
        window->model->setCalendarRange(window->range);
        window->calendars = window->model->calendarsToDisplay();
        window->info = info;
        return window;
    }

    std::shared_ptr<DyCalPrintController> panelFor(const std::shared_ptr<WindowDouble>& window)
    {
        auto panel = std::make_shared<DyCalPrintController>();
        m_panels.push_back(panel);
        EXPECT_TRUE(panel->beginPrintWithDelegate(window));
        return panel;
    }

    static void choose(DyCalPrintController& panel, int tag)
    {
        panel.outlets().stylePopUpButton->selectItemWithTag(tag);
        panel.stylePopUpAction(panel.outlets().stylePopUpButton);
    }

    template <class Pane> static Pane* pane(DyCalPrintController& panel)
    {
        return dynamic_cast<Pane*>(panel.currentPrintController());
    }

    static CalendarDate fieldDate(DyDateField* field) { return platform::fromVariant<CalendarDate>(field->objectValue()); }

    // Answers the print dialog of the panel with a PDF file.
    static void answerPrintDialog(DyCalPrintController& panel, const QString& path, bool accept = true)
    {
        ASSERT_TRUE(runUntil([&] { return panel.currentOperation() && panel.currentOperation()->printPanel(); }));
        QPrintDialog* dialog = panel.currentOperation()->printPanel();
        if (auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename")))
            file->setText(path);
        panel.currentOperation()->printer().setOutputFileName(path);
        accept ? dialog->accept() : dialog->reject();
    }

    platform::PrintInfo info;
    std::vector<std::shared_ptr<DyCalPrintController>> m_panels;
};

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
        EXPECT_EQ(panel->currentPrintView()->printInfo(), c.window->info);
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

    platform::LogCapture log;
    choose(*panel, 4);
    EXPECT_EQ(panel->selectionTag(), 3);
    EXPECT_EQ(panel->selectedControllerTag(), 3) << "the pop-up went back";
    EXPECT_TRUE(log.contains(QStringLiteral("DyPrintEventListController"))) << log.lines().join("\n").toStdString();
    panel->cancel(nullptr);
    config->setConfiguration(year, 3);
}
