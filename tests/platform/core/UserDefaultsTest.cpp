/*
 * Checks a settings store that answers a key from layers: volatile values first, then the
 * application domain kept in a property list file, then registered defaults, then values taken
 * from the locale. The fixture gives each test its own temporary folder, and two stores opened on
 * it play the part of two processes. Writes stay in memory until synchronize, which reads the file
 * again and merges the pending changes into it, or until the store is destroyed. The last tests
 * use the shared standard store, with a child process to see what is saved at exit.
 */
#include "platform/core/UserDefaults.h"

#include "ChildProcess.h"
#include "support/TestFiles.h"
#include "platform/core/Exception.h"
#include "platform/core/LocaleInfo.h"
#include "platform/core/Log.h"
#include "platform/core/PropertyList.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

using namespace platform;

namespace {

const QString kDomain = QStringLiteral("com.norwent.daybrook.test");

class UserDefaultsTest : public ::testing::Test {
protected:
    // An empty folder means the fixture's own, so two stores made without an argument share one
    // file while each keeps its own values and pending changes in memory.
    std::unique_ptr<UserDefaults> make(const QString& folder = QString()) const
    {
        return std::make_unique<UserDefaults>(kDomain, folder.isEmpty() ? dir.path() : folder);
    }
    QString file(const QString& domain = kDomain) const { return dir.filePath(domain + ".plist"); }
    // Reads the file without going through a store, so a test sees what was really saved and not
    // what a store still holds in memory.
    QVariantMap onDisk(const QString& domain = kDomain) const { return PropertyList::readFile(file(domain)).toMap(); }

    // Goes with the fixture, after the test body has ended, so stores held there as locals can
    // still save into the folder when they are destroyed.
    QTemporaryDir dir;
};

} // namespace

TEST_F(UserDefaultsTest, VolatileThenApplicationThenRegistration)
{
    auto defaults = make();
    defaults->registerDefaults({{"FocusStart", 8}, {"FocusEnd", 18}});
    // Registrations merge by key: FocusStart changes to 9 while FocusEnd keeps the 18 of the first
    // call.
    defaults->registerDefaults({{"FocusStart", 9}}); // the latest registration wins
    EXPECT_EQ(defaults->integerForKey("FocusStart"), 9);
    EXPECT_EQ(defaults->integerForKey("FocusEnd"), 18);

    defaults->setObject(7, "FocusStart");
    EXPECT_EQ(defaults->integerForKey("FocusStart"), 7);
    defaults->setVolatileObject(6, "FocusStart");
    EXPECT_EQ(defaults->integerForKey("FocusStart"), 6);

    // Each removal uncovers the layer below: the volatile 6 gives way to the stored 7, and that to
    // the registered 9.
    defaults->removeVolatileObjectForKey("FocusStart");
    EXPECT_EQ(defaults->integerForKey("FocusStart"), 7);
    defaults->removeObjectForKey("FocusStart");
    EXPECT_EQ(defaults->integerForKey("FocusStart"), 9);
    defaults->setObject(QVariant(), "FocusEnd"); // storing nothing removes
    EXPECT_EQ(defaults->integerForKey("FocusEnd"), 18);
    EXPECT_FALSE(defaults->objectForKey("Missing").isValid());

    // The merged view answers what a read would give.
    defaults->setVolatileObject(1, "FocusStart");
    const QVariantMap all = defaults->dictionaryRepresentation();
    EXPECT_EQ(all.value("FocusStart"), QVariant(qlonglong(1)));
    EXPECT_EQ(all.value("FocusEnd"), QVariant(qlonglong(18)));
    // Names taken from the locale are answered by objectForKey but are left out of the merged
    // view.
    EXPECT_FALSE(all.contains("NSMonthNameArray"));
    defaults->removeVolatileObjectForKey("FocusStart");

    // Only the application domain reaches the disk.
    defaults->setObject("yes", "Written");
    defaults->setVolatileObject("transient", "NotWritten");
    ASSERT_TRUE(defaults->synchronize());
    // FocusStart and FocusEnd were both removed from the application domain above, and registered
    // values are not saved, so one key is left.
    EXPECT_EQ(onDisk(), (QVariantMap {{"Written", "yes"}}));
}

