/*
 * Checks how plug-in bundles are searched for, loaded and handed to the rest of the program. Each
 * test lays out copies of small test modules in a temporary folder, runs a loader over its user,
 * data and builtin subfolders in that order, and compares the class names of the instances and the
 * lines logged. Loading also fills the shared download, address book, sync and search managers,
 * which belong to the whole process and therefore have to be cleared between runs. A loader that
 * has loaded something does not search again, so a new search needs a new loader.
 */
#include "daybrook/interchange/DyABSupport.h"
#include "daybrook/interchange/DyPlugInLoader.h"
#include "daybrook/interchange/DySearchSupport.h"
#include "daybrook/interchange/DySync.h"
#include "daybrook/model/DyDownloadSupport.h"
#include "platform/core/Log.h"
#include "platform/core/UserDefaults.h"
#include "support/QtPrinters.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace {

using Kind = DyPlugInLoader::Kind;

// Private plug-in folders standing for the user's, a system data folder and
// the program's own, each filled with bundles of the test modules.
class DyPlugInLoaderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    void TearDown() override
    {
        // The shared managers outlive the fixture; left set, they would show up in the next test.
        // The table test also calls this between its cases.
        DyDownloadSupport::setSharedDownloadManager(nullptr);
        DyABSupport::setSharedAddressBook(nullptr);
        DySync::setSharedSyncManager(nullptr);
        DySearchSupport::setSharedSearchManager(nullptr);
    }

    // "user/...", "data/..." or "builtin/..." below the test's folder.
    QString path(const QString& relative) const { return folder.filePath(relative); }
    // A bundle at the relative path holding a copy of the test module.
    void putBundle(const QString& relative, const QString& module) const
    {
        // mkpath creates missing parents too, so a bundle can be put inside another one or several
        // folders deep.
        ASSERT_TRUE(QDir().mkpath(path(relative)));
        // QFile::copy does not overwrite, so putting the same module at the same path twice fails
        // the assertion.
        ASSERT_TRUE(QFile::copy(QStringLiteral(DY_TEST_PLUGIN_DIR "/") + module + QStringLiteral(".so"),
                                path(relative) + u'/' + module + QStringLiteral(".so")));
    }
    // Each call gives a loader that has not searched yet, while all of them share the fixture's
    // defaults. The order of the folders is the order of precedence.
    DyPlugInLoader loader() { return DyPlugInLoader({path("user"), path("data"), path("builtin")}, &defaults); }
    // An empty slot gives an empty string, so it can be compared like a filled one.
    static QString classOf(const platform::ObjectRef& instance) { return instance ? instance->className() : QString(); }

    // Has to be declared before defaults, whose initializer asks it for a path.
    QTemporaryDir folder;
    platform::UserDefaults defaults{QStringLiteral("loader"), folder.filePath("config")};
    platform::LogCapture log;
};

struct LoadCase {
    const char* name;
    // The order here is only the order of copying. The download case lists the builtin bundle
    // first and still expects the user's to win.
    std::vector<std::pair<QString, QString>> bundles; // relative path, module
    // A kind that is not listed must stay empty.
    std::map<Kind, QString> loaded;                   // the kinds filled, by class name
    QStringList logged;                               // lines logged, in order
    bool sharedEditing = false;
};

