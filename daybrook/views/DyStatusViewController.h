#pragma once

#include "platform/core/Object.h"

#include <QString>
#include <memory>

namespace platform {
class ProgressIndicator;
class StyledLabel;
class Timer;
class Window;
} // namespace platform

// A status line and a small spinning wheel at its right end, with a clear of
// the line after a delay. While hidden the wheel is out of the view tree and
// the controller keeps it. Whoever builds the views hands them to the
// outlets and then calls awakeFromNib. Main thread.
class DyStatusViewController : public platform::Object {
public:
    ~DyStatusViewController() override;
    QString className() const override { return QStringLiteral("DyStatusViewController"); }

    // ---- Outlets.
    const std::shared_ptr<platform::ProgressIndicator>& progressView() const { return m_progressView; }
    void setProgressView(const std::shared_ptr<platform::ProgressIndicator>& view) { m_progressView = view; }
    const std::shared_ptr<platform::StyledLabel>& textField() const { return m_textField; }
    void setTextField(const std::shared_ptr<platform::StyledLabel>& field) { m_textField = field; }

    // A hook for subclasses.
    virtual void willMoveToWindow(platform::Window* window) {}
    // Gives the wheel its 16-point square at the bottom right of the line
    // (the line widening by what the wheel gave up), then hides the wheel.
    virtual void awakeFromNib();
    // Drops a pending clear and hides the wheel.
    virtual void hide(platform::Object* sender);
    void hideProgressView(platform::Object* sender);
    void startAnimation(platform::Object* sender);
    void stopAnimation(platform::Object* sender);

    // Shows text (null: the text stays) in the line's font with a light
    // shadow below it, drawn at once; then hides the wheel, or shows it 20
    // points in from the right end of the bar, spinning when animate.
    void updateString(const QString& text, bool showProgress, bool animate);

    // The pending clear, or nothing.
    const std::shared_ptr<platform::Timer>& timer() const { return m_timer; }
    void releaseTimer();
    // Empties the line and hides the wheel when the timer is still valid.
    void fireClearStatus(platform::Timer& timer);
    // Replaces any pending clear by one after seconds.
    void clearStatusAfterSeconds(double seconds);

private:
    std::shared_ptr<platform::ProgressIndicator> m_progressView;
    std::shared_ptr<platform::StyledLabel> m_textField;
    std::shared_ptr<platform::Timer> m_timer;
};
