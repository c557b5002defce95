/*
 * Receives Qt's events for a top-level widget and passes them to the window behind it. Mouse,
 * wheel and key input becomes an Event, with its location converted by the window and its time in
 * seconds, and is queued through enqueueInput(). Painting, resizing, moving, activation and the
 * pointer leaving go directly to the window's host hooks, and drags go to the DragReceiver. After
 * detach() m_window is null, so it is tested before each use.
 */
#include "platform/ui/WindowHost.h"

#include "platform/ui/Boundary.h"
#include "platform/ui/DragSession.h"
#include "platform/ui/KeyCharacters.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>

namespace platform {

WindowHost::WindowHost(Window* window, Qt::WindowFlags flags) : QWidget(nullptr, flags), m_window(window)
{
    // Tells Qt not to erase the background before painting, so hostPaint() has to cover the whole
    // rectangle it is given.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt reports moves only while a button is held, and no MouseMoved events
    // would arise.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    m_dragReceiver = std::make_unique<DragReceiver>(window);
    m_clock.start();
}

WindowHost::~WindowHost() = default;

double WindowHost::secondsOf(const QInputEvent* event) const
{
    const quint64 stamp = event->timestamp();
    // Both sources count milliseconds: a stamp of 2500 becomes 2.5 seconds. A stamp of 0 counts as
    // missing.
    return stamp ? stamp / 1000.0 : m_clock.elapsed() / 1000.0;
}

bool WindowHost::event(QEvent* event)
{
    if (!m_window)
        return QWidget::event(event);
    switch (event->type()) {
    case QEvent::ToolTip: {
        auto* help = static_cast<QHelpEvent*>(event);
        QString text;
        catchAtBoundary(QStringLiteral("tool tip"), [&] {
            text = m_window->toolTipAtPoint(m_window->basePointForHostPoint(help->pos()));
        });
        // The text also stays empty when the lookup throws, so a failed lookup hides the tip
        // instead of leaving an old one up.
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate: {
        const bool active = event->type() == QEvent::WindowActivate;
        catchAtBoundary(QStringLiteral("window activation"), [&] { m_window->hostActivated(active); });
        // Leaves the switch rather than returning, so QWidget still handles the activation change
        // itself.
        break;
    }
    default:
        break;
    }
    return QWidget::event(event);
}

void WindowHost::paintEvent(QPaintEvent* event)
{
    if (!m_window)
        return;
    catchAtBoundary(QStringLiteral("painting"), [&] { m_window->hostPaint(event->rect()); });
}

void WindowHost::resizeEvent(QResizeEvent*)
{
    if (m_window)
        catchAtBoundary(QStringLiteral("resizing"), [&] { m_window->hostResized(); });
}

void WindowHost::moveEvent(QMoveEvent*)
{
    if (m_window)
        catchAtBoundary(QStringLiteral("moving"), [&] { m_window->hostMoved(); });
}

void WindowHost::mousePressEvent(QMouseEvent* event)
{
    mouse(event, true, false);
}

void WindowHost::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends this in place of the second press of a double click. Treating it as a press lets
    // mouse() do the click counting, which can then go beyond two.
    mouse(event, true, false);
}

void WindowHost::mouseReleaseEvent(QMouseEvent* event)
{
    mouse(event, false, true);
}

void WindowHost::mouseMoveEvent(QMouseEvent* event)
{
    mouse(event, false, false);
}

void WindowHost::mouse(QMouseEvent* event, bool press, bool release)
{
    if (!m_window)
        return;
    const double time = secondsOf(event);
    const QPointF pos = event->position();
    const Point location = m_window->basePointForHostPoint(pos);
    EventType type = EventType::MouseMoved;
    const Qt::MouseButton button = event->button();
    if (press || release) {
        if (button == Qt::LeftButton)
            type = press ? EventType::LeftMouseDown : EventType::LeftMouseUp;
        else if (button == Qt::RightButton)
            type = press ? EventType::RightMouseDown : EventType::RightMouseUp;
        else
            type = press ? EventType::OtherMouseDown : EventType::OtherMouseUp;
    } else if (event->buttons() & Qt::LeftButton) {
        // A move has no button of its own, so the held buttons choose the type. Left wins over
        // right, and right over the others, when several are down.
        type = EventType::LeftMouseDragged;
    } else if (event->buttons() & Qt::RightButton) {
        type = EventType::RightMouseDragged;
    } else if (event->buttons() != Qt::NoButton) {
        type = EventType::OtherMouseDragged;
    }
    if (press) {
        // Each press is compared with the one before it, not with the first of the series. With an
        // interval of 400 ms, presses of one button in one place at 1.0, 1.3 and 1.6 seconds count
        // 1, 2 and 3, and one at 2.1 starts again at 1. The initial time of -1 makes the very
        // first press count 1.
        const bool again = button == m_lastPressButton && m_lastPressTime >= 0
                           && time - m_lastPressTime <= QApplication::doubleClickInterval() / 1000.0
                           && (pos - m_lastPressPosition).manhattanLength() <= QApplication::startDragDistance();
        m_clickCount = again ? m_clickCount + 1 : 1;
        m_lastPressTime = time;
        m_lastPressPosition = pos;
        m_lastPressButton = button;
    }
    // A release carries the count of the latest press; moves and drags carry 0.
    const int clicks = (press || release) ? m_clickCount : 0;
    const Event e = Event::mouseEvent(type, location, modifierFlagsFromQt(event->modifiers()), time, m_window->windowNumber(), clicks);
    catchAtBoundary(QStringLiteral("mouse event"), [&] { m_window->enqueueInput(e); });
    event->accept();
}

void WindowHost::wheelEvent(QWheelEvent* event)
{
    if (!m_window)
        return;
    const double time = secondsOf(event);
    const QPointF pos = event->position();
    // Qt reports 120 for one notch of an ordinary wheel, so a notch becomes 1.0 and a finer delta
    // of -60 becomes -0.5.
    const Event e = Event::scrollWheelEvent(m_window->basePointForHostPoint(pos), modifierFlagsFromQt(event->modifiers()), time,
                                            m_window->windowNumber(), event->angleDelta().x() / 120.0,
                                            event->angleDelta().y() / 120.0);
    catchAtBoundary(QStringLiteral("scroll wheel event"), [&] { m_window->enqueueInput(e); });
    event->accept();
}

void WindowHost::keyPressEvent(QKeyEvent* event)
{
    key(event, true);
}

void WindowHost::keyReleaseEvent(QKeyEvent* event)
{
    key(event, false);
}

void WindowHost::key(QKeyEvent* event, bool down)
{
    if (!m_window)
        return;
    const double time = secondsOf(event);
    // A key event has no position, so the pointer's current place is used; it may lie outside the
    // widget.
    const Point location = m_window->basePointForHostPoint(QPointF(mapFromGlobal(QCursor::pos())));
    const quint32 flags = modifierFlagsFromQt(event->modifiers());
    const int k = event->key();
    Event e;
    // Pressing and releasing a modifier both give FlagsChanged, without characters and never
    // marked as a repeat; down plays no part here.
    if (k == Qt::Key_Shift || k == Qt::Key_Control || k == Qt::Key_Alt || k == Qt::Key_Meta || k == Qt::Key_CapsLock) {
        e = Event::keyEvent(EventType::FlagsChanged, location, flags, time, m_window->windowNumber(), QString(), QString(),
                            false, quint16(event->nativeScanCode()));
    } else {
        const KeyCharacters characters = KeyCharacters::forQtKey(k, flags, event->text());
        e = Event::keyEvent(down ? EventType::KeyDown : EventType::KeyUp, location, flags, time, m_window->windowNumber(),
                            characters.characters, characters.charactersIgnoringModifiers, event->isAutoRepeat(),
                            quint16(event->nativeScanCode()));
    }
    catchAtBoundary(QStringLiteral("key event"), [&] { m_window->enqueueInput(e); });
    event->accept();
}

void WindowHost::closeEvent(QCloseEvent* event)
{
    // An accepted close would make Qt hide the widget at once, before the window has had its say
    // through performClose().
    event->ignore();
    // Closing may end the window and this host with it: not inside Qt's
    // handling of the close event, but on the next pass of the loop.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Tested when the queued call runs, since detach() may come in between. If the widget
            // is deleted first, Qt drops the call.
            if (m_window)
                catchAtBoundary(QStringLiteral("closing"), [&] { m_window->performClose(); });
        },
        Qt::QueuedConnection);
}

void WindowHost::leaveEvent(QEvent*)
{
    if (m_window)
        catchAtBoundary(QStringLiteral("pointer leaving"), [&] { m_window->hostPointerLeft(); });
}

void WindowHost::dragEnterEvent(QDragEnterEvent* event)
{
    // The flag tells the receiver that the drag has just entered; dragMoveEvent() passes false to
    // the same method for the moves that follow.
    if (m_window)
        m_dragReceiver->dragMoved(event, true);
}

void WindowHost::dragMoveEvent(QDragMoveEvent* event)
{
    if (m_window)
        m_dragReceiver->dragMoved(event, false);
}

void WindowHost::dragLeaveEvent(QDragLeaveEvent*)
{
    if (m_window)
        m_dragReceiver->dragLeft();
}

void WindowHost::dropEvent(QDropEvent* event)
{
    if (m_window)
        m_dragReceiver->dropped(event);
}

} // namespace platform
