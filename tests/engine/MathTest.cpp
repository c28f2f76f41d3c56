/*
 * Checks rotations, angle differences, number formatting and the in-memory log against values
 * worked out by hand. Vectors are compared component by component within a tolerance, because the
 * trigonometry behind them rounds.
 */
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/Math.h"

using namespace engine;

namespace {
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Quaternion, EulerRoundTripsThroughEulerAngles) {
    // Angles must come back in the form they went in: 350 and 270 return as such, not as -10 and
    // -90, which describe the same turn.
    const Vector3 cases[] = {{0, 0, 0}, {10, 20, 30}, {0, 270, 0}, {45, 0, 0}, {350, 10, 5}, {0, 0, 90}};
    for (Vector3 e : cases) {
        SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
        ExpectNear(Quaternion::Euler(e).EulerAngles(), e);
    }
}

TEST(Quaternion, YawTurnsForwardTowardsRight) {
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::Forward(), Vector3::Right());
    ExpectNear(Quaternion::Euler(-90, 0, 0) * Vector3::Forward(), Vector3::Up());
}

TEST(Quaternion, LookRotationFacesTheDirection) {
    const Vector3 dirs[] = {{1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {0, 1, 0}, {0, -1, 0.001f}};
    for (Vector3 d : dirs) ExpectNear(Quaternion::LookRotation(d) * Vector3::Forward(), d.Normalized());
}

TEST(Angles, DeltaAngleTakesTheShorterWay) {
    EXPECT_FLOAT_EQ(DeltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(DeltaAngle(10, 350), -20);
    // At exactly half a turn both ways are equally long, and the positive one is the rule.
    EXPECT_FLOAT_EQ(DeltaAngle(0, 180), 180);
}

TEST(Format, ValuesAsTheGameShowsThem) {
    EXPECT_EQ(FormatBool(true), "True");
    EXPECT_EQ(FormatBool(false), "False");
    EXPECT_EQ(FormatFloat(0.1f), "0.1");
    EXPECT_EQ(FormatFloat(2.0), "2");
    // As a float 1.15 is really about 1.14999998, so the text has to be rounded to the digits a
    // float can carry.
    EXPECT_EQ(FormatFloat(1.15f), "1.15");
}

TEST(Log, CountsLinesAndKeepsNumbersRunning) {
    Log::SetConsole(nullptr, nullptr);
    Log::Clear();
    std::uint64_t first = Log::Next();
    Log::Info() << "a " << 1;
    Log::Error("web") << "b";
    EXPECT_EQ(Log::Count(LogLevel::Error), 1u);
    auto lines = Log::Since(first);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "a 1");
    EXPECT_EQ(lines[1].category, "web");
    EXPECT_EQ(lines[1].n, first + 1);
}
