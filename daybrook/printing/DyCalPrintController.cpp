/*
 * Drives a modal print panel for a calendar window, which it reaches through a delegate. A request
 * goes from printWithDelegate to beginPrintWithDelegate and configPrintJob, which sets up paper,
 * layout, pane and preview before the modal loop starts; cancel or close ends it and hands the
 * model back as it was found. The style pop-up's tag decides which pane is shown and whether the
 * calendar or the list view is updated. Layouts are edited as cached copies that last until close.
 * While m_preventUpdating is set, updateWithLayout leaves layouts and views alone, so panes can be
 * swapped and edits ended without a redraw halfway.
 */
#include "daybrook/printing/DyCalPrintController.h"

#include "DyFoundation/DayUtilities.h"
#include "daybrook/interchange/DySearchSupport.h"
#include "daybrook/model/CalendarLayout.h"
#include "daybrook/model/CalendarModel.h"
#include "daybrook/model/DayModel.h"
#include "daybrook/printing/DyCalPrintPreview.h"
#include "daybrook/printing/DyCalPrintView.h"
#include "daybrook/printing/DyControllerConfig.h"
#include "daybrook/printing/DyPrintController.h"
#include "daybrook/views/DyCalContainer.h"
#include "daybrook/views/DyStatusViewController.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/PopUpButton.h"
#include "platform/ui/PrintOperation.h"
#include "platform/ui/SavePanel.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewBuilders.h"
#include "platform/ui/Window.h"

using platform::Rect;

namespace {

// User defaults key for the summary slider's fraction. It is written when a request starts and
// when the slider moves, and close overwrites it with an invalid value.
const QString kSummarizeValue = QStringLiteral("SummarizeValue");

// A null layout gives a null string, so callers can compare themes without checking the pointer
// first.
QString themeOf(const CalendarLayout* layout) { return layout ? layout->layoutTheme() : QString(); }

} // namespace

DyCalPrintController::DyCalPrintController()
{
    // Wraps a member function so that it can be registered under an action name. The handler
    // captures this, so it must not be called after the controller is gone.
    const auto action = [this](const char* name, void (DyCalPrintController::*method)(platform::Object*)) {
        registerAction(QString::fromLatin1(name), [this, method](platform::Object* sender) { (this->*method)(sender); });
    };
    action("stylePopUpAction:", &DyCalPrintController::stylePopUpAction);
    action("displayNotesAction:", &DyCalPrintController::displayNotesAction);
    action("summarizeAction:", &DyCalPrintController::summarizeAction);
    action("displayTitleAction:", &DyCalPrintController::displayTitleAction);
    action("updateTitleFieldAction:", &DyCalPrintController::updateTitleFieldAction);
    action("updateAction:", &DyCalPrintController::updateAction);
    action("fullSizeAction:", &DyCalPrintController::fullSizeAction);
    action("viewPageAction:", &DyCalPrintController::viewPageAction);
    action("cancel:", &DyCalPrintController::cancel);
    action("runPrintJobAction:", &DyCalPrintController::runPrintJobAction);
    action("runPageLayoutAction:", &DyCalPrintController::runPageLayoutAction);
    action("exportHTMLAction:", &DyCalPrintController::exportHTMLAction);
    action("templateAction:", &DyCalPrintController::templateAction);
    action("setTemplatePathAction:", &DyCalPrintController::setTemplatePathAction);
    action("saveLayout:", &DyCalPrintController::saveLayout);
    registerMarginActions();
}

DyCalPrintController::~DyCalPrintController()
{
    clearPrintWindow();
}

std::shared_ptr<DyCalPrintController> DyCalPrintController::sharedPrintController()
{
    // Never freed: its Qt widgets must not outlive the application object.
    static const auto* shared = new std::shared_ptr<DyCalPrintController>(std::make_shared<DyCalPrintController>());
    return *shared;
}

std::shared_ptr<DyControllerConfig> DyCalPrintController::configController()
{
    // Never freed, as the shared controller: the panes it keeps are Qt
    // widgets, which must not be torn down after the application object.
    static const auto* config = new std::shared_ptr<DyControllerConfig>(DyControllerConfig::configForName(kConfigName));
    return *config;
}

