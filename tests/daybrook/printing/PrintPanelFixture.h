/*
 * Opens a DyCalPrintController on a calendar window double and works it as the user would. A test
 * builds the window with windowOf and hands it to panelFor, which begins the print and keeps the
 * panel for the clean-up at the end. From there choose switches the print style, pane gives the
 * typed controller of the style now shown, and answerPrintDialog waits for the running operation's
 * dialog and answers it. The print settings start in the fixture's info, are copied into each new
 * window, and come back through setPrintInfo, which counts the calls.
 */
#pragma once

// The print panel bound to a calendar window double: the fixture's March
// 2005 model, and helpers that answer the panel as the user would.

#include "PrintFixture.h"

#include "Datefold/DyDateField.h"
#include "daybrook/model/CalendarLayout.h"
#include "daybrook/printing/DyCalPrintController.h"
#include "daybrook/printing/DyCalendarPrinting.h"
#include "daybrook/printing/DyPrintController.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/ui/PopUpButton.h"
#include "platform/ui/PrintOperation.h"

#include "support/EventLoop.h"

#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>

// A calendar window as the panel sees it: the fixture's model, a page of
// 800 x 600 for every theme, Letter with half-inch margins.
class WindowDouble : public platform::Object, public DyCalendarPrinting {
public:
    platform::Window* window() override { return &win; }
    DyCalendarViewRange calendarViewRange() const override { return range; }
    QString displayedCalendarType() const override { return type; }
    DyCalendarList displayedCalendars() const override { return calendars; }
    QString eventListTheme() const override { return listTheme; }
    std::shared_ptr<CalendarModel> calendarModel() const override { return model; }
    QString printTitle() const override { return title; }
    CalendarLayout* calendarLayout() const override { return layout.get(); }
    QString calendarLayoutKey() const override { return QStringLiteral("PrintPanelTestWindow"); }
    platform::Size documentSizeForLayoutTheme(const QString&) const override { return platform::Size(800, 600); }
    platform::Size documentSize() const override { return platform::Size(800, 600); }
    platform::PrintInfo printInfo() const override { return info; }
    void setPrintInfo(const platform::PrintInfo& value) override
    {
        info = value;
        // Counts calls, not differences: writing settings equal to the present ones adds one too.
        ++printInfoChanges;
    }

    platform::Window win{Rect(0, 0, 400, 300)};
    std::shared_ptr<CalendarModel> model;
    DyCalendarList calendars;
    QString type = QStringLiteral("Month");
    QString title = QStringLiteral("My calendar");
    QString listTheme = QStringLiteral("Month");
    DyCalendarViewRange range;
    std::shared_ptr<CalendarLayout> layout;
    platform::PrintInfo info;
    int printInfoChanges = 0;
};

class PrintPanelFixture : public PrintFixture {
protected:
    PrintPanelFixture()
    {
        info = letter();
        // 36 points are half an inch at 72 points to the inch. The setters report success, and &&
        // stops at the first refusal, so the margins after it would keep their former values.
        EXPECT_TRUE(info.setLeftMargin(36) && info.setRightMargin(36) && info.setTopMargin(36) && info.setBottomMargin(36));
    }
    ~PrintPanelFixture() override
    {
        // This body runs before m_panels and the base fixture's pages and windows are destroyed,
        // so a panel that a test left open is cancelled while they still exist.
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
        // The range is worked out from the layout, so the layout has to be set first. The selected
        // day follows, because assigning the range would overwrite it.
        window->range = CalendarRanges::rangeForDate(date, *window->layout, type);
        window->range.selected = date;
        // The first two days are the same for whatever date is asked for, and only the last two
        // follow the window's range. They reach past both ends of March, so a month page's leading
        // and trailing days fall inside them.
        window->model = modelOf(day(2005, 2, 20), day(2005, 4, 10), window->range.start, window->range.end);
        window->model->setCalendarRange(window->range);
        window->calendars = window->model->calendarsToDisplay();
        window->info = info;
        return window;
    }

    // The panel (a new one unless given) open for the window.
    std::shared_ptr<DyCalPrintController> panelFor(const std::shared_ptr<WindowDouble>& window,
                                                   std::shared_ptr<DyCalPrintController> panel = nullptr)
    {
        // Giving a panel from an earlier call opens that one again. It then stands twice in
        // m_panels, which is why the destructor asks isRunning before each cancel.
        if (!panel)
            panel = std::make_shared<DyCalPrintController>();
        m_panels.push_back(panel);
        EXPECT_TRUE(panel->beginPrintWithDelegate(window));
        return panel;
    }

    static void choose(DyCalPrintController& panel, int tag)
    {
        // The action is called by hand after the selection, with the button as its sender, as a
        // choice by the user would send it.
        panel.outlets().stylePopUpButton->selectItemWithTag(tag);
        panel.stylePopUpAction(panel.outlets().stylePopUpButton);
    }

    template <class Pane> static Pane* pane(DyCalPrintController& panel)
    {
        // Null when the current controller is of another class, so a test can also use it to ask
        // which style is shown.
        return dynamic_cast<Pane*>(panel.currentPrintController());
    }

    static CalendarDate fieldDate(DyDateField* field) { return platform::fromVariant<CalendarDate>(field->objectValue()); }

    // Answers the print dialog of the panel with a PDF file.
    static void answerPrintDialog(DyCalPrintController& panel, const QString& path, bool accept = true)
    {
        // The dialog comes up from the event loop, so this runs the loop until both the operation
        // and its dialog exist. A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(runUntil([&] { return panel.currentOperation() && panel.currentOperation()->printPanel(); }));
        QPrintDialog* dialog = panel.currentOperation()->printPanel();
        // The path goes into the dialog's own field, where there is one, and into the printer, so
        // both name the same file when the dialog is accepted.
        if (auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename")))
            file->setText(path);
        panel.currentOperation()->printer().setOutputFileName(path);
        accept ? dialog->accept() : dialog->reject();
    }

    // windowOf copies this, so a change to it reaches only windows made afterwards.
    platform::PrintInfo info;
    std::vector<std::shared_ptr<DyCalPrintController>> m_panels;
};
