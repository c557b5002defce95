/*
 * Hands the commands of the source list to the outline's delegate by action name and enables the
 * matching menu items. The constructor registers the actions; all but "rename:" are dropped unless
 * the outline is its window's first responder, and validateMenuItem makes the same focus test for
 * the publish and delete items. That is why menuForEvent and a Return that ends a name edit both
 * give the outline the focus. The end of such an edit is announced twice, by a notification at
 * once and by a delegate action later.
 */
#include "daybrook/window/DyCategoryOutlineView.h"

#include "daybrook/views/DyCustomColorExtensions.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Event.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Window.h"

#include <QTimer>

DyCategoryOutlineView::DyCategoryOutlineView(const platform::Rect& frame) : OutlineView(frame)
{
    // Renaming goes to the delegate without the focus test that the commands below have.
    registerAction(QStringLiteral("rename:"), [this](platform::Object* sender) {
        if (platform::Responder* delegate = delegateResponder(); delegate && delegate->respondsToAction(QStringLiteral("renameCalendar:")))
            delegate->performAction(QStringLiteral("renameCalendar:"), sender);
    });
    // Both names are captured by value because the registered action outlives this constructor.
    // The two can differ: "clear:" here becomes "deleteCalendar:" at the delegate.
    const auto passed = [this](const QString& action, const QString& delegateAction) {
        registerAction(action, [this, action, delegateAction](platform::Object* sender) {
            if (!isFirstResponderOfWindow())
                return;
            if (platform::Responder* delegate = delegateResponder(); delegate && delegate->respondsToAction(delegateAction))
                delegate->performAction(delegateAction, sender);
        });
    };
    passed(QStringLiteral("clear:"), QStringLiteral("deleteCalendar:"));
    passed(QStringLiteral("newGroup:"), QStringLiteral("newGroup:"));
    passed(QStringLiteral("colorMenuAction:"), QStringLiteral("colorMenuAction:"));
    passed(QStringLiteral("changeColor:"), QStringLiteral("changeColor:"));
    passed(QStringLiteral("publishDocument:"), QStringLiteral("publishDocument:"));
}

platform::Responder* DyCategoryOutlineView::delegateResponder() const
{
    // The delegate is found by a cast, so one that is no Responder counts as none and gets no
    // commands.
    return dynamic_cast<platform::Responder*>(outlineDelegate());
}

bool DyCategoryOutlineView::isFirstResponderOfWindow() const
{
    const platform::Window* window = this->window();
    return window && window->firstResponder() == this;
}

std::optional<bool> DyCategoryOutlineView::validateMenuItem(platform::MenuItem& item)
{
    // Comes before the returns below, so the submenu is filled whichever action the item has. An
    // item that already has a submenu keeps it.
    if (item.tag() == kColorMenuTag && !item.hasSubmenu())
        item.setSubmenu(DyCustomColorExtensions::customColorListMenu());
    platform::Responder* delegate = delegateResponder();
    if (item.action() == QLatin1String("publishDocument:")) {
        if (!isFirstResponderOfWindow() || !delegate || !delegate->respondsToAction(item.action()))
            return false;
        // A delegate that gives no answer leaves the item enabled.
        return delegate->validateMenuItem(item).value_or(true);
    }
    if (item.action() == QLatin1String("clear:")) {
        const std::vector<int> rows = selectedRows();
        if (!isFirstResponderOfWindow() || rows.size() != 1)
            return false;
        const platform::ObjectRef selected = itemAtRow(rows.front());
        // Only a single row without children can be deleted. A group that holds two calendars is
        // refused, an empty one passes, and without a data source the item is off.
        return selected && outlineDataSource() && outlineDataSource()->outlineViewNumberOfChildrenOfItem(this, selected) == 0;
    }
    return true;
}

std::shared_ptr<platform::Menu> DyCategoryOutlineView::menuForEvent(const platform::Event& event)
{
    // The focus has to come first, or the menu's own commands would fail the focus test.
    if (platform::Window* window = this->window())
        window->makeFirstResponder(this);
    const int row = rowAtPoint(convertPointFromView(event.locationInWindow(), nullptr));
    // A row that is already selected keeps the whole selection: with rows 2 to 4 selected, a click
    // on 3 leaves all three, while a click on 7 selects 7 alone.
    if (row >= 0 && !isRowSelected(row))
        selectRow(row, false);
    return OutlineView::menuForEvent(event);
}

void DyCategoryOutlineView::textDidEndEditing(platform::TextMovement movement)
{
    if (movement != platform::TextMovement::Return) {
        OutlineView::textDidEndEditing(movement);
        return;
    }
    // The edit ends without moving on to the next row.
    OutlineView::textDidEndEditing(platform::TextMovement::Other);
    if (platform::Window* window = this->window())
        window->makeFirstResponder(this);
    // Empty when no shared pointer owns the outline; the notification then carries no sender and
    // the delayed call below does nothing.
    const auto self = std::dynamic_pointer_cast<DyCategoryOutlineView>(weak_from_this().lock());
    platform::NotificationCenter::defaultCenter().postNotificationName(DidEndAllEditingNotification,
                                                                       self ? platform::toVariant(self) : QVariant());
    platform::Responder* delegate = delegateResponder();
    if (!delegate || !delegate->respondsToAction(QStringLiteral("tableViewDidEndAllEditing:")))
        return;
    // After the editing has fully ended; nothing when the outline or its delegate went meanwhile.
    const std::weak_ptr<platform::Object> weakSelf = self;
    // Only a weak reference is captured, so the wait doesn't keep the outline alive. The delegate
    // is looked up again because it may have changed since.
    QTimer::singleShot(0, [weakSelf]() {
        const auto outline = std::dynamic_pointer_cast<DyCategoryOutlineView>(weakSelf.lock());
        if (platform::Responder* delegate = outline ? outline->delegateResponder() : nullptr)
            delegate->performAction(QStringLiteral("tableViewDidEndAllEditing:"), outline.get());
    });
}
