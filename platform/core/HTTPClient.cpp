/*
 * Sends one HTTP request at a time per call and blocks until the answer is complete or has failed.
 * The request is checked first, then libcurl is loaded, a handle is set up and the transfer run.
 * During the run libcurl calls back into functions that fill the Response and keep their state in
 * a Transfer on the caller's stack. Failures come back as text in the Response's error, while an
 * HTTP status such as 404 is an ordinary answer.
 */
#include "platform/core/HTTPClient.h"

#include "platform/core/LoadedLibrary.h"

#include <curl/curl.h>

#include <algorithm>

namespace platform::HTTPClient {

namespace {

// libcurl's functions, the library opened at the first request: linked, it
// and the two dozen libraries it needs (TLS, LDAP, Kerberos ...) would be
// mapped and bound at every start, before the first window, though most
// starts send nothing.
struct Curl {
    // decltype takes the signature from curl.h without calling the function, so the pointers are
    // type-checked but the linker is not asked for libcurl.
    decltype(&::curl_global_init) globalInit = nullptr;
    decltype(&::curl_easy_init) init = nullptr;
    decltype(&::curl_easy_setopt) setopt = nullptr;
    decltype(&::curl_easy_perform) perform = nullptr;
    decltype(&::curl_easy_getinfo) getinfo = nullptr;
    decltype(&::curl_easy_strerror) strerror = nullptr;
    decltype(&::curl_easy_cleanup) cleanup = nullptr;
    decltype(&::curl_slist_append) slistAppend = nullptr;
    decltype(&::curl_slist_free_all) slistFreeAll = nullptr;
    QString error; // why there is no libcurl to use; empty when there is
};

// The static is initialised once, and other threads wait for it meanwhile. A failed load is kept
// as well, so later requests report the same error without trying again.
const Curl& loadedCurl()
{
    static const Curl loaded = [] {
        Curl c;
        QString error;
        const LoadedLibrary* library = LoadedLibrary::named("libcurl.so.4", &error);
        if (library && library->find("curl_global_init", c.globalInit, &error)
            && library->find("curl_easy_init", c.init, &error) && library->find("curl_easy_setopt", c.setopt, &error)
            && library->find("curl_easy_perform", c.perform, &error)
            && library->find("curl_easy_getinfo", c.getinfo, &error)
            && library->find("curl_easy_strerror", c.strerror, &error)
            && library->find("curl_easy_cleanup", c.cleanup, &error)
            && library->find("curl_slist_append", c.slistAppend, &error)
            && library->find("curl_slist_free_all", c.slistFreeAll, &error)) {
            // Has to run before the first handle is made; inside the static's initialiser it runs
            // once.
            c.globalInit(CURL_GLOBAL_DEFAULT);
            return c;
        }
        // A fresh table, so that one missing function leaves no half-filled set of pointers behind
        // the error.
        Curl none;
        none.error = error;
        return none;
    }();
    return loaded;
}

// State shared by perform() and the callbacks, which get it as their user pointer. It owns neither
// the request nor the response; all three must outlive the transfer.
struct Transfer {
    const Request* request = nullptr;
    Response* response = nullptr;
    qint64 limit = 0;
    bool tooLarge = false;
    // The answer whose headers are being read: its status and where a
    // redirect leads, so that each redirect can be announced.
    QUrl currentURL;
    int currentStatus = 0;
    QByteArray location;
    int redirects = 0;
    bool unsafeLocation = false; // a redirect to a location that is no URL text

