#pragma once

#include "platform/ui/Responder.h"

#include <QString>
#include <memory>

class Event;
class InspectorViewController;
namespace platform {
class View;
}

// An exchangeable part of a pane (one kind of repetition rule, say): its
// own interface with a root view that the pane shows in a place of its
// view. initEvent sets it up from an item, updateEvent fills it; both do
// nothing here. Main thread.
class InspectorSubviewController : public platform::Responder {
public:
    QString className() const override { return QStringLiteral("InspectorSubviewController"); }

    // The pane that shows this part (not owned).
    InspectorViewController* delegate() const { return m_delegate; }
    void setDelegate(InspectorViewController* delegate) { m_delegate = delegate; }
    const std::shared_ptr<platform::View>& contentView() const { return m_contentView; }
    void setContentView(const std::shared_ptr<platform::View>& view) { m_contentView = view; }

    virtual void initEvent(const std::shared_ptr<Event>& event) {}
    virtual void updateEvent(const std::shared_ptr<Event>& event) {}
    virtual void setValueStringForKey(const QString& value, const QString& key) {}

private:
    InspectorViewController* m_delegate = nullptr;
    std::shared_ptr<platform::View> m_contentView;
};
