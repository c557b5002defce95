/*
 * Checks how long the program-wide objects live: they must be there once installed and gone once
 * released or once their window closes. The first two tests install through ApplicationDelegate,
 * look each object up through its own accessor, then call platform::SharedInstances::releaseAll
 * and look again. The last test does the same on a smaller scale, with objects kept for one window
 * and released by closing it. The tests work on state shared by the whole process, such as
 * installed services, the sync manager and user defaults, so the order of set-up and clean-up
 * steps matters.
 */
#include "CalendarWindowFixture.h"

#include "daybrook/app/ApplicationDelegate.h"
#include "daybrook/app/CalendarDocumentController.h"
#include "daybrook/interchange/DyCalendarExporter.h"
#include "daybrook/interchange/DyEventHTMLSupport.h"
#include "daybrook/interchange/DyPlugInLoaderSupport.h"
#include "daybrook/interchange/DyUpdateCheckSupport.h"
#include "daybrook/interchange/EventSendMail.h"
#include "daybrook/model/DyAlarmControllerSupport.h"
#include "daybrook/model/DyAlertPresenter.h"
#include "daybrook/model/DyAuthenticationController.h"
#include "daybrook/model/DyDocumentControllerSupport.h"
#include "daybrook/views/DyEncodingManagerSupport.h"
#include "daybrook/views/DyExportManagerSupport.h"
#include "daybrook/model/DyNetManagerSupport.h"
#include "daybrook/window/DySubscribeWindowSupport.h"
#include "daybrook/window/DyMessageWindowSupport.h"
#include "daybrook/views/DyClockControllerSupport.h"
#include "daybrook/views/DyGoToDateSupport.h"
#include "daybrook/views/DyInspectorSupport.h"
#include "daybrook/views/DyPreferencesSupport.h"
#include "daybrook/views/DyScriptLoaderSupport.h"
#include "daybrook/views/DySharedTimebarSupport.h"
#include "daybrook/printing/DyCalendarPrintSupport.h"
#include "daybrook/views/DyViewPrintingSupport.h"
#include "daybrook/views/SharedTimebarExtensions.h"
#include "daybrook/window/DyLoadedCalendarsSupport.h"
#include "daybrook/window/DyMissingFilesSupport.h"
#include "daybrook/window/DySelectionThemeEditorSupport.h"
#include "daybrook/window/DySyncWindowSupport.h"
#include "platform/core/UserDefaults.h"
#include "daybrook/interchange/DySync.h"
#include "platform/core/InstalledService.h"
#include "platform/core/SharedInstances.h"
#include "platform/ui/DocumentController.h"

#include <gtest/gtest.h>

namespace {

// The services the program implements, each installed at start-up and gone
// at the end.
TEST(ProgramServicesTest, EveryServiceTheProgramImplementsIsInstalledAtStartAndGoesAtTheEnd)
{
    // Each row pairs a label for failure messages with a lookup. The lambdas capture nothing and
    // ask the accessor afresh on each call, so one table serves both before and after the release.
    // They hand back a bare bool, so the table holds no reference that could keep a service alive.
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
        {"print panel", [] { return bool(DyCalendarPrintSupport::sharedPrintController()); }},
        {"message window", [] { return bool(DyMessageWindowSupport::sharedMessageController()); }},
        {"load alerts", [] { return bool(DyAlertPresenter::sharedPresenter()); }},
        {"clock", [] { return bool(DyClockControllerSupport::sharedClockController()); }},
        {"durations theme editor", [] { return bool(DySelectionThemeEditorSupport::sharedEditor()); }},
        {"document controller of the platform's panels and menus",
         [] { return bool(std::dynamic_pointer_cast<CalendarDocumentController>(
                  platform::InstalledService<platform::DocumentController>::get())); }},
    };
    ApplicationDelegate::installProgramServices();
    // EXPECT rather than ASSERT, so one absent service does not hide the others and the release
    // below is still reached.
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
    // The mode is dropped, not stored: after setPreferredSyncMode(2), preferredSyncMode() still
    // returns 0.
    void setPreferredSyncMode(int) override {}
    int preferredSyncMode() const override { return 0; }
    std::shared_ptr<DySyncSource> syncSource() const override { return nullptr; }
    // The source passed in is not kept, so syncSource() goes on returning null.
    void setSyncSource(std::shared_ptr<DySyncSource>) override {}
    // Returns at once without calling the delegate, so a caller that waits for a callback gets
    // none.
    void syncNow(DySyncDelegate*) override {}
};

