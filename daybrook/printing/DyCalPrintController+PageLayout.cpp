// The printed page of the print panel: the off-screen print window and its
// print view, the page's parts, their layout and scale, and the preview
// with its page navigator.
#include "daybrook/printing/DyCalPrintController.h"

#include "daybrook/model/CalendarLayout.h"
#include "daybrook/model/CalendarModel.h"
#include "daybrook/model/CalendarRanges.h"
#include "daybrook/printing/DyCalPrintPreview.h"
#include "daybrook/printing/DyCalPrintView.h"
#include "daybrook/printing/DyCalendarListView.h"
#include "daybrook/printing/DyEventListView.h"
#include "daybrook/printing/DyMiniCalView.h"
#include "daybrook/printing/DyPrintController.h"
#include "daybrook/printing/DyPrintTitleView.h"
#include "daybrook/views/DyCalContainer.h"
#include "platform/ui/Button.h"
#include "platform/ui/PrintOperation.h"
#include "platform/ui/QtFont.h"
#include "platform/ui/Stepper.h"
#include "platform/ui/StringDrawing.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

using platform::Rect;
using platform::Size;

namespace {

// A null button reads as off, so an outlet that is not connected hides its part instead of
// failing.
bool isOn(const platform::Button* button) { return button && button->state() == 1; }

// Puts a part into the print view when it is not there yet.
void attach(const std::shared_ptr<platform::View>& part, DyCalPrintView& printView)
{
    // A part already in this print view is left alone, so repeated set-up neither adds it twice
    // nor changes its place among the other parts.
    if (part && part->superview() != &printView)
        printView.addSubview(part);
}

// Takes a part out of the print view; its field keeps it for later.
void detach(const std::shared_ptr<platform::View>& part)
{
    if (part && part->superview())
        part->removeFromSuperview();
}

} // namespace

// Works on a copy, so m_printInfo keeps its own scaling factor and the page's scale is not
// multiplied in again on the next call. Without a print view the stored factor goes out unchanged.
platform::PrintInfo DyCalPrintController::scaledPrintInfo() const
{
    platform::PrintInfo info = m_printInfo;
    if (m_printView)
        info.setScalingFactor(m_printView->scaleValue());
    return info;
}

Rect DyCalPrintController::pageBoundsForPrintInfo(const platform::PrintInfo& info) const
{
    return DyPrintPageLayout::pageBoundsForPrintInfo(info);
}

// The superview decides which page is showing. A calendar or list view that is kept in its field
// but sits outside the print view does not count, and null means that neither is in place.
platform::View* DyCalPrintController::currentPrintContainer() const
{
    if (m_calendarView && m_printView && m_calendarView->superview() == m_printView.get())
        return m_calendarView.get();
    if (m_listView && m_printView && m_listView->superview() == m_printView.get())
        return m_listView.get();
    return nullptr;
}

// Builds the window and the print view from scratch. The order matters: clearPrintWindow() ends by
// setting the calendar layout to null, so the new layout has to be set after it. With a null
// layout the print view stays without parts until updatePrintViewForLayout() brings one.
void DyCalPrintController::createPrintViewWithFrame(const Rect& frame, const std::shared_ptr<CalendarLayout>& layout)
{
    clearPrintWindow();
    setCalendarLayout(layout);
    m_printView = std::make_shared<DyCalPrintView>(frame);
    // Never ordered in: it gives the page's views a window to lay out in.
    m_printWindow = std::make_shared<platform::Window>(frame, platform::BorderlessWindowMask);
    m_printWindow->contentView()->addSubview(m_printView);
    if (layout)
        setupPrintContainerForLayout(*layout);
}

