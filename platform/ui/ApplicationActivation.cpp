/*
 * Keeps a cached copy of Qt's active state and passes its changes on. follow seeds the copy and
 * connects Qt's signal to setActive, which stores a new state, then tells the windows, then posts
 * the notification.
 */
#include "platform/ui/ApplicationActivation.h"

#include "platform/core/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/Boundary.h"
#include "platform/ui/Window.h"

#include <QGuiApplication>

namespace platform {

namespace {

bool s_following = false;
bool s_active = false;

} // namespace

bool ApplicationActivation::isActive()
{
    return s_active;
}

void ApplicationActivation::follow()
{
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    // Without an application object s_following stays false, so a later call tries again.
    if (s_following || !application)
        return;
    s_following = true;
    s_active = QGuiApplication::applicationState() == Qt::ApplicationActive;
    QObject::connect(application, &QGuiApplication::applicationStateChanged, application, [](Qt::ApplicationState state) {
        catchAtBoundary(QStringLiteral("application activation"), [state] { setActive(state == Qt::ApplicationActive); });
    });
}

void ApplicationActivation::setActive(bool active)
{
    // Seeds s_active before the comparison; a first follow coming later would overwrite the state
    // stored here.
    follow();
    if (active == s_active)
        return;
    s_active = active;
    for (Window* window : Application::windows())
        window->applicationActivationChanged(active);
    NotificationCenter::defaultCenter().postNotificationName(active ? DidBecomeActiveNotification : DidResignActiveNotification,
                                                             QVariant());
}

} // namespace platform
