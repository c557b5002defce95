/*
 * Runs a stack of sub-panes as if it were one pane. loadControllers makes the sub-panes and their
 * views once, awakeFromNib hands them the delegate, and from then on the hooks are passed down in
 * stacking order. sizeToFit is the one place that computes the layout; hooks, frame changes of the
 * panel's content view and text size changes all lead to it. The notifications are observed only
 * between willAddContentView and willRemoveContentView.
 */
#include "daybrook/inspector/InspectorViewListController.h"

#include "daybrook/inspector/InspectorContentView.h"
#include "daybrook/inspector/InspectorFlippedView.h"
#include "daybrook/inspector/InspectorViewDelegate.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewBuilders.h"
#include "platform/ui/Window.h"

using platform::Point;
using platform::Rect;
using platform::Size;

namespace {

// The width a list is built at before its first layout in the panel.
constexpr double kBuildWidth = 400;

// "InspectorSummaryController" is built by the interface "InspectorSummary".
QString interfaceNameForClass(const QString& className)
{
    // A name without the suffix is returned unchanged, so such a class looks for an interface of
    // its own name.
    static const QString suffix = QStringLiteral("Controller");
    return className.endsWith(suffix) ? className.chopped(suffix.size()) : className;
}

} // namespace

// The observer callbacks capture a raw this, so they must be gone before the object is, even if
// the pane is destroyed while still shown.
InspectorViewListController::~InspectorViewListController()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

InspectorViewController* InspectorViewListController::controllerNamed(const QString& className) const
{
    for (const auto& controller : m_controllers)
        if (controller->className() == className)
            return controller.get();
    return nullptr;
}

bool InspectorViewListController::buildListInterface(platform::Object& owner)
{
    auto* list = dynamic_cast<InspectorViewListController*>(&owner);
    if (!list)
        return false;
    // The content view has to exist before loadControllers runs, because the sub-panes' views are
    // added to it there. Its height of 0 is replaced once they are stacked.
    list->setContentView(std::make_shared<InspectorFlippedView>(Rect(0, 0, kBuildWidth, 0)));
    list->loadControllers();
    return true;
}

void InspectorViewListController::loadControllers()
{
    if (m_loaded)
        return;
    // Set before the work starts, so a second call, even one made while a sub-pane is loading,
    // adds no duplicates.
    m_loaded = true;
    const std::shared_ptr<platform::View> listView = contentView();
    double y = 0;
    for (const QString& name : controllerClassNames()) {
        auto pane = platform::ClassRegistry<InspectorViewController>::shared().create(name);
        if (!pane) {
            platform::log(QStringLiteral("Inspector: the pane %1 is not part of this program; %2 shows without it")
                              .arg(name, className()));
            continue;
        }
        const QString nib = interfaceNameForClass(name);
        // A pane without a registered interface, or whose interface fails to load, is still kept:
        // it gets the hooks, and takes room only if it has a content view. Its awakeFromNib runs
        // before this list has given it a delegate, so it cannot count on one there.
        if (platform::ViewBuilders::hasBuilder(nib)) {
            if (platform::ViewBuilders::loadNibNamed(nib, *pane))
                pane->awakeFromNib();
            else
                platform::log(QStringLiteral("Inspector: loading of nib file %1 failed!").arg(nib));
        }
        // Provisional stacking at the built heights: views 80 and 120 high go to y 0 and 80, and
        // the list becomes 200 high. Widths are left for sizeToFit.
        if (const auto& view = pane->contentView(); view && listView) {
            view->setFrameOrigin(Point(view->frame().origin.x, y));
            y += view->frame().size.height;
            listView->addSubview(view);
        }
        m_controllers.push_back(std::move(pane));
    }
    if (listView)
        listView->setFrameSize(Size(listView->frame().size.width, y));
}

void InspectorViewListController::setFooterView(const std::shared_ptr<platform::View>& view)
{
    // The old footer leaves the view hierarchy first, so at most one footer is in the list. The
    // new one gets its position at the next sizeToFit.
    if (m_footerView)
        m_footerView->removeFromSuperview();
    m_footerView = view;
    if (view && contentView())
        contentView()->addSubview(view);
}

void InspectorViewListController::awakeFromNib()
{
    InspectorViewController::awakeFromNib();
    // The list may have received its delegate before the sub-panes existed; setting it again
    // passes it on to them now that they are loaded.
    setDelegate(delegate());
}

void InspectorViewListController::setDelegate(InspectorViewDelegate* delegate)
{
    InspectorViewController::setDelegate(delegate);
    for (const auto& controller : m_controllers)
        controller->setDelegate(delegate);
}

void InspectorViewListController::willAddContentView()
{
    InspectorViewController::willAddContentView();
    // The content view must post its frame changes, or viewFrameChanged would not hear of a
    // resized panel.
    if (InspectorContentView* content = delegate() ? delegate()->contentView() : nullptr)
        content->setPostsFrameChangedNotifications(true);
    auto& center = platform::NotificationCenter::defaultCenter();
    const auto self = sharedAs<InspectorViewListController>();
    // Both observers are registered without a particular sender, so each handler compares the
    // sender itself.
    center.addObserver(self, platform::View::FrameDidChangeNotification, QVariant(),
                       [this](const platform::Notification& n) { viewFrameChanged(n); });
    center.addObserver(self, kTextViewSizeChanged, QVariant(),
                       [this](const platform::Notification& n) { textViewSizeChanged(n); });
}

