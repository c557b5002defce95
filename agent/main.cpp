// daybrookChimer: raises daybrook's next alarm while daybrook is not running.

#include "agent/DyChimer.h"

#include "platform/core/DistributedNotificationCenter.h"
#include "platform/core/Log.h"
#include "platform/core/SessionBus.h"
#include "platform/core/UserDefaults.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);

    // One agent per session: a second one (started again after an upgrade
    // and at login) would raise every alarm twice.
    const QDBusConnection bus = platform::SessionBus::connection();
    if (platform::SessionBus::requestName(bus, DyAlarmOberserver) == platform::SessionBus::NameOwnership::OwnedByAnother) {
        platform::log(QStringLiteral("daybrook Chimer: another agent runs in this session; this one ends"));
        return 0;
    }
    if (!bus.isConnected())
        platform::log(QStringLiteral("daybrook Chimer: no session bus; the schedule is read at start only"));

    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    std::shared_ptr<DyChimer> chimer;
    try {
        chimer = DyChimer::create(DyChimer::programEnvironment(defaults, platform::DistributedNotificationCenter::defaultCenter()));
    } catch (const std::exception& error) {
        platform::log(QStringLiteral("daybrook Chimer can't be initialized: %1").arg(QString::fromUtf8(error.what())));
    }
    const int status = application.exec();
    chimer.reset();
    return status;
}