    // Starts at -1 so that a first count of 0 bytes is reported too.
    qint64 lastSent = -1; // progress is reported when it moves
};

// libcurl takes any return value other than the byte count offered as a failure and ends the
// transfer.
size_t writeBody(char* data, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    QByteArray& body = transfer->response->body;
    const qint64 needed = body.size() + qint64(bytes);
    // Tested before the body grows, so the capped reserve below can't be smaller than what is
    // needed. With 800,000 bytes held and 16,384 arriving, room becomes 916,384, or the limit if
    // that is lower.
    if (needed > transfer->limit) {
        transfer->tooLarge = true;
        return 0; // aborts the transfer
    }
    if (needed > body.capacity()) {
        // An eighth more at a time (within the limit): a large body costs
        // little more than its bytes, where doubling could hold twice the
        // limit. An announced length is not trusted with the memory.
        const qint64 room = std::max(needed, body.size() + body.size() / 8 + 16 * 1024);
        body.reserve(qsizetype(std::min(room, transfer->limit)));
    }
    body.append(data, qsizetype(bytes));
    return bytes;
}

// Called by libcurl for each header line, of redirects and login challenges as well as of the
// final answer. The status line resets the state, the following lines fill it, and the blank line
// at the end judges it.
size_t writeHeader(char* data, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    const QByteArray line = QByteArray(data, qsizetype(bytes)).trimmed();
    if (line.startsWith("HTTP/")) {
        transfer->response->headers.clear(); // a redirect's headers are not the answer's
        // "HTTP/1.1 302 Found" gives 302; a line without a number gives 0.
        transfer->currentStatus = line.split(' ').value(1).toInt();
        transfer->location.clear();
    } else if (line.isEmpty()) {
        // The end of one answer's headers: a redirect that will be followed.
        const Request& request = *transfer->request;
        // With maxRedirects at 0 this is never true, and a 3xx answer is returned as it came. At
        // 2, a third redirect is not announced, and libcurl ends the transfer with its own error.
        if (transfer->currentStatus >= 300 && transfer->currentStatus < 400 && !transfer->location.isEmpty()
            && transfer->redirects < request.maxRedirects) {
            // A location that is no URI text is followed nowhere.
            if (!isURIText(transfer->location)) {
                transfer->unsafeLocation = true;
                return 0; // aborts the transfer
            }
            // A relative location is resolved against the URL that sent it: "../c" from "/a/b"
            // leads to "/c". That is why currentURL must move along with each redirect.
            const QUrl to = transfer->currentURL.resolved(QUrl::fromEncoded(transfer->location));
            const QString scheme = to.scheme().toLower();
            if (scheme == u"http" || scheme == u"https") {
                ++transfer->redirects;
                if (request.willRedirect)
                    request.willRedirect(transfer->currentURL, to);
                transfer->currentURL = to;
            }
        }
    } else if (const qsizetype colon = line.indexOf(':'); colon > 0) {
        // Split at the first colon only, so colons within the value stay.
        const QByteArray name = line.left(colon).trimmed(), value = line.mid(colon + 1).trimmed();
        if (name.compare("Location", Qt::CaseInsensitive) == 0)
            transfer->location = value;
        transfer->response->headers.append({name, value});
    }
    return bytes;
}

// libcurl calls this often, also when nothing has moved, and the total is 0 while there is nothing
// to upload. It is installed only when didSendBodyData is set, so the call needs no check.
int reportProgress(void* user, curl_off_t, curl_off_t, curl_off_t uploadTotal, curl_off_t uploaded)
{
    auto* transfer = static_cast<Transfer*>(user);
    if (uploadTotal > 0 && qint64(uploaded) != transfer->lastSent) {
        transfer->lastSent = qint64(uploaded);
        transfer->request->didSendBodyData(qint64(uploaded), qint64(uploadTotal));
    }
    // Any other value would abort the transfer.
    return 0;
}

} // namespace

// Null means the answer holds no challenge, empty that the challenge names no realm.
QString Response::realm() const
{
    const QByteArray challenge = header("WWW-Authenticate");
    if (challenge.isNull())
        return QString();
    const qsizetype at = challenge.indexOf("realm=");
    if (at < 0)
        return QStringLiteral("");
    QByteArray value = challenge.mid(at + 6);
    if (value.startsWith('"')) {
        // The closing quote is sought from position 1, past the opening one, so commas inside the
        // quotes are kept; without a closing quote the rest is taken.
        const qsizetype close = value.indexOf('"', 1);
        value = value.mid(1, close < 0 ? -1 : close - 1);
    } else {
        value = value.left(value.indexOf(','));
    }
    return QString::fromUtf8(value.trimmed());
}

// Refuses control characters, above all CR and LF, with which a value could begin a header line of
// its own. Bytes from 0x80 up pass, so UTF-8 text is accepted; without the unsigned cast they
// could be negative and fail. Empty text passes, so callers that need a name test for that
// themselves.
bool isHeaderText(QByteArrayView text)
{
    return std::all_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte >= 0x20 && byte != 0x7F) || byte == '\t';
    });
}

