/*
 * Checks that writing a file is all or nothing: after success the target holds exactly the new
 * bytes, after a failure the old ones. Each test works in a temporary folder of its own, and
 * sorted listings of it, hidden names included, would show a temporary file left behind. A scoped
 * lowering of the process's file size limit plays the part of a disk that refuses bytes.
 */
#include "platform/core/AtomicFile.h"

#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

using namespace platform;

namespace {

class AtomicFileTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    QStringList entries() const { return QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name); }

    QTemporaryDir dir;
};

// Lowers the largest file this process may write, so that a write fails
// part-way even for root (who passes every permission check).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        // Writing past the limit raises SIGXFSZ, which ends the process by default. With the
        // signal ignored the write fails with an ordinary error that the code under test can
        // report.
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = m_saved;
        // The hard limit stays as it was: without privileges a process may not raise it again, and
        // the destructor has to restore the old values.
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit()
    {
        // The limit is lifted first, so no write can meet both the low limit and the signal's old
        // handling.
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_previousHandler);
    }

private:
    rlimit m_saved {};
    void (*m_previousHandler)(int) = nullptr;
};

} // namespace

TEST_F(AtomicFileTest, WritesAndReplacesWithoutLeavingTemporaryFiles)
{
    const QString target = path("events.xml");
    QString error;
    ASSERT_TRUE(AtomicFile::writeFileAtomically(target, "first", &error)) << error.toStdString();
    EXPECT_EQ(readTestFile(target), "first");
    ASSERT_TRUE(AtomicFile::writeStringAtomically(target, QString::fromUtf16(u"zweite \u00e4"), &error));
    EXPECT_EQ(readTestFile(target), QByteArray("zweite \xc3\xa4"));
    // No bytes are valid contents: the file becomes empty and is neither removed nor refused.
    ASSERT_TRUE(AtomicFile::writeFileAtomically(target, QByteArray(), &error));
    EXPECT_TRUE(QFile::exists(target));
    EXPECT_EQ(readTestFile(target), QByteArray());
    EXPECT_EQ(entries(), QStringList {"events.xml"});
}

TEST_F(AtomicFileTest, KeepsPermissionsAndFollowsSymbolicLinks)
{
    const QString real = path("real.plist");
    ASSERT_TRUE(writeTestFile(real, "old"));
    ASSERT_TRUE(QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_TRUE(QFile::link(real, path("link.plist")));

    ASSERT_TRUE(AtomicFile::writeFileAtomically(path("link.plist"), "new"));
    EXPECT_TRUE(QFileInfo(path("link.plist")).isSymLink());
    EXPECT_EQ(readTestFile(real), "new");
    // Qt reports the owner's rights a second time as those of the current user, so two flags set
    // come back as four.
    EXPECT_EQ(QFile::permissions(real), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
}

TEST_F(AtomicFileTest, FailureLeavesTargetAndFolderAsTheyWere)
{
    ASSERT_TRUE(writeTestFile(path("plain-file"), "not a folder"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("a-folder"));
    ASSERT_TRUE(writeTestFile(path("existing.xml"), "precious"));

    struct Case {
        const char* what;
        QString target;
        QByteArray bytes;
        rlim_t fileSizeLimit = 0; // 0: none
    };
    // The last case has a good target, but its 65536 bytes pass the limit of 4096, so the write
    // itself fails.
    const std::vector<Case> cases = {
        {"parent is a regular file", path("plain-file/child.xml"), "data"},
        {"target is a folder", path("a-folder"), "data"},
        {"missing parent folder", path("no-such-folder/x.xml"), "data"},
        {"no file name", QString(), "data"},
        {"disk refuses the bytes part-way", path("existing.xml"), QByteArray(64 * 1024, 'x'), 4096},
    };
    const QStringList before = entries();
    for (const auto& c : cases) {
        QString error;
        std::optional<FileSizeLimit> limit;
        if (c.fileSizeLimit)
            limit.emplace(c.fileSizeLimit);
        EXPECT_FALSE(AtomicFile::writeFileAtomically(c.target, c.bytes, &error)) << c.what;
        // The limit holds for the whole process, so it ends before the checks produce output of
        // their own.
        limit.reset();
        EXPECT_FALSE(error.isEmpty()) << c.what;
        EXPECT_EQ(entries(), before) << c.what;
    }
    EXPECT_EQ(readTestFile(path("existing.xml")), "precious");
    EXPECT_EQ(readTestFile(path("plain-file")), "not a folder");
    EXPECT_TRUE(QFileInfo(path("a-folder")).isDir());
}

TEST_F(AtomicFileTest, ReadOnlyFolderIsReportedForOrdinaryUsers)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders; the other failure cases cover this path";
    const QString folder = path("locked");
    ASSERT_TRUE(QDir(dir.path()).mkdir("locked"));
    ASSERT_TRUE(writeTestFile(folder + "/x.xml", "old"));
    // Without write permission on the folder no entry can be made or renamed in it, though the
    // file inside stays writable.
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    QString error;
    EXPECT_FALSE(AtomicFile::writeFileAtomically(folder + "/x.xml", "new", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readTestFile(folder + "/x.xml"), "old");
    // Restored so that the temporary folder can delete its contents at the end.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
