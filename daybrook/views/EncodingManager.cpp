/*
 * Keeps the user's list of text encodings in memory, backed by a user default, and serves it to a
 * save panel accessory and a panel of check boxes. Edits replace m_encodings and then go through
 * noteEncodingListChange, which stores the list, refreshes the ticks or posts the notification as
 * its flags say. Encoding pop-ups answer that notification by filling themselves again through
 * setupPopUp. One accessory is remembered at a time, so encodingAccessory has to run before
 * selectedEncoding can report a user's choice.
 */
#include "daybrook/views/EncodingManager.h"

#include "daybrook/views/AccessoryView.h"
#include "daybrook/views/EncodingPopUpButton.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/StringsTable.h"
#include "platform/core/TextEncoding.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Panel.h"
#include "platform/ui/SavePanel.h"

#include <QAbstractButton>
#include <QComboBox>

namespace {

const QString kEncodingsKey = QStringLiteral("Encodings");
const QString kPackageExtension = QStringLiteral("calendar");
constexpr double kCheckBoxHeight = 20;
constexpr double kPanelWidth = 300;

// Tags are signed, so the no-encoding value 0xFFFFFFFF is held as -1; casting the tag back to
// quint32 restores it.
int tagOf(quint32 encoding) { return int(encoding); }

} // namespace

std::shared_ptr<EncodingManager> EncodingManager::sharedInstance()
{
    // Kept for the life of the process, never destroyed (its windows outlive no application).
    static auto* const shared = new std::shared_ptr<EncodingManager>(std::make_shared<EncodingManager>());
    return *shared;
}

const QList<quint32>& EncodingManager::allAvailableStringEncodings()
{
    // Worked out once per process. The order matters beyond display: row n of the check boxes
    // stands for element n of this list.
    static const QList<quint32> encodings = [] {
        QList<quint32> named;
        for (const quint32 number : platform::TextEncoding::availableEncodingNumbers())
            if (number != 0 && !platform::TextEncoding::localizedNameOfEncoding(number).isEmpty())
                named += number;
        return named;
    }();
    return encodings;
}

QList<quint32> EncodingManager::builtInEncodings()
{
    QList<quint32> encodings{4, 5, 12};
    if (const auto system = platform::TextEncoding::systemEncodingNumber(); system && !encodings.contains(*system))
        encodings += *system;
    return encodings;
}

QList<quint32> EncodingManager::enabledEncodings()
{
    // The default is read on the first call and the result kept. A stored list that is empty, or
    // whose numbers are all rejected, stays empty; a missing value or one that is not a list
    // brings in the built-in encodings.
    if (!m_encodings) {
        const QVariant stored = platform::UserDefaults::standard().objectForKey(kEncodingsKey);
        if (stored.metaType().id() == QMetaType::QVariantList) {
            QList<quint32> encodings;
            for (const QVariant& number : stored.toList()) {
                bool ok = false;
                // The range is checked before narrowing: 4294967300 would otherwise wrap round to
                // 4 and pass for a different encoding.
                const qulonglong value = number.toULongLong(&ok);
                // Only encodings this system can write are offered.
                if (ok && value <= 0xFFFFFFFFu && allAvailableStringEncodings().contains(quint32(value)))
                    encodings += quint32(value);
            }
            m_encodings = encodings;
        } else {
            m_encodings = builtInEncodings();
        }
    }
    return *m_encodings;
}

void EncodingManager::setupPopUp(platform::PopUpButton& popUp, quint32 selectedEncoding, bool withDefaultEntry)
{
    popUp.removeAllItems();
    QList<quint32> encodings = enabledEncodings();
    // With Automatic on offer, a selected encoding outside the enabled list is not added and the
    // selection falls to item 0. Without it, such an encoding is appended to this local copy
    // alone, so the current choice stays visible.
    if (withDefaultEntry)
        popUp.addItemWithTitle(platform::StringsTable::localizedString(QStringLiteral("Automatic")), tagOf(kNoEncoding));
    else if (selectedEncoding != kNoEncoding && selectedEncoding != 0 && !encodings.contains(selectedEncoding)
             && platform::TextEncoding::encodingWithNumber(selectedEncoding))
        encodings += selectedEncoding;
    int selectedIndex = -1;
    for (const quint32 encoding : encodings) {
        // The item count before the addition is the index the new item will get, which allows for
        // a leading Automatic.
        if (encoding == selectedEncoding)
            selectedIndex = popUp.numberOfItems();
        popUp.addItemWithTitle(platform::TextEncoding::localizedNameOfEncoding(encoding), tagOf(encoding));
    }
    // The separator is an item of its own in the combo box, so it needs the no-encoding tag too.
    // An empty pop-up gets none.
    if (QComboBox* box = popUp.comboBox(); box && popUp.numberOfItems() > 0) {
        box->insertSeparator(box->count());
        popUp.setTagOfItemAtIndex(tagOf(kNoEncoding), box->count() - 1);
    }
    popUp.addItemWithTitle(platform::StringsTable::localizedString(QStringLiteral("Customize Encodings List...")),
                           tagOf(kNoEncoding));
    popUp.selectItemAtIndex(selectedIndex < 0 ? 0 : selectedIndex);
}