TEST_F(UserDefaultsTest, ValuesComeBackWithTheirTypes)
{
    // One value of each kind: text, integer, real, flag, date, bytes, list and dictionary. The
    // bytes are given with their length because they begin with a zero, and one key contains a
    // blank.
    const QVariantMap values = {
        {"Text", "Home"},
        {"Count", 42},
        {"Ratio", 0.25},
        {"Flag", true},
        {"When", QDateTime(QDate(2006, 5, 4), QTime(3, 2, 1), Qt::UTC)},
        {"Bytes", QByteArray("\x00\x01", 2)},
        {"List", QStringList {"a", "b"}},
        {"Layout Week", QVariantMap {{"UseCols", 7}}},
    };
    {
        // The writer is gone before the reader is made, so the reader can have these values only
        // from the file.
        auto writer = make();
        for (auto it = values.begin(); it != values.end(); ++it)
            writer->setObject(it.value(), it.key());
        ASSERT_TRUE(writer->synchronize());
    }
    EXPECT_TRUE(QFile::exists(file()));
    auto reader = make();
    for (auto it = values.begin(); it != values.end(); ++it) {
        EXPECT_EQ(reader->objectForKey(it.key()), PropertyList::normalized(it.value())) << it.key().toStdString();
        // QVariant compares numbers across types, so an integer that came back as a real could
        // pass the check above. The type is therefore compared on its own.
        EXPECT_EQ(reader->objectForKey(it.key()).metaType(), PropertyList::normalized(it.value()).metaType()) << it.key().toStdString();
    }
    EXPECT_EQ(reader->arrayForKey("List"), (QVariantList {"a", "b"}));
    EXPECT_EQ(reader->dictionaryForKey("Layout Week").value("UseCols"), qlonglong(7));
}

TEST_F(UserDefaultsTest, TwoProcessesSeeEachOthersWrites)
{
    auto first = make();
    auto second = make();
    // This read makes the second store load the domain before anything was written, so what it
    // holds is out of date once the first store saves.
    EXPECT_FALSE(second->objectForKey("A").isValid());
    first->setObject("from first", "A");
    first->setObject("to be removed", "Gone");
    ASSERT_TRUE(first->synchronize());
    // Another process's writes arrive with the next synchronize.
    EXPECT_FALSE(second->objectForKey("A").isValid());

    second->setObject("from second", "B");
    // The file is read again, which brings in A, then the pending B is put on top, and both are
    // written.
    ASSERT_TRUE(second->synchronize());
    EXPECT_EQ(second->stringForKey("A"), "from first"); // re-read, not overwritten
    EXPECT_EQ(second->stringForKey("B"), "from second");

    first->removeObjectForKey("Gone");
    ASSERT_TRUE(first->synchronize());
    EXPECT_EQ(first->stringForKey("B"), "from second");
    ASSERT_TRUE(second->synchronize());
    // Removals travel as well: a key that is missing when the file is read again disappears here,
    // and this store does not write its older copy back.
    EXPECT_FALSE(second->objectForKey("Gone").isValid());
    EXPECT_EQ(onDisk(), (QVariantMap {{"A", "from first"}, {"B", "from second"}}));
}

// A cache of values read stays valid while the generation stays: reads keep
// it, and every kind of change, another process's write read back included,
// moves it.
TEST_F(UserDefaultsTest, TheGenerationMovesWithEveryChangeOfWhatIsAnswered)
{
    auto defaults = make();
    auto other = make();
    // The entries run in order and build on each other: the removal takes away the A that the
    // write stored, and the volatile removal the V set just before it.
    const struct {
        const char* change;
        std::function<void()> make;
    } changes[] = {
        {"write", [&] { defaults->setObject("a", "A"); }},
        {"removal", [&] { defaults->removeObjectForKey("A"); }},
        {"registration", [&] { defaults->registerDefaults({{"R", 1}}); }},
        {"volatile value", [&] { defaults->setVolatileObject(2, "V"); }},
        {"volatile removal", [&] { defaults->removeVolatileObjectForKey("V"); }},
        {"another process's write", [&] {
             // The other store's save alone changes nothing here. The generation moves only when
             // this store reads the file in its own synchronize.
             other->setObject("b", "B");
             ASSERT_TRUE(other->synchronize());
             ASSERT_TRUE(defaults->synchronize());
         }},
    };
    defaults->objectForKey("A"); // the first read loads the domain
    for (const auto& c : changes) {
        const quint64 before = defaults->generation();
        defaults->objectForKey("A");
        defaults->stringForKey("B");
        EXPECT_EQ(defaults->generation(), before) << "reads after: " << c.change;
        c.make();
        // Only a difference is asked for, so one change may move the generation by more than one.
        EXPECT_NE(defaults->generation(), before) << c.change;
    }
    EXPECT_EQ(defaults->stringForKey("B"), "b");
}

