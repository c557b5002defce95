/*
 * Runs a private Apache out of a temporary folder and lets tests reach it over HTTP, over TLS and
 * through the disk. The constructor does the setup in order: tools, folders, password file,
 * certificate, ports, configuration, start. A step found to fail there sets m_reason and returns,
 * and isRunning() merely asks whether m_reason is empty. The file helpers work directly in the www
 * folder under m_root, so they leave no line in the request logs. The destructor ends the process
 * while its folder still exists, since m_root goes only afterwards.
 */
#include "ApacheDAVServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QString kModules = QStringLiteral("/usr/lib/apache2/modules");

// Binds to port 0 so that the kernel picks an unused port, then reads the number back with
// getsockname. The socket is closed again because Apache has to bind that port itself. 0 means
// that no port was found.
int freePort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    ::close(s);
    return port;
}

// Tries a bare TCP connection and sends nothing, so the same test serves the plain and the TLS
// port.
bool accepts(int port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(quint16(port));
    const bool connected = ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(s);
    return connected;
}

} // namespace

ApacheDAVServer::ApacheDAVServer()
{
    const QString apache = QStringLiteral("/usr/sbin/apache2");
    const QString htpasswd = QStandardPaths::findExecutable(QStringLiteral("htpasswd"));
    if (!QFileInfo::exists(apache) || !QFileInfo::exists(kModules + QStringLiteral("/mod_dav_fs.so"))) {
        m_reason = QStringLiteral("Apache with mod_dav is not installed (apache2)");
        return;
    }
    // The constructor itself never runs curl; it is looked up here so that a missing one shows in
    // reason() and not as empty output from curl() later.
    if (htpasswd.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("curl")).isEmpty()) {
        m_reason = QStringLiteral("htpasswd (apache2-utils) or curl is not installed");
        return;
    }
    const QString root = m_root.path();
    // The server's user must reach its folders.
    QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther
                                    | QFile::ReadGroup | QFile::ReadOther);
    // The server's user writes calendar files in www and the lock database in lock, so both are
    // handed to it before Apache starts; run stays with the user who starts the server.
    QDir(root).mkpath(QStringLiteral("www"));
    QDir(root).mkpath(QStringLiteral("lock"));
    QDir(root).mkpath(QStringLiteral("run"));
    own(root + QStringLiteral("/www"));
    own(root + QStringLiteral("/lock"));
    QProcess passwords;
    // -c creates the file and -b takes the password from the command line, so nothing waits for
    // input.
    passwords.start(htpasswd, {QStringLiteral("-bc"), root + QStringLiteral("/passwd"), QStringLiteral("ann"), QStringLiteral("s3cret")});
    if (!passwords.waitForFinished(10000) || passwords.exitCode() != 0) {
        m_reason = QStringLiteral("htpasswd failed");
        return;
    }

    // A certificate of its own for the TLS host.
    QProcess openssl;
    // -nodes leaves the key without a passphrase, which Apache would otherwise ask for at start.
    // The subjectAltName entry carries the IP address because clients that connect by address look
    // for it there.
    openssl.start(QStringLiteral("openssl"), {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                                              QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                                              QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"),
                                              QStringLiteral("-keyout"), root + QStringLiteral("/server.key"), QStringLiteral("-out"),
                                              certificatePath()});
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0 || !QFileInfo::exists(kModules + QStringLiteral("/mod_ssl.so"))) {
        m_reason = QStringLiteral("cannot make the TLS host's certificate (openssl, mod_ssl)");
        return;
    }

    // freePort() has released the first port by the time it is called again and may return it
    // twice, so it is asked until the two differ; Apache cannot listen twice on one address and
    // port.
    m_port = freePort();
    do
        m_httpsPort = freePort();
    while (m_httpsPort == m_port);
    QString config;
    config += QStringLiteral("ServerRoot %1\nServerName 127.0.0.1\nListen 127.0.0.1:%2\nListen 127.0.0.1:%3\n").arg(root).arg(m_port).arg(m_httpsPort);
    // %1 occurs twice in the line: "dav" gives "LoadModule dav_module
    // /usr/lib/apache2/modules/mod_dav.so".
    for (const char* module : {"mpm_event", "authz_core", "authz_user", "authn_core", "authn_file", "auth_basic", "dav", "dav_fs", "socache_shmcb", "ssl"})
        config += QStringLiteral("LoadModule %1_module %2/mod_%1.so\n").arg(QString::fromLatin1(module), kModules);
    // The formats are what requests() and requestsWithUsers() hand out, such as "PUT /a.ics 201"
    // and "ann PUT /a.ics 201". The virtual host names no log of its own, so TLS requests land in
    // the same two files.
    config += QStringLiteral("LogFormat \"%m %U %>s\" requests\nCustomLog %1/access.log requests\n"
                             "LogFormat \"%u %m %U %>s\" logins\nCustomLog %1/logins.log logins\n"
                             "SSLSessionCache shmcb:%1/run/ssl_cache(512000)\n"
                             "<VirtualHost 127.0.0.1:%2>\n  SSLEngine on\n  SSLCertificateFile %3\n  SSLCertificateKeyFile %1/server.key\n"
                             "</VirtualHost>\n")
                  .arg(root)
                  .arg(m_httpsPort)
                  .arg(certificatePath());
    if (::geteuid() == 0)
        config += QStringLiteral("User www-data\nGroup www-data\n");
    // Pid file, mutexes and logs all stay under the root, apart from those of a system Apache.
    // "Require valid-user" admits whoever is in the password file, which is read at each login, so
    // addUser() needs no restart.
    config += QStringLiteral("PidFile %1/run/httpd.pid\nDefaultRuntimeDir %1/run\nMutex file:%1/run default\n"
                             "ErrorLog %1/error.log\nDocumentRoot %1/www\nDavLockDB %1/lock/DavLock\n"
                             "<Directory %1/www>\n  Dav On\n  AuthType Basic\n  AuthName \"Calendars\"\n"
                             "  AuthUserFile %1/passwd\n  Require valid-user\n</Directory>\n")
                  .arg(root);
    QFile file(root + QStringLiteral("/httpd.conf"));
    if (!file.open(QIODevice::WriteOnly) || file.write(config.toUtf8()) < 0) {
        m_reason = QStringLiteral("cannot write the Apache configuration");
        return;
    }
    // Closing flushes what QFile still buffers; Apache must find the whole configuration when it
    // starts.
    file.close();

    m_apache.setProcessChannelMode(QProcess::MergedChannels);
    // In the foreground Apache stays the direct child, so m_apache's state and terminate() apply
    // to the server itself.
    m_apache.start(apache, {QStringLiteral("-f"), file.fileName(), QStringLiteral("-DFOREGROUND")});
    QDeadlineTimer deadline(20000);
    while (!accepts(m_port) || !accepts(m_httpsPort)) {
        if (deadline.hasExpired() || m_apache.state() == QProcess::NotRunning) {
            m_apache.waitForFinished(1000);
            m_reason = QStringLiteral("Apache did not start: %1").arg(QString::fromUtf8(m_apache.readAll()));
            return;
        }
        // Serves as the pause between two tries and also lets QProcess notice an exit without an
        // event loop, so a server that quits over its configuration ends the wait early.
        m_apache.waitForFinished(50);
    }
}

