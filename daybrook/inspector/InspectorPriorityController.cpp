/*
 * Lets the user choose the item's priority from a pop-up button. The tag of a menu entry is the
 * priority number, and it links the parts: the builder assigns it, the badges are placed by it, an
 * update selects by it and the action turns it into the stored string. The button must be set
 * before the controller wakes up, or the entries get no badges.
 */
#include "daybrook/inspector/InspectorPriorityController.h"

#include "daybrook/inspector/InspectorViewDelegate.h"
#include "daybrook/views/DyPriorityColors.h"
#include "daybrook/views/DyPriorityImage.h"
#include "daybrookLogic/Event.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/KeyValueCoding.h"
#include "platform/core/StringsTable.h"
#include "platform/ui/PopUpButton.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewBuilders.h"

using platform::Rect;

namespace {

constexpr double kPriorityPaneWidth = 400;
constexpr double kPriorityPaneHeight = 26;
constexpr double kPriorityLabelWidth = 70;
constexpr double kPriorityButtonWidth = 150;

const platform::ClassRegistration<InspectorViewController, InspectorPriorityController> priorityRegistration(
    QStringLiteral("InspectorPriorityController"));
const platform::ViewBuilders::Registration priorityInterface(QStringLiteral("InspectorPriority"),
                                                             InspectorPriorityController::buildInterface);

// The pop-up's titles by tag; "None" is set apart by a line.
const char* const kPriorityTitles[] = {"None", "Very High", "High", "Normal", "Low", "Very Low"};

} // namespace

InspectorPriorityController::InspectorPriorityController()
{
    registerAction(QStringLiteral("defaultAction:"), [this](platform::Object* sender) { defaultAction(sender); });
}

bool InspectorPriorityController::buildInterface(platform::Object& owner)
{
    auto* pane = dynamic_cast<InspectorPriorityController*>(&owner);
    if (!pane)
        return false;
    auto view = std::make_shared<platform::View>(Rect(0, 0, kPriorityPaneWidth, kPriorityPaneHeight));
    view->addSubview(platform::TextField::labelWithString(platform::StringsTable::localizedString(QStringLiteral("Priority")),
                                                          Rect(4, 3, kPriorityLabelWidth, 20)));
    auto button = std::make_shared<platform::PopUpButton>(Rect(4 + kPriorityLabelWidth, 2, kPriorityButtonWidth, 22));
    // The tag is the position in the title array, but not the menu index: "None" is at 0, the line
    // at 1, "Very High" with tag 1 at 2 and "Very Low" with tag 5 at 6.
    for (int tag = 0; tag < int(std::size(kPriorityTitles)); ++tag) {
        button->addItemWithTitle(platform::StringsTable::localizedString(QString::fromLatin1(kPriorityTitles[tag])), tag);
        if (tag == 0)
            button->addSeparatorItem();
    }
    button->setAction(QStringLiteral("defaultAction:"), pane);
    view->addSubview(button);
    pane->setContentView(view);
    pane->setPriorityButton(button);
    return true;
}

void InspectorPriorityController::awakeFromNib()
{
    InspectorViewController::awakeFromNib();
    // Badges are set once here, since they depend on the priority numbers and not on the shown
    // item.
    configurePriorityButton();
}

void InspectorPriorityController::configurePriorityButton()
{
    if (!m_priorityButton)
        return;
    for (int priority = 1; priority <= 5; ++priority) {
        // The entry is looked up by tag because the separating line shifts the indexes by one. A
        // priority without entry is skipped, and "None" gets no badge as the loop starts at 1.
        const int index = m_priorityButton->indexOfItemWithTag(priority);
        if (index < 0)
            continue;
        const platform::Color color = DyPriorityColors::colorForKey(Event::priorityStringForType(priority));
        m_priorityButton->setImageOfItemAtIndex(
            DyPriorityImage::imageWithPriority(priority, color, platform::Size(kBadgeSize, kBadgeSize)), index);
    }
}

void InspectorPriorityController::updateEvent(const std::shared_ptr<Event>& event)
{
    if (!m_priorityButton)
        return;
    // With no item, or a priority type that has no entry, the choice falls back to "None" at index
    // 0, so the previous item's priority doesn't stay selected.
    if (!event || !m_priorityButton->selectItemWithTag(event->priorityType()))
        m_priorityButton->selectItemAtIndex(0);
}

void InspectorPriorityController::updateLocked(bool locked)
{
    if (m_priorityButton)
        m_priorityButton->setEnabled(!locked);
}

void InspectorPriorityController::defaultAction(platform::Object* sender)
{
    const std::shared_ptr<Event> item = event();
    // The tag is read from the sender, so a sender that isn't a pop-up button changes nothing.
    const auto* button = dynamic_cast<platform::PopUpButton*>(sender);
    if (!item || !button)
        return;
    const int tag = button->selectedTag();
    // Choosing the current priority again makes no edit.
    if (tag == item->priorityType())
        return;
    // Tags other than 1 to 5 store no priority.
    storeValueForKey(item, platform::toVariant(Event::priorityStringForType(tag)), QStringLiteral("priority"));
}
