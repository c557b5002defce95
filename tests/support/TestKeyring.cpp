#include "TestKeyring.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>

TestKeyring::TestKeyring(const PrivateSessionBus& bus, const QString& password)
{
    if (!bus.isRunning()) {
        m_reason = QStringLiteral("the private session bus did not start (dbus-daemon)");
        return;
    }
    const QString program = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
    if (program.isEmpty()) {
        m_reason = QStringLiteral("gnome-keyring-daemon is not installed");
        return;
    }
    bus.exportToEnvironment();
    QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", m_runtime.path().toUtf8());
    m_daemon.start(program, {QStringLiteral("--unlock"), QStringLiteral("--components=secrets"), QStringLiteral("--foreground")});
    if (!m_daemon.waitForStarted(10000)) {
        m_reason = QStringLiteral("gnome-keyring-daemon did not start: %1").arg(m_daemon.errorString());
        return;
    }
    m_daemon.write(password.toUtf8());
    m_daemon.closeWriteChannel();

    // Ready once it owns the Secret Service's name on the bus.
    const QString connectionName = QStringLiteral("TestKeyring");
    bool ready = false;
    {
        QDBusConnection connection = QDBusConnection::connectToBus(bus.address(), connectionName);
        QDeadlineTimer deadline(20000);
        while (!ready && !deadline.hasExpired() && m_daemon.state() == QProcess::Running) {
            ready = connection.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets"));
            if (!ready)
                m_daemon.waitForFinished(50);
        }
    }
    QDBusConnection::disconnectFromBus(connectionName);
    if (!ready)
        m_reason = QStringLiteral("gnome-keyring-daemon did not serve the bus: %1").arg(QString::fromUtf8(m_daemon.readAllStandardError()));
}

TestKeyring::~TestKeyring()
{
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(5000)) {
            m_daemon.kill();
            m_daemon.waitForFinished(5000);
        }
    }
}