// Brings the parts in the print view in line with the layout and the check boxes. It can be called
// again at any time: a part is made when first needed, then kept in its field and merely attached
// or detached. The frames given here are starting values; updatePrintLayout() sets the real ones.
void DyCalPrintController::setupPrintContainerForLayout(const CalendarLayout& layout)
{
    if (!m_printView)
        return;
    DyCalPrintView& printView = *m_printView;
    // setupListContainer() is asked first, and the calendar page is set up only when it answers
    // false.
    if (!setupListContainer(layout)) {
        if (!m_calendarView) {
            m_calendarView = std::make_shared<DyCalContainer>(Rect(Rect(0, 0, documentSize().width, documentSize().height)));
            m_calendarView->setPrinting(true);
        }
        if (m_calendarView->superview() != &printView) {
            printView.setPrintContainer(m_calendarView.get());
            attach(m_calendarView, printView);
        }
    }
    if (isOn(m_outlets.displayTitleButton)) {
        if (!m_title)
            m_title = std::make_shared<DyPrintTitleView>(Rect(0, 0, 100, 20));
        // The print view gets a plain pointer while m_title owns the view, so switching the title
        // off clears that pointer as well as detaching the view.
        printView.setTitleView(m_title.get());
        attach(m_title, printView);
    } else {
        printView.setTitleView(nullptr);
        detach(m_title);
    }
    if (isOn(m_outlets.displayLegendButton)) {
        if (!m_legend)
            m_legend = std::make_shared<DyCalendarListView>(Rect(0, 20, 60, 60));
        attach(m_legend, printView);
    } else {
        detach(m_legend);
    }
    if (isOn(m_outlets.displayMiniCalButton)) {
        if (!m_miniCalendar)
            m_miniCalendar = std::make_shared<DyMiniCalView>(Rect(0, 20, 60, 60));
        printView.setMiniCalendar(m_miniCalendar.get());
        attach(m_miniCalendar, printView);
    } else {
        printView.setMiniCalendar(nullptr);
        detach(m_miniCalendar);
    }
}

// Keeps the title on the page and the text field in the panel the same. A null string becomes an
// empty one for both, and either may be missing.
void DyCalPrintController::updateTitle(const QString& title, float fontSize)
{
    if (m_title) {
        m_title->setFontSize(fontSize);
        m_title->setStringValue(title.isNull() ? QString(QLatin1String("")) : title);
    }
    if (m_outlets.titleField)
        m_outlets.titleField->setStringValue(title.isNull() ? QString(QLatin1String("")) : title);
}

// Brings the whole page up to date for a layout: parts, sizes, title, template, frames, and then
// the content through the current print controller. setupPrintContainerForLayout() runs first
// because the later steps work on the views it makes.
void DyCalPrintController::updatePrintViewForLayout(const std::shared_ptr<CalendarLayout>& layout, bool fetch, bool relayout)
{
    if (!m_printView || !layout)
        return;
    setupPrintContainerForLayout(*layout);
    if (m_outlets.fullSizeButton)
        m_outlets.fullSizeButton->setEnabled(true);
    const Rect P = pageBounds();
    // The off-screen window and the print view take the same size, the page bounds, before any
    // part is placed.
    m_printWindow->setContentSize(P.size);
    m_printView->setFrameSize(P.size);

    const bool show = isOn(m_outlets.displayTitleButton);
    const QString theme = layout->layoutTheme();
    // Week pages take a 16 point title and the other styles 20. The size also sets the height that
    // updatePrintLayout() reserves for the title.
    const float fontSize = theme == u"Week" ? 16 : 20;
    const auto showTitle = [&] {
        const auto model = calendarModel();
        updateTitle(CalendarRanges::descriptionForCalendarType(theme, m_dateRange), fontSize);
    };
    // The text and font must be in place before updatePrintLayout(), which measures them to find
    // the title's height.
    showTitle();
    // A calendar page's title is always its range's.
    if (m_outlets.titleField)
        m_outlets.titleField->setEnabled(false);
    updateTemplate();
    updatePrintLayout(*layout, show);
    setCalendarLayout(layout);
    if (m_currentPrintController) {
        m_currentPrintController->willDisplayPreview();
        m_currentPrintController->updateAndReload(fetch, relayout);
    }
    // Set once more after the reload, so the title describes the range that m_dateRange holds by
    // then.
    showTitle();
    if (m_outlets.exportHTMLButton)
        m_outlets.exportHTMLButton->setEnabled(m_calendarView && m_calendarView->canExportHTML());
}

