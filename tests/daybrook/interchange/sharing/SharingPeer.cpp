// One copy of the local-network sharing for the Avahi test: publishes under
// the given user name, waits until it sees the other copy, and then sends a
// change notice (send: three times, 1.5 s apart, so a busy machine's slow
// resolution cannot lose the exchange) or waits for the other's notice
// (listen). Prints each notice it receives; exits 0 when done, 1 after 30 s
// without success.
#include "daybrook/interchange/sharing/DyNetManager.h"

#include "platform/core/AvahiServiceDiscovery.h"
#include "platform/core/NotificationCenter.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString user = QString::fromUtf8(argv[1]);
    const bool sends = QByteArray(argv[2]) == "send";
    auto manager = std::make_shared<Sharing::DyNetManager>(std::make_shared<platform::AvahiServiceDiscovery>(), user);
    auto observer = std::make_shared<int>(0);
    int ownNotices = 0;
    platform::NotificationCenter::defaultCenter().addObserver(
        observer, QStringLiteral("CalendarNeedsRefetch"), QVariant(), [&](const platform::Notification& n) {
            const QString from = n.userInfo.value(QStringLiteral("User")).toString();
            std::printf("%s got a notice from %s about %s\n", qPrintable(user), qPrintable(from),
                        qPrintable(n.userInfo.value(QStringLiteral("publishingURL")).toString()));
            std::fflush(stdout);
            if (!sends && from != user)
                app.exit(0);
            ownNotices += from == user;
        });
    manager->startService();
    int sent = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!sends || (sent == 0 && manager->services().size() < 2))
            return;
        if (sent == 3) {
            if (ownNotices > 0)
                app.exit(0);
            return;
        }
        ++sent;
        manager->sendDictionary({{QStringLiteral("publishingURL"), QStringLiteral("http://dav.test/home.ics")},
                                 {QStringLiteral("publicName"), QStringLiteral("Home")}});
        poll.setInterval(1500);
    });
    poll.start(100);
    QTimer::singleShot(30000, [&] {
        std::printf("%s: no notice within 30 s (services found: %d)\n", qPrintable(user), int(manager->services().size()));
        app.exit(1);
    });
    const int result = app.exec();
    manager->stopService();
    return result;
}
