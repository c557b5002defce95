#include "PublishingTestSupport.h"

#include "support/PrivateSessionBus.h"
#include "support/TestKeyring.h"

#include "platform/secrets/SecretStore.h"

namespace {

// A keyring left locked: nothing is unlocked (no prompt), the login lasts
// the session in memory and reaches neither the keyring nor a file.
TEST_F(PublishingTest, WithALockedKeyringTheLoginLastsTheSession)
{
    PrivateSessionBus bus;
    TestKeyring keyring(bus);
    if (!keyring.isRunning())
        GTEST_SKIP() << "no Secret Service for this test: " << qPrintable(keyring.reason());
    ASSERT_TRUE(keyring.lockDefaultCollection());
    EXPECT_FALSE(platform::SecretStore::isPersistent());
    expectLoginLastsOnlyTheSession();
    EXPECT_EQ(keyring.itemCount({{QStringLiteral("service"), QStringLiteral("daybrook DAV Access : https://dav.test/cal")}}), 0);
}

} // namespace