ApacheDAVServer::~ApacheDAVServer()
{
    if (m_apache.state() != QProcess::NotRunning) {
        // terminate() lets Apache stop its worker processes itself; kill() follows only after 10 s
        // without an exit.
        m_apache.terminate();
        if (!m_apache.waitForFinished(10000)) {
            m_apache.kill();
            m_apache.waitForFinished(5000);
        }
    }
}

// The path must start with a slash. It is filled in last, so an escape such as %20 inside it is
// not taken for a placeholder.
QString ApacheDAVServer::url(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path); }

QString ApacheDAVServer::httpsURL(const QString& path) const { return QStringLiteral("https://127.0.0.1:%1%2").arg(m_httpsPort).arg(path); }

QString ApacheDAVServer::certificatePath() const { return m_root.path() + QStringLiteral("/server.crt"); }

// Reads the whole log anew at each call. Apache logs a request after handling it, so its line may
// appear slightly later than the client's answer.
QStringList ApacheDAVServer::requests() const
{
    QFile file(m_root.path() + QStringLiteral("/access.log"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList ApacheDAVServer::requestsWithUsers() const
{
    QFile file(m_root.path() + QStringLiteral("/logins.log"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Leaves out -c, which would start the file afresh and drop "ann". For a user already there,
// htpasswd replaces the password.
bool ApacheDAVServer::addUser(const QString& user, const QString& password) const
{
    QProcess passwords;
    passwords.start(QStandardPaths::findExecutable(QStringLiteral("htpasswd")),
                    {QStringLiteral("-b"), m_root.path() + QStringLiteral("/passwd"), user, password});
    return passwords.waitForFinished(10000) && passwords.exitCode() == 0;
}

// Joins the strings without decoding, so a file name with a space is passed with the space and not
// as %20.
QString ApacheDAVServer::localPath(const QString& path) const { return m_root.path() + QStringLiteral("/www") + path; }

// Acts only for root, the same test that puts the User line into the configuration; otherwise
// server and test share one user. It changes the one path given, not what lies below it, and
// failures go unreported.
void ApacheDAVServer::own(const QString& path) const
{
    if (::geteuid() != 0)
        return;
    if (const passwd* user = ::getpwnam("www-data"))
        if (::chown(QFile::encodeName(path).constData(), user->pw_uid, user->pw_gid) != 0)
            return;
}

// A file that cannot be opened and an empty file both give empty bytes; exists() tells a missing
// one apart.
QByteArray ApacheDAVServer::fileContents(const QString& path) const
{
    QFile file(localPath(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool ApacheDAVServer::exists(const QString& path) const { return QFileInfo::exists(localPath(path)); }

// Replaces the contents of an existing file; the folder around it must already be there.
bool ApacheDAVServer::writeFile(const QString& path, const QByteArray& bytes) const
{
    QFile file(localPath(path));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    own(file.fileName());
    return true;
}

// Creates missing parents too, but hands only the last folder to the server's user.
bool ApacheDAVServer::makeFolder(const QString& path) const
{
    if (!QDir().mkpath(localPath(path)))
        return false;
    own(localPath(path));
    return true;
}

// Sets the mode outright: a file gets 0444 or 0644, a folder 0555 or 0755. Folders keep the
// execute bits, without which their entries could not be reached.
bool ApacheDAVServer::setWritable(const QString& path, bool writable) const
{
    const QFileInfo info(localPath(path));
    QFile::Permissions permissions = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    if (info.isDir())
        permissions |= QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    if (writable)
        permissions |= QFile::WriteOwner;
    return QFile::setPermissions(info.filePath(), permissions);
}

QByteArray ApacheDAVServer::curl(const QStringList& arguments) const
{
    QProcess curl;
    // curl's own limit of 20 s is shorter than the 30 s wait below, so curl normally gives up
    // first and still exits by itself.
    curl.start(QStringLiteral("curl"), QStringList{QStringLiteral("-s"), QStringLiteral("-i"), QStringLiteral("--max-time"), QStringLiteral("20"),
                                                   QStringLiteral("-u"), QStringLiteral("ann:s3cret")}
                                           + arguments);
    curl.waitForFinished(30000);
    return curl.readAllStandardOutput();
}
