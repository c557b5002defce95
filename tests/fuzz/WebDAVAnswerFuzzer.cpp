// A WebDAV server's answer as publishing reads it: the input's first line is
// the Lock-Token header (none when it is empty), the rest the body: a lock
// discovery, or whatever a server sends in its place (a multistatus, an error
// page). The lock it grants is read with and without the header. A granted
// token goes back to the server in the If and Lock-Token headers of later
// requests, so it must be a coded URL's URI, and every request made with it
// must hold nothing but header text: no header of the server's choosing.
#include <platform/core/HTTPClient.h>
#include <platform/core/Log.h>
#include <platform/core/WebDAV.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace platform;

namespace {

void expectHeaderText(const HTTPClient::Request& request, const QString& token)
{
    for (const auto& [name, value] : request.headers) {
        if (!HTTPClient::isHeaderText(name) || !HTTPClient::isHeaderText(value)) {
            std::fprintf(stderr, "the token \"%s\" made the header %s: %s\n", qPrintable(token), name.constData(),
                         value.constData());
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (setLogSink([](const QString&) {}), true);
    (void)quiet;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype lineEnd = bytes.indexOf('\n');
    const QByteArray header = lineEnd < 0 ? bytes : bytes.left(lineEnd);

    HTTPClient::Response response;
    response.status = 200;
    response.body = lineEnd < 0 ? QByteArray() : bytes.mid(lineEnd + 1);
    for (const bool withHeader : {false, true}) {
        response.headers.clear();
        if (withHeader && !header.isEmpty())
            response.headers.append({"Lock-Token", header});
        QString refused;
        const auto lock = WebDAV::grantedLock(response, &refused);
        if (!lock)
            continue;
        if (!refused.isEmpty() || !WebDAV::isLockToken(lock->token)) {
            std::fprintf(stderr, "granted the token \"%s\" (%s)\n", qPrintable(lock->token), qPrintable(refused));
            std::abort();
        }
        const QUrl url(QStringLiteral("http://127.0.0.1/calendar.ics"));
        expectHeaderText(WebDAV::lockRequest(url, 600, lock->token), lock->token);
        expectHeaderText(WebDAV::unlockRequest(url, lock->token), lock->token);
        expectHeaderText(WebDAV::putRequest(url, QByteArray("x"), QStringLiteral("text/calendar"), lock->token), lock->token);
    }
    return 0;
}
