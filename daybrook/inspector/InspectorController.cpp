/*
 * Runs one floating panel that shows one pane at a time for the inspected item. The chooser's
 * selected tag leads to a configuration entry, paneForName makes and keeps that entry's pane, and
 * exchangePane puts its view into the scroll area; the no-item pane stands in when a pane refuses
 * the item. Notifications and the main window bring items to setEvent, which changes item and pane
 * and refreshes through updateUI. Edits pass canUpdateEvent and end in updateEventKey, which tells
 * the document and posts "EventChanged". Views and toolbar exist only once the window is loaded,
 * hence the many isWindowLoaded tests.
 */
#include "daybrook/inspector/InspectorController.h"

#include "daybrook/inspector/DyInspectorPanel.h"
#include "daybrook/inspector/InspectorChooserController.h"
#include "daybrook/inspector/InspectorContentView.h"
#include "daybrook/inspector/InspectorScrollView.h"
#include "daybrook/inspector/InspectorViewController.h"
#include "daybrook/model/DyCalendar.h"
#include "daybrook/model/DyCalendarManager.h"
#include "daybrook/views/CalendarItemCell.h"
#include "daybrook/views/DyCalendarWindowControllerSupport.h"
#include "daybrook/views/DyEventEditingDocument.h"
#include "daybrook/views/ToolbarDelegate.h"
#include "daybrookLogic/Event.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/PropertyList.h"
#include "platform/core/Resources.h"
#include "platform/core/StringsTable.h"
#include "platform/core/Timer.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Document.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Matrix.h"
#include "platform/ui/Menu.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/ToolbarItem.h"
#include "platform/ui/ViewBuilders.h"
#include "platform/ui/WindowKeyNotifications.h"

using platform::Rect;
using platform::Size;

namespace {

const QString kDefaultInspectors = QStringLiteral("DefaultInspectors");
const QString kTag = QStringLiteral("tag");
const QString kNibFile = QStringLiteral("nibFile");
const QString kControllerClass = QStringLiteral("controllerClass");
const QString kLabel = QStringLiteral("label");
// The key under which paneForName stores the living pane in its own configuration entry.
const QString kInspectorEntry = QStringLiteral("inspector");
const QString kEventKey = QStringLiteral("Event");
// Key and value of a marker in the notification dictionary: updateEventKey adds it, and
// eventDeleted leaves the item alone when it finds it.
const QString kInspector = QStringLiteral("Inspector");
const QString kLockItem = QStringLiteral("Lock");
const QString kPreviewItem = QStringLiteral("Preview");
const QString kChooserItem = QStringLiteral("InspectorChooser");

// The panel's layout, in content coordinates (y up): the pane area on top,
// the preview button and the line under it, the preview place at the bottom.
// Wide enough for the whole toolbar: six pane cells as wide as "Attachments"
// needs in their small size, the lock and the preview button.
constexpr double kWidth = 640;
constexpr double kPaneHeight = 300;
// Showing the preview swaps this height for kPreviewHeight, so the panel grows by 44 - 4 = 40
// points.
constexpr double kPlaceholderHeight = 4;
constexpr double kPreviewHeight = 44;
constexpr double kButtonBand = 22;

// The thin line between the pane area and the preview.
class DividerLine : public platform::View {
public:
    using View::View;
    void drawRect(const Rect&) override
    {
        auto& context = platform::GraphicsContext::current();
        context.setColor(platform::Color::lightGrayColor());
        context.fillRect(bounds());
    }
};

// The preview's cell, shared by every inspector.
const std::shared_ptr<CalendarItemCell>& previewCell()
{
    // Allocated once and not destroyed at exit. Setting its item changes what each field using
    // this cell draws.
    static auto* const cell = new std::shared_ptr<CalendarItemCell>(std::make_shared<CalendarItemCell>(QString()));
    return *cell;
}

QVariantMap configurationFromResource()
{
    const QByteArray data = platform::Resources::dataForResource(QStringLiteral("Inspector"), QStringLiteral("config"));
    if (data.isEmpty()) {
        platform::log(QStringLiteral("Inspector: no pane configuration"));
        return {};
    }
    QString error;
    const QVariant configuration = platform::PropertyList::propertyListFromData(data, &error);
    if (configuration.typeId() != QMetaType::QVariantMap)
        platform::log(QStringLiteral("Inspector: the pane configuration cannot be read: %1").arg(error));
    // Anything but a dictionary turns into an empty one here. The inspector then knows no panes
    // and shows its no-item pane for each tag.
    return configuration.toMap();
}

// A tag read by its integer value, from a number or a text holding one.
std::optional<int> tagOf(const QVariant& value)
{
    bool ok = false;
    // " 3 " gives 3, while "x" or a missing value gives nothing, which keeps an unreadable tag
    // apart from a real tag 0.
    const int tag = value.typeId() == QMetaType::QString ? value.toString().trimmed().toInt(&ok) : value.toInt(&ok);
    return ok ? std::optional<int>(tag) : std::nullopt;
}

// The tag of a menu item, a view, a cell or a toolbar item; 0 for others.
int senderTag(platform::Object* sender)
{
    if (const auto* item = dynamic_cast<platform::MenuItem*>(sender))
        return item->tag();
    if (const auto* view = dynamic_cast<platform::View*>(sender))
        return view->tag();
    if (const auto* cell = dynamic_cast<platform::Cell*>(sender))
        return cell->tag();
    if (const auto* toolbarItem = dynamic_cast<platform::ToolbarItem*>(sender))
        return toolbarItem->tag();
    return 0;
}

// Whether the item belongs to a shared calendar whose server lock this
// program does not hold: it must be fetched and locked before a change.
bool needsServerLock(const std::shared_ptr<Event>& event)
{
    // An item without a calendar needs no lock.
    const DyCalendarRef calendar = DyCalendarManager::sharedCalendarManager().calendarForEvent(event);
    return calendar && calendar->isSharedEditingEnabled() && !calendar->isLocked();
}

} // namespace

