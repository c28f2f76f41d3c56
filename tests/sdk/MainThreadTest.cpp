#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "SdkFixture.h"
#include "platform/AnswerThread.h"

using namespace sdk_test;
using sdk::MainThread;

namespace {

TEST(MainThread, CallsFromAnotherThreadRunInTheNextPassOnTheMainThreadWithArgumentFirst) {
    StartupRig rig;
    rig.tw_.Spawn("Queue").AddComponent<MainThread>();
    rig.tw_.Step();  // the queue starts
    const auto mainThread = std::this_thread::get_id();
    std::vector<std::string> order;
    bool onMain = true;
    std::thread sdkThread([&] {
        MainThread::Call([&] {
            order.push_back("no argument");
            onMain = onMain && std::this_thread::get_id() == mainThread;
        });
        MainThread::Call(
            [&](std::any p) {
                order.push_back("argument " + std::to_string(std::any_cast<int>(p)));
                onMain = onMain && std::this_thread::get_id() == mainThread;
            },
            7);
    });
    sdkThread.join();
    EXPECT_TRUE(order.empty());  // nothing runs on the calling thread
    rig.tw_.Step();              // one frame is longer than the 0.01 s between passes
    EXPECT_EQ(order, (std::vector<std::string>{"argument 7", "no argument"}));
    EXPECT_TRUE(onMain);
}

TEST(MainThread, CallsQueuedBeforeTheQueueStartsAreDroppedAndWorkMayQueueWork) {
    StartupRig rig;
    int early = 0, later = 0;
    MainThread::Call([&] { ++early; });
    rig.tw_.Spawn("Queue").AddComponent<MainThread>();
    rig.tw_.Step();
    MainThread::Call([&] { MainThread::Call([&] { ++later; }); });
    rig.tw_.Step(3);
    EXPECT_EQ(early, 0);
    EXPECT_EQ(later, 1);
}

TEST(MainThread, ManyThreadsQueueingWhileTheMainThreadRunsLosesNothing) {
    StartupRig rig;
    rig.tw_.Spawn("Queue").AddComponent<MainThread>();
    rig.tw_.Step();
    constexpr int kThreads = 4, kEach = 500;
    int ran = 0;  // main thread only
    std::atomic<int> queued{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                if ((i + t) % 2)
                    MainThread::Call([&](std::any) { ++ran; }, i);
                else
                    MainThread::Call([&] { ++ran; });
                ++queued;
            }
        });
    while (queued.load() < kThreads * kEach) rig.tw_.Step();
    for (auto& th : threads) th.join();
    rig.tw_.Step(2);
    EXPECT_EQ(ran, kThreads * kEach);
}

}  // namespace

namespace {

// A stand-in SDK's answer thread hands its answers over through the queue: each answer is posted from
// that thread once its latency in game time has passed, and runs on the main thread in the order due.
TEST(MainThread, AStandInsAnswerThreadHandsEachAnswerOverWhenItFallsDue) {
    StartupRig rig;
    rig.tw_.Spawn("Queue").AddComponent<MainThread>();
    rig.tw_.Step();
    const auto mainThread = std::this_thread::get_id();
    std::atomic<int> postedElsewhere = 0;
    platform::AnswerThread answers([&](platform::AnswerThread::Answer a) {
        if (std::this_thread::get_id() != mainThread) ++postedElsewhere;
        MainThread::Call(sdk::Func(std::move(a)));
    });
    std::vector<std::string> order;
    bool onMain = true;
    auto answer = [&](std::string name) {
        return [&, name] {
            order.push_back(name);
            onMain = onMain && std::this_thread::get_id() == mainThread;
        };
    };
    answers.Add(1.0, answer("late"));
    answers.Add(0.5, answer("early"));
    answers.Add(0.5, answer("early, added second"));
    answers.Add(0, answer("now"));
    EXPECT_EQ(answers.Waiting(), 4u);
    answers.Advance(0);  // released, posted, and run at the queue's next pass
    rig.tw_.Step();
    EXPECT_EQ(order, std::vector<std::string>{"now"});
    answers.Advance(0.6);
    rig.tw_.Step();
    EXPECT_EQ(order, (std::vector<std::string>{"now", "early", "early, added second"}));
    answers.Advance(0.4);
    rig.tw_.Step();
    EXPECT_EQ(order.back(), "late");
    EXPECT_EQ(answers.Waiting(), 0u);
    EXPECT_EQ(postedElsewhere.load(), 4);
    EXPECT_TRUE(onMain);
    // Stopped (the quit), the thread hands nothing more over.
    answers.Add(0, answer("after the quit"));
    answers.Stop();
    answers.Advance(1);
    rig.tw_.Step();
    EXPECT_EQ(order.size(), 4u);
}

}  // namespace
