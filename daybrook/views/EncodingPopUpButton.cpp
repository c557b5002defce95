/*
 * Fills the pop-up through the shared manager and refills it when the list notification arrives.
 * The wanted encoding and the last chosen index are kept outside the items, because a refill
 * throws the items away. The pop-up is first filled by setEncoding.
 */
#include "daybrook/views/EncodingPopUpButton.h"

#include "daybrook/views/EncodingManager.h"
#include "platform/core/NotificationCenter.h"

std::shared_ptr<EncodingPopUpButton> EncodingPopUpButton::make(const platform::Rect& frame)
{
    std::shared_ptr<EncodingPopUpButton> button(new EncodingPopUpButton(frame));
    // A strong pointer in the lambda would keep the button alive for as long as the observer is
    // stored.
    std::weak_ptr<EncodingPopUpButton> weak = button;
    platform::NotificationCenter::defaultCenter().addObserver(
        button, EncodingManager::EncodingsListChangedNotification, QVariant(), [weak](const platform::Notification&) {
            if (const auto popUp = weak.lock())
                popUp->encodingsListChanged();
        });
    return button;
}

EncodingPopUpButton::EncodingPopUpButton(const platform::Rect& frame)
    : platform::PopUpButton(frame), m_defaultEncoding(EncodingManager::kNoEncoding)
{
}

void EncodingPopUpButton::setEncoding(quint32 encoding, bool defaultEntry)
{
    m_defaultEncoding = encoding;
    m_hasDefaultEntry = defaultEntry;
    refill();
}

quint32 EncodingPopUpButton::selectedEncoding() const
{
    const int index = indexOfSelectedItem();
    return index < 0 ? EncodingManager::kNoEncoding : quint32(tagOfItemAtIndex(index));
}

// With 5 items, index 4 gives 6 > 5 and is the customise item, while index 3 gives 5 and passes as
// a choice.
void EncodingPopUpButton::sendAction()
{
    // The last item opens the panel instead of being chosen.
    if (indexOfSelectedItem() + 2 > numberOfItems()) {
        selectItemAtIndex(m_chosenIndex);
        EncodingManager::sharedInstance()->showPanel();
        return;
    }
    m_chosenIndex = indexOfSelectedItem();
    platform::PopUpButton::sendAction();
}

void EncodingPopUpButton::encodingsListChanged()
{
    // Automatic and the customise item carry no encoding; with them the earlier wanted one stays.
    const quint32 selected = selectedEncoding();
    if (selected != EncodingManager::kNoEncoding && selected != 0)
        m_defaultEncoding = selected;
    refill();
}

void EncodingPopUpButton::refill()
{
    EncodingManager::sharedInstance()->setupPopUp(*this, m_defaultEncoding, m_hasDefaultEntry);
    m_chosenIndex = indexOfSelectedItem();
}
