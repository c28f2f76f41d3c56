#pragma once
// A small playing-scene world: the engine's and this module's classes registered, a fresh preference
// store and fresh cross-scene state, and recording stand-ins for the components of other modules
// (services facade, camera rig, minimap, targets, page animator, element mover, loading bar, the
// parked bikes' colliders), registered under the names the game calls them by.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/RegisterEngine.h"
#include "engine/Registry.h"
#include "engine/audio/AudioListener.h"
#include "engine/scene/RenderSettings.h"
#include "gameplay/CarUpgradeManager.h"
#include "gameplay/FacadeCalls.h"
#include "gameplay/GameManager.h"
#include "gameplay/MyCharToPlay.h"
#include "gameplay/RegisterGameplay.h"
#include "gameplay/SceneLoadDisplay.h"
#include "gameplay/ScoreManager.h"
#include "gameplay/StaticVariables.h"
#include "gameplay/TimerScript.h"
#include "gameplay/ballDestroy.h"
#include "tests/support/RecordingFacade.h"
#include "tests/support/TestWorld.h"

namespace gameplay_test {

// Every call a stand-in receives, in order: "PluginManager.SetReachedPage(8)".
inline std::vector<std::string> calls;

inline bool Called(const std::string& what) {
    for (const auto& c : calls)
        if (c == what) return true;
    return false;
}
inline int CountCalls(const std::string& what) {
    int n = 0;
    for (const auto& c : calls) n += c == what;
    return n;
}

class FakeSmoothFollow : public engine::Behaviour {
public:
    float distance = 0, height = 0, heightDamping = 0, rotationDamping = 0;
    static void Register(engine::Registry& r) {
        r.Class<FakeSmoothFollow>("SmoothFollow")
            .Field("distance", &FakeSmoothFollow::distance)
            .Field("height", &FakeSmoothFollow::height)
            .Field("heightDamping", &FakeSmoothFollow::heightDamping)
            .Field("rotationDamping", &FakeSmoothFollow::rotationDamping);
    }
};

class FakeCameraFollow : public engine::Behaviour {
public:
    static inline int camviewvalue = 1;
    static void Register(engine::Registry& r) {
        r.Class<FakeCameraFollow>("CameraFollow");
        r.Static("CameraFollow.camviewvalue", &camviewvalue);
    }
};

class FakeBoxCollider : public engine::Behaviour {
public:
    static void Register(engine::Registry& r) { r.Class<FakeBoxCollider>("BoxCollider"); }
};

// Records calls of one named class: the minimap, the targets, the objectives, the UI animators.
template <int N>
class Recorder : public engine::Behaviour {
public:
    static inline std::string name;
    void Note(const std::string& op) { calls.push_back(name + "." + op); }
};

class FakeMinimap : public Recorder<0> {
public:
    static void Register(engine::Registry& r) {
        name = "MapControllDummy";
        r.Class<FakeMinimap>(name)
            .Callable("FindHeroUpdate", engine::ArgKind::None,
                      [](FakeMinimap& m, const engine::Arg&) { m.Note("FindHeroUpdate"); })
            .Callable("ShowMissionsinMap", engine::ArgKind::None,
                      [](FakeMinimap& m, const engine::Arg&) { m.Note("ShowMissionsinMap"); })
            .Callable("ReAssignMissionRef", engine::ArgKind::None,
                      [](FakeMinimap& m, const engine::Arg&) { m.Note("ReAssignMissionRef"); });
    }
};

class FakeTargets : public Recorder<1> {
public:
    static void Register(engine::Registry& r) {
        name = "AssigningTargets";
        r.Class<FakeTargets>(name).Callable(
            "ShiftMissionTarget", engine::ArgKind::Int, [](FakeTargets& t, const engine::Arg& a) {
                t.Note("ShiftMissionTarget(" + std::to_string(std::get<int>(a)) + ")");
            });
    }
};

class FakeStars : public Recorder<2> {
public:
    // The objective's own singleton, as the real one keeps it.
    static inline engine::Ref<FakeStars> Instance;
    void Awake() override { Instance = this; }
    static void Register(engine::Registry& r) {
        name = "StarsCollectLevelCompCondition";
        r.Static(name + ".Instance", &Instance);
        r.Class<FakeStars>(name).Callable(
            "FindPlayerStartt", engine::ArgKind::None,
            [](FakeStars& s, const engine::Arg&) { s.Note("FindPlayerStartt"); });
    }
};

class FakeSuitcases : public Recorder<3> {
public:
    // The objective's own singleton, as the real one keeps it.
    static inline engine::Ref<FakeSuitcases> Instance;
    void Awake() override { Instance = this; }
    static void Register(engine::Registry& r) {
        name = "SuitcaseCollectLevelCompCondition";
        r.Static(name + ".Instance", &Instance);
        r.Class<FakeSuitcases>(name).Callable(
            "FindPlayerStartt", engine::ArgKind::None,
            [](FakeSuitcases& s, const engine::Arg&) { s.Note("FindPlayerStartt"); });
    }
};

class FakePageAnim : public Recorder<4> {
public:
    static void Register(engine::Registry& r) {
        name = "PageAnimHandler";
        r.Class<FakePageAnim>(name).Callable(
            "Call_TweenIn", engine::ArgKind::None,
            [](FakePageAnim& p, const engine::Arg&) { p.Note("Call_TweenIn"); });
    }
};

class FakeMover : public Recorder<5> {
public:
    static void Register(engine::Registry& r) {
        name = "MoveUIBase";
        r.Class<FakeMover>(name).Callable("CallStart", engine::ArgKind::None,
                                          [](FakeMover& m, const engine::Arg&) { m.Note("CallStart"); });
    }
};

class FakeProgressBar : public engine::Behaviour, public SceneLoadDisplay {
public:
    std::shared_ptr<engine::AsyncOperation> shown;
    void ShowSceneLoad(std::shared_ptr<engine::AsyncOperation> op) override { shown = std::move(op); }
    static void Register(engine::Registry& r) { r.Class<FakeProgressBar>("ProgressBar"); }
};

// The pass count the bike's triggers collect.
inline int passCount = 0;

// Plain, so a table test can build a fresh one per case.
struct GameplayWorld {
    engine::testing::TestWorld tw;

