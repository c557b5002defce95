// The side panel: the source list over the event list, in a drawer beside
// the window or, when the user chose it, in a pane of the window itself.

#include "daybrook/window/CalendarWindowController.h"

#include "daybrook/model/CalendarLayout.h"
#include "daybrook/window/BookmarkController.h"
#include "daybrook/window/DyCategoryOutlineView.h"
#include "daybrook/window/DySourceView.h"
#include "daybrook/window/DySplitView.h"
#include "daybrook/window/EventController.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Drawer.h"
#include "platform/ui/DrawerResizeHandle.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SplitView.h"

#include <algorithm>
#include <utility>

using platform::Rect;
using platform::Size;

namespace {

const QString kUseSourceView = QStringLiteral("UseSourceView");
const QString kBookmarkPosition = QStringLiteral("BookmarkPosition");

constexpr int kLeftEdge = int(platform::RectEdge::MinX);
constexpr int kRightEdge = int(platform::RectEdge::MaxX);
const Size kDrawerContentSize(220, 400);
// The least and most width the user may drag the drawer to.
constexpr std::pair<double, double> kDrawerWidths{160, 640};
constexpr double kSourceListHeight = 180;
// The event list's filter bar and three rows.
constexpr double kLeastEventListHeight = 80;

// The first subview of the first subview: the source list's pane of the
// split view inside a drawer's or panel's content.
platform::View* sourceListPane(platform::View* content)
{
    if (!content || content->subviews().empty())
        return nullptr;
    const auto& inner = content->subviews().front()->subviews();
    return inner.empty() ? nullptr : inner.front().get();
}

} // namespace

// The drawer's delegate and the delegate of its split view, answering for the controller.
class CalendarWindowController::SidePanelDelegates : public platform::DrawerDelegate, public platform::SplitViewDelegate {
public:
    explicit SidePanelDelegates(CalendarWindowController& owner) : m_owner(owner) {}

    void drawerWillOpen(platform::Drawer&) override { m_owner.panelWillOpen(); }
    void drawerDidOpen(platform::Drawer&) override { m_owner.panelDidOpen(); }
    void drawerDidClose(platform::Drawer&) override { m_owner.panelDidClose(); }

    // The source list keeps its height and the event list takes the rest,
    // both across the whole width; in a window too short for both, the
    // source list gives up height so that the event list keeps a few rows.
    bool splitViewResizeSubviewsWithOldSize(platform::SplitView& split, const Size&) override
    {
        const auto& panes = split.subviews();
        if (panes.size() < 2)
            return false;
        const Rect size = split.bounds();
        const Rect first = panes[0]->frame();
        const double room = size.height() - split.dividerThickness();
        const double height = std::max(0.0, std::min(first.height(), room - std::min(kLeastEventListHeight, room / 2)));
        panes[0]->setFrame(Rect(first.origin, Size(size.width(), height)));
        // The source list's rows span the pane's width (a scroll view leaves its document's width alone).
        if (auto* scroll = dynamic_cast<platform::ScrollView*>(panes[0].get()); scroll && scroll->documentView())
            scroll->documentView()->setFrameSize(Size(scroll->contentSize().width, scroll->documentView()->frame().height()));
        const double top = first.minY() + height + split.dividerThickness();
        panes[1]->setFrame(Rect(panes[1]->frame().minX(), top, size.width(), std::max(0.0, room - height)));
        return true;
    }
    // The divider stops short of the bottom so the event list keeps a few rows.
    double splitViewConstrainMaxCoordinate(platform::SplitView&, double proposedMax, int) override { return proposedMax - 50; }

private:
    CalendarWindowController& m_owner;
};

bool CalendarWindowController::usesSourceView() const
{
    return platform::UserDefaults::standard().boolForKey(kUseSourceView);
}

