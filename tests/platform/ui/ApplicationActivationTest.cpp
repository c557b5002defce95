/*
 * These tests switch the application between active and inactive by hand and watch two effects:
 * the notifications posted and which windows stay visible. Three windows cover the cases of one
 * hidden by the switch, one that was never shown and one that does not take part.
 */
#include "platform/core/NotificationCenter.h"
#include "platform/ui/ApplicationActivation.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Collects notification names in the order they arrive; it is an Object so that it can be
// registered as an observer.
struct Recorder : Object {
    std::vector<QString> names;
};

TEST(ApplicationActivation, WindowsThatHideOnDeactivationComeBackAfterIt)
{
    // Sets a known state before the observer is added, so this call leaves nothing in the
    // recorder.
    ApplicationActivation::setActive(true);
    auto recorder = std::make_shared<Recorder>();
    for (const QString& name : {ApplicationActivation::DidResignActiveNotification, ApplicationActivation::DidBecomeActiveNotification})
        NotificationCenter::defaultCenter().addObserver(recorder, name, QVariant(),
                                                        [r = recorder.get()](const Notification& n) { r->names.push_back(n.name); });
    auto hiding = std::make_shared<Window>(Rect(10, 10, 100, 100));
    // Set to hide like the first window but never ordered front, so reactivation has nothing to
    // bring back.
    auto hiddenAlready = std::make_shared<Window>(Rect(10, 10, 100, 100));
    auto staying = std::make_shared<Window>(Rect(10, 10, 100, 100));
    hiding->setHidesOnDeactivate(true);
    hiddenAlready->setHidesOnDeactivate(true);
    hiding->orderFront();
    staying->orderFront();

    ApplicationActivation::setActive(false);
    EXPECT_FALSE(ApplicationActivation::isActive());
    EXPECT_FALSE(hiding->isVisible());
    EXPECT_TRUE(staying->isVisible());
    EXPECT_EQ(recorder->names, std::vector<QString>{ApplicationActivation::DidResignActiveNotification});
    ApplicationActivation::setActive(false);
    EXPECT_EQ(recorder->names.size(), 1u) << "no change, no notification";

    ApplicationActivation::setActive(true);
    EXPECT_TRUE(hiding->isVisible());
    EXPECT_FALSE(hiddenAlready->isVisible()) << "only what the deactivation hid comes back";
    EXPECT_EQ(recorder->names.back(), ApplicationActivation::DidBecomeActiveNotification);

    // Ordered out while the application is inactive: it stays out.
    ApplicationActivation::setActive(false);
    // An explicit orderOut overrides the pending return, although the deactivation had already
    // hidden the window.
    hiding->orderOut();
    ApplicationActivation::setActive(true);
    EXPECT_FALSE(hiding->isVisible());
}

} // namespace
