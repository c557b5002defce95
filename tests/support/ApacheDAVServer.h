#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Apache with mod_dav and mod_dav_fs on 127.0.0.1 at a free port, with a
// configuration of its own: a DAV folder that needs the Basic login
// "ann" / "s3cret" (a password file made with htpasswd) and a lock database.
// The same folder is served over TLS at a second port, with a certificate
// for 127.0.0.1 that the server makes for itself (openssl); clients trust it
// through certificatePath() (SSL_CERT_FILE for the program's transfers).
// Every request is logged as "METHOD path status" (requests()). Run as root
// it serves as www-data, which may write that folder. Stopped when the
// object goes. When it cannot start, `reason()` says why.
class ApacheDAVServer {
public:
    ApacheDAVServer();
    ~ApacheDAVServer();
    ApacheDAVServer(const ApacheDAVServer&) = delete;
    ApacheDAVServer& operator=(const ApacheDAVServer&) = delete;

    bool isRunning() const { return m_reason.isEmpty(); }
    const QString& reason() const { return m_reason; }
    int port() const { return m_port; }
    QString url(const QString& path) const;
    // The same path on the TLS host: https://127.0.0.1:<httpsPort><path>.
    int httpsPort() const { return m_httpsPort; }
    QString httpsURL(const QString& path) const;
    QString certificatePath() const;
    // The requests served so far, "METHOD path status" each, oldest first.
    QStringList requests() const;
    // The same requests with the login that sent them first: "user METHOD
    // path status" ("-" for none).
    QStringList requestsWithUsers() const;
    // Another login the folder accepts (besides "ann").
    bool addUser(const QString& user, const QString& password) const;
    // The file behind a path of the DAV folder, written as the server's user.
    QByteArray fileContents(const QString& path) const;
    bool exists(const QString& path) const;
    bool writeFile(const QString& path, const QByteArray& bytes) const;
    bool makeFolder(const QString& path) const;
    // Takes away (or gives back) the server's right to write a file or folder.
    bool setWritable(const QString& path, bool writable) const;

    // Runs curl (the foreign client) with the login and the arguments (a
    // "-u user:password" among them sends that login instead); its
    // output with the answer's headers first.
    QByteArray curl(const QStringList& arguments) const;

private:
    QString localPath(const QString& path) const;
    void own(const QString& path) const;

    QTemporaryDir m_root;
    QProcess m_apache;
    QString m_reason;
    int m_port = 0;
    int m_httpsPort = 0;
};