const std::shared_ptr<InspectorController>& InspectorController::sharedInspectorController()
{
    // Kept for the life of the process, never destroyed.
    static auto* const shared = new std::shared_ptr<InspectorController>(std::make_shared<InspectorController>());
    return *shared;
}

InspectorController::InspectorController()
    : InspectorController(configurationFromResource())
{
}

InspectorController::InspectorController(const QVariantMap& configuration)
    : m_configuration(configuration)
{
    registerActions();
}

// The observers added in windowDidLoad capture this object as a plain pointer, so they must be
// gone before it is.
InspectorController::~InspectorController() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

void InspectorController::registerActions()
{
    const auto action = [this](const char* name, void (InspectorController::*member)(platform::Object*)) {
        registerAction(QString::fromLatin1(name), [this, member](platform::Object* sender) { (this->*member)(sender); });
    };
    action("toggleInspector:", &InspectorController::toggleInspector);
    action("toggleInspectorFromMenuItem:", &InspectorController::toggleInspectorFromMenuItem);
    action("toggleLocked:", &InspectorController::toggleLocked);
    action("toggleLockedByTag:", &InspectorController::toggleLockedByTag);
    action("togglePreview:", &InspectorController::togglePreview);
    action("togglePreviewByTag:", &InspectorController::togglePreviewByTag);
    // showInspectorByTag takes a number, not a sender, so the tag is read here.
    registerAction(QStringLiteral("showInspectorByTag:"),
                   [this](platform::Object* sender) { showInspectorByTag(senderTag(sender)); });
}

// ================= The panel

std::shared_ptr<platform::Window> InspectorController::makeWindow()
{
    // Stacked from the bottom: placeholder 4, button band 22, pane area 300, together 326. The
    // preview starts hidden, so its height is not counted.
    const double height = kPaneHeight + kButtonBand + kPlaceholderHeight;
    auto panel = std::make_shared<DyInspectorPanel>(Rect(60, 300, kWidth, height));
    panel->setFloatingPanel(true);
    panel->setTitle(platform::StringsTable::localizedString(QStringLiteral("Info")));
    const auto content = panel->contentView();

    // The pane area: a scroll view whose flipped document is the content view.
    m_backgroundView = std::make_shared<platform::View>(Rect(0, kPlaceholderHeight + kButtonBand, kWidth, kPaneHeight));
    // The pane area takes up the panel's changes of height; the button, the line and the preview
    // place keep their height and their distance to the bottom edge.
    m_backgroundView->setAutoresizingMask(platform::ViewWidthSizable | platform::ViewHeightSizable);
    auto scroll = std::make_shared<InspectorScrollView>(Rect(0, 0, kWidth, kPaneHeight));
    scroll->setAutoresizingMask(platform::ViewWidthSizable | platform::ViewHeightSizable);
    scroll->setHasVerticalScroller(true);
    m_contentView = std::make_shared<InspectorContentView>(Rect(0, 0, kWidth, kPaneHeight));
    scroll->setDocumentView(m_contentView);
    scroll->awakeFromNib();
    m_backgroundView->addSubview(scroll);
    content->addSubview(m_backgroundView);

    m_expandPreviewButton = std::make_shared<platform::Button>(Rect(6, kPlaceholderHeight + 4, 14, 14), platform::Button::Type::Switch);
    m_expandPreviewButton->setAutoresizingMask(platform::ViewMaxYMargin);
    m_expandPreviewButton->setAction(QStringLiteral("togglePreview:"), this);
    content->addSubview(m_expandPreviewButton);
    m_dividerLine = std::make_shared<DividerLine>(Rect(26, kPlaceholderHeight + 10, kWidth - 32, 1));
    m_dividerLine->setAutoresizingMask(platform::ViewWidthSizable | platform::ViewMaxYMargin);
    content->addSubview(m_dividerLine);

    // The preview place: the placeholder while the preview is hidden.
    m_placeholderView = std::make_shared<platform::View>(Rect(0, 0, kWidth, kPlaceholderHeight));
    m_placeholderView->setAutoresizingMask(platform::ViewWidthSizable);
    // Not added to the panel yet: setPreviewVisible exchanges it with the placeholder.
    m_previewBox = std::make_shared<platform::View>(Rect(0, 0, kWidth, kPreviewHeight));
    m_previewBox->setAutoresizingMask(platform::ViewWidthSizable);
    m_itemField = std::make_shared<platform::TextField>(Rect(8, 4, kWidth - 16, kPreviewHeight - 8));
    m_itemField->setEditable(false);
    m_itemField->setAutoresizingMask(platform::ViewWidthSizable);
    m_previewBox->addSubview(m_itemField);
    content->addSubview(m_placeholderView);
    // setPreviewVisible takes the place of the next view from this one, so it must be set before
    // windowDidLoad shows the preview.
    m_currentPreview = m_placeholderView;

    // The no-item pane.
    m_noEventView = std::make_shared<InspectorViewController>();
    m_noEventView->setDelegate(this);
    auto noEvent = std::make_shared<platform::View>(Rect(0, 0, kWidth, 80));
    m_messageField = platform::TextField::labelWithString(QString(), Rect(10, 30, kWidth - 20, 20));
    m_messageField->setAlignment(platform::TextAlignment::Center);
    m_messageField->setAutoresizingMask(platform::ViewWidthSizable);
    noEvent->addSubview(m_messageField);
    m_noEventView->setContentView(noEvent);
    m_noEventView->awakeFromNib();

    previewCell()->setDisplayDate(true);
    m_itemField->setCell(previewCell());
    return panel;
}