void CalendarWindowController::setUpSidePanel()
{
    platform::Window* shown = window();
    if (!shown || m_drawer)
        return;
    m_sidePanelDelegates = std::make_shared<SidePanelDelegates>(*this);

    // The source list over the event list, stacked in a split view.
    const Rect frame(platform::Point(), kDrawerContentSize);
    auto content = std::make_shared<platform::View>(frame);
    content->setAutoresizesSubviews(true);
    // The lists leave the drawer's sides free for the edge the user drags
    // (the lists' own widgets would take its clicks).
    const Rect lists = frame.insetBy(platform::DrawerResizeHandle::Thickness, 0);
    m_drawerSplitView = std::make_shared<platform::SplitView>(lists);
    m_drawerSplitView->setAutoresizingMask(platform::ViewWidthSizable | platform::ViewHeightSizable);
    m_drawerSplitView->setDelegate(m_sidePanelDelegates.get());
    content->addSubview(m_drawerSplitView);

    auto sourcePane = std::make_shared<platform::ScrollView>(Rect(0, 0, lists.width(), kSourceListHeight));
    sourcePane->setHasVerticalScroller(true);
    auto outline = std::make_shared<DyCategoryOutlineView>(Rect(0, 0, lists.width(), kSourceListHeight));
    sourcePane->setDocumentView(outline);
    // The source list made with the controller shows its calendars here,
    // unless it was given an outline already.
    if (!m_bookmarkController)
        m_bookmarkController = std::make_shared<BookmarkController>();
    if (!m_bookmarkController->controlView()) {
        m_bookmarkController->setOutlineView(outline);
        m_bookmarkController->setDelegate(&m_documentEdits);
        m_bookmarkController->awakeFromNib();
    }
    m_drawerSplitView->addSubview(sourcePane);

    if (!m_eventController)
        m_eventController = std::make_shared<EventController>();
    // Below the divider, not under it.
    const double listTop = kSourceListHeight + m_drawerSplitView->dividerThickness();
    const Rect listFrame(0, listTop, lists.width(), lists.height() - listTop);
    const std::shared_ptr<platform::View> list =
        m_eventController->view() ? m_eventController->view() : m_eventController->loadView(listFrame);
    list->setFrame(listFrame);
    m_drawerSplitView->addSubview(list);

    const QString position = platform::UserDefaults::standard().stringForKey(kBookmarkPosition);
    m_drawer = std::make_shared<platform::Drawer>(kDrawerContentSize, position == QLatin1String("left")
                                                                           ? platform::RectEdge::MinX
                                                                           : platform::RectEdge::MaxX);
    m_drawer->setContentView(content);
    m_drawer->setDelegate(m_sidePanelDelegates.get());
    m_drawer->setParentWindow(shown);
    // Its outer edge follows the user's drag; the width is kept with the layout.
    content->addSubview(std::make_shared<platform::DrawerResizeHandle>(m_drawer, kDrawerWidths.first, kDrawerWidths.second));
}

platform::Drawer* CalendarWindowController::drawer() const
{
    if (!isWindowLoaded())
        return nullptr;
    const auto& drawers = const_cast<CalendarWindowController*>(this)->window()->drawers();
    return drawers.empty() ? nullptr : drawers.front();
}

DySourceView* CalendarWindowController::sourceView() const
{
    // Only once the panel has taken the window's content.
    if (!m_sourceView || !m_sourceView->splitView() || !isWindowLoaded())
        return nullptr;
    const auto& content = const_cast<CalendarWindowController*>(this)->window()->contentView();
    return content.get() == static_cast<platform::View*>(m_sourceView->splitView()) ? m_sourceView.get() : nullptr;
}

int CalendarWindowController::bookmarkState() const
{
    if (usesSourceView()) {
        if (const DySourceView* panel = sourceView())
            return panel->state();
    }
    const platform::Drawer* side = drawer();
    return side ? int(side->state()) : 0;
}

void CalendarWindowController::makeSourceView()
{
    if (!usesSourceView() || m_sourceView)
        return;
    platform::Drawer* side = drawer();
    platform::View* calendarArea = calendarScrollView() ? calendarScrollView()->superview() : nullptr;
    if (!side || !calendarArea)
        return;
    m_sourceView = std::make_shared<DySourceView>(side->contentSize(), int(side->preferredEdge()), side->contentView().get(),
                                                  calendarArea, window());
    // A stored layout opens the panel whatever it says: only a window that
    // never stored one keeps the panel unopened.
    const CalendarLayout* layout = calendarLayout();
    if (layout && layout->dictionaryValueForKey(kShowDrawerKey).isValid())
        m_sourceView->open();
}

void CalendarWindowController::configureDrawer()
{
    const platform::UserDefaults& defaults = platform::UserDefaults::standard();
    platform::Drawer* side = drawer();
    if (side && defaults.objectForKey(kBookmarkFrameKey).isValid()) {
        if (platform::View* pane = sourceListPane(side->contentView().get()))
            pane->setFrame(platform::rectFromString(defaults.stringForKey(kBookmarkFrameKey)));
    }
    if (side && defaults.objectForKey(kDrawerSizeKey).isValid()) {
        const Size size = platform::sizeFromString(defaults.stringForKey(kDrawerSizeKey));
        if (size != Size())
            side->setContentSize(size);
    }
    makeSourceView();
}

