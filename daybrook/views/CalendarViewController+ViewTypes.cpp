// The view types of a calendar window: switching the page between day,
// week, month and year with the window frame stored for each, the chooser
// of the window's toolbar, the display toggles of the current layout and
// saving the window's layout into the layout domain.
#include "daybrook/views/CalendarViewController.h"

#include "Datefold/InfoWindow.h"
#include "DyFoundation/DayUtilities.h"
#include "daybrook/model/CalendarLayout.h"
#include "daybrook/views/DyCalendarWindowControllerSupport.h"
#include "daybrook/views/BannerController.h"
#include "daybrook/views/CalendarView.h"
#include "daybrook/views/DyViewPrintingSupport.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Beep.h"
#include "platform/ui/Cell.h"
#include "platform/ui/Matrix.h"
#include "platform/ui/Menu.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowController.h"

#include <algorithm>

using platform::Rect;
using platform::Size;

namespace {

// These names are also parts of stored keys, such as "WeekOrientation" or the frame keys, so
// changing a string loses what users have saved under it.
const QString kDay = QStringLiteral("Day");
const QString kWeek = QStringLiteral("Week");
const QString kMonth = QStringLiteral("Month");
const QString kYear = QStringLiteral("Year");
// In the order of their tags.
const QString kTypes[] = {kDay, kWeek, kMonth, kYear};
// Used as the stored value of the orientation default, not just for display.
const QString kHorizontal = QStringLiteral("Horizontal");
const QString kVertical = QStringLiteral("Vertical");

QString frameDefaultKey(const QString& name)
{
    // "Week" becomes "NSWindow Frame Week", the form in which AppKit keeps autosaved window
    // frames.
    return QStringLiteral("NSWindow Frame %1").arg(name);
}

} // namespace

// Where the scroll view sat in its superview before the page changed type.
struct CalendarViewController::ScrollPlacement {
    // Neither pointer owns its view. While the scroll view is out of its superview,
    // setCalendarType holds it with a reference of its own.
    platform::ScrollView* scroll = nullptr;
    platform::View* superview = nullptr;
    platform::Point origin;
    // Distances to the far edges are kept instead of a size, so the scroll view can be placed
    // again in a superview of another size.
    double rightDistance = 0;
    // To the edge at the superview's maxY.
    double topDistance = 0;
};

// ================= Types and keys

int CalendarViewController::tagForCalendarType(const QString& type)
{
    // The tag is the position in kTypes: Day 0, Week 1, Month 2, Year 3. A null or unknown type
    // gives -1.
    const auto found = std::find(std::begin(kTypes), std::end(kTypes), type);
    return found == std::end(kTypes) ? -1 : int(found - std::begin(kTypes));
}

QString CalendarViewController::calendarLayoutType() const
{
    const CalendarLayout* layout = calendarLayout();
    return layout ? layout->layoutKey() : QString();
}

DyCalendarWindowControllerSupport* CalendarViewController::windowController() const
{
    // Null when there is no delegate or it is of another class; the functions that use it have an
    // answer for that case.
    return dynamic_cast<DyCalendarWindowControllerSupport*>(m_delegate);
}

QString CalendarViewController::layoutKey() const
{
    const DyCalendarWindowControllerSupport* controller = windowController();
    // A null key makes frameKeyForType return null and keeps saveLayout from writing to the
    // defaults.
    return controller ? controller->calendarLayoutKey() : QString();
}

unsigned CalendarViewController::sheetCount() const
{
    const DyCalendarWindowControllerSupport* controller = windowController();
    // Without a controller the count is 0, which setCalendarType takes as being the first window.
    return controller ? controller->sheetCount() : 0;
}

