/*
 * Checks the easing curves by evaluating them directly, and the tween system by starting tweens in
 * a test world and advancing its clock in fixed steps. Results are read from the values a
 * component recorded, from a transform, or from tweened fields. Callbacks and fields are found by
 * name through the registry, so a component type is registered before a tween refers to its
 * members. A tween count of zero shows that finished or abandoned tweens were removed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Log.h"
#include "engine/Tween.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using engine::testing::TestWorld;

namespace {

// Records every value a tween passes to Step and counts the calls to Done. Register publishes both
// as operations, which is what lets OnUpdate("Step") and OnComplete("Done") find them by text.
class Fader : public Behaviour {
public:
    std::vector<float> values;
    int completed = 0;
    void Step(float v) { values.push_back(v); }
    void Done() { ++completed; }
    static void Register(Registry& r) {
        r.Class<Fader>("Fader").Operation("Step", &Fader::Step).Operation("Done", &Fader::Done);
    }
};

// Registers Fader on construction, so each test can name its operations at once. The step length
// is a parameter because some tests match recorded values to exact times.
struct TweenWorld : TestWorld {
    explicit TweenWorld(float dt = 1.0f / 60.0f) : TestWorld(dt) { Fader::Register(registry()); }
    TweenSystem& tweens() { return world().tweens(); }
};

}  // namespace

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOne) {
    // Relies on the Ease values running from 0 without gaps up to Count, so a new curve placed
    // before Count is tested without further change.
    for (int i = 0; i < static_cast<int>(Ease::Count); ++i) {
        Ease e = static_cast<Ease>(i);
        SCOPED_TRACE(EaseName(e));
        EXPECT_NEAR(Evaluate(e, 0), 0, 1e-6);
        EXPECT_NEAR(Evaluate(e, 1), 1, 1e-6);
        // Close to the ends the curve is close to its end values too (no jump at the edges).
        EXPECT_NEAR(Evaluate(e, 1e-4f), 0, 0.02);
        EXPECT_NEAR(Evaluate(e, 1 - 1e-4f), 1, 0.02);
    }
}

TEST(Easing, TheTableTheTweensReadFollowsTheExactCurve) {
    for (int i = 0; i < static_cast<int>(Ease::Count); ++i) {
        Ease e = static_cast<Ease>(i);
        if (!IsTabled(e)) continue;
        SCOPED_TRACE(EaseName(e));
        const float* table = EaseTable(e);
        float worst = 0;
        // Takes 4001 samples including both ends and keeps the largest gap between table and
        // curve. Inside the range 2e-3 is allowed, but 0 and 1 must come out exactly.
        for (int k = 0; k <= 4000; ++k) {
            float t = k / 4000.0f;
            worst = std::max(worst, std::fabs(EvaluateTabled(table, t) - Evaluate(e, t)));
        }
        EXPECT_LT(worst, 2e-3f);
        EXPECT_EQ(EvaluateTabled(table, 0), 0);
        EXPECT_EQ(EvaluateTabled(table, 1), 1);
    }
}

TEST(Easing, InOutCurvesPassTheMiddle) {
    // These curves are point-symmetric about the middle, so even those that overshoot or bounce
    // must pass through 0.5 at half time.
    for (Ease e : {Ease::InOutQuad, Ease::InOutCubic, Ease::InOutSine, Ease::InOutExpo, Ease::InOutCirc,
                   Ease::InOutBack, Ease::InOutElastic, Ease::InOutBounce}) {
        SCOPED_TRACE(EaseName(e));
        EXPECT_NEAR(Evaluate(e, 0.5f), 0.5f, 1e-3);
    }
}

TEST(Tween, ValueTweenCallsNamedOperationsWithDefaultsOneSecondOutExpo) {
    TweenWorld w;
    auto& f = w.Spawn("F").AddComponent<Fader>();
    // Neither duration nor ease is given, so this pins the defaults. OutExpo at 0.5 is 1 - 2^-5,
    // about 0.969, hence a value near 9.69 half a second in.
    w.tweens().Value(f, 0.0f, 10.0f).OnUpdate("Step").OnComplete("Done");
    w.Advance(0.5);
    ASSERT_FALSE(f.values.empty());
    EXPECT_NEAR(f.values.back(), 10 * Evaluate(Ease::OutExpo, 0.5f), 0.2);
    EXPECT_EQ(f.completed, 0);
    w.Advance(0.6);
    EXPECT_FLOAT_EQ(f.values.back(), 10);
    EXPECT_EQ(f.completed, 1);
    EXPECT_EQ(w.tweens().Count(), 0u);
}

TEST(Tween, DurationZeroJumpsAndDelayWaits) {
    TweenWorld w;
    auto& f = w.Spawn("F").AddComponent<Fader>();
    // With no duration, the first step makes a single update with the end value and completes at
    // once; the start value 1 is never reported.
    w.tweens().Value(f, 1.0f, 5.0f, 0).OnUpdate("Step").OnComplete("Done");
    w.Step();
    ASSERT_EQ(f.values.size(), 1u);
    EXPECT_FLOAT_EQ(f.values[0], 5);
    EXPECT_EQ(f.completed, 1);

    f.values.clear();
    // Nothing is reported during the delay, not even the start value. At 0.75 s the tween is 0.25
    // s into its 0.5 s, so a linear run stands at 0.5.
    w.tweens().Value(f, 0.0f, 1.0f, 0.5f).SetDelay(0.5f).SetEase(Ease::Linear).OnUpdate("Step");
    w.Advance(0.45);
    EXPECT_TRUE(f.values.empty());
    w.Advance(0.3);
    ASSERT_FALSE(f.values.empty());
    EXPECT_NEAR(f.values.back(), 0.5, 0.05);
}

TEST(Tween, UnknownCallbackNameLogsOnceAndTheTweenStillRuns) {
    TweenWorld w;
    Log::SetConsole(nullptr, nullptr);
    Log::Clear();
    auto& f = w.Spawn("F").AddComponent<Fader>();
    // The tween lasts about six frames, yet the bad name may be reported only once, not on each
    // update.
    w.tweens().Value(f, 0.0f, 1.0f, 0.1f).OnUpdate("Nope");
    w.Advance(0.2);
    EXPECT_EQ(Log::Count(LogLevel::Error), 1u);
}

TEST(Tween, PingPongIsSymmetricAndCountsWholeCycles) {
    TweenWorld w(0.01f);
    auto& f = w.Spawn("F").AddComponent<Fader>();
    w.tweens()
        .Value(f, 0.0f, 1.0f, 1.0f)
        .SetEase(Ease::InOutSine)
        .SetLoop(LoopType::PingPong, 2)
        .OnUpdate("Step")
        .OnComplete("Done");
    // One cycle is there and back, so 2 cycles of 2 x 1 s end at 4 s. Done is called once for the
    // whole run, not per cycle.
    w.Advance(4.05);
    // With steps of 0.01 s, values[k] belongs to time (k + 1) / 100. For i = 10 the loop below
    // compares index 9 (0.10 s) with index 189 (1.90 s).
    ASSERT_GE(f.values.size(), 400u);
    // The way back mirrors the way there: value at t equals value at 2 - t.
    for (int i = 10; i < 100; i += 10)
        EXPECT_NEAR(f.values[static_cast<std::size_t>(i - 1)], f.values[static_cast<std::size_t>(199 - i)],
                    1e-3);
    EXPECT_EQ(f.completed, 1);
    EXPECT_NEAR(f.values.back(), 0, 1e-4);
}

TEST(Tween, StopsWithoutCallbacksWhenItsObjectIsDestroyedOrDeactivated) {
    TweenWorld w;
    auto& a = w.Spawn("A").AddComponent<Fader>();
    auto& b = w.Spawn("B");
    w.tweens().Value(a, 0.0f, 1.0f).OnComplete("Done");
    w.tweens().Move(b, {10, 0, 0});
    w.Step();
    a.gameObject().SetActive(false);
    w.world().Destroy(&b);
    // Two seconds is past the default one-second duration, so a tween that had survived would have
    // called Done by now.
    w.Advance(2);
    EXPECT_EQ(a.completed, 0);
    EXPECT_EQ(w.tweens().Count(), 0u);
}

TEST(Tween, ScaledTimeStopsUnderTimeScaleZeroUnlessIgnored) {
    TweenWorld w;
    auto& a = w.Spawn("A");
    auto& b = w.Spawn("B");
    w.tweens().MoveLocal(a, {1, 0, 0}, 0.5f);
    w.tweens().MoveLocal(b, {1, 0, 0}, 0.5f).SetIgnoreTimeScale();
    // Set after both tweens exist. The world still steps for one second, but only the tween that
    // ignores the scale sees time pass, and it reaches its end after 0.5 s.
    Time::timeScale = 0;
    w.Advance(1);
    EXPECT_FLOAT_EQ(a.transform().localPosition().x, 0);
    EXPECT_FLOAT_EQ(b.transform().localPosition().x, 1);
}

TEST(Tween, RepeatedIdenticalTransformRequestKeepsOneTween) {
    TweenWorld w;
    auto& go = w.Spawn("Spinner");
    for (int frame = 0; frame < 300; ++frame) {
        // The same request arrives every frame and must leave the running tween alone. If each one
        // restarted it, the angle would stay near 0; if each one added a tween, the count would
        // grow.
        w.tweens().RotateAxis(go, 1, 60, 2.0f).SetEase(Ease::Linear).SetLoop(LoopType::PingPong);
        w.Step();
        EXPECT_EQ(w.tweens().Count(), 1u);
    }
    // Five seconds in: 2 s there, 2 s back, 1 s there again -> 30 degrees.
    EXPECT_NEAR(go.transform().localEulerAngles().y, 30, 1.0);
}

TEST(Tween, SideBySideTweensLeaveTheValueOfTheOneThatEndsLast) {
    TweenWorld w;
    auto& go = w.Spawn("Element");
    go.transform().SetLocalScale({0, 0, 1});
    // Both tweens write the same scale, and the second does not replace the first. The exit stops
    // writing at 0.1 s, while the entry goes on until 0.5 s and so sets the final value.
    w.tweens().Scale(go, {1, 1, 1}, 0.5f);                        // entry
    w.tweens().Scale(go, {0, 0, 1}, 0.1f).SetEase(Ease::Linear);  // exit, ends first
    w.Advance(0.6);
    EXPECT_FLOAT_EQ(go.transform().localScale().x, 1);
}

TEST(Tween, MovesAlongANamedPathAtASpeedFacingAlongIt) {
    TweenWorld w(0.02f);
    auto& plane = w.Spawn("Plane");
    // Two legs of 100 units meet at a right angle. At 50 units per second the 200 units take 4 s,
    // so the waits below, 4.1 s in all, run past the end.
    w.tweens().DefinePath("AirplaneMove", {{0, 10, 0}, {0, 10, 100}, {100, 10, 100}});
    w.tweens().MovePath(plane, "AirplaneMove").SetSpeed(50).SetEase(Ease::Linear).SetOrientToPath();
    w.Advance(1.0);  // 50 units along the first leg
    EXPECT_NEAR(plane.transform().position().z, 50, 1.5);
    EXPECT_NEAR(plane.transform().forward().z, 1, 1e-3);
    w.Advance(2.0);  // 150 units: half way along the second leg, heading +x
    EXPECT_NEAR(plane.transform().position().x, 50, 1.5);
    EXPECT_NEAR(plane.transform().forward().x, 1, 1e-3);
    w.Advance(1.1);
    EXPECT_NEAR(plane.transform().position().x, 100, 1e-3);
    EXPECT_EQ(w.tweens().Count(), 0u);
}

TEST(Tween, RotationTurnsTheShortWayRound) {
    TweenWorld w;
    auto& go = w.Spawn("G");
    go.transform().SetLocalEulerAngles({0, 350, 0});
    // From 350 to 10 the short way is 20 degrees forward through 360, so half way is 0. Plain
    // interpolation of the two numbers would pass through 180 instead.
    w.tweens().RotateAxis(go, 1, 10, 1.0f).SetEase(Ease::Linear);
    w.Advance(0.5);
    EXPECT_NEAR(go.transform().localEulerAngles().y, 0, 0.6);
}

namespace {

// Offers one field of each kind the field tweens must tell apart: a float with a change hook, a
// colour, and an int that a float tween has to refuse.
class Glow : public Behaviour {
public:
    float alpha = 0;
    Color tint{0, 0, 0, 1};
    int level = 0;
    int changes = 0;
    void Changed() { ++changes; }
    static void Register(Registry& r) {
        r.Class<Glow>("Glow")
            .Field("alpha", &Glow::alpha, &Glow::Changed)
            .Field("tint", &Glow::tint)
            .Field("level", &Glow::level);
    }
};

}  // namespace

TEST(FieldTweens, AnyRegisteredFloatOrColourFieldTweensFromItsValueNow) {
    TweenWorld tw;
    Glow::Register(tw.registry());
    GameObject& go = tw.Spawn("Glow");
    Glow& g = go.AddComponent<Glow>();
    Log::Clear();
    // A plain assignment does not run the change hook, so any count in changes comes from the
    // tween.
    g.alpha = 0.25f;
    tw.tweens().Field(g, "alpha", 1.0f, 1).SetEase(Ease::Linear);
    tw.tweens().Field(g, "tint", Color{1, 0.5f, 0, 1}, 1).SetEase(Ease::Linear);
    tw.Advance(0.5);
    EXPECT_NEAR(g.alpha, 0.625f, 0.02f);  // halfway from where it stood, not from zero
    EXPECT_NEAR(g.tint.g, 0.25f, 0.02f);
    EXPECT_GT(g.changes, 0);  // written through the field, so its change hook runs
    tw.Advance(0.6);
    EXPECT_FLOAT_EQ(g.alpha, 1.0f);
    EXPECT_FLOAT_EQ(g.tint.r, 1.0f);
    EXPECT_EQ(Log::Count(LogLevel::Error), 0u);
}

TEST(FieldTweens, AMissingOrNonFloatFieldIsAnErrorAndNothingRuns) {
    TweenWorld tw;
    Glow::Register(tw.registry());
    Glow& g = tw.Spawn("Glow").AddComponent<Glow>();
    Log::Clear();
    // An unknown name, an int field and a colour field given a Vector3 are each refused with one
    // error and no tween. Chaining OnComplete onto a refused request must still work.
    tw.tweens().Field(g, "alhpa", 1.0f).OnComplete("Done");
    tw.tweens().Field(g, "level", 5.0f);
    tw.tweens().Field(g, "tint", Vector3{1, 1, 1});
    EXPECT_EQ(tw.tweens().Count(), 0u);
    EXPECT_EQ(Log::Count(LogLevel::Error), 3u);
    EXPECT_TRUE(Log::Contains("Glow has no float field alhpa to tween"));
    tw.Advance(1.1);
    EXPECT_EQ(g.level, 0);
}

TEST(FieldTweens, ATweenWhoseComponentIsGoneStopsQuietly) {
    TweenWorld tw;
    Glow::Register(tw.registry());
    GameObject& go = tw.Spawn("Glow");
    Glow& g = go.AddComponent<Glow>();
    tw.tweens().Field(g, "alpha", 1.0f, 1);
    tw.Advance(0.2);
    // The tween is part way through when its target goes. From here on g refers to a destroyed
    // component and must not be read.
    tw.world().Destroy(&go);
    Log::Clear();
    tw.Advance(1);
    EXPECT_EQ(Log::Count(LogLevel::Error), 0u);
}