void InspectorController::windowDidLoad()
{
    WindowController::windowDidLoad();
    DyInspectorPanel* shown = panel();
    // A pane must be in place before setPreviewVisible below, which asks the current pane whether
    // it can have a preview. There is no toolbar yet, so the tag looked up is 0.
    setCurrentViewForEvent(nullptr);
    m_toolbarDelegate = ToolbarDelegate::toolbarDelegate(this, QStringLiteral("Inspector"));
    shown->setToolbar(m_toolbarDelegate->makeToolbar(kToolbarIdentifier));
    // The chooser lists this inspector's panes.
    if (platform::Matrix* matrix = chooser())
        InspectorChooserController::fillChooser(*matrix, m_configuration);
    // The frame kept is read before the preview's resizing could store another.
    auto& defaults = platform::UserDefaults::standard();
    const QString frame = defaults.objectForKey(kFrameKey).toString();
    const QVariant show = defaults.objectForKey(kShowPreviewKey);
    // Without a stored choice the preview is shown.
    if (!show.isValid() || show.toBool()) {
        m_expandPreviewButton->setState(1);
        setPreviewVisible(true);
    }
    if (!frame.isEmpty())
        shown->setFrameFromString(frame);
    // From here on saveFrame stores the frame; the moves and resizes of the set-up above were not
    // recorded.
    m_loaded = true;

    const auto self = sharedAs<InspectorController>();
    auto& center = platform::NotificationCenter::defaultCenter();
    const auto observe = [&](const QString& name, void (InspectorController::*handler)(const platform::Notification&)) {
        center.addObserver(self, name, QVariant(), [this, handler](const platform::Notification& n) { (this->*handler)(n); });
    };
    // Added last, when the views and panes the handlers use exist. Until the panel is first loaded
    // no notification is followed; showWindow makes up for that by asking the main window for its
    // item.
    observe(platform::Window::DidBecomeMainNotification, &InspectorController::mainWindowChanged);
    observe(platform::WindowDidBecomeKeyNotification, &InspectorController::windowDidBecomeKey);
    observe(QStringLiteral("EventChanged"), &InspectorController::eventChanged);
    observe(QStringLiteral("EventSelected"), &InspectorController::eventSelected);
    observe(QStringLiteral("EventDeleted"), &InspectorController::eventDeleted);
}

// Goes past the test in window() for a loaded panel, so code that must not bring the panel into
// being has to ask isWindowLoaded first.
DyInspectorPanel* InspectorController::panel() { return static_cast<DyInspectorPanel*>(WindowController::window()); }

platform::Window* InspectorController::window() const
{
    // A mere question, such as isVisible or a search in the toolbar, gets nothing before the panel
    // is loaded instead of causing it to load.
    return isWindowLoaded() ? const_cast<InspectorController*>(this)->WindowController::window() : nullptr;
}

bool InspectorController::isVisible() const
{
    const platform::Window* shown = window();
    return shown && shown->isVisible();
}

void InspectorController::showWindow(platform::Object* sender)
{
    panel();
    WindowController::showWindow(sender);
    // Must follow the showing, because setEvent drops the item while the panel is hidden.
    setMainWindow(platform::Application::mainWindow());
}

// The panel is shown first because the chooser lives in its toolbar. The cell is selected before
// toggleInspector, which reads the tag back from the chooser.
void InspectorController::showInspectorByTag(int tag)
{
    if (!isVisible())
        showWindow(nullptr);
    if (platform::Matrix* matrix = chooser())
        matrix->selectCellWithTag(tag);
    toggleInspector(nullptr);
}

