// Window sizing (the drawer kept on the window's screen, the page's resize
// steps) and the toggles of the navigator and the status bar.

#include "daybrook/window/CalendarWindowController.h"

#include "daybrook/model/CalendarLayout.h"
#include "daybrook/views/CalendarView.h"
#include "daybrook/window/StatusViewBox.h"
#include "daybrook/window/StatusViewController.h"
#include "platform/core/Log.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Drawer.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

using platform::Rect;
using platform::Size;

namespace {

const QString kShowStatusBar = QStringLiteral("ShowStatusBar");
const QString kShowCalendarNavigator = QStringLiteral("ShowCalendarNavigator");

// The share of its screen's visible frame that a window without a frame
// of its own takes; the drawer beside it fits in the rest of the width.
constexpr double kUsefulWidthShare = 0.75;
constexpr double kUsefulHeightShare = 0.85;

bool isOut(const platform::Drawer* drawer)
{
    return drawer && (drawer->state() == platform::DrawerState::Open || drawer->state() == platform::DrawerState::Opening);
}

} // namespace

std::optional<Size> CalendarWindowController::windowWillResizeToSize(platform::Window* shown, const Size& size)
{
    Size proposed = size;
    const platform::Drawer* side = drawer();
    if (!usesSourceView() && isOut(side) && shown) {
        // Window and drawer together stay within the width of the window's screen.
        const double room = shown->screenVisibleFrame().width() - side->contentSize().width - side->trailingOffset();
        if (proposed.width + side->contentSize().width + side->trailingOffset() > shown->screenVisibleFrame().width())
            proposed.width = room;
    }
    if (auto* page = dynamic_cast<CalendarView*>(calendarView()))
        return page->windowFrameSize(proposed);
    return proposed;
}

std::optional<Rect> CalendarWindowController::windowWillUseStandardFrame(platform::Window* shown, const Rect& defaultFrame)
{
    return Rect(defaultFrame.origin, windowWillResizeToSize(shown, defaultFrame.size).value_or(defaultFrame.size));
}

void CalendarWindowController::checkWindowFrame(const Rect& frame)
{
    if (!isWindowLoaded())
        return;
    platform::Window* shown = window();
    const platform::Drawer* side = drawer();
    // The window's own screen: a window on a second screen stays there. The
    // side the drawer is on counts, not the one chosen for its next opening.
    const Rect screen = shown->screenVisibleFrame();
    if (isOut(side)) {
        const double drawerWidth = side->contentSize().width + side->trailingOffset();
        if (side->edge() == platform::RectEdge::MaxX && frame.maxX() + drawerWidth > screen.maxX()) {
            const double x = screen.maxX() - drawerWidth - frame.width();
            if (x >= screen.minX())
                shown->setFrame(Rect(x, frame.y(), frame.width(), frame.height()), true);
            else
                shown->setFrame(Rect(screen.minX(), frame.y(), screen.width() - drawerWidth, frame.height()), true);
            return;
        }
        if (side->edge() == platform::RectEdge::MinX && frame.minX() - drawerWidth < screen.minX()) {
            const double x = screen.minX() + drawerWidth;
            const double width = x + frame.width() <= screen.maxX() ? frame.width() : screen.width() - drawerWidth;
            shown->setFrame(Rect(x, frame.y(), width, frame.height()), true);
            return;
        }
    }
    if (shown->frame() != frame)
        shown->setFrame(frame, true);
}

void CalendarWindowController::fitUnsavedFrameToScreen()
{
    platform::Window* shown = isWindowLoaded() ? window() : nullptr;
    CalendarLayout* layout = calendarLayout();
    if (!shown || shown->isVisible() || !layout)
        return;
    // The generic frames are sized for a small screen of long ago; a frame
    // the user left differs from them at least in its screen.
    const QString generic =
        platform::UserDefaults::standard().stringForKey(QStringLiteral("NSWindow Frame %1").arg(layout->layoutTheme()));
    if (generic.isEmpty() || layout->windowFrameString() != generic)
        return;
    const Rect screen = shown->screenVisibleFrame();
    const Rect current = shown->frame();
    Size size(std::min(screen.width(), std::max(current.width(), std::floor(screen.width() * kUsefulWidthShare))),
              std::min(screen.height(), std::max(current.height(), std::floor(screen.height() * kUsefulHeightShare))));
    size = windowWillResizeToSize(shown, size).value_or(size);
    // Not drawn here: the window is not shown yet, and its page is laid out
    // again below; showing it draws it once, at its new size.
    shown->setFrame(Rect(std::floor(screen.midX() - size.width / 2), std::floor(screen.midY() - size.height / 2), size.width,
                         size.height),
                    false);
    layout->setWindowFrameString(shown->stringWithSavedFrame());
    // The page is laid out again for the window's new size.
    m_calendarViewController->setCalendarType(m_calendarViewController->calendarType(), true);
}

