#include "PublishingTestSupport.h"

#include "platform/secrets/SecretStore.h"

namespace {

// A session without a bus keeps the login in memory for the session only.
TEST_F(PublishingTest, WithoutASessionBusTheLoginLastsTheSession)
{
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qunsetenv("XDG_RUNTIME_DIR");
    EXPECT_FALSE(platform::SecretStore::isPersistent());
    expectLoginLastsOnlyTheSession();
}

} // namespace