void InspectorController::showInspectorByIdentifier(const QString& name)
{
    if (!isVisible())
        showWindow(nullptr);
    // An unknown name or an entry without a readable tag ends here, with the panel shown but its
    // pane unchanged. The same holds for the pane already chosen.
    const std::optional<int> tag = tagOf(inspectorConfigurationForKey(name).value(kTag));
    if (!tag || *tag == selectedInspectorTag())
        return;
    if (platform::Matrix* matrix = chooser())
        matrix->selectCellWithTag(*tag);
    toggleInspector(nullptr);
}

bool InspectorController::isEditingColor() const
{
    return m_currentViewController && m_currentViewController->isEditingColor();
}

// Does not show or hide the panel: it puts up the pane of the chooser's selected cell for the
// present item and refreshes the display.
void InspectorController::toggleInspector(platform::Object*)
{
    setCurrentViewForEvent(m_event);
    updateUI();
}

// Takes the pane from the sender's tag and not from the chooser.
void InspectorController::toggleInspectorFromMenuItem(platform::Object* sender)
{
    setCurrentViewForEvent(m_event, senderTag(sender));
    updateUI();
}

// ================= The pane configuration

QVariantMap InspectorController::inspectorConfigurationForTag(int tag) const
{
    const QString name = inspectorNameForTag(tag);
    // A null name means that no pane has this tag; isNull keeps that apart from an entry whose
    // name is merely empty.
    return name.isNull() ? QVariantMap() : inspectorConfigurationForKey(name);
}

QString InspectorController::inspectorNameForTag(int tag) const
{
    const QVariantMap panes = m_configuration.value(kDefaultInspectors).toMap();
    for (auto it = panes.cbegin(); it != panes.cend(); ++it) {
        // An entry without a readable tag equals no number. The entries run in the order of their
        // names, so of two with the same tag the first name wins, as it does in the chooser.
        if (tagOf(it.value().toMap().value(kTag)) == tag)
            return it.key();
    }
    return QString();
}

QVariantMap InspectorController::inspectorConfigurationForKey(const QString& name) const
{
    return m_configuration.value(kDefaultInspectors).toMap().value(name).toMap();
}

int InspectorController::selectedInspectorTag() const
{
    const platform::Matrix* matrix = chooser();
    const platform::CellRef cell = matrix ? matrix->selectedCell() : nullptr;
    // 0 also stands for no toolbar, no chooser or no selected cell, so an entry tagged 0 would be
    // found in those cases.
    return cell ? cell->tag() : 0;
}

QVariantMap InspectorController::selectedInspectorDictionary() const
{
    return inspectorConfigurationForTag(selectedInspectorTag());
}

std::shared_ptr<platform::ToolbarItem> InspectorController::toolbarItemForIdentifier(const QString& identifier) const
{
    const platform::Window* shown = window();
    return shown && shown->toolbar() ? shown->toolbar()->itemWithIdentifier(identifier) : nullptr;
}

platform::Matrix* InspectorController::chooser() const
{
    const auto item = toolbarItemForIdentifier(kChooserItem);
    return item ? dynamic_cast<platform::Matrix*>(item->view().get()) : nullptr;
}

platform::Button* InspectorController::buttonOfItem(const QString& identifier) const
{
    const auto item = toolbarItemForIdentifier(identifier);
    return item ? dynamic_cast<platform::Button*>(item->view().get()) : nullptr;
}

// Makes a pane on first use and returns the same one afterwards. A class the registry cannot make
// gives nothing and is not remembered, so the next call tries again. A pane whose interface fails
// to load is kept all the same; exchangePane copes with its missing view.
InspectorViewController* InspectorController::paneForName(const QString& name)
{
    if (const auto found = m_panes.constFind(name); found != m_panes.cend())
        return found->get();
    QVariantMap entry = inspectorConfigurationForKey(name);
    auto pane = platform::ClassRegistry<InspectorViewController>::shared().create(entry.value(kControllerClass).toString());
    if (!pane)
        return nullptr;
    // Set before the interface is loaded, so that awakeFromNib already finds the delegate.
    pane->setDelegate(this);
    const QString nib = entry.value(kNibFile).toString();
    if (!nib.isEmpty()) {
        if (platform::ViewBuilders::loadNibNamed(nib, *pane))
            pane->awakeFromNib();
        else
            platform::log(QStringLiteral("Inspector: loading of nib file %1 failed!").arg(nib));
    }
    // From now on the configuration holds the pane.
    entry.insert(kInspectorEntry, platform::toVariant(pane));
    // Nested dictionaries are copied out by value, so the changed entry has to be put back level
    // by level.
    QVariantMap panes = m_configuration.value(kDefaultInspectors).toMap();
    panes.insert(name, entry);
    m_configuration.insert(kDefaultInspectors, panes);
    // This keeps the pane alive; the returned pointer and m_currentViewController do not own it.
    m_panes.insert(name, pane);
    return pane.get();
}

// ================= The inspected item

