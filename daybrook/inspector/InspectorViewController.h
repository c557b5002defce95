#pragma once

#include "daybrook/views/DyTextControlDelegate.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Responder.h"

#include <QString>
#include <memory>
#include <vector>

class Event;
class InspectorViewDelegate;
namespace platform {
class FieldEditor;
class Image;
class UndoManager;
class View;
class Window;
} // namespace platform

// A pane of the inspector: the controller of one page of the panel. The
// inspector makes it by class name (registered with
// ClassRegistry<InspectorViewController>), gives it its delegate, builds its
// interface file for it and sends it the hooks below whenever the inspected
// item changes or the panel refreshes:
//   another item:          willSetEvent (to the pane shown so far), the pane
//                          exchange, didSetEvent, willDisplayEvent, update,
//                          didDisplayedByDelegate, didSetAndUpdateEvent;
//   the same item again:   willDisplayEvent, update, didDisplayedByDelegate,
//                          didSetAndUpdateEvent;
//   another pane chosen:   the exchange, willDisplayEvent, update,
//                          didDisplayedByDelegate;
//   panel not on screen:   willSetEvent(nothing), didSetEvent(nothing).
// The exchange is willRemoveContentView to the old pane, then
// willAddContentView, minSize and didAddContentView to the new one. The base
// class has the defaults and empty hooks every pane inherits. A pane lives
// until the program ends. Main thread.
class InspectorViewController : public platform::Responder, public DyTextControlDelegate {
public:
    InspectorViewController();
    ~InspectorViewController() override;
    QString className() const override { return QStringLiteral("InspectorViewController"); }

    // ---- Outlets, set by the interface file.
    const std::shared_ptr<platform::View>& contentView() const { return m_contentView; }
    void setContentView(const std::shared_ptr<platform::View>& view) { m_contentView = view; }
    const std::shared_ptr<platform::Image>& image() const { return m_image; }
    void setImage(const std::shared_ptr<platform::Image>& image) { m_image = image; }
    // Not owned: the inspector outlives its panes' use of it.
    InspectorViewDelegate* delegate() const { return m_delegate; }
    virtual void setDelegate(InspectorViewDelegate* delegate) { m_delegate = delegate; }
    // Once the interface is built: both size limits become the content view's size.
    virtual void awakeFromNib();

    // ---- Window delegate calls passed on while the pane is shown.
    // Redraws the panel's content view, so the focus card goes.
    virtual void windowDidResignKey(platform::Window* window);
    // An editor of the pane's own for client; nothing: the standard one.
    virtual platform::FieldEditor* windowWillReturnFieldEditor(platform::Window* window, platform::Object* client);
    // The inspected document's history.
    virtual platform::UndoManager* windowWillReturnUndoManager(platform::Window* window);

    // ---- What the inspector asks.
    virtual bool canHavePreview() const { return true; }
    // Any item, but not nothing.
    virtual bool canInspectEvent(const std::shared_ptr<Event>& event) const { return event != nullptr; }
    // Shown in place of a pane that cannot inspect the item: "No event
    // selected" for nothing, else nothing.
    virtual QString messageToInspectEvent(const std::shared_ptr<Event>& event) const;
    // The item key a text pane edits, or a reminder pane's kind; nothing here.
    virtual QString identifier() const { return QString(); }
    platform::Size minSize() const { return m_minSize; }
    void setMinSize(const platform::Size& size) { m_minSize = size; }
    platform::Size maxSize() const { return m_maxSize; }
    void setMaxSize(const platform::Size& size) { m_maxSize = size; }
    virtual void sizeToFit() {}
    // The view after the pane's controls in the panel's key-view loop (not owned).
    platform::View* nextKeyView() const;
    void setNextKeyView(platform::View* view);
    // The delegate's inspected item.
    std::shared_ptr<Event> event() const;
    // Whether the pane edits a colour through the shared colour panel now.
    virtual bool isEditingColor() const { return false; }
    // Whether the pane takes part in a stack of panes.
    virtual bool shouldDisplay() const { return true; }

    // ---- Hooks (empty here).
    virtual void willDisplayEvent(const std::shared_ptr<Event>& event) {}
    virtual void willSetEvent(const std::shared_ptr<Event>& event) {}
    virtual void didSetEvent(const std::shared_ptr<Event>& event) {}
    virtual void didSetAndUpdateEvent(const std::shared_ptr<Event>& event) {}
    virtual void didDisplayedByDelegate(platform::Object* sender) {}
    virtual void updateLocked(bool locked) {}
    virtual void updateEvent(const std::shared_ptr<Event>& event) {}
    // updateEvent with the inspected item, updateLocked with its lock, then a redraw.
    virtual void update();
    virtual void willAddContentView() {}
    virtual void didAddContentView() {}
    virtual void willRemoveContentView() {}
    virtual void didRemoveContentView() {}

    // ---- Focus of the pane's controls (sent by the program's text fields
    // and views): the panel's content view draws the focus card behind the
    // control that has the focus.
    void controlDidBecomeFirstResponder(platform::Object* control) override;
    void controlDidResignFirstResponder(platform::Object* control) override;
    // The placeholder key of the pane's texts: its identifier.
    std::optional<QString> defaultString() override;

    // ---- Controls shown for some items only.
    // Each view without a superview goes into view, and the hold hideControls
    // took on it is given up; each that has one is left alone. An editable
    // text field comes back empty.
    void showControls(const std::vector<std::shared_ptr<platform::View>>& views, platform::View* view);
    // Each view in a view hierarchy leaves it and is held (once, however
    // often it is hidden) until it is shown again; an editable text field is
    // emptied. Views without a superview are left alone.
    void hideControls(const std::vector<std::shared_ptr<platform::View>>& views);
    // Reads the views as pairs (view, the view that follows it); a last
    // view without partner gets no next key view.
    static void setKeyViews(const std::vector<platform::View*>& views);
    // The views hideControls holds (tests).
    const std::vector<std::shared_ptr<platform::View>>& hiddenControls() const { return m_hiddenControls; }

    // ---- The standard edit of one value of an item: the inspector's
    // permission (which may hand over the document's own object of the
    // item, then the one changed), the document's undo step, the change,
    // then the inspector's update and "EventChanged". False, with nothing
    // changed, when refused or without item or inspector.
    bool storeValueForKey(std::shared_ptr<Event> event, const QVariant& value, const QString& key);

private:
    std::shared_ptr<platform::View> m_contentView;
    std::shared_ptr<platform::Image> m_image;
    InspectorViewDelegate* m_delegate = nullptr;
    std::weak_ptr<platform::View> m_nextKeyView;
    platform::Size m_minSize;
    platform::Size m_maxSize;
    std::vector<std::shared_ptr<platform::View>> m_hiddenControls;
};