TEST_F(DyPlugInLoaderTest, BundlesFillOneSlotPerKindTheFirstInSearchOrderWinning)
{
    // The first case differs from a valid bundle only in the capital B of "Search.Bundle". The
    // download case and the NetSpace case both end with UserDownload loaded; only the one without
    // a NetSpace bundle expects the line about the DAV implementation, and only the one with it
    // expects shared editing.
    const std::vector<LoadCase> cases = {
        {"only the exact extension counts",
         {{"user/Search.Bundle", "Search"}, {"user/Sync.bundle", "Sync"}},
         {{Kind::Sync, "TestSync"}},
         {}},
        {"bundles in subfolders and inside bundles are found",
         {{"user/Outer.bundle", "AddressBook"}, {"user/Outer.bundle/Inner.bundle", "Sync"}, {"user/a/b/Deep.bundle", "Search"}},
         {{Kind::AddressBook, "TestAddressBook"}, {Kind::Sync, "TestSync"}, {Kind::Search, "TestSearch"}},
         {}},
        {"the user's download module beats the program's own",
         {{"builtin/Download.bundle", "BuiltInDownload"}, {"user/Download.bundle", "UserDownload"}},
         {{Kind::Download, "UserDownload"}},
         {"no DAV implementation available"}},
        {"an address book without its service leaves the slot to the next",
         {{"user/AddressBook.bundle", "NoAddressBook"}, {"data/AddressBook.bundle", "AddressBook"}},
         {{Kind::AddressBook, "TestAddressBook"}},
         {}},
        {"NetSpace becomes the WebDAV implementation, the old platform's is refused",
         {{"user/Download.bundle", "UserDownload"}, {"user/DAVKit.bundle", "DAVKit"}, {"builtin/NetSpace.bundle", "NetSpace"}},
         {{Kind::Download, "UserDownload"}, {Kind::NetSpace, "TestNetSpace"}},
         {},
         true},
        {"a module naming no principal class is logged and passed over",
         {{"user/Nameless.bundle", "NoPrincipal"}, {"user/Search.bundle", "Search"}},
         {{Kind::Search, "TestSearch"}},
         {"DyPlugInLoader: principalClass is nil"}},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Deletes the bundles of the case before and creates the folder again under the same path,
        // so path() stays valid.
        ASSERT_TRUE(folder.remove() && QDir().mkpath(folder.path()));
        for (const auto& [relative, module] : c.bundles)
            putBundle(relative, module);
        // The log is compared as a whole below, so lines from earlier cases must not remain.
        log.clear();
        DyPlugInLoader plugIns = loader();
        plugIns.loadAllBundles();
        EXPECT_TRUE(plugIns.isLoaded());
        // Goes through every slot, which needs the Kind values to run from 0 without gaps. A kind
        // missing from the case is expected as an empty string.
        for (int kind = 0; kind < DyPlugInLoader::kKindCount; ++kind) {
            const auto expected = c.loaded.find(Kind(kind));
            EXPECT_EQ(classOf(plugIns.instanceOfKind(Kind(kind))), expected == c.loaded.end() ? QString() : expected->second)
                << "kind " << kind;
        }
        EXPECT_EQ(log.lines(), c.logged);
        // Callers find the instances where they ask.
        EXPECT_EQ(classOf(std::dynamic_pointer_cast<platform::Object>(DyDownloadSupport::sharedDownloadManager())),
                  classOf(plugIns.instanceOfKind(Kind::Download)));
        EXPECT_EQ(classOf(std::dynamic_pointer_cast<platform::Object>(DyABSupport::sharedAddressBook())),
                  classOf(plugIns.instanceOfKind(Kind::AddressBook)));
        EXPECT_EQ(classOf(std::dynamic_pointer_cast<platform::Object>(DySync::sharedSyncManager())), classOf(plugIns.instanceOfKind(Kind::Sync)));
        EXPECT_EQ(classOf(std::dynamic_pointer_cast<platform::Object>(DySearchSupport::sharedSearchManager())),
                  classOf(plugIns.instanceOfKind(Kind::Search)));
        if (const auto download = DyDownloadSupport::sharedDownloadManager())
            EXPECT_EQ(download->isSharedEditingEnabled(), c.sharedEditing);
        // Clears the shared managers before the next case, which may expect some of them to be
        // empty. The framework calls it once more after the test.
        TearDown();
    }
}

TEST_F(DyPlugInLoaderTest, WithoutFoldersNothingIsLoadedOrLoggedAndTheNextCallSearchesAgain)
{
    DyPlugInLoader plugIns = loader();
    plugIns.loadAllBundles();
    // Finding no bundle leaves the loader unloaded, and that is what lets the second call below
    // search again.
    EXPECT_FALSE(plugIns.isLoaded());
    EXPECT_EQ(log.lines(), QStringList());
    EXPECT_EQ(DyDownloadSupport::sharedDownloadManager(), nullptr);

    putBundle("builtin/Download.bundle", "BuiltInDownload");
    plugIns.loadAllBundles();
    EXPECT_EQ(classOf(plugIns.instanceOfKind(Kind::Download)), "BuiltInDownload");
    // Once loaded, a later call looks no more.
    putBundle("user/Download.bundle", "UserDownload");
    // A new search would find the user's module first, so still seeing the builtin one shows that
    // no search took place.
    plugIns.loadAllBundles();
    EXPECT_EQ(classOf(plugIns.instanceOfKind(Kind::Download)), "BuiltInDownload");
}

