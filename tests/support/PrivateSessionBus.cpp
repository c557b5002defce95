/*
 * Starts a dbus-daemon on a configuration written into a temporary folder and keeps the address it
 * prints. The constructor works strictly in order: configuration file, process, address. A failure
 * at one of these steps leaves the address empty, and that is what isRunning() reads.
 */
#include "PrivateSessionBus.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

// Members go in reverse order, so the folder with the configuration and socket is removed last,
// after the process object.
struct PrivateSessionBus::Private {
    QTemporaryDir folder;
    QProcess daemon;
    QString address;
};

PrivateSessionBus::PrivateSessionBus() : d(std::make_unique<Private>())
{
    if (!d->folder.isValid())
        return;
    const QString config = d->folder.filePath(QStringLiteral("session.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QStringLiteral(
                   "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                   " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                   "<busconfig>\n"
                   "  <type>session</type>\n"
                   "  <listen>unix:dir=%1</listen>\n"
                   "  <auth>EXTERNAL</auth>\n"
                   "  <policy context=\"default\">\n"
                   "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                   "    <allow eavesdrop=\"true\"/>\n"
                   "    <allow own=\"*\"/>\n"
                   "  </policy>\n"
                   "</busconfig>\n")
                   .arg(d->folder.path())
                   .toUtf8());
    // Closing flushes the buffered text, so the daemon finds the whole configuration when it
    // starts.
    file.close();
    // --nofork keeps the daemon as this direct child, so state() and terminate() reach it; the
    // address comes on descriptor 1, its standard output.
    d->daemon.start(QStringLiteral("dbus-daemon"),
                    {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                     QStringLiteral("--print-address=1")});
    if (!d->daemon.waitForStarted(10000))
        return;
    QDeadlineTimer deadline(10000);
    QByteArray line;
    // The address may arrive in pieces, so they are gathered until a newline, the daemon's end or
    // the ten seconds are up.
    while (!line.contains('\n') && !deadline.hasExpired() && d->daemon.state() == QProcess::Running) {
        d->daemon.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 1)));
        line += d->daemon.readAllStandardOutput();
    }
    // Without its newline the line may be cut short, so it is not taken.
    if (line.contains('\n'))
        d->address = QString::fromUtf8(line.left(line.indexOf('\n'))).trimmed();
}

PrivateSessionBus::~PrivateSessionBus()
{
    if (d->daemon.state() != QProcess::NotRunning) {
        d->daemon.terminate();
        if (!d->daemon.waitForFinished(5000)) {
            d->daemon.kill();
            d->daemon.waitForFinished(5000);
        }
    }
}

bool PrivateSessionBus::isRunning() const { return !d->address.isEmpty(); }

QString PrivateSessionBus::address() const { return d->address; }

void PrivateSessionBus::exportToEnvironment() const { qputenv("DBUS_SESSION_BUS_ADDRESS", d->address.toUtf8()); }
