// The keys and the wheel of an item view with the keyboard focus: arrows and
// the wheel go to other days and weeks, Tab walks through the items and on
// to the next day, Return edits the selected item's summary, the page keys
// scroll or turn the page. The view never changes the date itself: it asks
// its window's controller, which selects the date and moves the page.
#include "daybrook/views/EventClientView.h"

#include "daybrook/model/CalendarLayout.h"
#include "daybrook/views/DyCalendarWindowControllerSupport.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

namespace {

const QString kSelectPreviousDay = QStringLiteral("selectPreviousDay:");
const QString kSelectNextDay = QStringLiteral("selectNextDay:");
const QString kSelectLastWeek = QStringLiteral("selectLastWeek:");
const QString kSelectNextWeek = QStringLiteral("selectNextWeek:");
const QString kDebugView = QStringLiteral("debugView:");

} // namespace

void EventClientView::registerNavigationActions()
{
    using Command = void (EventClientView::*)(platform::Object*);
    const std::pair<const char*, Command> commands[] = {
        {"moveLeft:", &EventClientView::moveLeft},
        {"moveRight:", &EventClientView::moveRight},
        {"moveWordForward:", &EventClientView::moveWordForward},
        {"moveWordBackward:", &EventClientView::moveWordBackward},
        {"insertTab:", &EventClientView::insertTab},
        {"insertBacktab:", &EventClientView::insertBacktab},
        {"insertNewline:", &EventClientView::insertNewline},
        {"scrollPageUp:", &EventClientView::scrollPageUp},
        {"scrollPageDown:", &EventClientView::scrollPageDown},
        {"scrollLineUp:", &EventClientView::scrollLineUp},
        {"scrollLineDown:", &EventClientView::scrollLineDown},
        {"debugView:", &EventClientView::debugView},
    };
    for (const auto& [name, command] : commands)
        registerAction(QString::fromLatin1(name), [this, command](platform::Object* sender) { (this->*command)(sender); });
}

// ================= Keys

void EventClientView::keyDown(const platform::Event& event)
{
    const quint32 chord = platform::ControlKeyMask | platform::AlternateKeyMask;
    if ((event.modifierFlags() & chord) == chord && event.charactersIgnoringModifiers() == QLatin1String("D")) {
        debugView(this);
        return;
    }
    interpretKeyEvents({event});
}

void EventClientView::doCommandBySelector(const QString& action)
{
    if (respondsToAction(action))
        performAction(action, this);
}

void EventClientView::performWindowControllerSelector(const QString& action)
{
    auto* controller = dynamic_cast<platform::Responder*>(windowController());
    if (controller && controller->respondsToAction(action))
        controller->performAction(action, this);
}

void EventClientView::moveLeft(platform::Object*)
{
    performWindowControllerSelector(kSelectPreviousDay);
}

void EventClientView::moveRight(platform::Object*)
{
    performWindowControllerSelector(kSelectNextDay);
}

void EventClientView::moveWordForward(platform::Object*)
{
    performWindowControllerSelector(kSelectNextWeek);
}

void EventClientView::moveWordBackward(platform::Object*)
{
    performWindowControllerSelector(kSelectLastWeek);
}

void EventClientView::insertTab(platform::Object*)
{
    selectItemWithOffset(1);
}

void EventClientView::insertBacktab(platform::Object*)
{
    selectItemWithOffset(-1);
}

void EventClientView::insertNewline(platform::Object*)
{
    if (const ItemRef item = selectedItem())
        performSummaryAction(item.get());
}

// ================= Page keys

bool EventClientView::scrollsVertically() const
{
    const platform::ScrollView* scroll = enclosingScrollView();
    return scroll && scroll->hasVerticalScroller();
}

void EventClientView::scrollOrSkip(const QString& action, bool forward, platform::Object* sender)
{
    if (!scrollsVertically()) {
        skipView(forward);
        return;
    }
    // The scroll view around the view answers the command.
    if (platform::Responder* next = nextResponder())
        next->tryToPerform(action, sender);
}

