#pragma once

#include <QElapsedTimer>
#include <QPointF>
#include <QWidget>
#include <memory>

class QInputEvent;

namespace platform {

class DragReceiver;
class Window;

// The Qt widget of a window: shows the window's back buffer and turns Qt's
// input into the window's events. Every handler catches what the views throw.
class WindowHost : public QWidget {
public:
    WindowHost(Window* window, Qt::WindowFlags flags);
    ~WindowHost() override;

    // The window is gone; the widget only waits to be deleted.
    void detach() { m_window = nullptr; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    // Drags of other programs (and this one's, once it went through Qt).
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Tab and Shift-Tab are keys for the views (the key-view loop), not Qt's focus chain.
    bool focusNextPrevChild(bool next) override { return false; }

private:
    void mouse(QMouseEvent* event, bool press, bool release);
    void key(QKeyEvent* event, bool down);
    // An input event's time in seconds: Qt's stamp, or the host's own clock when Qt gives none.
    double secondsOf(const QInputEvent* event) const;

    Window* m_window;
    std::unique_ptr<DragReceiver> m_dragReceiver;
    QElapsedTimer m_clock;
    // Click counting: the last press.
    double m_lastPressTime = -1;
    QPointF m_lastPressPosition;
    Qt::MouseButton m_lastPressButton = Qt::NoButton;
    int m_clickCount = 0;
};

} // namespace platform
