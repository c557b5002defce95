#pragma once

#include "daybrook/inspector/InspectorViewController.h"

#include <QStringList>

namespace platform {
struct Notification;
}

// A pane made of sub-panes stacked one under the other at the width of the
// panel's pane area. Every hook it gets goes on to every sub-pane in their
// order, whether or not that sub-pane is shown; shouldDisplay only decides
// whether a sub-pane takes room in the stack.
//
// The sub-panes are made by class name (ClassRegistry<InspectorViewController>)
// from the subclass's list, each with the interface named after its class
// less "Controller" when one is registered; a class that is not there is
// left out of the stack with one log line, so the stack holds what the
// program has. While the pane is shown it follows frame changes of the
// panel's content view and "DyTextViewSizeChanged" of its own window (a text
// pane that needs another height) and lays its sub-panes out again.
class InspectorViewListController : public InspectorViewController {
public:
    static inline const QString kTextViewSizeChanged = QStringLiteral("DyTextViewSizeChanged");
    // The room the stack leaves beside the visible width of the pane area.
    static constexpr double kMargin = 12.0;

    ~InspectorViewListController() override;
    QString className() const override { return QStringLiteral("InspectorViewListController"); }

    // The class names of the sub-panes, in stacking order; none here.
    virtual QStringList controllerClassNames() const { return {}; }
    // The sub-panes that were made, in order.
    const std::vector<std::shared_ptr<InspectorViewController>>& controllers() const { return m_controllers; }
    // The sub-pane of that class, or nothing.
    InspectorViewController* controllerNamed(const QString& className) const;
    // Makes the sub-panes of controllerClassNames (once) and puts their views
    // into the list's view, one under the other. The list's interface
    // builder calls it.
    void loadControllers();
    // A view of the list's own laid under the sub-panes (not a pane; it gets
    // no hooks), or nothing.
    const std::shared_ptr<platform::View>& footerView() const { return m_footerView; }
    void setFooterView(const std::shared_ptr<platform::View>& view);

    void awakeFromNib() override;
    void setDelegate(InspectorViewDelegate* delegate) override;
    void willAddContentView() override;
    void willRemoveContentView() override;
    void didAddContentView() override {}
    void willSetEvent(const std::shared_ptr<Event>& event) override;
    void didSetEvent(const std::shared_ptr<Event>& event) override;
    void didSetAndUpdateEvent(const std::shared_ptr<Event>& event) override;
    void willDisplayEvent(const std::shared_ptr<Event>& event) override;
    void didDisplayedByDelegate(platform::Object* sender) override;
    void updateEvent(const std::shared_ptr<Event>& event) override;
    void updateLocked(bool locked) override;
    platform::FieldEditor* windowWillReturnFieldEditor(platform::Window* window, platform::Object* client) override;

    void viewFrameChanged(const platform::Notification& notification);
    void textViewSizeChanged(const platform::Notification& notification);
    // Lays the displayed sub-panes out from the top at the width of the
    // enclosing scroll view's clip view less kMargin; the list's size (and its size
    // limits, and the scroll view's document) change only when the stack's
    // size differs from the list's.
    void sizeToFit() override;

    // Builds the interface of a list pane: an empty flipped view that the
    // sub-panes fill. The list panes register it under their nib names.
    static bool buildListInterface(platform::Object& owner);

private:
    std::vector<std::shared_ptr<InspectorViewController>> m_controllers;
    std::shared_ptr<platform::View> m_footerView;
    bool m_loaded = false;
};
