// Without an address book folder the plug-in loads but answers no instance,
// so the application does without it.
#include "support/PlugInLoading.h"
#include "support/TestFiles.h"

#include <platform/core/Log.h>
#include <platform/core/UserDefaults.h>

#include <QTemporaryDir>

TEST(AddressBookUnavailable, AFolderThatCannotBeMadeGivesNoInstance)
{
    QTemporaryDir dir;
    ASSERT_TRUE(writeTestFile(dir.filePath("file"), "not a folder"));
    auto& defaults = platform::UserDefaults::standard();
    defaults.setObject(dir.filePath("file/AddressBook"), QStringLiteral("AddressBookFolder"));
    platform::LogCapture log;
    const LoadedPlugIn plugIn = loadPlugIn(QStringLiteral("AddressBookPlugIn"));
    EXPECT_EQ(plugIn.principalClass, "DyABSupport");
    EXPECT_FALSE(plugIn.instance);
    EXPECT_TRUE(log.contains("address book: no folder " + dir.filePath("file/AddressBook"))) << log.lines().join("\n").toStdString();
    // The answer is kept for the process.
    defaults.setObject(dir.filePath("AddressBook"), QStringLiteral("AddressBookFolder"));
    EXPECT_FALSE(loadPlugIn(QStringLiteral("AddressBookPlugIn")).instance);
}
