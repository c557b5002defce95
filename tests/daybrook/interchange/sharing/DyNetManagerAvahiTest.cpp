#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

#include <unistd.h>

namespace {

// Runs a scenario of the namespace script (root only: a private network
// namespace with its own system bus and avahi-daemon); its output, or
// nothing when the test cannot run here (skipped with the reason).
std::optional<QString> runScenario(const QString& scenario, QString* skipped)
{
    if (::geteuid() != 0) {
        *skipped = QStringLiteral("the Avahi test needs root for a private network namespace");
        return std::nullopt;
    }
    for (const char* program : {"unshare", "ip", "ss", "dbus-daemon", "avahi-daemon"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(program), {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"), QStringLiteral("/sbin"), QStringLiteral("/bin")}).isEmpty()) {
            *skipped = QString::fromLatin1(program) + QStringLiteral(" is not installed");
            return std::nullopt;
        }
    QTemporaryDir folder;
    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QStringLiteral("unshare"), {QStringLiteral("--net"), QStringLiteral("--mount"), QStringLiteral("bash"),
                                          QStringLiteral(DY_AVAHI_SCRIPT), scenario, QStringLiteral(DY_SHARING_PEER), folder.path()});
    EXPECT_TRUE(run.waitForStarted(10000));
    EXPECT_TRUE(run.waitForFinished(120000));
    const QString output = QString::fromUtf8(run.readAll());
    if (run.exitCode() == 77 || output.contains(QStringLiteral("unshare failed"))) {
        *skipped = QStringLiteral("the Avahi test cannot run here: ") + output.trimmed();
        return std::nullopt;
    }
    EXPECT_EQ(run.exitCode(), 0) << qPrintable(output);
    return output;
}

// Two copies of the sharing in two processes on a private network with a
// real avahi-daemon: each publishes, they find each other, and a notice goes
// from one to the other; one starts before the daemon and waits for it.
TEST(DyNetManagerAvahiTest, TwoCopiesFindEachOtherAndExchangeANotice)
{
    QString skipped;
    const auto output = runScenario(QStringLiteral("exchange"), &skipped);
    if (!output)
        GTEST_SKIP() << qPrintable(skipped);
    EXPECT_TRUE(output->contains(QStringLiteral("Bob Example got a notice from Ann Example about http://dav.test/home.ics"))) << qPrintable(*output);
    EXPECT_TRUE(output->contains(QStringLiteral("Ann Example got a notice from Ann Example"))) << qPrintable(*output);
    // Bob started before the daemon: one line, then his service came with it.
    EXPECT_EQ(output->count(QStringLiteral("the Avahi daemon is not running")), 1) << qPrintable(*output);
}

// Two copies of one user on one daemon: the second takes Avahi's
// alternative name; both listen only while published, on loopback (the one
// interface here); both are published again after the daemon restarts.
TEST(DyNetManagerAvahiTest, TwinsArePublishedUnderTwoNamesAndAgainAfterADaemonRestart)
{
    QString skipped;
    const auto output = runScenario(QStringLiteral("twins"), &skipped);
    if (!output)
        GTEST_SKIP() << qPrintable(skipped);
    const QString names = QStringLiteral("Calendars from Ann Example | Calendars from Ann Example #2");
    const QString alternative = QStringLiteral("Calendars from Ann Example #2 | Calendars from Ann Example");
    EXPECT_TRUE(output->contains(QStringLiteral("published: ") + names) || output->contains(QStringLiteral("published: ") + alternative))
        << qPrintable(*output);
    EXPECT_TRUE(output->contains(QStringLiteral("published again: "))) << qPrintable(*output);
    EXPECT_TRUE(output->contains(QStringLiteral("before the daemon, listening: none"))) << qPrintable(*output);
    EXPECT_TRUE(output->contains(QStringLiteral("withdrawn, listening: none"))) << qPrintable(*output);
    // Published: two listeners each (127.0.0.1 and [::1]) on their own ports, nothing on every address.
    const QString line = output->section(QStringLiteral("published, listening: "), 1).section(QLatin1Char('\n'), 0, 0);
    const QStringList listeners = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    EXPECT_GE(listeners.size(), 2) << qPrintable(*output);
    for (const QString& address : listeners)
        EXPECT_TRUE(address.startsWith(QStringLiteral("127.0.0.1:")) || address.startsWith(QStringLiteral("[::1]:"))) << qPrintable(address);
}

} // namespace