const QStringList& DyCalPrintController::displayKeys()
{
    // The order is paired by index with displayButtons: index 3, for instance, is "display-note"
    // here and displayNotesButton there. A change to one list needs the same change to the other,
    // or updateWithLayout writes a button's state under the wrong key.
    static const QStringList keys{QStringLiteral("display-colors"),   QStringLiteral("display-time"),
                                  QStringLiteral("display-location"), QStringLiteral("display-note"),
                                  QStringLiteral("display-priority"), QStringLiteral("display-status")};
    return keys;
}

std::vector<platform::Button*> DyCalPrintController::displayButtons() const
{
    // Same order as displayKeys. Entries may be null when the panel lacks a button, so callers
    // check them before use.
    return {m_outlets.displayColorsButton, m_outlets.displayTimeButton,     m_outlets.displayLocationButton,
            m_outlets.displayNotesButton,  m_outlets.displayPriorityButton, m_outlets.displayStatusButton};
}

void DyCalPrintController::setOutlets(const Outlets& outlets, const std::shared_ptr<DyCalPrintPreview>& preview,
                                      const std::shared_ptr<DyStatusViewController>& status)
{
    // Must happen before the window loads, because windowDidLoad fills the pop-up and adjusts the
    // slider through these pointers.
    m_outlets = outlets;
    m_printPreview = preview;
    m_statusController = status;
}

// ================= Loading and the entry points

void DyCalPrintController::windowDidLoad()
{
    platform::Window* panel = WindowController::window();
    panel->setLevel(platform::ModalPanelWindowLevel);
    if (platform::PopUpButton* styles = m_outlets.stylePopUpButton) {
        styles->removeAllItems();
        const auto config = configController();
        // The pop-up is built from the configuration, one item per style. An entry without a
        // usable tag gets -1, which updateWithLayout treats as no style.
        for (const QString& name : config->allKeys().value_or(QStringList())) {
            const QVariantMap entry = config->configurationForKey(name).value_or(QVariantMap());
            styles->addItemWithTitle(entry.value(QStringLiteral("label")).toString(),
                                     DyControllerConfig::tagValue(entry.value(QStringLiteral("tag"))).value_or(-1));
        }
    }
    updateTemplatePopUpButton();
    // The note summary needs the search engine; without it the slider goes.
    const auto search = DySearchSupport::sharedSearchManager();
    // The slider leaves together with the box around it, and the pointer is cleared so that later
    // code skips it.
    if (m_outlets.summarizeSlider && !(search && search->hasSearchKit())) {
        if (platform::View* box = m_outlets.summarizeSlider->superview())
            box->removeFromSuperview();
        m_outlets.summarizeSlider = nullptr;
    }
    if (const auto delegate = delegateObject())
        setLayoutForTheme(delegate->displayedCalendarType());
}

bool DyCalPrintController::beginPrintWithDelegate(const std::shared_ptr<DyCalendarPrinting>& delegate)
{
    if (!delegate) {
        platform::log(QStringLiteral("The print panel was asked to print without a window."));
        return false;
    }
    // Stored before the window is asked for, since windowDidLoad reads the delegate to choose the
    // first theme.
    m_delegate = delegate;
    // Kept for the identity test in delegateWillClose, which compares addresses without going
    // through the delegate.
    m_delegateAddress = delegate.get();
    if (!WindowController::window())
        return false;
    // Done before the panel comes to the front, so that it opens with its pane and preview already
    // set up.
    configPrintJob();
    resetFormattersForMarginFields();
    m_running = true;
    WindowController::window()->makeKeyAndOrderFront();
    return true;
}

void DyCalPrintController::printWithDelegate(const std::shared_ptr<DyCalendarPrinting>& delegate)
{
    // One request at a time: a second call would replace the delegate and the saved model state
    // that the open request still has to restore.
    if (m_running) {
        platform::log(QStringLiteral("The print panel is open already."));
        return;
    }
    if (!beginPrintWithDelegate(delegate))
        return;
    // Blocks until the modal session ends. Cancel has by then cleared m_running through close, so
    // the check below does not close twice.
    platform::Application::runModalForWindow(*WindowController::window());
    // Closed some other way than Cancel (its window closed): the model still goes back.
    if (m_running)
        close();
}

void DyCalPrintController::delegateWillClose(const DyCalendarPrinting& delegate)
{
    // A window other than the one being printed may close without disturbing the panel.
    if (m_running && &delegate == m_delegateAddress)
        cancel(nullptr);
}

