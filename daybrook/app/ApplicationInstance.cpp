/*
 * Decides whether this process serves the session or passes its arguments to the one that already
 * does. The call to start comes first: Role::First leads on to serve, which puts the delegate's
 * handlers on the bus, and Role::Second to handOver with the list from urisForArguments. These
 * steps share one connection, bus name and object path, so both processes meet at the same place.
 */
#include "daybrook/app/ApplicationInstance.h"

#include "daybrook/app/ApplicationDelegate.h"
#include "daybrook/app/ScriptingService.h"
#include "platform/core/Log.h"
#include "platform/core/SessionBus.h"
#include "platform/core/URLText.h"
#include "platform/ui/ApplicationMain.h"

#include <QDir>
#include <QRegularExpression>

ApplicationInstance::ApplicationInstance(const QDBusConnection& connection) : m_connection(connection) {}

ApplicationInstance::~ApplicationInstance() = default;

ApplicationInstance::Role ApplicationInstance::start()
{
    switch (platform::SessionBus::requestName(m_connection, kBusName)) {
    case platform::SessionBus::NameOwnership::Owned:
        return Role::First;
    case platform::SessionBus::NameOwnership::OwnedByAnother:
        return Role::Second;
    case platform::SessionBus::NameOwnership::NoBus:
        platform::log(QStringLiteral("no session bus: daybrook runs alone"));
        return Role::Alone;
    case platform::SessionBus::NameOwnership::Refused:
        break;
    }
    platform::log(QStringLiteral("daybrook runs alone: the session bus refused its name"));
    return Role::Alone;
}

void ApplicationInstance::serve(const std::shared_ptr<ApplicationDelegate>& delegate)
{
    // Weak references keep the service from prolonging the delegate's life; a bus call that
    // arrives after the delegate is gone does nothing.
    const std::weak_ptr<ApplicationDelegate> weak = delegate;
    platform::ApplicationService::Handlers handlers;
    handlers.open = [weak](const QStringList& uris) {
        if (const auto d = weak.lock())
            platform::ApplicationMain::openURLs(*d, uris);
    };
    handlers.activate = [weak] {
        if (const auto d = weak.lock())
            d->activate();
    };
    handlers.activateAction = [weak](const QString& action) {
        if (const auto d = weak.lock())
            d->activateAction(action);
    };
    handlers.actions = ApplicationDelegate::busActions();
    // Scripts reach the documents and their items beside it.
    handlers.further = std::make_shared<ScriptingService>(kObjectPath);
    m_service = std::make_unique<platform::ApplicationService>(m_connection, kObjectPath, std::move(handlers));
}

void ApplicationInstance::handOver(const QStringList& uris, platform::ApplicationService::Done done)
{
    if (uris.isEmpty())
        platform::ApplicationService::activate(m_connection, kBusName, kObjectPath, std::move(done));
    else
        platform::ApplicationService::open(m_connection, kBusName, kObjectPath, uris, std::move(done));
}

QStringList ApplicationInstance::urisForArguments(const QStringList& arguments, const QString& currentFolder)
{
    // At least two characters must stand before the colon: "mailto:x" passes as a scheme, while
    // "C:/x" has a single letter there and becomes a path.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    QStringList uris;
    for (const QString& argument : arguments) {
        // A file named "-a" has to be given as "./-a" to get past this test.
        if (argument.isEmpty() || argument.startsWith(u'-'))
            continue;
        if (scheme.match(argument).hasMatch() && platform::URLText::urlWithString(argument).isValid())
            uris += argument;
        else
            uris += platform::URLText::fileURLWithPath(QDir::cleanPath(QDir(currentFolder).absoluteFilePath(argument)))
                        .toString(QUrl::FullyEncoded);
    }
    return uris;
}
