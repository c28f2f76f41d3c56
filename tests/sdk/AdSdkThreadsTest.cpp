// The ad SDK's events cross from its thread to the main thread (run under ThreadSanitizer too).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "AdFixture.h"

using namespace sdk_test;
using ports::AdKind;

// Loads 300 ads while a second thread keeps posting to the same main-thread queue. The sink runs
// on the SDK's thread and only counts and posts; the posted call does its work when the main
// thread drains the queue. In the end each load must have raised one event and every posted call
// must have run once.
TEST(AdSdkThreads, EveryLoadIsAnsweredOnceThroughTheQueueWhileAnotherThreadQueuesToo) {
    platform::AdSdkStandIn ads(7);
    for (int k = 0; k < 3; ++k) {
        // 0.05 s is three of the 1/60 s steps below, so loads of different kinds overlap and
        // answers arrive while later loads are still being made.
        ads.Script(static_cast<AdKind>(k)).latency = 0.05;
        // With half the loads unfilled both outcomes occur, and a failure has to count as an
        // answer just like a fill.
        ads.Script(static_cast<AdKind>(k)).fill = 0.5;
    }
    // Atomic because the SDK's thread increments it. handledOnMain can stay a plain int only as
    // long as queued calls run on the main thread; ThreadSanitizer would report it otherwise.
    std::atomic<int> raisedOnSdkThread{0};
    int handledOnMain = 0;
    const std::thread::id main = std::this_thread::get_id();
    ads.SetSinks(
        [&](const ports::AdEvent&) {
            if (std::this_thread::get_id() != main) ++raisedOnSdkThread;
            sdk::MainThread::Call([&] { ++handledOnMain; });
        },
        nullptr);
    std::atomic<bool> stop{false};
    std::atomic<int> foreign{0};
    int foreignHandled = 0;
    // The foreign producer. It counts a call only after queueing it, and the queued call
    // increments a plain int, so both totals agree only if the queue loses and repeats nothing
    // under contention.
    std::thread other([&] {
        while (!stop) {
            sdk::MainThread::Call([&] { ++foreignHandled; });
            ++foreign;
            std::this_thread::yield();
        }
    });
    constexpr int kLoads = 300;
    double now = 0;
    for (int i = 0; i < kLoads; ++i) {
        ads.Load(static_cast<AdKind>(i % 3), "unit");
        now += 1.0 / 60;
        ads.Advance(now);
        sdk::MainThread::RunQueued();
    }
    // One more second lets the loads from the last few frames reach their latency; without it
    // their answers would be missing from the totals.
    ads.Advance(now + 1);
    stop = true;
    // Join before the last drain. Otherwise the thread could queue and count a call after
    // RunQueued had finished, and foreign would be ahead of foreignHandled.
    other.join();
    sdk::MainThread::RunQueued();
    EXPECT_EQ(raisedOnSdkThread.load(), kLoads);
    EXPECT_EQ(handledOnMain, kLoads);
    EXPECT_EQ(foreignHandled, foreign.load());
}

// SetSinks races with a thread that is delivering events. Once it returns, the old sink must
// neither be running nor be called again, because a caller may then destroy what the sink
// captured.
TEST(AdSdkThreads, UnhookingTheSinkWaitsOutARunningOneAndLaterEventsReachNobody) {
    platform::AdSdkStandIn ads;
    std::atomic<int> heard{0};
    ads.SetSinks([&](const ports::AdEvent&) { ++heard; }, nullptr);
    // Zero latency makes the loads due at the first Advance, so the other thread has a burst to
    // deliver while the sink is being removed.
    ads.Script(AdKind::Interstitial).latency = 0;
    for (int i = 0; i < 50; ++i) ads.Load(AdKind::Interstitial, "unit");
    std::thread advancer([&] { ads.Advance(1); });
    ads.SetSinks(nullptr, nullptr);
    // The count may be anything here, depending on how far the other thread got. Only growth after
    // this point is an error.
    const int atUnhook = heard.load();
    // The join lets the other thread finish its deliveries first, so a late call to the old sink
    // would show in the comparison.
    advancer.join();
    EXPECT_EQ(heard.load(), atUnhook);
    ads.Stop();  // joins; a second stop (the destructor's) is harmless
}

