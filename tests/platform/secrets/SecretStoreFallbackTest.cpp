#include "platform/secrets/SecretStore.h"

#include "support/NeededLibraries.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;

// A process without a session bus: passwords live in memory for the session.
TEST(SecretStoreFallbackTest, WithoutASessionBusPasswordsLiveInMemory)
{
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qunsetenv("XDG_RUNTIME_DIR");
    EXPECT_FALSE(SecretStore::isPersistent());
    const QString service = QStringLiteral("daybrook DAV Access : http://dav.test/");
    EXPECT_FALSE(SecretStore::findPassword(service));
    EXPECT_EQ(SecretStore::addPassword(service, QStringLiteral("ann"), QStringLiteral("one")), SecretStore::Status::Success);
    EXPECT_EQ(SecretStore::addPassword(service, QStringLiteral("ann"), QStringLiteral("two")), SecretStore::Status::DuplicateItem);
    EXPECT_EQ(SecretStore::findPassword(service, QStringLiteral("ann"))->password, QStringLiteral("one"));
    EXPECT_EQ(SecretStore::setPassword(service, QStringLiteral("ann"), QStringLiteral("two")), SecretStore::Status::Success);
    EXPECT_EQ(SecretStore::findPassword(service)->password, QStringLiteral("two"));
    EXPECT_EQ(SecretStore::removePassword(service, QStringLiteral("ann")), SecretStore::Status::Success);
    EXPECT_FALSE(SecretStore::findPassword(service));
}

// libsecret (with GIO and GObject) is opened at the first use of the
// Secret Service, not brought into every start.
TEST(SecretStoreFallbackTest, TheStoreDoesNotLinkLibsecret)
{
    const QStringList needed = neededLibrariesOf(reinterpret_cast<const void*>(&SecretStore::isPersistent));
    ASSERT_TRUE(needed.contains(QStringLiteral("libQt6Core.so.6"))) << needed.join(u' ').toStdString();
    for (const char* name : {"secret", "gio", "gobject"})
        EXPECT_FALSE(needed.join(u' ').contains(QLatin1String(name))) << needed.join(u' ').toStdString();
}

} // namespace