void InspectorController::setEvent(const std::shared_ptr<Event>& event)
{
    InspectorViewController* pane = m_currentViewController;
    // There are three cases: a hidden panel only lets go of its item, a write in progress only
    // notes the new item, and otherwise item and pane are exchanged and the display refreshed.
    if (!isVisible()) {
        // A hidden panel forgets its item and shows nothing new.
        if (m_event) {
            if (pane)
                pane->willSetEvent(nullptr);
            m_event.reset();
            // A write cut short by hiding the panel must not hold back later changes.
            m_isUpdatingData = false;
            if (pane)
                pane->didSetEvent(nullptr);
        }
        return;
    }
    if (m_isUpdatingData) {
        // The pane that writes finishes first and asks for the refresh.
        m_event = event;
        return;
    }
    if (event != m_event) {
        // The argument is a reference, and ending the edit can run code that changes what it
        // refers to. The copy stays the item that was asked for.
        const std::shared_ptr<Event> keep = event;
        // A text being edited goes to the item inspected so far.
        endEditing();
        // The outgoing pane hears willSetEvent and the incoming one didSetEvent. They can differ,
        // because setCurrentViewForEvent may exchange the pane in between, so the member is read
        // anew each time.
        if (m_currentViewController)
            m_currentViewController->willSetEvent(keep);
        m_event = keep;
        setCurrentViewForEvent(keep);
        if (m_currentViewController)
            m_currentViewController->didSetEvent(keep);
    }
    // Reached for an unchanged item too; eventChanged relies on this to refresh the display after
    // an edit.
    updateUI();
    if (m_currentViewController)
        m_currentViewController->didSetAndUpdateEvent(m_event);
}

void InspectorController::setMainWindow(platform::Window* window) { setSelectedEventForWindow(window); }

void InspectorController::setSelectedEventForWindow(platform::Window* window)
{
    // No window clears the item, but a window that is not a calendar window leaves it as it is.
    if (!window) {
        setEvent(nullptr);
        return;
    }
    if (const auto* calendarWindow = dynamic_cast<DyCalendarWindowControllerSupport*>(window->delegate()))
        setEvent(calendarWindow->selectedEvent());
}

void InspectorController::setCurrentViewForEvent(const std::shared_ptr<Event>& event)
{
    setCurrentViewForEvent(event, selectedInspectorTag());
}

void InspectorController::setCurrentViewForEvent(const std::shared_ptr<Event>& event, int tag)
{
    if (!isWindowLoaded())
        return;
    // Done while the old pane is still in place, so that the typed text reaches the pane it was
    // typed into.
    endEditing();
    const QString name = inspectorNameForTag(tag);
    InspectorViewController* candidate = name.isNull() ? nullptr : paneForName(name);
    InspectorViewController* pane = candidate;
    QString message;
    // The no-item pane stands in both for a tag without a pane and for a pane that refuses the
    // item. Only the second has a message to show.
    if (!candidate || !candidate->canInspectEvent(event)) {
        pane = m_noEventView.get();
        message = candidate ? candidate->messageToInspectEvent(event) : QString();
    }
    // A pane that stays is not taken out and put back, so its hooks for adding and removing do not
    // run.
    if (pane != m_currentViewController)
        exchangePane(pane);
    // A null message leaves the text shown before.
    if (m_currentViewController == m_noEventView.get() && !message.isNull())
        m_messageField->setStringValue(message);
}

// The order of the hooks is fixed: the old pane is told before its view goes, the new one before
// its size is read and again once its view is in. m_currentViewController still names the old pane
// during all of them.
void InspectorController::exchangePane(InspectorViewController* pane)
{
    const std::shared_ptr<platform::View> view = pane->contentView();
    if (m_currentViewController)
        m_currentViewController->willRemoveContentView();
    // The views stay alive: their panes own them.
    while (!m_contentView->subviews().empty())
        m_contentView->subviews().back()->removeFromSuperview();
    m_contentView->setFrameOrigin(platform::Point(0, 0));
    Size size = m_contentView->frame().size;
    pane->willAddContentView();
    const Size minimum = pane->minSize();
    // The width never shrinks here, while the height is just what the pane needs: a content view
    // 640 wide and a pane asking for 300 by 420 give 640 by 420. What exceeds the visible area is
    // left to the scroll view.
    size = Size(std::max(size.width, minimum.width), minimum.height);
    if (view) {
        view->setFrame(Rect(platform::Point(0, 0), size));
        m_contentView->addSubview(view);
    }
    pane->didAddContentView();
    m_currentViewController = pane;
    m_contentView->setFrameSize(size);
}

void InspectorController::endEditing()
{
    if (!isWindowLoaded())
        return;
    DyInspectorPanel* shown = panel();
    // Making the panel itself first responder asks the edited field to finish and hand over its
    // text. If the field refuses, the edit is ended by force.
    if (!shown->makeFirstResponder(shown))
        shown->endEditingFor(nullptr);
}

// ================= Edits from panes

DyEventEditingDocument* InspectorController::inspectedDocument() { return inspectedDocumentForEvent(m_event); }

