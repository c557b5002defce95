#include "platform/sound/Sound.h"

#include "platform/core/Log.h"
#include "platform/core/PathText.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <canberra.h>

namespace platform::Sound {

namespace {

const QString kTheme = QStringLiteral("freedesktop");

ca_context* sharedContext()
{
    static ca_context* context = [] {
        ca_context* made = nullptr;
        if (const int error = ca_context_create(&made); error != CA_SUCCESS) {
            log(QStringLiteral("can't play sounds: %1").arg(QString::fromUtf8(ca_strerror(error))));
            return static_cast<ca_context*>(nullptr);
        }
        ca_context_change_props(made, CA_PROP_APPLICATION_NAME, "daybrook", nullptr);
        return made;
    }();
    return context;
}

} // namespace

QStringList soundFolders()
{
    QStringList folders{QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/sounds")};
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dirs.isEmpty())
        dirs = QStringLiteral("/usr/local/share:/usr/share");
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

QString pathForSoundNamed(const QString& name)
{
    if (!PathText::isSafePathComponent(name))
        return QString();
    const QStringList folders = soundFolders();
    for (const QString& folder : folders)
        if (const QFileInfo file(folder + u'/' + name); file.isFile())
            return file.filePath();
    for (const QString& folder : folders)
        for (const char* extension : {".oga", ".ogg", ".wav"})
            if (const QFileInfo file(folder + u'/' + kTheme + QStringLiteral("/stereo/") + name + QLatin1String(extension)); file.isFile())
                return file.filePath();
    return QString();
}

bool playSoundNamed(const QString& name)
{
    const QString path = pathForSoundNamed(name);
    if (path.isEmpty())
        return false;
    ca_context* context = sharedContext();
    if (!context)
        return false;
    const int error = ca_context_play(context, 0, CA_PROP_MEDIA_FILENAME, QFile::encodeName(path).constData(),
                                      CA_PROP_EVENT_DESCRIPTION, name.toUtf8().constData(), nullptr);
    if (error != CA_SUCCESS) {
        log(QStringLiteral("can't play sound %1: %2").arg(name, QString::fromUtf8(ca_strerror(error))));
        return false;
    }
    return true;
}

} // namespace platform::Sound