void EventClientView::scrollPageUp(platform::Object* sender)
{
    scrollOrSkip(QStringLiteral("scrollPageUp:"), false, sender);
}

void EventClientView::scrollPageDown(platform::Object* sender)
{
    scrollOrSkip(QStringLiteral("scrollPageDown:"), true, sender);
}

void EventClientView::scrollLineUp(platform::Object* sender)
{
    scrollOrSkip(QStringLiteral("scrollLineUp:"), false, sender);
}

void EventClientView::scrollLineDown(platform::Object* sender)
{
    scrollOrSkip(QStringLiteral("scrollLineDown:"), true, sender);
}

void EventClientView::skipView(bool forward)
{
    if (!scrollsVertically())
        performWindowControllerSelector(forward ? QStringLiteral("later:") : QStringLiteral("earlier:"));
}

// ================= Walking through the items

void EventClientView::selectItemWithOffset(int offset)
{
    const ItemList items = eventItems().value_or(ItemList());
    const ItemRef selected = selectedItem();
    const auto found = std::find(items.begin(), items.end(), selected);
    const bool listed = selected && found != items.end();
    const long target = listed ? long(found - items.begin()) + offset : -1;
    const bool inside = listed && target >= 0 && target < long(items.size());

    if (canMoveItems()) {
        // The time grid keeps its day: past the ends the selection only goes.
        if (!selected) {
            if (!items.empty())
                setSelectedItem(items.front());
        } else if (inside) {
            setSelectedItem(items[size_t(target)]);
        } else {
            setSelectedItem(nullptr);
        }
        return;
    }

    if (!items.empty() && !selected) {
        // Either way round, a walk starts at the first item.
        setSelectedItem(items.front());
        return;
    }
    if (inside) {
        setSelectedItem(items[size_t(target)]);
        return;
    }
    // No items, an item that has gone, or past an end: on to another day; an
    // item that has gone leaves its place unknown, so the walk goes on forwards.
    if (selected)
        setSelectedItem(nullptr);
    const bool gone = !items.empty() && selected && !listed;
    const bool forward = gone || offset > 0;
    performWindowControllerSelector(forward ? kSelectNextDay : kSelectPreviousDay);
}

// ================= The wheel

void EventClientView::scrollWheel(const platform::Event& event)
{
    const double dy = event.deltaY();
    const double dx = event.deltaX();
    if (std::abs(dy) <= 0.1 && std::abs(dx) <= 0.1)
        return;
    if (!s_hasDeltaX && std::abs(dx) > 0.1)
        s_hasDeltaX = true;
    const bool useX = s_hasDeltaX && std::abs(dy) < std::abs(dx);
    const bool useY = std::abs(dy) > std::abs(dx);

    // The step moves the focus to another day: any editing ends first, and
    // an editor that keeps its text keeps the step from happening.
    if (platform::Window* window = this->window(); window && !window->makeFirstResponder(nullptr)) {
        window->endEditingFor(nullptr);
        return;
    }

    const QString theme = calendarLayout() ? calendarLayout()->layoutTheme() : QString();
    const bool monthLike = theme == QLatin1String("Month") || theme == QLatin1String("Year");
    const bool byDay = monthLike ? useX || (!s_hasDeltaX && useY) : !useX;
    const bool forward = useX ? dx < 0 : useY && dy < 0;
    if (byDay)
        performWindowControllerSelector(forward ? kSelectNextDay : kSelectPreviousDay);
    else
        performWindowControllerSelector(forward ? kSelectNextWeek : kSelectLastWeek);
}

// ================= Debugging

void EventClientView::debugView(platform::Object*)
{
    platform::Window* window = this->window();
    platform::Responder* first = window ? window->firstResponder() : nullptr;
    if (first && first != this && first->respondsToAction(kDebugView))
        first->performAction(kDebugView, this);
}