void InspectorViewListController::willRemoveContentView()
{
    // Drops both observers at once; a list that is not shown does not lay itself out on
    // notifications.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void InspectorViewListController::willSetEvent(const std::shared_ptr<Event>& event)
{
    for (const auto& controller : m_controllers)
        controller->willSetEvent(event);
}

void InspectorViewListController::didSetEvent(const std::shared_ptr<Event>& event)
{
    // Laid out first, so the sub-panes find their current frames when they get the hook.
    sizeToFit();
    for (const auto& controller : m_controllers)
        controller->didSetEvent(event);
}

void InspectorViewListController::didSetAndUpdateEvent(const std::shared_ptr<Event>& event)
{
    for (const auto& controller : m_controllers)
        controller->didSetAndUpdateEvent(event);
}

void InspectorViewListController::willDisplayEvent(const std::shared_ptr<Event>& event)
{
    for (const auto& controller : m_controllers)
        controller->willDisplayEvent(event);
    // Here the layout follows the hook, because a sub-pane may change its height or its
    // shouldDisplay() while it prepares for the item.
    sizeToFit();
}

void InspectorViewListController::didDisplayedByDelegate(platform::Object* sender)
{
    sizeToFit();
    for (const auto& controller : m_controllers)
        controller->didDisplayedByDelegate(sender);
    // sizeToFit leaves the document alone when the list's size is unchanged, so the document is
    // matched to the list here in every case.
    platform::ScrollView* scroll = contentView() ? contentView()->enclosingScrollView() : nullptr;
    if (platform::View* document = scroll ? scroll->documentView() : nullptr)
        document->setFrameSize(minSize());
}

// Reached through the inherited update(), which runs on the list and calls this and then
// updateLocked. The sub-panes' own update() is not called on this path, so their refresh work
// belongs in these two hooks.
void InspectorViewListController::updateEvent(const std::shared_ptr<Event>& event)
{
    for (const auto& controller : m_controllers)
        controller->updateEvent(event);
}

void InspectorViewListController::updateLocked(bool locked)
{
    for (const auto& controller : m_controllers)
        controller->updateLocked(locked);
}

platform::FieldEditor* InspectorViewListController::windowWillReturnFieldEditor(platform::Window* window,
                                                                                platform::Object* client)
{
    // The first sub-pane in stacking order to offer an editor wins, and the later ones are not
    // asked.
    for (const auto& controller : m_controllers)
        if (platform::FieldEditor* editor = controller->windowWillReturnFieldEditor(window, client))
            return editor;
    return nullptr;
}

void InspectorViewListController::viewFrameChanged(const platform::Notification& notification)
{
    const InspectorContentView* content = delegate() ? delegate()->contentView() : nullptr;
    // Frame changes of other views, such as those sizeToFit itself resizes in the stack, must not
    // start another layout.
    if (content && notification.objectRef().get() == content)
        sizeToFit();
}

void InspectorViewListController::textViewSizeChanged(const platform::Notification& notification)
{
    // The sender is the window, not the text view, so a text size change in another window is
    // ignored.
    const platform::Window* window = contentView() ? contentView()->window() : nullptr;
    if (!window || notification.objectRef().get() != window)
        return;
    sizeToFit();
    if (platform::ScrollView* scroll = contentView()->enclosingScrollView())
        scroll->setNeedsDisplay(true);
}

void InspectorViewListController::sizeToFit()
{
    const std::shared_ptr<platform::View>& listView = contentView();
    // Outside a scroll view there is no width to lay out for, so nothing is changed.
    platform::ScrollView* scroll = listView ? listView->enclosingScrollView() : nullptr;
    if (!scroll)
        return;
    // The width of the pane area (the clip view), not of the visible part of
    // the document: the document takes the list's width, so measuring it
    // would narrow the list by the margin at every layout.
    const double width = scroll->contentSize().width - kMargin;
    double y = 0;
    double height = 0;
    // Places one view below those already stacked. The width is checked again because a pane's own
    // sizeToFit may have changed it.
    const auto stack = [&](platform::View& view) {
        if (view.frame().size.width != width)
            view.setFrameSize(Size(width, view.frame().size.height));
        view.setFrameOrigin(Point(view.frame().origin.x, y));
        y += view.frame().size.height;
        height = std::max(height, y);
    };
    for (const auto& controller : m_controllers) {
        const std::shared_ptr<platform::View>& view = controller->contentView();
        if (!view || !controller->shouldDisplay())
            continue;
        // The width is set before the pane fits itself, since the height of wrapped text depends
        // on it. With a clip view 312 wide, each pane is fitted at 300.
        if (view->frame().size.width != width)
            view->setFrameSize(Size(width, view->frame().size.height));
        controller->sizeToFit();
        stack(*view);
    }
    // The footer comes last and counts towards the height: panes of 80 and 120 and a footer of 30
    // sit at y 0, 80 and 200, giving a list 230 high.
    if (m_footerView)
        stack(*m_footerView);
    const Size size(width, height);
    // By now the sub-panes are in place, so a change that keeps the total, such as two panes
    // trading height, is already done. Only a new total touches the limits, the list and the
    // document.
    if (listView->frame().size == size)
        return;
    setMinSize(size);
    setMaxSize(size);
    listView->setFrameSize(size);
    if (platform::View* document = scroll->documentView())
        document->setFrameSize(size);
}
