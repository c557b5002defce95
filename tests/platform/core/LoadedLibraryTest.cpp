#include "platform/core/HTTPClient.h"
#include "platform/core/LoadedLibrary.h"

#include "support/NeededLibraries.h"

#include <gtest/gtest.h>

#include <cstring>

// A library opened when first needed: once, its functions found by name,
// and a readable reason when it or a function is not there.
TEST(LoadedLibraryTest, OpensALibraryOnceAndFindsItsFunctions)
{
    QString error;
    const platform::LoadedLibrary* curl = platform::LoadedLibrary::named("libcurl.so.4", &error);
    ASSERT_NE(curl, nullptr) << error.toStdString();
    EXPECT_EQ(platform::LoadedLibrary::named("libcurl.so.4"), curl);
    const char* (*version)() = nullptr;
    ASSERT_TRUE(curl->find("curl_version", version, &error)) << error.toStdString();
    EXPECT_EQ(std::strncmp(version(), "libcurl/", 8), 0) << version();

    void (*missing)() = nullptr;
    EXPECT_FALSE(curl->find("curl_no_such_function", missing, &error));
    EXPECT_EQ(missing, nullptr);
    EXPECT_TRUE(error.contains(QStringLiteral("curl_no_such_function"))) << error.toStdString();

    error.clear();
    EXPECT_EQ(platform::LoadedLibrary::named("libdaybrook-no-such-library.so.1", &error), nullptr);
    EXPECT_TRUE(error.startsWith(QStringLiteral("can't open libdaybrook-no-such-library.so.1: "))) << error.toStdString();
}

// The platform core does not bring libcurl or Avahi's libraries (and what
// they need) into every start: the first request, the first use of service
// discovery opens them.
TEST(LoadedLibraryTest, ThePlatformCoreDoesNotLinkTheLibrariesItOpensWhenNeeded)
{
    const QStringList needed = neededLibrariesOf(reinterpret_cast<const void*>(&platform::HTTPClient::get));
    ASSERT_TRUE(needed.contains(QStringLiteral("libQt6Core.so.6"))) << needed.join(u' ').toStdString();
    for (const char* opened : {"curl", "avahi"})
        EXPECT_FALSE(needed.join(u' ').contains(QLatin1String(opened))) << opened << ": " << needed.join(u' ').toStdString();
}
