/*
 * Runs gnome-keyring-daemon on the given bus, unlocks it with the password and waits until it
 * serves the Secret Service. An empty m_reason stands for success, so each failing step of the
 * constructor has to set it. The other methods are separate clients that find the bus through
 * DBUS_SESSION_BUS_ADDRESS, which the constructor exports; the variable must still name that bus
 * when they are called. Each uses a named connection of its own and drops it before returning.
 */
#include "TestKeyring.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusMetaType>
#include <QDBusReply>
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
    // The XDG rules want the runtime directory open to its owner alone (mode 0700).
    QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Set in this process's environment before the start, because the child inherits it from
    // there.
    qputenv("XDG_RUNTIME_DIR", m_runtime.path().toUtf8());
    // --foreground keeps the daemon as this child, so the destructor can stop it and its state can
    // be watched below.
    m_daemon.start(program, {QStringLiteral("--unlock"), QStringLiteral("--components=secrets"), QStringLiteral("--foreground")});
    if (!m_daemon.waitForStarted(10000)) {
        m_reason = QStringLiteral("gnome-keyring-daemon did not start: %1").arg(m_daemon.errorString());
        return;
    }
    m_daemon.write(password.toUtf8());
    // The daemon reads the password up to the end of its input, so the channel has to be closed
    // for the unlocking to go on.
    m_daemon.closeWriteChannel();

    // Ready once it owns the Secret Service's name on the bus.
    const QString connectionName = QStringLiteral("TestKeyring");
    // The inner block lets the connection handle go before disconnectFromBus(), since a connection
    // closes only when its last handle is gone.
    bool ready = false;
    {
        QDBusConnection connection = QDBusConnection::connectToBus(bus.address(), connectionName);
        QDeadlineTimer deadline(20000);
        while (!ready && !deadline.hasExpired() && m_daemon.state() == QProcess::Running) {
            ready = connection.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets"));
            // Serves as a 50 ms pause between the questions that ends early when the daemon exits.
            if (!ready)
                m_daemon.waitForFinished(50);
        }
    }
    QDBusConnection::disconnectFromBus(connectionName);
    // Reached both when the 20 seconds ran out and when the daemon ended early; its error output
    // tells which.
    if (!ready)
        m_reason = QStringLiteral("gnome-keyring-daemon did not serve the bus: %1").arg(QString::fromUtf8(m_daemon.readAllStandardError()));
}

TestKeyring::~TestKeyring()
{
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        // A daemon that ignores the polite request for five seconds is killed, then waited for so
        // that the process is reaped.
        if (!m_daemon.waitForFinished(5000)) {
            m_daemon.kill();
            m_daemon.waitForFinished(5000);
        }
    }
}

bool TestKeyring::lockDefaultCollection()
{
    const QString connectionName = QStringLiteral("TestKeyringLock");
    bool locked = false;
    {
        QDBusConnection connection = QDBusConnection::connectToBus(QString::fromUtf8(qgetenv("DBUS_SESSION_BUS_ADDRESS")), connectionName);
        const QString service = QStringLiteral("org.freedesktop.secrets");
        const QString path = QStringLiteral("/org/freedesktop/secrets");
        const QString interface = QStringLiteral("org.freedesktop.Secret.Service");
        QDBusMessage alias = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("ReadAlias"));
        alias << QStringLiteral("default");
        const QDBusReply<QDBusObjectPath> collection = connection.call(alias, QDBus::Block, 10000);
        // The Secret Service answers "/" for an alias that no collection has, so there is nothing
        // to lock then and the result stays false.
        if (collection.isValid() && collection.value().path() != QStringLiteral("/")) {
            QDBusMessage lock = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Lock"));
            lock << QVariant::fromValue(QList<QDBusObjectPath>{collection.value()});
            const QDBusMessage answer = connection.call(lock, QDBus::Block, 10000);
            locked = answer.type() == QDBusMessage::ReplyMessage;
        }
    }
    QDBusConnection::disconnectFromBus(connectionName);
    return locked;
}

int TestKeyring::itemCount(const QMap<QString, QString>& attributes)
{
    const QString connectionName = QStringLiteral("TestKeyringSearch");
    int count = -1;
    {
        QDBusConnection connection = QDBusConnection::connectToBus(QString::fromUtf8(qgetenv("DBUS_SESSION_BUS_ADDRESS")), connectionName);
        // Qt can only marshal the map as a D-Bus argument once its type is registered; registering
        // it again on later calls does no harm.
        qDBusRegisterMetaType<QMap<QString, QString>>();
        QDBusMessage search = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
                                                             QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("SearchItems"));
        search << QVariant::fromValue(attributes);
        const QDBusMessage answer = connection.call(search, QDBus::Block, 10000);
        // The answer holds two lists of paths, unlocked items and locked ones, which are added up:
        // 2 unlocked and 1 locked give 3. Two empty lists give 0, while an error or a timeout
        // leaves -1.
        if (answer.type() == QDBusMessage::ReplyMessage && answer.arguments().size() == 2) {
            count = 0;
            for (const QVariant& paths : answer.arguments())
                count += int(qdbus_cast<QList<QDBusObjectPath>>(paths).size());
        }
    }
    QDBusConnection::disconnectFromBus(connectionName);
    return count;
}
