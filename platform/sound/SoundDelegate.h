#pragma once

#include <QString>

namespace platform {

// Who hears that a sound played by name has ended: finished is true when
// it played to its end, false when it was cut short or could not go on.
// Called once per sound, on the main thread.
class SoundDelegate {
public:
    virtual ~SoundDelegate() = default;
    virtual void soundDidFinishPlaying(const QString& name, bool finished) = 0;
};

} // namespace platform
