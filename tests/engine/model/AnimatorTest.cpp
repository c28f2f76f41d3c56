// The hero's clips: which one its parameters choose, that a clip poses the rig and changes over
// time, and that a change of clip blends instead of jumping.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/RegisterEngine.h"
#include "engine/model/Animator.h"
#include "engine/model/ModelLibrary.h"
#include "engine/scene/MeshRenderer.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// One row of the table: the animator's parameters and the clip they should lead to. The name
// becomes part of the test's name, so it must be unique and free of spaces.
struct ChoiceCase {
    const char* name;
    std::string controller;
    int action, khaidi;
    float speed;
    bool riding;
    AnimClip want;
};

class AnimatorChoice : public ::testing::TestWithParam<ChoiceCase> {};

// Choose depends on the fields set here, so no world, model or frame is needed.
TEST_P(AnimatorChoice, PicksTheClipItsParametersAskFor) {
    const ChoiceCase& c = GetParam();
    Animator a;
    a.runtimeAnimatorController = c.controller;
    a.Action = c.action;
    a.Khaidi = c.khaidi;
    a.speed = c.speed;
    a.riding = c.riding;
    EXPECT_EQ(a.Choose(), c.want);
}

// Rows that set several parameters fix the precedence: riding wins over the punch controller, the
// action and a speed of 9, and the punch controller wins over running at 6. Speed counts by size,
// so -2 walks. The change from walk to run lies somewhere between 2 and 6.
INSTANTIATE_TEST_SUITE_P(
    Clips, AnimatorChoice,
    ::testing::Values(ChoiceCase{"StandingStill", "", 0, 0, 0.0f, false, AnimClip::Idle},
                      ChoiceCase{"Strolling", "", 0, 0, 1.5f, false, AnimClip::Walk},
                      ChoiceCase{"Running", "", 0, 0, 6.0f, false, AnimClip::Run},
                      ChoiceCase{"BackwardsCountsAsMoving", "", 0, 0, -2.0f, false, AnimClip::Walk},
                      ChoiceCase{"NotANumberStandsStill", "", 0, 0, NAN, false, AnimClip::Idle},
                      ChoiceCase{"PunchController", "HeroPunchController", 0, 0, 6.0f, false,
                                 AnimClip::Punch},
                      ChoiceCase{"ShowOffOnTheHeroPage", "", 2, 0, 0.0f, false, AnimClip::Punch},
                      ChoiceCase{"FreedPrisonerWalks", "", 0, 1, 0.0f, false, AnimClip::Walk},
                      ChoiceCase{"SeatedOnTheBike", "HeroPunchController", 2, 0, 9.0f, true, AnimClip::Ride}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

// The angle between q and a node that is not turned, in degrees and without a sign. Two legs swung
// equally far in opposite directions give the same number.
float TurnDegrees(Quaternion q) {
    return Quaternion::Angle(q, Quaternion{});
}

// A world holding the hero from the real assets folder. The animator sits on the parent and the
// renderer on its child "Model", so a pose has to cross from one object to the other to show up in
// nodeTurns.
struct HeroOnStage {
    engine::testing::TestWorld tw;
    GameObject* hero = nullptr;
    Animator* anim = nullptr;
    MeshRenderer* mr = nullptr;
    // A copy, used to look up node numbers by name without going back to the library.
    Model model;
    HeroOnStage() {
        ModelLibrary::Clear();
        ModelLibrary::SetRoot(std::string(HR_SOURCE_DIR) + "/assets");
        RegisterEngineComponents(tw.registry());
        tw.world().MakeCurrent();
        hero = &tw.Spawn("Hero1");
        GameObject& body = tw.Spawn("Model", &hero->transform());
        mr = &body.AddComponent<MeshRenderer>();
        mr->model = AssetRef{"model:Hero1"};
        anim = &hero->AddComponent<Animator>();
        model = *ModelLibrary::Find("model:Hero1");
    }
    ~HeroOnStage() { ModelLibrary::Clear(); }
    // The turn last posed for the named node. An unknown name, or a list that does not reach that
    // node yet, counts as not turned.
    Quaternion Turn(const char* node) const {
        const int i = model.FindNode(node);
        return i >= 0 && static_cast<std::size_t>(i) < mr->nodeTurns.size()
                   ? mr->nodeTurns[static_cast<std::size_t>(i)]
                   : Quaternion{};
    }
    // Moves the hero along +Z at `speed` for `seconds`.
    void Walk(float speed, float seconds) {
        // 60 steps make a second, so 0.5 s is 30 steps and 1.0f / 60 is a single one. The speed is
        // not handed to the animator; the clip has to follow from the change of position. Speed 0
        // simply lets frames pass.
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            hero->transform().SetPosition(hero->transform().position() + Vector3{0, 0, speed / 60});
            tw.Step();
        }
    }
};

}  // namespace

TEST(Animator, WalkingSwingsTheLegsInTurnAndStoppingBlendsBackToIdle) {
    HeroOnStage s;
    s.Walk(0, 0.5f);
    EXPECT_EQ(s.anim->clip(), AnimClip::Idle);
    EXPECT_LT(TurnDegrees(s.Turn("LegL")), 1.0f);
    s.Walk(2.0f, 1.0f);
    EXPECT_EQ(s.anim->clip(), AnimClip::Walk);
    // Over half a stride the legs swing through: each one's turn changes, and they point opposite ways.
    float largest = 0;
    for (int i = 0; i < 30; ++i) {
        s.Walk(2.0f, 1.0f / 60);
        const Quaternion l = s.Turn("LegL"), r = s.Turn("LegR");
        largest = std::max(largest, TurnDegrees(l));
        // Both legs must be turned equally far, which alone would also hold if they swung
        // together.
        EXPECT_NEAR(TurnDegrees(l), TurnDegrees(r), 1.0f);
        // With the legs at +20 and -20 degrees the angle between them is 40, above the 30 asked
        // for; swinging together it would be near 0. Small turns are skipped because the 1 degree
        // tolerance would swamp them.
        if (TurnDegrees(l) > 5) {
            EXPECT_GT(Quaternion::Angle(l, r), TurnDegrees(l) * 1.5f);
        }
    }
    // Guards against a pose that hardly moves, which would meet the checks in the loop.
    EXPECT_GT(largest, 15.0f);
    // Stopped: the clip changes at once, the pose follows over the cross-fade.
    const float swing = TurnDegrees(s.Turn("LegL"));
    s.Walk(0, 1.0f / 60);
    s.Walk(0, 0.5f);
    EXPECT_EQ(s.anim->clip(), AnimClip::Idle);
    // Half a second is allowed for the cross-fade to finish; the swing at the moment of stopping
    // is printed for comparison if it fails.
    EXPECT_LT(TurnDegrees(s.Turn("LegL")), 1.0f) << "was " << swing;
}

TEST(Animator, APunchControllerThrustsAnArmForward) {
    HeroOnStage s;
    s.anim->runtimeAnimatorController = "HeroPunchController";
    float most = 0;
    for (int i = 0; i < 60; ++i) {
        s.tw.Step();
        // Takes the furthest turn of either arm over one second, since neither the arm nor the
        // moment of the thrust is fixed here.
        most = std::max({most, TurnDegrees(s.Turn("ArmR")), TurnDegrees(s.Turn("ArmL"))});
    }
    EXPECT_EQ(s.anim->clip(), AnimClip::Punch);
    EXPECT_GT(most, 80.0f);
}
