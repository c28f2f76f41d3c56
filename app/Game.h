#pragma once
// Everything a run of the game needs, built in one order: settings, application facade, log file,
// preference store, the component table, the world and its systems, the first scene.
#include <memory>

#include "Options.h"
#include "app/FrameStats.h"
#include "app/Modules.h"
#include "engine/Driver.h"
#include "engine/Registry.h"
#include "engine/Result.h"
#include "engine/SceneDocument.h"
#include "engine/SceneManager.h"
#include "engine/World.h"

class Game {
public:
    explicit Game(const Options& options);
    ~Game();
    engine::Result<void> Start(char** environment);
    // Runs one frame of dt seconds (the device clock follows in headless runs).
    void Step(float dt);
    void Shutdown();
    // The game's driver: frames through Step, teleports that move rigid bodies too, and the stand-ins'
    // commands. Made at start, before the first scene, so that the stand-ins are installed once with it.
    engine::Driver& driver() { return *driver_; }

    engine::World& world() { return *world_; }
    engine::SceneManager& scenes() { return *scenes_; }
    const Options& options() const { return options_; }
    FrameStats& frameStats() { return stats_; }

private:
    Options options_;
    std::unique_ptr<engine::DocumentPrefetch> prefetch_;  // the menu parsed ahead; joined when the game goes
    engine::Registry registry_;
    std::unique_ptr<engine::World> world_;
    std::unique_ptr<engine::SceneManager> scenes_;
    std::unique_ptr<engine::Driver> driver_;  // after world_: its commands reach into the world's stand-ins
    bool shutDown_ = false;
    FrameStats stats_;
};