// ================= DyCalendarPrinting, from the delegate

DyCalendarViewRange DyCalPrintController::calendarViewRange() const
{
    // This and the following getters pass the question on to the delegate. With no delegate they
    // answer with a default value, so callers must cope with an invalid range, an empty string or
    // a null model.
    const auto delegate = delegateObject();
    return delegate ? delegate->calendarViewRange() : DyCalendarViewRange();
}

QString DyCalPrintController::displayedCalendarType() const
{
    const auto delegate = delegateObject();
    return delegate ? delegate->displayedCalendarType() : QString();
}

DyCalendarList DyCalPrintController::displayedCalendars() const
{
    const auto delegate = delegateObject();
    return delegate ? delegate->displayedCalendars() : DyCalendarList();
}

QString DyCalPrintController::eventListTheme() const
{
    const auto delegate = delegateObject();
    return delegate ? delegate->eventListTheme() : QString();
}

std::shared_ptr<CalendarModel> DyCalPrintController::calendarModel() const
{
    const auto delegate = delegateObject();
    return delegate ? delegate->calendarModel() : nullptr;
}

QString DyCalPrintController::printTitle() const
{
    const auto delegate = delegateObject();
    return delegate ? delegate->printTitle() : QString();
}

QString DyCalPrintController::calendarLayoutKey() const
{
    const auto delegate = delegateObject();
    return delegate ? delegate->calendarLayoutKey() : QString();
}

platform::Size DyCalPrintController::documentSizeForLayoutTheme(const QString& theme) const
{
    const auto delegate = delegateObject();
    return delegate ? delegate->documentSizeForLayoutTheme(theme) : platform::Size();
}

platform::Size DyCalPrintController::documentSize() const
{
    const auto delegate = delegateObject();
    return delegate ? delegate->documentSize() : platform::Size();
}

void DyCalPrintController::setPrintInfo(const platform::PrintInfo& info)
{
    // The unscaled settings are kept here and in the shared print info; the preview's view gets
    // the scaled version, and only once both the print window and the view exist.
    m_printInfo = info;
    platform::PrintInfo::sharedPrintInfo() = info;
    if (m_printWindow && m_printView)
        m_printView->setPrintInfo(scaledPrintInfo());
}

// ================= DyPrintControllerDelegate

void DyCalPrintController::updateString(const QString& text, bool showProgress, bool animate)
{
    if (m_statusController)
        m_statusController->updateString(text, showProgress, animate);
}

DyCalendarViewRange DyCalPrintController::dateRange()
{
    // An invalid start means that no range has been chosen for this request, so the window's own
    // range is adopted on first use. close resets the range to this state.
    if (!m_dateRange.start.isValid())
        setDateRange(calendarViewRange());
    return m_dateRange;
}

void DyCalPrintController::setDateRange(const DyCalendarViewRange& range)
{
    m_dateRange = range;
    if (m_printView)
        m_printView->setPrintRange(range);
}

int DyCalPrintController::selectedControllerTag() const
{
    // Tags 0 to 3 are drawn by the print view and 4 by the list view; -1 stands for no pop-up.
    return m_outlets.stylePopUpButton ? m_outlets.stylePopUpButton->selectedTag() : -1;
}

QString DyCalPrintController::selectedControllerType() const
{
    return configController()->configNameForTag(selectedControllerTag());
}

std::shared_ptr<CalendarLayout> DyCalPrintController::selectedCalendarLayout()
{
    const QString type = selectedControllerType();
    return type.isNull() ? nullptr : calendarLayoutForType(type);
}

std::shared_ptr<CalendarLayout> DyCalPrintController::calendarLayoutForType(const QString& type)
{
    // The same copy is returned until close empties the cache, so options changed for one style
    // are still there after switching to another and back.
    if (const auto cached = m_cachedLayouts.find(type); cached != m_cachedLayouts.end())
        return cached->second;
    // A copy: what printing changes never reaches the window's own layout.
    const auto stored = CalendarLayout::layoutForKey(calendarLayoutKey(), type, CalendarLayout::defaultOrientationForTheme(type));
    // A failed lookup is not cached, so a later call tries again.
    if (!stored)
        return nullptr;
    auto layout = CalendarLayout::mutableCalendarLayout(*stored);
    m_cachedLayouts.emplace(type, layout);
    return layout;
}