DyEventEditingDocument* InspectorController::inspectedDocumentForEvent(const std::shared_ptr<Event>& event) const
{
    platform::Window* main = platform::Application::mainWindow();
    // A calendar window in front decides alone: its document is the answer even when it is not an
    // editing document and the cast gives nothing. Only without such a window is the item's own
    // first document looked up.
    if (auto* controller = dynamic_cast<platform::WindowController*>(main ? main->delegate() : nullptr);
        controller && dynamic_cast<DyCalendarWindowControllerSupport*>(controller))
        return dynamic_cast<DyEventEditingDocument*>(controller->document());
    if (!event)
        return nullptr;
    const auto documents = DyCalendarManager::sharedCalendarManager().documentsForEvent(event);
    return documents && !documents->empty() ? dynamic_cast<DyEventEditingDocument*>(documents->front().get()) : nullptr;
}

bool InspectorController::isLocked() const { return m_event && m_event->isLocked(); }

// The argument goes in and out. The document may answer with another object for the same request,
// and the caller must go on with that one; on failure the argument is null.
bool InspectorController::canUpdateEvent(std::shared_ptr<Event>& event)
{
    DyEventEditingDocument* document = inspectedDocumentForEvent(event);
    const std::shared_ptr<Event> answer = document && event ? document->prepareUpdateEvent(event) : nullptr;
    if (!answer) {
        event = nullptr;
        return false;
    }
    // The object that will be edited also has to be the one on display.
    if (answer != event)
        setEvent(answer);
    event = answer;
    return true;
}

void InspectorController::updateEventKey(const std::shared_ptr<Event>& event, const QString& key)
{
    DyEventEditingDocument* document = inspectedDocumentForEvent(event);
    if (!event || !document)
        return;
    // The document is brought up to date before the notification, so that observers find it
    // already changed.
    document->updateEvent(event);
    // Every entry that has a value, also without a main window.
    QVariantMap dictionary{{kEventKey, platform::toVariant(event)}};
    platform::Window* main = platform::Application::mainWindow();
    if (const QVariant sender = platform::objectVariant(dynamic_cast<platform::WindowController*>(main ? main->delegate() : nullptr));
        sender.isValid())
        dictionary.insert(QStringLiteral("Sender"), sender);
    // A null key leaves the entry out, so observers must not count on "Key".
    if (!key.isNull())
        dictionary.insert(QStringLiteral("Key"), key);
    dictionary.insert(kInspector, kInspector);
    // This controller observes the name as well: for the inspected item its own eventChanged then
    // refreshes title, lock button and pane.
    platform::NotificationCenter::defaultCenter().postNotificationName(QStringLiteral("EventChanged"), dictionary);
}

// ================= Lock

void InspectorController::setEventLocked(bool flag)
{
    // True only if the item is in the opposite state, so asking for the present state touches
    // neither the document nor the server.
    const auto changes = [flag](const Event& event) { return flag ? event.isUnlocked() : event.isLocked(); };
    // A copy of its own, because canUpdateEvent may put another object in its place.
    std::shared_ptr<Event> event = m_event;
    if (!event || !changes(*event))
        return;
    // A shared calendar is fetched and locked on its server first, so that
    // the change neither is lost at the next fetch nor overwrites another
    // user's; the fetched item may be another object, or in the state asked.
    if (needsServerLock(event) && (!canUpdateEvent(event) || !changes(*event)))
        return;
    DyEventEditingDocument* document = inspectedDocumentForEvent(event);
    // Without its document the change could be neither undone nor saved.
    if (!document)
        return;
    // Told before the change, while the item still has its old state; updateEventKey follows after
    // it.
    document->willUpdateEventKey(event, QStringLiteral("locked"));
    if (flag)
        event->lock();
    else
        event->unlock();
    updateEventKey(event, QStringLiteral("locked"));
}

void InspectorController::toggleLocked(platform::Object* sender)
{
    const auto* button = dynamic_cast<platform::Button*>(sender);
    // The button's state is taken as the state wanted. A sender that is not a button asks for
    // unlocking.
    setEventLocked(button && button->state() != 0);
}

void InspectorController::toggleLockedByTag(platform::Object* sender)
{
    const int tag = senderTag(sender);
    // Tag 1 locks, and each other tag unlocks.
    setEventLocked(tag == 1);
    if (platform::Button* button = buttonOfItem(kLockItem))
        button->setState(tag);
}

void InspectorController::updateLocked()
{
    platform::Button* button = buttonOfItem(kLockItem);
    if (!button)
        return;
    const bool locked = isLocked();
    button->setState(locked ? 1 : 0);
    // Without an item there is nothing to lock: the button shows unlocked and cannot be used.
    button->setEnabled(m_event != nullptr);
    button->setToolTip(platform::StringsTable::localizedString(locked ? QStringLiteral("Unlock event to enable editing")
                                                                      : QStringLiteral("Lock event to disable editing")));
}

// ================= Preview

bool InspectorController::hasPreview() const
{
    // Either the stored choice or a pressed preview button in the toolbar is enough.
    if (platform::UserDefaults::standard().boolForKey(kShowPreviewKey))
        return true;
    const platform::Button* button = buttonOfItem(kPreviewItem);
    return button && button->state() != 0;
}

