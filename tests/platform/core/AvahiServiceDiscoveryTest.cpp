#include "platform/core/AvahiServiceDiscovery.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

bool avahiLoaded()
{
    void* handle = ::dlopen("libavahi-client.so.3", RTLD_LAZY | RTLD_NOLOAD);
    if (handle)
        ::dlclose(handle);
    return handle != nullptr;
}

} // namespace

// Made at the program's start, service discovery neither loads Avahi's
// libraries nor reaches for the bus until something is published, looked
// for or asked about; after that, with or without a daemon, it goes on and
// ends cleanly.
TEST(AvahiServiceDiscoveryTest, TheLibrariesAndTheClientComeWithTheFirstUse)
{
    ASSERT_FALSE(avahiLoaded()) << "something else in this test program loaded Avahi";
    {
        platform::AvahiServiceDiscovery discovery;
        EXPECT_FALSE(avahiLoaded());
        const auto browsing = discovery.browse(QStringLiteral("_daybrook-test._tcp"), QString(), {});
        EXPECT_TRUE(avahiLoaded());
        discovery.isRunning();
    }
    platform::AvahiServiceDiscovery again;
    EXPECT_NO_THROW(again.isRunning());
}