TEST(AdSdkThreads, TheAdapterSeesEveryOutcomeOnTheMainThreadOverManyVideos) {
    AdRig a;
    int paid = 0, closed = 0;
    for (int i = 0; i < 20; ++i) {
        a.f.plugin->RequestRewardedVideoAd();
        ASSERT_TRUE(a.RewardedLoaded());
        // The counters are plain ints on purpose: a callback on the SDK's thread would be a data
        // race for ThreadSanitizer to report.
        a.f.plugin->ShowRewardVideoWithCallback([&](bool rewarded) { ++(rewarded ? paid : closed); });
        a.Run(0.05);
        // Even rounds answer true and odd ones false, so i = 0 to 19 gives ten paid and ten
        // closed.
        a.ads->Answer(i % 2 == 0);
        a.Run(0.1);
    }
    EXPECT_EQ(paid, 10);
    EXPECT_EQ(closed, 10);
}

// What the desktop ad SDK answers, by the device's state and what is on screen.
TEST(AdSdkStandIn, LoadsAndShowsAnswerByTheDeviceAndTheScreen) {
    using T = ports::AdEventType;
    enum class Setup { Offline, EmptyUnit, SecondShow, Dropped, Scripted };
    struct Case {
        const char* what;
        Setup setup;
        T last;
        const char* error;
    };
    const Case cases[] = {
        {"no reachability", Setup::Offline, T::FailedToLoad, "Network Error"},
        {"no ad-unit id", Setup::EmptyUnit, T::FailedToLoad, "Invalid ad unit"},
        {"a second full-screen ad", Setup::SecondShow, T::FailedToPresent, "Another ad is showing"},
        {"the held ad expired", Setup::Dropped, T::FailedToPresent, "Ad not ready"},
        {"a scripted failure first", Setup::Scripted, T::FailedToLoad, "No fill"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reachability is global to the process, so each case sets it, and the end of the test
        // puts it back for the tests that follow.
        engine::Application::SetInternetReachability(
            c.setup == Setup::Offline ? engine::NetworkReachability::NotReachable
                                      : engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        platform::AdSdkStandIn ads;
        // The sink appends on the SDK's thread while the test reads the list, so both sides take
        // this mutex.
        std::mutex m;
        std::vector<ports::AdEvent> got;
        ads.SetSinks(
            [&](const ports::AdEvent& e) {
                std::lock_guard lock(m);
                got.push_back(e);
            },
            nullptr);
        // The 0.5 s latency lies between the two Advance calls: nothing is held at 0.4, and the
        // answer is in by 1.
        ads.Script(AdKind::Rewarded).latency = 0.5;
        // The first entry decides the first load. This case loads once, so the true is never
        // reached and the failure stays the last event.
        if (c.setup == Setup::Scripted) ads.Script(AdKind::Rewarded).script = {false, true};
        ads.Load(AdKind::Rewarded, c.setup == Setup::EmptyUnit ? "" : "unit");
        ads.Advance(0.4);
        EXPECT_FALSE(ads.Held(AdKind::Rewarded)) << "not before its latency";
        ads.Advance(1);
        if (c.setup == Setup::SecondShow) {
            ads.Load(AdKind::Interstitial, "unit");
            ads.Advance(2);
            // The interstitial goes up first, so the rewarded ad is refused although it is loaded,
            // and the one on screen stays.
            ads.Show(AdKind::Interstitial, "unit");
            ads.Show(AdKind::Rewarded, "unit");
            ads.Advance(2.1);
            EXPECT_EQ(ads.Showing()->kind, AdKind::Interstitial);
        }
        if (c.setup == Setup::Dropped) {
            ads.Drop(AdKind::Rewarded);
            ads.Show(AdKind::Rewarded, "unit");
            ads.Advance(1.1);
        }
        std::lock_guard lock(m);
        // Stops here when no event came, since back() on an empty vector is undefined.
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(got.back().type, c.last) << ports::AdEventName(got.back().type);
        EXPECT_EQ(got.back().error, c.error);
    }
    engine::Application::SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
}