// The sync window comes with a loaded sync engine only, and goes at the end.
TEST(ProgramServicesTest, TheSyncWindowIsInstalledWhenAnEngineIsLoaded)
{
    // A reference to the standard defaults, not a copy: what installSyncWindow changes there shows
    // up here.
    auto& defaults = platform::UserDefaults::standard();
    // This first call must come before an engine is set below, as it covers the case without one.
    ApplicationDelegate::installSyncWindow();
    EXPECT_FALSE(DySyncWindowSupport::sharedController()) << "no engine, no window";
    EXPECT_FALSE(defaults.boolForKey(QStringLiteral("EnabledSync"))) << "no engine, no Synchronize…";
    // The engine has to be set before the second installSyncWindow, since the same call is now
    // expected to give the opposite result.
    DySync::setSharedSyncManager(std::make_shared<IdleSync>());
    ApplicationDelegate::installSyncWindow();
    EXPECT_TRUE(DySyncWindowSupport::sharedController());
    // The engine's window is on unless the user turned it off.
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("EnabledSync")));
    // An explicit false must win over the value that was on a moment ago, so the reading goes from
    // true to false.
    defaults.setVolatileObject(false, QStringLiteral("EnabledSync"));
    EXPECT_FALSE(defaults.boolForKey(QStringLiteral("EnabledSync")));
    // An invalid QVariant replaces the explicit false, so that this choice does not carry over
    // into later tests.
    defaults.setVolatileObject(QVariant(), QStringLiteral("EnabledSync"));
    // The sync manager is process-wide too, so the idle engine is taken out here and not left for
    // the tests that follow.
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
        // The service goes in before the base set-up, so that whatever the fixture builds there
        // can already find it.
        DySharedTimebarSupport::setSharedService(SharedTimebarExtensions::sharedService());
        CalendarWindowFixture::SetUp();
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the fixture is taken down while the service is still installed,
        // and only then is the service removed.
        CalendarWindowFixture::TearDown();
        DySharedTimebarSupport::setSharedService(nullptr);
    }
};

TEST_F(ClosedWindowTest, AClosedWindowsHourScaleAndEditorGoWithIt)
{
    platform::Window* window = m_controller->window();
    window->display();
    ASSERT_TRUE(SharedTimebarExtensions::sharedTimebarForWindow(window)) << "the day page has its scale";
    // A weak pointer watches the scale without owning it. The shared pointer returned by the
    // lookup ends with this statement, so the test does not prolong the scale's life.
    const std::weak_ptr<Timebar> scale = SharedTimebarExtensions::sharedTimebarForWindow(window);
    // The item views keep their in-place editor for the window this way.
    std::weak_ptr<platform::View> editor;
    {
        // The inner block ends the test's own strong reference to the view. If it lived on to the
        // end of the test, the editor could not have expired at the last check.
        const auto view = std::make_shared<platform::View>(platform::Rect(0, 0, 100, 20));
        SharedTimebarExtensions::setEditorForWindow(view, window);
        editor = view;
    }
    ASSERT_EQ(SharedTimebarExtensions::sharedEditorForWindow(window), editor.lock()) << "kept while the window is open";
    // From here on only the count and the weak pointers are consulted; the raw window pointer owns
    // nothing and is not used after closing.
    m_controller->close();
    // A count of zero shows that the registry let go of its entries; the two checks after it show
    // that no other owner is left.
    EXPECT_EQ(SharedTimebarExtensions::registeredCount(), 0);
    EXPECT_TRUE(scale.expired()) << "nothing else keeps the scale";
    EXPECT_TRUE(editor.expired()) << "nothing else keeps the editor";
}

} // namespace
