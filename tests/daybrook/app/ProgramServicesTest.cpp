#include "CalendarWindowFixture.h"

#include "daybrook/app/ApplicationDelegate.h"
#include "daybrook/interchange/DyCalendarExporter.h"
#include "daybrook/interchange/DyEventHTMLSupport.h"
#include "daybrook/interchange/DyPlugInLoaderSupport.h"
#include "daybrook/interchange/DyUpdateCheckSupport.h"
#include "daybrook/interchange/EventSendMail.h"
#include "daybrook/model/DyAlarmControllerSupport.h"
#include "daybrook/model/DyAuthenticationController.h"
#include "daybrook/model/DyDocumentControllerSupport.h"
#include "daybrook/model/DyExportSupport.h"
#include "daybrook/model/DyNetManagerSupport.h"
#include "daybrook/model/DySubscribeSupport.h"
#include "daybrook/window/DyMessageWindowSupport.h"
#include "daybrook/views/DyGoToDateSupport.h"
#include "daybrook/views/DyInspectorSupport.h"
#include "daybrook/views/DyPreferencesSupport.h"
#include "daybrook/views/DyScriptLoaderSupport.h"
#include "daybrook/views/DySharedTimebarSupport.h"
#include "daybrook/views/DyViewPrintingSupport.h"
#include "daybrook/views/SharedTimebarExtensions.h"
#include "daybrook/window/DyLoadedCalendarsSupport.h"
#include "daybrook/window/DyMissingFilesSupport.h"
#include "daybrook/window/DySyncWindowSupport.h"
#include "platform/core/UserDefaults.h"
#include "daybrook/interchange/DySync.h"
#include "platform/core/InstalledService.h"
#include "platform/core/SharedInstances.h"

#include <gtest/gtest.h>

namespace {

// The services the program implements, each installed at start-up and gone
// at the end.
TEST(ProgramServicesTest, EveryServiceTheProgramImplementsIsInstalledAtStartAndGoesAtTheEnd)
{
    const struct {
        const char* name;
        std::function<bool()> installed;
    } services[] = {
        {"local network", [] { return bool(DyNetManagerSupport::sharedManager()); }},
        {"alarms", [] { return bool(DyAlarmControllerSupport::sharedAlarmController()); }},
        {"documents", [] { return bool(DyDocumentControllerSupport::sharedDocumentController()); }},
        {"preferences", [] { return bool(DyPreferencesSupport::sharedPreferencesController()); }},
        {"go to date", [] { return bool(DyGoToDateSupport::sharedController()); }},
        {"inspector", [] { return bool(DyInspectorSupport::sharedInspectorController()); }},
        {"plug-in loader", [] { return bool(DyPlugInLoaderSupport::sharedLoader()); }},
        {"update check", [] { return bool(DyUpdateCheckSupport::sharedUpdateCheckController()); }},
        {"item pages", [] { return bool(DyEventHTMLSupport::shared()); }},
        {"copies for other programs", [] { return bool(platform::InstalledService<DyCalendarExporter>::get()); }},
        {"e-mail", [] { return bool(EventSendMail::sharedMailer()); }},
        {"hour scales", [] { return bool(DySharedTimebarSupport::sharedService()); }},
        {"subscription sheet", [] { return bool(DySubscribeWindowSupport::sharedController()); }},
        {"publishing", [] { return bool(DyAuthenticationController::sharedController()); }},
        {"loaded calendars", [] { return bool(DyLoadedCalendarsSupport::sharedCalendarController()); }},
        {"script bundles", [] { return bool(DyScriptLoaderSupport::sharedScriptLoader()); }},
        {"encodings accessory", [] { return bool(DyEncodingManagerSupport::sharedInstance()); }},
        {"export accessory", [] { return bool(DyExportManagerSupport::sharedInstance()); }},
        {"missing calendars", [] { return bool(DyMissingFilesSupport::sharedController()); }},
        {"page printing", [] { return bool(DyViewPrintingSupport::sharedPrinting()); }},
        {"message window", [] { return bool(DyMessageWindowSupport::sharedMessageController()); }},
    };
    ApplicationDelegate::installProgramServices();
    for (const auto& service : services)
        EXPECT_TRUE(service.installed()) << service.name;
    platform::SharedInstances::releaseAll();
    for (const auto& service : services)
        EXPECT_FALSE(service.installed()) << service.name << " outlives the program";
}

// A sync engine that does nothing: stands for the loaded plug-in.
class IdleSync : public platform::Object, public DySync {
public:
    bool hasSyncSupport() const override { return true; }
    void setPreferredSyncMode(int) override {}
    int preferredSyncMode() const override { return 0; }
    std::shared_ptr<DySyncSource> syncSource() const override { return nullptr; }
    void setSyncSource(std::shared_ptr<DySyncSource>) override {}
    void syncNow(DySyncDelegate*) override {}
};

// The sync window comes with a loaded sync engine only, and goes at the end.
TEST(ProgramServicesTest, TheSyncWindowIsInstalledWhenAnEngineIsLoaded)
{
    auto& defaults = platform::UserDefaults::standard();
    ApplicationDelegate::installSyncWindow();
    EXPECT_FALSE(DySyncWindowSupport::sharedController()) << "no engine, no window";
    EXPECT_FALSE(defaults.boolForKey(QStringLiteral("EnabledSync"))) << "no engine, no Synchronize…";
    DySync::setSharedSyncManager(std::make_shared<IdleSync>());
    ApplicationDelegate::installSyncWindow();
    EXPECT_TRUE(DySyncWindowSupport::sharedController());
    // The engine's window is on unless the user turned it off.
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("EnabledSync")));
    defaults.setVolatileObject(false, QStringLiteral("EnabledSync"));
    EXPECT_FALSE(defaults.boolForKey(QStringLiteral("EnabledSync")));
    defaults.setVolatileObject(QVariant(), QStringLiteral("EnabledSync"));
    DySync::setSharedSyncManager(nullptr);
    platform::SharedInstances::releaseAll();
    EXPECT_FALSE(DySyncWindowSupport::sharedController()) << "outlives the program";
}

// A calendar window's hour scale and its editor are kept for the window
// while it is open, and go when it closes.
class ClosedWindowTest : public CalendarWindowFixture {
protected:
    void SetUp() override
    {
        DySharedTimebarSupport::setSharedService(SharedTimebarExtensions::sharedService());
        CalendarWindowFixture::SetUp();
    }
    void TearDown() override
    {
        CalendarWindowFixture::TearDown();
        DySharedTimebarSupport::setSharedService(nullptr);
    }
};

TEST_F(ClosedWindowTest, AClosedWindowsHourScaleGoesWithIt)
{
    m_controller->window()->display();
    ASSERT_TRUE(SharedTimebarExtensions::sharedTimebarForWindow(m_controller->window())) << "the day page has its scale";
    const std::weak_ptr<Timebar> scale = SharedTimebarExtensions::sharedTimebarForWindow(m_controller->window());
    m_controller->close();
    EXPECT_EQ(SharedTimebarExtensions::registeredCount(), 0);
    EXPECT_TRUE(scale.expired()) << "nothing else keeps it";
}

} // namespace
