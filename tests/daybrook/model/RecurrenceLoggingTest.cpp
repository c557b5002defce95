/*
 * Checks that rows handed to logRRule between startLoggingRule and endLoggingRule come out as a
 * single tab-separated table sorted by date, and that none are kept while the LogRRules default is
 * off. Both tests set the switch before startLoggingRule, and a LogCapture takes what is written.
 */
#include "daybrook/model/RecurrenceLogging.h"

#include "platform/core/Log.h"
#include "platform/core/UserDefaults.h"

#include <gtest/gtest.h>

using namespace RecurrenceLogging;

namespace {

Row row(const QString& date, const QString& rule)
{
    Row result;
    result.insert(u"aDate"_qs, date);
    result.insert(u"rule"_qs, rule);
    return result;
}

class RecurrenceLoggingTest : public ::testing::Test {
protected:
    ~RecurrenceLoggingTest() override
    {
        // The override goes first, so that the start below drops the kept rows with logging no
        // longer forced on.
        platform::UserDefaults::standard().setVolatileObject(QVariant(), u"LogRRules"_qs);
        startLoggingRule();
    }
    void setLogging(bool on) { platform::UserDefaults::standard().setVolatileObject(on, u"LogRRules"_qs); }
};

} // namespace

TEST_F(RecurrenceLoggingTest, RowsAreWrittenAsOneTableOrderedByDate)
{
    setLogging(true);
    platform::LogCapture capture;
    startLoggingRule();
    logRRule(row(u"2026-03-05"_qs, u"weekly"_qs));
    logRRule(row(u"2026-03-01"_qs, u"daily 50%"_qs));
    endLoggingRule();
    ASSERT_EQ(capture.lines().size(), 1);
    EXPECT_EQ(capture.lines().front(), u"\naDate\trule\t\n2026-03-01\tdaily 50%\t\n2026-03-05\tweekly\t\n"_qs);
    ASSERT_TRUE(loggedRows());
    EXPECT_EQ(loggedRows()->size(), 2u) << "rows stay until the next start";
}

TEST_F(RecurrenceLoggingTest, NothingIsKeptOrWrittenWhenOff)
{
    setLogging(false);
    platform::LogCapture capture;
    startLoggingRule();
    logRRule(row(u"2026-03-05"_qs, u"weekly"_qs));
    endLoggingRule();
    EXPECT_FALSE(loggedRows());
    EXPECT_TRUE(capture.lines().isEmpty());
}