Rect CalendarWindowController::calendarViewRect() const
{
    return calendarScrollView() ? calendarScrollView()->frame() : Rect();
}

Size CalendarWindowController::documentSizeForLayoutTheme(const QString& theme) const
{
    return Size::fromQt(
        CalendarLayout::windowFrameRectForKey(calendarLayoutKey(), theme, CalendarLayout::defaultOrientationForTheme(theme))
            .size());
}

Size CalendarWindowController::documentSize() const
{
    // The page of the window in front, as the document measures it.
    platform::Window* main = platform::Application::mainWindow();
    const auto* front = main ? dynamic_cast<DyCalendarWindowControllerSupport*>(main->delegate()) : nullptr;
    const platform::View* page = front ? front->calendarView() : nullptr;
    return page ? page->frame().size : Size();
}

void CalendarWindowController::toggleStatusBar(platform::Object*)
{
    platform::ScrollView* scroll = calendarScrollView();
    const bool hidden = !m_statusViewController || !m_statusViewController->isVisible();
    if (hidden && !m_statusViewController) {
        m_statusViewController = StatusViewController::statusViewController();
        if (!m_statusViewController) {
            platform::log(QStringLiteral("CalendarWinowController: loading of nib file StatusViewController failed!"));
            return;
        }
    }
    StatusViewBox* box = m_statusViewController->statusViewBox();
    if (!scroll || !box || !scroll->superview())
        return;
    const Rect bar = box->frame();
    const Rect page = scroll->frame();
    if (hidden) {
        box->setFrame(Rect(0, 0, page.width(), bar.height()));
        scroll->setFrame(Rect(page.x(), page.y() + bar.height(), page.width(), page.height() - bar.height()));
        scroll->superview()->addSubview(m_statusViewController->contentView());
    } else {
        m_statusViewController->hide(this);
        scroll->setFrame(Rect(page.x(), page.y() - bar.height(), page.width(), page.height() + bar.height()));
    }
    platform::UserDefaults::standard().setObject(hidden, kShowStatusBar);
}

void CalendarWindowController::toggleCalendarNavigator(platform::Object*)
{
    platform::ScrollView* scroll = calendarScrollView();
    const std::shared_ptr<platform::View> navigator = m_calendarNavigator;
    if (!scroll || !navigator || !scroll->superview())
        return;
    const bool shown = platform::UserDefaults::standard().boolForKey(kShowCalendarNavigator) || navigator->superview();
    const Rect box = navigator->frame();
    const Rect page = scroll->frame();
    if (shown) {
        // The page takes the whole calendar area (the window's content, or
        // its pane beside the side panel), above a shown status bar.
        const Rect area = scroll->superview()->bounds();
        navigator->removeFromSuperviewWithoutNeedingDisplay();
        if (m_statusViewController && m_statusViewController->isVisible()) {
            const double bar = m_statusViewController->statusViewBox()->frame().height();
            scroll->setFrame(Rect(area.x(), area.y() + bar, area.width(), area.height() - bar));
        } else {
            scroll->setFrame(area);
        }
    } else {
        navigator->setFrame(Rect(box.x(), page.y() + page.height() - box.height(), page.width(), box.height()));
        scroll->setFrame(Rect(page.x(), page.y(), page.width(), page.height() - box.height()));
        scroll->superview()->addSubview(navigator);
    }
    platform::UserDefaults::standard().setObject(!shown, kShowCalendarNavigator);
}
