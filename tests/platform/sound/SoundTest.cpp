/*
 * These tests check how a sound name becomes a file path and how a playing sound reports its end.
 * The fixture fills a user folder and two system folders with small text files and points
 * XDG_DATA_DIRS at the latter, so lookups compare paths only. The delegate test installs a
 * recording sink, which notes what is played and ends it when told. A last test looks at the
 * libraries that the sound code links.
 */
#include "platform/core/Log.h"
#include "platform/sound/Sound.h"

#include "platform/sound/SoundDelegate.h"

#include "support/EventLoop.h"
#include "support/NeededLibraries.h"
#include "support/RecordingSoundSink.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <thread>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// A user sound folder and two system data folders, one with the
// freedesktop theme's bell.
struct SoundTest : ::testing::Test {
    QTemporaryDir system;
    // XDG_DATA_HOME must be set before the fixture is built. This folder is created under it and
    // removed with everything in it by TearDown.
    QString user = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/sounds");
    // Read while the members are initialised, before SetUp replaces the variable.
    QByteArray previousDirs = qgetenv("XDG_DATA_DIRS");

    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(user));
        ASSERT_TRUE(QDir().mkpath(system.filePath("one/sounds/freedesktop/stereo")));
        ASSERT_TRUE(QDir().mkpath(system.filePath("two/sounds")));
        // "chime.oga" exists in the user's folder and in the second system folder, which lets the
        // tests check both the precedence and the duplicate in the list.
        ASSERT_TRUE(writeTestFile(user + QStringLiteral("/chime.oga"), "user"));
        ASSERT_TRUE(writeTestFile(system.filePath("one/sounds/freedesktop/stereo/bell.oga"), "bell"));
        ASSERT_TRUE(writeTestFile(system.filePath("two/sounds/chime.oga"), "system"));
        ASSERT_TRUE(writeTestFile(system.filePath("two/sounds/Glass.wav"), "glass"));
        // The folder "missing" is named but never created: it must appear among the sound folders
        // and add nothing to the sounds.
        qputenv("XDG_DATA_DIRS", (system.filePath("one") + QStringLiteral(":") + system.filePath("two") + QStringLiteral(":")
                                  + system.filePath("missing")).toUtf8());
    }
    void TearDown() override
    {
        qputenv("XDG_DATA_DIRS", previousDirs);
        // The user folder lies outside the temporary directory, so it has to be removed by hand or
        // its chime would stay for the next test.
        QDir(user).removeRecursively();
    }
};

} // namespace

TEST_F(SoundTest, AvailableSoundsListTheUsersFolderThenTheSystemsWithDuplicates)
{
    // The parentheses around the list keep the macro from taking the commas inside the braces as
    // argument separators.
    EXPECT_EQ(Sound::soundFolders(), (QStringList{user, system.filePath("one/sounds"), system.filePath("two/sounds"),
                                                  system.filePath("missing/sounds")}));
    // The entries come folder by folder: "chime.oga" from the user, "freedesktop" from "one", then
    // "Glass.wav" and "chime.oga" from "two". A subfolder is listed like a file.
    EXPECT_EQ(Sound::availableSounds(), (QStringList{"chime.oga", "freedesktop", "Glass.wav", "chime.oga"}));
}