    GameplayWorld() {
        engine::Log::SetConsole(nullptr, nullptr);
        engine::Log::Clear();
        engine::PlayerPrefs::Close();
        engine::AudioListener::Reset();
        engine::RenderSettings::Reset();
        StaticVariables::Reset();
        GameManager::Instance = {};
        FakeStars::Instance = {};
        FakeSuitcases::Instance = {};
        GameManager::PresentLevel = 0;
        TimerScript::myScript = {};
        CarUpgradeManager::myScript = {};
        MyCharToPlay::Instance = {};
        ScoreManager::score = 0;
        calls.clear();
        passCount = 0;
        engine::RegisterEngineComponents(tw.registry());
        RegisterGameplay(tw.registry());
    }
    virtual ~GameplayWorld() {
        engine::PlayerPrefs::Close();
        engine::Time::Reset();
    }

    // The other modules' components, as they will be registered when they land.
    void RegisterStandIns() {
        engine::Registry& r = tw.registry();
        FakeSmoothFollow::Register(r);
        FakeCameraFollow::Register(r);
        FakeBoxCollider::Register(r);
        FakeMinimap::Register(r);
        FakeTargets::Register(r);
        FakeStars::Register(r);
        FakeSuitcases::Register(r);
        FakePageAnim::Register(r);
        FakeMover::Register(r);
        FakeProgressBar::Register(r);
        engine::testing::RecordingFacade::Install(tw.world(), calls);
        r.Static("Bike_Trig.count", &passCount);
        FakeCameraFollow::camviewvalue = 1;
    }
};

struct GameplayFixture : ::testing::Test, GameplayWorld {};

}  // namespace gameplay_test