void InspectorController::updatePreview()
{
    // The field is missing until makeWindow has run.
    if (!hasPreview() || !m_itemField)
        return;
    previewCell()->setDisplayDate(true);
    previewCell()->setEvent(m_event);
    m_itemField->setNeedsDisplay(true);
}

void InspectorController::setPreviewVisible(bool flag)
{
    const bool can = m_currentViewController && m_currentViewController->canHavePreview();
    // Stored even when nothing can be shown now. It must also come before updatePreview below,
    // which does nothing unless hasPreview finds the choice.
    platform::UserDefaults::standard().setObject(flag, kShowPreviewKey);
    DyInspectorPanel* shown = isWindowLoaded() ? panel() : nullptr;
    if (!can || !shown) {
        // The switch goes back to off because no preview appears, although the choice stays
        // stored.
        if (flag && m_expandPreviewButton)
            m_expandPreviewButton->setState(0);
        setNeedsUpdate(true);
        return;
    }
    const std::shared_ptr<platform::View> old = m_currentPreview;
    const Rect oldFrame = old->frame();
    old->removeFromSuperview();
    std::shared_ptr<platform::View> next;
    if (flag) {
        next = m_previewBox;
        updatePreview();
    } else {
        previewCell()->setEvent(nullptr);
        next = m_placeholderView;
    }
    // Showing gives 44 - 4 = 40 and hiding gives -40. Asking for the state already shown gives 0
    // and leaves the frame alone.
    const double heightChange = next->frame().size.height - oldFrame.size.height;
    // The top edge stays: the pane area, the button and the line keep their
    // distance to it while the panel's bottom moves.
    m_backgroundView->setAutoresizingMask(platform::ViewWidthSizable | platform::ViewMinYMargin);
    m_expandPreviewButton->setAutoresizingMask(platform::ViewMinYMargin);
    m_dividerLine->setAutoresizingMask(platform::ViewWidthSizable | platform::ViewMinYMargin);
    Rect frame = shown->frame();
    // With y running upwards, moving the origin down by as much as the height grows keeps the top
    // edge where it was.
    frame.origin.y -= heightChange;
    frame.size.height += heightChange;
    shown->setFrame(frame, true, shown->isVisible());
    // Without an animation the new frame is already in force and the usual masks can return.
    // Otherwise windowDidUpdate restores them once the animation is over.
    if (!shown->isAnimatingFrame())
        restoreAutoresizing();
    m_currentPreview = next;
    // A view outside the panel does not follow its width, so the present width is given to it
    // here; its own height is kept.
    next->setFrame(Rect(oldFrame.origin, Size(shown->contentView()->frame().size.width, next->frame().size.height)));
    shown->contentView()->addSubview(next);
    setNeedsUpdate(true);
}

// The masks makeWindow sets. Left in their other state, they would keep the pane area's height
// fixed when the user resizes the panel. Calling this repeatedly does no harm.
void InspectorController::restoreAutoresizing()
{
    m_backgroundView->setAutoresizingMask(platform::ViewWidthSizable | platform::ViewHeightSizable);
    m_expandPreviewButton->setAutoresizingMask(platform::ViewMaxYMargin);
    m_dividerLine->setAutoresizingMask(platform::ViewWidthSizable | platform::ViewMaxYMargin);
}

void InspectorController::togglePreview(platform::Object*)
{
    // After the button's own handling of the click.
    const std::weak_ptr<InspectorController> weak = sharedAs<InspectorController>();
    // The weak reference lets the timer fire after the controller is gone without reaching into
    // it.
    m_previewTimer = platform::Timer::scheduledTimer(0.0, [weak](platform::Timer&) {
        if (const auto self = weak.lock())
            self->delayedTogglePreview();
    });
}

void InspectorController::delayedTogglePreview()
{
    setPreviewVisible(m_expandPreviewButton && m_expandPreviewButton->state() != 0);
}

void InspectorController::togglePreviewByTag(platform::Object* sender) { setPreviewVisible(senderTag(sender) != 0); }

// ================= Display

void InspectorController::updateUI()
{
    if (!isWindowLoaded())
        return;
    panel()->setTitle(windowTitle());
    updatePreview();
    updateLocked();
    if (InspectorViewController* pane = m_currentViewController) {
        // A pane first hears which item is coming, then fills its controls, then learns that the
        // display is done.
        pane->willDisplayEvent(m_event);
        pane->update();
        pane->didDisplayedByDelegate(this);
    }
}

QString InspectorController::windowTitle() const
{
    return windowTitleForDocumentDisplayName(platform::StringsTable::localizedString(QStringLiteral("Info")));
}

QString InspectorController::windowTitleForDocumentDisplayName(const QString& displayName) const
{
    const QVariantMap entry = selectedInspectorDictionary();
    // Three forms are possible: the plain display name without a chosen pane, the pane's label
    // without an item, and both kind and label otherwise. A kind shown as "Task" with the label
    // "Notes" gives "Task - Notes".
    if (entry.isEmpty())
        return displayName;
    const QString label = entry.value(kLabel).toString();
    if (!m_event)
        return label;
    return QStringLiteral("%1 - %2").arg(platform::StringsTable::localizedString(m_event->className()), label);
}

