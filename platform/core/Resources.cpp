/*
 * Maps a resource name to its path under the application's prefix and reads its bytes, with a null
 * result standing for absence.
 */
#include "platform/core/Resources.h"

#include <QFile>

namespace platform::Resources {

QString pathForResource(const QString& name, const QString& extension)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.')))
        return QString();
    QString file = name;
    // "a.dtd" with extension "dtd" stays as it is, while "a" becomes "a.dtd".
    if (!extension.isEmpty() && !name.endsWith(QLatin1Char('.') + extension))
        file += QLatin1Char('.') + extension;
    const QString path = QStringLiteral(":/daybrook/") + file;
    return QFile::exists(path) ? path : QString();
}

QByteArray dataForResource(const QString& name, const QString& extension)
{
    const QString path = pathForResource(name, extension);
    if (path.isNull())
        return QByteArray();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    // Callers take a null array as absent, so a file that did open must not give one.
    QByteArray bytes = f.readAll();
    if (bytes.isNull())
        bytes = QByteArray("");
    return bytes;
}

} // namespace platform::Resources
