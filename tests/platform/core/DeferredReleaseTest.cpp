#include "platform/core/DeferredRelease.h"
#include "platform/core/SharedInstances.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QStringList>
#include <QTimer>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace platform;

TEST(DeferredRelease, HeldUntilTheEventThatHandedItOverHasReturned)
{
    // Outside any loop nothing is being handled: it goes at once.
    auto object = std::make_shared<int>(1);
    std::weak_ptr<int> weak = object;
    DeferredRelease::afterEvent(std::move(object));
    EXPECT_TRUE(weak.expired());

    // Handed over by an event of a running loop: a pass of the loop made
    // inside that event's handler keeps it; the loop's next turn ends it.
    QEventLoop loop;
    bool keptThroughInnerPass = false;
    bool goneOnNextEvent = false;
    QTimer::singleShot(0, &loop, [&] {
        auto held = std::make_shared<int>(2);
        weak = held;
        DeferredRelease::afterEvent(std::move(held));
        QCoreApplication::processEvents();
        keptThroughInnerPass = !weak.expired();
        QTimer::singleShot(0, &loop, [&] {
            goneOnNextEvent = weak.expired();
            loop.quit();
        });
    });
    loop.exec();
    EXPECT_TRUE(keptThroughInnerPass);
    EXPECT_TRUE(goneOnNextEvent);

    // What is still held when the loop ends goes with releaseAll.
    QTimer::singleShot(0, &loop, [&] {
        auto held = std::make_shared<int>(3);
        weak = held;
        DeferredRelease::afterEvent(std::move(held));
        loop.quit();
    });
    loop.exec();
    DeferredRelease::releaseAll();
    EXPECT_TRUE(weak.expired());
}

TEST(SharedInstances, ReleasedTheLatestFirstEachOnceWithWhatTheyRegisterMeanwhile)
{
    QStringList released;
    SharedInstances::releaseAtEnd([&] { released << "first"; });
    SharedInstances::releaseAtEnd([&] {
        released << "second";
        // A release that makes another instance: it goes in the same end.
        SharedInstances::releaseAtEnd([&] { released << "made while ending"; });
    });
    SharedInstances::releaseAtEnd([&] { throw std::runtime_error("broken"); });
    SharedInstances::releaseAtEnd([&] { released << "third"; });
    SharedInstances::releaseAll();
    EXPECT_EQ(released, (QStringList{"third", "second", "made while ending", "first"}));
    SharedInstances::releaseAll();
    EXPECT_EQ(released.size(), 4) << "each once";
}
