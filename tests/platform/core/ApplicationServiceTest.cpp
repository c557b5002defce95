/*
 * Runs a serving program and a later start of it against each other over a private D-Bus session
 * bus, within one process. The fixture opens two connections to that bus: the first owns the name
 * and serves handlers that append a line to a shared list, while the tests send requests from the
 * second and then read the list. Answers arrive through a callback, so a helper turns the event
 * loop until one is in. The last test has neither fixture nor bus and pins what a failed
 * connection gives.
 */
#include "platform/core/ApplicationService.h"

#include "platform/core/SessionBus.h"

#include "support/EventLoop.h"
#include "support/PrivateSessionBus.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <gtest/gtest.h>

#include <optional>

using namespace platform;

namespace {

const QString kName = "com.norwent.daybrook.Test";
const QString kPath = "/com/norwent/daybrook/Test";

// A program's first instance on one connection, a later start on another.
class ApplicationServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bus.isRunning());
        first.emplace(SessionBus::connectToBus(bus.address(), "first"));
        second.emplace(SessionBus::connectToBus(bus.address(), "second"));
        ASSERT_EQ(SessionBus::requestName(*first, kName), SessionBus::NameOwnership::Owned);
        ApplicationService::Handlers handlers;
        // The handlers write into the fixture's list, so the order of its entries is the order in
        // which the requests were handled.
        handlers.open = [this](const QStringList& uris) { calls += "open " + uris.join(' '); };
        handlers.activate = [this] { calls += "activate"; };
        handlers.activateAction = [this](const QString& action) { calls += "action " + action; };
        handlers.actions = {"about", "quit"};
        service = std::make_unique<ApplicationService>(*first, kPath, handlers);
        ASSERT_TRUE(service->isServing());
    }
    void TearDown() override
    {
        // The service goes before the connection it serves on. Both connection objects go before
        // their names are dropped, because Qt keeps a connection open until the last object
        // referring to it is gone.
        service.reset();
        first.reset();
        second.reset();
        QDBusConnection::disconnectFromBus("first");
        QDBusConnection::disconnectFromBus("second");
    }
    // Waits for the call's answer: empty on success, else the error.
    std::optional<QString> wait(const std::function<void(ApplicationService::Done)>& call)
    {
        // No value means no answer yet, an empty string means success; the loop below waits for
        // the first to end.
        std::optional<QString> outcome;
        call([&](bool ok, const QString& error) { outcome = ok ? QString() : error; });
        runUntil([&] { return outcome.has_value(); });
        return outcome;
    }

    PrivateSessionBus bus;
    std::optional<QDBusConnection> first;
    std::optional<QDBusConnection> second;
    std::unique_ptr<ApplicationService> service;
    QStringList calls;
};

} // namespace

TEST_F(ApplicationServiceTest, ALaterStartHandsItsRequestsToTheFirst)
{
    EXPECT_EQ(wait([&](auto done) { ApplicationService::open(*second, kName, kPath, {"webcal://h/a.ics", "file:///x/b c.ics"}, done); }),
              QString());
    EXPECT_EQ(wait([&](auto done) { ApplicationService::activate(*second, kName, kPath, done); }), QString());
    EXPECT_EQ(wait([&](auto done) { ApplicationService::activateAction(*second, kName, kPath, "quit", done); }), QString());
    // Answered at once, handled on the main thread's next pass, in order.
    ASSERT_TRUE(runUntil([&] { return calls.size() == 3; }));
    EXPECT_EQ(calls, QStringList({"open webcal://h/a.ics file:///x/b c.ics", "activate", "action quit"}));
}

TEST_F(ApplicationServiceTest, RefusesUnknownActionsAndOtherArguments)
{
    const auto refused = wait([&](auto done) { ApplicationService::activateAction(*second, kName, kPath, "format-disk", done); });
    ASSERT_TRUE(refused);
    EXPECT_EQ(*refused, "no action \"format-disk\"");

    // Built by hand, since the typed call takes a list and could not send a plain string.
    QDBusMessage wrong = QDBusMessage::createMethodCall(kName, kPath, ApplicationService::kInterface, "Open");
    wrong << QString("not a list");
    const QDBusMessage answer = second->call(wrong, QDBus::BlockWithGui, 10000);
    EXPECT_EQ(answer.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(answer.errorName(), "org.freedesktop.DBus.Error.InvalidArgs");

    const auto nobody = wait([&](auto done) { ApplicationService::activate(*second, "com.norwent.daybrook.Nobody", kPath, done); });
    ASSERT_TRUE(nobody);
    EXPECT_FALSE(nobody->isEmpty());
    // The condition is never met, so the loop runs out its limit and a request queued by mistake
    // gets its chance to show up in the list.
    runUntil([] { return false; }, 50);
    EXPECT_TRUE(calls.isEmpty());
}

TEST(ApplicationServiceWithoutBus, NeitherServesNorCalls)
{
    {
        const QDBusConnection none = SessionBus::connectToBus("unix:path=/nonexistent/daybrook-no-bus", "none");
        ApplicationService service(none, kPath, {});
        EXPECT_FALSE(service.isServing());
        std::optional<QString> outcome;
        ApplicationService::activate(none, kName, kPath, [&](bool ok, const QString& error) { outcome = ok ? QString() : error; });
        // No event loop has run here, so the callback must have been called before activate
        // returned.
        EXPECT_EQ(outcome, QString("no session bus"));
    }
    QDBusConnection::disconnectFromBus("none");
}