void DyCalPrintController::setCalendarLayout(const std::shared_ptr<CalendarLayout>& layout)
{
    // Stored even when null. The calendar view takes whatever layout is given, whereas the list
    // view is handed a layout only if its theme is "List".
    m_currentLayout = layout;
    if (m_calendarView && layout)
        m_calendarView->setCalendarLayout(layout);
    if (m_listView && layout && layout->layoutTheme() == u"List")
        m_listView->setCalendarLayout(layout);
}

// ================= Panes

std::shared_ptr<DyPrintController> DyCalPrintController::controllerForTag(int tag)
{
    const auto config = configController();
    std::optional<QVariantMap> entry = config->configurationForTag(tag);
    if (!entry)
        return nullptr;
    // Panes are made on first use and then kept in the configuration under "inspector", so later
    // requests get the same pane back with its delegate set again.
    auto pane = entry->value(QStringLiteral("inspector")).value<std::shared_ptr<platform::Object>>();
    if (auto existing = std::dynamic_pointer_cast<DyPrintController>(pane)) {
        existing->setDelegate(this);
        return existing;
    }
    const QString className = entry->value(QStringLiteral("controllerClass")).toString();
    // The configuration names the class as text and the registry turns it into an object; an
    // unregistered name ends in a null pane, which configViewsForTag handles.
    auto created = platform::ClassRegistry<DyPrintController>::shared().create(className);
    if (!created) {
        platform::log(QStringLiteral("DyCalPrintController: no pane class %1 for the style %2").arg(className, config->configNameForTag(tag)));
        return nullptr;
    }
    created->setDelegate(this);
    const QString nib = entry->value(QStringLiteral("nibFile")).toString();
    // A nib that fails to load is logged and the pane is still kept. setCurrentViewForTag checks
    // the content and accessory views for null before adding them.
    if (!nib.isEmpty() && !platform::ViewBuilders::loadNibNamed(nib, *created))
        platform::log(QStringLiteral("DyCalPrintController: loading of nib file %1 failed! %2").arg(nib, className));
    // The entry is a copy, so the pane has to be written back through setConfiguration. Without
    // that, the next call would build a second pane.
    entry->insert(QStringLiteral("inspector"), QVariant::fromValue(std::static_pointer_cast<platform::Object>(created)));
    config->setConfiguration(*entry, tag);
    return created;
}

bool DyCalPrintController::configViewsForTag(int tag)
{
    // The pane is obtained before anything on screen changes, so a failure leaves the current pane
    // in place and returns false.
    const auto pane = controllerForTag(tag);
    if (!pane) {
        // The pop-up goes back to the style that is shown.
        if (m_outlets.stylePopUpButton && m_currentTag >= 0)
            m_outlets.stylePopUpButton->selectItemWithTag(m_currentTag);
        return false;
    }
    if (m_outlets.stylePopUpButton)
        m_outlets.stylePopUpButton->selectItemWithTag(tag);
    setCurrentViewForTag(tag, pane);
    return true;
}

void DyCalPrintController::setCurrentViewForTag(int, const std::shared_ptr<DyPrintController>& pane)
{
    // The pane is already installed, so a redraw is enough and its views stay where they are.
    if (pane.get() == m_currentPrintController) {
        if (m_outlets.printControllerView)
            m_outlets.printControllerView->setNeedsDisplay(true);
        if (m_outlets.accessoryView)
            m_outlets.accessoryView->setNeedsDisplay(true);
        return;
    }
    // Ending an edit can fire control actions, and those must not redraw the preview while the
    // panes are being exchanged.
    m_preventUpdating = true;
    // Comes before the views are removed, so that a field in the old pane finishes its edit while
    // it is still in the window.
    endEditing();
    removeAllViewControllers();
    updateString(QString(), false, false);
    // Set after removeAllViewControllers, which clears this pointer.
    m_currentPrintController = pane.get();
    pane->willAddContentView();
    if (m_outlets.printControllerView && pane->contentView()) {
        m_outlets.printControllerView->addSubview(pane->contentView());
        m_outlets.printControllerView->setNeedsDisplay(true);
    }
    if (pane->accessoryView() && m_outlets.accessoryView) {
        pane->willAddAccessoryView();
        m_outlets.accessoryView->addSubview(pane->accessoryView());
    }
    if (m_outlets.accessoryView)
        m_outlets.accessoryView->setNeedsDisplay(true);
    m_preventUpdating = false;
}

