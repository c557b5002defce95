/*
 * Feeds small XML documents to DyVersionsDocument::read and checks the Reading it returns: an
 * error text, the offer as a map, and whether releases were found. The first test covers which
 * release and which page are chosen, the second input that must give no offer and cause no network
 * request. The last checks how version numbers and builds are turned into text and numbers.
 */
#include "daybrook/interchange/DyVersionsDocument.h"

#include "support/LoopbackHTTPServer.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Wraps the given elements in the expected top-level element. An empty argument gives a
// well-formed document without releases.
QByteArray versions(const QByteArray& releases) { return "<?xml version=\"1.0\"?>\n<versions>\n" + releases + "</versions>\n"; }

// The program runs version 2008, build 5, in German.
TEST(DyVersionsDocumentTest, TheFirstReleaseOfThisProductAtLeastAsNewAsTheRunningOneIsOffered)
{
    struct Case {
        const char* name;
        QByteArray document;
        QVariantMap offer;
        // Tells "nothing to offer" from "nothing listed": the release 2007 with build 4 gives an
        // empty offer but still counts as a release. The two cases that find no release set it to
        // false.
        bool hasReleases = true;
    };
    // The running pair is 2008 and 5. Version 2007 with build 6 is offered because 6 is above 5,
    // and with build 4 it is not. Optional keys appear in the offer only when the chosen entry
    // supplies them: without a build attribute there is no Build, without a page no Lang or
    // InfoURL. The German page wins although an English one stands before it.
    const std::vector<Case> cases = {
        {"another product's entry is passed over",
         versions("<r name=\"other\" version=\"3000\" href=\"https://example.org/other\"/>"
                  "<r name=\"daybrook\" version=\"2100\" href=\"https://example.org/2100\"/>"),
         {{"DownloadURL", "https://example.org/2100"}, {"Version", 2100}}},
        {"an entry without an address is passed over",
         versions("<r name=\"daybrook\" version=\"2200\"/><r name=\"daybrook\" version=\"2100\" build=\"7\" href=\"https://example.org/2100\"/>"),
         {{"DownloadURL", "https://example.org/2100"}, {"Version", 2100}, {"Build", "7"}}},
        {"a lower version with a higher build",
         versions("<r name=\"daybrook\" version=\"2007\" build=\"6\" href=\"https://example.org/b6\"/>"),
         {{"DownloadURL", "https://example.org/b6"}, {"Version", 2007}, {"Build", "6"}}},
        {"a lower version with a lower build is no offer",
         versions("<r name=\"daybrook\" version=\"2007\" build=\"4\" href=\"https://example.org/b4\"/>"),
         {}},
        {"the same version",
         versions("<r name=\"daybrook\" version=\"2008\" href=\"https://example.org/2008\"/>"),
         {{"DownloadURL", "https://example.org/2008"}, {"Version", 2008}}},
        {"the page in the program's language wins over the English one",
         versions("<r name=\"daybrook\" version=\"2100\" href=\"https://example.org/2100\">"
                  "<page lang=\"fr\" href=\"https://example.org/fr\"/><page lang=\"en\" href=\"https://example.org/en\"/>"
                  "<page lang=\"de\" href=\"https://example.org/de\"/><page lang=\"en\" href=\"https://example.org/en2\"/></r>"),
         {{"DownloadURL", "https://example.org/2100"}, {"Version", 2100}, {"Lang", "de"}, {"InfoURL", "https://example.org/de"}}},
        {"only an English page",
         versions("<r name=\"daybrook\" version=\"2100\" href=\"https://example.org/2100\"><page lang=\"en\" href=\"https://example.org/en\"/></r>"),
         {{"DownloadURL", "https://example.org/2100"}, {"Version", 2100}, {"Lang", "en"}, {"InfoURL", "https://example.org/en"}}},
        {"addresses are read as characters",
         versions("<r name=\"daybrook\" version=\"2100\" href=\"https://example.org/get?v=2100&amp;os=linux\"/>"),
         {{"DownloadURL", "https://example.org/get?v=2100&os=linux"}, {"Version", 2100}}},
        {"no releases", versions(""), {}, false},
        {"another top-level element", "<other><r name=\"daybrook\" version=\"2100\" href=\"https://example.org\"/></other>", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DyVersionsDocument::Reading reading = DyVersionsDocument::read(c.document, 2008, QStringLiteral("5"), QStringLiteral("de"));
        // QString() equals any empty string, so this accepts a null or an empty error. Finding no
        // releases is not an error either.
        EXPECT_EQ(reading.error, QString());
        EXPECT_EQ(reading.offer, c.offer);
        EXPECT_EQ(reading.hasReleases, c.hasReleases);
    }
}

TEST(DyVersionsDocumentTest, WhatIsNotAVersionsDocumentOffersNothingAndNothingItNamesIsFetched)
{
    // The server would answer any path, so a fetch of the document type would succeed and show up
    // in the request count checked at the end.
    LoopbackHTTPServer server([](const LoopbackHTTPServer::Request&) { return LoopbackHTTPServer::Answer{200, {}, "<!ENTITY x \"y\">"}; });
    const QByteArray release = "<r name=\"daybrook\" version=\"2100\" href=\"https://example.org/2100\"/>";
    struct Case {
        const char* name;
        QByteArray document;
        bool refused;
    };
    // Only the oversized document is refused with an error; the others just give no offer. Its
    // padding is blanks inside a well-formed document with a valid release, so its size alone is
    // the reason: kMaxBytes blanks plus the markup go past the limit.
    const std::vector<Case> cases = {
        {"not XML", "versions: 2100", false},
        {"an HTML page", "<html><body><p>versions<br></body></html>", false},
        {"too large", versions(release + QByteArray(DyVersionsDocument::kMaxBytes, ' ')), true},
        // The document type is never fetched: its elements are then unknown.
        {"a document type from outside",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE versions SYSTEM \"" + server.url("/versions.dtd") + "\">\n<versions>" + release + "</versions>",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DyVersionsDocument::Reading reading = DyVersionsDocument::read(c.document, 2008, QStringLiteral("5"), QStringLiteral("en"));
        EXPECT_EQ(!reading.error.isEmpty(), c.refused);
        EXPECT_TRUE(reading.offer.isEmpty());
    }
    EXPECT_EQ(server.requestCount(), 0);
}

TEST(DyVersionsDocumentTest, VersionsAreWrittenAsMajorMinorAndPatchWithTheBuild)
{
    // The number's last two digits are minor and patch: 2008 splits into 2, 0 and 8, and 2100 into
    // 2, 1 and 0. The build is text and may end in a letter.
    EXPECT_EQ(DyVersionsDocument::versionText(2008, QStringLiteral("5")), QStringLiteral("v2.0.8 (build 5)"));
    EXPECT_EQ(DyVersionsDocument::versionText(2100, QStringLiteral("114338a")), QStringLiteral("v2.1.0 (build 114338a)"));
    // The leading digits count and the letter after them is dropped. Text without leading digits
    // gives 0.
    EXPECT_EQ(DyVersionsDocument::buildNumber(QStringLiteral("114338a")), 114338);
    EXPECT_EQ(DyVersionsDocument::buildNumber(QStringLiteral("abc")), 0);
}

} // namespace
