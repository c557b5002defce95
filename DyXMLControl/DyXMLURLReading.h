#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <optional>

// Reading the bytes of a document URL for the registry and the converters.
namespace DyXMLURLReading {

// Whether the URL names a document this process can read: a file, a bundled
// resource ("qrc:///daybrook/..."), or a remote document ("http", "https").
bool isReadableScheme(const QUrl& url);

// The bytes at the URL; nothing when they cannot be had. Files and bundled
// resources are read; remote documents are fetched with a 30-second limit
// (a status other than 2xx gives nothing); "afp" URLs are not supported on
// Linux. Each failure is one log line naming the reader and the URL (without
// its user information).
std::optional<QByteArray> dataWithContentsOfURL(const QUrl& url, const QString& reader);

} // namespace DyXMLURLReading
