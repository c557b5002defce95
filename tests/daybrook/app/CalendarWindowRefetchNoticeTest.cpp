// The status bar of a calendar window when another copy's change notice
// arrives: the line names the change and the wheel turns only while the
// window fetches the calendar again.

#include "DocumentFixture.h"

#include "daybrook/window/CalendarWindowController.h"
#include "daybrook/window/StatusViewController.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Timer.h"
#include "platform/ui/ProgressIndicator.h"
#include "platform/ui/StyledLabel.h"

namespace {

class CalendarWindowRefetchNoticeTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        CalendarWindowController::registerClass();
        platform::UserDefaults::standard().setVolatileObject(true, QStringLiteral("ShowStatusBar"));
        const QString file = copyCalendar(QStringLiteral("Odd"), QStringLiteral("Home"));
        // A calendar shared on a server: its public address is http://dav.test/cal/Home.ics.
        writeTree(QStringLiteral("<Category uid=\"H\" name=\"Home\" display=\"true\" color=\"#2a8a4a\" "
                                 "publicType=\"WebDAV\" publicName=\"Home\" publicURL=\"http://dav.test/cal/\" "
                                 "href=\"file://@DIR@/Home.calendar\"/>\n"));
        m_document = open(file);
        ASSERT_TRUE(m_document);
        m_controller = dynamic_cast<CalendarWindowController*>(m_document->windowControllers().front().get());
        ASSERT_TRUE(m_controller);
        ASSERT_TRUE(runUntil([&] { return m_controller->statusViewController() && m_controller->statusViewController()->isVisible(); }));
    }
    void TearDown() override
    {
        m_document.reset();
        DocumentFixture::TearDown();
        platform::UserDefaults::standard().removeVolatileObjectForKey(QStringLiteral("ShowStatusBar"));
    }

    StatusViewController& status() const { return *m_controller->statusViewController(); }
    bool wheelTurns() const
    {
        const auto& wheel = status().progressView();
        return wheel && wheel->superview() && wheel->isAnimating();
    }

    platform::FixedClock m_clock{QDateTime::fromString(QStringLiteral("2005-03-10T12:00:00+01:00"), Qt::ISODate)};
    CalendarDocumentRef m_document;
    CalendarWindowController* m_controller = nullptr;
};

// Whether the window has the calendar or not, the wheel stands still once
// the notice is handled; the line names the change and clears later.
TEST_F(CalendarWindowRefetchNoticeTest, TheWheelStopsWhenTheRefetchEnds)
{
    const struct {
        const char* url;
        bool known;
    } cases[] = {{"http://dav.test/cal/Home.ics", true}, {"http://dav.test/cal/Other.ics", false}};
    for (const auto& c : cases) {
        platform::LogCapture log;
        platform::NotificationCenter::defaultCenter().postNotificationName(
            QStringLiteral("CalendarNeedsRefetch"), QVariant(),
            QVariantMap{{"publishingURL", c.url}, {"publicName", "Home%20Team"}, {"User", "Somebody Else"}});
        EXPECT_TRUE(status().textField()->stringValue().startsWith(QStringLiteral("Somebody Else changed Home Team"))) << c.url;
        EXPECT_FALSE(wheelTurns()) << c.url;
        EXPECT_EQ(log.contains(QStringLiteral("calendar for URL not found")), !c.known) << c.url;
        m_clock.advance(qint64(StatusViewController::kClearDelay * 1000) + 10);
        platform::Timer::fireDueTimers();
        EXPECT_EQ(status().textField()->stringValue(), QString()) << c.url;
    }
}

// The wheel a notice starts never outlives the time limit of the work.
TEST_F(CalendarWindowRefetchNoticeTest, WorkThatNeverEndsStopsTheWheelAtItsLimit)
{
    status().beginWork(QUrl(QStringLiteral("http://dav.test/cal/Home.ics")), QVariantMap{{"status", "Fetching"}}, 60);
    EXPECT_TRUE(wheelTurns());
    m_clock.advance(59 * 1000);
    platform::Timer::fireDueTimers();
    EXPECT_TRUE(wheelTurns());
    m_clock.advance(2 * 1000);
    platform::Timer::fireDueTimers();
    EXPECT_FALSE(wheelTurns());
    EXPECT_EQ(status().textField()->stringValue(), QString());
}

} // namespace
