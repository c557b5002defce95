/*
 * Builds the sound row of a reminder pane and keeps its pop-up in step with the reminder. Two
 * static registrations tie the class and interface names to this code; the builder makes the
 * pop-up and the play button and hands them over, and they must be there when awakeFromNib fills
 * the pop-up from m_sounds. A reminder comes in through updateReminder and selectSound, and the
 * user's choice goes out through the base's commit, with actionString giving the name. Playing
 * reads the stored reminder and changes nothing in it.
 */
#include "daybrook/inspector/InspectorAlarmSoundController.h"

#include "daybrookLogic/Reminder.h"
#include "platform/core/ClassRegistry.h"
#include "platform/core/StringsTable.h"
#include "platform/sound/Sound.h"
#include "platform/ui/Button.h"
#include "platform/ui/PopUpButton.h"
#include "platform/ui/ViewBuilders.h"

#include <QFileInfo>

using platform::Rect;

namespace {

// The argument row starts at 56 and its controls are 22 high, so they end at 78 and leave 6 below.
constexpr double kSoundPaneHeight = 84;

const platform::ClassRegistration<InspectorViewController, InspectorAlarmSoundController> soundRegistration(
    QStringLiteral("InspectorAlarmSoundController"));

bool buildSoundInterface(platform::Object& owner)
{
    auto* pane = dynamic_cast<InspectorAlarmSoundController*>(&owner);
    if (!pane)
        return false;
    const auto view = InspectorAlarmInstanceController::buildBaseInterface(*pane, kSoundPaneHeight);
    pane->alarmUseButton()->setTitle(platform::StringsTable::localizedString(QStringLiteral("Sound")));
    const double y = InspectorAlarmInstanceController::kArgumentRow;
    auto select = std::make_shared<platform::PopUpButton>(Rect(26, y, 180, 22));
    select->setAction(QStringLiteral("soundSelectAction:"), pane);
    auto play = std::make_shared<platform::Button>(Rect(212, y, 64, 22), platform::Button::Type::Toggle);
    play->setTitle(platform::StringsTable::localizedString(QStringLiteral("Play")));
    play->setTag(0);
    play->setAction(QStringLiteral("soundPlayAction:"), pane);
    view->addSubview(select);
    view->addSubview(play);
    pane->setSoundOutlets(select, play);
    return true;
}

const platform::ViewBuilders::Registration soundInterface(InspectorAlarmSoundController::kNibName, buildSoundInterface);

} // namespace

InspectorAlarmSoundController::InspectorAlarmSoundController()
{
    // The names must match the strings given to setAction in buildSoundInterface, since the
    // controls carry only the name and the pane.
    registerAction(QStringLiteral("soundSelectAction:"), [this](platform::Object* sender) { soundSelectAction(sender); });
    registerAction(QStringLiteral("soundPlayAction:"), [this](platform::Object* sender) { soundPlayAction(sender); });
}

void InspectorAlarmSoundController::setSoundOutlets(const std::shared_ptr<platform::PopUpButton>& select,
                                                    const std::shared_ptr<platform::Button>& play)
{
    m_soundSelectButton = select;
    m_soundPlayButton = play;
}

std::vector<std::shared_ptr<platform::View>> InspectorAlarmSoundController::controllers() const
{
    std::vector<std::shared_ptr<platform::View>> controls = InspectorAlarmInstanceController::controllers();
    controls.push_back(m_soundSelectButton);
    controls.push_back(m_soundPlayButton);
    return controls;
}

void InspectorAlarmSoundController::awakeFromNib()
{
    InspectorAlarmInstanceController::awakeFromNib();
    m_sounds.clear();
    // A sound is listed by its file's name less the extension, once however
    // many folders have it; entries that name no sound (a theme's folder)
    // are left out.
    for (const QString& entry : platform::Sound::availableSounds()) {
        // Only the last extension goes, so "Bell.low.aiff" is listed as "Bell.low".
        const QString name = QFileInfo(entry).completeBaseName();
        if (!name.isEmpty() && !m_sounds.contains(name) && !platform::Sound::pathForSoundNamed(name).isEmpty())
            m_sounds.append(name);
    }
    if (m_soundSelectButton) {
        m_soundSelectButton->removeAllItems();
        m_soundSelectButton->addItemsWithTitles(m_sounds);
    }
}

QString InspectorAlarmSoundController::actionString() const
{
    return m_soundSelectButton ? m_soundSelectButton->titleOfSelectedItem() : QString();
}

void InspectorAlarmSoundController::selectSound(const QString& name)
{
    if (!m_soundSelectButton)
        return;
    // The pop-up holds the m_sounds items plus at most one foreign name, kept at index 0. With
    // three known sounds, showing an unknown one makes four items; the next call sees 4 > 3 and
    // drops item 0 before it decides whether a new foreign name is needed. Without this step
    // foreign names would pile up.
    if (m_soundSelectButton->numberOfItems() > m_sounds.size())
        m_soundSelectButton->removeItemAtIndex(0);
    if (!m_sounds.contains(name))
        m_soundSelectButton->insertItemWithTitle(name, 0);
    m_soundSelectButton->selectItemWithTitle(name);
}

void InspectorAlarmSoundController::updateReminder(const std::shared_ptr<Reminder>& shown)
{
    InspectorAlarmInstanceController::updateReminder(shown);
    // The defaults count only when there is no reminder; a reminder with an empty argument goes
    // straight to kDefaultSound.
    QString name = shown ? shown->actionString() : defaultActionString();
    if (name.isEmpty())
        name = kDefaultSound;
    selectSound(name);
    if (m_soundSelectButton)
        m_soundSelectButton->setEnabled(controlsEnabled(shown));
    // Stays enabled even where the pop-up is not, as listening does not edit the item.
    if (m_soundPlayButton)
        m_soundPlayButton->setEnabled(true);
}

void InspectorAlarmSoundController::soundPlayAction(platform::Object*)
{
    if (!m_soundPlayButton || m_soundPlayButton->tag() != 0)
        return;
    // The stored reminder's sound, not the pop-up's: the button plays what
    // will ring.
    const std::shared_ptr<Reminder> stored = reminder();
    const QString name = stored ? stored->actionString() : QString();
    // An empty name never reaches the player. The delegate is passed as a weak pointer, so handing
    // it over does not make the player an owner of the pane.
    const bool playing = !name.isEmpty()
                         && platform::Sound::playSoundNamed(name, std::weak_ptr<platform::SoundDelegate>(
                                                                      sharedAs<InspectorAlarmSoundController>()));
    // Set in both cases, so that a click that starts no sound does not leave the button in.
    m_soundPlayButton->setState(playing ? 1 : 0);
}

// Both arguments are ignored: the button comes out whether the sound ran to its end or not.
void InspectorAlarmSoundController::soundDidFinishPlaying(const QString&, bool)
{
    if (m_soundPlayButton)
        m_soundPlayButton->setState(0);
}
