#include "daybrook/app/DyPlatformScriptLoader.h"

#include "platform/core/HelperProcess.h"
#include "platform/core/Log.h"
#include "platform/core/PropertyList.h"

#include "support/EventLoop.h"
#include "support/QtPrinters.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// A bundle to lay out: its path below the temporary folder, and the
// interface its Info.plist names (null: none; "-": no Info.plist program).
struct BundleSpec {
    const char* path;
    const char* nib;
};

// Script folders "user", "system" and "program" (searched in that order) in
// a temporary folder; every bundle's program is the recording stand-in,
// which also records its standard input.
class DyPlatformScriptLoaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        for (const char* folder : {"user", "system", "program"})
            QDir().mkpath(path(folder));
        // Set in this process so that the programs started from it find the record file; TearDown
        // unsets both, or they would reach later tests in the same run.
        qputenv("DAYBROOK_STAND_IN_RECORD", path("record").toUtf8());
        qputenv("DAYBROOK_STAND_IN_READS_INPUT", "1");
    }
    void TearDown() override
    {
        qunsetenv("DAYBROOK_STAND_IN_RECORD");
        qunsetenv("DAYBROOK_STAND_IN_READS_INPUT");
    }

    QString path(const QString& relative) const { return m_dir.filePath(relative); }
    // A loader keeps its list once loadAllBundles() has made one. A new loader for each start
    // carries nothing over from one case to the next.
    DyPlatformScriptLoader loader() const { return DyPlatformScriptLoader({path("user"), path("system"), path("program")}); }

    void makeBundle(const BundleSpec& spec)
    {
        const QString bundle = path(spec.path);
        ASSERT_TRUE(QDir().mkpath(bundle));
        QVariantMap info{{"CFBundleExecutable", "FindMail"}};
        // A null nib takes neither branch and leaves a program without an interface. With "-" the
        // list names neither, though the program is still copied in, so only the missing key can
        // keep it from running.
        if (spec.nib && QByteArray(spec.nib) == "-")
            info.remove("CFBundleExecutable");
        else if (spec.nib)
            info.insert("NSMainNibFile", spec.nib);
        ASSERT_TRUE(platform::PropertyList::writeFile(info, bundle + "/Info.plist"));
        ASSERT_TRUE(QFile::copy(DY_STAND_IN_PROGRAM, bundle + "/FindMail"));
    }

    // Starts the script and waits for every program it started.
    QStringList start(const QString& name, const QVariantMap& userInfo)
    {
        platform::LogCapture log;
        loader().startScript(name, userInfo);
        // The programs write their records on their own time, so records() is complete only once
        // none is running.
        EXPECT_TRUE(runUntil([] { return platform::HelperProcess::runningCount() == 0; }));
        QStringList started;
        // The path is all that follows the third space, so spaces within it are kept. It is made
        // relative to the temporary folder to match the table's paths.
        for (const QString& line : log.lines())
            if (line.startsWith("Load PlatformScript: "))
                started += QDir(m_dir.path()).relativeFilePath(line.section(' ', 3));
        m_log = log.lines();
        return started;
    }
    // The records of the programs that ran, each "arguments | input".
    QStringList records() const
    {
        QStringList found = QString::fromUtf8(readTestFile(path("record"))).split("---\n", Qt::SkipEmptyParts);
        // The longer pattern goes first to take the line break after the arguments with it; the
        // second serves a record that begins with "input:". With neither arguments nor input,
        // trimming leaves just "|".
        for (QString& record : found)
            record = record.replace("\ninput:\n", " | ").replace("input:\n", " | ").trimmed();
        // Programs running side by side may record in any order, so the order of starting is
        // checked from the log instead.
        found.sort();
        return found;
    }

    QTemporaryDir m_dir;
    QStringList m_log;
};

const QVariantMap kMessage{{"Message-ID", "<a1@example.org>"}};

} // namespace