// Stricter than header text: also refuses blanks and characters that a URI may only hold
// percent-encoded.
bool isURIText(QByteArrayView text)
{
    return isHeaderText(text) && std::none_of(text.begin(), text.end(), [](char c) {
        return c == ' ' || c == '\t' || QByteArrayView("<>\"{}|\\^`").contains(c);
    });
}

// The first of several headers with the same name wins; the others can be reached only through the
// list.
QByteArray Response::header(const QByteArray& name) const
{
    for (const auto& h : headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    return QByteArray();
}

// Every return before the handle is made has nothing to free; after that, control runs through to
// the cleanup at the end.
Response perform(const Request& request)
{
    Response response;
    const QString scheme = request.url.scheme().toLower();
    if (!request.url.isValid() || (scheme != u"http" && scheme != u"https")) {
        response.error = QStringLiteral("unsupported URL");
        return response;
    }
    for (const auto& [name, value] : request.headers) {
        // A colon or space within the name would change where the name ends on the wire.
        if (name.isEmpty() || !isHeaderText(name) || name.contains(':') || name.contains(' ') || !isHeaderText(value)) {
            response.error = QStringLiteral("the request's header \"%1\" holds a character no header may hold; nothing was sent")
                                 .arg(QString::fromLatin1(name.left(64)).toHtmlEscaped().simplified());
            return response;
        }
    }
    const QByteArray agent = request.userAgent.isEmpty() ? QByteArray("daybrook") : request.userAgent.toUtf8();
    if (!isHeaderText(agent)) {
        response.error = QStringLiteral("the request's user agent holds a character no header may hold; nothing was sent");
        return response;
    }
    const Curl& api = loadedCurl();
    if (!api.error.isEmpty()) {
        response.error = QStringLiteral("no HTTP: %1").arg(api.error);
        return response;
    }
    CURL* curl = api.init();
    if (!curl) {
        response.error = QStringLiteral("cannot start a transfer");
        return response;
    }
    Transfer transfer;
    transfer.request = &request;
    transfer.response = &response;
    transfer.limit = request.maxBodyBytes;
    transfer.currentURL = request.url;
    const QByteArray url = request.url.toEncoded();
    // setopt takes variable arguments and converts none of them, so numbers must be passed as
    // exactly long or curl_off_t. Strings are copied by libcurl, but the post body and the header
    // list are not.
    api.setopt(curl, CURLOPT_URL, url.constData());
    // The certificates OpenSSL's own variable names take the place of the
    // system's (a private authority, a test's server); libcurl's built-in
    // bundle path would otherwise hide it.
    const QByteArray authorities = qgetenv("SSL_CERT_FILE");
    if (!authorities.isEmpty())
        api.setopt(curl, CURLOPT_CAINFO, authorities.constData());
    // Keeps libcurl from using signals for its timeouts, which would disturb a program with
    // several threads.
    api.setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Both lists are needed: the first covers the request's own URL, the second wherever a
    // redirect leads.
    api.setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    api.setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // The limit is set only when redirects are followed: libcurl counts the
    // second request of a login against it too.
    api.setopt(curl, CURLOPT_FOLLOWLOCATION, request.maxRedirects > 0 ? 1L : 0L);
    if (request.maxRedirects > 0)
        api.setopt(curl, CURLOPT_MAXREDIRS, long(request.maxRedirects));
    api.setopt(curl, CURLOPT_CONNECTTIMEOUT, long(request.connectTimeoutSeconds));
    api.setopt(curl, CURLOPT_TIMEOUT, long(request.timeoutSeconds));
    api.setopt(curl, CURLOPT_USERAGENT, agent.constData());
    api.setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    api.setopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
    api.setopt(curl, CURLOPT_WRITEDATA, &transfer);
    api.setopt(curl, CURLOPT_HEADERFUNCTION, writeHeader);
    api.setopt(curl, CURLOPT_HEADERDATA, &transfer);
    // Ends a transfer that stays below one byte a second for this long; a slow one that still
    // moves runs on until the total timeout.
    if (request.idleTimeoutSeconds > 0) {
        api.setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        api.setopt(curl, CURLOPT_LOW_SPEED_TIME, long(request.idleTimeoutSeconds));
    }
    const QByteArray user = request.user.toUtf8(), password = request.password.toUtf8();
    if (!request.user.isEmpty()) {
        api.setopt(curl, CURLOPT_USERNAME, user.constData());
        api.setopt(curl, CURLOPT_PASSWORD, password.constData());
        // With two methods allowed, libcurl first asks without the password to learn what the
        // server offers, then prefers Digest.
        api.setopt(curl, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC | CURLAUTH_DIGEST));
    }
    if (request.didSendBodyData) {
        api.setopt(curl, CURLOPT_XFERINFOFUNCTION, reportProgress);
        api.setopt(curl, CURLOPT_XFERINFODATA, &transfer);
        // Progress is off by default, and the callback would not be called without this.
        api.setopt(curl, CURLOPT_NOPROGRESS, 0L);
    }
    // NOBODY also tells libcurl not to wait for a body, which merely changing the method's name
    // would not.
    if (request.method == "HEAD")
        api.setopt(curl, CURLOPT_NOBODY, 1L);
    else if (request.method != "GET")
        api.setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.constData());
    // Null means no body, while an empty one is still sent with length 0. The size is passed
    // explicitly, so zero bytes don't end the body early.
    if (!request.body.isNull()) {
        api.setopt(curl, CURLOPT_POSTFIELDS, request.body.constData());
        api.setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
    }
    curl_slist* headers = nullptr;
    // A post body makes libcurl add a form content type of its own. A "Content-Type:" with nothing
    // after it removes that, but must not be added beside one the caller gave.
    bool hasContentType = false;
    for (const auto& h : request.headers) {
        headers = api.slistAppend(headers, (h.first + ": " + h.second).constData());
        hasContentType = hasContentType || h.first.compare("Content-Type", Qt::CaseInsensitive) == 0;
    }
    // A body sent with another method than POST is not a form.
    if (!request.body.isNull() && request.method != "POST" && !hasContentType)
        headers = api.slistAppend(headers, "Content-Type:");
    if (headers)
        api.setopt(curl, CURLOPT_HTTPHEADER, headers);

    const CURLcode result = api.perform(curl);
    // Stays 0 when no answer arrived.
    long status = 0;
    api.getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    response.status = int(status);
    // Points into the handle's memory, so it is copied before the cleanup.
    char* effective = nullptr;
    if (api.getinfo(curl, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
        response.finalURL = QUrl::fromEncoded(QByteArray(effective));
    // The flags come before the result code: a callback that aborts shows up there only as a
    // general write error.
    if (transfer.tooLarge)
        response.error = QStringLiteral("the answer is larger than %1 bytes").arg(request.maxBodyBytes);
    else if (transfer.unsafeLocation)
        response.error = QStringLiteral("the server redirects to a location that is no URL");
    else if (result != CURLE_OK)
        response.error = QString::fromUtf8(api.strerror(result));
    // Freed only now, because the handle uses the list during the transfer; an empty list is null,
    // which libcurl accepts.
    api.slistFreeAll(headers);
    api.cleanup(curl);
    return response;
}

// A plain GET in which all but the URL and the total timeout keep the Request's defaults.
Response get(const QUrl& url, int timeoutSeconds)
{
    Request request;
    request.url = url;
    request.timeoutSeconds = timeoutSeconds;
    return perform(request);
}

} // namespace platform::HTTPClient
