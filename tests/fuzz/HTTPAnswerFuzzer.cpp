// A server's answer, as the download plug-ins and WebDAV publishing read it:
// header lines ("Name: value") up to an empty line, then the body. The
// login realm, the lock a LOCK answer grants and its time-out are read, and
// the file name a server suggests (Content-Disposition, or the body's first
// line) becomes a new file that must stand in the downloads folder itself,
// whatever the name holds.
#include "FuzzScratchFolder.h"

#include <platform/core/AtomicFile.h>
#include <platform/core/HTTPClient.h>
#include <platform/core/Log.h>
#include <platform/core/WebDAV.h>

#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace platform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (setLogSink([](const QString&) {}), true);
    (void)quiet;
    static const QString folder = [] {
        const QString path = fuzzScratchFolder().filePath(QStringLiteral("Downloads"));
        QDir().mkpath(path);
        return QFileInfo(path).canonicalFilePath();
    }();

    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    qsizetype end = bytes.indexOf("\n\n");
    HTTPClient::Response response;
    response.status = 200;
    for (const QByteArray& line : bytes.left(end < 0 ? bytes.size() : end).split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            response.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    response.body = end < 0 ? QByteArray() : bytes.mid(end + 2);

    response.realm();
    WebDAV::grantedLock(response);
    WebDAV::parseTimeout(QString::fromUtf8(response.header("Timeout")));

    for (const QByteArray& name : {response.header("Content-Disposition"), response.body.left(response.body.indexOf('\n'))}) {
        const QString path = AtomicFile::createUniqueFile(folder, QString::fromUtf8(name));
        if (path.isEmpty())
            continue;
        const QFileInfo made(path);
        if (made.absolutePath() != folder || !made.isFile() || made.isSymLink()) {
            std::fprintf(stderr, "the name \"%s\" made \"%s\" outside %s\n", name.constData(), qPrintable(path),
                         qPrintable(folder));
            std::abort();
        }
        QFile::remove(path);
    }
    return 0;
}
