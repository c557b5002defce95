#pragma once

#include "platform/sound/Sound.h"
#include "platform/sound/SoundSink.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

// A sound sink for machines without a sound device: it writes down each
// sound it is given ("name path") and ends them when the test says so.
// Installed while it lives (make it with install()).
class RecordingSoundSink : public platform::SoundSink {
public:
    static std::shared_ptr<RecordingSoundSink> install()
    {
        auto sink = std::make_shared<RecordingSoundSink>();
        platform::Sound::setSink(sink);
        return sink;
    }
    ~RecordingSoundSink() override = default;

    bool play(const QString& path, const QString& name, std::function<void(bool)> done) override
    {
        played << name + u' ' + path;
        m_playing.push_back(std::move(done));
        return true;
    }
    // Ends every sound playing, as played to its end or cut short.
    void finishAll(bool finished = true)
    {
        auto playing = std::move(m_playing);
        m_playing.clear();
        for (auto& done : playing)
            done(finished);
    }
    std::size_t playing() const { return m_playing.size(); }

    QStringList played;

private:
    std::vector<std::function<void(bool)>> m_playing;
};

// Puts the desktop's sink back when it goes.
struct SoundSinkInstalled {
    std::shared_ptr<RecordingSoundSink> sink = RecordingSoundSink::install();
    ~SoundSinkInstalled() { platform::Sound::setSink(nullptr); }
};
