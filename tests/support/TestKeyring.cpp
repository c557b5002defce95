#include "TestKeyring.h"

#include <QFile>
#include <QProcess>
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
    // --daemonize returns once the daemon serves the bus.
    QProcess keyring;
    keyring.start(program, {QStringLiteral("--unlock"), QStringLiteral("--components=secrets"), QStringLiteral("--daemonize")});
    if (!keyring.waitForStarted(10000)) {
        m_reason = QStringLiteral("gnome-keyring-daemon did not start: %1").arg(keyring.errorString());
        return;
    }
    keyring.write(password.toUtf8());
    keyring.closeWriteChannel();
    if (!keyring.waitForFinished(20000) || keyring.exitStatus() != QProcess::NormalExit || keyring.exitCode() != 0)
        m_reason = QStringLiteral("gnome-keyring-daemon failed: %1").arg(QString::fromUtf8(keyring.readAllStandardError()));
}
