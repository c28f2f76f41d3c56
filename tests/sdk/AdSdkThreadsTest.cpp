// The ad SDK's events cross from its thread to the main thread (run under ThreadSanitizer too).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "AdFixture.h"

using namespace sdk_test;
using ports::AdKind;

TEST(AdSdkThreads, EveryLoadIsAnsweredOnceThroughTheQueueWhileAnotherThreadQueuesToo) {
    platform::AdSdkStandIn ads(7);
    for (int k = 0; k < 3; ++k) {
        ads.Script(static_cast<AdKind>(k)).latency = 0.05;
        ads.Script(static_cast<AdKind>(k)).fill = 0.5;
    }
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
    ads.Advance(now + 1);
    stop = true;
    other.join();
    sdk::MainThread::RunQueued();
    EXPECT_EQ(raisedOnSdkThread.load(), kLoads);
    EXPECT_EQ(handledOnMain, kLoads);
    EXPECT_EQ(foreignHandled, foreign.load());
}

TEST(AdSdkThreads, UnhookingTheSinkWaitsOutARunningOneAndLaterEventsReachNobody) {
    platform::AdSdkStandIn ads;
    std::atomic<int> heard{0};
    ads.SetSinks([&](const ports::AdEvent&) { ++heard; }, nullptr);
    ads.Script(AdKind::Interstitial).latency = 0;
    for (int i = 0; i < 50; ++i) ads.Load(AdKind::Interstitial, "unit");
    std::thread advancer([&] { ads.Advance(1); });
    ads.SetSinks(nullptr, nullptr);
    const int atUnhook = heard.load();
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
        a.f.plugin->ShowRewardVideoWithCallback([&](bool rewarded) { ++(rewarded ? paid : closed); });
        a.Run(0.05);
        a.ads->Answer(i % 2 == 0);
        a.Run(0.1);
    }
    EXPECT_EQ(paid, 10);
    EXPECT_EQ(closed, 10);
}
