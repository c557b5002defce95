// One copy of the local-network sharing for the Avahi test: publishes under
// the given user name, waits until it sees the other copy, and then sends a
// change notice (send: three times, 1.5 s apart, so a busy machine's slow
// resolution cannot lose the exchange) or waits for the other's notice
// (listen). Prints each notice it receives; exits 0 when done, 1 after 30 s
// without success.
//
// twins: two copies of one user in this process, on one daemon. Prints
// "published: <name> | <name>" when both are found under their names and
// listening, "withdrawn" when neither is found nor listening (the daemon
// went), and "published again: ..." when both are back; then exits 0 (1
// after 40 s).
#include "daybrook/interchange/sharing/DyNetManager.h"

#include "platform/core/AvahiServiceDiscovery.h"
#include "platform/core/NotificationCenter.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

namespace {

void say(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

int twins(QCoreApplication& app, const QString& user)
{
    auto discovery = std::make_shared<platform::AvahiServiceDiscovery>();
    const std::shared_ptr<Sharing::DyNetManager> copies[] = {std::make_shared<Sharing::DyNetManager>(discovery, user),
                                                             std::make_shared<Sharing::DyNetManager>(discovery, user)};
    for (const auto& copy : copies)
        copy->startService();
    int round = 0; // 0: before publication, 1: published, 2: withdrawn
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QStringList found;
        for (const auto& service : copies[0]->services())
            found << service.name;
        bool published = copies[0]->publishedName() != copies[1]->publishedName();
        bool listening = false;
        for (const auto& copy : copies) {
            published = published && found.contains(copy->publishedName()) && copy->isListening();
            listening = listening || copy->isListening();
        }
        const QString names = copies[0]->publishedName() + QStringLiteral(" | ") + copies[1]->publishedName();
        if (round == 0 && published) {
            say(QStringLiteral("published: ") + names);
            round = 1;
        } else if (round == 1 && found.isEmpty() && !listening) {
            say(QStringLiteral("withdrawn"));
            round = 2;
        } else if (round == 2 && published) {
            say(QStringLiteral("published again: ") + names);
            app.exit(0);
        }
    });
    poll.start(100);
    QTimer::singleShot(40000, [&] {
        say(QStringLiteral("twins: not done within 40 s (step %1)").arg(round));
        app.exit(1);
    });
    const int result = app.exec();
    for (const auto& copy : copies)
        copy->stopService();
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QString user = QString::fromUtf8(argv[1]);
    if (QByteArray(argv[2]) == "twins")
        return twins(app, user);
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