void DyCalPrintController::removeAllViewControllers()
{
    DyPrintController* old = m_currentPrintController;
    if (!old)
        return;
    const auto emptyHost = [](platform::View* host) {
        if (!host)
            return;
        // Works on a copy of the list, because removing a view changes the host's own list during
        // the loop.
        const auto subviews = host->subviews();
        for (auto view = subviews.rbegin(); view != subviews.rend(); ++view)
            (*view)->removeFromSuperview();
    };
    // The old pane is told before its views go, for the content and the accessory view alike.
    old->willRemoveContentView();
    emptyHost(m_outlets.printControllerView);
    old->willRemoveAccessoryView();
    emptyHost(m_outlets.accessoryView);
    m_currentPrintController = nullptr;
}

void DyCalPrintController::endEditing()
{
    // Checks for a loaded window first, so that ending an edit does not load the panel just for
    // that.
    platform::Window* panel = isWindowLoaded() ? WindowController::window() : nullptr;
    if (!panel)
        return;
    // Moving the focus to the window itself normally commits the field being edited. If the field
    // refuses to give up focus, the edit is ended by force.
    if (!panel->makeFirstResponder(panel))
        panel->endEditingFor(nullptr);
    takeTypedTitle();
}

// ================= A print request

void DyCalPrintController::configPrintJob()
{
    const auto delegate = delegateObject();
    if (!delegate)
        return;
    // Decided here, because setCalendarLayout further down fills m_currentLayout and the later
    // steps still need the answer.
    const bool first = !m_currentLayout;
    std::shared_ptr<CalendarLayout> layout = m_currentLayout;
    // The window's layout theme picks the layout to copy; without a theme, the displayed calendar
    // type is used instead.
    if (first)
        layout = calendarLayoutForType(themeOf(delegate->calendarLayout()).isEmpty() ? delegate->displayedCalendarType()
                                                                                     : themeOf(delegate->calendarLayout()));
    platform::PrintInfo info = delegate->printInfo();
    // The margins last set here, on the document's own settings.
    updateMargins(platform::UserDefaults::standard().dictionaryForKey(kPrintMarginsKey), info);
    // Written back only when the stored margins changed something, so an unchanged document is
    // left untouched.
    if (!(info == delegate->printInfo()))
        delegate->setPrintInfo(info);
    // Measured after the margins are applied, since the page bounds come from the adjusted
    // settings.
    const Rect frame = pageBoundsForPrintInfo(info);
    if (first && selectedControllerTag() != 4 && m_outlets.titleField)
        m_outlets.titleField->setStringValue(delegate->printTitle());
    updateTemplatePopUpButton();
    // Precedes setPrintInfo, which passes the settings on only when the print window and view
    // exist.
    createPrintViewWithFrame(frame, layout);
    setPrintInfo(info);
    showPageSettings();
    if (first) {
        // The panes made for earlier requests start from this window's range.
        const auto config = configController();
        for (const QString& name : config->allKeys().value_or(QStringList()))
            if (auto pane = std::dynamic_pointer_cast<DyPrintController>(
                    config->valueForKeyConfigKey(QStringLiteral("inspector"), name).value<std::shared_ptr<platform::Object>>()))
                pane->forgetDateRange();
        if (layout) {
            // An unset time option counts as on, while unset location and note options count as
            // off: a layout with none of the three values starts with just the time button
            // checked.
            const QVariant time = layout->layoutValueForKey(QStringLiteral("display-time"));
            if (m_outlets.displayTimeButton)
                m_outlets.displayTimeButton->setState(!time.isValid() || time.toBool() ? 1 : 0);
            if (m_outlets.displayLocationButton)
                m_outlets.displayLocationButton->setState(layout->layoutValueForKey(QStringLiteral("display-location")).toBool() ? 1 : 0);
            if (m_outlets.displayNotesButton)
                m_outlets.displayNotesButton->setState(layout->layoutValueForKey(QStringLiteral("display-note")).toBool() ? 1 : 0);
        }
        setDateRange(delegate->calendarViewRange());
    }
    // The window's type names the style; a type without an entry prints as a day.
    int tag = selectedControllerTag();
    // On a later request the list style, tag 4, stays selected. Other styles follow the window
    // again: if the pop-up is at 2 and the window's type has tag 1, the result is 1.
    if (first || tag != 4)
        tag = DyControllerConfig::tagValue(configController()->valueForKeyConfigKey(QStringLiteral("tag"), delegate->displayedCalendarType()))
                  .value_or(0);
    if (m_outlets.stylePopUpButton)
        m_outlets.stylePopUpButton->selectItemWithTag(tag);
    // If the wanted pane cannot be made, style 0 is tried, and tag changes only when that
    // succeeds.
    if (!configViewsForTag(tag) && tag != 0 && configViewsForTag(0))
        tag = 0;
    setSelectionTag(tag);
    // What restoreDelegateModel needs is recorded before the update at the end of this method
    // fetches for printing.
    m_savedRange = delegate->calendarViewRange();
    if (const auto model = delegate->calendarModel()) {
        // Held weakly, so an open panel does not keep the model alive.
        m_delegateModel = model;
        m_savedCalendars = model->calendarsToDisplay();
        const auto& days = model->days();
        // With no days loaded, a pair of default dates is stored, and the restore step tests the
        // first one before fetching by it.
        m_savedDays = days.empty() ? std::pair<platform::CalendarDate, platform::CalendarDate>()
                                   : std::pair(days.front()->date(), days.back()->date());
    }
    if (m_outlets.summarizeSlider) {
        // Stored as a fraction: a slider value of 40 becomes 0.4.
        platform::UserDefaults::standard().setObject(m_outlets.summarizeSlider->intValue() / 100.0, kSummarizeValue);
        m_outlets.summarizeSlider->setEnabled(m_outlets.displayNotesButton && m_outlets.displayNotesButton->state() == 1);
    }
    // The second call finds the layout in the cache. A style without a layout of its own keeps the
    // one chosen above.
    setCalendarLayout(selectedCalendarLayout() ? selectedCalendarLayout() : layout);
    setLayoutForTheme(themeOf(m_currentLayout.get()));
    updateWithLayout(m_currentLayout, true, true);
}

