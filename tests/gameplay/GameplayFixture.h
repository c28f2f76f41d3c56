#pragma once
// A small playing-scene world: the engine's and this module's classes registered, a fresh preference
// store and fresh cross-scene state, and a recording facade port.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/RegisterEngine.h"
#include "engine/Registry.h"
#include "engine/audio/AudioListener.h"
#include "engine/camera/SmoothFollow.h"
#include "engine/scene/RenderSettings.h"
#include "gameplay/AssigningTargets.h"
#include "gameplay/Bike_Trig.h"
#include "gameplay/CameraFollow.h"
#include "gameplay/CarUpgradeManager.h"
#include "gameplay/FacadeCalls.h"
#include "gameplay/GameManager.h"
#include "gameplay/MapControllDummy.h"
#include "gameplay/MyCharToPlay.h"
#include "gameplay/ProgressBar.h"
#include "gameplay/RegisterGameplay.h"
#include "gameplay/ScoreManager.h"
#include "gameplay/StarsCollectLevelCompCondition.h"
#include "gameplay/StaticVariables.h"
#include "gameplay/SuitcaseCollectLevelCompCondition.h"
#include "gameplay/TimerScript.h"
#include "gameplay/ballDestroy.h"
#include "tests/support/RecordingFacade.h"
#include "tests/support/TestWorld.h"
#include "ui/RegisterUi.h"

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

// Plain, so a table test can build a fresh one per case.
struct GameplayWorld {
    engine::testing::TestWorld tw;

    GameplayWorld() {
        engine::Log::SetConsole(nullptr, nullptr);
        engine::PlayerPrefs::Close();
        StaticVariables::Reset();
        CameraFollow::camviewvalue = 1;
        GameManager::PresentLevel = 0;
        TimerScript::myScript = {};
        CarUpgradeManager::myScript = {};
        MyCharToPlay::Instance = {};
        ScoreManager::score = 0;
        calls.clear();
        Bike_Trig::count = 0;
        engine::RegisterEngineComponents(tw.registry());
        RegisterGameplay(tw.registry());
    }
    virtual ~GameplayWorld() { engine::PlayerPrefs::Close(); }

    // The facade the playing scene calls, recording; the UI animators the pages and the loading page use.
    void RegisterStandIns() {
        RegisterUi(tw.registry());
        engine::testing::RecordingFacade::Install(tw.world(), calls);
    }
};

struct GameplayFixture : ::testing::Test, GameplayWorld {};

}  // namespace gameplay_test
