#pragma once
// What the menu window tests share: the process as they start it, the start pages kept out of the way,
// a real window, and frames run as the program runs them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/ProcessState.h"
#include "engine/World.h"
#include "engine/render/WindowRenderer.h"
#include "engine/scene/MaterialLibrary.h"
#include "tests/engine/render/TestDisplay.h"

namespace menu_window {

// A quiet console, fresh process state and the game's materials; the assets folder.
inline std::string PrepareProcess() {
    engine::Log::SetConsole(nullptr, nullptr);
    engine::PlayerPrefs::Close();
    engine::ResetProcessState();
    const std::string assets = std::string(HR_SOURCE_DIR) + "/assets";
    EXPECT_TRUE(engine::MaterialLibrary::Load(assets + "/materials.json"));
    return assets;
}

// No daily bonus and no welcome bonus over the pages.
inline void SkipStartPages() {
    engine::PlayerPrefs::SetString("DailyCash", "2099-01-01 00:00:00");
    engine::PlayerPrefs::SetInt("WelcomeBonusA", 1);
}

// A window on the test display; null (and a failure) when none opens.
inline std::unique_ptr<engine::render::WindowRenderer> OpenWindow() {
    engine::render::WindowConfig config;
    config.videoDriver = engine::testing::AcquireTestDisplay().videoDriver;
    config.vsync = false;
    auto created = engine::render::WindowRenderer::Create(config);
    EXPECT_TRUE(created) << created.error();
    return created ? std::move(*created) : nullptr;
}

// `n` frames of 1/60 s: events, the world's step, the picture.
inline void RunFrames(engine::render::WindowRenderer& renderer, engine::World& world, int n) {
    for (int i = 0; i < n; ++i) {
        ASSERT_TRUE(renderer.PollEvents(world));
        world.Step(1.0f / 60.0f);
        renderer.Render(world);
        renderer.Present();
    }
}

}  // namespace menu_window