TEST_F(SoundTest, ANameIsAFileOfTheSoundFoldersOrASoundOfTheTheme)
{
    EXPECT_EQ(Sound::pathForSoundNamed(QStringLiteral("chime.oga")), user + QStringLiteral("/chime.oga")); // the user's first
    EXPECT_EQ(Sound::pathForSoundNamed(QStringLiteral("Glass.wav")), system.filePath("two/sounds/Glass.wav"));
    EXPECT_EQ(Sound::pathForSoundNamed(QStringLiteral("bell")), system.filePath("one/sounds/freedesktop/stereo/bell.oga"));
    // Names that hold a path are refused even where the file exists, both upwards and into a
    // subfolder. "freedesktop" is refused too, although availableSounds lists it, because it is a
    // folder.
    for (const char* name : {"missing", "../two/sounds/Glass.wav", "freedesktop/stereo/bell.oga", "", "freedesktop"})
        EXPECT_TRUE(Sound::pathForSoundNamed(QString::fromLatin1(name)).isNull()) << name;
    // An unknown name is an ordinary answer: playing it returns false and logs nothing.
    LogCapture log;
    EXPECT_FALSE(Sound::playSoundNamed(QStringLiteral("missing")));
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(SoundTest, ANameWithoutExtensionFindsTheFirstFileOfThatName)
{
    EXPECT_EQ(Sound::pathForSoundNamed(QStringLiteral("Glass")), system.filePath("two/sounds/Glass.wav"));
    EXPECT_EQ(Sound::pathForSoundNamed(QStringLiteral("chime")), user + QStringLiteral("/chime.oga"));
    // A name must match whole and literally. Used as a file pattern, "Glass.*" or "[G]lass" would
    // find Glass.wav.
    for (const char* name : {"Glas", "*", "Glass.*", "[G]lass"})
        EXPECT_TRUE(Sound::pathForSoundNamed(QString::fromLatin1(name)).isNull()) << name;
}

namespace {

// Keeps one entry for each end it hears, such as "Glass finished" or "bell cut short".
struct FinishRecorder : platform::SoundDelegate {
    void soundDidFinishPlaying(const QString& name, bool finished) override
    {
        heard << name + (finished ? QStringLiteral(" finished") : QStringLiteral(" cut short"));
    }
    QStringList heard;
};

} // namespace

// The end of a sound reaches its delegate once, on the main thread, and
// only while the delegate lives.
TEST_F(SoundTest, TheDelegateHearsWhenTheSoundEnds)
{
    SoundSinkInstalled installed;
    auto delegate = std::make_shared<FinishRecorder>();
    EXPECT_TRUE(Sound::playSoundNamed(QStringLiteral("Glass"), delegate));
    // The sink gets the name as it was asked for, without the extension, and the path found for
    // it.
    EXPECT_EQ(installed.sink->played, QStringList{"Glass " + system.filePath("two/sounds/Glass.wav")});
    EXPECT_TRUE(delegate->heard.isEmpty());
    installed.sink->finishAll();
    // The end arrives through the event loop, so the loop has to run before the entry can be
    // expected.
    EXPECT_TRUE(runUntil([&] { return !delegate->heard.isEmpty(); }, 2000));
    EXPECT_EQ(delegate->heard, QStringList{"Glass finished"});

    EXPECT_TRUE(Sound::playSoundNamed(QStringLiteral("bell"), delegate));
    // The sound is ended from another thread, which is joined before the loop runs. The delegate's
    // entry is then awaited on the main thread.
    std::thread([&] { installed.sink->finishAll(false); }).join();
    EXPECT_TRUE(runUntil([&] { return delegate->heard.size() == 2; }, 2000));
    EXPECT_EQ(delegate->heard.last(), QStringLiteral("bell cut short"));

    // A delegate gone before the end hears nothing; a sound that is not
    // there is not played.
    EXPECT_TRUE(Sound::playSoundNamed(QStringLiteral("Glass"), delegate));
    std::weak_ptr<FinishRecorder> gone = delegate;
    // This drops the test's only strong reference. The expired check below shows that playing a
    // sound does not keep its delegate alive.
    delegate.reset();
    installed.sink->finishAll();
    QCoreApplication::processEvents();
    EXPECT_TRUE(gone.expired());
    EXPECT_FALSE(Sound::playSoundNamed(QStringLiteral("missing"), gone));
    // Glass, bell and Glass again make three; the missing sound never reached the sink.
    EXPECT_EQ(installed.sink->played.size(), 3);
}

// libcanberra (with its decoders) is opened with the first sound played,
// not brought into every start.
TEST(SoundLibrary, DoesNotLinkLibcanberra)
{
    const QStringList needed = neededLibrariesOf(reinterpret_cast<const void*>(&Sound::soundFolders));
    // Guards the next check: an empty or unread list would also contain no "canberra".
    ASSERT_TRUE(needed.contains(QStringLiteral("libQt6Core.so.6"))) << needed.join(u' ').toStdString();
    EXPECT_FALSE(needed.join(u' ').contains(QStringLiteral("canberra"))) << needed.join(u' ').toStdString();
}

