#include "InspectorAlarmFixture.h"

#include "support/EventLoop.h"
#include "support/RecordingSoundSink.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

// The user's sound folder holds Ping, Glass (also in the system's) and
// Basso; the sounds play into a recording sink.
class InspectorAlarmSoundControllerTest : public InspectorAlarmFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(m_user));
        ASSERT_TRUE(QDir().mkpath(m_system.filePath("sounds")));
        for (const char* file : {"Ping.oga", "Glass.wav", "Basso.aiff"})
            ASSERT_TRUE(writeTestFile(m_user + u'/' + QString::fromLatin1(file), "sound"));
        ASSERT_TRUE(writeTestFile(m_system.filePath("sounds/Glass.oga"), "sound"));
        qputenv("XDG_DATA_DIRS", m_system.path().toUtf8());
        InspectorAlarmFixture::SetUp();
    }
    void TearDown() override
    {
        InspectorAlarmFixture::TearDown();
        qputenv("XDG_DATA_DIRS", m_previousDirs);
        QDir(m_user).removeRecursively();
    }
    QString soundPath(const char* file) const { return m_user + u'/' + QString::fromLatin1(file); }

    QString m_user = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/sounds");
    QTemporaryDir m_system;
    QByteArray m_previousDirs = qgetenv("XDG_DATA_DIRS");
    SoundSinkInstalled m_sound;
};

TEST_F(InspectorAlarmSoundControllerTest, ThePopUpShowsTheSoundAndCommitsAnother)
{
    struct Case {
        const char* name;
        QStringList reminders;
        QStringList items;
        const char* selected;
        bool enabled;
    };
    const QStringList sounds{"Basso", "Glass", "Ping"};
    const Case cases[] = {
        {"no reminder", {}, sounds, "Ping", false},
        {"no name", {"sound minutes 5"}, sounds, "Ping", true},
        {"a name", {"sound:Glass minutes 5"}, sounds, "Glass", true},
        {"a name this machine lacks", {"sound:Submarine minutes 5"}, QStringList{"Submarine"} + sounds, "Submarine", true},
        {"locked", {"sound:Basso minutes 5"}, sounds, "Basso", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        give(c.reminders, QString::fromLatin1(c.name) == QLatin1String("locked"));
        EXPECT_EQ(sound().soundSelectButton()->itemTitles(), c.items);
        EXPECT_EQ(sound().soundSelectButton()->titleOfSelectedItem(), QString::fromLatin1(c.selected));
        EXPECT_EQ(sound().soundSelectButton()->isEnabled(), c.enabled);
        EXPECT_TRUE(sound().soundPlayButton()->isEnabled());
    }

    // Another sound is stored with the unit and value shown.
    give({"sound:Glass hours -2"});
    sound().soundSelectButton()->chooseItemAtIndex(0);
    EXPECT_EQ(stored(), QStringList{QStringLiteral("sound:Basso hours -2")});
    EXPECT_EQ(m_changes, QStringList{QStringLiteral("reminder")});

    // A name this machine lacks stays when another control commits.
    give({"sound:Submarine minutes 5"});
    type(sound().alarmValueField(), QStringLiteral("10"));
    EXPECT_EQ(stored(), QStringList{QStringLiteral("sound:Submarine minutes 10")});
    EXPECT_EQ(sound().soundSelectButton()->itemTitles(), QStringList{"Submarine"} + sounds);
    sound().soundSelectButton()->chooseItemAtIndex(2);
    EXPECT_EQ(stored(), QStringList{QStringLiteral("sound:Glass minutes 10")});
    EXPECT_EQ(sound().soundSelectButton()->itemTitles(), sounds);

    // The display pane's reminders never carry an argument.
    give({"sound:Glass minutes 5"});
    display().alarmUseButton()->performClick();
    EXPECT_EQ(stored(), (QStringList{"sound:Glass minutes 5", "display minutes 15"}));
    EXPECT_TRUE(display().actionString().isNull());
}

// The play button plays the stored reminder's sound and comes out when the
// sound ends; without a stored name it plays nothing.
TEST_F(InspectorAlarmSoundControllerTest, PlayPlaysTheStoredSoundUntilItEnds)
{
    for (const QStringList& reminders : {QStringList(), QStringList{"sound minutes 5"}}) {
        give(reminders);
        sound().soundPlayButton()->performClick();
        EXPECT_TRUE(m_sound.sink->played.isEmpty());
        EXPECT_EQ(sound().soundPlayButton()->state(), 0);
    }
    give({"sound:Glass minutes 5"});
    sound().soundSelectButton()->selectItemAtIndex(0); // shown, not stored
    sound().soundPlayButton()->performClick();
    EXPECT_EQ(m_sound.sink->played, QStringList{"Glass " + soundPath("Glass.wav")});
    EXPECT_EQ(sound().soundPlayButton()->state(), 1);
    m_sound.sink->finishAll();
    EXPECT_TRUE(runUntil([&] { return sound().soundPlayButton()->state() == 0; }, 2000));
    EXPECT_TRUE(m_changes.isEmpty());
}

} // namespace
