#pragma once

#include <QString>
#include <QStringList>
#include <memory>

namespace platform {

class SoundDelegate;
class SoundSink;

// Sounds as the desktop keeps them: files in the sound folders of the
// user's and the system's data folders, and the sounds of the freedesktop
// sound theme by their names ("bell", "message-new-instant" ...), played
// through libcanberra. Main thread.
namespace Sound {

// "$XDG_DATA_HOME/sounds", then "<folder>/sounds" of each of "$XDG_DATA_DIRS"
// (default "/usr/local/share:/usr/share"), in that order.
QStringList soundFolders();
// The entries of the sound folders, folder after folder (each in name
// order), as they are named: extensions kept, duplicates and other files
// not left out; a missing folder adds nothing.
QStringList availableSounds();
// The file a name stands for: a file of exactly that name (one path
// component) in a sound folder, else the first file of the sound folders
// whose name less its extension is the name ("Glass" for "Glass.wav"), else the sound of that name in the
// freedesktop theme (stereo; .oga, .ogg or .wav); null when there is none.
QString pathForSoundNamed(const QString& name);
// Plays the named sound once without waiting for it; false (and a log line
// when the sound exists) when there is no such sound or it cannot be played.
bool playSoundNamed(const QString& name);
// The same, and the delegate (held weakly) hears on the main thread when
// the sound ends.
bool playSoundNamed(const QString& name, const std::weak_ptr<SoundDelegate>& delegate);
// Installs the sink sounds go to (nullptr: the desktop's again); answers
// the one installed before (nullptr for the desktop's).
std::shared_ptr<SoundSink> setSink(std::shared_ptr<SoundSink> sink);

} // namespace Sound
} // namespace platform