TEST_F(DyPlatformScriptLoaderTest, EveryBundleOfTheExactNameIsStartedTheUsersFirst)
{
    // Trimmed because records() trims each record too.
    const QString input = QString::fromUtf8(platform::PropertyList::dataFromPropertyList(kMessage)).trimmed();
    ASSERT_TRUE(input.contains("<string>&lt;a1@example.org&gt;</string>"));
    struct Case {
        const char* name;
        std::vector<BundleSpec> bundles;
        QStringList started; // in order
        QStringList records; // sorted
    };
    // In the first case the other bundles sort before and after the wanted name, and none of them
    // may start. Its two starts run user then program, while the sorted records put "ProgramPanel"
    // before "UserPanel". A bundle naming no program still gets its log line but leaves no record.
    const Case cases[] = {
        {"user's and program's",
         {{"user/Address.bundle", "Panel"}, {"user/FindMailScript.bundle", "UserPanel"}, {"system/Zeta.bundle", "Panel"},
          {"program/Alpha.bundle", "Panel"}, {"program/FindMailScript.bundle", "ProgramPanel"}, {"program/Zulu.bundle", "Panel"}},
         {"user/FindMailScript.bundle", "program/FindMailScript.bundle"},
         {"ProgramPanel | " + input, "UserPanel | " + input}},
        {"nested in a subfolder", {{"system/Mail/Tools/FindMailScript.bundle", "Panel"}},
         {"system/Mail/Tools/FindMailScript.bundle"}, {"Panel | " + input}},
        {"without an interface: no argument, no input", {{"user/FindMailScript.bundle", nullptr}},
         {"user/FindMailScript.bundle"}, {"|"}},
        {"names differing in case", {{"user/findmailscript.bundle", "Panel"}, {"user/FindMailScript.Bundle", "Panel"}}, {}, {}},
        {"no program named", {{"user/FindMailScript.bundle", "-"}}, {"user/FindMailScript.bundle"}, {}},
        {"no bundles", {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* folder : {"user", "system", "program"}) {
            QDir(path(folder)).removeRecursively();
            QDir().mkpath(path(folder));
        }
        // Otherwise a case that starts nothing would read the records of the case before it.
        QFile::remove(path("record"));
        for (const BundleSpec& bundle : c.bundles)
            makeBundle(bundle);
        EXPECT_EQ(start("FindMailScript", kMessage), c.started);
        EXPECT_EQ(records(), c.records);
    }
    // start() replaces m_log each time, so this looks at the last case, which must stay the one
    // without bundles.
    EXPECT_TRUE(m_log.isEmpty()) << "no bundles: nothing said";
}

TEST_F(DyPlatformScriptLoaderTest, ALinkLoopEndsAndABundleIsStartedOnce)
{
    makeBundle({"user/Mail/FindMailScript.bundle", "Panel"});
    // The link leads back to the folder being searched: user/Mail/again/Mail/again and so on
    // without end for a search that follows links blindly.
    ASSERT_TRUE(QFile::link(path("user"), path("user/Mail/again")));
    // The same bundle can now be reached from a second folder. The user's folder is searched
    // first, so the start is logged under its path there.
    ASSERT_TRUE(QFile::link(path("user/Mail/FindMailScript.bundle"), path("system/FindMailScript.bundle")));
    EXPECT_EQ(start("FindMailScript", kMessage), QStringList{"user/Mail/FindMailScript.bundle"});
    EXPECT_EQ(records().size(), 1);
}

TEST_F(DyPlatformScriptLoaderTest, LoadingAllBundlesStartsNoneAndSearchesAgainWhileThereAreNone)
{
    // One loader serves the whole test, because what it remembers between calls is being checked:
    // finding nothing leaves it free to search again, finding something settles the list.
    DyPlatformScriptLoader scripts({path("user"), path("system"), path("program")});
    scripts.loadAllBundles();
    EXPECT_FALSE(scripts.instances()) << "no bundles: no list";

    makeBundle({"program/FindMailScript.bundle", "Panel"});
    makeBundle({"user/Broken.bundle", "-"});
    platform::LogCapture log;
    scripts.loadAllBundles();
    ASSERT_TRUE(scripts.instances());
    ASSERT_EQ(scripts.instances()->size(), 1u);
    EXPECT_EQ(scripts.instances()->at(0).mainNibFile, "Panel");
    // This must be the whole log: the bundle without a program is named and left out, and the
    // usable one is listed without a message.
    EXPECT_EQ(log.lines(), QStringList{"unkown/invalid PlugIn class: " + path("user/Broken.bundle")});
    EXPECT_EQ(platform::HelperProcess::runningCount(), 0);
    EXPECT_FALSE(QFile::exists(path("record"))) << "nothing was started";

    makeBundle({"user/Later.bundle", "Panel"});
    scripts.loadAllBundles();
    EXPECT_EQ(scripts.instances()->size(), 1u) << "the list is made once";
}
