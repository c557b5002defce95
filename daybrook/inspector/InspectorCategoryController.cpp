/*
 * Shows one calendar, group or smart group node of the category tree and writes edits back to it.
 * The node comes from the main window's selection, from an inspected event or from a notification,
 * and updateCategory fills the controls from it. The control actions edit m_category, then call
 * saveChangesForCategory, which writes the owning document and posts kCategoriesChanged; this pane
 * listens to that notification too, so its controls are refreshed. Changes of name or location may
 * first put a question to the user, and renameCalendar finishes them once the answer is in. The
 * interface must be built before the controls can be filled.
 */
#include "daybrook/inspector/InspectorCategoryController.h"

#include "DyXMLControl/DyCalendarDocumentTypes.h"
#include "DyDOMModel/DyDocumentLocation.h"
#include "DyDOMModel/DyXMLDocument.h"
#include "DyXMLParser/StringDyXMLURLStringExtensions.h"
#include "daybrook/inspector/InspectorFlippedView.h"
#include "daybrook/inspector/InspectorViewDelegate.h"
#include "daybrook/inspector/NSBundleExtensions.h"
#include "daybrook/model/CalendarModel.h"
#include "daybrook/model/CategoryEditingExtensions.h"
#include "daybrook/model/CategoryExtensions.h"
#include "daybrook/model/CategoryNodeExtensions.h"
#include "daybrook/model/DyCalendarDocument.h"
#include "daybrook/model/DyFolderSettings.h"
#include "daybrook/model/DyXMLColorExtensions.h"
#include "daybrook/model/EventDisplayDateExtensions.h"
#include "daybrook/views/AlertExtensions.h"
#include "daybrook/views/DyCalendarWindowControllerSupport.h"
#include "daybrook/views/DyCustomColorExtensions.h"
#include "daybrook/views/DyEventEditingDocument.h"
#include "daybrook/views/ImageAndTextCell.h"
#include "daybrookLogic/Event.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/PathText.h"
#include "platform/core/StringsTable.h"
#include "platform/core/URLText.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ColorPanel.h"
#include "platform/ui/ColorWell.h"
#include "platform/ui/Document.h"
#include "platform/ui/Menu.h"
#include "platform/ui/PopUpButton.h"
#include "platform/ui/SavePanel.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewBuilders.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowController.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>

namespace Cat = CategoryExtensions;
using platform::Rect;
using StringDyXMLURLStringExtensions::percentEscapeString;
using StringDyXMLURLStringExtensions::unpercentEscapeString;

