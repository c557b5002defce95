#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Apache with mod_dav and mod_dav_fs on 127.0.0.1 at a free port, with a
// configuration of its own: a DAV folder that needs the Basic login
// "ann" / "s3cret" (a password file made with htpasswd) and a lock database.
// Run as root it serves as www-data, which may write that folder. Stopped
// when the object goes. When it cannot start, `reason()` says why.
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
    // The file behind a path of the DAV folder, written as the server's user.
    QByteArray fileContents(const QString& path) const;
    bool exists(const QString& path) const;
    bool writeFile(const QString& path, const QByteArray& bytes) const;
    bool makeFolder(const QString& path) const;

    // Runs curl (the foreign client) with the login and the arguments; its
    // output with the answer's headers first.
    QByteArray curl(const QStringList& arguments) const;

private:
    QString localPath(const QString& path) const;
    void own(const QString& path) const;

    QTemporaryDir m_root;
    QProcess m_apache;
    QString m_reason;
    int m_port = 0;
};
