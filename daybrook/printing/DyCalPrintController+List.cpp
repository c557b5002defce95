// The list style of the print panel: the printed event list as the page's
// content, its title typed by the user, and the list pane's calendars in
// the legend.
#include "daybrook/printing/DyCalPrintController.h"

#include "daybrook/model/CalendarLayout.h"
#include "daybrook/printing/DyCalPrintView.h"
#include "daybrook/printing/DyEventListView.h"
#include "daybrook/printing/DyPrintEventListController.h"
#include "daybrook/views/DyCalContainer.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

namespace {

// A missing layout counts as not being a list, so callers can pass m_currentLayout without testing
// it first.
bool isListTheme(const CalendarLayout* layout) { return layout && layout->layoutTheme() == u"List"; }

} // namespace

// Makes the page show the list view for a list layout and returns true. For another style it takes
// the list view off the page and returns false; without a print view it also returns false and
// changes nothing.
bool DyCalPrintController::setupListContainer(const CalendarLayout& layout)
{
    if (!m_printView)
        return false;
    DyCalPrintView& printView = *m_printView;
    if (!isListTheme(&layout)) {
        // Only the place on the page is given up: m_listView keeps the view for the next list
        // layout.
        if (m_listView && m_listView->superview())
            m_listView->removeFromSuperview();
        return false;
    }
    if (m_calendarView && m_calendarView->superview())
        m_calendarView->removeFromSuperview();
    if (!m_listView)
        m_listView = std::make_shared<DyEventListView>(pageBounds());
    // A list view already on this page is left where it is, so repeated refreshes don't add it
    // again.
    if (m_listView->superview() != &printView) {
        printView.setPrintContainer(m_listView.get());
        printView.addSubview(m_listView);
    }
    // m_currentLayout may be another object than the layout passed in, even one of another style,
    // so its own theme is tested before the list view takes it.
    if (m_currentLayout && isListTheme(m_currentLayout.get()))
        m_listView->setCalendarLayout(m_currentLayout);
    return true;
}

void DyCalPrintController::updateListViewForLayout(const std::shared_ptr<CalendarLayout>& layout, bool fetch, bool relayout)
{
    if (!m_printView || !layout)
        return;
    setupPrintContainerForLayout(*layout);
    const platform::Rect P = pageBounds();
    // Window, print view and print info are brought to the same page bounds before the title and
    // the layout are worked out.
    m_printWindow->setContentSize(P.size);
    m_printView->setFrameSize(P.size);
    m_printView->setPrintInfo(scaledPrintInfo());
    if (m_outlets.fullSizeButton)
        m_outlets.fullSizeButton->setEnabled(false);

    // The list's title is the user's: the one confirmed, else the field's.
    // Text still being typed counts as confirmed, so that no refresh puts
    // the older title back over it.
    if (m_outlets.titleField && m_outlets.titleField->currentEditor())
        m_savedTitleString = m_outlets.titleField->stringValue();
    QString title = m_savedTitleString;
    if (title.isEmpty() && m_outlets.titleField)
        title = m_outlets.titleField->stringValue();
    const bool titleOn = m_outlets.displayTitleButton && m_outlets.displayTitleButton->state() == 1;
    updateTitle(title, 16);
    if (m_outlets.titleField)
        m_outlets.titleField->setEnabled(true);

    updateTemplate();
    updatePrintLayout(*layout, titleOn);
    setCalendarLayout(layout);
    // The pane is told of the preview before it reloads, and both follow setCalendarLayout(), so
    // it works with the new layout.
    if (m_currentPrintController) {
        m_currentPrintController->willDisplayPreview();
        m_currentPrintController->updateAndReload(fetch, relayout);
    }
    // Asked last, after the pane's reload, so the button follows the list as it now stands.
    if (m_outlets.exportHTMLButton)
        m_outlets.exportHTMLButton->setEnabled(m_listView && m_listView->canExportHTML());
}

// Takes over a title still in the field by the same path as the field's own action, with the field
// as sender. Other styles are left alone.
void DyCalPrintController::takeTypedTitle()
{
    if (isListTheme(m_currentLayout.get()))
        updateTitleFieldAction(m_outlets.titleField);
}

// No value means that the list style or its pane is not in use, which differs from an empty list
// of selected calendars.
std::optional<DyCalendarList> DyCalPrintController::listedCalendars() const
{
    const auto* pane = dynamic_cast<const DyPrintEventListController*>(m_currentPrintController);
    if (!pane || !isListTheme(m_currentLayout.get()))
        return std::nullopt;
    return pane->selectedCalendars();
}