// The flags let a caller leave out what is already done or must not happen: toggled boxes need no
// new ticks, and a restored default must not be written back.
void EncodingManager::noteEncodingListChange(bool writeDefault, bool updateList, bool postNotification)
{
    const QList<quint32> encodings = enabledEncodings();
    if (writeDefault) {
        QVariantList numbers;
        for (const quint32 encoding : encodings)
            numbers += qlonglong(encoding);
        platform::UserDefaults::standard().setObject(numbers, kEncodingsKey);
    }
    if (updateList) {
        const QList<quint32>& all = allAvailableStringEncodings();
        for (size_t row = 0; row < m_checkBoxes.size() && row < size_t(all.size()); ++row)
            m_checkBoxes[row]->setState(encodings.contains(all[qsizetype(row)]) ? 1 : 0);
    }
    if (postNotification)
        platform::NotificationCenter::defaultCenter().postNotificationName(EncodingsListChangedNotification);
}

QWidget* EncodingManager::encodingAccessory(int encoding, bool includeDefaultEntry, const std::vector<FileType>& fileTypes,
                                            platform::SavePanel* panel)
{
    m_fileTypes = fileTypes;
    m_savePanel = panel;
    auto* accessory = new AccessoryView();
    const auto types = std::make_shared<platform::PopUpButton>(platform::Rect(0, 0, 220, 26));
    const auto encodings = EncodingPopUpButton::make(platform::Rect(0, 0, 220, 26));
    accessory->addRow(platform::StringsTable::localizedString(QStringLiteral("Format:")), types);
    accessory->addRow(platform::StringsTable::localizedString(QStringLiteral("Encoding:")), encodings);
    // The QPointer turns null when the widget is destroyed, and the pop-ups are held weakly, so
    // the manager does not prolong an old accessory's life.
    m_encodingAccessory = accessory;
    m_fileTypesPopup = types;
    m_encodingPopup = encodings;
    // The accessory is the context, so the connection ends with it. QComboBox emits activated for
    // a user's choice, not for a selection made by code.
    QObject::connect(types->comboBox(), qOverload<int>(&QComboBox::activated), accessory,
                     [this](int index) { selectFileType(index); });
    encodings->setEncoding(quint32(encoding), includeDefaultEntry);
    // Comes after the fields are set, because setUpFileTypes finds the pop-ups through them.
    setUpFileTypes();
    return accessory;
}

int EncodingManager::selectedEncoding() const
{
    const auto popUp = m_encodingAccessory ? encodingPopupButton() : nullptr;
    const quint32 encoding = popUp ? popUp->selectedEncoding() : kNoEncoding;
    // A missing accessory, Automatic and the number zero all yield UTF-8.
    return encoding == kNoEncoding || encoding == 0 ? kUTF8Encoding : int(encoding);
}

void EncodingManager::setUpFileTypes()
{
    const auto types = m_encodingAccessory ? fileTypesPopupButton() : nullptr;
    if (!types)
        return;
    types->removeAllItems();
    int matching = -1;
    for (size_t index = 0; index < m_fileTypes.size(); ++index) {
        types->addItemWithTitle(m_fileTypes[index].first, int(index));
        if (m_savePanel && m_fileTypes[index].second == m_savePanel->requiredFileType())
            matching = int(index);
    }
    if (matching < 0)
        return;
    types->selectItemAtIndex(matching);
    if (const auto encodings = encodingPopupButton())
        encodings->setEnabled(matching != 0);
}

