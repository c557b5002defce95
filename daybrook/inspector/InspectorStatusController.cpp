/*
 * Offers the statuses of the inspected item in a pop-up and passes a new choice on to the
 * document. buildInterface makes the label and the button and hands them to the pane. didSetEvent
 * and willDisplayEvent both rebuild the menu through configureStatusButtonForEvent, which also
 * records in m_hasStatus whether there is a real choice. updateEvent and updateLocked rely on that
 * record, so the menu has to be built for an item before they run for it. defaultAction compares
 * the chosen tag with the stored status and asks the delegate before anything changes.
 */
#include "daybrook/inspector/InspectorStatusController.h"

#include "daybrook/inspector/InspectorViewDelegate.h"
#include "daybrook/views/DyEventEditingDocument.h"
#include "daybrook/views/EventImageExtensions.h"
#include "daybrookLogic/Event.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/StringsTable.h"
#include "platform/ui/PopUpButton.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewBuilders.h"

#include <algorithm>

using platform::Rect;

namespace {

constexpr double kStatusPaneWidth = 400;
constexpr double kStatusPaneHeight = 26;
constexpr double kStatusLabelWidth = 70;
constexpr double kStatusButtonWidth = 150;

const platform::ClassRegistration<InspectorViewController, InspectorStatusController> statusRegistration(
    QStringLiteral("InspectorStatusController"));
const platform::ViewBuilders::Registration statusInterface(QStringLiteral("InspectorStatus"),
                                                           InspectorStatusController::buildInterface);

} // namespace

InspectorStatusController::InspectorStatusController()
{
    registerAction(QStringLiteral("defaultAction:"), [this](platform::Object* sender) { defaultAction(sender); });
}

bool InspectorStatusController::buildInterface(platform::Object& owner)
{
    auto* pane = dynamic_cast<InspectorStatusController*>(&owner);
    if (!pane)
        return false;
    auto view = std::make_shared<platform::View>(Rect(0, 0, kStatusPaneWidth, kStatusPaneHeight));
    view->addSubview(platform::TextField::labelWithString(platform::StringsTable::localizedString(QStringLiteral("Status")),
                                                          Rect(4, 3, kStatusLabelWidth, 20)));
    auto button = std::make_shared<platform::PopUpButton>(Rect(4 + kStatusLabelWidth, 2, kStatusButtonWidth, 22));
    button->setAction(QStringLiteral("defaultAction:"), pane);
    view->addSubview(button);
    pane->setContentView(view);
    pane->setStatusButton(button);
    return true;
}

void InspectorStatusController::configureStatusButtonForEvent(const std::shared_ptr<Event>& event)
{
    if (!m_statusButton)
        return;
    m_statusButton->removeAllItems();
    const EventStatusTable* table = event ? event->statusTable() : nullptr;
    // Remembered for updateLocked, which would otherwise enable the lone "stateless" entry again
    // when an item is not locked.
    m_hasStatus = table != nullptr;
    if (!table) {
        m_statusButton->addItemWithTitle(platform::StringsTable::localizedString(QStringLiteral("stateless")));
        m_statusButton->setEnabled(false);
        return;
    }
    // Sorted by number, because the order of the dictionary's keys need not be that of the
    // numbers; names that share a number keep their key order.
    std::vector<std::pair<int, QString>> statuses;
    const EventStatusTable::Dictionary dictionary = table->dictionary();
    for (const QString& name : dictionary.keys())
        statuses.emplace_back(dictionary.value(name), name);
    std::stable_sort(statuses.begin(), statuses.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [number, name] : statuses) {
        // The number becomes the entry's tag, so updateEvent and defaultAction can work with the
        // status itself and not with a position or a localised title.
        m_statusButton->addItemWithTitle(platform::StringsTable::localizedString(name), number);
        const int index = m_statusButton->numberOfItems() - 1;
        m_statusButton->setImageOfItemAtIndex(EventImageExtensions::statusImageForType(*event, number, true), index);
    }
    m_statusButton->setEnabled(true);
}

void InspectorStatusController::didSetEvent(const std::shared_ptr<Event>& event) { configureStatusButtonForEvent(event); }

void InspectorStatusController::willDisplayEvent(const std::shared_ptr<Event>& event)
{
    configureStatusButtonForEvent(event);
}

void InspectorStatusController::updateEvent(const std::shared_ptr<Event>& event)
{
    if (!m_statusButton)
        return;
    // With the "stateless" entry, or a stored status that the menu lacks, the first entry is
    // selected; the tests before the call keep a null item from being read.
    if (!event || !m_hasStatus || !m_statusButton->selectItemWithTag(event->statusType()))
        m_statusButton->selectItemAtIndex(0);
}

void InspectorStatusController::updateLocked(bool locked)
{
    if (m_statusButton && m_hasStatus)
        m_statusButton->setEnabled(!locked);
}

void InspectorStatusController::defaultAction(platform::Object* sender)
{
    std::shared_ptr<Event> item = event();
    auto* button = dynamic_cast<platform::PopUpButton*>(sender);
    if (!item || !item->statusTable() || !button)
        return;
    const int tag = button->selectedTag();
    InspectorViewDelegate* inspector = delegate();
    // The item is tested again after canUpdateEvent, which can exchange or clear the pointer it is
    // given. An unchanged choice ends before that call.
    if (tag == item->statusType() || !inspector || !inspector->canUpdateEvent(item) || !item)
        return;
    DyEventEditingDocument* document = inspector->inspectedDocument();
    if (!document)
        return;
    document->updateStatus(item, ItemChange::Status{tag}, button->weak_from_this().lock());
}
