/*
 * Hashes the UTF-8 text with SHA-1 and keeps 24 hex digits, so equal texts differ only by their
 * count.
 */
#include <daybrook/interchange/ContentUids.h>

#include <QCryptographicHash>

QString ContentUids::uidForText(const QString& text)
{
    const QByteArray digest = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1);
    const QString uid = QStringLiteral("DY-") + QString::fromLatin1(digest.toHex().left(24).toUpper());
    // The first item stays bare, the second gets "-2"; the order of calls decides which is which.
    const int count = ++m_counts[uid];
    return count == 1 ? uid : uid + u'-' + QString::number(count);
}
