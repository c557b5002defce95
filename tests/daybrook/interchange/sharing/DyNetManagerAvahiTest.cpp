#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Two copies of the sharing in two processes on a private network with a
// real avahi-daemon: each publishes, they find each other, and a notice goes
// from one to the other; one starts before the daemon and waits for it.
// Needs root for the network namespace.
TEST(DyNetManagerAvahiTest, TwoCopiesFindEachOtherAndExchangeANotice)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the Avahi test needs root for a private network namespace";
    for (const char* program : {"unshare", "ip", "dbus-daemon", "avahi-daemon"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(program), {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"), QStringLiteral("/sbin"), QStringLiteral("/bin")}).isEmpty())
            GTEST_SKIP() << program << " is not installed";
    QTemporaryDir folder;
    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QStringLiteral("unshare"), {QStringLiteral("--net"), QStringLiteral("--mount"), QStringLiteral("bash"),
                                          QStringLiteral(DY_AVAHI_SCRIPT), QStringLiteral(DY_SHARING_PEER), folder.path()});
    ASSERT_TRUE(run.waitForStarted(10000));
    ASSERT_TRUE(run.waitForFinished(90000));
    const QString output = QString::fromUtf8(run.readAll());
    if (run.exitCode() == 77 || output.contains(QStringLiteral("unshare failed")))
        GTEST_SKIP() << "the Avahi test cannot run here: " << qPrintable(output.trimmed());
    EXPECT_EQ(run.exitCode(), 0) << qPrintable(output);
    EXPECT_TRUE(output.contains(QStringLiteral("Bob Example got a notice from Ann Example about http://dav.test/home.ics"))) << qPrintable(output);
    EXPECT_TRUE(output.contains(QStringLiteral("Ann Example got a notice from Ann Example"))) << qPrintable(output);
    // Bob started before the daemon: one line, then his service came with it.
    EXPECT_EQ(output.count(QStringLiteral("the Avahi daemon is not running")), 1) << qPrintable(output);
}

} // namespace