TEST_F(UserDefaultsTest, ClosingSavesPendingChanges)
{
    // The store is a temporary that is destroyed at the end of this statement. Its destruction has
    // to write the change, or the new store in the next line would find nothing in the file.
    make()->setObject("kept", "Unsynchronized");
    EXPECT_EQ(make()->stringForKey("Unsynchronized"), "kept");
}

TEST_F(UserDefaultsTest, TypedReadsConvertAsTheOriginalDid)
{
    struct Case {
        QVariant value; // invalid: the key is missing
        QString text;   // null: no text
        qlonglong integer;
        double real;
        bool flag;
    };
    // Text is read by its leading number, so "42abc" gives 42 and "007" gives 7. Integers drop the
    // fraction, so -3.5 gives -3 and 2.75 gives 2, and -1e300, far below the range, gives the
    // smallest integer. As flags, YES, true and text with a nonzero number are true, while no and
    // 0 are false. A list or a date gives no text, 0 and false.
    const std::vector<Case> cases = {
        {QVariant(), QString(), 0, 0, false},
        {"42abc", "42abc", 42, 42, true},
        {"  -3.5", "  -3.5", -3, -3.5, true},
        {"YES", "YES", 0, 0, true},
        {"true", "true", 0, 0, true},
        {"no", "no", 0, 0, false},
        {"0", "0", 0, 0, false},
        {"007", "007", 7, 7, true},
        {"", "", 0, 0, false},
        {qlonglong(5), "5", 5, 5, true},
        {2.75, "2.75", 2, 2.75, true},
        {-1e300, "-1e+300", std::numeric_limits<qlonglong>::min(), -1e300, true},
        {true, "1", 1, 1, true},
        {false, "0", 0, 0, false},
        {QVariantList {1}, QString(), 0, 0, false},
        {QDateTime(QDate(2005, 1, 1), QTime(0, 0), Qt::UTC), QString(), 0, 0, false},
    };
    auto defaults = make();
    for (const auto& c : cases) {
        // The invalid value of the first case removes the key, so that case reads a missing one.
        // The later cases overwrite the same key.
        defaults->setObject(c.value, "Key");
        const std::string what = c.value.toString().toStdString() + " (" + (c.value.isValid() ? c.value.typeName() : "nothing") + ")";
        EXPECT_EQ(defaults->stringForKey("Key"), c.text) << what;
        // QString finds a null and an empty string equal, so this second check is what tells a
        // missing text from a stored empty one.
        EXPECT_EQ(defaults->stringForKey("Key").isNull(), c.text.isNull()) << what;
        EXPECT_EQ(defaults->integerForKey("Key"), c.integer) << what;
        EXPECT_DOUBLE_EQ(defaults->doubleForKey("Key"), c.real) << what;
        EXPECT_EQ(defaults->boolForKey("Key"), c.flag) << what;
    }
    defaults->setObject("text", "Key");
    // A value of another kind reads as an empty list or dictionary, not as one that holds the
    // text.
    EXPECT_TRUE(defaults->arrayForKey("Key").isEmpty());
    EXPECT_TRUE(defaults->dictionaryForKey("Key").isEmpty());
}

