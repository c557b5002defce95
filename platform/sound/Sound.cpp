/*
 * Finds a sound file by name and plays it without blocking, through libcanberra or whichever sink
 * is installed. playSoundNamed turns the name into a path, takes the current sink and hands it the
 * path with a callback, which later queues the delegate's notification on the application's
 * thread. The library's functions and context are set up with the first sound the desktop sink
 * plays, then kept. The installed sink is shared state under sinkMutex, which is released before
 * the sound starts.
 */
#include "platform/sound/Sound.h"

#include "platform/core/LoadedLibrary.h"
#include "platform/core/Log.h"
#include "platform/core/PathText.h"
#include "platform/sound/SoundDelegate.h"
#include "platform/sound/SoundSink.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QStandardPaths>

#include <atomic>
#include <mutex>
#include <optional>

#include <canberra.h>

namespace platform::Sound {

namespace {

const QString kTheme = QStringLiteral("freedesktop");

// libcanberra's functions, the library opened with the first sound: linked,
// it and its decoders would be mapped and bound at every start.
struct Canberra {
    // The types come from canberra.h through decltype, which is unevaluated, so naming the
    // functions here makes no link dependency.
    decltype(&::ca_context_create) context_create = nullptr;
    decltype(&::ca_context_change_props) context_change_props = nullptr;
    decltype(&::ca_context_play_full) context_play_full = nullptr;
    decltype(&::ca_proplist_create) proplist_create = nullptr;
    decltype(&::ca_proplist_sets) proplist_sets = nullptr;
    decltype(&::ca_proplist_destroy) proplist_destroy = nullptr;
    decltype(&::ca_strerror) strerror = nullptr;
};

// The functions and the one context; nothing (said in the log) when there
// is no sound system to play through.
struct Player {
    Canberra ca;
    // Made once and shared by the sounds of the desktop sink; nothing here destroys it.
    ca_context* context = nullptr;
};

const Player* sharedPlayer()
{
    // The static is initialized once, even with several threads calling. A failure is kept as
    // well: later sounds get nullptr at once, with no second attempt and no second log line.
    static const std::optional<Player> player = []() -> std::optional<Player> {
        Player made;
        QString error;
        const LoadedLibrary* library = LoadedLibrary::named("libcanberra.so.0", &error);
        Canberra& ca = made.ca;
        if (!library || !library->find("ca_context_create", ca.context_create, &error)
            || !library->find("ca_context_change_props", ca.context_change_props, &error)
            || !library->find("ca_context_play_full", ca.context_play_full, &error)
            || !library->find("ca_proplist_create", ca.proplist_create, &error)
            || !library->find("ca_proplist_sets", ca.proplist_sets, &error)
            || !library->find("ca_proplist_destroy", ca.proplist_destroy, &error)
            || !library->find("ca_strerror", ca.strerror, &error)) {
            log(QStringLiteral("can't play sounds: %1").arg(error));
            return std::nullopt;
        }
        if (const int code = ca.context_create(&made.context); code != CA_SUCCESS) {
            log(QStringLiteral("can't play sounds: %1").arg(QString::fromUtf8(ca.strerror(code))));
            return std::nullopt;
        }
        // The final nullptr ends the variadic list of key and value pairs.
        ca.context_change_props(made.context, CA_PROP_APPLICATION_NAME, "daybrook", nullptr);
        return made;
    }();
    return player ? &*player : nullptr;
}

// The desktop's sound system. Each sound gets an id of its own, so that
// libcanberra can tell its end to the callback that came with it.
class CanberraSink : public SoundSink {
public:
    // The C interface carries one void*, so done moves to the heap. Once the sound has started,
    // finished() owns it; when starting fails no callback comes, and it is deleted here.
    bool play(const QString& path, const QString& name, std::function<void(bool)> done) override
    {
        const Player* player = sharedPlayer();
        if (!player)
            return false;
        const Canberra& ca = player->ca;
        ca_proplist* properties = nullptr;
        if (ca.proplist_create(&properties) != CA_SUCCESS)
            return false;
        ca.proplist_sets(properties, CA_PROP_MEDIA_FILENAME, QFile::encodeName(path).constData());
        ca.proplist_sets(properties, CA_PROP_EVENT_DESCRIPTION, name.toUtf8().constData());
        static std::atomic<uint32_t> nextId{1};
        auto* callback = new std::function<void(bool)>(std::move(done));
        const int error = ca.context_play_full(player->context, nextId++, properties, finished, callback);
        // The properties matter just for the call above, so the list is freed whether or not the
        // sound started.
        ca.proplist_destroy(properties);
        if (error != CA_SUCCESS) {
            delete callback;
            log(QStringLiteral("can't play sound %1: %2").arg(name, QString::fromUtf8(ca.strerror(error))));
            return false;
        }
        return true;
    }

private:
    // Static, to fit the C callback type. The unique_ptr frees the function after the call; any
    // code but CA_SUCCESS, a cancelled sound included, is reported as false.
    static void finished(ca_context*, uint32_t, int error, void* data)
    {
        std::unique_ptr<std::function<void(bool)>> done(static_cast<std::function<void(bool)>*>(data));
        (*done)(error == CA_SUCCESS);
    }
};

std::mutex sinkMutex;
// Hands out a reference to the shared pointer itself, so callers must hold sinkMutex while they
// use it.
std::shared_ptr<SoundSink>& installedSink()
{
    static std::shared_ptr<SoundSink> sink;
    return sink;
}

// Returns an owning copy: a sink replaced by setSink meanwhile stays alive until the caller's
// play() has returned.
std::shared_ptr<SoundSink> currentSink()
{
    std::lock_guard lock(sinkMutex);
    if (installedSink())
        return installedSink();
    static const auto desktop = std::make_shared<CanberraSink>();
    return desktop;
}

} // namespace

QStringList soundFolders()
{
    // The user's folder goes first, so the user's file wins over a system file of the same name.
    QStringList folders{QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/sounds")};
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dirs.isEmpty())
        dirs = QStringLiteral("/usr/local/share:/usr/share");
    // Empty parts are skipped and trailing slashes cleaned: "/opt/share/::/usr/share" gives
    // "/opt/share/sounds" and "/usr/share/sounds".
    for (const QString& dir : dirs.split(u':', Qt::SkipEmptyParts))
        folders.append(QDir::cleanPath(dir) + QStringLiteral("/sounds"));
    return folders;
}

QStringList availableSounds()
{
    QStringList sounds;
    for (const QString& folder : soundFolders())
        sounds += QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    return sounds;
}

// Three passes, each through the folders in order before the next begins. An exact file "Glass" in
// the last folder therefore wins over "Glass.wav" in the first.
QString pathForSoundNamed(const QString& name)
{
    if (!PathText::isSafePathComponent(name))
        return QString();
    const QStringList folders = soundFolders();
    for (const QString& folder : folders)
        if (const QFileInfo file(folder + u'/' + name); file.isFile())
            return file.filePath();
    for (const QString& folder : folders) {
        // Compared, not matched as a pattern: a name may hold "*" or "[".
        const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
        // completeBaseName cuts the last extension alone: "my.tone.ogg" answers to "my.tone", not
        // to "my".
        for (const QString& entry : files)
            if (QFileInfo(entry).completeBaseName() == name)
                return folder + u'/' + entry;
    }
    // Builds paths such as "/usr/share/sounds/freedesktop/stereo/bell.oga". The folder counts
    // before the extension: a .wav in an earlier folder wins over an .oga in a later one.
    for (const QString& folder : folders)
        for (const char* extension : {".oga", ".ogg", ".wav"})
            if (const QFileInfo file(folder + u'/' + kTheme + QStringLiteral("/stereo/") + name + QLatin1String(extension)); file.isFile())
                return file.filePath();
    return QString();
}

bool playSoundNamed(const QString& name) { return playSoundNamed(name, std::weak_ptr<SoundDelegate>()); }

bool playSoundNamed(const QString& name, const std::weak_ptr<SoundDelegate>& delegate)
{
    const QString path = pathForSoundNamed(name);
    if (path.isEmpty())
        return false;
    // The end may come on the sound system's own thread; the delegate hears
    // of it on the main thread.
    auto done = [name, delegate](bool finished) {
        QCoreApplication* application = QCoreApplication::instance();
        if (!application)
            return;
        // Queued even when the sink calls back on the main thread, so the delegate is not called
        // from inside playSoundNamed. The weak pointer is locked at delivery: a delegate gone by
        // then is skipped.
        QMetaObject::invokeMethod(
            application,
            [name, delegate, finished] {
                if (const std::shared_ptr<SoundDelegate> listener = delegate.lock())
                    listener->soundDidFinishPlaying(name, finished);
            },
            Qt::QueuedConnection);
    };
    return currentSink()->play(path, name, std::move(done));
}

std::shared_ptr<SoundSink> setSink(std::shared_ptr<SoundSink> sink)
{
    // The old sink is moved out to the caller, so its destructor does not run under the lock.
    std::lock_guard lock(sinkMutex);
    std::shared_ptr<SoundSink> before = std::move(installedSink());
    installedSink() = std::move(sink);
    return before;
}

} // namespace platform::Sound