// ================= Toolbar owner

platform::Responder* InspectorController::targetForKey(const QString& key)
{
    if (key == u"delegate")
        return this;
    // Looked up at each call, because the document depends on the main window and the item of the
    // moment.
    if (key == u"document")
        return dynamic_cast<platform::Responder*>(inspectedDocument());
    if (key == u"window")
        return isWindowLoaded() ? panel() : nullptr;
    if (key == u"controller")
        return m_currentViewController;
    return nullptr;
}

bool InspectorController::validateToolbarItem(const platform::ToolbarItem& item) const
{
    platform::log(QStringLiteral("InspectorController: -(BOOL)validateToolbarItem: %1").arg(item.description()));
    // No item is disabled here; updateLocked switches the lock button itself.
    return true;
}

// ================= Window delegate

void InspectorController::windowDidBecomeKey(const platform::Notification& notification)
{
    // Observed for all windows, not only the panel, so the window has to be told apart below.
    const auto* key = dynamic_cast<platform::Window*>(notification.objectRef().get());
    if (!key || !isWindowLoaded())
        return;
    DyInspectorPanel* shown = panel();
    // The focus card is drawn only in the key window, so gaining the keyboard calls for a redraw.
    if (key == shown)
        m_contentView->setNeedsDisplay(true);
    // While an alarm window has the keyboard the panel takes no input, until a calendar window
    // becomes key. Other windows leave the setting as it is.
    if (DyInspectorPanel::isAlarmWindow(key))
        shown->setAcceptsInput(false);
    else if (DyInspectorPanel::isCalendarWindow(key))
        shown->setAcceptsInput(true);
}

void InspectorController::windowDidResignKey(platform::Window* window)
{
    if (!isWindowLoaded() || window != panel())
        return;
    // Typed text is handed over before the pane is told that the panel lost the keyboard.
    endEditing();
    if (m_currentViewController)
        m_currentViewController->windowDidResignKey(window);
}

void InspectorController::windowDidUpdate(platform::Window* window)
{
    if (isWindowLoaded() && !panel()->isAnimatingFrame())
        restoreAutoresizing();
    // Several requests made with setNeedsUpdate end in one refresh. During a write the request
    // stays noted and is met at a later update.
    if (!m_needsUpdate || m_isUpdatingData)
        return;
    // Cleared first, so that a request made during the refresh is kept for the next update.
    m_needsUpdate = false;
    updateUI();
}

bool InspectorController::windowShouldClose(platform::Window* window)
{
    // The panel is only put away, to come back with showWindow.
    window->orderOut();
    // Called by hand, since answering false means the window does not really close. The panel is
    // already hidden here, so setEvent only lets go of the item.
    windowWillClose(window);
    return false;
}

void InspectorController::windowWillClose(platform::Window*) { setEvent(nullptr); }

void InspectorController::windowDidMove(platform::Window*) { saveFrame(); }

void InspectorController::windowDidResize(platform::Window*) { saveFrame(); }

void InspectorController::saveFrame()
{
    // Moves and resizes during windowDidLoad must not replace the stored frame before it has been
    // applied.
    if (m_loaded && isWindowLoaded())
        platform::UserDefaults::standard().setObject(panel()->stringWithSavedFrame(), kFrameKey);
}

platform::UndoManager* InspectorController::windowWillReturnUndoManager(platform::Window* window)
{
    // With a pane in place its answer counts, even if that is no undo manager.
    if (m_currentViewController)
        return m_currentViewController->windowWillReturnUndoManager(window);
    return WindowController::windowWillReturnUndoManager(window);
}

platform::FieldEditor* InspectorController::windowWillReturnFieldEditor(platform::Window* window, platform::Object* client)
{
    return m_currentViewController ? m_currentViewController->windowWillReturnFieldEditor(window, client) : nullptr;
}

// ================= Notifications

void InspectorController::mainWindowChanged(const platform::Notification& notification)
{
    // A notification whose object is not a window counts as no window and clears the item.
    setMainWindow(dynamic_cast<platform::Window*>(notification.objectRef().get()));
}

void InspectorController::eventSelected(const platform::Notification& notification)
{
    const auto event = platform::fromVariant<std::shared_ptr<Event>>(notification.objectDictionary().value(kEventKey));
    // A selection without an item is passed on as null and clears the inspector, unless it is
    // already empty.
    if (event != m_event)
        setEvent(event);
}

void InspectorController::eventChanged(const platform::Notification& notification)
{
    const auto event = platform::fromVariant<std::shared_ptr<Event>>(notification.objectDictionary().value(kEventKey));
    // Changes to other items are ignored. For the inspected one setEvent skips the exchange and
    // only refreshes.
    if (event && event == m_event)
        setEvent(event);
}

void InspectorController::eventDeleted(const platform::Notification& notification)
{
    // A deletion carrying the inspector's marker leaves the item in place; one without it clears
    // the inspector, whichever item was deleted.
    if (!notification.objectDictionary().contains(kInspector))
        setEvent(nullptr);
}