TEST_F(UserDefaultsTest, LocaleAnswersGlobalKeysNoDomainHas)
{
    // The current locale is shared beyond this store, so it is fixed here to make the expected
    // names certain and reset at the end for the tests that follow.
    LocaleInfo::setCurrent(LocaleInfo::english());
    auto defaults = make();
    struct Case {
        QString key;
        QVariant expected;
    };
    const std::vector<Case> cases = {
        {"NSWeekDayNameArray", QVariantList {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"}},
        {"NSShortWeekDayNameArray", QVariantList {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}},
        {"NSMonthNameArray", QVariantList {"January", "February", "March", "April", "May", "June", "July", "August",
                                           "September", "October", "November", "December"}},
        {"NSShortMonthNameArray", QVariantList {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"}},
        {"NSTimeFormatString", "%H:%M:%S"},
        {"NSDateFormatString", "%A, %B %e, %Y"},
        {"NSShortDateFormatString", "%m/%d/%y"},
        {"NSAMPMDesignation", QVariantList {"AM", "PM"}},
        {"NSDateTimeOrdering", "MDYH"},
        {"PlatformMeasurementUnits", "Inches"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(defaults->objectForKey(c.key), c.expected) << c.key.toStdString();
    // These come from the system's own locale and not from the one set above, so the expected list
    // is built at run time and differs between machines.
    QVariantList languages;
    for (const QString& language : QLocale().uiLanguages())
        languages.append(language);
    EXPECT_EQ(defaults->arrayForKey("PlatformLanguages"), languages);

    // Any domain that has the key comes first.
    defaults->registerDefaults({{"PlatformLanguages", QStringList {"German"}}});
    EXPECT_EQ(defaults->arrayForKey("PlatformLanguages"), QVariantList {"German"});
    defaults->setObject("%I:%M %p", "NSTimeFormatString");
    EXPECT_EQ(defaults->stringForKey("NSTimeFormatString"), "%I:%M %p");

    // The unit follows the locale's measurement system.
    for (const auto& [locale, units] : {std::pair{QLocale(QLocale::German, QLocale::Germany), "Centimeters"},
                                        std::pair{QLocale(QLocale::English, QLocale::Australia), "Centimeters"},
                                        std::pair{QLocale(QLocale::English, QLocale::UnitedKingdom), "Inches"},
                                        std::pair{QLocale(QLocale::English, QLocale::UnitedStates), "Inches"}}) {
        // The same store already answered this key for English, so the answer has to be taken from
        // the current locale each time and not kept from an earlier read. Qt reports the British
        // imperial system apart from the American one, and both have to give Inches.
        LocaleInfo::setCurrent(LocaleInfo::fromLocale(locale));
        EXPECT_EQ(defaults->stringForKey("PlatformMeasurementUnits"), units) << locale.name().toStdString();
    }
    LocaleInfo::resetCurrent();
}

TEST_F(UserDefaultsTest, FailedWriteKeepsChangesPendingAndLogsOneLine)
{
    // The settings folder is a regular file: nothing can be written into it.
    const QString folder = dir.filePath("settings");
    // A regular file in the folder's place makes the write fail for root too, which taking away
    // permissions would not do.
    ASSERT_TRUE(writeTestFile(folder, "in the way"));
    auto defaults = make(folder);
    defaults->setObject("unsaved", "Change");
    {
        LogCapture capture;
        EXPECT_FALSE(defaults->synchronize());
        ASSERT_EQ(capture.lines().size(), 1);
        EXPECT_TRUE(capture.contains(kDomain));
    }
    // The failed save loses nothing: the value is still answered and still pending, so the next
    // synchronize writes it without another setObject.
    EXPECT_EQ(defaults->stringForKey("Change"), "unsaved");

    ASSERT_TRUE(QFile::remove(folder));
    // With the file in the way removed there is no folder at that path at all, so this save has to
    // create it too.
    EXPECT_TRUE(defaults->synchronize());
    EXPECT_EQ(PropertyList::readFile(folder + "/" + kDomain + ".plist").toMap(), (QVariantMap {{"Change", "unsaved"}}));
}

TEST_F(UserDefaultsTest, UnreadableDomainFileIsKeptAsideNotLost)
{
    ASSERT_TRUE(writeTestFile(file(), "<plist><dict><key>Half"));
    auto defaults = make();
    {
        // This capture ends with its block, so the one below sees only what the save logs.
        LogCapture capture;
        EXPECT_FALSE(defaults->objectForKey("Half").isValid());
        EXPECT_TRUE(capture.contains(kDomain));
    }
    defaults->setObject(1, "Fresh");
    LogCapture capture;
    // The new content needs the file's name, so the save is the moment when the unreadable bytes
    // have to be put aside under .broken. They are compared below to make sure that they were kept
    // unchanged.
    ASSERT_TRUE(defaults->synchronize());
    EXPECT_TRUE(capture.contains(".broken"));
    EXPECT_EQ(onDisk(), (QVariantMap {{"Fresh", qlonglong(1)}}));
    QFile kept(file() + ".broken");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "<plist><dict><key>Half");
}

// A value read that could never be written again (a text with half a
// surrogate pair, which a UTF-7 file can give) is left out when read, with
// a log line naming it, so the other settings go on being saved.
TEST_F(UserDefaultsTest, ValuesReadThatCannotBeWrittenAreLeftOut)
{
    // The two odd texts become half a surrogate pair only once the declared UTF-7 is decoded, so
    // they get past a reader that checks nothing but the bytes. One stands directly under its key
    // and the other inside a list in a dictionary.
    ASSERT_TRUE(writeTestFile(file(), "<?xml version=\"1.0\" encoding=\"UTF-7\"?>\n"
                                      "<plist version=\"1.0\"><dict>"
                                      "<key>Good</key><string>fine</string>"
                                      "<key>Lone</key><string>+2D0-</string>"
                                      "<key>Nested</key><dict><key>Inner</key><array><string>a+2D0-</string></array></dict>"
                                      "</dict></plist>\n"));
    auto defaults = make();
    LogCapture capture;
    EXPECT_EQ(defaults->stringForKey("Good"), "fine");
    EXPECT_FALSE(defaults->objectForKey("Lone").isValid());
    // One bad text deep inside drops the whole value under the top key: all of Nested goes, not
    // just the text in its list.
    EXPECT_FALSE(defaults->objectForKey("Nested").isValid());
    EXPECT_TRUE(capture.contains("Lone")) << capture.lines().join('\n').toStdString();
    EXPECT_TRUE(capture.contains("Nested"));
    defaults->setObject("saved", "Later");
    ASSERT_TRUE(defaults->synchronize()) << "the later save still works";
    // The save writes the file without the values left out, so after it they are gone from the
    // disk as well.
    EXPECT_EQ(onDisk(), (QVariantMap{{"Good", "fine"}, {"Later", "saved"}}));
}

TEST_F(UserDefaultsTest, ValuesThatAreNotPropertyListsAreNotStored)
{
    auto defaults = make();
    defaults->setObject("before", "Key");
    LogCapture capture;
    // A refused value leaves the earlier one in place. This differs from an invalid QVariant,
    // which removes the key.
    defaults->setObject(QUrl("http://example.com/"), "Key");
    // XML 1.0 has no way to hold this control character, so a text containing it could not be
    // saved.
    defaults->setObject(QString("bell\x07"), "Key");
    // Refused values are dropped one by one: Good is registered although it comes in the same call
    // as the URL.
    defaults->registerDefaults({{"Registered", QUrl("x:y")}, {"Good", 1}});
    EXPECT_EQ(defaults->stringForKey("Key"), "before");
    EXPECT_FALSE(defaults->objectForKey("Registered").isValid());
    EXPECT_EQ(defaults->integerForKey("Good"), 1);
    // One line for each refusal: the URL, the control character and the registered URL.
    EXPECT_EQ(capture.lines().size(), 3);
    EXPECT_TRUE(defaults->synchronize());
}

TEST_F(UserDefaultsTest, PersistentDomainsAreReadAndWrittenWhole)
{
    auto app = make();
    auto agent = make();
    const QVariantMap chimer = {{"Application", "/usr/bin/daybrook"}, {"NextLaunch", QDateTime(QDate(2006, 1, 2), QTime(3, 4), Qt::UTC)}};
    ASSERT_TRUE(app->setPersistentDomain(chimer, "com.norwent.daybrook.Chimer"));
    // The second store sees the domain without a synchronize on either side, so
    // setPersistentDomain has already written it when it returns.
    EXPECT_EQ(agent->persistentDomainForName("com.norwent.daybrook.Chimer"), chimer);
    // Replaces the domain and does not merge into it: Application and NextLaunch are gone
    // afterwards.
    ASSERT_TRUE(app->setPersistentDomain({{"Event", "uid-2"}}, "com.norwent.daybrook.Chimer"));
    EXPECT_EQ(agent->persistentDomainForName("com.norwent.daybrook.Chimer"), (QVariantMap {{"Event", "uid-2"}}));
    ASSERT_TRUE(agent->removePersistentDomainForName("com.norwent.daybrook.Chimer"));
    EXPECT_TRUE(app->persistentDomainForName("com.norwent.daybrook.Chimer").isEmpty());
    EXPECT_FALSE(QFile::exists(file("com.norwent.daybrook.Chimer")));
    // Removing a domain whose file is already gone counts as success.
    EXPECT_TRUE(agent->removePersistentDomainForName("com.norwent.daybrook.Chimer"));

    // The application's own domain through the same calls.
    app->setObject("pending", "Old");
    // Replacing the own domain also discards the pending write of Old, so the file ends up with
    // New alone.
    ASSERT_TRUE(app->setPersistentDomain({{"New", 1}}, kDomain));
    EXPECT_FALSE(app->objectForKey("Old").isValid());
    ASSERT_TRUE(agent->synchronize());
    EXPECT_EQ(agent->persistentDomainForName(kDomain), (QVariantMap {{"New", qlonglong(1)}}));
}

TEST_F(UserDefaultsTest, DomainNamesFromOutsideMustBeOnePathComponent)
{
    auto defaults = make();
    // A domain name becomes a file name, so a separator, a dot name, an empty name or a zero
    // character must be refused. The last name is given with its length, 5 for n, u, l, the zero
    // and x, because a terminated string would end at the zero.
    const QStringList names = {"../escaped", "a/b", "", ".", "..", "/tmp/x", QString::fromUtf16(u"nul\0x", 5)};
    for (const QString& name : names) {
        LogCapture capture;
        EXPECT_FALSE(defaults->setPersistentDomain({{"k", 1}}, name)) << name.toStdString();
        EXPECT_TRUE(defaults->persistentDomainForName(name).isEmpty()) << name.toStdString();
        EXPECT_FALSE(defaults->removePersistentDomainForName(name)) << name.toStdString();
        EXPECT_FALSE(capture.lines().isEmpty()) << name.toStdString();
    }
    EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath("../escaped.plist")));
    // The refusals must leave no file behind, neither outside the folder nor in it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList());
    LogCapture assertionMessage;
    // The constructor holds its own domain name to the same rule, but it throws where the calls
    // above log and return false.
    EXPECT_THROW(UserDefaults("../evil", dir.path()), Exception);
}

TEST_F(UserDefaultsTest, ReadersAndWritersOnOtherThreads)
{
    auto defaults = make();
    std::vector<std::thread> threads;
    // Each thread writes only its own key and reads its neighbour's, thread 3 that of thread 0.
    // Reads, writes and saves therefore overlap on one store, while the last value of each key is
    // still certain: 49, from the last round.
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&defaults, t] {
            for (int i = 0; i < 50; ++i) {
                defaults->setObject(i, QStringLiteral("thread %1").arg(t));
                defaults->objectForKey(QStringLiteral("thread %1").arg((t + 1) % 4));
                // Saves in rounds 0, 10, 20, 30 and 40, while other threads go on writing. A
                // change that arrives during a save has to stay in memory for a later one.
                if (i % 10 == 0)
                    defaults->synchronize();
            }
        });
    }
    // All threads have to end before the last synchronize, or it could miss their final writes.
    for (auto& thread : threads)
        thread.join();
    ASSERT_TRUE(defaults->synchronize());
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(onDisk().value(QStringLiteral("thread %1").arg(t)), qlonglong(49));
}

