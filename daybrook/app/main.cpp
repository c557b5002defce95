// daybrook: the application program.

#include "daybrook/app/ApplicationDelegate.h"
#include "daybrook/app/ApplicationInstance.h"

#include "platform/core/Log.h"
#include "platform/core/SessionBus.h"
#include "platform/ui/ApplicationMain.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>

#include <optional>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("daybrook"));
    QApplication::setQuitOnLastWindowClosed(false);

    const QStringList uris = ApplicationInstance::urisForArguments(QApplication::arguments().mid(1), QDir::currentPath());
    ApplicationInstance instance(platform::SessionBus::connection());
    const ApplicationInstance::Role role = instance.start();
    if (role == ApplicationInstance::Role::Second) {
        // daybrook runs already: it gets the files and links, this start ends.
        std::optional<int> status;
        QEventLoop wait;
        instance.handOver(uris, [&](bool succeeded, const QString& error) {
            if (!succeeded)
                platform::log(QStringLiteral("can't reach the running daybrook: %1").arg(error));
            status = succeeded ? 0 : 1;
            wait.quit();
        });
        if (!status)
            wait.exec();
        return *status;
    }

    ApplicationDelegate::readAheadCalendarsToOpen(uris);
    ApplicationDelegate::initialize();
    ApplicationDelegate::installProgramServices();
    const auto delegate = std::make_shared<ApplicationDelegate>();
    if (role == ApplicationInstance::Role::First)
        instance.serve(delegate);
    const int status = platform::ApplicationMain::run(*delegate, uris);
    // The documents, the shared controllers, their windows and the
    // reminders' timers go while the application object still lives.
    platform::ApplicationMain::releaseAll();
    return status;
}