// Collects the settings into one input, has DyPrintPageLayout work out the scale and frames, and
// applies them to the views that exist. The result is returned even without a print view, in which
// case nothing is applied.
DyPrintPageLayout DyCalPrintController::updatePrintLayout(const CalendarLayout& layout, bool showTitle)
{
    DyPrintPageLayout::Input in;
    in.printable = pageBounds();
    in.documentSize = documentSizeForLayoutTheme(layout.layoutTheme());
    in.userScale = m_userScale;
    in.list = layout.layoutTheme() == u"List";
    // A title is laid out only when its view exists, since the font size and text are read from it
    // below.
    in.showTitle = showTitle && m_title;
    if (in.showTitle) {
        platform::TextAttributes attributes;
        attributes.font = platform::QtFont::boldSystemFontOfSize(m_title->fontSize());
        // An empty title is measured as a single space, so it still takes the height of one line
        // and the page does not shift when text arrives.
        const QString text = m_title->stringValue().isEmpty() ? QStringLiteral(" ") : m_title->stringValue();
        in.titleHeight = platform::StringDrawing::sizeWithAttributes(text, attributes).height;
    }
    in.legend = isOn(m_outlets.displayLegendButton);
    in.miniCalendar = isOn(m_outlets.displayMiniCalButton);
    in.fullSize = isOn(m_outlets.fullSizeButton);
    in.horizontallyCentered = m_printInfo.isHorizontallyCentered();
    const DyPrintPageLayout page = DyPrintPageLayout::layout(in);
    if (!m_printView)
        return page;
    // The scale must be set before scaledPrintInfo() is called below, because that reads it back
    // from the print view.
    m_printView->setScaleValue(page.scale);
    m_printView->setBoundsSize(page.boundsSize);
    m_printView->setPrintInfo(scaledPrintInfo());
    // The list or the calendar page takes the content frame, depending on the layout's theme; if
    // that view has not been made, the step is skipped.
    if (in.list ? bool(m_listView) : bool(m_calendarView))
        (in.list ? static_cast<platform::View*>(m_listView.get()) : m_calendarView.get())->setFrame(page.content);
    // A width of 0 means the layout gave the part no room, and its old frame is then left as it
    // was. The legend and the mini calendar follow the same rule.
    if (m_title && page.title.width() > 0)
        m_title->setFrame(page.title);
    if (m_legend && page.legend.width() > 0)
        m_legend->setFrame(page.legend);
    if (m_miniCalendar && page.miniCalendar.width() > 0) {
        m_miniCalendar->setFrame(page.miniCalendar);
        // The bounds are set apart from the frame, so the mini calendar draws in its own units and
        // is scaled to fit the frame.
        m_miniCalendar->setBoundsSize(page.miniCalendarBounds);
    }
    return page;
}

void DyCalPrintController::willDisplayCalendarView()
{
    if (m_miniCalendar) {
        // An invalid start date clears the selection instead of marking a day.
        m_miniCalendar->setSelectedDate(m_dateRange.start.isValid() ? std::optional(m_dateRange.start) : std::nullopt);
        m_miniCalendar->setNeedsDisplay(true);
    }
    if (m_legend) {
        const auto model = calendarModel();
        // A list from listedCalendars() wins, even one without entries. Otherwise the model's
        // calendars to display are used, and without a model the legend is empty.
        if (const auto listed = listedCalendars())
            m_legend->setCalendars(*listed);
        else
            m_legend->setCalendars(model ? model->calendarsToDisplay() : DyCalendarList());
        m_legend->setNeedsDisplay(true);
    }
}