namespace {

const QString kNameAttribute = QStringLiteral("name");
const QString kLocal = QStringLiteral("local");
const QString kHref = QStringLiteral("href");
const QString kColorAttribute = QStringLiteral("color");
const QString kSync = QStringLiteral("sync");
const QString kSyncURL = QStringLiteral("syncURL");
const QString kYes = QStringLiteral("yes");
// These three are keys of the notification dictionaries. Category is read from incoming
// notifications, while Sender and Key go out with the pane's own changes.
const QString kCategoryEntry = QStringLiteral("Category");
const QString kSender = QStringLiteral("Sender");
const QString kKey = QStringLiteral("Key");

const platform::ClassRegistration<InspectorViewController, InspectorCategoryController> categoryRegistration(
    QStringLiteral("InspectorCategoryController"));

QString categoriesText(const char* key)
{
    return platform::StringsTable::localizedString(QString::fromUtf8(key), InspectorCategoryController::kCategoriesTable);
}
QString colorsText(const char* key)
{
    return platform::StringsTable::localizedString(QString::fromUtf8(key), DyCustomColorExtensions::kColorsTable);
}
QString text(const char* key) { return platform::StringsTable::localizedString(QString::fromUtf8(key)); }

// The format with each "%@" replaced by the next value.
QString filled(QString format, const QStringList& values)
{
    for (const QString& value : values) {
        const qsizetype at = format.indexOf(QLatin1String("%@"));
        // Values left over once the placeholders run out are dropped, and placeholders without a
        // value stay in the text. "%@: %@" with "Today" and "Monday" gives "Today: Monday".
        if (at < 0)
            break;
        format.replace(at, 2, value);
    }
    return format;
}

// The local attribute wins when a node has both, so edits and renames change the local copy's
// location and leave href alone.
QString locationKey(const DyXMLNode& node) { return node.attributeForName(kLocal) ? kLocal : kHref; }

// ---------------------------------------------------------------- The interface

constexpr double kCategoryPageWidth = 400;
// Eight rows start at y = 8 and step by 28, so the last one, the color row, starts at 204. Its
// well spans 203 to 227, which fits in 240. Another row needs a taller page.
constexpr double kCategoryPageHeight = 240;
constexpr double kLabelWidth = 100;
constexpr double kFieldX = 112;
constexpr double kFieldWidth = 276;
constexpr double kRow = 28;

std::shared_ptr<platform::TextField> field(platform::View& view, double y, double x = kFieldX, double width = kFieldWidth)
{
    auto made = std::make_shared<platform::TextField>(Rect(x, y, width, 22));
    view.addSubview(made);
    return made;
}
// The title is moved down 3 points against the 22 point field of the same row, and it is looked up
// in the strings table, so callers pass the key.
std::shared_ptr<platform::TextField> label(platform::View& view, const char* title, double y)
{
    auto made = platform::TextField::labelWithString(text(title), Rect(8, y + 3, kLabelWidth, 18));
    made->setAlignment(platform::TextAlignment::Right);
    view.addSubview(made);
    return made;
}
std::shared_ptr<platform::TextField> shownOnly(platform::View& view, double y, double x = kFieldX, double width = kFieldWidth)
{
    auto made = platform::TextField::labelWithString(QString(), Rect(x, y + 3, width, 18));
    view.addSubview(made);
    return made;
}

// Creates the controls row by row, wires their actions to the pane by name, and hands them over as
// one set. An owner of another class gets false and is left untouched.
bool buildCategoryInterface(platform::Object& owner)
{
    auto* pane = dynamic_cast<InspectorCategoryController*>(&owner);
    if (!pane)
        return false;
    auto view = std::make_shared<InspectorFlippedView>(Rect(0, 0, kCategoryPageWidth, kCategoryPageHeight));
    InspectorCategoryController::Outlets o;
    double y = 8;
    label(*view, "Name:", y);
    o.labelField = field(*view, y);
    o.labelField->setAction(QStringLiteral("setCategoryLabel:"), pane);
    y += kRow;
    label(*view, "Kind:", y);
    // shownOnly adds 3 to y, so y - 2 puts this field at y + 1: 37 for the row at 36. Its height
    // is then raised from 18 to 22.
    o.typeField = shownOnly(*view, y - 2);
    o.typeField->setFrameSize(platform::Size(kFieldWidth, 22));
    y += kRow;
    label(*view, "Location:", y);
    // The field gives up 80 points to the button beside it: it ends at 308, and the button runs
    // from 314 to 388, the right edge of the full-width fields.
    o.urlField = field(*view, y, kFieldX, kFieldWidth - 80);
    o.urlField->setAction(QStringLiteral("setCategoryURL:"), pane);
    o.moveButton = std::make_shared<platform::Button>(Rect(kFieldX + kFieldWidth - 74, y, 74, 22));
    o.moveButton->setTitle(text("Move…"));
    o.moveButton->setAction(QStringLiteral("moveCalendarAction:"), pane);
    view->addSubview(o.moveButton);
    y += kRow;
    o.syncFileButton = std::make_shared<platform::Button>(Rect(kFieldX, y, 96, 22), platform::Button::Type::Switch);
    o.syncFileButton->setTitle(text("Sync File"));
    o.syncFileButton->setAction(QStringLiteral("toggleSyncFile:"), pane);
    view->addSubview(o.syncFileButton);
    o.syncFileURLField = shownOnly(*view, y, kFieldX + 100, kFieldWidth - 100);
    y += kRow;
    // The titles of this row and the next two are kept as outlets, because updateCategory hides
    // them when the node has no such value.
    o.origLabel = label(*view, "Original:", y);
    o.origField = shownOnly(*view, y);
    y += kRow;
    o.publishedLabel = label(*view, "Published:", y);
    o.publishedField = shownOnly(*view, y);
    y += kRow;
    o.lastLoadedLabel = label(*view, "Last Load:", y);
    o.lastLoadedField = shownOnly(*view, y);
    y += kRow;
    label(*view, "Color:", y);
    o.colorWell = std::make_shared<platform::ColorWell>(Rect(kFieldX, y - 1, 44, 24));
    o.colorWell->setAction(QStringLiteral("categoryColorAction:"), pane);
    view->addSubview(o.colorWell);
    o.colorMenuButton = std::make_shared<platform::PopUpButton>(Rect(kFieldX + 52, y, 160, 22));
    o.colorMenuButton->setAction(QStringLiteral("colorMenuButtonAction:"), pane);
    view->addSubview(o.colorMenuButton);
    // Kept for the interface's sake: the pane opens no location itself.
    o.openURLButton = std::make_shared<platform::Button>(Rect(0, 0, 22, 22));
    pane->setOutlets(o);
    pane->setContentView(view);
    return true;
}

const platform::ViewBuilders::Registration categoryInterface(InspectorCategoryController::kNibName, buildCategoryInterface);

} // namespace

// Maps action names to methods. The names must match the strings given to the controls in
// buildCategoryInterface and, for colorMenuAction:, the action carried by the color menu's items.
InspectorCategoryController::InspectorCategoryController()
{
    const auto action = [this](const char* name, void (InspectorCategoryController::*perform)(platform::Object*)) {
        registerAction(QString::fromLatin1(name), [this, perform](platform::Object* sender) { (this->*perform)(sender); });
    };
    action("setCategoryLabel:", &InspectorCategoryController::setCategoryLabel);
    action("setCategoryURL:", &InspectorCategoryController::setCategoryURL);
    action("moveCalendarAction:", &InspectorCategoryController::moveCalendarAction);
    action("toggleSyncFile:", &InspectorCategoryController::toggleSyncFile);
    action("categoryColorAction:", &InspectorCategoryController::categoryColorAction);
    action("colorMenuAction:", &InspectorCategoryController::colorMenuAction);
    action("colorMenuButtonAction:", &InspectorCategoryController::colorMenuButtonAction);
    // These two names are accepted but have no effect.
    registerAction(QStringLiteral("openCategoryURL:"), [](platform::Object*) {});
    registerAction(QStringLiteral("pathCreation:"), [](platform::Object*) {});
}