TEST_F(DyPlugInLoaderTest, ALinkBackToAWalkedFolderEndsTheWalkWithEachBundleOnce)
{
    putBundle("user/Sync.bundle", "Sync");
    ASSERT_TRUE(QDir().mkpath(path("data")));
    // The first argument is the target: user/loop leads back to user, so a walk following links
    // blindly would never end.
    ASSERT_TRUE(QFile::link(path("user"), path("user/loop")));
    // The same bundle again, under another name and in a folder searched later; only the path
    // found first is expected.
    ASSERT_TRUE(QFile::link(path("user/Sync.bundle"), path("data/Again.bundle")));
    EXPECT_EQ(loader().allBundles(), QStringList{path("user/Sync.bundle")});
}

TEST_F(DyPlugInLoaderTest, ABundleAnotherUserCanChangeIsPassedOverWithALogLine)
{
    putBundle("user/Search.bundle", "Search");
    putBundle("user/Sync.bundle", "Sync");
    // setPermissions replaces the whole set, so the new bit is added to the current ones. Only the
    // module inside is changed, yet the log line is expected to name the bundle.
    QFile::setPermissions(path("user/Search.bundle/Search.so"),
                          QFile::permissions(path("user/Search.bundle/Search.so")) | QFileDevice::WriteOther);
    DyPlugInLoader plugIns = loader();
    plugIns.loadAllBundles();
    EXPECT_EQ(plugIns.instanceOfKind(Kind::Search), nullptr);
    // The bundle next to it still loads: passing one over does not end the search.
    EXPECT_EQ(classOf(plugIns.instanceOfKind(Kind::Sync)), "TestSync");
    EXPECT_TRUE(log.contains(path("user/Search.bundle") + QStringLiteral(" can be changed by another user")));
}

TEST_F(DyPlugInLoaderTest, TheAddressBookGivesTheOrganizerOnlyWhereTheUserSetNoneOfTheirOwn)
{
    // Must equal the organizer of the placeholder case below, which is expected to be replaced
    // because it matches this address.
    qputenv("EMAIL", "placeholder@example.org");
    struct Case {
        const char* name;
        qlonglong version;
        QString organizer;
        QString expected;
    };
    // The first two cases differ only in the version: with 2008 the user's address stays, with
    // 1500 the same address gives way to the card's.
    const std::vector<Case> cases = {
        {"the user's own address", 2008, "own@example.org", "own@example.org"},
        {"an organizer from before the address book", 1500, "own@example.org", "card@example.org"},
        {"the registered placeholder", 2008, "placeholder@example.org", "card@example.org"},
        {"none", 2008, "", "card@example.org"},
    };
    putBundle("user/AddressBook.bundle", "AddressBook");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        defaults.setObject(c.version, QStringLiteral("Version"));
        defaults.setObject(c.organizer, QStringLiteral("Organizer"));
        // Set to the same value as the organizer because both keys are expected to be kept or
        // replaced together.
        defaults.setObject(c.organizer, QStringLiteral("AlarmEmailAction"));
        // A fresh loader for each case, since one that is already loaded would not search and the
        // defaults would stay as set.
        loader().loadAllBundles();
        EXPECT_EQ(defaults.stringForKey(QStringLiteral("Organizer")), c.expected);
        EXPECT_EQ(defaults.stringForKey(QStringLiteral("AlarmEmailAction")), c.expected);
    }
    // The environment belongs to the process, so later tests would otherwise see the address.
    qunsetenv("EMAIL");
}

TEST_F(DyPlugInLoaderTest, TheSearchGoesFromTheUsersDataFolderThroughTheSystemsToTheProgramsOwn)
{
    // A colon-separated list whose order must be kept in the result. Neither folder is created, so
    // the search list has to name folders whether or not they exist.
    qputenv("XDG_DATA_DIRS", (path("local") + u':' + path("shared")).toUtf8());
    // Read and not set here, so the environment the tests run in has to provide it.
    const QString home = qEnvironmentVariable("XDG_DATA_HOME");
    EXPECT_EQ(DyPlugInLoader::searchFolders(),
              (QStringList{home + "/daybrook/PlugIns", path("local") + "/daybrook/PlugIns", path("shared") + "/daybrook/PlugIns",
                           QCoreApplication::applicationDirPath() + "/PlugIns"}));
}

} // namespace