void EncodingManager::selectFileType(int index)
{
    if (!m_encodingAccessory || index < 0 || index >= int(m_fileTypes.size()))
        return;
    const QString& extension = m_fileTypes[size_t(index)].second;
    if (m_savePanel)
        m_savePanel->setRequiredFileType(extension);
    if (const auto encodings = encodingPopupButton())
        encodings->setEnabled(extension != kPackageExtension);
}

void EncodingManager::showPanel()
{
    if (!m_panel) {
        const QList<quint32>& all = allAvailableStringEncodings();
        const double buttonsHeight = 40;
        const double height = kCheckBoxHeight * double(all.size()) + buttonsHeight + 10;
        m_panel = std::make_shared<platform::Panel>(platform::Rect(200, 200, kPanelWidth, height));
        m_panel->setTitle(platform::StringsTable::localizedString(QStringLiteral("Text Encodings")));
        m_panel->setLevel(platform::ModalPanelWindowLevel);
        const std::pair<const char*, void (EncodingManager::*)()> buttons[] = {
            {"Select All", &EncodingManager::selectAll},
            {"Clear All", &EncodingManager::clearAll},
            {"Revert to Default", &EncodingManager::revertToDefault},
        };
        // The buttons start at 8, 104 and 200, and the last ends at 292, inside the panel's width
        // of 300.
        double x = 8;
        for (const auto& [title, action] : buttons) {
            const auto button = std::make_shared<platform::Button>(platform::Rect(x, 8, 92, 26));
            button->setTitle(platform::StringsTable::localizedString(QString::fromLatin1(title)));
            // The member pointer is copied into the lambda, since the loop's names refer to an
            // array that is gone by the time of a click.
            QObject::connect(button->button(), &QAbstractButton::clicked, button->button(),
                             [this, action = action] { (this->*action)(); });
            m_panel->contentView()->addSubview(button);
            x += 96;
        }
        setupEncodingsList();
    }
    m_panel->orderFront();
}

void EncodingManager::setupEncodingsList()
{
    const QList<quint32>& all = allAvailableStringEncodings();
    const double top = m_panel->contentView()->frame().size.height;
    // The next row is the number of boxes made so far, which ties box and encoding by index. With
    // 30 encodings and a content height of 650, the last row lies at 650 - 600 - 4 = 46, clear of
    // the buttons, which end at 34.
    while (m_checkBoxes.size() < size_t(all.size())) {
        const size_t row = m_checkBoxes.size();
        const auto box = std::make_shared<platform::Button>(
            platform::Rect(8, top - kCheckBoxHeight * double(row + 1) - 4, kPanelWidth - 16, kCheckBoxHeight),
            platform::Button::Type::Switch);
        box->setTitle(platform::TextEncoding::localizedNameOfEncoding(all[qsizetype(row)]));
        QObject::connect(box->button(), &QAbstractButton::clicked, box->button(), [this] { encodingListChanged(); });
        m_panel->contentView()->addSubview(box);
        m_checkBoxes.push_back(box);
    }
    noteEncodingListChange(false, true, false);
}

void EncodingManager::encodingListChanged()
{
    const QList<quint32>& all = allAvailableStringEncodings();
    QList<quint32> ticked;
    for (size_t row = 0; row < m_checkBoxes.size() && row < size_t(all.size()); ++row)
        if (m_checkBoxes[row]->state() != 0)
            ticked += all[qsizetype(row)];
    // Rebuilt in row order, so the list takes the display order whatever order it had. The boxes
    // already show their state, hence no refresh of the ticks.
    m_encodings = ticked;
    noteEncodingListChange(true, false, true);
}

void EncodingManager::clearAll()
{
    // An empty list, not an empty optional, which would make enabledEncodings read the default
    // again.
    m_encodings = QList<quint32>();
    noteEncodingListChange(true, true, true);
}

void EncodingManager::selectAll()
{
    m_encodings = allAvailableStringEncodings();
    noteEncodingListChange(true, true, true);
}

void EncodingManager::revertToDefault()
{
    // The key is removed rather than overwritten, so a later start finds no list and works out the
    // built-in encodings afresh.
    platform::UserDefaults::standard().removeObjectForKey(kEncodingsKey);
    m_encodings = builtInEncodings();
    noteEncodingListChange(false, true, true);
}