// Takes the page apart: parts out of their superviews, then the fields, the print view, the window
// and the preview's reference to the print view. Afterwards currentPrintContainer() gives null,
// and the methods that need m_printView return early until createPrintViewWithFrame() runs again.
void DyCalPrintController::clearPrintWindow()
{
    for (const std::shared_ptr<platform::View>& part : std::initializer_list<std::shared_ptr<platform::View>>{
             m_title, m_calendarView, m_listView, m_legend, m_miniCalendar})
        detach(part);
    m_listView = nullptr;
    m_title = nullptr;
    m_calendarView = nullptr;
    m_legend = nullptr;
    m_miniCalendar = nullptr;
    if (m_printView)
        m_printView->removeFromSuperviewWithoutNeedingDisplay();
    m_printView = nullptr;
    m_printWindow = nullptr;
    if (m_printPreview)
        m_printPreview->setPreview(nullptr);
    // A print dialog still open keeps its operation until it is answered.
    if (m_currentOperation && !m_currentOperation->printPanel())
        m_currentOperation = nullptr;
    setCalendarLayout(nullptr);
}

// ================= Preview and page navigation

void DyCalPrintController::updatePreview()
{
    if (m_preventUpdating || !m_printWindow || !m_printView)
        return;
    // The thumbnail is refreshed only while its view is in a window's hierarchy; the page numbers
    // below are updated either way.
    if (m_printPreview && m_outlets.thumbnailView && m_outlets.thumbnailView->superview()) {
        m_printPreview->setPrintInfo(scaledPrintInfo());
        m_printPreview->setPreview(m_printView);
        m_printPreview->setNeedsDisplay(true);
    }
    updateViewPageValues();
}

void DyCalPrintController::updateViewPageValues()
{
    if (!m_printView)
        return;
    const unsigned pages = m_printView->pagesToPrint();
    // Text that is no number reads as 0, and a negative number turns into a very large unsigned
    // one. Both fall to page 1 in the range check below, as does "7" when there are 3 pages.
    unsigned current = m_outlets.viewPageTextField ? unsigned(m_outlets.viewPageTextField->stringValue().toInt()) : 1;
    // The list keeps its own current page, which takes precedence over the text field; a calendar
    // page has just the field.
    DyEventListView* list = currentPrintContainer() == m_listView.get() ? m_listView.get() : nullptr;
    if (list)
        current = list->currentPage();
    if (current == 0 || current > pages) {
        current = 1;
        if (list)
            list->setCurrentPage(1);
    }
    if (m_outlets.maxPageTextField)
        m_outlets.maxPageTextField->setStringValue(QString::number(pages));
    if (m_outlets.viewPageTextField)
        m_outlets.viewPageTextField->setStringValue(QString::number(current));
    if (m_outlets.pageStepper) {
        m_outlets.pageStepper->setMinValue(1);
        m_outlets.pageStepper->setMaxValue(int(pages));
        m_outlets.pageStepper->setIntValue(int(current));
    }
}

// Serves both the page field and the stepper, telling them apart by the sender's type; another
// sender changes nothing. The number is copied to both controls, so they agree whichever was used.
void DyCalPrintController::viewPageAction(platform::Object* sender)
{
    int page = 0;
    if (auto* field = dynamic_cast<platform::TextField*>(sender))
        page = field->stringValue().toInt();
    else if (auto* stepper = dynamic_cast<platform::Stepper*>(sender))
        page = stepper->intValue();
    else
        return;
    if (m_outlets.viewPageTextField)
        m_outlets.viewPageTextField->setStringValue(QString::number(page));
    if (m_outlets.pageStepper)
        m_outlets.pageStepper->setIntValue(page);
    // A page whose rectangle has no width leaves the preview as it is.
    if (m_printView && m_printView->rectForPage(page).width() != 0)
        updatePreview();
}