QString CalendarViewController::frameKeyForType(const QString& type, const QString& orientation) const
{
    const QString key = layoutKey();
    // Only null parts are refused; an empty string is not null and would pass.
    if (key.isNull() || type.isNull() || orientation.isNull())
        return QString();
    // The slash is added only where the key lacks one: "Home" and "Home/" both give
    // "Home/WeekVertical".
    return key + (key.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + type + orientation;
}

// ================= Switching the type

void CalendarViewController::zoomToType(const QString& type)
{
    // Set first, because setCalendarType reads the mode and puts it back to DyNoAnimation when it
    // is done. With animations switched off the mode is already DyNoAnimation, and the window
    // takes its new frame at once.
    setAnimationMode(DyMoveWindow);
    setCalendarType(type);
}

void CalendarViewController::showDay(platform::Object*)
{
    zoomToType(kDay);
}

void CalendarViewController::showWeek(platform::Object*)
{
    zoomToType(kWeek);
}

void CalendarViewController::showMonth(platform::Object*)
{
    zoomToType(kMonth);
}

void CalendarViewController::showYear(platform::Object*)
{
    zoomToType(kYear);
}

void CalendarViewController::setCalendarViewTypeByTag(platform::Object* sender)
{
    // A matrix, such as the toolbar's chooser, stands for its selected cell.
    const int tag = platform::tagOfActionSender(sender);
    // Tags 1 to 3 choose week, month and year; 0 and everything out of range, such as -1 or 7,
    // fall back to the day.
    zoomToType(tag >= 1 && tag <= 3 ? kTypes[tag] : kDay);
}

void CalendarViewController::setCalendarViewType(platform::Object* sender)
{
    if (const auto* matrix = dynamic_cast<const platform::Matrix*>(sender)) {
        // The local reference keeps the cell alive while its raw pointer is passed on.
        const platform::CellRef cell = matrix->selectedCell();
        setCalendarViewTypeByTag(cell.get());
        return;
    }
    setCalendarViewTypeByTag(sender);
}

void CalendarViewController::toggleSheet(platform::Object*)
{
    setAnimationMode(DyMoveWindow);
    // Day and week alternate, while the larger types step inwards: from the year, three calls lead
    // to month, week and day.
    if (m_calendarType == kDay || m_calendarType == kMonth)
        setCalendarType(kWeek);
    else if (m_calendarType == kWeek)
        setCalendarType(kDay);
    else if (m_calendarType == kYear)
        setCalendarType(kMonth);
}

// The delta is the growth of the window that is still to come; it is zero once the superview has
// its final size.
void CalendarViewController::placeScrollView(const ScrollPlacement& placement, const Size& delta) const
{
    if (!placement.scroll || !placement.superview)
        return;
    const Size outer = placement.superview->bounds().size;
    // For a superview 800 wide with a left margin of 20 and a right distance of 10, a delta of 100
    // gives 800 + 100 - 10 - 20 = 870, and no delta gives 770.
    const double width = outer.width + delta.width - placement.rightDistance - placement.origin.x;
    const double height = outer.height + delta.height - placement.topDistance - placement.origin.y;
    // A superview smaller than its margins gives 0 instead of a negative extent.
    placement.scroll->setFrame(Rect(placement.origin.x, placement.origin.y, std::max(0.0, width), std::max(0.0, height)));
    // The page of the new layout fills the area, or keeps its extent with
    // scrollers where the area is smaller.
    if (m_calendarView) {
        // The content size is read after the scroll view got its frame, so it belongs to the new
        // area.
        m_calendarView->setFrameSize(placement.scroll->contentSize());
        m_calendarView->adjustAutoresizingForSize(placement.scroll->contentSize());
    }
}

// The order matters: geometry and date are noted, the old page is pictured and emptied, the layout
// is exchanged, the scroll view goes back in, the model is built, and only then the transition
// starts. With force the whole course also runs for the type already shown.
void CalendarViewController::setCalendarType(const QString& type, bool force)
{
    if (type == m_calendarType && !force) {
        // A mode set for this call must not stay behind and animate some later change.
        m_animationMode = DyNoAnimation;
        return;
    }
    platform::Window* window = this->window();
    const std::shared_ptr<CalendarModel> model = calendarModel();
    ScrollPlacement placement;
    // Taken while the page still sits in its scroll view, as the steps below take that view out of
    // the window for a while.
    placement.scroll = m_calendarView ? m_calendarView->enclosingScrollView() : nullptr;
    placement.superview = placement.scroll ? placement.scroll->superview() : nullptr;
    if (placement.superview) {
        const Rect inner = placement.scroll->frame();
        const Rect outer = placement.superview->bounds();
        placement.origin = inner.origin;
        // An inner right edge at 790 in a superview 800 wide gives 10.
        placement.rightDistance = outer.maxX() - inner.maxX();
        // The edge away from the origin: the top of a window's content, whose y grows upwards.
        placement.topDistance = outer.maxY() - inner.maxY();
    }
    // The old frame serves twice: its origin is given back to the page, and the whole is the start
    // rectangle of the transition.
    const Rect pageFrame = m_calendarView ? m_calendarView->frame() : Rect();
    const Rect windowFrame = window ? window->frame() : Rect();
    // The new page shows the selected date; once the user has moved the
    // page away from it, the page they look at wins, and its first day
    // becomes the selected one.
    platform::CalendarDate selected =
        m_dateRange.selected.isValid() ? m_dateRange.selected : platform::CalendarDate::now();
    if (m_dateRange.start.isValid() && m_dateRange.end.isValid()
        && !DayUtilities::isBetween(selected, m_dateRange.start, m_dateRange.end)) {
        // With 3 May selected and the page showing 12 to 18 May, the new page opens on 12 May.
        selected = m_dateRange.start;
        m_dateRange.selected = selected;
    }
    // Only the first window writes its frame into the old layout and returns to a stored position;
    // further windows keep their place.
    const bool firstWindow = sheetCount() == 0;

    // The floating windows belong to the old page; closing the banner
    // commits what it was editing.
    if (InfoWindow* info = InfoWindow::infoWindow(); info && info->isVisible())
        info->orderOut();
    if (const auto& banner = BannerController::sharedBannerController(); banner->isWindowLoaded() && banner->window()->isVisible())
        banner->window()->performClose();
    // A field that refuses to give up the focus makes the first call fail, and its editing is then
    // ended by force, before its view is removed below.
    if (window && !window->makeFirstResponder(window))
        window->endEditingFor(nullptr);

    // Must happen while the layout still carries the old type: the same layout object is switched
    // to the new one further down. On the very first type there is no old frame to keep.
    CalendarLayout* oldLayout = calendarLayout();
    if (!m_calendarType.isNull() && firstWindow && window && oldLayout)
        oldLayout->setWindowFrameString(platform::toString(windowFrame));
    // The last moment for the old picture, since the page loses its subviews right after this.
    const std::shared_ptr<platform::Image> image = m_animationMode == DyMoveWindow ? pageImage() : nullptr;
    m_calendarType = type;

    std::shared_ptr<platform::View> keptScroll;
    if (m_calendarView)
        m_calendarView->removeAllSubviews();
    if (placement.superview) {
        // Removing the scroll view drops the superview's hold on it. This reference keeps it, and
        // the raw pointer in placement, valid until it is added again.
        keptScroll = placement.scroll->sharedView();
        // The new page may take less room than the old one: the place the
        // old one had is drawn anew, so that none of it stays beside the new.
        placement.scroll->removeFromSuperview();
    }

    // Without a stored frame the target stays the present frame, and the delta below comes to
    // zero.
    Rect target = windowFrame;
    if (model && m_calendarView) {
        const QString orientation = CalendarLayout::defaultOrientationForTheme(type);
        // A layout already on the page is changed in place, which keeps its other settings; a new
        // one is made only when there is none.
        CalendarLayoutRef layout = m_calendarView->calendarLayout();
        if (layout) {
            layout->setLayoutTheme(type);
            layout->setOrientationType(orientation);
        } else {
            layout = CalendarLayout::layoutForKey(layoutKey(), type, orientation);
        }
        auto& defaults = platform::UserDefaults::standard();
        // The frame is looked for in three places: the layout, then the key of this document and
        // orientation, and last the default shared by all windows of the type.
        QString frame = layout->windowFrameString();
        if (frame.isEmpty()) {
            // A frame an earlier version kept per document moves into the layout once.
            const QString oldKey = frameKeyForType(type, orientation);
            if (!oldKey.isNull()) {
                const QString stored = defaults.stringForKey(frameDefaultKey(oldKey));
                if (!stored.isEmpty()) {
                    frame = stored;
                    layout->setWindowFrameString(stored);
                    defaults.removeObjectForKey(frameDefaultKey(oldKey));
                }
            }
        }
        // The layout has to be in place before windowFrameSize is asked, as the steps it rounds to
        // depend on the layout.
        m_calendarView->setCalendarLayout(layout);
        // Marks a frame found under the bare type name. Its size is used, but its origin is not,
        // because it does not belong to this document.
        bool generic = false;
        if (frame.isEmpty()) {
            frame = defaults.stringForKey(frameDefaultKey(type));
            generic = !frame.isEmpty();
            if (generic)
                layout->setWindowFrameString(frame);
        }
        if (!frame.isEmpty() && window) {
            const Rect stored = platform::rectFromString(frame);
            // The stored size is fitted to whole cells, and the top left corner of the window
            // stays put: a window at y 100 and 600 high has its top at 700, so a new height of 500
            // puts y at 200.
            const Size size = m_calendarView->windowFrameSize(stored.size);
            auto* controller = dynamic_cast<platform::WindowController*>(m_delegate);
            // Screen coordinates grow upwards: the top edge is maxY.
            target = Rect(windowFrame.x(), windowFrame.maxY() - size.height, size.width, size.height);
            if (!firstWindow) {
                if (controller)
                    controller->setShouldCascadeWindows(true);
            } else {
                if (controller)
                    controller->setShouldCascadeWindows(false);
                // Only a frame stored for this layout or document also brings the window back to
                // its old position.
                if (!generic)
                    target.origin = stored.origin;
            }
            // When the window is to be animated it keeps its frame for now, and the transition
            // moves it to the target.
            if (m_animationMode != DyMoveWindow)
                window->setFrame(target, true, false);
        }
    }

    // A window going from 800 to 900 wide gives 100. In the other modes the window already has its
    // new frame, so nothing may be added.
    const Size delta = m_animationMode == DyMoveWindow && window
                           ? Size(target.width() - windowFrame.width(), target.height() - windowFrame.height())
                           : Size(0, 0);
    if (m_calendarView)
        m_calendarView->setFrameOrigin(pageFrame.origin);
    // Placed before it is added again, so that the scroll view enters the superview at its final
    // size.
    placeScrollView(placement, delta);
    if (placement.superview)
        placement.superview->addSubview(keptScroll);
    // From here the superview alone needs to hold the scroll view.
    keptScroll.reset();

    // Comes after layout and size are settled and before the transition, whose arriving picture
    // has to show the new content.
    buildModelForDate(selected, true);
    // The page's own range marks which days are in focus: it follows the
    // new type's range as it does after every date change.
    if (m_calendarView && model)
        m_calendarView->setCalendarRange(m_dateRange);
    updateToolbarItems();

    // There is no image when the page could not be pictured, for instance during another
    // transition; the type then changes without one.
    if (m_animationMode == DyMoveWindow && image && m_calendarView) {
        platform::UserDefaults::standard().setVolatileObject(true, kSuspendViewAnimation);
        // EndRect is read while the scroll view is laid out for the size the window will have, so
        // the new picture arrives at its final extent.
        const QVariantMap info{{QStringLiteral("StartRect"), QVariant::fromValue(pageFrame)},
                               {QStringLiteral("EndRect"), QVariant::fromValue(m_calendarView->frame())},
                               {QStringLiteral("WindowRect"), QVariant::fromValue(target)},
                               {QStringLiteral("Window"), windowValue()}};
        startAnimationWithImage(image, DyMoveWindow, info);
        // The window has not grown yet, so the scroll view goes back to fit the present superview,
        // in the example above from 870 to 770. The page catches up in animationDidEnd.
        placeScrollView(placement, Size(0, 0));
    }
    // A mode is good for one change only.
    m_animationMode = DyNoAnimation;
}

// ================= Toolbar

void CalendarViewController::updateToolbarItems()
{
    const DyCalendarWindowControllerSupport* controller = windowController();
    auto* chooser = controller ? dynamic_cast<platform::Matrix*>(controller->toolbarItemView(kCalendarChooser)) : nullptr;
    if (!chooser)
        return;
    // When no cell has the tag, the selection is cleared, so that the chooser does not go on
    // showing the former type.
    if (!chooser->selectCellWithTag(calendarTypeTag()))
        chooser->deselectAllCells();
}

void CalendarViewController::resetToolbarItems()
{
    if (const DyCalendarWindowControllerSupport* controller = windowController())
        for (const auto& menu : controller->toolbarItemMenus())
            if (menu)
                resetTargetForToolbarMenu(*menu);
}

void CalendarViewController::resetTargetForToolbarMenu(platform::Menu& menu)
{
    for (const auto& item : menu.items()) {
        // An item without a target sends its action along the responder chain, so it reaches
        // whichever window is active. Submenus are handled the same way at any depth.
        item->setTarget(nullptr);
        if (item->hasSubmenu())
            resetTargetForToolbarMenu(*item->submenu());
    }
}

bool CalendarViewController::validateToolbarItem(const platform::UserInterfaceItem& item) const
{
    // Only "clear:" can be enabled here, and only with an event selected; any other action gets
    // false.
    return item.action == QLatin1String("clear:") && m_calendarView && m_calendarView->selectedEvent();
}

// ================= Toggles

void CalendarViewController::toggleOrientation(platform::Object*)
{
    if (!m_calendarView)
        return;
    // Toggled first, so that the value read back and stored is the new orientation. It is kept per
    // type, for example under "MonthOrientation".
    m_calendarView->toggleOrientation();
    const QString value = m_calendarView->orientation() == HorizontalOrientation ? kHorizontal : kVertical;
    platform::UserDefaults::standard().setObject(value, QStringLiteral("%1Orientation").arg(m_calendarType));
}

void CalendarViewController::toggleShowTime(platform::Object*)
{
    if (CalendarLayout* layout = calendarLayout()) {
        // The switch belongs to the layout and not to the page, so without a layout there is
        // nothing to change or redraw.
        layout->setShowTime(!layout->showTime());
        update();
    }
}

void CalendarViewController::toggleShowLocation(platform::Object*)
{
    if (CalendarLayout* layout = calendarLayout()) {
        layout->setShowLocation(!layout->showLocation());
        update();
    }
}

void CalendarViewController::toggleShowNotes(platform::Object*)
{
    if (CalendarLayout* layout = calendarLayout()) {
        layout->setShowNotes(!layout->showNotes());
        update();
    }
}

void CalendarViewController::toggleAutoCollapseViews(platform::Object*)
{
    CalendarLayout* layout = calendarLayout();
    if (!layout || !m_calendarView)
        return;
    layout->setAutoCollapseViews(!layout->autoCollapseViews());
    std::shared_ptr<platform::Image> image;
    // The fade needs both the user's setting and a mode that is not DyNoAnimation. The picture is
    // taken before the page is told that its layout changed, so it still shows the old places.
    if (transitionsPossible() && m_animationMode != DyNoAnimation) {
        m_animationMode = DyFadeView;
        image = pageImage();
    }
    m_calendarView->setLayoutChanged(true);
    m_calendarView->setNeedsDisplay(true);
    // The fade works out the new places itself; without a picture the marks set above leave that
    // to the page's next pass.
    if (image)
        startAnimationWithImage(image, DyFadeView, QVariantMap());
}

// ================= Saving

void CalendarViewController::saveLayout()
{
    const QString key = layoutKey();
    CalendarLayout* layout = calendarLayout();
    if (!layout)
        return;
    // The layout receives the present frame and type even when there is no key to save them under.
    if (platform::Window* window = this->window())
        layout->setWindowFrameString(platform::toString(window->frame()));
    layout->setDictionaryValue(m_calendarType.isNull() ? QVariant() : QVariant(m_calendarType), kLayoutKey);
    if (key.isEmpty())
        return;
    auto& defaults = platform::UserDefaults::standard();
    // The whole domain is read, changed at one key and written back, because setting it replaces
    // everything in it, including the layouts of other documents.
    QVariantMap domain = defaults.persistentDomainForName(CalendarLayout::LayoutDomain);
    domain.insert(key, layout->userDictionary());
    defaults.setPersistentDomain(domain, CalendarLayout::LayoutDomain);
    defaults.synchronize();
}

// ================= Printing

void CalendarViewController::print(platform::Object* sender)
{
    const auto printing = DyViewPrintingSupport::sharedPrinting();
    // Without printing support or a page the command only beeps.
    if (!printing || !m_calendarView) {
        platform::beep();
        return;
    }
    printing->printView(*m_calendarView, sender);
}

std::optional<bool> CalendarViewController::validateUserInterfaceItem(platform::UserInterfaceItem& item)
{
    // Tests the same two conditions as print(), so the item is not offered when it would only
    // beep. All other actions are left to the base class.
    if (item.action == QLatin1String("print:"))
        return DyViewPrintingSupport::sharedPrinting() && m_calendarView;
    return Responder::validateUserInterfaceItem(item);
}