TEST(StandardUserDefaults, IsTheApplicationDomainInTheConfigFolder)
{
    UserDefaults& defaults = UserDefaults::standard();
    EXPECT_EQ(&defaults, &UserDefaults::standard());
    EXPECT_EQ(defaults.applicationDomain(), "com.norwent.daybrook");
    EXPECT_EQ(defaults.folder(), qEnvironmentVariable("XDG_CONFIG_HOME") + "/daybrook");
}

// Run by the test below in a child process: changes left unsynchronized.
TEST(StandardUserDefaults, DISABLED_ChildChangesAndEnds)
{
    // Set before the first call of standard() in this process, so the store that the call makes
    // takes the folder handed over by the parent.
    qputenv("XDG_CONFIG_HOME", qgetenv("DY_TEST_CONFIG_HOME"));
    UserDefaults::standard().setObject("saved at exit", "LastWords");
    // The parent picks this line out of the output. There is no synchronize here, so the save is
    // left to the end of the process.
    std::printf("folder=%s\n", qPrintable(UserDefaults::standard().folder()));
}

TEST(StandardUserDefaults, IsSavedWhenTheProcessEnds)
{
    QTemporaryDir config;
    // The DISABLED_ prefix keeps that test out of ordinary runs, so it is named in full here. It
    // needs a process of its own, because the save under test happens only when a process ends.
    const QString output = runTestInChildProcess("StandardUserDefaults.DISABLED_ChildChangesAndEnds",
                                                 {{"DY_TEST_CONFIG_HOME", config.path()}});
    // Stops the test if the child used another folder, since the file read below would then say
    // nothing about the save.
    ASSERT_EQ(reportedValue(output, "folder"), config.path() + "/daybrook") << output.toStdString();
    const QVariantMap saved = PropertyList::readFile(config.path() + "/daybrook/com.norwent.daybrook.plist").toMap();
    EXPECT_EQ(saved.value("LastWords"), "saved at exit");
}
