#pragma once

#include "daybrook/views/DefaultDayClientView.h"

class SimpleClientView;

// The strip of a day cell's banner items: the day's events that last a
// whole day or longer. A strip keeps no items of its own: it is a second
// view onto the item list of its day cell (its delegate), and its list,
// selection, dragging and accepted items are the cell's. The strip decides
// which events belong in it, draws the cell's items in its own coordinates
// (the selected one on top) and routes the selection back to the cell.
// VerticalStripView is the concrete strip.
class StripView : public DefaultDayClientView {
public:
    using DefaultDayClientView::DefaultDayClientView;
    ~StripView() override;

    QString className() const override { return QStringLiteral("StripView"); }

    // Whether the event belongs in a strip: it lasts at least a day.
    static bool classAcceptsEvent(const Event& event);

    // The day cell whose items the strip shows; not owned.
    SimpleClientView* delegate() const { return m_delegate; }
    void setDelegate(SimpleClientView* cell) { m_delegate = cell; }

    // The event touches the strip's day and lasts at least that day.
    bool acceptsEvent(const Event& event) const override;
    DayModel::EventList eventsToDisplay() const override;
    // The cell follows the window's item selection for its strip.
    void eventSelected(const platform::Notification&) override {}
    // A change the cell itself posted is not handled twice.
    bool isNotificationForMe(const platform::Notification& notification) const override;
    // The cell or its client view has the keyboard focus.
    bool responderIsClientView() const;
    void setSelectedItem(const ItemRef& item, bool post) override;
    using EventClientView::setSelectedItem;
    void setDraggingItem(const ItemRef& item) override;
    bool performAttachmentAction(platform::Object* sender) override;
    // Brings up the inspector, which follows the selection.
    virtual void showInfoWindowForItem(EventItem* item);
    // Lays the cell's items out in the strip, while items are formatted.
    void updateEventItemsFrames() override;
    void drawRect(const Rect& rect) override;
    // The cell's items, the selected one last and an item dragged in from
    // outside over them.
    virtual void drawEventsInRect(const Rect& rect);

    bool postDateSelectionNotification() const override { return true; }
    bool postEventSelectionNotification() const override { return true; }
    bool acceptsFirstResponder() const override { return false; }
    bool autoselectClientView() const override { return true; }
    // No floating window follows a strip's items.
    bool wantsInfoWindow() const override { return false; }
    platform::WindowController* infoWindowController() const override { return nullptr; }
    bool wantsToolTip() const override { return true; }
    bool wantsToolTipOnSelectedItems() const override { return true; }

    // ---- Handed to the cell
    View* clientView() const override;
    EventRef alignedEvent(const EventRef& event) override;
    std::optional<ItemList> eventItems() override;
    void setEventItems(const std::optional<ItemList>& items) override;
    void addEventItem(const ItemRef& item) override;
    void insertEventItem(const ItemRef& item, bool insert, bool select) override;
    ItemRef selectedItem() const override;
    ItemRef eventItemForEvent(const EventRef& event) override;
    ItemRef acceptedItem() const override;
    void setAcceptedItem(const ItemRef& item) override;
    ItemRef draggingItem() const override;
    void startDraggingAt(const Point& point, const Point& offset, const platform::Event& event, View* sourceView) override;
    // Every drag but one from the strip or its cell.
    bool acceptsDragSource(const platform::DraggingInfo& info) const override;

    // The handle band and image (none here).
    virtual Rect dragRect() const { return Rect(); }
    virtual Rect dragImageRect() const { return Rect(); }

private:
    SimpleClientView* m_delegate = nullptr;
};
