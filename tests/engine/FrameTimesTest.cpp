#include <gtest/gtest.h>

#include "engine/FrameTimes.h"

using engine::FrameTimes;

// The figures cover the newest frames only, the 99th percentile is the nearest rank (the slowest frame
// when fewer than a hundred are asked for), and a full ring drops its oldest frames.
TEST(FrameTimes, LastFramesMeanPercentileAndWrap) {
    FrameTimes t;
    EXPECT_EQ(t.Last().frames, 0u);
    for (int i = 1; i <= 200; ++i) t.Add(i);  // 1 … 200 ms
    auto last10 = t.Last(10);
    EXPECT_EQ(last10.frames, 10u);
    EXPECT_DOUBLE_EQ(last10.meanMs, 195.5);
    EXPECT_DOUBLE_EQ(last10.p99Ms, 200);
    auto all = t.Last();
    EXPECT_EQ(all.frames, 200u);
    EXPECT_DOUBLE_EQ(all.p99Ms, 198);  // rank 198 of 200
    EXPECT_DOUBLE_EQ(all.maxMs, 200);

    for (std::size_t i = 0; i < FrameTimes::kCapacity; ++i) t.Add(1);
    t.Add(50);
    auto wrapped = t.Last();
    EXPECT_EQ(wrapped.frames, FrameTimes::kCapacity);
    EXPECT_DOUBLE_EQ(wrapped.maxMs, 50);  // the 200 ms frames dropped out
    EXPECT_DOUBLE_EQ(t.Last(1).meanMs, 50);
    EXPECT_EQ(t.total(), 200 + FrameTimes::kCapacity + 1);
}
