#pragma once

#include "daybrook/views/DyEventViewDelegate.h"
#include "platform/core/Object.h"

#include <memory>
#include <optional>
#include <vector>

namespace platform {
class View;
}

// The base of the controllers that show a list of items for an owner (the
// delegate): it keeps the owner, the controlled view and the check-box state
// of the rows, and passes the owner's data questions on to it.
class DyEventUIController : public platform::Object, public DyEventViewDelegate {
public:
    QString className() const override { return QStringLiteral("DyEventUIController"); }

    // The owner (not owned; it outlives its use by the controller).
    DyEventViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(DyEventViewDelegate* delegate) { m_delegate = delegate; }
    // The controlled view (not owned).
    platform::View* controllerView() const { return m_controllerView.lock().get(); }
    void setControllerView(const std::shared_ptr<platform::View>& view) { m_controllerView = view; }

    // Configures the controlled view once its owner has connected it and the delegate.
    void awakeFromNib();
    // Configures the view: nothing here.
    virtual void configView(platform::View* view) {}

    // Passed on to the delegate (nothing without one).
    platform::ObjectRef eventAtIndex(int index) override;
    QVariant objectAtIndex(int index) override;
    int numberOfEventsInView(platform::View* view) override;
    platform::CalendarDate occurrenceAtIndex(int index) override;
    bool postNotification() override;

    // The check-box state: one flag per row in row order, on for a row whose
    // check box is on; nothing before the first setSelectionState.
    const std::optional<std::vector<bool>>& selectionState() const { return m_selection; }
    void setSelectionState(std::optional<std::vector<bool>> state) { m_selection = std::move(state); }

    // Shows the rows anew; force also resets the view (nothing here).
    virtual void updateViews(bool force) {}
    virtual void update(platform::Object* sender) { updateViews(false); }

private:
    DyEventViewDelegate* m_delegate = nullptr;
    std::weak_ptr<platform::View> m_controllerView;
    std::optional<std::vector<bool>> m_selection;
};
