/*
 * Checks the ownership of a bus name with two connections to a private bus and a third to an
 * address without one. The first connection owns the name until it closes, and only then can the
 * second get it.
 */
#include "platform/core/SessionBus.h"

#include "support/EventLoop.h"
#include "support/PrivateSessionBus.h"

#include <optional>

#include <gtest/gtest.h>

using namespace platform;

TEST(SessionBus, AWellKnownNameHasOneOwnerAndIsNeverTakenFromIt)
{
    PrivateSessionBus bus;
    ASSERT_TRUE(bus.isRunning());
    {
        // Optional, so that it can be dropped early: disconnectFromBus closes a connection only
        // when no QDBusConnection object refers to it any more.
        std::optional<QDBusConnection> first = SessionBus::connectToBus(bus.address(), "first");
        QDBusConnection second = SessionBus::connectToBus(bus.address(), "second");
        const QDBusConnection none = SessionBus::connectToBus("unix:path=/nonexistent/daybrook-no-bus", "none");
        const QString name = "com.norwent.daybrook.Test";

        EXPECT_FALSE(SessionBus::hasOwner(second, name));
        EXPECT_EQ(SessionBus::requestName(*first, name), SessionBus::NameOwnership::Owned);
        EXPECT_TRUE(SessionBus::hasOwner(second, name));
        EXPECT_EQ(SessionBus::requestName(second, name), SessionBus::NameOwnership::OwnedByAnother);
        EXPECT_EQ(SessionBus::requestName(*first, name), SessionBus::NameOwnership::Owned); // asking again
        EXPECT_EQ(SessionBus::requestName(none, name), SessionBus::NameOwnership::NoBus);
        EXPECT_FALSE(SessionBus::hasOwner(none, name));

        // The name is free again once its owner's connection ends.
        first.reset();
        QDBusConnection::disconnectFromBus("first");
        // The bus notices the closed connection in its own time, so this waits for it.
        ASSERT_TRUE(runUntil([&] { return !SessionBus::hasOwner(second, name); }));
        EXPECT_EQ(SessionBus::requestName(second, name), SessionBus::NameOwnership::Owned);
    }
    // The block above has already destroyed the objects for these two names.
    QDBusConnection::disconnectFromBus("second");
    QDBusConnection::disconnectFromBus("none");
}
