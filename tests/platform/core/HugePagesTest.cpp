#include "platform/core/HugePages.h"

#include <QFile>
#include <QString>
#include <gtest/gtest.h>

#include <sys/mman.h>

using namespace platform;

namespace {

// The flags the system keeps for the mapping that holds the address.
QString flagsOfMappingAt(const void* address)
{
    QFile maps(QStringLiteral("/proc/self/smaps"));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    const auto at = reinterpret_cast<quintptr>(address);
    bool inIt = false;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const int dash = line.indexOf('-');
        const int space = line.indexOf(' ');
        if (dash > 0 && space > dash && !line.startsWith("VmFlags")) {
            bool ok = false;
            const quintptr from = line.left(dash).toULongLong(&ok, 16);
            const quintptr to = ok ? line.mid(dash + 1, space - dash - 1).toULongLong(&ok, 16) : 0;
            inIt = ok && from <= at && at < to;
        } else if (inIt && line.startsWith("VmFlags:")) {
            return QString::fromLatin1(line.mid(8)).trimmed();
        }
    }
    return {};
}

bool systemGivesHugePages()
{
    QFile setting(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
    return setting.open(QIODevice::ReadOnly) && !setting.readAll().contains("[never]");
}

// Only the whole huge pages inside a run are asked for, and the advice is
// taken back before the memory goes back.
TEST(HugePages, TheWholeHugePagesInsideARunAreAskedForAndGivenBack)
{
    if (!systemGivesHugePages())
        GTEST_SKIP() << "this system never gives huge pages";
    const std::size_t bytes = 4 * HugePages::kSize;
    void* mapping = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapping, MAP_FAILED);
    char* start = static_cast<char*>(mapping);
    // A run holding no whole huge page is left alone.
    EXPECT_FALSE(HugePages::advise(start + 4096, HugePages::kSize - 8192));
    EXPECT_FALSE(flagsOfMappingAt(start).split(QLatin1Char(' ')).contains(QStringLiteral("hg")));

    // A run from inside the first huge page to inside the last: the two
    // between are asked for, the pages at its ends are not.
    char* aligned = reinterpret_cast<char*>((reinterpret_cast<quintptr>(start) + HugePages::kSize - 1) & ~quintptr(HugePages::kSize - 1));
    ASSERT_TRUE(HugePages::advise(aligned - 4096, 2 * HugePages::kSize + 8192));
    EXPECT_TRUE(flagsOfMappingAt(aligned).split(QLatin1Char(' ')).contains(QStringLiteral("hg")));
    EXPECT_TRUE(flagsOfMappingAt(aligned + 2 * HugePages::kSize - 1).split(QLatin1Char(' ')).contains(QStringLiteral("hg")));
    EXPECT_FALSE(flagsOfMappingAt(aligned - 1).split(QLatin1Char(' ')).contains(QStringLiteral("hg")));
    EXPECT_FALSE(flagsOfMappingAt(aligned + 2 * HugePages::kSize).split(QLatin1Char(' ')).contains(QStringLiteral("hg")));

    HugePages::withdraw(aligned - 4096, 2 * HugePages::kSize + 8192);
    const QStringList flags = flagsOfMappingAt(aligned).split(QLatin1Char(' '));
    EXPECT_FALSE(flags.contains(QStringLiteral("hg")));
    EXPECT_TRUE(flags.contains(QStringLiteral("nh")));
    ::munmap(mapping, bytes);
}

} // namespace
