#pragma once
// A small start-up world: an assets folder with empty "BaseScene" and "MenuScene" documents and the
// built-in configuration copy, the application started on a fresh data folder, the engine, services
// and SDK classes registered, and a scene manager that counts how often "MenuScene" loads.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/RegisterEngine.h"
#include "engine/SceneManager.h"
#include "engine/Settings.h"
#include "platform/StoreApp.h"
#include "sdk/BridgeManager_Velmora.h"
#include "sdk/InternetHandler.h"
#include "sdk/MainThread.h"
#include "sdk/PluginManager.h"
#include "sdk/ReferenceConfiguration.h"
#include "sdk/RegisterSdk.h"
#include "sdk/ServerDataHandler.h"
#include "services/GameConstants_Velmora.h"
#include "services/GameDataHandler.h"
#include "services/RegisterServices.h"
#include "services/SdkFacade.h"
#include "services/StackManager.h"
#include "services/VelmoraLibHandler_Velmora.h"
#include "tests/support/TestWorld.h"

namespace sdk_test {

inline void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// One per test case: a world of its own, so nothing of one case lives on into the next.
class StartupRig {
public:
    StartupRig() {
        std::string pattern = (std::filesystem::temp_directory_path() / "hr-sdk-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
        dir_ = pattern;
        assets_ = dir_ / "assets";
        WriteText(assets_ / "scenes/BaseScene.json", R"({"name": "BaseScene", "objects": []})");
        WriteText(assets_ / "scenes/MenuScene.json", R"({"name": "MenuScene", "objects": []})");
        WriteText(assets_ / "BaseData.txt", engine::RecordToText(sdk::ReferenceBaseData()));

        engine::Settings s;
        s.Set("application_version", std::string("1.0"));
        s.Set("application_identifier", std::string("com.herorider.game"));
        s.Set("product_name", std::string("Hero Rider"));
        s.Set("probe_url", std::string("http://127.0.0.1:1/unset"));
        s.Set("base_data_url", std::string("http://127.0.0.1:1/unset"));
        engine::Settings::Current() = s;
        if (!engine::Application::Start(s, {(dir_ / "data").string(), assets_.string()}).ok())
            throw std::runtime_error("Application::Start");
        services::GameConstants_Velmora::SetPersistentDataPath((dir_ / "data").string());
        services::GameConstants_Velmora::SetDateTimeUrl("http://127.0.0.1:1/unset");
        engine::Log::Clear();

        engine::RegisterEngineComponents(tw_.registry());
        services::RegisterServices(tw_.registry());
        sdk::RegisterSdk(tw_.registry());
        store_ = &platform::StoreApp::Install(tw_.world(), nullptr);
        scenes_ = std::make_unique<engine::SceneManager>(tw_.world(), assets_.string(),
                                                         std::vector<std::string>{"BaseScene", "MenuScene"});
        scenes_->AddSceneLoadedListener([this](const std::string& name, int) {
            if (name == "MenuScene") ++menuLoads_;
        });
    }

    ~StartupRig() {
        // The start-up objects end before the scene manager they were loaded by.
        tw_.world().DestroyAllObjects();
        scenes_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // The start-up object as "BaseScene" has it, woken as a scene wakes: every component exists before
    // any of them runs Awake. `configure` sets scene values before that.
    struct Facade {
        engine::GameObject* object = nullptr;
        sdk::PluginManager* plugin = nullptr;
        sdk::InternetHandler* internet = nullptr;
        sdk::ServerDataHandler* config = nullptr;
    };
    Facade MakeFacade(const std::function<void(Facade&)>& configure = {}) {
        Facade f;
        tw_.world().BeginBatch();
        f.object = &tw_.Spawn("PluginManager");
        made_.push_back(f.object);
        f.plugin = &f.object->AddComponent<sdk::PluginManager>();
        f.internet = &f.object->AddComponent<sdk::InternetHandler>();
        f.config = &f.object->AddComponent<sdk::ServerDataHandler>();
        f.object->AddComponent<sdk::MainThread>();
        f.object->AddComponent<services::StackManager>();
        f.object->AddComponent<sdk::BridgeManager_Velmora>();
        f.object->AddComponent<services::GameDataHandler>();
        f.plugin->NextScene = "MenuScene";
        f.config->BaseDataFileName = "BaseData";
        f.config->BaseData = sdk::ReferenceBaseData();
        if (configure) configure(f);
        tw_.world().EndBatch();
        return f;
    }

    // Steps frames, with a short real pause between them, until `done` holds; false after `seconds`.
    bool StepUntil(const std::function<bool()>& done, double seconds = 10) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            tw_.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    bool ReachedMenu(double seconds = 10) {
        return StepUntil([this] { return scenes_->ActiveSceneName() == "MenuScene"; }, seconds);
    }

    std::filesystem::path dir_, assets_;
    engine::testing::TestWorld tw_;
    std::unique_ptr<engine::SceneManager> scenes_;
    int menuLoads_ = 0;
    std::vector<engine::GameObject*> made_;
    platform::StoreApp* store_ = nullptr;  // the world's store app: the links opened, the apps installed
};

}  // namespace sdk_test
