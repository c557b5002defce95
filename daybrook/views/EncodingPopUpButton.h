#pragma once

#include "platform/ui/PopUpButton.h"

#include <memory>

// The pop-up of text encodings: the enabled encodings, a separator and
// "Customize Encodings List...", which opens the encodings panel and leaves
// the encoding chosen before selected. It fills itself anew, keeping its
// choice, whenever the enabled list changes.
class EncodingPopUpButton : public platform::PopUpButton, public std::enable_shared_from_this<EncodingPopUpButton> {
public:
    // Made shared so that it can hear of changes of the enabled list.
    static std::shared_ptr<EncodingPopUpButton> make(const platform::Rect& frame = platform::Rect());

    quint32 defaultEncoding() const { return m_defaultEncoding; }
    bool hasDefaultEntry() const { return m_hasDefaultEntry; }
    // The encoding to select and whether "Automatic" is offered; fills the pop-up.
    void setEncoding(quint32 encoding, bool defaultEntry);
    // The selected item's encoding; the manager's "no encoding" for other items.
    quint32 selectedEncoding() const;

    void sendAction() override;

private:
    explicit EncodingPopUpButton(const platform::Rect& frame);
    void encodingsListChanged();
    void refill();

    quint32 m_defaultEncoding;
    bool m_hasDefaultEntry = false;
    // The item chosen last, selected again when the customise item is chosen.
    int m_chosenIndex = 0;
};
