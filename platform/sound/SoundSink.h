#pragma once

#include <QString>
#include <functional>

namespace platform {

// Where sounds are played: the desktop's sound system unless another sink
// is installed (Sound::setSink), as tests do, having no sound device.
class SoundSink {
public:
    virtual ~SoundSink() = default;
    // Starts playing the file without waiting; false when it cannot. On
    // true, done is called exactly once, from any thread, with whether the
    // sound played to its end.
    virtual bool play(const QString& path, const QString& name, std::function<void(bool finished)> done) = 0;
};

} // namespace platform
