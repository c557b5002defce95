#include "platform/ui/HostedView.h"

#include "platform/ui/Application.h"
#include "platform/ui/Boundary.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Window.h"

#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <cmath>

namespace platform {

namespace {

// Widget signal handlers running now: a widget deleted meanwhile may be the
// one whose signal runs, so it is deleted later.
int s_widgetHandlers = 0;

} // namespace

// Command keys are the menus' before any control's: a focused pop-up button,
// button or table would otherwise keep Ctrl+Q or Ctrl+W from the window, and
// the menus' key equivalents would do nothing while it has the focus.
class HostedView::CommandKeyRouter : public QObject {
public:
    CommandKeyRouter(HostedView* view, QWidget* widget) : QObject(widget), m_view(view) { widget->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        if (!(static_cast<QKeyEvent*>(event)->modifiers() & Qt::ControlModifier))
            return false;
        return m_view->routeInputToWindow(watched, event);
    }

private:
    HostedView* m_view;
};

HostedView::HostedView(QWidget* widget, const Rect& frame) : View(frame), m_widget(widget)
{
    if (m_widget) {
        m_widget->setParent(nullptr);
        m_widget->hide();
        m_commandKeys = new CommandKeyRouter(this, m_widget);
    }
}

HostedView::~HostedView()
{
    if (Window* w = window())
        w->unregisterHostedView(this);
    if (!m_widget)
        return;
    // The widget may outlive the view a little (deleted later): it routes nothing any more.
    delete m_commandKeys;
    if (s_widgetHandlers > 0) {
        m_widget->blockSignals(true);
        m_widget->hide();
        m_widget->deleteLater();
    } else {
        delete m_widget.data();
    }
}

bool HostedView::isEnabled() const
{
    return m_widget && m_widget->isEnabled();
}

void HostedView::setEnabled(bool enabled)
{
    if (m_widget)
        m_widget->setEnabled(enabled);
}

void HostedView::setAction(const QString& action, Responder* target)
{
    m_action = action;
    m_target = target;
}

void HostedView::sendAction()
{
    if (!m_action.isEmpty())
        Application::sendAction(m_action, m_target, this);
}

void HostedView::viewDidMoveToWindow()
{
    View::viewDidMoveToWindow();
    if (!m_widget)
        return;
    if (Window* w = window()) {
        m_widget->setParent(w->host());
        w->registerHostedView(this);
        updateWidgetGeometry();
    } else {
        m_widget->hide();
        m_widget->setParent(nullptr);
    }
}

void HostedView::updateWidgetGeometry()
{
    Window* w = window();
    if (!m_widget || !w)
        return;
    const Rect visible = visibleRect();
    if (visible.isEmpty()) {
        m_widget->hide();
        return;
    }
    const QRect geometry = w->hostRectForBaseRect(convertRectToView(bounds(), nullptr));
    const QRect shown = w->hostRectForBaseRect(convertRectToView(visible, nullptr));
    if (m_widget->geometry() != geometry)
        m_widget->setGeometry(geometry);
    // A partly clipped view shows only its visible part.
    if (shown == geometry)
        m_widget->clearMask();
    else
        m_widget->setMask(QRegion(shown.translated(-geometry.topLeft())));
    if (m_widget->isHidden())
        m_widget->show();
}

void HostedView::drawRect(const Rect&)
{
    GraphicsContext& context = GraphicsContext::current();
    if (context.isWindowBacking() || !m_widget)
        return;
    const Rect b = bounds();
    const QSize size(std::max(1, int(std::lround(b.width()))), std::max(1, int(std::lround(b.height()))));
    if (m_widget->size() != size)
        m_widget->resize(size);
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    // Whole, also where the window clips it (its mask): the context clips.
    m_widget->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren | QWidget::IgnoreMask);
    // Pixel rows run downwards, as the flipped view's y does.
    context.draw(b, CompositingOperation::SourceOver, [&](QPainter& p) {
        p.setTransform(QTransform(b.width() / size.width(), 0, 0, b.height() / size.height(), b.x(), b.y()) * p.transform());
        p.drawImage(QPointF(0, 0), picture);
    });
}

void HostedView::runFromWidget(const QString& what, const std::function<void()>& handler)
{
    ++s_widgetHandlers;
    {
        // Kept alive (when shared) until the handler is done.
        const auto keep = weak_from_this().lock();
        catchAtBoundary(what, handler);
    }
    --s_widgetHandlers;
}

bool HostedView::routeInputToWindow(QObject* watched, QEvent* event)
{
    Window* w = window();
    if (!w)
        return false;
    QWidget* host = w->host();
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        QCoreApplication::sendEvent(host, event);
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPointF inHost = static_cast<QWidget*>(watched)->mapTo(host, mouse->position());
        QMouseEvent mapped(mouse->type(), inHost, mouse->globalPosition(), mouse->button(), mouse->buttons(),
                           mouse->modifiers(), mouse->pointingDevice());
        mapped.setTimestamp(mouse->timestamp());
        QCoreApplication::sendEvent(host, &mapped);
        return true;
    }
    default:
        return false;
    }
}

} // namespace platform
