/*
 * Checks how identifiers are built and how they stay different from one another. One test compares
 * exact texts made from a unique text and a known counter, one draws many identifiers in a single
 * process, and one lets two processes draw at the same time. The counter stored under
 * SequentialIdentifierKey links them: each identifier made moves it on by one, so the tests either
 * set it first or note its value before they compare.
 */
#include "LogicTestSupport.h"

#include "daybrookLogic/ObjectDyUniqueKeySupport.h"
#include "platform/core/UserDefaults.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ObjectDyUniqueKeySupport;

TEST(UniqueKey, IdentifierIsMadeFromTheUniqueTextAndTheCounter)
{
    struct Case {
        QString uniqueText;
        qlonglong counter;
        QString expected;
    };
    // Where part values are used, the text begins with 78 and the counter in hexadecimal, padded
    // to four digits but not cut: 42 gives 002A, 70000 gives 11170. The parts are padded the same
    // way, so 12 gives 000C and 77 gives 004D.
    const std::vector<Case> cases = {
        // Four parts by "_", so split by "-": one part whose value is 12.
        {"12_0_345_6", 5, "780005-000C"},
        // Six parts or more: the first five.
        {"A1-B2-C3-D4-E5-F6-G7", 9, "A1-B2-C3-D4-E5"},
        {"1_2_3_4_5_6", 0, "1-2-3-4-5"},
        // Five parts: every non-zero value in order; a negative one as its
        // 32-bit two's complement; parts that start with a letter count 0.
        {"host_12_-3_0_77", 5, "780005-000C-FFFFFFFD-004D"},
        {"1-2-3", 42, "78002A-0001-0002-0003"},
        {"1-2-3", 70000, "7811170-0001-0002-0003"},
        // Every value 0: the unique text itself.
        {"ab_cd_ef", 3, "ab_cd_ef"},
    };
    QTemporaryDir folder;
    for (const Case& c : cases) {
        platform::UserDefaults defaults(QStringLiteral("com.norwent.daybrook.uidtest"), folder.path());
        // A counter of 0 is tested as a missing key, which has to count as 0 and end as 1.
        if (c.counter)
            defaults.setObject(c.counter, SequentialIdentifierKey);
        else
            defaults.removeObjectForKey(SequentialIdentifierKey);
        EXPECT_EQ(uidStringWithUniqueText(c.uniqueText, defaults), c.expected) << c.uniqueText.toStdString();
        // The counter advances even when the result does not contain it, as with "ab_cd_ef".
        EXPECT_EQ(defaults.integerForKey(SequentialIdentifierKey), c.counter + 1) << c.uniqueText.toStdString();
    }
}

TEST(UniqueKey, IdentifiersOfOneProcessAreUniqueAndAdvanceTheCounter)
{
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    // The standard settings may already hold a count, so the test compares the difference and not
    // an absolute value.
    const qlonglong before = defaults.integerForKey(SequentialIdentifierKey);
    const QRegularExpression uuidForm(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    constexpr int kCount = 100000;
    QSet<QString> seen;
    seen.reserve(kCount);
    for (int i = 0; i < kCount; ++i) {
        const QString uid = i % 2 ? uidString() : uidStringForDate(platform::CalendarDate(), QVariant());
        ASSERT_TRUE(uuidForm.match(uid).hasMatch()) << uid.toStdString();
        seen.insert(uid);
    }
    // A repeated identifier would collapse in the set and leave it smaller than kCount.
    EXPECT_EQ(seen.size(), kCount);
    EXPECT_EQ(defaults.integerForKey(SequentialIdentifierKey), before + kCount);
}

TEST(UniqueKey, TwoProcessesSharingTheSettingMakeDifferentIdentifiers)
{
    QTemporaryDir folder;
    constexpr int kCount = 2000;
    std::vector<std::unique_ptr<QProcess>> makers;
    // Both processes start before either is waited for, so their draws from the counter can
    // overlap.
    for (int i = 0; i < 2; ++i) {
        auto process = std::make_unique<QProcess>();
        process->setProgram(QStringLiteral(DY_UID_MAKER));
        process->setArguments({QString::number(kCount), folder.filePath(QStringLiteral("uids%1").arg(i))});
        process->start();
        makers.push_back(std::move(process));
    }
    QSet<QString> seen;
    for (size_t i = 0; i < makers.size(); ++i) {
        ASSERT_TRUE(makers[i]->waitForFinished(120000));
        ASSERT_EQ(makers[i]->exitCode(), 0) << makers[i]->readAllStandardError().toStdString();
        QFile file(folder.filePath(QStringLiteral("uids%1").arg(i)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        // A newline at the end of the file leaves an empty last piece after the split, which is no
        // identifier.
        for (const QByteArray& line : lines)
            if (!line.isEmpty())
                seen.insert(QString::fromUtf8(line));
    }
    EXPECT_EQ(seen.size(), 2 * kCount);

    // Both wrote the counter into the one settings file they share.
    platform::UserDefaults shared(QStringLiteral("com.norwent.daybrook"));
    EXPECT_GE(shared.integerForKey(SequentialIdentifierKey), kCount);
}
