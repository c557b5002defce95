/*
 * Carries notifications between programs as D-Bus signals of three strings: name, object and the
 * user info as property list text. Posting only sends to the bus; observers here are reached when
 * a signal arrives at the receiver, which posts it to the private local centre. The receiver is
 * made by startListening when an observer is added with a bus present, so a program that only
 * posts does not subscribe.
 */
#include "platform/core/DistributedNotificationCenter.h"

#include "platform/core/Log.h"
#include "platform/core/PropertyList.h"
#include "platform/core/SessionBus.h"

#include <QDBusMessage>
#include <QObject>

namespace platform {

const QString DistributedNotificationCenter::kPath = QStringLiteral("/com/norwent/daybrook/DistributedNotificationCenter");
const QString DistributedNotificationCenter::kInterface = QStringLiteral("com.norwent.daybrook.DistributedNotificationCenter");
const QString DistributedNotificationCenter::kMember = QStringLiteral("Notification");

namespace {

// Receives the signals of the bus and hands them to the local observers.
class DistributedNotificationReceiver : public QObject {
    Q_OBJECT
public:
    explicit DistributedNotificationReceiver(NotificationCenter& center) : m_center(center) {}

public Q_SLOTS:
    void received(const QString& name, const QString& object, const QString& userInfoText)
    {
        // The object is wrapped as text even when empty, because a D-Bus string cannot be null.
        Notification notification{name, QVariant(object), QVariantMap()};
        if (!userInfoText.isEmpty()) {
            QString error;
            const QVariant userInfo = PropertyList::propertyListFromData(userInfoText.toUtf8(), &error);
            // The type must match exactly: a property list whose root is an array or a string is
            // logged, and the notification still goes out with an empty dictionary.
            if (userInfo.metaType() == QMetaType::fromType<QVariantMap>())
                notification.userInfo = userInfo.toMap();
            else
                log(QStringLiteral("distributed notification %1: the user info is not a dictionary%2")
                        .arg(name, error.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(error)));
        }
        // Qt's event delivery calls this slot and exceptions must not pass through it, so an
        // observer's failure ends here as a log line.
        try {
            m_center.postNotification(notification);
        } catch (const std::exception& failure) {
            log(QStringLiteral("distributed notification %1: an observer failed: %2")
                    .arg(name, QString::fromUtf8(failure.what())));
        } catch (...) {
            log(QStringLiteral("distributed notification %1: an observer failed").arg(name));
        }
    }

private:
    NotificationCenter& m_center;
};

} // namespace

struct DistributedNotificationCenter::Private {
    QDBusConnection connection;
    NotificationCenter local;
    // Declared after `local`, so it is destroyed first: the receiver holds a reference to that
    // centre.
    std::unique_ptr<DistributedNotificationReceiver> receiver;
    bool noBusLogged = false;

    explicit Private(const QDBusConnection& bus) : connection(bus) {}
};

DistributedNotificationCenter& DistributedNotificationCenter::defaultCenter()
{
    // Held by a pointer that is never deleted, so no destructor touches the bus while the process
    // is ending.
    static auto* center = new DistributedNotificationCenter(SessionBus::connection());
    return *center;
}

DistributedNotificationCenter::DistributedNotificationCenter(const QDBusConnection& connection)
    : d(std::make_unique<Private>(connection))
{
}

DistributedNotificationCenter::~DistributedNotificationCenter()
{
    // The arguments must repeat those of connect in startListening, or the subscription is not
    // found.
    if (d->receiver)
        d->connection.disconnect(QString(), kPath, kInterface, kMember, d->receiver.get(),
                                 SLOT(received(QString, QString, QString)));
}

bool DistributedNotificationCenter::isConnected() const { return d->connection.isConnected(); }

NotificationCenter& DistributedNotificationCenter::localCenter() { return d->local; }

void DistributedNotificationCenter::startListening()
{
    // A receiver in place means the subscription was already tried. Without a bus none is made, so
    // each later addObserver checks the connection again, while the log line comes once.
    if (d->receiver)
        return;
    if (!d->connection.isConnected()) {
        if (!d->noBusLogged)
            log(QStringLiteral("no session bus: distributed notifications will not arrive"));
        d->noBusLogged = true;
        return;
    }
    d->receiver = std::make_unique<DistributedNotificationReceiver>(d->local);
    // The empty service name accepts the signal from any sender on the bus.
    if (!d->connection.connect(QString(), kPath, kInterface, kMember, d->receiver.get(),
                               SLOT(received(QString, QString, QString))))
        log(QStringLiteral("can't listen for distributed notifications: %1").arg(d->connection.lastError().message()));
}

// Only the local entry goes; the bus subscription stays until the centre is destroyed.
void DistributedNotificationCenter::removeObserver(const void* observer) { d->local.removeObserver(observer); }

bool DistributedNotificationCenter::postNotificationName(const QString& name, const QString& object,
                                                         const QVariantMap& userInfo)
{
    if (!d->connection.isConnected()) {
        log(QStringLiteral("no session bus: distributed notification %1 not delivered").arg(name));
        return false;
    }
    QString userInfoText;
    // An empty dictionary travels as empty text, which the receiver reads as no user info without
    // parsing it.
    if (!userInfo.isEmpty()) {
        QString error;
        const QByteArray data = PropertyList::dataFromPropertyList(userInfo, &error);
        // Null, not merely empty, marks a failed conversion; nothing has been sent at this point.
        if (data.isNull()) {
            log(QStringLiteral("distributed notification %1 not delivered: %2").arg(name, error));
            return false;
        }
        userInfoText = QString::fromUtf8(data);
    }
    QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, kMember);
    signal << name << object << userInfoText;
    // True means only that the signal was handed to the connection: a signal has no reply, so
    // nobody may have been listening.
    if (!d->connection.send(signal)) {
        log(QStringLiteral("distributed notification %1 not delivered: %2")
                .arg(name, d->connection.lastError().message()));
        return false;
    }
    return true;
}

} // namespace platform

#include "DistributedNotificationCenter.moc"
