#include "platform/core/Log.h"
#include "platform/sound/Sound.h"

#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// A user sound folder and two system data folders, one with the
// freedesktop theme's bell.
struct SoundTest : ::testing::Test {
    QTemporaryDir system;
    QString user = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/sounds");
    QByteArray previousDirs = qgetenv("XDG_DATA_DIRS");

    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(user));
        ASSERT_TRUE(QDir().mkpath(system.filePath("one/sounds/freedesktop/stereo")));
        ASSERT_TRUE(QDir().mkpath(system.filePath("two/sounds")));
        ASSERT_TRUE(writeTestFile(user + QStringLiteral("/chime.oga"), "user"));
        ASSERT_TRUE(writeTestFile(system.filePath("one/sounds/freedesktop/stereo/bell.oga"), "bell"));
        ASSERT_TRUE(writeTestFile(system.filePath("two/sounds/chime.oga"), "system"));
        ASSERT_TRUE(writeTestFile(system.filePath("two/sounds/Glass.wav"), "glass"));
        qputenv("XDG_DATA_DIRS", (system.filePath("one") + QStringLiteral(":") + system.filePath("two") + QStringLiteral(":")
                                  + system.filePath("missing")).toUtf8());
    }
    void TearDown() override
    {
        qputenv("XDG_DATA_DIRS", previousDirs);
        QDir(user).removeRecursively();
    }
};

} // namespace

TEST_F(SoundTest, AvailableSoundsListTheUsersFolderThenTheSystemsWithDuplicates)
{
    EXPECT_EQ(Sound::soundFolders(), (QStringList{user, system.filePath("one/sounds"), system.filePath("two/sounds"),
                                                  system.filePath("missing/sounds")}));
    EXPECT_EQ(Sound::availableSounds(), (QStringList{"chime.oga", "freedesktop", "Glass.wav", "chime.oga"}));
}

TEST_F(SoundTest, ANameIsAFileOfTheSoundFoldersOrASoundOfTheTheme)
{
    EXPECT_EQ(Sound::pathForSoundNamed(QStringLiteral("chime.oga")), user + QStringLiteral("/chime.oga")); // the user's first
    EXPECT_EQ(Sound::pathForSoundNamed(QStringLiteral("Glass.wav")), system.filePath("two/sounds/Glass.wav"));
    EXPECT_EQ(Sound::pathForSoundNamed(QStringLiteral("bell")), system.filePath("one/sounds/freedesktop/stereo/bell.oga"));
    for (const char* name : {"missing", "../two/sounds/Glass.wav", "freedesktop/stereo/bell.oga", "", "freedesktop"})
        EXPECT_TRUE(Sound::pathForSoundNamed(QString::fromLatin1(name)).isNull()) << name;
    LogCapture log;
    EXPECT_FALSE(Sound::playSoundNamed(QStringLiteral("missing")));
    EXPECT_TRUE(log.lines().isEmpty());
}
