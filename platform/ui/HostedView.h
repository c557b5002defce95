#pragma once

#include "platform/ui/View.h"

#include <QPointer>
#include <QWidget>

namespace platform {

// A real Qt widget placed in the view tree: while the view is in a window
// the widget is a child of the window's host, laid over the view's visible
// part with its frame rounded to whole pixels; out of a window it is hidden.
// In a picture of the views (renderToImage, printing) the view draws the
// widget's picture instead. The view owns its widget.
class HostedView : public View {
public:
    explicit HostedView(QWidget* widget, const Rect& frame = Rect());
    ~HostedView() override;

    QString className() const override { return QStringLiteral("NSControl"); }

    QWidget* widget() const { return m_widget; }
    bool isFlipped() const override { return true; }
    bool isEnabled() const;
    void setEnabled(bool enabled);

    // The action the control sends by name: to target, or along the
    // responder chains when target is nullptr (target is not owned).
    const QString& action() const { return m_action; }
    Responder* target() const { return m_target; }
    void setAction(const QString& action, Responder* target = nullptr);
    // Sends the action now, with the control as sender (nothing without an action).
    virtual void sendAction();

    // Puts the widget where the view shows now.
    void updateWidgetGeometry();

    void viewDidMoveToWindow() override;
    void drawRect(const Rect& rect) override;

protected:
    // Runs a handler of the widget's signals: exceptions are caught, and the
    // widget is not deleted under its own signal.
    void runFromWidget(const QString& what, const std::function<void()>& handler);
    // Sends a key or mouse event that reached the widget (watched: it or
    // one of its parts) to the window's host instead, so that it comes
    // through the window's event queue like any other input. Answers
    // whether it did (only in a window, only keys and mouse buttons and moves).
    bool routeInputToWindow(QObject* watched, QEvent* event);

private:
    class CommandKeyRouter;

    QPointer<QWidget> m_widget;
    CommandKeyRouter* m_commandKeys = nullptr; // owned by the widget
    QString m_action;
    Responder* m_target = nullptr;
};

} // namespace platform
