#include "Game.h"

#include <chrono>
#include <filesystem>
#include "app/BackKey.h"

#include "app/StandIns.h"
#include "engine/Application.h"
#include "engine/DeviceClock.h"
#include "engine/EngineSystems.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/scene/MaterialLibrary.h"
#include "engine/text/FontLibrary.h"
#include "engine/web/WebSystem.h"

using namespace engine;

Game::Game(const Options& options) : options_(options) {}

Game::~Game() {
    Shutdown();
}

Result<void> Game::Start(char** environment) {
    std::string assets = options_.assetsDir.empty() ? "assets" : options_.assetsDir;
    std::string settingsFile =
        options_.settingsFile.empty() ? assets + "/settings.json" : options_.settingsFile;
    if (!std::filesystem::exists(settingsFile)) settingsFile.clear();
    auto settings = Settings::Load(settingsFile, environment, options_.overrides);
    if (!settings) return Error{settings.error()};
    Settings::Current() = *settings;
    if (auto r = Application::Start(Settings::Current(), {options_.dataDir, assets}); !r) return r;
    Log::SetFile(Application::PersistentDataPath() + "/log.txt");
    PlayerPrefs::Open(Application::PrefsFilePath());
    // The looks of meshes and skies; a bad file fails the start like a bad scene does.
    if (std::filesystem::exists(assets + "/materials.json"))
        if (auto r = MaterialLibrary::Load(assets + "/materials.json"); !r) return r;

    if (!options_.clock.empty()) {
        std::string text = options_.clock;
        if (text.size() == 19 && text[10] == 'T') text[10] = ' ';
        auto t = DeviceClock::ParseLocal(text);
        if (!t) return Fail("--clock: " + t.error());
        DeviceClock::Set(*t);
    }

    WebSettings web = WebSystem::Instance().Settings();
    const Settings& set = Settings::Current();
    web.connectTimeoutSeconds = set.GetDouble("web_connect_timeout_seconds", web.connectTimeoutSeconds);
    web.stallSeconds = set.GetDouble("web_stall_seconds", web.stallSeconds);
    web.ceilingSeconds = set.GetDouble("web_ceiling_seconds", web.ceilingSeconds);
    web.caFile = set.GetString("web_ca_file", web.caFile);
    WebSystem::Instance().Configure(web);
    // The faces texts are drawn with: a folder of font files and the face a text without one uses.
    text::FontLibrary::Instance().SetFolder(set.GetString("font_folder", text::FontLibrary::kDefaultFolder));
    text::FontLibrary::Instance().SetDefaultFace(set.GetString("font_face", text::FontLibrary::kDefaultFace));
    if (!options_.systemLanguage.empty()) Application::SetSystemLanguage(options_.systemLanguage);

    RegisterAllComponents(registry_);
    Time::Reset();
    world_ = std::make_unique<World>(registry_);
    InstallEngineSystems(*world_);
    herorider::InstallBackKey(*world_);  // after input, so Escape's press of this frame is seen
    scenes_ = std::make_unique<SceneManager>(*world_, assets, BuildOrder());
    driver_ = std::make_unique<Driver>(*world_, *scenes_, static_cast<float>(options_.dt));
    driver_->stepFrame = [this](float dt) { Step(dt); };
    driver_->AddInputCommands();
    driver_->teleporter = [](GameObject& go, Vector3 p, std::optional<Quaternion> r) { Teleport(go, p, r); };
    AddStatsCommand(*driver_, stats_);
    InstallStandIns(*world_, driver_.get());
    AudioClipLibrary::SetRoot(assets);  // clips named by scenes are read from <assets>/clips
    world_->AddFrameHook(FramePhase::EndOfFrame, [] { (void)PlayerPrefs::SaveIfChanged(); });
    Application::AddPauseListener([this](bool paused) { world_->ApplicationPause(paused); });
    Application::AddQuitListener([this] { world_->ApplicationQuit(); });

    if (auto r = scenes_->LoadSceneNow(BuildOrder().front()); !r) return r;
    return Ok();
}

void Game::Step(float dt) {
    // A set device clock follows the frames, so a headless run reads the same dates every time.
    if (DeviceClock::IsSet()) DeviceClock::Advance(dt);
    const auto start = std::chrono::steady_clock::now();
    world_->Step(dt);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    stats_.steps.Add(ms);
    // In a window a frame is measured present to present (the window's loop adds it).
    if (!stats_.renderer || !stats_.renderer->HasWindow()) stats_.frames.Add(ms);
}

void Game::Shutdown() {
    if (shutDown_ || !world_) return;
    shutDown_ = true;
    Application::Shutdown();
}
