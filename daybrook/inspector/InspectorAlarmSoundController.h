#pragma once

#include "daybrook/inspector/InspectorAlarmInstanceController.h"
#include "platform/sound/SoundDelegate.h"

// The reminder pane of the reminder that plays a sound: the base pane's
// controls, the sound pop-up (the sounds of the sound folders, by name) and
// a play button that plays the stored reminder's sound and stays in until
// the sound ends. Its reminders carry the action "sound:<name>".
class InspectorAlarmSoundController : public InspectorAlarmInstanceController, public platform::SoundDelegate {
public:
    static inline const QString kNibName = QStringLiteral("InspectorAlarmSound");
    // Shown when neither the reminder nor the defaults name a sound.
    static inline const QString kDefaultSound = QStringLiteral("Ping");

    InspectorAlarmSoundController();
    QString className() const override { return QStringLiteral("InspectorAlarmSoundController"); }
    QString identifier() const override { return QStringLiteral("sound"); }

    platform::PopUpButton* soundSelectButton() const { return m_soundSelectButton.get(); }
    platform::Button* soundPlayButton() const { return m_soundPlayButton.get(); }
    void setSoundOutlets(const std::shared_ptr<platform::PopUpButton>& select, const std::shared_ptr<platform::Button>& play);

    std::vector<std::shared_ptr<platform::View>> controllers() const override;
    // The base set-up, then the sound pop-up: one item per sound, once.
    void awakeFromNib() override;
    // The selected sound's name.
    QString actionString() const override;
    void updateReminder(const std::shared_ptr<Reminder>& reminder) override;

    void soundSelectAction(platform::Object* sender) { updateReminderAction(sender); }
    // Plays the stored reminder's sound (nothing without one).
    void soundPlayAction(platform::Object* sender);
    // The play button comes out.
    void soundDidFinishPlaying(const QString& name, bool finished) override;

private:
    // A name the machine has no sound of gets an item of its own, so that
    // showing it and committing another control keep it.
    void selectSound(const QString& name);

    std::shared_ptr<platform::PopUpButton> m_soundSelectButton;
    std::shared_ptr<platform::Button> m_soundPlayButton;
    QStringList m_sounds;
};