void CalendarWindowController::showBookmarks(platform::Object*)
{
    if (bookmarkState() == 0)
        openBookmark(this);
    else
        closeBookmark(this);
}

void CalendarWindowController::openBookmark(platform::Object*)
{
    const bool left = platform::UserDefaults::standard().stringForKey(kBookmarkPosition) == QLatin1String("left");
    openBookmarkOnEdge(left ? kLeftEdge : kRightEdge);
}

void CalendarWindowController::openBookmarkOnEdge(int edge)
{
    if (usesSourceView()) {
        makeSourceView();
        // Show opens a panel that was never opened; it then takes the
        // window's content for good.
        if (m_sourceView && !sourceView())
            m_sourceView->open();
        if (DySourceView* panel = sourceView()) {
            if (m_collapsedPanelWidth > 0)
                setPanelPaneWidth(m_collapsedPanelWidth);
            m_collapsedPanelWidth = 0;
            panel->openOnEdge(edge);
            panelDidOpen();
        }
        return;
    }
    platform::Drawer* side = drawer();
    if (!side)
        return;
    const auto sideways = edge == kLeftEdge ? platform::RectEdge::MinX : platform::RectEdge::MaxX;
    if (side->state() == platform::DrawerState::Closed) {
        side->setPreferredEdge(sideways);
        side->openOnEdge(sideways);
    } else if (side->state() == platform::DrawerState::Open) {
        side->setPreferredEdge(sideways);
    }
}

void CalendarWindowController::closeBookmark(platform::Object*)
{
    if (usesSourceView()) {
        if (DySourceView* panel = sourceView()) {
            // Hide collapses the pane; the split view stays in the window.
            if (panel->state() != DySourceView::Closed) {
                m_collapsedPanelWidth = panel->contentSize().width;
                setPanelPaneWidth(0);
            }
            panel->close();
            panelDidClose();
            return;
        }
    }
    platform::Drawer* side = drawer();
    if (side && side->state() == platform::DrawerState::Open)
        side->close();
}

void CalendarWindowController::showWindow(platform::Object* sender)
{
    platform::WindowController::showWindow(sender);
    const CalendarLayout* layout = calendarLayout();
    const QVariant shown = layout ? layout->dictionaryValueForKey(kShowDrawerKey) : QVariant();
    if ((!shown.isValid() || shown.toBool()) && m_sheetCount == 0 && bookmarkState() == 0)
        showBookmarks(this);
}

std::optional<Size> CalendarWindowController::sidePanelContentSize() const
{
    if (usesSourceView() && m_sourceView)
        return m_sourceView->contentSize();
    if (const platform::Drawer* side = drawer())
        return side->contentSize();
    return std::nullopt;
}

std::optional<Rect> CalendarWindowController::sourceListPaneFrame() const
{
    platform::View* content = nullptr;
    if (usesSourceView() && m_sourceView)
        content = m_sourceView->sourceView();
    else if (const platform::Drawer* side = drawer())
        content = side->contentView().get();
    if (platform::View* pane = sourceListPane(content))
        return pane->frame();
    return std::nullopt;
}

void CalendarWindowController::setPanelPaneWidth(double width)
{
    const DySourceView* panel = sourceView();
    platform::SplitView* split = panel ? panel->splitView() : nullptr;
    if (!split || split->subviews().size() < 2)
        return;
    const auto& panes = split->subviews();
    // A collapsed pane is hidden at no width; the calendar area takes the rest.
    const double height = split->bounds().height();
    const double rest = std::max(0.0, split->bounds().width() - width - split->dividerThickness());
    panes[0]->setFrame(Rect(0, 0, width, height));
    panes[1]->setFrame(Rect(width + split->dividerThickness(), 0, rest, height));
    panes[0]->setHidden(width <= 0);
    split->adjustSubviews();
}

void CalendarWindowController::panelWillOpen()
{
    if (isWindowLoaded())
        checkWindowFrame(window()->frame());
    if (m_eventController)
        m_eventController->willDisplay();
}

void CalendarWindowController::panelDidOpen()
{
    selectCategoryAndExpand(true);
    if (!m_eventController)
        return;
    m_eventController->didDisplay(this);
    m_eventController->updateViews(true);
    m_eventController->setSelectedEvent(selectedEvent(), selectedDate());
}

void CalendarWindowController::panelDidClose()
{
    if (m_eventController)
        m_eventController->didHide(this);
}
