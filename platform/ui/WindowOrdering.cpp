#include "platform/ui/WindowOrdering.h"

#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace platform {

namespace {

QWindow* handleOf(const Window& window)
{
    QWidget* host = window.host();
    host->winId();
    return host->windowHandle();
}

} // namespace

void orderWindow(Window& window, WindowOrderingMode mode, int relativeTo)
{
    if (mode == WindowOrderingMode::Out) {
        window.orderOut();
        return;
    }
    Window* other = relativeTo != 0 && relativeTo != window.windowNumber() ? Window::windowWithNumber(relativeTo) : nullptr;
    // Shown first: showing may make the native window anew, which would forget its owner.
    window.orderFront();
    if (QWindow* handle = handleOf(window))
        handle->setTransientParent(mode == WindowOrderingMode::Above && other ? handleOf(*other) : nullptr);
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return;
    if (mode == WindowOrderingMode::Below)
        window.host()->lower();
    else
        window.host()->raise();
}

int windowOrderedAbove(const Window& window)
{
    const QWindow* handle = window.host()->windowHandle();
    const QWindow* owner = handle ? handle->transientParent() : nullptr;
    if (!owner)
        return 0;
    for (Window* candidate : Application::windows())
        if (candidate->host()->windowHandle() == owner)
            return candidate->windowNumber();
    return 0;
}

} // namespace platform
