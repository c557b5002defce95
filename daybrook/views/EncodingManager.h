#pragma once

#include "daybrook/views/DyEncodingManagerSupport.h"

#include <QList>
#include <QPointer>
#include <memory>
#include <optional>
#include <vector>

class EncodingPopUpButton;
namespace platform {
class Button;
class Panel;
class PopUpButton;
} // namespace platform

// The save panel's accessory with the file type and the text encoding of
// the written file, and the user's list of the encodings the pop-ups offer
// (user default "Encodings", encoding numbers), edited in a panel of check
// boxes.
class EncodingManager : public DyEncodingManagerSupport {
public:
    // The tag of every pop-up item that is not an encoding.
    static constexpr quint32 kNoEncoding = 0xFFFFFFFF;
    static inline const QString EncodingsListChangedNotification = QStringLiteral("EncodingsListChanged");

    static std::shared_ptr<EncodingManager> sharedInstance();
    // Every encoding with a converter, in display order.
    static const QList<quint32>& allAvailableStringEncodings();
    // UTF-8, ISO Latin 1, Windows Latin 1 and the system's encoding when it is none of them.
    static QList<quint32> builtInEncodings();

    QWidget* encodingAccessory(int encoding, bool includeDefaultEntry, const std::vector<FileType>& fileTypes,
                               platform::SavePanel* panel) override;
    // The encoding chosen in the current accessory; UTF-8 without one.
    int selectedEncoding() const override;
    std::shared_ptr<EncodingPopUpButton> encodingPopupButton() const { return m_encodingPopup.lock(); }
    std::shared_ptr<platform::PopUpButton> fileTypesPopupButton() const { return m_fileTypesPopup.lock(); }

    // The enabled list: the default's, else the built-in one.
    QList<quint32> enabledEncodings();
    // Fills the pop-up with the enabled encodings (and the encoding to select
    // when it is not among them), a separator and the customise item.
    void setupPopUp(platform::PopUpButton& popUp, quint32 selectedEncoding, bool withDefaultEntry);
    void noteEncodingListChange(bool writeDefault, bool updateList, bool postNotification);
    void setUpFileTypes();
    void selectFileType(int index);

    // The panel of check boxes, one per available encoding.
    void showPanel();
    platform::Panel* panel() const { return m_panel.get(); }
    // The check box of each available encoding, in display order (after showPanel).
    const std::vector<std::shared_ptr<platform::Button>>& encodingCheckBoxes() const { return m_checkBoxes; }
    // A check box toggled: the ticked encodings become the list.
    void encodingListChanged();
    void clearAll();
    void selectAll();
    void revertToDefault();

private:
    void setupEncodingsList();

    std::optional<QList<quint32>> m_encodings;
    std::vector<FileType> m_fileTypes;
    // The panel of the current accessory; valid while the accessory lives.
    platform::SavePanel* m_savePanel = nullptr;
    QPointer<QWidget> m_encodingAccessory;
    std::weak_ptr<EncodingPopUpButton> m_encodingPopup;
    std::weak_ptr<platform::PopUpButton> m_fileTypesPopup;
    std::shared_ptr<platform::Panel> m_panel;
    std::vector<std::shared_ptr<platform::Button>> m_checkBoxes;
};