InspectorCategoryController::~InspectorCategoryController()
{
    // The notification handlers hold a plain pointer to this object, so they must be gone before
    // it is.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// The controls come as a set: updateCategory tests only m_labelField before it uses the others, so
// a set with a label field needs the rest as well.
void InspectorCategoryController::setOutlets(const Outlets& o)
{
    m_labelField = o.labelField;
    m_typeField = o.typeField;
    m_urlField = o.urlField;
    m_syncFileButton = o.syncFileButton;
    m_syncFileURLField = o.syncFileURLField;
    m_origLabel = o.origLabel;
    m_origField = o.origField;
    m_publishedLabel = o.publishedLabel;
    m_publishedField = o.publishedField;
    m_lastLoadedLabel = o.lastLoadedLabel;
    m_lastLoadedField = o.lastLoadedField;
    m_colorMenuButton = o.colorMenuButton;
    m_colorWell = o.colorWell;
    m_openURLButton = o.openURLButton;
    m_moveButton = o.moveButton;
}

// ================= The pane protocol

void InspectorCategoryController::awakeFromNib()
{
    InspectorViewController::awakeFromNib();
    if (m_typeField) {
        // updateNodeType and updateWithoutNode look for this cell type with a cast and skip the
        // kind row's image and text if they find another.
        m_typeField->setCell(std::make_shared<ImageAndTextCell>());
        m_typeField->setEditable(false);
    }
    // The panel is shared by the whole program, so the setting made here also holds for its other
    // users.
    const auto panel = platform::ColorPanel::sharedColorPanel();
    // The shared panel has no opacity control to switch off.
    panel->setContinuous(false);
    // The pop-up lists the colour menu item for item, and one entry for a
    // colour of the node's own that the list does not hold.
    m_colorMenu = DyCustomColorExtensions::customColorListMenu();
    if (m_colorMenuButton) {
        // Emptying the pop-up first keeps entries from doubling if this runs again. The titles are
        // copied unchanged, since colorMenuButtonAction later finds the menu item by its title.
        m_colorMenuButton->removeAllItems();
        for (const auto& item : m_colorMenu->items())
            if (!item->isSeparatorItem() && item->action() == QLatin1String("colorMenuAction:"))
                m_colorMenuButton->addItemWithTitle(item->title());
        // This entry has no counterpart with a color in the menu. It goes in second place, behind
        // the first color entry.
        m_colorMenuButton->insertItemWithTitle(colorsText("Custom Color"), 1);
    }
}

// Starts listening when the page is about to go on screen; willRemoveContentView undoes it. The
// observers name no particular object, so they hear these notifications from any window, tree or
// color panel.
void InspectorCategoryController::willAddContentView()
{
    InspectorViewController::willAddContentView();
    auto& center = platform::NotificationCenter::defaultCenter();
    const auto self = sharedAs<InspectorCategoryController>();
    // The outer lambda borrows center and self during this method only. The stored handler copies
    // this and the method pointer, so it relies on removeObserver being called in time.
    const auto observe = [&](const QString& name, void (InspectorCategoryController::*handler)(const platform::Notification&)) {
        center.addObserver(self, name, QVariant(), [this, handler](const platform::Notification& n) { (this->*handler)(n); });
    };
    observe(platform::Window::DidBecomeMainNotification, &InspectorCategoryController::mainWindowChanged);
    observe(platform::Window::DidResignMainNotification, &InspectorCategoryController::mainWindowResigned);
    observe(kCategoriesChanged, &InspectorCategoryController::categoryChanged);
    observe(kCategorySelected, &InspectorCategoryController::categorySelected);
    observe(platform::ColorPanel::kColorDidChangeNotification, &InspectorCategoryController::colorChangedNote);
}

void InspectorCategoryController::willRemoveContentView()
{
    // Drops all registrations made under this observer at once, so a page that is off screen no
    // longer follows windows, selection or colors.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// A null event is allowed here: categoryForEvent then gives the node selected in the main window's
// tree.
void InspectorCategoryController::didSetEvent(const std::shared_ptr<Event>& event) { setCategory(categoryForEvent(event)); }

void InspectorCategoryController::willDisplayEvent(const std::shared_ptr<Event>& event)
{
    setCategory(categoryForEvent(event));
}

void InspectorCategoryController::updateEvent(const std::shared_ptr<Event>& event)
{
    InspectorViewController::updateEvent(event);
    // The node is looked up for the event the base class now holds, not for the argument. Without
    // an event, or when the event has no category, the tree's selection is shown.
    const std::shared_ptr<Event> inspected = this->event();
    DyXMLNodeRef node = inspected ? categoryForEvent(inspected) : nullptr;
    if (!node)
        node = selectedCategory();
    // Both calls get the same node, because the actions edit m_category while the controls show
    // what updateCategory was given.
    setCategory(node);
    updateCategory(node);
}

// An active well means that changes in the shared color panel are meant for this node; setColor
// and colorChangedNote both rely on it.
bool InspectorCategoryController::isEditingColor() const { return m_colorWell && m_colorWell->isActive(); }

// ================= The node

DyCalendarWindowControllerSupport* InspectorCategoryController::mainWindowController() const
{
    platform::Window* main = platform::Application::mainWindow();
    // A cast from null gives null, so having no main window and having one with another kind of
    // delegate look the same to callers. The pointer is not owned and is looked up afresh each
    // time, as the main window can change.
    return dynamic_cast<DyCalendarWindowControllerSupport*>(main ? main->delegate() : nullptr);
}

DyXMLNodeRef InspectorCategoryController::categoryForEvent(const std::shared_ptr<Event>& event) const
{
    DyCalendarWindowControllerSupport* controller = mainWindowController();
    if (!controller)
        return nullptr;
    // The event's own category comes first; the tree's selection serves only when there is no
    // event. The result can be null in both cases.
    return event ? controller->categoryForEvent(event) : controller->selectedCategory();
}

DyXMLNodeRef InspectorCategoryController::selectedCategory() const
{
    DyCalendarWindowControllerSupport* controller = mainWindowController();
    return controller ? controller->selectedCategory() : nullptr;
}

// Finds the loaded calendar behind a node. Null is a normal answer, for groups, for calendars that
// are not files and for calendars not loaded, and callers then skip saving and relocating. The
// node's current location is the search key, so call this before changing that location.
DyCalendarRef InspectorCategoryController::calendarForNode(const DyXMLNodeRef& node) const
{
    if (!node || !Cat::isCalendar(*node) || !Cat::isFileURL(*node))
        return nullptr;
    auto* document = dynamic_cast<DyCalendarDocument*>(delegate() ? delegate()->inspectedDocument() : nullptr);
    CalendarModel* model = document ? document->calendarModel() : nullptr;
    const QUrl url = platform::URLText::urlWithString(Cat::categoryURLString(*node));
    if (!model || !url.isLocalFile())
        return nullptr;
    const DyDocumentLocation location = DyDocumentLocation::withURL(url);
    if (DyCalendarRef calendar = model->calendarForPath(location))
        return calendar;
    // The document's own calendar, which the model keeps without the node's identifier.
    const DyCalendarRef own = document->calendar();
    // Locations are compared by value, so the document's calendar counts only if it really lies
    // where the node points.
    return own && own->location() == location ? own : nullptr;
}

// Builds a path in the user's folder for the given type from the last part of another path. The
// name is unescaped after it is cut out, and an escaped slash would then become a real one, so
// safePathComponent comes last.
QString InspectorCategoryController::defaultFilePath(const QString& path, const QString& type)
{
    QString folderKey;
    QString extension;
    if (type == DyXMLCalendarDocumentType) {
        folderKey = QStringLiteral("DocumentPath");
        extension = QStringLiteral("calendar");
    } else if (type == DyiCalendarDocumentType) {
        folderKey = QStringLiteral("CalendarPath");
        extension = QStringLiteral("ics");
    } else {
        // Other types have no folder of their own here, and the caller gets a null string.
        return QString();
    }
    // A name from a node's location is one safe component in that folder.
    const QString name = platform::PathText::safePathComponent(platform::PathText::stringByDeletingPathExtension(
        unpercentEscapeString(platform::PathText::lastPathComponent(path))));
    const QString folder = platform::UserDefaults::standard().stringForKey(folderKey);
    // The name has lost its old extension by now: "My%20Work.calendar", asked for as an iCalendar
    // file, becomes "My Work.ics" in the CalendarPath folder.
    return platform::PathText::stringByAppendingPathExtension(platform::PathText::stringByAppendingPathComponent(folder, name),
                                                              extension);
}

// ================= Following the windows and the tree

void InspectorCategoryController::setMainWindow(platform::Window* window)
{
    // Without a main window there is nothing to follow, so the node is dropped and the delegate is
    // told to refresh.
    if (!window) {
        setCategory(nullptr);
        if (delegate())
            delegate()->setNeedsUpdate(true);
        return;
    }
    auto* controller = dynamic_cast<DyCalendarWindowControllerSupport*>(window->delegate());
    // A window with another kind of controller has no tree, and the node shown so far stays.
    if (!controller)
        return;
    // A selected event takes precedence over the tree, so the pane shows the event's calendar even
    // when another node is selected there.
    if (const std::shared_ptr<Event> selected = controller->selectedEvent())
        setCategory(controller->categoryForEvent(selected));
    else
        setCategory(controller->selectedCategory());
    if (delegate())
        delegate()->setNeedsUpdate(true);
}

void InspectorCategoryController::mainWindowChanged(const platform::Notification& notification)
{
    // If the notification carries no window, the cast gives null and setMainWindow clears the
    // pane.
    setMainWindow(dynamic_cast<platform::Window*>(notification.objectRef().get()));
}

void InspectorCategoryController::mainWindowResigned(const platform::Notification& notification)
{
    const auto* window = dynamic_cast<platform::Window*>(notification.objectRef().get());
    // When the pane's own window stops being main, the node is kept. For other windows it is
    // cleared, and the next window to become main supplies a new one.
    if (window && contentView() && window == contentView()->window())
        return;
    setMainWindow(nullptr);
}

void InspectorCategoryController::categoryChanged(const platform::Notification& notification)
{
    // Changes saved by this pane carry no Category entry, so they land in the fallback and show
    // the selected node. There is no test for an unchanged node, because its attributes may be
    // what changed.
    DyXMLNodeRef node = platform::fromVariant<DyXMLNodeRef>(notification.objectDictionary().value(kCategoryEntry));
    if (!node)
        node = selectedCategory();
    setCategory(node);
    updateCategory(node);
}

void InspectorCategoryController::categorySelected(const platform::Notification& notification)
{
    const DyXMLNodeRef node = platform::fromVariant<DyXMLNodeRef>(notification.objectDictionary().value(kCategoryEntry));
    // Selecting the node already shown leaves the controls alone. A missing entry counts as null,
    // which switches the pane to the document's own data.
    if (node == m_category)
        return;
    setCategory(node);
    updateCategory(node);
}

void InspectorCategoryController::colorChangedNote(const platform::Notification& notification)
{
    // The color panel also serves other wells and views, so its changes count only while this
    // pane's well is active.
    if (!isEditingColor())
        return;
    const auto* panel = dynamic_cast<platform::ColorPanel*>(notification.objectRef().get());
    // Falls back to the shared panel if the notification's object is not a color panel.
    setColor(panel ? panel->color() : platform::ColorPanel::sharedColorPanel()->color());
}

// ================= Filling the controls

void InspectorCategoryController::showLabel(const std::shared_ptr<platform::TextField>& label, bool shown)
{
    if (!label)
        return;
    if (shown)
        showControls({label}, contentView().get());
    else
        hideControls({label});
}

// The pop-up is not matched against the named colors: updateCategory asks for "Custom Color"
// whenever the node has a color, and for "No Color" otherwise. The titles must be the same
// localized strings that awakeFromNib put in.
void InspectorCategoryController::selectColorMenuItem(bool custom)
{
    if (m_colorMenuButton)
        m_colorMenuButton->selectItemWithTitle(custom ? colorsText("Custom Color") : colorsText("No Color"));
}

void InspectorCategoryController::updateNodeType(const DyXMLNode& node)
{
    auto* cell = m_typeField ? dynamic_cast<ImageAndTextCell*>(m_typeField->cell().get()) : nullptr;
    if (!cell)
        return;
    // The icon, background and name are set on the cell and not on the field, so the field is told
    // to redraw afterwards. A color text that cannot be read clears the background.
    cell->setImageForCategory(node);
    const auto color = DyXMLColorExtensions::colorFromXMLAttributeString(Cat::colorString(node));
    cell->setBackgroundColor(color ? std::optional<platform::Color>(platform::Color::fromRGBColor(*color)) : std::nullopt);
    cell->setStringValue(Cat::localizedName(node));
    m_typeField->setNeedsDisplay(true);
}

void InspectorCategoryController::updateCategory(const DyXMLNodeRef& node)
{
    // No controls exist before the interface is built, and a notification or an update may arrive
    // that early.
    if (!m_labelField)
        return;
    if (!node) {
        updateWithoutNode();
        return;
    }
    updateNodeType(*node);
    m_labelField->setStringValue(Cat::localizedName(*node));
    // A link's login is never on screen; an edit gets it back (setCategoryURL).
    m_urlField->setStringValue(platform::URLText::stringWithoutUserInfo(unpercentEscapeString(Cat::categoryURLString(*node))));

    // An original is shown only for a node with both a local copy and a source. With one location,
    // the Location field says it all.
    const bool hasOriginal = node->attributeForName(kLocal) && node->attributeForName(kHref);
    showLabel(m_origLabel, hasOriginal);
    m_origField->setStringValue(hasOriginal ? platform::URLText::stringWithoutUserInfo(node->attributeValueForName(kHref)) : QString());

    // The publishing address is asked for only if the node has a public type. Otherwise the empty
    // URL is invalid, which hides the title and clears the field.
    const QUrl published = Cat::publicType(*node).isEmpty() ? QUrl() : Cat::publishingURL(*node);
    showLabel(m_publishedLabel, published.isValid());
    m_publishedField->setStringValue(published.isValid() ? published.toString() : QString());

    const std::optional<platform::CalendarDate> loaded = Cat::lastLoaded(*node);
    showLabel(m_lastLoadedLabel, loaded.has_value());
    if (loaded) {
        // The time zone is changed before both the text and the day word are made, so that they
        // agree. 23:30 UTC is 00:30 on the next day one hour further east, and both must name that
        // day.
        const platform::CalendarDate local = loaded->withTimeZone(QTimeZone::systemTimeZone());
        QString shown = local.descriptionWithCalendarFormat(text("%A, the %e. of %B %Y, at %H:%M:%S%p"));
        if (const QString day = EventDisplayDateExtensions::dayDesignation(local); !day.isEmpty())
            shown = filled(QStringLiteral("%@: %@"), {day, shown});
        m_lastLoadedField->setStringValue(shown);
    } else {
        m_lastLoadedField->setStringValue(QString());
    }

    // Calendars and smart groups can have a color; other nodes take the branch below. Each control
    // is set in both branches where it could otherwise keep a value or state from the previous
    // node.
    if (Cat::isCalendar(*node) || Cat::isSmartGroup(*node)) {
        const QString colorText = Cat::colorString(*node);
        const auto color = DyXMLColorExtensions::colorFromXMLAttributeString(colorText);
        m_colorWell->setEnabled(true);
        // A node without a color shows white, which fits setColor, where white is stored as no
        // color at all.
        m_colorWell->setColor(color ? platform::Color::fromRGBColor(*color) : platform::Color::whiteColor());
        const bool xml = Cat::isXMLCalendar(*node);
        // Only "yes" checks the box, so a missing attribute reads as off. The box can be used for
        // XML calendars alone, the same condition toggleSyncFile tests.
        m_syncFileButton->setState(node->attributeValueForName(kSync) == kYes ? 1 : 0);
        m_syncFileButton->setEnabled(xml);
        const QUrl location = platform::URLText::urlWithString(Cat::categoryURLString(*node));
        // Smart groups reach this branch too, so the calendar test is repeated here. Only
        // calendars in local files can be moved.
        m_moveButton->setEnabled(Cat::isCalendar(*node) && location.isValid() && location.isLocalFile());
        m_syncFileURLField->setEnabled(xml);
        m_syncFileURLField->setStringValue(unpercentEscapeString(node->attributeValueForName(kSyncURL)));
        m_colorMenuButton->setEnabled(true);
        selectColorMenuItem(!colorText.isEmpty());
    } else {
        // The box, the sync path and the pop-up are reset as well as disabled, so nothing of the
        // last calendar stays readable.
        m_syncFileButton->setState(0);
        m_syncFileButton->setEnabled(false);
        m_moveButton->setEnabled(false);
        m_syncFileURLField->setEnabled(false);
        m_syncFileURLField->setStringValue(QString());
        m_colorWell->setEnabled(false);
        m_colorMenuButton->setEnabled(false);
        selectColorMenuItem(false);
    }
}

// Shows the inspected document in place of a node: its type in the kind row, its file name as the
// label and its whole path as the location. Without a document these are empty. Typing here
// changes nothing, since the edit actions return when m_category is null.
void InspectorCategoryController::updateWithoutNode()
{
    auto* document = dynamic_cast<platform::Document*>(delegate() ? delegate()->inspectedDocument() : nullptr);
    const QString path = document ? document->fileName() : QString();
    if (auto* cell = dynamic_cast<ImageAndTextCell*>(m_typeField->cell().get())) {
        const QString type = document ? document->fileType() : QString();
        cell->setImage(NSBundleExtensions::imageForDocumentType(type));
        cell->setBackgroundColor(std::nullopt);
        cell->setStringValue(type);
        m_typeField->setNeedsDisplay(true);
    }
    m_labelField->setStringValue(unpercentEscapeString(platform::PathText::lastPathComponent(path)));
    m_urlField->setStringValue(path);
    // The actions behind these controls need a node, so they are switched off and emptied.
    m_syncFileButton->setState(0);
    m_syncFileButton->setEnabled(false);
    m_moveButton->setEnabled(false);
    m_syncFileURLField->setEnabled(false);
    m_syncFileURLField->setStringValue(QString());
    m_origField->setStringValue(QString());
    m_publishedField->setStringValue(QString());
    m_lastLoadedField->setStringValue(QString());
    m_colorWell->setEnabled(false);
    m_colorMenuButton->setEnabled(false);
    selectColorMenuItem(false);
}

// ================= Writing

bool InspectorCategoryController::saveChangesForCategory(const DyXMLNodeRef& node, const QString& key)
{
    // Returns false for a missing node and for a failed write, and in neither case is a
    // notification posted.
    if (!node)
        return false;
    QString reason;
    if (!CategoryNodeExtensions::writeOwnerDocument(*node, &reason)) {
        // The change stays in the tree; the next save writes it.
        const DyXMLDocument* document = node->ownerDocument();
        // The reason from the failed write is the message; the file's name is shown without any
        // login it contains.
        ask(filled(categoriesText("Can't write categories to file %@"),
                   {document ? platform::URLText::stringWithoutUserInfo(document->name()) : QString()}),
            reason, {text("Ok")}, nullptr);
        return false;
    }
    // A null key is turned into an empty string, so listeners find a real string under Key. No
    // Category entry is added, which sends this pane's own handler to the tree's selection.
    const QVariantMap dictionary{{kSender, platform::objectVariant(this)}, {kKey, key.isNull() ? QStringLiteral("") : key}};
    platform::NotificationCenter::defaultCenter().postNotificationName(kCategoriesChanged, dictionary);
    return true;
}

// The order of the buttons matters to renameCalendar: the first gives the default return code, the
// second the cancelling one and the third the other one. A plain message passes a null answer.
void InspectorCategoryController::ask(const QString& title, const QString& message, const QStringList& buttons,
                                      std::function<void(int)> answer)
{
    AlertExtensions::ask(sharedAs<InspectorCategoryController>(), contentView() ? contentView()->window() : nullptr, title,
                         message, buttons, std::move(answer));
}

// ================= Actions

void InspectorCategoryController::setCategoryLabel(platform::Object*)
{
    const DyXMLNodeRef node = m_category;
    // The node for subscribed calendars has a fixed name, so typed text is ignored for it.
    if (!node || Cat::categoryName(*node) == kSubscribedCalendars)
        return;
    const QString typed = m_labelField->stringValue();
    // Kept in its stored form, so that Cancel can put back exactly what was there.
    const QString previous = node->attributeValueForName(kNameAttribute);
    // The text is compared with the name as shown, not with the attribute. Otherwise leaving the
    // field untouched would store a translated name in the tree.
    if (typed == Cat::localizedName(*node))
        return;
    const QString escaped = percentEscapeString(typed);
    CategoryEditingExtensions::setCategoryLabel(*node, escaped);
    // The edit may leave the attribute as it was, and then there is nothing to save or ask.
    if (node->attributeValueForName(kNameAttribute) == previous)
        return;
    if (Cat::isCalendar(*node)) {
        const QString location = Cat::categoryURLString(*node);
        const QUrl url = location.isEmpty() ? QUrl() : platform::URLText::urlWithString(location);
        // The file's name is compared unescaped and without its extension. For "Work.calendar",
        // typing "Office" leads to the question, while typing "Work" saves the label straight
        // away.
        const QString fileName = platform::PathText::stringByDeletingPathExtension(
            unpercentEscapeString(platform::PathText::lastPathComponent(url.path())));
        if (url.isValid() && !fileName.isEmpty() && fileName != typed) {
            // The context carries the node, so the answer applies to it even if another one is
            // selected by then. The entry newName marks this as a change of name.
            const QVariantMap context{{QStringLiteral("node"), platform::toVariant(node)},
                                      {QStringLiteral("newName"), escaped},
                                      {QStringLiteral("oldName"), previous}};
            // The new label is already in the tree while the question is open, but it is not yet
            // written. renameCalendar saves it or takes it back, hence the return below.
            ask(categoriesText("Rename Calendar"),
                filled(categoriesText("Should the name of the corresponding calendar file be set to %@?"), {typed}),
                {categoriesText("Rename File"), text("Cancel"), categoriesText("Don't Rename File")},
                [this, context](int code) { renameCalendar(code, context); });
            return;
        }
    }
    saveChangesForCategory(node, QStringLiteral("Label"));
}

// Call this after the node has its new location. It tells the loaded calendar where it now lives
// and re-registers it in the model, because calendarForNode asks the model by location and would
// otherwise search under a path the model does not know. Null calendars and unchanged locations
// are ignored.
void InspectorCategoryController::followNewLocation(const DyCalendarRef& calendar, const QString& newValue,
                                                    const QString& oldValue)
{
    if (!calendar || newValue == oldValue)
        return;
    // A text that does not form a valid URL leaves the calendar's location alone, though the model
    // is still told of the new path.
    if (const QUrl url = platform::URLText::urlWithString(newValue); url.isValid())
        calendar->setLocation(DyDocumentLocation::withURL(url));
    auto* document = dynamic_cast<DyCalendarDocument*>(delegate() ? delegate()->inspectedDocument() : nullptr);
    if (CalendarModel* model = document ? document->calendarModel() : nullptr)
        model->setPathForDocumentRegisteredWithPath(DyDocumentLocation::withName(newValue), DyDocumentLocation::withName(oldValue));
}

void InspectorCategoryController::setCategoryURL(platform::Object*)
{
    const DyXMLNodeRef node = m_category;
    if (!node)
        return;
    const QString key = locationKey(*node);
    const QString oldValue = node->attributeValueForName(key);
    // The field shows the location unescaped and without its login, so both are restored before
    // comparing. Otherwise an untouched field would count as an edit and drop the login.
    const QString newValue = percentEscapeString(platform::URLText::stringRestoringUserInfo(
        m_urlField->stringValue(), unpercentEscapeString(Cat::categoryURLString(*node))));
    if (newValue.isEmpty() || newValue == oldValue)
        return;
    // A target that can be taken is renamed at once; the question further down is for one that is
    // refused.
    if (CategoryEditingExtensions::canRenamedToURI(*node, newValue)) {
        // The calendar's own changes are written before its file moves.
        const DyCalendarRef calendar = calendarForNode(node);
        if (calendar && calendar->hasChanges())
            if (auto* document = dynamic_cast<platform::Document*>(delegate() ? delegate()->inspectedDocument() : nullptr))
                document->saveDocument(this);
        // Read again after the save, so that the model is given the location the node had right
        // before the rename.
        const QString before = node->attributeValueForName(key);
        CategoryEditingExtensions::renameToURI(*node, newValue);
        // The attribute is read back and not taken from newValue, so the calendar follows what the
        // rename really stored.
        followNewLocation(calendar, node->attributeValueForName(key), before);
        saveChangesForCategory(node, QStringLiteral("URL"));
        return;
    }
    platform::log(QStringLiteral("Ask for rename calendar to: %1").arg(platform::URLText::stringWithoutUserInfo(newValue)));
    // This context has newURL but neither newName nor oldName, so renameCalendar replaces the
    // whole location on a yes and changes nothing on Cancel.
    const QVariantMap context{{QStringLiteral("node"), platform::toVariant(node)}, {QStringLiteral("newURL"), newValue}};
    ask(categoriesText("Rename File"), filled(categoriesText("A file with this path exists %@."), {unpercentEscapeString(newValue)}),
        {categoriesText("Rename File"), text("Cancel")}, [this, context](int code) { renameCalendar(code, context); });
}

// Finishes a change once the user has answered. The default button changes the file's location,
// the third button keeps the file where it is and saves the new label, and any other answer takes
// the label back.
void InspectorCategoryController::renameCalendar(int returnCode, const QVariantMap& context)
{
    const DyXMLNodeRef node = platform::fromVariant<DyXMLNodeRef>(context.value(QStringLiteral("node")));
    if (!node)
        return;
    const QString key = locationKey(*node);
    const QString oldValue = node->attributeValueForName(key);
    // The calendar and the old location are fetched before the node is changed, since both come
    // from its current attribute.
    const DyCalendarRef calendar = calendarForNode(node);
    auto* document = dynamic_cast<platform::Document*>(delegate() ? delegate()->inspectedDocument() : nullptr);
    if (returnCode == platform::Alert::kDefaultReturn) {
        // Unsaved events are written under the old location first, while the calendar still points
        // there.
        if (calendar && calendar->hasChanges() && document)
            document->saveDocument(this);
        // A new name changes only the file name within the location; a new URL replaces all of it.
        if (context.contains(QStringLiteral("newName"))) {
            CategoryEditingExtensions::setCategoryFileName(*node, context.value(QStringLiteral("newName")).toString());
        } else {
            QString location = context.value(QStringLiteral("newURL")).toString();
            // Trailing slashes are cut one by one, so "/cal/Work.calendar//" becomes
            // "/cal/Work.calendar". The size test leaves a lone "/" as it is.
            while (location.size() > 1 && location.endsWith(u'/'))
                location.chop(1);
            // The attribute is set directly and not through renameToURI, because canRenamedToURI
            // has already refused this location.
            node->setStringValueForAttributeWithName(location, key);
        }
        followNewLocation(calendar, node->attributeValueForName(key), oldValue);
        saveChangesForCategory(node, QStringLiteral("URL"));
    } else if (returnCode == platform::Alert::kOtherReturn) {
        auto* calendarDocument = dynamic_cast<DyCalendarDocument*>(delegate() ? delegate()->inspectedDocument() : nullptr);
        // The file keeps its old name, so the model's selected document is pointed at the old
        // location before the label is saved.
        if (CalendarModel* model = calendar && calendarDocument ? calendarDocument->calendarModel() : nullptr)
            model->setSelectedDocumentPath(DyDocumentLocation::withName(oldValue));
        saveChangesForCategory(node, QStringLiteral("URL"));
    } else if (context.contains(QStringLiteral("oldName"))) {
        // The label was changed before the question, so it is put back here. Nothing is written,
        // as the file still holds the old name.
        node->setStringValueForAttributeWithName(context.value(QStringLiteral("oldName")).toString(), kNameAttribute);
        // The controls are refilled only if the node is still the one on show.
        if (node == m_category)
            updateCategory(node);
    }
}

void InspectorCategoryController::moveCalendarAction(platform::Object*)
{
    const DyXMLNodeRef node = m_category;
    const QUrl location = node ? platform::URLText::urlWithString(Cat::categoryURLString(*node)) : QUrl();
    // The same condition that enables the Move button, tested again since the action can be sent
    // without it.
    if (!location.isValid() || !location.isLocalFile())
        return;
    const QString path = location.toLocalFile();
    // One panel at a time: while a sheet is open, further clicks are ignored. A finished panel is
    // replaced by a new one.
    if (m_movePanel && m_movePanel->isRunning())
        return;
    auto panel = std::make_shared<platform::OpenPanel>();
    m_movePanel = panel;
    // The target is a folder. Picking a file is not ruled out here, so moveFileDidEnd checks for
    // that.
    panel->setCanChooseDirectories(true);
    panel->setAllowsMultipleSelection(false);
    panel->setTitle(filled(QStringLiteral("%@ %@"), {text("Move:"), path}));
    // A weak reference, so that an open sheet does not keep the controller alive; if it is gone by
    // the end, the answer is dropped.
    const std::weak_ptr<InspectorCategoryController> weak = sharedAs<InspectorCategoryController>();
    platform::Window* window = contentView() ? contentView()->window() : nullptr;
    // The sheet opens in the file's present folder. Only OK with exactly one choice goes on to the
    // move.
    panel->beginSheetForDirectory(platform::PathText::stringByDeletingLastPathComponent(path),
                                  platform::PathText::lastPathComponent(path), window, [weak, panel](int code) {
                                      const auto self = weak.lock();
                                      if (self && code == platform::SavePanel::kOKButton && panel->filenames().size() == 1)
                                          self->moveFileDidEnd(panel->filenames().front());
                                  });
}

void InspectorCategoryController::moveFileDidEnd(const QString& folder)
{
    const DyXMLNodeRef node = m_category;
    const QUrl location = node ? platform::URLText::urlWithString(Cat::categoryURLString(*node)) : QUrl();
    if (!location.isLocalFile() || !QFileInfo(folder).isDir())
        return;
    // The file keeps its name: "Work.calendar" moved to "/new" gives "/new/Work.calendar".
    const QString target = platform::PathText::stringByAppendingPathComponent(
        folder, platform::PathText::lastPathComponent(location.toLocalFile()));
    // The new location is put in the field and handled like a typed one, so saving, the check for
    // an existing file and the model's update all happen in setCategoryURL. The text is decoded
    // because that method does the escaping.
    m_urlField->setStringValue(platform::URLText::fileURLWithPath(target).toString(QUrl::FullyDecoded));
    setCategoryURL(this);
}

void InspectorCategoryController::toggleSyncFile(platform::Object*)
{
    const DyXMLNodeRef node = m_category;
    if (!node || !Cat::isXMLCalendar(*node))
        return;
    // Anything but "yes" counts as off, so the first click on a node without the attribute turns
    // syncing on.
    const bool on = node->attributeValueForName(kSync) != kYes;
    node->setStringValueForAttributeWithName(on ? kYes : QStringLiteral("no"), kSync);
    // An existing sync path is kept. A missing one is derived from href, so a source ending in
    // "Work.calendar" syncs to "Work.ics" in the CalendarPath folder. This happens when switching
    // off as well.
    if (node->attributeValueForName(kSyncURL).isEmpty())
        node->setStringValueForAttributeWithName(
            percentEscapeString(defaultFilePath(node->attributeValueForName(kHref), DyiCalendarDocumentType)), kSyncURL);
    // The setting is saved before the folder is looked at, so it stays on even if the folder
    // cannot be created.
    saveChangesForCategory(node, kSync);
    if (!on)
        return;
    const QString folder = QFileInfo(DyFolderSettings::folderForKey(QStringLiteral("CalendarPath"))).canonicalFilePath();
    // canonicalFilePath is empty for a folder that does not exist, and then the configured path is
    // used so that it can be created. An existing folder is taken with its links resolved.
    const QString path = folder.isEmpty() ? DyFolderSettings::folderForKey(QStringLiteral("CalendarPath")) : folder;
    if (QFileInfo::exists(path))
        return;
    // mkpath also creates missing parent folders, and only its failure is reported.
    if (!QDir().mkpath(path))
        ask(text("Can't create directories"), path, {text("Ok")}, nullptr);
}

// The color is taken over only while the well is active, which setColor checks.
void InspectorCategoryController::categoryColorAction(platform::Object*)
{
    if (m_colorWell)
        setColor(m_colorWell->color());
}

void InspectorCategoryController::colorMenuAction(platform::Object* sender)
{
    const auto* item = dynamic_cast<platform::MenuItem*>(sender);
    const QVariant represented = item ? item->representedObject() : QVariant();
    // An item without a color, or a sender that is not a menu item, gives no color and so removes
    // the attribute. The second argument lets the choice through although the well is not active.
    setColor(represented.canConvert<QColor>() ? std::optional(platform::Color::fromQt(represented.value<QColor>())) : std::nullopt,
             true);
}

void InspectorCategoryController::colorMenuButtonAction(platform::Object*)
{
    if (!m_colorMenuButton || !m_colorMenu)
        return;
    const QString title = m_colorMenuButton->titleOfSelectedItem();
    // This entry only marks a color outside the list, so choosing it leaves the node as it is.
    if (title == colorsText("Custom Color"))
        return;
    // The pop-up holds titles only, so the color is fetched from the menu item with the same
    // title. The action is compared too, which skips items that do not stand for a color.
    for (const auto& item : m_colorMenu->items())
        if (item->title() == title && item->action() == QLatin1String("colorMenuAction:")) {
            colorMenuAction(item.get());
            return;
        }
}

// Stores a color in the node and saves it. Calls from the well or the panel count only while the
// well is active, while a menu choice is accepted at any time.
void InspectorCategoryController::setColor(const std::optional<platform::Color>& color, bool chosenFromMenu)
{
    const DyXMLNodeRef node = m_category;
    if (!node || (!chosenFromMenu && !isEditingColor()))
        return;
    QString stored = color ? DyXMLColorExtensions::xmlAttributeString(color->toRGBColor()) : QString();
    // White means no color: it becomes an empty text, and the attribute is removed below instead
    // of being stored as "#ffffff".
    if (stored == QLatin1String("#ffffff"))
        stored.clear();
    // An unchanged color ends here, so the file is not rewritten and no notification goes out.
    // White for a node without a color is such a case, as both texts are empty.
    if (stored == Cat::colorString(*node))
        return;
    if (stored.isEmpty())
        node->removeAttributeValueWithName(kColorAttribute);
    else
        node->setStringValueForAttributeWithName(stored, kColorAttribute);
    saveChangesForCategory(node, QStringLiteral("Color"));
}