void DyCalPrintController::updateWithLayout(const std::shared_ptr<CalendarLayout>& layout, bool fetch, bool relayout)
{
    updateString(QString(), true, true);
    // With updates blocked or no layout, the progress message is simply shown and cleared again.
    if (!m_preventUpdating && layout) {
        const auto buttons = displayButtons();
        // The buttons are the source of these options, so their states go into the layout before a
        // view is laid out from it. An option whose button is null keeps the layout's value.
        for (int i = 0; i < displayKeys().size(); ++i)
            if (buttons[std::size_t(i)])
                layout->setLayoutValue(buttons[std::size_t(i)]->state() == 1, displayKeys()[i]);
        const int tag = selectedControllerTag();
        if (tag >= 0 && tag < 4)
            updatePrintViewForLayout(layout, fetch, relayout);
        else if (tag == 4)
            updateListViewForLayout(layout, fetch, relayout);
    }
    updateString(QString(), false, false);
}

void DyCalPrintController::stylePopUpAction(platform::Object*)
{
    const int tag = selectedControllerTag();
    if (tag == m_currentTag)
        return;
    // On failure the pop-up has already been set back, and the shown style stays current.
    if (!configViewsForTag(tag))
        return;
    // The pane decides whether the new tag calls for a new layout, since one pane may serve
    // several styles.
    if (m_currentPrintController && m_currentPrintController->needUpdateForSelectionTag(tag)) {
        // Remembers the title while the list layout is still current, before the switch replaces
        // it.
        if (themeOf(m_currentLayout.get()) == u"List" && m_outlets.titleField)
            m_savedTitleString = m_outlets.titleField->stringValue();
        setLayoutForTheme(selectedControllerType());
        const auto layout = calendarLayoutForType(selectedControllerType());
        // Styles that share a theme share the cached layout, so nothing has to be laid out again.
        if (layout && themeOf(layout.get()) != themeOf(m_currentLayout.get())) {
            setCalendarLayout(layout);
            updateWithLayout(layout, true, true);
        }
    }
    setSelectionTag(tag);
}

// ================= Option controls

void DyCalPrintController::displayNotesAction(platform::Object*)
{
    // The slider is usable only while notes are printed, as it has nothing to summarize otherwise.
    if (m_outlets.summarizeSlider && m_outlets.summarizeSlider->superview())
        m_outlets.summarizeSlider->setEnabled(m_outlets.displayNotesButton && m_outlets.displayNotesButton->state() == 1);
    updateAndFetch(false);
}

void DyCalPrintController::summarizeAction(platform::Object*)
{
    if (m_outlets.summarizeSlider && m_outlets.summarizeSlider->superview())
        platform::UserDefaults::standard().setObject(m_outlets.summarizeSlider->intValue() / 100.0, kSummarizeValue);
    updateAndFetch(false);
}

void DyCalPrintController::displayTitleAction(platform::Object*)
{
    if (m_outlets.titleField && m_outlets.displayTitleButton)
        m_outlets.titleField->setEnabled(m_outlets.displayTitleButton->state() == 1);
    update();
}

void DyCalPrintController::updateTitleFieldAction(platform::Object*)
{
    if (themeOf(m_currentLayout.get()) != u"List" || !m_outlets.titleField)
        return;
    // The action can fire without a change to the text, and an unchanged title is not worth a new
    // layout.
    if (m_outlets.titleField->stringValue() == m_savedTitleString)
        return;
    m_savedTitleString = m_outlets.titleField->stringValue();
    updateAndFetch(false, false);
}

void DyCalPrintController::updateAction(platform::Object*) { updateAndFetch(false, false); }

// ================= Closing

void DyCalPrintController::cancel(platform::Object*)
{
    // Finishing the edit may fire actions, and an update would be wasted on a panel that is about
    // to close.
    m_preventUpdating = true;
    endEditing();
    m_preventUpdating = false;
    // Runs before the modal session is aborted, so m_running is already false when
    // printWithDelegate resumes.
    close();
    // Aborts the session only if it belongs to this panel; another modal window's session is left
    // running.
    if (platform::Application::modalWindow() && platform::Application::modalWindow() == (isWindowLoaded() ? WindowController::window() : nullptr))
        platform::Application::abortModal();
}

void DyCalPrintController::close()
{
    // The flag is cleared first and its old value decides about the model, so closing again does
    // not restore twice.
    const bool wasRunning = m_running;
    m_running = false;
    if (isWindowLoaded())
        WindowController::window()->orderOut();
    clearPrintWindow();
    // Discards the edited copies, so the next request starts from the stored layouts.
    m_cachedLayouts.clear();
    platform::UserDefaults::standard().setObject(QVariant(), kSummarizeValue);
    if (wasRunning)
        restoreDelegateModel();
    removeAllViewControllers();
    m_dateRange = DyCalendarViewRange();
    // Matches none of the drawn styles, so configViewsForTag has no earlier style to put back in
    // the pop-up.
    m_currentTag = -1;
}

void DyCalPrintController::restoreDelegateModel()
{
    const auto model = m_delegateModel.lock();
    // Dropped at once, so a repeated call finds no model and returns.
    m_delegateModel.reset();
    if (!model)
        return;
    // The panes may have moved the model and chosen its calendars: both go
    // back, and the window's days are fetched again for all its calendars.
    const bool calendarsChanged = model->calendarsToDisplay() != m_savedCalendars;
    // Follows the comparison above, which needs the calendars the panes left behind. An empty
    // saved set is passed as no selection rather than as an empty one.
    model->setCalendarsToDisplay(m_savedCalendars.empty() ? std::nullopt : std::optional(m_savedCalendars));
    const bool rangeChanged = !model->isEqualToRange(m_savedRange);
    if (rangeChanged || calendarsChanged) {
        // Fetches from the first saved day through the end of the last one; if the saved days were
        // 1 to 30, events late on day 30 are included.
        if (m_savedDays.first.isValid())
            model->buildDayModelsFromDate(m_savedDays.first, DayUtilities::lastOfDay(m_savedDays.second), true);
        // Set after the days are rebuilt, so that the range is applied to the restored days.
        model->setCalendarRange(m_savedRange);
    }
    // Redraws the window even when nothing was fetched again.
    if (const auto delegate = delegateObject())
        if (platform::Window* window = delegate->window(); window && window->contentView())
            window->contentView()->setNeedsDisplay(true);
}
